#include "gameObjects/world/watchedAmbience.h"

#include "console/sim.h"
#include "console/simObject.h"
#include "gameObjects/world/sfx3DWorld.h"
#include "scene/sceneObject.h"
#include "sfx/sfxAmbience.h"

namespace WatchedAmbience
{
SFXAmbience* named(const char* value)
{
   return dynamic_cast<SFXAmbience*>(Sim::lookupObject(value ? value : ""));
}

bool hold(SimObject* owner, SFXAmbience*& slot, SFXAmbience* ambience)
{
   if (ambience == slot)
      return false;
   if (slot)
      SimObject::removeDeletionWatch(owner, slot);
   slot = ambience;
   if (slot)
      SimObject::addDeletionWatch(owner, slot);
   return true;
}

bool forget(SFXAmbience*& slot, SimObject* deleted)
{
   if (!slot || deleted != slot)
      return false;
   slot = nullptr;
   return true;
}

void tellSoundWorld(SceneObject* space)
{
   if (space->isProperlyAdded() && sfx3DWorldInstance)
      sfx3DWorldInstance->notifyObjectChanged(space);
}
} // namespace WatchedAmbience
