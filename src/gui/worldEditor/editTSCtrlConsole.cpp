// The script face of EditTSCtrl: its class record, fields, preferences, display-type constants and
// methods.

#include "gui/worldEditor/editTSCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "math/mathTypes.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(EditTSCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "A 3D view control on which the editors are built.");
DefineSimCreateExport(EditTSCtrl);
SIM_REF_TYPE(EditTSCtrl);

ConsoleDocClass(EditTSCtrl,
                "@brief The 3D view control on which the editors are built.\n\n"
                "It gives them the axial, perspective and isometric cameras, the grid, the mission-area "
                "box, 3D mouse events and the gizmo. Editor use only.\n\n@internal");

// The field holds a plain pointer that scripts read and write as text: ConsoleGetType turns the
// pointer into a name or id, and ConsoleSetType looks that text up again, so a value read from one
// field can be assigned to another.
ConsoleType(EditTSCtrl, TypeEditTSCtrl, EditTSCtrl*, EditTSCtrl::staticGetType());
ConsoleGetType(TypeEditTSCtrl)
{
   EditTSCtrl* view = *static_cast<EditTSCtrl**>(dptr);
   // This test comes first because the next line calls methods through the pointer.
   if (!view)
      return "";
   // A named view reads as its name. One without a name reads as its id, which goes through the
   // console's return buffer because the caller needs text that outlives this function.
   return view->getName() ? view->getName() : Con::cstringToReturnBuffer(view->getIdString());
}
ConsoleSetType(TypeEditTSCtrl)
{
   // The text may name an object of another class or none at all. The dynamic_cast then yields
   // null, so the field is cleared rather than left on its former view. With any other argument
   // count the field keeps its value and an error is printed.
   if (argc == 1)
      *static_cast<EditTSCtrl**>(dptr) = dynamic_cast<EditTSCtrl*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

namespace
{
struct DisplayTypeConstant
{
   const char* name;
   S32 value;
};

// The console is given the address of each value, so this table needs static storage and must not
// move into a function as a plain local.
DisplayTypeConstant gDisplayTypes[] = {
    {"$EditTsCtrl::DisplayTypeTop", EditTSCtrl::DisplayTypeTop},
    {"$EditTsCtrl::DisplayTypeBottom", EditTSCtrl::DisplayTypeBottom},
    {"$EditTsCtrl::DisplayTypeFront", EditTSCtrl::DisplayTypeFront},
    {"$EditTsCtrl::DisplayTypeBack", EditTSCtrl::DisplayTypeBack},
    {"$EditTsCtrl::DisplayTypeLeft", EditTSCtrl::DisplayTypeLeft},
    {"$EditTsCtrl::DisplayTypeRight", EditTSCtrl::DisplayTypeRight},
    {"$EditTsCtrl::DisplayTypePerspective", EditTSCtrl::DisplayTypePerspective},
    {"$EditTsCtrl::DisplayTypeIsometric", EditTSCtrl::DisplayTypeIsometric},
};
} // namespace

// Fields are registered by member offset without a setter, so a script's value lands in the member
// as it is and code that reads it must cope with zero or negative numbers. The type constant has
// to match the member's C++ type, because the console writes through the offset.
void EditTSCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(EditTSCtrl);
   beginFieldGroup("Grid");
   registerField("gridSize", TypeF32, Offset(mGridSize, EditTSCtrl));
   registerField("gridColor", TypeColorI, Offset(mGridColor, EditTSCtrl));
   registerField("gridOriginColor", TypeColorI, Offset(mGridOriginColor, EditTSCtrl));
   registerField("gridMinorTickColor", TypeColorI, Offset(mGridMinorTickColor, EditTSCtrl));
   registerField("renderOrthoGrid", TypeBool, Offset(mRenderOrthoGrid, EditTSCtrl),
                 "Whether to render the grid in orthographic axial projections.");
   registerField("renderOrthoGridPixelBias", TypeF32, Offset(mRenderOrthoGridPixelBias, EditTSCtrl),
                 "Grid patch pixel size below which to switch to coarser grid resolutions.");
   endFieldGroup("Grid");
   beginFieldGroup("Mission Area");
   registerField("renderMissionArea", TypeBool, Offset(mRenderMissionArea, EditTSCtrl));
   registerField("missionAreaFillColor", TypeColorI, Offset(mMissionAreaFillColor, EditTSCtrl));
   registerField("missionAreaFrameColor", TypeColorI, Offset(mMissionAreaFrameColor, EditTSCtrl));
   registerField("missionAreaHeightAdjust", TypeF32, Offset(mMissionAreaHeightAdjust, EditTSCtrl),
                 "How high above and below the terrain to render the mission area bounds.");
   endFieldGroup("Mission Area");
   beginFieldGroup("BorderMovement");
   registerField("allowBorderMove", TypeBool, Offset(mAllowBorderMove, EditTSCtrl));
   registerField("borderMovePixelSize", TypeS32, Offset(mBorderMovePixelSize, EditTSCtrl));
   registerField("borderMoveSpeed", TypeF32, Offset(mBorderMoveSpeed, EditTSCtrl));
   endFieldGroup("BorderMovement");
   beginFieldGroup("Misc");
   registerField("consoleFrameColor", TypeColorI, Offset(mConsoleFrameColor, EditTSCtrl));
   registerField("consoleFillColor", TypeColorI, Offset(mConsoleFillColor, EditTSCtrl));
   registerField("consoleSphereLevel", TypeS32, Offset(mConsoleSphereLevel, EditTSCtrl));
   registerField("consoleCircleSegments", TypeS32, Offset(mConsoleCircleSegments, EditTSCtrl));
   registerField("consoleLineWidth", TypeS32, Offset(mConsoleLineWidth, EditTSCtrl));
   registerField("gizmoProfile", TypeGizmoProfile, Offset(mGizmoProfile, EditTSCtrl));
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

// Both preferences are bound to static members, so one script assignment reaches every view at
// once.
void EditTSCtrl::consoleInit()
{
   Con::bindTypedVariable("$pref::WorldEditor::visibleDistanceScale", TypeF32, &smVisibleDistanceScale,
                          "Scale factor for the visible render distance.");
   Con::bindTypedVariable("$pref::WorldEditor::cameraFOV", TypeF32, &smCameraFOV,
                          "Field of view for editor's perspective camera, in degrees.");
   // The loop variable must stay a reference. A copy would hand the console the address of a local
   // that is gone after each pass.
   for (DisplayTypeConstant& constant : gDisplayTypes)
      Con::bindTypedConstant(constant.name, TypeS32, &constant.value, nullptr);
}

// clang-format off
DefineSimMethod(EditTSCtrl, getDisplayType, S32, (), , 2, 2, "")
{
   return object->getDisplayType();
}

// The two numbers are the least and greatest argument counts and include the method name and the
// object, so one parameter gives 3. The call goes through a virtual method, so an editor that
// overrides it also sees changes made by scripts.
DefineSimMethod(EditTSCtrl, setDisplayType, void, ( S32 displayType ), , 3, 3, "")
{
   object->setDisplayType(displayType);
}

DefineSimMethod(EditTSCtrl, getOrthoFOV, F32, (), , 2, 2, "Return the FOV for orthographic views.")
{
   return object->getOrthoFOV();
}

// The width is stored as given, and the camera replaces an unusable one only when it reads it.
// After a call with 0, getOrthoFOV returns 0 while the camera works with a width of 1.
DefineSimMethod(EditTSCtrl, setOrthoFOV, void, ( F32 fov ), , 3, 3,
                "Set the FOV for to use for orthographic views.")
{
   object->setOrthoFOV(fov);
}

DefineSimMethod(EditTSCtrl, getGizmo, S32, (), , 2, 2, "")
{
   // Scripts refer to objects by id, so the pointer is turned into one, and 0 stands for no gizmo.
   Gizmo* gizmo = object->getGizmo();
   return gizmo ? S32(gizmo->getId()) : 0;
}

DefineSimMethod(EditTSCtrl, isMiddleMouseDown, bool, (), , 2, 2, "")
{
   return object->isMiddleMouseDown();
}

DefineSimMethod(EditTSCtrl, renderBox, void, ( Point3F pos, Point3F size ), , 4, 4, "")
{
   object->renderBox(pos, size);
}

DefineSimMethod(EditTSCtrl, renderSphere, void, ( Point3F pos, F32 radius, S32 sphereLevel ), ( 0 ), 4, 5, "")
{
   object->renderSphere(pos, radius);
}

// Only the segment count has a default, hence 5 to 6 arguments: name, object, position, normal and
// radius, then the optional count.
DefineSimMethod(EditTSCtrl, renderCircle, void, ( Point3F pos, Point3F normal, F32 radius, S32 segments ), ( 0 ),
                5, 6, "")
{
   object->renderCircle(pos, normal, radius, segments);
}

DefineSimMethod(EditTSCtrl, renderTriangle, void, ( Point3F a, Point3F b, Point3F c ), , 5, 5, "")
{
   object->renderTriangle(a, b, c);
}

DefineSimMethod(EditTSCtrl, renderLine, void, ( Point3F start, Point3F end, F32 lineWidth ), ( 0 ), 4, 5, "")
// clang-format on
{
   object->renderLine(start, end);
}
