#pragma once

// Contacts found by the collision helpers: a hit names the object touched, where, the surface
// normal there and how far apart the two bodies were. A hit list holds at most 64 of them; writers
// stop adding once it is full.

#include "math/mPoint3.h"

class MatInstance;
class SceneObject;

struct CollisionHit
{
   SceneObject* object = nullptr;
   Point3F point;
   Point3F normal;
   MatInstance* material = nullptr;
   /// Not written or read here: it belongs to the users of the list.
   void* userData = nullptr;
   S32 face = 0;
   F32 faceDot = 0.0f;
   F32 distance = 0.0f;
};

struct CollisionHitList
{
   static constexpr U32 MaxHits = 64;

   U32 count = 0;
   CollisionHit hits[MaxHits];
   /// The time of the hits as a fraction of a motion.
   F32 t = 0.0f;
   F32 maxHeight = 0.0f;

   bool isFull() const { return count >= MaxHits; }
};
