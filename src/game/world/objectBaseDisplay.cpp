// What every game object's display does that the object drives: its animation thread made again.

#include "game/display/ostrimSceneObject.h"
#include "game/world/objectBase.h"

void ObjectBase::resetSceneAnimation()
{
   if (OstrimSceneObject* display = dynamic_cast<OstrimSceneObject*>(displayLink.get()))
      display->resetAnimationThread();
}
