/*
 * Copies one set of level settings into services shared by the whole process: the scene manager,
 * the static decal bias and clear colour, the advanced light bin and the sound system. Rendering
 * values go out through updateScene, which onAdd, inspectPostApply and unpackUpdate all call; the
 * ambience slot and the distance model are handled apart from it, in onAdd and unpackUpdate. onAdd
 * takes the global ambience slot and onRemove gives it back holding the default ambience. A
 * delegate on the light manager signal, held from constructor to destructor, repeats the lightmap
 * setting when the advanced manager becomes active.
 */
#include "gameObjects/world/levelInfo.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "gameObjects/world/watchedAmbience.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/common/decalManager.h"
#include "lighting/lightManager.h"
#include "renderBins/renderPassStateToken.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxSoundscape.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTypes.h"

#include <cstring>

namespace
{
/// The delegate runs before the other listeners of the activation signal.
const F32 kActivationOrder = 0.01f;

// Gives null when there is no sound system, so callers test the result before using it.
SFXSoundscapeManager* soundscapes()
{
   SFXSystem* system = SFXSystem::getSingleton();
   return system ? system->getSoundscapeManager() : nullptr;
}

void setDistanceModel(S32 model)
{
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->setDistanceModel(SFXDistanceModel(model));
}
} // namespace

LevelInfo::LevelInfo()
{
   // Every process builds its own copy from the level file.
   addNetFlags(IsGhost);
   removeNetFlags(Ghostable | ScopeAlways);
   // The handler can run as soon as it is registered, even before onAdd; it reads one member and
   // asks for the active manager, so it needs nothing that onAdd sets up.
   LightManager::activateSignal().insertByOrder(this, &LevelInfo::onLightManagerActivate, kActivationOrder);
}

LevelInfo::~LevelInfo()
{
   // Left registered, the delegate would be called on a destroyed object.
   LightManager::activateSignal().removeDelegate(this, &LevelInfo::onLightManagerActivate);
}

bool LevelInfo::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An ambience already set wins over the default. If the lookup finds nothing, or an object of
   // another type, the cast gives null and the slot below keeps what it holds.
   if (!mSoundAmbience)
      setSoundAmbience(dynamic_cast<SFXAmbience*>(Sim::lookupObject("AudioAmbienceDefault")));
   if (isClientObject())
   {
      setDistanceModel(mSoundDistanceModel);
      if (SFXSoundscapeManager* manager = soundscapes())
      {
         mAmbienceSlot = manager->getGlobalEntry();
         if (mSoundAmbience)
            mAmbienceSlot->setAmbience(mSoundAmbience);
      }
   }
   updateScene();
   return true;
}

void LevelInfo::onRemove()
{
   // The entry is the sound system's, so it goes back to the default ambience instead of staying
   // on this level's. Without a sound system only the pointer is dropped.
   if (mAmbienceSlot)
      if (SFXSoundscapeManager* manager = soundscapes())
         mAmbienceSlot->setAmbience(manager->getDefaultAmbience());
   mAmbienceSlot = nullptr;
   Parent::onRemove();
}

void LevelInfo::inspectPostApply()
{
   updateScene();
   markDirtyBits(0xFFFFFFFF);
}

void LevelInfo::updateScene()
{
   // Anything not above 0, a NaN from a script or an update included, becomes the smallest clip.
   if (!(mNearClip > 0.0f))
      mNearClip = 0.001f;
   if (SceneManager* scene = SceneManager::global())
   {
      scene->setNearClip(mNearClip);
      scene->setVisibleDistance(mVisibleDistance);
      // The blend time is kept in seconds and passed on in whole milliseconds: 1.5 becomes 1500,
      // and any smaller fraction is cut off.
      scene->ambientLight().setDuration(U32(S32(mAmbientLightBlendPhase * 1000.0f)));
      scene->ambientLight().setEase(mAmbientLightBlendCurve);
      scene->fogData() = mFogData;
   }
   DecalManager::smDecalBias = mDecalBias;
   // The handler is called directly because a changed lightmap setting must also reach a manager
   // that is already active.
   if (isClientObject())
      if (LightManager* active = LightManager::getActiveLM())
         onLightManagerActivate(active->getId().chars(), true);
   RenderFormatToken::smCanvasClearColor = mCanvasClearColor;
}

void LevelInfo::setSoundAmbience(SFXAmbience* ambience)
{
   WatchedAmbience::hold(this, mSoundAmbience, ambience);
}

bool LevelInfo::setSoundAmbienceField(void* object, void*, const char*, const char* value)
{
   // The void pointer is first read as a ConsoleObject and only then cast down, so that the
   // compiler can adjust the address if the base does not lie at the start of the object.
   static_cast<LevelInfo*>(static_cast<ConsoleObject*>(object))
       ->setSoundAmbience(WatchedAmbience::named(value));
   return false;
}

// The sound system puts the default ambience in the global entry itself when the ambience goes.
void LevelInfo::onWatchedObjectDeleted(SimObject* object)
{
   WatchedAmbience::forget(mSoundAmbience, object);
   Parent::onWatchedObjectDeleted(object);
}

void LevelInfo::onLightManagerActivate(const char* name, bool activating)
{
   // strcmp gives 0 on a match, so deactivations and the ids of other managers stop here.
   if (!activating || std::strcmp(name, "ADVLM") != 0)
      return;
   AdvancedLightManager* advanced = dynamic_cast<AdvancedLightManager*>(LightManager::getActiveLM());
   if (advanced && advanced->lightBin())
      advanced->lightBin()->setLightmapsInPrePass(mAdvancedLightmapSupport);
}

U32 LevelInfo::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The mask is not consulted for these fields: the full set is written each time, in exactly the
   // order and widths that unpackUpdate reads. A field added to one must go at the same place in
   // the other.
   const U32 left = Parent::packUpdate(connection, mask, stream);
   stream->writeF32(mNearClip);
   stream->writeF32(mVisibleDistance);
   stream->writeF32(mDecalBias);
   stream->writeF32(mFogData.density);
   stream->writeF32(mFogData.densityOffset);
   stream->writeF32(mFogData.atmosphereHeight);
   stream->writeColorF(mFogData.color);
   stream->writeColorI(mCanvasClearColor);
   stream->writeF32(mReserved);
   stream->putFlag(mAdvancedLightmapSupport);
   stream->writeF32(mAmbientLightBlendPhase);
   stream->writeU32(mAmbientLightBlendCurve.dir);
   stream->writeU32(mAmbientLightBlendCurve.type);
   stream->writeF32(mAmbientLightBlendCurve.param[0]);
   stream->writeF32(mAmbientLightBlendCurve.param[1]);
   sfxWriteTrack(stream, mSoundAmbience);
   // One bit has room for the models 0 and 1.
   stream->writeIntBits(U32(mSoundDistanceModel), 1);
   return left;
}

void LevelInfo::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   stream->readF32(mNearClip);
   stream->readF32(mVisibleDistance);
   stream->readF32(mDecalBias);
   stream->readF32(mFogData.density);
   stream->readF32(mFogData.densityOffset);
   stream->readF32(mFogData.atmosphereHeight);
   stream->readColorF(mFogData.color);
   stream->readColorI(mCanvasClearColor);
   stream->readF32(mReserved);
   mAdvancedLightmapSupport = stream->getFlag();
   stream->readF32(mAmbientLightBlendPhase);
   stream->readU32(mAmbientLightBlendCurve.dir);
   stream->readU32(mAmbientLightBlendCurve.type);
   stream->readF32(mAmbientLightBlendCurve.param[0]);
   stream->readF32(mAmbientLightBlendCurve.param[1]);
   void* read = nullptr;
   sfxReadTrack(stream, &read);
   SFXAmbience* ambience = static_cast<SFXAmbience*>(read);
   String errorText;
   // A failed resolve is logged and reading goes on, because the distance model's bit is still
   // waiting in the stream.
   if (!sfxResolve(&ambience, errorText))
      Con::errorPrintf("%s", errorText.chars());
   setSoundAmbience(ambience);
   mSoundDistanceModel = S32(stream->readIntBits(1));

   // An update that comes before the object is added only fills the fields; onAdd applies them
   // later.
   if (!isProperlyAdded())
      return;
   updateScene();
   if (mAmbienceSlot)
   {
      SFXSoundscapeManager* manager = soundscapes();
      // Unlike in onAdd, an empty ambience must replace whatever the slot played before, so the
      // default takes its place.
      mAmbienceSlot->setAmbience(mSoundAmbience ? mSoundAmbience
                                                : (manager ? manager->getDefaultAmbience() : nullptr));
   }
   setDistanceModel(mSoundDistanceModel);
}
