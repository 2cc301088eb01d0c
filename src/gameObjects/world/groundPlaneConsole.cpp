// The script face of GroundPlane: its class, types, fields and "postApply". A ground plane has no
// "position", "rotation" or "scale": it always lies at the origin.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/groundPlane.h"

IMPLEMENT_CO_NETOBJECT_V1(GroundPlane);
SIM_REF_TYPE(GroundPlane);
DefineSimCreateExport(GroundPlane);
ConsoleDocClass(GroundPlane,
                "@brief An endless flat ground at height 0: a grid of squares drawn under the view, with "
                "collision and ray casts.\n");
void GroundPlane::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GroundPlane);
   beginFieldGroup("Plane");
   registerField(
       "squareSize", TypeF32, Offset(mSquareSize, GroundPlane),
       "Edge length in metres of the grid squares; at least 16, raised while drawing a very wide view.");
   registerField("scaleU", TypeF32, Offset(mScaleU, GroundPlane), "Texture repeats per square along U.");
   registerField("scaleV", TypeF32, Offset(mScaleV, GroundPlane), "Texture repeats per square along V.");
   registerField("material", TypeMaterialName, Offset(mMaterialName, GroundPlane),
                 "Material of the surface.");
   endFieldGroup("Plane");
   Parent::initPersistFields();
   unregisterField("scale");
   unregisterField("position");
   unregisterField("rotation");
}

// clang-format off
DefineSimMethod(GroundPlane, postApply, void, (), , 2, 2,
                       "Applies the fields as the inspector does, so that the material and the other fields reach "
                       "the client objects.\n")
{
   object->inspectPostApply();
}
// clang-format on
