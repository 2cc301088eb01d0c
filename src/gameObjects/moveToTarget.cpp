/*
 * A start sets a velocity and a countdown that each advance spends; the last advance places the
 * object exactly on the target, so rounding in the summed steps leaves no offset.
 */
#include "gameObjects/moveToTarget.h"

#include "math/mMatrix.h"
#include "scene/sceneObject.h"

namespace
{
void placeAt(SceneObject& object, const Point3F& point)
{
   MatrixF transform = object.transformRef();
   transform.setPosition(point);
   object.setTransform(transform);
}
} // namespace

void MoveToTargetComponent::start(SceneObject& object, const Point3F& to, F32 time)
{
   if (time < 1.0f)
   {
      placeAt(object, to);
      return;
   }
   active = true;
   target = to;
   remaining = time;
   // 10 units in 500 milliseconds give 0.02 per millisecond.
   velocity = (to - object.transformPosition()) / time;
}

void MoveToTargetComponent::advance(SceneObject& object, F32 dt)
{
   if (!active)
      return;
   placeAt(object, object.transformPosition() + velocity * dt);
   remaining -= dt;
   if (remaining > 0.0f)
      return;
   placeAt(object, target);
   active = false;
}
