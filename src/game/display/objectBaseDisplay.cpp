// What every game object's display does that the object drives: its animation thread made again
// and the transforms of its shape's nodes.

#include "game/display/ostrimSceneObject.h"
#include "game/world/objectBase.h"

namespace
{
void resetObjectAnimation(ObjectBase& object)
{
   if (OstrimSceneObject* display = dynamic_cast<OstrimSceneObject*>(object.displayLink.get()))
      display->resetAnimationThread();
}

const bool sObjectAnimationInstalled = (ObjectBase::smResetSceneAnimationHook = resetObjectAnimation, true);

MatrixF objectNodeTransform(const ObjectBase& object, const char* nodeName)
{
   if (const OstrimSceneObject* display = dynamic_cast<const OstrimSceneObject*>(object.displayLink.get()))
      return display->getNodeTransform(nodeName);
   return MatrixF();
}

const bool sNodeTransformInstalled = (ObjectBase::smNodeTransformHook = objectNodeTransform, true);
} // namespace
