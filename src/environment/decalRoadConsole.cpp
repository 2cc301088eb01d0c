// The script face of DecalRoad: its class, types, fields, console variables and methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/decalRoad.h"

#include <cstdlib>

// Exposes DecalRoad to the script system, so that mission files and editor scripts can create
// roads, set their fields and force rebuilds. Field text arrives at small setter functions that
// parse it and pass it to the road's own methods, so the limits kept there hold for scripts too.
// The console variables are bound straight to static members and are therefore shared by all
// roads. Two script methods give editors a way to apply fields or rebuild the strip at once.
IMPLEMENT_CO_NETOBJECT_V1(DecalRoad);
SIM_REF_TYPE(DecalRoad);
DefineSimCreateExport(DecalRoad);
ConsoleDocClass(DecalRoad,
                "@brief A strip shaped decal defined by spine nodes which clips against Terrain objects.\n\n"
                "DecalRoad is for representing a road or path ( or other inventive things ) across a "
                "TerrainBlock. It renders as a decal and is therefore only for features that do not need "
                "geometric depth.\n\nThe Material assigned to DecalRoad should tile vertically.\n\n"
                "@ingroup Terrain");

namespace
{
// The field system passes the object as a void pointer to its ConsoleObject base, so the cast goes
// through that type first to let the compiler adjust the address. Nothing checks that the object
// is a DecalRoad.
DecalRoad* roadOf(void* object)
{
   return static_cast<DecalRoad*>(static_cast<ConsoleObject*>(object));
}

// Assigning this field appends a node instead of replacing a value, so a run of "node" lines
// builds the spine in the order they are read. False means that the value has been dealt with.
bool setDecalNodeField(void* object, void*, const char*, const char* value)
{
   roadOf(object)->addNodeFromText(value);
   return false;
}

// A null value is read as empty text, and text without a number parses to 0, so setTextureLength
// must cope with 0.
bool setTextureLengthField(void* object, void*, const char*, const char* value)
{
   roadOf(object)->setTextureLength(F32(std::strtod(value ? value : "", nullptr)));
   return false;
}

bool setBreakAngleField(void* object, void*, const char*, const char* value)
{
   roadOf(object)->setBreakAngle(F32(std::strtod(value ? value : "", nullptr)));
   return false;
}

// Clamps before narrowing to S32, where long may be wider: "-5" gives 1, and "5000000000" gives
// 2147483647 instead of a wrapped value.
bool setRenderPriorityField(void* object, void*, const char*, const char* value)
{
   const long parsed = std::strtol(value ? value : "", nullptr, 10);
   roadOf(object)->setRenderPriority(parsed > 0x7FFFFFFFL ? 0x7FFFFFFF : (parsed < 1 ? 1 : S32(parsed)));
   return false;
}
} // namespace

void DecalRoad::initPersistFields()
{
   REGISTER_FIELDS_ONCE(DecalRoad);
   beginFieldGroup("DecalRoad");
   // This field writes the name directly, without a setter; setupMaterial is what turns the name
   // into a material instance.
   registerField("material", TypeMaterialName, Offset(mMaterialName, DecalRoad),
                 "Material used for rendering.");
   registerFieldWithAccessors("textureLength", TypeF32, Offset(mTextureLength, DecalRoad),
                              &setTextureLengthField, &defaultFieldGetFn,
                              "The length in meters of textures mapped to the DecalRoad");
   registerFieldWithAccessors(
       "breakAngle", TypeF32, Offset(mBreakAngle, DecalRoad), &setBreakAngleField, &defaultFieldGetFn,
       "Angle in degrees - DecalRoad will subdivided the spline if its curve is greater "
       "than this threshold.");
   registerFieldWithAccessors("renderPriority", TypeS32, Offset(mRenderPriority, DecalRoad),
                              &setRenderPriorityField, &defaultFieldGetFn,
                              "DecalRoad(s) are rendered in descending renderPriority order.");
   endFieldGroup("DecalRoad");
   beginFieldGroup("Internal");
   // The empty getter keeps reads from returning node text; the nodes themselves are written by
   // writeFieldLines.
   registerFieldWithAccessors("node", TypeString, Offset(mNodeField, DecalRoad), &setDecalNodeField,
                              emptyFieldGetFn, "Do not modify, for internal use.");
   endFieldGroup("Internal");
   Parent::initPersistFields();
}

void DecalRoad::consoleInit()
{
   const char* doc = "For use by the Decal Editor.\n\n@ingroup Editors\n";
   Con::bindTypedVariable("$DecalRoad::EditorOpen", TypeBool, &smEditorOpen, doc);
   Con::bindTypedVariable("$DecalRoad::wireframe", TypeBool, &smWireframe, doc);
   Con::bindTypedVariable("$DecalRoad::showBatches", TypeBool, &smShowBatches, doc);
   Con::bindTypedVariable("$DecalRoad::discardAll", TypeBool, &smDiscardAll, doc);
   Con::bindTypedVariable("$DecalRoad::showSpline", TypeBool, &smShowSpline, doc);
   Con::bindTypedVariable("$DecalRoad::showRoad", TypeBool, &smShowRoad, doc);
   Con::bindTypedVariable("$DecalRoad::updateDelay", TypeS32, &smUpdateDelay, doc);
}

// clang-format off
DefineSimMethod(DecalRoad, postApply, void, (), , 2, 2,
   "Intended as a helper to developers and editor scripts.\nForce trigger an inspectPostApply. This will "
   "transmit the material and other fields ( not including nodes ) to client objects.")
{
   object->inspectPostApply();
}

DefineSimMethod(DecalRoad, regenerate, void, (), , 2, 2,
   "Intended as a helper to developers and editor scripts.\nForce DecalRoad to update it's spline and reclip "
   "geometry.")
{
   // Rebuilds immediately instead of queueing an update behind $DecalRoad::updateDelay.
   object->rebuildNow();
}
// clang-format on
