#pragma once

// Camera effects in their least form. A CameraShake holds its settings and counts its starts; the
// client's single CameraEffectList holds the active effects and the CameraFXManager steps them each
// frame, deleting shakes whose time is up. No shake moves the camera yet: the combined transform
// is the identity. Main thread only.

#include "core/util/vector.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class CameraShake
{
public:
   CameraShake() = default;

   /// (Re)starts the shake: its clock returns to 0.
   void start();
   /// Advances the clock; false once the duration is over (never with 'remainOnExpire').
   bool update(F32 seconds);

   F32 duration = 1.5f;
   Point3F frequency = Point3F(10.0f, 10.0f, 10.0f);
   Point3F amplitude = Point3F(0.0f, 0.0f, 0.0f);
   F32 falloff = 10.0f;
   /// Keeps the shake alive beyond its duration until it is removed.
   bool remainOnExpire = false;
   /// Set while the shake is in the effect list.
   bool registered = false;
   F32 elapsed = 0.0f;
};

class CameraEffectList
{
public:
   /// The client's list.
   static CameraEffectList& get();

   void add(CameraShake* shake);
   /// Takes the shake out (not deleted).
   void remove(CameraShake* shake);
   /// Takes every shake out and deletes it.
   void clear();
   bool contains(const CameraShake* shake) const;
   U32 size() const { return mShakes.size(); }
   /// Steps every shake and deletes the finished ones.
   void update(F32 seconds);
   const MatrixF& transform() const { return mTransform; }

private:
   Vector<CameraShake*> mShakes;
   MatrixF mTransform;
};

class CameraFXManager
{
public:
   static CameraFXManager& get();
   /// The per-frame step of the client's camera effects.
   void update(F32 seconds) { CameraEffectList::get().update(seconds); }
   const MatrixF& transform() const { return CameraEffectList::get().transform(); }
};
