// SFXSpace: the class, its types and fields; the shape and the ambience come from its bases.

#include "gameObjects/world/sfxSpace.h"

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT_FULL(SFXSpace, 1, AbstractClassRep::NetClassTypeObject, 0, "3D Sound", "");
SIM_REF_TYPE(SFXSpace);
DefineSimCreateExport(SFXSpace);
ConsoleDocClass(
    SFXSpace,
    "@brief An invisible box or convex volume whose SFXAmbience plays while the listener is inside; "
    "smaller spaces win over the larger ones around them.\n");
OBJECT_POINTER_CONSOLE_TYPE(SFXSpace)

SFXSpace::SFXSpace()
{
   mObjScale.set(10.0f, 10.0f, 10.0f);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
}

void SFXSpace::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXSpace);
   Parent::initPersistFields();
   // Spaces draw only as editor volumes.
   getStaticClassRep()->mRenderEnabled = false;
}
