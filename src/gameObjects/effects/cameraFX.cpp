// Camera shakes and the client's camera-effect manager.

#include "gameObjects/effects/cameraFX.h"

#include "math/mMathFn.h"
#include "math/mRandom.h"

#include <cmath>

// Works out each shake's turn and offset for the frame and folds the running effects into one
// camera transform. init gives a shake its phases; the manager's update then starts from identity,
// steps the effects and multiplies their transforms in list order, which matters because matrix
// products do not commute.
void CameraShake::init()
{
   MRandomGenerator& random = EffectRandom::display();
   timeOffset.x = 0.0f;
   timeOffset.y = random.randomUnit();
   timeOffset.z = random.randomUnit();
}

void CameraShake::update(F32 seconds)
{
   elapsed += seconds;
   if (remoteControlled)
      currentAmp = amp;
   else
   {
      const F32 progress = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
      // With falloff 10, f is 6 halfway and 11 at the end, so the amplitude drops to 1/36 and then
      // 1/121 of amp.
      const F32 f = progress * falloff + 1.0f;
      currentAmp = amp * (1.0f / (f * f));
   }
   F32 s[3];
   for (U32 axis = 0; axis < 3; axis++)
      s[axis] = F32(
          std::sin((F64(elapsed) + F64(timeOffset[axis])) * 2.0 * 3.14159265358979323846 * F64(freq[axis])) *
          F64(currentAmp[axis]));
   transform.set(EulerAnglesF(mDegToRad(s[0] * 10.0f), mDegToRad(s[1] * 10.0f), mDegToRad(s[2] * 10.0f)));
   transform.setPosition(Point3F(s[0], s[1], s[2]));
}

CameraFXManager& CameraFXManager::get()
{
   static CameraFXManager manager;
   return manager;
}

CameraFXManager::~CameraFXManager()
{
   clear();
}

void CameraFXManager::addFX(CameraFX* effect)
{
   // A second entry for one effect would have it deleted twice.
   if (effect && !contains(effect))
      mEffects.push_back(effect);
}

void CameraFXManager::removeFX(CameraFX* effect)
{
   for (U32 i = 0; i < mEffects.size(); i++)
      if (mEffects[i] == effect)
      {
         mEffects.erase(i);
         return;
      }
}

void CameraFXManager::clear()
{
   for (CameraFX* effect : mEffects)
      delete effect;
   mEffects.clear();
}

bool CameraFXManager::contains(const CameraFX* effect) const
{
   for (const CameraFX* entry : mEffects)
      if (entry == effect)
         return true;
   return false;
}

void CameraFXManager::update(F32 seconds)
{
   mTransform.setIdentity();
   for (U32 i = 0; i < mEffects.size();)
   {
      CameraFX* effect = mEffects[i];
      effect->update(seconds);
      mTransform.mul(effect->transform);
      if (effect->isExpired())
      {
         delete effect;
         // The next effect moves into slot i, so i stays put here.
         mEffects.erase(i);
      }
      else
         i++;
   }
}
