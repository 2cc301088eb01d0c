/*
 * Brings an ambience from the console field or from a network update to setSoundAmbience, which
 * swaps the deletion watch and stores the pointer before passAmbienceOn spreads the change. On a
 * server object that sets a dirty bit, which packUpdate later turns into a flag and a reference;
 * on a client object it notifies the 3D sound world. The explicit instantiations at the end let
 * these template bodies live outside the header, so a further base class needs a line there.
 */
#include "gameObjects/world/sceneAmbientSoundObject.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "gameObjects/world/sfx3DWorld.h"
#include "scene/zones/scenePolyhedralSpace.h"
#include "scene/zones/scenePolyhedralZone.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxTypes.h"

template<class B> void SceneAmbientSoundObject<B>::initPersistFields()
{
   B::beginFieldGroup("Sound");
   B::registerFieldWithAccessors("soundAmbience", TypeSFXAmbienceName,
                                 Offset(mSoundAmbience, SceneAmbientSoundObject), &setSoundAmbienceField,
                                 defaultFieldGetFn, "Ambient sound environment for the space.");
   B::endFieldGroup("Sound");
   Parent::initPersistFields();
}

template<class B>
bool SceneAmbientSoundObject<B>::setSoundAmbienceField(void* object, void*, const char*, const char* value)
{
   SceneAmbientSoundObject* space =
       static_cast<SceneAmbientSoundObject*>(static_cast<ConsoleObject*>(object));
   // An object of another type turns null in the dynamic_cast, which clears the ambience instead
   // of storing a wrong pointer.
   space->setSoundAmbience(dynamic_cast<SFXAmbience*>(Sim::lookupObject(value ? value : "")));
   return false;
}

template<class B> void SceneAmbientSoundObject<B>::setSoundAmbience(SFXAmbience* ambience)
{
   if (ambience == mSoundAmbience)
      return;
   // The old watch has to go while mSoundAmbience still names the old datablock.
   if (mSoundAmbience)
      SimObject::removeDeletionWatch(this, mSoundAmbience);
   mSoundAmbience = ambience;
   if (mSoundAmbience)
      SimObject::addDeletionWatch(this, mSoundAmbience);
   passAmbienceOn();
}

template<class B> void SceneAmbientSoundObject<B>::onWatchedObjectDeleted(SimObject* object)
{
   // The deletion took the watch away already: forget the datablock, then pass the change on.
   if (mSoundAmbience && object == mSoundAmbience)
   {
      mSoundAmbience = nullptr;
      passAmbienceOn();
   }
   Parent::onWatchedObjectDeleted(object);
}

template<class B> void SceneAmbientSoundObject<B>::passAmbienceOn()
{
   if (this->isServerObject())
      this->markDirtyBits(AmbienceMask);
   else if (this->isProperlyAdded() && sfx3DWorldInstance)
      sfx3DWorldInstance->notifyObjectChanged(this);
}

template<class B>
U32 SceneAmbientSoundObject<B>::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 remaining = Parent::packUpdate(connection, mask, stream);
   // The flag is written even when the ambience is unchanged, because unpackUpdate reads one after
   // the parent's data every time.
   if (stream->putFlag((mask & AmbienceMask) != 0))
      sfxWriteTrack(stream, mSoundAmbience);
   return remaining;
}

template<class B> void SceneAmbientSoundObject<B>::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   SFXAmbience* ambience = nullptr;
   // Read into a local, so that a stream error or a reference that does not resolve leaves the
   // present ambience and its watch untouched.
   sfxReadTrack(stream, reinterpret_cast<void**>(&ambience));
   if (stream->hasError())
      return;
   String error;
   if (!sfxResolve(&ambience, error))
   {
      Con::errorPrintf("SceneAmbientSoundObject::unpackUpdate - bad packet: %s", error.chars());
      return;
   }
   setSoundAmbience(ambience);
}

template class SceneAmbientSoundObject<ScenePolyhedralZone>;
template class SceneAmbientSoundObject<ScenePolyhedralSpace>;
