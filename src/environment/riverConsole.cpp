// The script face of River: its class, types, fields, console variables and methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/river.h"

#include <cstdlib>

IMPLEMENT_CO_NETOBJECT_V1(River);
SIM_REF_TYPE(River);
DefineSimCreateExport(River);
ConsoleDocClass(River, "@brief A water volume following a spline through nodes of their own width, depth "
                       "and surface normal.\n\nThe river pushes objects in it towards its first node.\n");

namespace
{
// Each assignment to the Node field ends up here and makes one addNodeFromText call, so a script
// that assigns Node several times makes several calls, in the order of its lines.
bool setNodeField(void* object, void*, const char*, const char* value)
{
   // The untyped pointer is read as a ConsoleObject first and then cast down to River; going
   // straight to River would skip the address adjustment needed if that base does not sit at
   // offset zero.
   static_cast<River*>(static_cast<ConsoleObject*>(object))->addNodeFromText(value);
   // addNodeFromText has done the work, so false tells the console not to store the text at the
   // field's own offset too.
   return false;
}
} // namespace

void River::initPersistFields()
{
   REGISTER_FIELDS_ONCE(River);
   beginFieldGroup("River");
   // SegmentLength and the three after it are plain fields, written at their offsets without
   // passing through setters such as setMetersPerSegment or setMaxDivisionSize.
   registerField("SegmentLength", TypeF32, Offset(mSegmentLength, River),
                 "Divide the River lengthwise into segments of this length in meters. These geometric "
                 "volumes are used for spacial queries like determining containment.");
   registerField("SubdivideLength", TypeF32, Offset(mSubdivideLength, River),
                 "For purposes of generating the renderable geometry River segments are further "
                 "subdivided such that no quad is of greater width or length than this distance in "
                 "meters.");
   registerField("FlowMagnitude", TypeF32, Offset(mFlowMagnitude, River),
                 "Magnitude of the force vector applied to dynamic objects within the River.");
   // makeBatches compares squared distances strictly, so a segment exactly at this distance is
   // already far, and 0 makes the whole river far. setShaderParams reuses the value as the
   // undulation limit.
   registerField("LowLODDistance", TypeF32, Offset(mLowLODDistance, River),
                 "Segments of the river at this distance in meters or greater will render as a single "
                 "unsubdivided without undulation effects.");
   endFieldGroup("River");
   beginFieldGroup("Internal");
   // Write-only in effect: reading goes through emptyFieldGetFn instead of the member.
   registerFieldWithAccessors("Node", TypeString, Offset(mNodeField, River), &setNodeField, emptyFieldGetFn,
                              "For internal use, do not modify.");
   endFieldGroup("Internal");
   Parent::initPersistFields();
}

void River::consoleInit()
{
   // These bind static members, so one value serves all rivers. With showRiver off innerRender
   // stops before drawing; showWireframe adds to the scene's wireframe setting and cannot turn it
   // off.
   Con::bindTypedVariable("$River::EditorOpen", TypeBool, &smEditorOpen, "For editor use.");
   Con::bindTypedVariable("$River::showWalls", TypeBool, &smShowWalls, "For editor use.");
   Con::bindTypedVariable("$River::showNodes", TypeBool, &smShowNodes, "For editor use.");
   Con::bindTypedVariable("$River::showSpline", TypeBool, &smShowSpline, "For editor use.");
   Con::bindTypedVariable("$River::showRiver", TypeBool, &smShowRiver, "For editor use.");
   Con::bindTypedVariable("$River::showWireframe", TypeBool, &smShowWireframe, "For editor use.");
}

// clang-format off
DefineSimMethod(River, regenerate, void, (), , 2, 2,
   "Intended as a helper to developers and editor scripts.\nRebuilds the river's slices, segments and geometry from its nodes.")
{
   object->regenerate();
}

// The two numbers are the least and most arguments, counting the method name and the object: 2 for
// none, 3 for one, 4 for two.
DefineSimMethod(River, setBatchSize, void, (F32 meters), , 3, 3,
   "Intended as a helper to developers and editor scripts.\nDoes nothing; rivers draw without a batch size.")
{
}

DefineSimMethod(River, setMaxDivisionSize, void, (F32 meters), , 3, 3,
   "Intended as a helper to developers and editor scripts.\nSets SubdivideLength to meters (at least 0.25) and rebuilds the river.")
{
   object->setMaxDivisionSize(meters);
}

DefineSimMethod(River, setMetersPerSegment, void, (F32 meters), , 3, 3,
   "Intended as a helper to developers and editor scripts.\nSets SegmentLength to meters and rebuilds the river; below 1 it warns and sets nothing.")
{
   object->setMetersPerSegment(meters);
}

DefineSimMethod(River, setNodeDepth, void, (S32 idx, F32 meters), , 4, 4,
   "Intended as a helper to developers and editor scripts.\nSets node idx's depth in meters, clamped to 0.25 - 500; another index changes nothing.")
{
   object->setNodeDepth(idx, meters);
}
// clang-format on
