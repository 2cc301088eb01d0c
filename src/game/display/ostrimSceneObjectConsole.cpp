// The script face of OstrimSceneObject and OstrimBallObject: classes and types, fields, methods and
// the engine-API exports.

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/ostrimSceneObject.h"
#include "materials/material.h"

IMPLEMENT_CO_NETOBJECT_V1(OstrimSceneObject);
SIM_REF_TYPE(OstrimSceneObject);
DefineSimCreateExport(OstrimSceneObject);
ConsoleDocClass(OstrimSceneObject,
                "@brief The game's shape-bearing scene object: one shape, one animation thread.");

IMPLEMENT_CO_NETOBJECT_V1(OstrimBallObject);
SIM_REF_TYPE(OstrimBallObject);
DefineSimCreateExport(OstrimBallObject);
ConsoleDocClass(OstrimBallObject, "@brief The ball's model, ghosted to clients.");

void OstrimSceneObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimSceneObject);
   beginFieldGroup("Rendering");
   // Bound by member offset with no setter named here, so writing the field doesn't by itself go
   // through setShapeFile, the call that stores a new name and recreates the shape.
   registerField("shapeFile", TypeShapeFilename, Offset(mShapeFile, OstrimSceneObject),
                 "The path to the DTS shape file.");
   registerField("useShapeBounds", TypeBool, Offset(mUseShapeBounds, OstrimSceneObject),
                 "USe shape bounds instead of recalculating every time.");
   registerField("scaleUp", TypeF32, Offset(mScaleUp, OstrimSceneObject), "Scaling factor for rendering.");
   endFieldGroup("Rendering");
   Parent::initPersistFields();
}

void OstrimBallObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimBallObject);
   // The ball adds no fields of its own; scripts see the inherited ones.
   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(OstrimSceneObject, changeMaterial, void, ( const char* mapTo, Material* oldMat, Material* newMat ),
                ( "", nullptr, nullptr ), 2, 5,
   "@brief Puts newMat on the shape's material target mapTo; oldMat, when given, is mapped to "
   "\"unmapped_mat\". Every object drawing the same shape shows the change.\n")
{
   // The counts 2 and 5 include the method name and the object, so a script may pass zero to three
   // arguments. Left-out materials arrive as null and a left-out mapTo as an empty string.
   object->changeMaterial(mapTo, oldMat, newMat);
}

DefineSimMethod(OstrimSceneObject, dumpModelFile, void, (const char* path), , 3, 3,
   "Writes the shape's first mesh as a Wavefront OBJ file inside a mounted volume.\n")
{
   // With 3 as both minimum and maximum, the path has to be given; there is no default.
   object->dumpModelFile(path);
}

DefineSimMethod(OstrimSceneObject, getModelFile, const char *, (), , 0, 0,
   "@brief The shape file the object draws (its shapeFile).\n")
{
   // Never null: getModelFile turns an unset shape name into an empty string.
   return object->getModelFile();
}

DefineSimMethod(OstrimSceneObject, getTargetCount, S32, (), , 0, 0,
   "The number of material targets of the shape; -1 without a shape.\n")
{
   // Script loops from 0 up to this count simply do nothing when it is -1.
   return object->getTargetCount();
}

DefineSimMethod(OstrimSceneObject, getTargetName, const char*, ( S32 index ), ( 0 ), 2, 3,
   "The name of material target index (default 0); empty out of range or without a shape.\n")
{
   // Called without an argument, index is 0 and the first target's name comes back.
   return object->getTargetName(index);
}
// clang-format on
