/*
 * Finds an ambience datablock by name or id, keeps it in a caller's slot through WatchedSlot, and
 * passes changes on to the 3D sound world.
 */
#include "gameObjects/world/watchedAmbience.h"

#include "console/sim.h"
#include "console/simObject.h"
#include "console/watchedSlot.h"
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
   return WatchedSlot::hold(owner, slot, ambience);
}

bool forget(SFXAmbience*& slot, SimObject* deleted)
{
   return WatchedSlot::forget(slot, deleted);
}

void tellSoundWorld(SceneObject* space)
{
   // The sound world may not exist, and an object not yet added is skipped.
   if (space->isProperlyAdded() && sfx3DWorldInstance)
      sfx3DWorldInstance->notifyObjectChanged(space);
}
} // namespace WatchedAmbience
