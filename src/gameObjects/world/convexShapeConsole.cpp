// The script face of ConvexShape: its class, types and fields. "surface" has no storage of its
// own: each assignment appends one surface, and reading it gives the empty text.

#include "console/consoleTypes.h"
#include "console/engineTypeInfo.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/convexShape.h"

IMPLEMENT_CO_NETOBJECT_V1(ConvexShape);
SIM_REF_TYPE(ConvexShape);
DefineSimCreateExport(ConvexShape);
ConsoleDocClass(ConvexShape,
                "@brief A convex solid bounded by a list of surfaces, for blocking out levels.\n");
namespace
{
bool setSurfaceField(void* object, void*, const char*, const char* value)
{
   static_cast<ConvexShape*>(static_cast<ConsoleObject*>(object))->addSurfaceFromText(value);
   return false;
}
} // namespace

void ConvexShape::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ConvexShape);
   beginFieldGroup("Rendering");
   registerField("material", TypeMaterialName, Offset(mMaterialName, ConvexShape),
                 "Material of every face of the shape.");
   endFieldGroup("Rendering");
   beginFieldGroup("Internal");
   registerFieldWithAccessors(
       "surface", TypeRealString, Offset(mSurfaceField, ConvexShape), &setSurfaceField, emptyFieldGetFn,
       "Written by the level file: each assignment of a rotation quaternion and a position appends "
       "one surface; reads as empty.",
       EnginePropertyHideInInspectors);
   endFieldGroup("Internal");
   Parent::initPersistFields();
}
