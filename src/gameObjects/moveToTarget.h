#pragma once

// MoveToTargetComponent: slides a scene object in a straight line to a target over a given time
// (a static shape gliding to a point of the city map).

#include "math/mPoint3.h"

class SceneObject;

struct MoveToTargetComponent
{
   bool active = false;
   Point3F target = Point3F(0.0f, 0.0f, 0.0f);
   /// Per millisecond.
   Point3F velocity = Point3F(0.0f, 0.0f, 0.0f);
   F32 remaining = 0.0f;

   /// Below 1 millisecond the object is placed at the target at once.
   void start(SceneObject& object, const Point3F& to, F32 time);
   void advance(SceneObject& object, F32 dt);
};
