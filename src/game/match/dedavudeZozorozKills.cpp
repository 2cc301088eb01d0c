// The match's side of a unit's death: the scripts that hear of it, the counts and signals it
// changes, the other units told, and (with a display model only) the death animation. The time of
// death is recorded before the display-only part, so runs with and without a display agree.
// Explosions come here too: who they kill, whose kill lists grow, and which objects they set off.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/placedObjects.h"
#include "game/world/segmentHit.h"
#include "platform/platform.h"

#include <cstdio>

namespace
{
/// A script function with up to one argument; only from the main thread's stepping and only when
/// scripts defined it.
void callScript(const char* name, const char* argument = nullptr)
{
   if (DedavudeZozoroz::isOffMainThread() || !Con::functionExists(name))
      return;
   const char* argv[] = {name, argument};
   Con::executeFunction(argument ? 2 : 1, argv);
}

/// The senders among the signal orders the unit has still to run no longer count for its team.
void withdrawSignals(TurnState& state, const GamePlayer& unit)
{
   if (unit.team < 0 || unit.team > 2)
      return;
   const Plan* plan = unit.plans.getCurrentPlan();
   const PlanExecInfo* info = unit.plans.getCurrentExecInfo();
   if (!plan)
      return;
   Vector<Order*> found;
   plan->findOrdersOfType(OT_TAWOrder, found, info != nullptr, info, false, false, nullptr, false);
   for (const Order* order : found)
   {
      const TAWOrder* taw = orderAs<TAWOrder>(order);
      if (!taw || !taw->sends)
         continue;
      for (TurnSignalRecord& record : state.signalCounts[unit.team])
         if (record.signal == taw->signal)
         {
            record.outstanding--;
            break;
         }
   }
}
} // namespace

void DedavudeZozoroz::blastHandler(GameExplosion& explosion, TurnState& state)
{
   if (DedavudeZozoroz* manager = instance())
      manager->applyExplosion(explosion, state);
}

void DedavudeZozoroz::applyExplosion(GameExplosion& explosion, TurnState& state)
{
   const Point2F centre = explosion.getPosition();
   const F32 outer = explosion.outerRadius;
   const F32 inner = explosion.innerRadius;
   GamePlayer* owner = explosion.shooterId >= 0 ? state.findUnit(explosion.shooterId) : nullptr;
   const bool replayingLastTurn =
       playbackTime < turnStartTime && playbackTime >= turnStartTime - (turnEndTime - turnStartTime);
   // Indexed: a death can add to the state's lists.
   for (U32 i = 0; i < state.units.size(); i++)
   {
      GamePlayer* unit = state.units[i];
      if ((gcmNoBlowingUpFog && unit->inFogZone) || !unit->alive || unit->invincible)
         continue;
      if (mGameZoneTrigger && !mGameZoneTrigger->containsPoint(unit->getPosition()))
         continue;
      const F32 distance = (unit->getPosition() - centre).len();
      // Beyond the inner radius only a unit that sees the blast's point is reached.
      if (!(distance < outer) || !(distance < inner || unit->canSee(centre, nullptr, false, false, false)))
         continue;
      // A held hostage is safe from the other side's blasts; a freed one (outside every hostage
      // zone) is exposed to them, as it is to their aim.
      if (unit->dataBlock && unit->dataBlock->isHostage && !unit->hostageFree && owner &&
          owner->team != unit->team)
         continue;
      unit->kill(&explosion, owner);
      if (unit->team == activeTeam && duringRealTick && replayingLastTurn)
         callScript("steamUnitDieInExplosion");
      if (owner && owner->team != 3)
         (owner->team == unit->team ? owner->meleeKilledFriendIds : owner->meleeKilledEnemyIds)
             .push_back(unit->id);
   }
   for (U32 i = 0; i < state.objects.size(); i++)
   {
      ObjectBase* object = state.objects[i];
      // A removed object is out of play; one an earlier blast set off is not set off again.
      if ((gcmNoBlowingUpFog && object->inFogZone) || object->deleted || object->chainDetonated)
         continue;
      SegmentHit nearest;
      if (!object->withinRadius(centre, outer, nearest))
         continue;
      if (state.castSegment(centre, object->getPosition(), object, 1, false, false))
         continue;
      object->detonateByExplosion(&explosion, &nearest, &state);
   }
}

void DedavudeZozoroz::killHandler(GamePlayer& unit, S32 weaponKind, GamePlayer* killer, S32 projectileType)
{
   if (DedavudeZozoroz* manager = instance())
      manager->killUnit(&unit, false, weaponKind, killer, projectileType);
}

const char* DedavudeZozoroz::deathAnimationName(S32 weaponKind, F32 draw)
{
   static const char* const sniper[] = {"deathSniper1", "deathSniper2", "deathSniper3", "deathSniper4"};
   static const char* const flame[] = {"FlameDeath01", "FlameDeath02", "FlameDeath03"};
   static const char* const melee[] = {"MeleeDeath01", "MeleeDeath02", "MeleeDeath03"};
   static const char* const gas[] = {"GasDeath01", "GasDeath02", "GasDeath03"};
   static const char* const machineGun[] = {"deathMG1", "deathMG2", "deathMG3", "deathMG4"};
   const S32 k = S32(draw * 100.0f);
   switch (weaponKind)
   {
   case GPWT_Sniper:
      return sniper[k % 4];
   case GPWT_Shotgun:
      return "deathShotgun2";
   case GPWT_Rocket:
   case GPWT_Grenade:
      return "deathExplosion";
   case GPWT_FlameThrower:
      return flame[k % 3];
   case GPWT_Melee:
      return melee[k % 3];
   case GPWT_ToxicGrenade:
      return gas[k % 3];
   default:
      return machineGun[k % 4];
   }
}

S32 DedavudeZozoroz::getUnitColourClass(const GamePlayer* unit) const
{
   if (!unit)
      return 1;
   if (unit->highlight)
      return 12;
   const S32 projectile = unit->dataBlock ? unit->dataBlock->projectileType : 0;
   const bool sideOrFriendly = unit->sideStatus != 0 || unit->friendlyAI;
   if (unit->team == activeTeam)
   {
      if (projectile == 5)
         return 8;
      if (unit->coopControlled)
      {
         if (sideOrFriendly)
            return 7;
         return unit->coopPlayer == activeCoopPlayer ? 5 : 6;
      }
      return sideOrFriendly ? 0 : 1;
   }
   // A substitute shown for an unseen enemy has a colour of its own.
   if (unit->placeholder)
      return 2;
   if (unit->team == 3)
      return 11;
   if (unit->sideStatus != 0)
      return projectile != 5 && unit->aware ? 4 : 3;
   return projectile == 5 ? 9 : 4;
}

void DedavudeZozoroz::killUnit(GamePlayer* unit, bool removeFromList, S32 weaponKind, GamePlayer* killer,
                               S32 projectileType)
{
   if (!unit)
      return;
   // The state the unit is stepped in: a copy stepped on its own keeps its own counts.
   TurnState* state = unit->tickState();
   if (!state)
      state = mTurnState;
   const F32 time = state ? state->now() : playbackTime;

   if (gcmIsMapMatch && unit->name == gInternTable->intern("Hesker") && projectileType == 10)
      callScript("callConfluxEvent", gInternTable->intern("gasFriendlyKilledByGas"));
   if (killer && gcmGetItemsOfPeopleYouKill)
      killer->takeItemsOf(unit);
   // The killer's lists, which the planner's test runs read.
   if (killer && killer != unit && unit->alive)
   {
      killer->killList.push_back(unit->id);
      if (killer->team == unit->team)
         killer->friendlyFireList.push_back(unit->id);
   }
   unit->alive = false;
   unit->killerTeam = killer ? killer->team : 0;
   // Civilians who hear the death are alarmed.
   if (state)
      state->alertCivilians(unit->getPosition(), 1400.0f, true, 1.0f);
   if (state && unit->dataBlock && unit->dataBlock->isHostage)
      state->hostagesKilled++;
   if (weaponKind != -1 && duringRealTick && turnStartTime > playbackTime)
   {
      char colourClass[16];
      std::snprintf(colourClass, sizeof(colourClass), "%d", getUnitColourClass(unit));
      callScript("unitDownSfxHook", colourClass);
   }
   if (gDebugPlanForUnit)
   {
      if (killer && killer->id == gDebugPlanForUnitId)
         Con::normalPrintf("    %.1f  Hello I killed someone: %i", F64(time), unit->id);
      if (unit->id == gDebugPlanForUnitId)
         Con::normalPrintf("    %.1f  Hello I died, killed by: %i", F64(time), killer ? killer->id : -1);
   }
   // Only the match's own units reach the editor: a copy stepped by the planner on the main thread
   // carries the same ids.
   PlanEditor* editor = state == mTurnState ? PlanEditor::mainThreadEditor() : nullptr;
   if (editor && editor->selected.unitId != -1 && editor->selected.unitId == unit->id)
   {
      // Parked by unit id: a seek back to before the death brings the selection back.
      const bool parks = !editor->pendingReselect;
      editor->deselectPendReselect();
      if (parks)
         editor->pendingFromKill = true;
   }
   unit->cancelSideStatus(false);
   if (state)
      for (U32 i = 0; i < state->units.size(); i++)
         if (state->units[i] != unit)
            state->units[i]->forgetEnemy(unit);
   if (duringRealTick)
      callScript("updateUnitCounters");
   if (state && !unit->deathKeepsSignals)
      withdrawSignals(*state, *unit);
   if (weaponKind != -1 && dropBoxOnDeath)
   {
      for (S32 box : unit->boxesCollected)
         if (state && box >= 0 && box < S32(sizeof(state->targetBoxTaken) / sizeof(state->targetBoxTaken[0])))
            state->targetBoxTaken[box] = false;
      unit->boxesCollected.clear();
   }
   unit->dropMissionItems();
   if (inTutorial && unit->team == 2 && state)
   {
      bool anyLeft = false;
      for (const GamePlayer* other : state->units)
         if (other != unit && other->team == 2 && other->alive)
            anyLeft = true;
      if (!anyLeft)
         callScript("tutAllEnemiesDead");
   }
   if (removeFromList)
   {
      if (state)
         for (U32 i = state->units.size(); i-- > 0;)
            if (state->units[i] == unit)
            {
               state->removeUnitAt(i);
               break;
            }
      // The unit is gone for good: no selection, pending one included, names it any more.
      if (editor)
      {
         editor->forgetUnit(unit->id);
         editor->deselectWithMouseover();
      }
      return;
   }
   // Recorded before the display-only part: a run without a display model has the same time.
   unit->deathTime = time;
   unit->deathAnimStart = time;
   if (unit->alive || !unit->displayLink)
      return;
   // Only the display draws this, from a generator the simulation never reads.
   unit->deathAnim = gInternTable->intern(deathAnimationName(weaponKind, Platform::randomUnitFloat()));
   unit->deathHeading = unit->getRotation();
   unit->deathPose = unit->getGameTransform();
}
