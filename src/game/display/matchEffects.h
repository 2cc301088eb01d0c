#pragma once

// MatchEffects: the short-lived effects scripts spawn through the match manager (muzzle flashes,
// impacts, line effects, camera-attached effects) and the per-effect defaults that fill in a gain
// or lifetime a caller leaves negative. Each spawn registers its effect by name with the effect
// registry, builds a request and starts it at a transform or on a unit or the camera through the
// outcome's tracked effects, always in the neutral colour kind. Main thread only.

#include "core/util/vector.h"
#include "game/timeline/pfxTrackedEffects.h"
#include "math/mMatrix.h"

#include <string>
#include <unordered_map>

class DedavudeZozoroz;
class PFXEffectRegistry;

/// What one spawn asked for, as it was handed on.
struct EffectSpawnRecord
{
   StringTableEntry effect = nullptr;
   /// Played on every shape object of the started effect; null for none.
   StringTableEntry animation = nullptr;
   S32 effectIndex = -1;
   F32 emissionGain = -1.0f;
   F32 lifetime = -1.0f;
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   /// World placement of effects started at a transform.
   MatrixF transform;
   /// The unit or object it is attached to; -1 for none.
   S32 targetId = -1;
   StringTableEntry bone = nullptr;
   /// The unit whose muzzle carries it; -1 for none.
   S32 muzzleUnitId = -1;
   bool cameraRelative = false;
   Point3F cameraOffset = Point3F(0.0f, 0.0f, 0.0f);
   /// Whether an instance started (false headless, where effects have no source).
   bool started = false;
};

class MatchEffects
{
public:
   struct Defaults
   {
      F32 gain = -1.0f;
      F32 lifetime = -1.0f;
   };

   /// The owner registers the effects (its name table and registry stay in step).
   MatchEffects(DedavudeZozoroz* owner, PFXEffectRegistry* registry)
      : tracked(registry), mOwner(owner), mRegistry(registry)
   {
   }

   /// "effect:animation": the first word the effect, the second the animation (further words
   /// ignored); without a colon the whole text is the effect and there is no animation.
   static void splitEffectName(const char* text, StringTableEntry& effect, StringTableEntry& animation);

   /// The effect's defaults; (-1, -1) for an effect without any.
   Defaults defaultsOf(const char* effect) const;
   void setDefaultGain(const char* effect, F32 gain);
   void setDefaultLifetime(const char* effect, F32 lifetime);

   /// At a game position (spawnParticleFx) or a world position (spawnParticleFxCityCoords), turned
   /// by rot degrees about the vertical.
   void spawnAtPosition(const char* effectFile, const Point3F& pos, bool worldCoordinates, F32 rot,
                        F32 emissionGain, F32 lifetime, F32 scale);
   /// On the muzzle of the unit of the current turn; nothing for an id of no unit.
   void spawnOnMuzzle(const char* effectFile, S32 playerId, F32 emissionGain, F32 lifetime, F32 scale);
   /// Attached to a unit or object of the current turn, at a bone when named; a warning and
   /// nothing for an id of none.
   void spawnTracked(const char* effectFile, S32 objectId, const char* boneName, F32 emissionGain, F32 lifetime,
                     F32 scale);
   /// Carried with the camera at the offset.
   void spawnOnCamera(const char* effectFile, F32 emissionGain, F32 lifetime, F32 scale, const Point3F& offset);
   /// Stretched along the segment between two game points.
   void spawnLine(const char* effectFile, const Point3F& startPos, const Point3F& endPos, F32 emissionGain,
                  F32 lifetime, F32 lineWidth);

   /// The last spawn that got as far as its request (none before the first), and how many did.
   const EffectSpawnRecord& lastSpawn() const { return mLast; }
   U32 spawnCount() const { return mSpawnCount; }
   /// The last line effect's segment in world coordinates (drawn as a debug line).
   bool hasLastLine = false;
   Point3F lastLineStart = Point3F(0.0f, 0.0f, 0.0f);
   Point3F lastLineEnd = Point3F(0.0f, 0.0f, 0.0f);

   /// The outcome's tracked effects that unit and camera effects start through.
   PFXTrackedEffects tracked;

private:
   /// The common first steps: the name split, the registry index and the defaults filled in.
   EffectSpawnRecord begin(const char* effectFile, F32 emissionGain, F32 lifetime, F32 scale);
   /// Starts the record at its transform.
   void startAt(EffectSpawnRecord& record);
   void finish(const EffectSpawnRecord& record);

   DedavudeZozoroz* mOwner = nullptr;
   PFXEffectRegistry* mRegistry = nullptr;
   std::unordered_map<std::string, Defaults> mDefaults;
   EffectSpawnRecord mLast;
   U32 mSpawnCount = 0;
};
