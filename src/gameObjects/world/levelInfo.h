#pragma once

// LevelInfo: the level-wide rendering and sound settings. It has no place in the world and is never
// drawn; when added, applied in the editor, updated over the network or when a light manager
// activates, it pushes near clip, visible distance, fog, the ambient blend, the decal bias, the
// canvas clear colour, lightmap mixing and the sound ambience into the services that use them.
// Every process builds its own from the level file (a local object), so it acts as a client copy.

#include "math/mColor.h"
#include "math/mEase.h"
#include "scene/sceneManager.h"
#include "sim/netObject.h"

class SFXAmbience;
class SFXSoundscapeEntry;

class LevelInfo : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(LevelInfo);

   LevelInfo();
   ~LevelInfo() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Pushes the settings into the scene, the decal bias, the light manager and the clear colour.
   void updateScene();
   /// Holds 'ambience' under a deletion watch in place of the one held before.
   void setSoundAmbience(SFXAmbience* ambience);

   F32 mNearClip = 0.1f;
   F32 mVisibleDistance = 1000.0f;
   F32 mDecalBias = 0.0015f;
   SceneManager::FogData mFogData;
   ColorI mCanvasClearColor = ColorI(255, 0, 255, 255);
   /// Travels in the update and does nothing.
   F32 mReserved = 10000.0f;
   bool mAdvancedLightmapSupport = false;
   F32 mAmbientLightBlendPhase = 1.0f;
   EaseF mAmbientLightBlendCurve;
   SFXAmbience* mSoundAmbience = nullptr;
   S32 mSoundDistanceModel = 0;

protected:
   void onWatchedObjectDeleted(SimObject* object) override;

private:
   static bool setSoundAmbienceField(void* object, void* field, const char* index, const char* value);
   void onLightManagerActivate(const char* name, bool activating);

   /// The sound system's global ambience entry, taken on add.
   SFXSoundscapeEntry* mAmbienceSlot = nullptr;
};
