// Precipitation and its datablock: lifecycle, the network form with its checks on receipt, and
// the storm and turbulence fades.

#include "gameObjects/effects/precipitation.h"

#include "console/console.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/effectText.h"
#include "platform/platformTime.h"
#include "scene/objectTypes.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

namespace
{
using EffectText::nameOf;

// Holds a value within 0..1. NaN fails the first comparison and so comes out as 0, like a negative
// number.
F32 clampUnit(F32 value)
{
   return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

/// The fraction of a fade elapsed at 'now' (an unsigned difference of the virtual clock).
F32 fadeFraction(U32 now, U32 start, U32 duration)
{
   // The unsigned subtraction stays right when the clock wraps: start 0xFFFFFFF6 and now 10 give
   // 20 ms, or 0.2 of a 100 ms fade. A zero duration counts as finished, which also avoids the
   // division by zero. The result can exceed 1, so callers test for f >= 1.
   return duration == 0 ? 1.0f : F32(now - start) / F32(duration);
}
} // namespace

// --- datablock -----------------------------------------------------------------------------------

void PrecipitationData::clampFramesPerSide(bool warn)
{
   // The loop holds pointers to the two members so that it can correct them in place and tell by
   // address which name to print. Too small becomes 1 and too large becomes 64: 0 gives 1, 100
   // gives 64.
   for (S32* count : {&dropsPerSide, &splashesPerSide})
      if (*count < 1 || *count > MaxFramesPerSide)
      {
         if (warn)
            Con::warnPrintf("PrecipitationData(%s) %s must be between 1 and %d", nameOf(this),
                            count == &dropsPerSide ? "dropsPerSide" : "splashesPerSide", MaxFramesPerSide);
         *count = *count < 1 ? 1 : MaxFramesPerSide;
      }
}

bool PrecipitationData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clampFramesPerSide(true);
   return true;
}

// Must write the same values in the same order as unpackData reads them: the parent's data, the
// sound, four strings, two counts. A string that was not set goes out as an empty one, since the
// field may be null.
void PrecipitationData::packData(BitStream* stream)
{
   Parent::packData(stream);
   sfxWriteTrack(stream, reinterpret_cast<SimObject*>(soundProfile));
   for (StringTableEntry text : {dropTexture, dropShader, splashTexture, splashShader})
      stream->writeShortString(text ? text : "");
   stream->writeU32(dropsPerSide);
   stream->writeU32(splashesPerSide);
}

void PrecipitationData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   sfxReadTrack(stream, reinterpret_cast<void**>(&soundProfile));
   for (StringTableEntry* text : {&dropTexture, &dropShader, &splashTexture, &splashShader})
      *text = stream->readInternedString();
   stream->readU32(dropsPerSide);
   stream->readU32(splashesPerSide);
   // Counts from the stream bypass onAdd's clamp at this point, so they are held to the same 1..64
   // here.
   clampFramesPerSide(true);
}

bool PrecipitationData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // A server, or a datablock with no sound, counts as resolved without a lookup. A failed lookup
   // does not return at once: the watch below is still renewed before the failure is reported.
   const bool resolved = server || !soundProfile || sfxResolve(&soundProfile, errorText);
   // Watched anew once resolved: the sound read from the network comes without a watch.
   dropAllWatches();
   WatchedSlot::watch(this, &soundProfile);
   return resolved;
}

void PrecipitationData::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(soundProfile, object);
   Parent::onWatchedObjectDeleted(object);
}

// --- object --------------------------------------------------------------------------------------

Precipitation::Precipitation()
{
   addNetFlags(Ghostable);
   setTypeMask(getTypeMask() | ProjectileObjectType);
   setDefaultTypeMask(getDefaultTypeMask() | ProjectileObjectType);
}

// A client object that went through onRemove has freed its drops already, so freeAllDrops has to
// cope with an empty list.
Precipitation::~Precipitation()
{
   freeAllDrops();
   releaseDrawing();
}

// Frees the texture coordinate tables and lets go of both buffers. The pointers go back to null,
// so a second call does no harm, and the batch size goes to 0 because it describes buffers that
// are gone.
void Precipitation::releaseDrawing()
{
   delete[] mDropTexCoords;
   delete[] mSplashTexCoords;
   mDropTexCoords = nullptr;
   mSplashTexCoords = nullptr;
   mVertexBuffer = nullptr;
   mIndexBuffer = nullptr;
   mMaxBatchDrops = 0;
}

void Precipitation::holdMasses(bool warn)
{
   // Written as !(x >= 0.01) rather than x < 0.01 so that NaN is caught too and becomes 0.01.
   for (F32* mass : {&minMass, &maxMass})
      if (!(*mass >= 0.01f))
      {
         if (warn)
            Con::warnPrintf("Precipitation(%s) %s must be at least 0.01", nameOf(this),
                            mass == &minMass ? "minMass" : "maxMass");
         *mass = 0.01f;
      }
}

// Tells whether the box has a finite, positive size, and warns once per bad spell rather than on
// each call. A width of 0 warns the first time and then stays quiet; once a call finds the box
// usable the flag is cleared, so a later bad size warns again.
bool Precipitation::boxUsable()
{
   const bool usable =
       std::isfinite(boxWidth) && std::isfinite(boxHeight) && boxWidth > 0.0f && boxHeight > 0.0f;
   if (!usable && !mWarnedBox)
   {
      Con::warnPrintf("Precipitation(%s) box size %g x %g is not positive: no drops", nameOf(this), boxWidth,
                      boxHeight);
      mWarnedBox = true;
   }
   if (usable)
      mWarnedBox = false;
   return usable;
}

void Precipitation::updateBoxBounds()
{
   // Drops that follow the camera can be far from where the object stands, so its own box could
   // not bound them. Otherwise the box is centred on the object: the default 200 x 100 gives
   // -100..100 on x and y and -50..50 on z.
   if (followCam)
      useGlobalBounds();
   else
   {
      const F32 w = boxWidth * 0.5f;
      const F32 h = boxHeight * 0.5f;
      setObjBox(Box3F(Point3F(-w, -w, -h), Point3F(w, w, h)));
   }
   updateWorldBounds();
}

bool Precipitation::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A ghost's masses are held in unpackUpdate instead, when settings arrive.
   if (isServerObject())
      holdMasses(true);
   // The bounds are set before attachToScene, so the object enters the scene with the box its
   // settings call for.
   updateBoxBounds();
   if (isClientObject())
   {
      resizeDropList();
      buildRenderBuffers();
      initMaterials();
   }
   attachToScene();
   return true;
}

void Precipitation::onRemove()
{
   detachFromScene();
   Parent::onRemove();
   if (mAmbientSound)
      mAmbientSound->deleteObject();
   mAmbientSound = nullptr;
   if (isClientObject())
      freeAllDrops();
}

void Precipitation::inspectPostApply()
{
   holdMasses(true);
   updateBoxBounds();
   markDirtyBits(SettingsUpdateBit);
}

bool Precipitation::onNewDataBlock(GameBaseData* data, bool reload)
{
   // The cast yields null for a null datablock or one of another type, and the object then refuses
   // it.
   mPrecipData = dynamic_cast<PrecipitationData*>(data);
   if (!mPrecipData || !Parent::onNewDataBlock(data, reload))
      return false;
   if (isClientObject())
   {
      // The old source belongs to this object and plays the previous datablock's sound, so it is
      // deleted before a new one may be created. The pointer stays null when there is no sound, no
      // sound system or no source could be made.
      if (mAmbientSound)
         mAmbientSound->deleteObject();
      mAmbientSound = nullptr;
      if (mPrecipData->soundProfile && SFXSystem::getSingleton())
      {
         mAmbientSound = SFXSystem::getSingleton()->createSource(mPrecipData->soundProfile, &transformRef());
         if (mAmbientSound)
            mAmbientSound->play(-1.0f);
      }
      buildRenderBuffers();
      initMaterials();
   }
   callDataBlockOnNewDataBlock();
   return true;
}

void Precipitation::onDataBlockGone()
{
   // With no datablock tickStep returns early, so fades and drops stand still until another one is
   // set.
   mPrecipData = nullptr;
   Parent::onDataBlockGone();
}

void Precipitation::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   // packUpdate sends the placement only while followCam is off. The ghost applies it through the
   // parent's setTransform, which skips this mark.
   markDirtyBits(PlacementUpdateBit);
}

void Precipitation::deriveCollisionMask()
{
   // Rebuilt from scratch, so clearing hitPlayers or hitVehicles also removes its bit. It has to
   // run again whenever those flags change, as unpackUpdate does after reading settings.
   mCollisionMask = StaticShapeObjectType | WaterObjectType | WallObjectType | TerrainObjectType;
   if (hitPlayers)
      mCollisionMask |= PlayerObjectType;
   if (hitVehicles)
      mCollisionMask |= VehicleObjectType;
}

// --- storm and turbulence ------------------------------------------------------------------------

void Precipitation::applyStormChange(F32 percentage, U32 milliseconds)
{
   // The server records the end and duration and marks them for sending, leaving its own
   // mPercentage alone; the ghost runs the fade through this same method.
   const F32 p = clampUnit(percentage);
   // An immediate change is no fade: it cancels a running one and travels as a plain density
   // value.
   if (milliseconds == 0)
   {
      mStormFade.active = false;
      mPercentage = p;
      if (isServerObject())
         markDirtyBits(DensityUpdateBit);
      return;
   }
   mStormFade.endPercentage = p;
   mStormFade.duration = milliseconds;
   if (isServerObject())
   {
      markDirtyBits(StormFadeUpdateBit);
      return;
   }
   mStormFade.startTime = Platform::virtualMillis();
   // Starts from the current strength, so a fade that replaces another one midway continues
   // without a jump.
   mStormFade.startPercentage = mPercentage;
   mStormFade.active = true;
}

void Precipitation::setPercentage(F32 percentage)
{
   mStormFade.active = false;
   mPercentage = clampUnit(percentage);
   if (isServerObject())
      markDirtyBits(DensityUpdateBit);
}

void Precipitation::applyTurbulenceChange(F32 maximum, F32 speed, U32 milliseconds)
{
   // Unlike the storm, a zero duration has no message of its own: the server sends it as a
   // turbulence fade of 0 ms, and the ghost comes through this branch.
   if (milliseconds == 0 && isClientObject())
   {
      maxTurbulence = maximum;
      turbulenceSpeed = speed;
      useTurbulence = maximum > 0.0f;
      return;
   }
   mTurbulenceFade.endMax = maximum;
   mTurbulenceFade.endSpeed = speed;
   mTurbulenceFade.duration = milliseconds;
   if (isServerObject())
   {
      markDirtyBits(TurbulenceFadeUpdateBit);
      return;
   }
   mTurbulenceFade.startTime = Platform::virtualMillis();
   mTurbulenceFade.startMax = maxTurbulence;
   mTurbulenceFade.startSpeed = turbulenceSpeed;
   mTurbulenceFade.active = true;
}

// Moves both fades along a straight line from start to end. A storm going from 1.0 to 0.2 over
// 1000 ms stands at 0.75 x 1.0 + 0.25 x 0.2 = 0.8 after 250 ms. On the last step the end value is
// assigned outright, so no rounding remains.
void Precipitation::runFades(U32 now)
{
   if (mStormFade.active)
   {
      const F32 f = fadeFraction(now, mStormFade.startTime, mStormFade.duration);
      if (f >= 1.0f)
      {
         mPercentage = mStormFade.endPercentage;
         mStormFade.active = false;
      }
      else
         mPercentage = (1.0f - f) * mStormFade.startPercentage + f * mStormFade.endPercentage;
      // The drop target depends on mPercentage, so the list is resized on each step of the fade,
      // the last one included.
      resizeDropList();
   }
   if (mTurbulenceFade.active)
   {
      const F32 f = fadeFraction(now, mTurbulenceFade.startTime, mTurbulenceFade.duration);
      if (f >= 1.0f)
      {
         maxTurbulence = mTurbulenceFade.endMax;
         turbulenceSpeed = mTurbulenceFade.endSpeed;
         mTurbulenceFade.active = false;
      }
      else
      {
         turbulenceSpeed = (1.0f - f) * mTurbulenceFade.startSpeed + f * mTurbulenceFade.endSpeed;
         maxTurbulence = (1.0f - f) * mTurbulenceFade.startMax + f * mTurbulenceFade.endMax;
      }
      useTurbulence = maxTurbulence > 0.0f;
   }
}

void Precipitation::tickStep(const Move*)
{
   if (!isClientObject() || !mPrecipData)
      return;
   const U32 now = Platform::virtualMillis();
   // Fades run first so that this tick's drops move with the new count and turbulence.
   runFades(now);
   stepDrops(now);
}

// --- network -------------------------------------------------------------------------------------

U32 Precipitation::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   Parent::packUpdate(connection, mask, stream);
   if (stream->putFlag((mask & PlacementUpdateBit) != 0 && !followCam))
      stream->writeTransformMatrix(transformRef());
   if (stream->putFlag((mask & SettingsUpdateBit) != 0))
   {
      stream->writeF32(dropSize);
      stream->writeF32(splashSize);
      stream->writeU32(splashMS);
      stream->writeU32(dropAnimateMS);
      stream->writeU32(numDrops);
      for (F32 value : {minSpeed, maxSpeed, boxWidth, boxHeight, minMass, maxMass, maxTurbulence,
                        turbulenceSpeed, fadeDist, fadeDistEnd, glowIntensity.red, glowIntensity.green,
                        glowIntensity.blue, glowIntensity.alpha})
         stream->writeF32(value);
      for (bool flag : {reflect, rotateWithCamVel, doCollision, hitPlayers, hitVehicles, useTrueBillboards,
                        useTurbulence, useLighting, useWind, followCam, animateSplashes})
         stream->putFlag(flag);
   }
   // Settings already carry the turbulence values, and reading them stops a fade on the ghost, so
   // the fade is left out when both bits are set.
   if (stream->putFlag((mask & TurbulenceFadeUpdateBit) != 0 && (mask & SettingsUpdateBit) == 0))
   {
      stream->writeF32(mTurbulenceFade.endMax);
      stream->writeF32(mTurbulenceFade.endSpeed);
      stream->writeU32(mTurbulenceFade.duration);
   }
   if (stream->putFlag((mask & DensityUpdateBit) != 0))
      stream->writeF32(mPercentage);
   // The fade goes out only when no bit outside these three is set: mask 0x180 (density and fade)
   // sends it, while 0x300 (placement and fade) writes a 0 flag.
   const U32 stormBits = SettingsUpdateBit | DensityUpdateBit | StormFadeUpdateBit;
   if (stream->putFlag((mask & StormFadeUpdateBit) != 0 && (mask & ~stormBits) == 0))
   {
      stream->writeF32(mStormFade.endPercentage);
      stream->writeU32(mStormFade.duration);
   }
   return 0;
}

void Precipitation::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      MatrixF transform;
      stream->readTransformMatrix(&transform);
      bool finite = true;
      for (U32 i = 0; i < 16; i++)
         finite = finite && std::isfinite(transform[i]);
      // A placement that is not made of numbers keeps the previous one.
      if (finite && !stream->hasError())
         Parent::setTransform(transform);
   }
   // Taken before anything below can change numDrops or mPercentage, for the comparison at the
   // end.
   const S32 oldTarget = nominalTarget();
   if (stream->getFlag())
   {
      F32 floats[2];
      S32 ints[3];
      F32 more[14];
      bool flags[11];
      stream->readF32(floats[0]);
      stream->readF32(floats[1]);
      for (S32& value : ints)
         stream->readU32(value);
      for (F32& value : more)
         stream->readF32(value);
      for (bool& flag : flags)
         flag = stream->getFlag();
      bool finite = true;
      for (F32 value : floats)
         finite = finite && std::isfinite(value);
      for (F32 value : more)
         finite = finite && std::isfinite(value);
      if (!finite || stream->hasError())
      {
         // Settings that are not numbers are not taken: the ghost keeps the ones it has.
         NetConnection::recordPacketError("Invalid packet Precipitation::unpackUpdate()");
         return;
      }
      dropSize = floats[0];
      splashSize = floats[1];
      splashMS = ints[0];
      dropAnimateMS = ints[1];
      numDrops = std::clamp(ints[2], 1, MaxDrops);
      F32* targets[14] = {&minSpeed,
                          &maxSpeed,
                          &boxWidth,
                          &boxHeight,
                          &minMass,
                          &maxMass,
                          &maxTurbulence,
                          &turbulenceSpeed,
                          &fadeDist,
                          &fadeDistEnd,
                          &glowIntensity.red,
                          &glowIntensity.green,
                          &glowIntensity.blue,
                          &glowIntensity.alpha};
      for (U32 i = 0; i < 14; i++)
         *targets[i] = more[i];
      bool* flagTargets[11] = {&reflect,     &rotateWithCamVel,  &doCollision,    &hitPlayers,
                               &hitVehicles, &useTrueBillboards, &useTurbulence,  &useLighting,
                               &useWind,     &followCam,         &animateSplashes};
      for (U32 i = 0; i < 11; i++)
         *flagTargets[i] = flags[i];
      holdMasses(true);
      deriveCollisionMask();
      mTurbulenceFade.active = false;
   }
   if (stream->getFlag())
   {
      F32 endMax = 0.0f;
      F32 endSpeed = 0.0f;
      U32 duration = 0;
      stream->readF32(endMax);
      stream->readF32(endSpeed);
      stream->readU32(duration);
      if (std::isfinite(endMax) && std::isfinite(endSpeed))
         applyTurbulenceChange(endMax, endSpeed, duration);
   }
   if (stream->getFlag())
   {
      F32 percentage = 0.0f;
      stream->readF32(percentage);
      mPercentage = clampUnit(std::isfinite(percentage) ? percentage : 0.0f);
      mStormFade.active = false;
   }
   if (stream->getFlag())
   {
      F32 endPercentage = 0.0f;
      U32 duration = 0;
      stream->readF32(endPercentage);
      stream->readU32(duration);
      applyStormChange(std::isfinite(endPercentage) ? endPercentage : 0.0f, duration);
   }
   if (nominalTarget() != oldTarget)
   {
      resizeDropList();
      buildRenderBuffers();
   }
   updateBoxBounds();
}
