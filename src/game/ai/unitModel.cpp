/*
 * Answers what planning asks about units: who sees whom, how long a kill takes, what a stance
 * costs and where a throw lands. Calls go through current(), which gives the calling thread's
 * installed model or else one real model shared by the threads without one. A kill time passes a
 * chain of fixed answers before it is estimated, and the estimate can be kept in a grid cell's
 * sight memo, which the static helpers search and extend.
 */
#include "game/ai/unitModel.h"

#include "game/ai/grid.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/unitEstimates.h"

namespace
{
// Positive, so these compare as slow kills, unlike the -1 for an unseen target, which a caller
// must test for before picking the shortest time.
constexpr F32 kNoAimedWeapon = 10000.0f;
constexpr F32 kNoGun = 100000.0f;
constexpr F32 kBeyondRange = 7000.0f;

thread_local AIUnitModel* tInstalledModel = nullptr;

AIUnitModel& realModel()
{
   static AIUnitModel model;
   return model;
}
} // namespace

AIUnitModel& AIUnitModel::current()
{
   return tInstalledModel ? *tInstalledModel : realModel();
}

void AIUnitModel::setCurrent(AIUnitModel* model)
{
   // Only the pointer is kept, so the model must outlive its installation.
   tInstalledModel = model;
}

bool AIUnitModel::usesAimedWeapon(const GamePlayer& unit)
{
   if (!unit.dataBlock)
      return false;
   const S32 type = unit.dataBlock->weaponTypeValue;
   // Each set bit is an aimed type: bit 2 is set, so type 2 passes, while bit 4 is clear. The
   // range test comes first because shifting by a negative or too large count is undefined.
   return type >= 0 && type <= 20 && ((0x18F68Cu >> type) & 1u) != 0;
}

bool AIUnitModel::usesSprayWeapon(const GamePlayer& unit)
{
   if (!unit.dataBlock)
      return false;
   const S32 type = unit.dataBlock->weaponTypeValue;
   return type == GPWT_FlameThrower || type == GPWT_Minigun;
}

bool AIUnitModel::shouldWeCalcAI(const GamePlayer& unit, bool calcAll)
{
   return unit.shouldAIPlan(calcAll);
}

F32 AIUnitModel::baseTimeToAim(const GamePlayer& unit)
{
   return unit.computeTtaFloor();
}

bool AIUnitModel::canSee(const GamePlayer& viewer, const GamePlayer& target)
{
   if (!viewer.dataBlock)
      return false;
   const F32 range = viewer.dataBlock->maxVisRange;
   if ((target.getPosition() - viewer.getPosition()).lenSquared() > range * range)
      return false;
   return viewer.canSeeObject(&target);
}

S32 AIUnitModel::findSightEntry(const GridCell& cell, S32 unitId, bool cellDucked, const Point2F& position,
                                bool unitDucked)
{
   // sightFlagA is the stance of the unit on the cell, sightFlagB that of the unit away from it.
   for (U32 i = 0; i < cell.sightUnitIds.size(); i++)
      if (cell.sightUnitIds[i] == unitId && cell.sightFlagA[i] == cellDucked &&
          cell.sightFlagB[i] == unitDucked && cell.sightPositions[i].x == position.x &&
          cell.sightPositions[i].y == position.y)
         return S32(i);
   return -1;
}

S32 AIUnitModel::addSightEntry(GridCell& cell, S32 unitId, bool sight, bool cellDucked,
                               const Point2F& position, bool unitDucked)
{
   // The vectors are parallel: an entry must be appended to each of them, or later indices would
   // mix units. A time of -1 marks a direction not yet worked out.
   cell.sightUnitIds.push_back(unitId);
   cell.sightResults.push_back(sight);
   cell.sightFlagA.push_back(cellDucked);
   cell.sightPositions.push_back(position);
   cell.sightFlagB.push_back(unitDucked);
   cell.sightTime1.push_back(-1.0f);
   cell.sightTime2.push_back(-1.0f);
   return S32(cell.sightUnitIds.size()) - 1;
}

F32 AIUnitModel::killTimeEstimate(const GamePlayer& shooter, const GamePlayer& target, bool* exposed,
                                  F32* raw, bool assumeSeen, GridCell* memo)
{
   auto answer = [&](F32 value)
   {
      if (raw)
         *raw = value;
      return value;
   };
   if (exposed)
      *exposed = false;
   if (!usesAimedWeapon(shooter))
      return answer(kNoAimedWeapon);
   if (shooter.dataBlock->projectileType == GPPT_NoGun)
      return answer(kNoGun);
   if (!assumeSeen && !canSee(shooter, target))
      return answer(-1.0f);
   const F32 range = shooter.dataBlock->maxRange;
   if ((target.getPosition() - shooter.getPosition()).lenSquared() > range * range)
      return answer(kBeyondRange);

   // One memo entry holds both directions of a pair: it is keyed by the unit away from the cell
   // (the one not standing on its centre), time 1 being the cell unit's time on it, time 2 its
   // time on the cell unit.
   F32* slot = nullptr;
   if (memo)
   {
      // The memo must be the cell under one of the two units: when the target is not exactly on
      // its centre, the shooter is taken to be.
      const bool targetOnCell =
          target.getPosition().x == memo->centre.x && target.getPosition().y == memo->centre.y;
      const GamePlayer& away = targetOnCell ? shooter : target;
      const GamePlayer& onCell = targetOnCell ? target : shooter;
      S32 entry = findSightEntry(*memo, away.id, onCell.stance == 1, away.getPosition(), away.stance == 1);
      if (entry < 0)
         entry =
             addSightEntry(*memo, away.id, true, onCell.stance == 1, away.getPosition(), away.stance == 1);
      // Taken only after the append, which may move the vectors' storage.
      slot = targetOnCell ? &memo->sightTime2[entry] : &memo->sightTime1[entry];
   }
   if (slot && *slot >= 0.0f)
   {
      // Facing is not part of the key, so the cone is tested again on a hit. A kept 1200 with 300
      // of extra aim returns 1500 outside the cone, while raw still gets 1200.
      const bool inCone = shooter.inVisionRangeAndCone(&target);
      if (exposed)
         *exposed = inCone;
      if (raw)
         *raw = *slot;
      return inCone
                 ? *slot
                 : *slot + GamePlayer::extraAimTime(&target, &shooter, target.coverFraction(&shooter, true));
   }
   F32 rawTime = 0.0f;
   const F32 time = estimateKillTime(shooter, target, exposed, &rawTime);
   if (slot)
      *slot = rawTime;
   if (raw)
      *raw = rawTime;
   return time;
}

F32 AIUnitModel::stanceDelay(const GamePlayer& unit, bool ducking, bool aiming, bool moved)
{
   return unit.aimTimeEstimate(ducking, aiming, moved);
}

bool AIUnitModel::findThrow(const GamePlayer& thrower, const GamePlayer& target, TurnState& state,
                            Point2F& offset, F32& missDistance)
{
   Point2F velocity, landing;
   if (!findGrenadeThrowLanding(thrower, &target, &state, velocity, landing, missDistance))
      return false;
   // Written only on success: a landing at (30, 12) thrown from (10, 10) gives (20, 2).
   offset = landing - thrower.getPosition();
   return true;
}
