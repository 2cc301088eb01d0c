// Camera shakes and the client's list of them.

#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/effects/effectObjects.h"

void CameraShake::start()
{
   elapsed = 0.0f;
   EffectCounts::get().cameraShakes++;
}

bool CameraShake::update(F32 seconds)
{
   elapsed += seconds;
   return remainOnExpire || elapsed < duration;
}

CameraEffectList& CameraEffectList::get()
{
   static CameraEffectList list;
   return list;
}

void CameraEffectList::add(CameraShake* shake)
{
   if (!shake || contains(shake))
      return;
   mShakes.push_back(shake);
   shake->registered = true;
}

void CameraEffectList::remove(CameraShake* shake)
{
   for (U32 i = 0; i < mShakes.size(); i++)
      if (mShakes[i] == shake)
      {
         mShakes.erase(i);
         shake->registered = false;
         return;
      }
}

void CameraEffectList::clear()
{
   for (CameraShake* shake : mShakes)
      delete shake;
   mShakes.clear();
}

bool CameraEffectList::contains(const CameraShake* shake) const
{
   for (const CameraShake* entry : mShakes)
      if (entry == shake)
         return true;
   return false;
}

void CameraEffectList::update(F32 seconds)
{
   for (S32 i = S32(mShakes.size()) - 1; i >= 0; i--)
      if (!mShakes[U32(i)]->update(seconds))
      {
         delete mShakes[U32(i)];
         mShakes.erase(U32(i));
      }
}

CameraFXManager& CameraFXManager::get()
{
   static CameraFXManager manager;
   return manager;
}
