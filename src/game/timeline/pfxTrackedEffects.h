#pragma once

// Particle effects of the outcome that follow what they were started on: a unit (at one of its
// bones when it has a display model, at its game position otherwise) or the outcome camera. Each
// frame they are placed again; each match tick they advance. Units are kept by id and looked up in
// the running turn state every time, so a rewind or a removed unit never leaves a stale reference:
// an effect whose unit is gone stays where it was last placed.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "game/world/effectHandle.h"
#include "math/mMatrix.h"

class GamePlayer;
class PFXEffectRegistry;

struct PFXSpawnRequest
{
   S32 boneNode = 0;
   StringTableEntry text = nullptr;
   Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
   /// Angle-axis rotation of the effect.
   Point3F axis = Point3F(0.0f, 0.0f, 1.0f);
   F32 angle = 0.0f;
   U8 followCamera = 0;
   S32 effect = -1;
   U8 trackUnit = 0;
   U8 keepTracked = 0;
   /// Index into the tracked effects' unit list; -1 for none. Set by the spawn.
   S32 unitSlot = -1;
   /// Below 0 each emitter keeps its default gain.
   F32 emissionGain = -1.0f;
   F32 lifetime = -1.0f;
   /// Instance scale, used by spawnAt only.
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
};

class PFXTrackedEffects
{
public:
   /// Dead entries one update may leave before the list is rebuilt without them.
   static constexpr U32 kDeadEntriesKept = 10;

   struct Entry
   {
      PFXInstanceHandle handle;
      PFXSpawnRequest request;
   };

   explicit PFXTrackedEffects(PFXEffectRegistry* registry) : mRegistry(registry) {}

   /// Starts the request's effect on the unit (none: relative to the camera). The unit's slot, or
   /// -1 when the effect did not start; the request's unitSlot is set. Tracked when it asks to be.
   S32 spawnOnUnit(const GamePlayer* unit, PFXSpawnRequest& request);
   /// Starts the request's effect at the transform with its scale and lifetime.
   void spawnAt(const MatrixF& transform, PFXSpawnRequest& request);
   /// Where the request's effect sits for that unit (none: relative to the camera).
   MatrixF computeTransform(const GamePlayer* unit, const PFXSpawnRequest& request) const;
   /// Places every live tracked effect again; rebuilds the list when more than ten were dead.
   void updateTransforms();
   /// Advances every live tracked effect by one match tick (0.032 s).
   void advance();
   /// Releases every tracked instance and forgets every entry and unit: a new match, a rewind to
   /// the turn start, a seek the effects no longer belong to.
   void reset();
   /// Releases the instances that follow the unit of that id: it was deleted.
   void forgetUnit(S32 unitId);

   /// The outcome camera that camera-relative effects are carried through.
   void setCameraMatrix(const MatrixF& camera) { mCamera = camera; }
   const Vector<Entry>& entries() const { return mEntries; }
   const Vector<S32>& unitIds() const { return mUnitIds; }

private:
   /// The unit list's slot of the unit's id, appended when new.
   S32 slotOf(S32 unitId);
   void track(const PFXSpawnRequest& request, class PFXInstance* instance);

   PFXEffectRegistry* mRegistry = nullptr;
   MatrixF mCamera;
   Vector<Entry> mEntries;
   Vector<S32> mUnitIds;
};
