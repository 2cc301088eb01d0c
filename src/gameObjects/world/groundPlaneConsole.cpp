// The script face of GroundPlane: its class, types, fields and "postApply". A ground plane has no
// "position", "rotation" or "scale": it always lies at the origin.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/groundPlane.h"

IMPLEMENT_CO_NETOBJECT_V1(GroundPlane);
SIM_REF_TYPE(GroundPlane);
DefineSimCreateExport(GroundPlane);
ConsoleDocClass(GroundPlane, "@brief An infinite plane extending in all direction.\n");
S32 TypeGroundPlane = -1;
static SimObjectRefType<GroundPlane> sTypeGroundPlane(&TypeGroundPlane, "TypeGroundPlane");

void GroundPlane::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GroundPlane);
   beginFieldGroup("Plane");
   registerField("squareSize", TypeF32, Offset(mSquareSize, GroundPlane),
                 "Square size in meters to which %GroundPlane subdivides its geometry.");
   registerField("scaleU", TypeF32, Offset(mScaleU, GroundPlane),
                 "Scale of texture repeat in the U direction.");
   registerField("scaleV", TypeF32, Offset(mScaleV, GroundPlane),
                 "Scale of texture repeat in the V direction.");
   registerField("material", TypeMaterialName, Offset(mMaterialName, GroundPlane),
                 "Name of Material used to render %GroundPlane's surface.");
   endFieldGroup("Plane");
   Parent::initPersistFields();
   unregisterField("scale");
   unregisterField("position");
   unregisterField("rotation");
}

// clang-format off
DefineSimMethod(GroundPlane, postApply, void, (), , 2, 2,
                       "Intended as a helper to developers and editor scripts.\n"
                       "Force trigger an inspectPostApply. This will transmit the material and other fields to client objects.")
{
   object->inspectPostApply();
}
// clang-format on
