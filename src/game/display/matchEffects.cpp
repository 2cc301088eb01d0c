/*
 * Starts script-spawned effects by two routes that share begin and finish. begin resolves the
 * name, index and defaults into a record; then either startAt activates an instance at the
 * record's transform, or a request built by requestFor goes to the tracked effects for units and
 * the camera. finish stores the record last, so the started flag has to be settled before it is
 * called. The defaults kept here also serve emitter nodes, through a lookup installed during
 * static initialisation.
 */
#include "game/display/matchEffects.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/muzzleOffsets.h"
#include "math/mMathFn.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/// Every effect scripts spawn starts in the neutral colour kind.
const S32 kNeutralKind = 30;

/// The tracked-effect request of a spawn: its effect, gain, lifetime and scale.
PFXSpawnRequest requestFor(const EffectSpawnRecord& record)
{
   // Only the fields common to tracked spawns are copied; the caller adds what the effect follows,
   // its offset and its bone.
   PFXSpawnRequest request;
   request.effect = record.effectIndex;
   request.emissionGain = record.emissionGain;
   request.lifetime = record.lifetime;
   request.scale = record.scale;
   return request;
}

/// A rotation about the vertical by the angle (radians) placed at the point.
MatrixF turnedAt(F32 radians, const Point3F& at)
{
   MatrixF transform;
   makeZRotationMatrix(radians, &transform);
   transform.setPosition(at);
   return transform;
}

TurnState* currentTurn(DedavudeZozoroz* owner)
{
   return owner ? owner->getTurnState() : nullptr;
}
} // namespace

void MatchEffects::splitEffectName(const char* text, StringTableEntry& effect, StringTableEntry& animation)
{
   // Null text is treated as empty, so the search for a colon below always has a string to read.
   if (!text)
      text = "";
   animation = nullptr;
   const char* colon = std::strchr(text, ':');
   if (!colon)
   {
      effect = gInternTable->intern(text);
      return;
   }
   // "spark:burn:x" gives the effect "spark" and the animation "burn"; "spark" alone has already
   // returned with a null animation.
   effect = gInternTable->internBytes(text, U32(colon - text));
   const char* second = colon + 1;
   const char* end = std::strchr(second, ':');
   animation = end ? gInternTable->internBytes(second, U32(end - second)) : gInternTable->intern(second);
}

namespace
{
/// The gain the running match's defaults give an effect; false without an entry for it.
bool defaultGainOf(const char* effect, F32& gain)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return false;
   const MatchEffects::Defaults defaults = manager->matchEffects().defaultsOf(effect);
   // A missing entry reads as (-1, -1), hence the test of both fields. An entry holding just a
   // lifetime still returns true, with a gain of -1.
   if (defaults.gain < 0.0f && defaults.lifetime < 0.0f)
      return false;
   gain = defaults.gain;
   return true;
}

/// Particle-kit nodes take their default gain from the match when they are added.
struct DefaultGainInstaller
{
   // Only the function pointer is stored at this point; the manager is looked up on each call, so
   // none has to exist during static initialisation.
   DefaultGainInstaller() { ForkParticleEmitterNode::setDefaultGainLookup(defaultGainOf); }
} gDefaultGainInstaller;
} // namespace

MatchEffects::Defaults MatchEffects::defaultsOf(const char* effect) const
{
   // Null maps to the empty key, the same mapping the setters use, so reads and writes agree.
   auto found = mDefaults.find(effect ? effect : "");
   return found == mDefaults.end() ? Defaults() : found->second;
}

void MatchEffects::setDefaultGain(const char* effect, F32 gain)
{
   // Starts from the existing entry so that setting the gain leaves a lifetime set earlier in
   // place.
   Defaults defaults = defaultsOf(effect);
   defaults.gain = gain;
   mDefaults[effect ? effect : ""] = defaults;
}

void MatchEffects::setDefaultLifetime(const char* effect, F32 lifetime)
{
   Defaults defaults = defaultsOf(effect);
   defaults.lifetime = lifetime;
   mDefaults[effect ? effect : ""] = defaults;
}

EffectSpawnRecord MatchEffects::begin(const char* effectFile, F32 emissionGain, F32 lifetime, F32 scale)
{
   EffectSpawnRecord record;
   splitEffectName(effectFile, record.effect, record.animation);
   // The owner's route takes precedence and the registry is the fallback without one. With
   // neither, the index stays -1 and startAt does nothing.
   if (mOwner)
      record.effectIndex = mOwner->precacheEffectFile(record.effect);
   else if (mRegistry)
      record.effectIndex = S32(mRegistry->registerEffect(record.effect, false));
   const Defaults defaults = defaultsOf(record.effect);
   // Zero counts as an explicit value; only a negative one falls back. A gain of -1 with a default
   // of 0.5 becomes 0.5, and without a default it stays -1, which startAt reads as leaving the
   // emitters' gain alone.
   record.emissionGain = emissionGain >= 0.0f ? emissionGain : defaults.gain;
   record.lifetime = lifetime >= 0.0f ? lifetime : defaults.lifetime;
   record.scale = Point3F(scale, scale, scale);
   return record;
}

void MatchEffects::startAt(EffectSpawnRecord& record)
{
   // Returning here leaves started false, and the caller still passes the record to finish.
   if (record.effectIndex < 0)
      return;
   if (mRegistry)
   {
      PFXInstance* instance = mRegistry->activateEffect(U32(record.effectIndex), kNeutralKind, false, 0,
                                                        record.transform, record.scale, record.lifetime);
      if (instance)
      {
         // The list can hold empty links, so each emitter is tested before use. A negative gain
         // means none was asked for and the emitters keep what they have.
         for (SimObjectPtr<ForkParticleEmitterNode>& emitter : instance->emitters)
            if (emitter && record.emissionGain >= 0.0f)
               emitter->setEmissionGain(record.emissionGain);
         if (record.animation)
            instance->playAnimation(record.animation);
         record.started = true;
      }
   }
}

void MatchEffects::finish(const EffectSpawnRecord& record)
{
   // Takes a copy, so changes the caller makes to its record afterwards are not seen through
   // lastSpawn.
   mLast = record;
   mSpawnCount++;
}

void MatchEffects::spawnAtPosition(const char* effectFile, const Point3F& pos, bool worldCoordinates, F32 rot,
                                   F32 emissionGain, F32 lifetime, F32 scale)
{
   EffectSpawnRecord record = begin(effectFile, emissionGain, lifetime, scale);
   // The angle arrives in degrees and turnedAt expects radians: 90 becomes about 1.571. Game
   // positions are converted to world ones first, as the transform is in world space.
   record.transform = turnedAt(rot * F32(M_PI / 180.0), worldCoordinates ? pos : gameToWorldCoord(pos, false));
   startAt(record);
   finish(record);
}

void MatchEffects::spawnOnMuzzle(const char* effectFile, S32 playerId, F32 emissionGain, F32 lifetime, F32 scale)
{
   TurnState* turn = currentTurn(mOwner);
   GamePlayer* unit = turn ? turn->findUnit(playerId) : nullptr;
   // Leaving before begin means an unknown unit neither registers the effect nor changes the last
   // record and the count.
   if (!unit)
      return;
   EffectSpawnRecord record = begin(effectFile, emissionGain, lifetime, scale);
   record.targetId = playerId;
   record.muzzleUnitId = playerId;
   PFXSpawnRequest request = requestFor(record);
   request.trackUnit = 1;
   // The offset is estimated from the weapon type alone, with -1 standing in when the unit has no
   // data block.
   request.offset = getEstimatedMuzzleOffset(unit->dataBlock ? unit->dataBlock->weaponTypeValue : -1);
   record.started = tracked.spawnOnUnit(unit, request) >= 0;
   finish(record);
}

void MatchEffects::spawnTracked(const char* effectFile, S32 objectId, const char* boneName, F32 emissionGain,
                                F32 lifetime, F32 scale)
{
   TurnState* turn = currentTurn(mOwner);
   GamePlayer* unit = turn ? turn->findUnit(objectId) : nullptr;
   // Units take precedence: the object lookup runs only when no unit has the id, so exactly one of
   // the two pointers is set past the check below.
   ObjectBase* object = unit ? nullptr : (turn ? turn->findObject(objectId) : nullptr);
   if (!unit && !object)
   {
      Con::warnPrintf("spawnTrackedParticleFx couldn't spawn on object %i", objectId);
      return;
   }
   EffectSpawnRecord record = begin(effectFile, emissionGain, lifetime, scale);
   Con::normalPrintf("!!spawnTrackedParticleFX(%s) effectID == %i", record.effect, record.effectIndex);
   record.targetId = objectId;
   record.bone = gInternTable->intern(boneName);
   if (unit)
   {
      PFXSpawnRequest request = requestFor(record);
      request.trackUnit = 1;
      // The bone is a node of the unit's model; a name the model does not have means its root.
      const OstrimPlayerObject* model = unitModelOf(unit);
      // Without a model, a shape or a bone name the request keeps its default bone node.
      const TSShapeInstance* shape = model ? model->shapeInstance() : nullptr;
      if (shape && boneName && *boneName)
         request.boneNode = std::max(0, shape->getShape()->findNode(boneName));
      record.started = tracked.spawnOnUnit(unit, request) >= 0;
   }
   else
   {
      // Other objects do not move while an effect plays on them: it starts where they stand.
      record.transform = turnedAt(0.0f, gameToWorldCoordFrom2D(object->getPosition(), false));
      startAt(record);
   }
   finish(record);
}

void MatchEffects::spawnOnCamera(const char* effectFile, F32 emissionGain, F32 lifetime, F32 scale,
                                 const Point3F& offset)
{
   EffectSpawnRecord record = begin(effectFile, emissionGain, lifetime, scale);
   record.cameraRelative = true;
   record.cameraOffset = offset;
   PFXSpawnRequest request = requestFor(record);
   // No unit is passed to the tracked effects below; the camera is what this request follows, at
   // the given offset.
   request.followCamera = 1;
   request.keepTracked = 1;
   request.offset = offset;
   record.started = tracked.spawnOnUnit(nullptr, request) >= 0 || !tracked.entries().empty();
   finish(record);
}

void MatchEffects::spawnLine(const char* effectFile, const Point3F& startPos, const Point3F& endPos,
                             F32 emissionGain, F32 lifetime, F32 lineWidth)
{
   EffectSpawnRecord record = begin(effectFile, emissionGain, lifetime, 1.0f);
   // Both ends are converted before measuring, so the length and angle are in world units.
   const Point3F s = gameToWorldCoord(startPos, false);
   const Point3F e = gameToWorldCoord(endPos, false);
   const F32 dx = e.x - s.x, dy = e.y - s.y;
   // The length is measured on the ground plane; a height difference only moves the midpoint and
   // does not tilt or lengthen the effect.
   const F32 length = std::sqrt(dx * dx + dy * dy);
   // With dx first, the angle is measured from the y axis, along which the scale below stretches
   // the effect. For dx = 3 and dy = 4 the length is 5, the angle about 0.644 radians and the
   // centre lies (1.5, 2) from the start.
   record.transform = turnedAt(std::atan2(dx, dy), Point3F(s.x + dx / 2.0f, s.y + dy / 2.0f, s.z + (e.z - s.z) / 2.0f));
   // Replaces the uniform scale of 1 that begin filled in, and has to be set before startAt hands
   // it to the registry.
   record.scale = Point3F(lineWidth, length, 1.0f);
   // The segment is stored whether or not an instance then starts.
   hasLastLine = true;
   lastLineStart = s;
   lastLineEnd = e;
   startAt(record);
   finish(record);
}
