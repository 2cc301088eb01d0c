// What every game object's display does that the object drives: its animation thread made again.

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
} // namespace
