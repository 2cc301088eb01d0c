#pragma once

// Camera effects: timed disturbances of the player's view. The only kind is CameraShake, three
// independent sine waves (one per axis) whose amplitude falls off over the shake's duration; each
// turns the camera by ten degrees per unit and moves it by one unit per unit. The one
// CameraFXManager owns the running effects: the client process list steps them every frame, and
// the control objects' eye transform applies the product of their transforms. Main thread only.

#include "core/util/vector.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mRandom.h"

class CameraFX
{
public:
   /// Clears the owner's pointer (see holder) whoever deletes the effect.
   virtual ~CameraFX()
   {
      if (holder)
         *holder = nullptr;
   }

   virtual bool isExpired() { return elapsed >= duration; }
   /// Advances the effect by 'seconds' and rebuilds its transform.
   virtual void update(F32 seconds) { elapsed += seconds; }

   MatrixF transform;
   F32 elapsed = 0.0f;
   F32 duration = 1.0f;
   /// Where an owner that outlives its entry in the manager keeps its pointer to this effect; the
   /// manager may delete the effect (clear) while the owner still holds it.
   CameraFX** holder = nullptr;
};

class CameraShake : public CameraFX
{
public:
   /// The phases: x 0, y and z drawn from the effects' display generator.
   void init();
   bool isExpired() override { return !remoteControlled && elapsed >= duration; }
   void update(F32 seconds) override;

   Point3F freq = Point3F(0.0f, 0.0f, 0.0f);
   Point3F amp = Point3F(0.0f, 0.0f, 0.0f);
   /// amp after this frame's falloff.
   Point3F currentAmp = Point3F(0.0f, 0.0f, 0.0f);
   /// Phase of each wave, in seconds.
   Point3F timeOffset = Point3F(0.0f, 0.0f, 0.0f);
   F32 falloff = 10.0f;
   /// Never expires and keeps its full amplitude until its owner removes it.
   bool remoteControlled = false;
};

class CameraFXManager
{
public:
   /// The client's manager.
   static CameraFXManager& get();
   ~CameraFXManager();

   /// Appends 'effect'; the manager owns it from then on.
   void addFX(CameraFX* effect);
   /// Takes the effect's entry out without deleting the effect.
   void removeFX(CameraFX* effect);
   /// Deletes every effect.
   void clear();
   /// Steps every effect in order and multiplies their transforms into the combined one; an
   /// effect that expires still counts for this frame, then is deleted.
   void update(F32 seconds);

   const MatrixF& transform() const { return mTransform; }
   U32 size() const { return mEffects.size(); }
   CameraFX* at(U32 index) const { return mEffects[index]; }
   bool contains(const CameraFX* effect) const;

private:
   Vector<CameraFX*> mEffects;
   MatrixF mTransform;
};
