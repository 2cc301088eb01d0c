#pragma once

// A scene space (B) that gives the space it encloses a sound ambience. A server object marks the
// ambience for its ghosts under the update bit AmbienceMask; a client object tells the 3D sound
// world, which stacks the ambience while the listener is inside.

#include "platform/types.h"

class BitStream;
class NetConnection;
class SFXAmbience;

template<class B> class SceneAmbientSoundObject : public B
{
   typedef B Parent;

public:
   static constexpr U32 AmbienceMask = B::NextFreePolyhedronMask;
   static constexpr U32 NextFreeAmbienceMask = AmbienceMask << 1;

   static void initPersistFields();
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   SFXAmbience* getSoundAmbience() const override { return mSoundAmbience; }
   /// Stores a different ambience and passes the change on; the same one does nothing. The
   /// ambience is watched: once its datablock is deleted the space has none.
   void setSoundAmbience(SFXAmbience* ambience);
   void onWatchedObjectDeleted(SimObject* object) override;

private:
   /// Sends the ambience to the ghosts (server) or tells the sound world (added client object).
   void passAmbienceOn();
   static bool setSoundAmbienceField(void* object, void* address, const char* index, const char* value);

   SFXAmbience* mSoundAmbience = nullptr;
};
