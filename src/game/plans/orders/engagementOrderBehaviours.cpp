// What the engagement orders do: each sets one or two of the unit's combat settings when execution
// reaches it and lets the plan go on; an attack order holds the plan until its enemy is gone.

#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

namespace
{
// Needs a unit, so callers test for null first. A unit without a data block gets -1 and counts as
// firing no bullets.
bool firesBullets(const GamePlayer* unit)
{
   const S32 type = unit->dataBlock ? unit->dataBlock->projectileType : -1;
   return type == GPPT_Bullet || type == GPPT_Pistol;
}

// Keeps the list free of duplicates when a plan names the same enemy twice; the first entry keeps
// its place.
void addOnce(Vector<S32>& list, S32 value)
{
   for (S32 held : list)
      if (held == value)
         return;
   list.push_back(value);
}

// Takes out one entry at most and leaves the list alone if the value is not there.
void removeFirst(Vector<S32>& list, S32 value)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == value)
      {
         list.erase(i);
         return;
      }
}
} // namespace

void EOSOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   // A unit that fires no bullets keeps all three settings as they were.
   if (!unit || !firesBullets(unit))
      return;
   unit->engageOnSight = 1;
   // Engaging on sight also undoes what EOSAndStopOrder and IgnoreUnawareEnemiesOrder set before
   // it.
   unit->planFlags.stopOnEngage = false;
   unit->ignoreUnawareEnemies = false;
}

void COSOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   // A unit with autoCOS keeps both its engage setting and its aim; one without a data block is
   // still switched.
   if (!unit || (unit->dataBlock && unit->dataBlock->autoCOS))
      return;
   unit->engageOnSight = 0;
   unit->clearAim();
}

void EOSAndStopOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   // Here a data block is required: without one the weapon type is unknown and nothing is set.
   if (!unit || !(unit->dataBlock && isDuellingWeapon(unit->dataBlock->weaponTypeValue)))
      return;
   unit->engageOnSight = 1;
   unit->planFlags.stopOnEngage = true;
}

// Looks for a target only at the moment the order runs. Without one the flag is left as it was,
// not cleared.
void PauseIfEngagedOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit && unit->getTargetUnit())
      unit->planFlags.pauseIfEngaged = true;
}

void IgnoreUnawareEnemiesOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->ignoreUnawareEnemies = true;
}

void IKillCivsOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->iKillCivilians = true;
}

void IDontKillCivsOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->iKillCivilians = false;
}

void MakeAwareOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->aware = aware;
}

void MakeUntargetableOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->untargetable = value;
}

void EOAOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   // Units that move and shoot keep their setting, whichever value the order carries.
   if (unit && !(unit->dataBlock && unit->dataBlock->moveAndShoot))
      unit->engageOnAdvantage = value;
}

void AccuracyOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->accuracy = accuracy;
}

void SetMaxTargetDistanceOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit || !unit->dataBlock)
      return;
   const F32 range = unit->dataBlock->maxRange;
   // Only a shorter distance than the weapon's range is taken; -1 goes back to the range.
   if (distance == -1.0f)
      unit->maxTargetDistance = range;
   else if (distance < range)
      unit->maxTargetDistance = distance;
}

void IgnoreEnemyOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->addIgnoredEnemy(enemyId);
}

void TargetEnemyOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit)
      return;
   // Only bullet weapons are made to engage on sight, but the lists below change for every unit.
   if (firesBullets(unit))
      unit->engageOnSight = 1;
   // An enemy ignored earlier in the plan must leave that list, or it would be both ignored and an
   // exclusive target.
   removeFirst(unit->ignoredEnemyIds, enemyId);
   addOnce(unit->exclusiveTargetIds, enemyId);
}

void ClearPriorityListsOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->clearTargetPriorities();
}

void ClearIgnoreZonesOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->clearTargetPriorities();
}

void AddTargetZoneOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->clearTargetPriorities();
}

// Shares its call with FocusGambitOrder; only the flag differs, true to ignore the zones and false
// to focus on them.
void IgnoreGambitOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setGambitAreas(zones, true);
}

void FocusGambitOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->setGambitAreas(zones, false);
}

// Ends the unit's side status when an enemy is nearer than the radius. An unaware unit, or one
// without a turn state, is left alone.
void GoToAIEnemyWithinRadiusOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (!unit || !unit->aware)
      return;
   TurnState* state = unit->tickState();
   if (!state)
      return;
   // A squared distance, so it stands for 1000 units. If no enemy is found it stays, and a radius
   // of up to 1000 fails the test below.
   F32 nearest = 1000000.0f;
   for (const GamePlayer* other : state->units)
      if (other->team != unit->team)
      {
         const F32 squared = (other->getPosition() - unit->getPosition()).lenSquared();
         if (squared < nearest)
            nearest = squared;
      }
   // Comparing squares saves the root. An enemy at an offset of (3, 4) gives 25: a radius of 6
   // (36) takes it in, while a radius of 5 does not, as the test is strict.
   if (nearest < radius * radius)
      unit->cancelSideStatus(false);
}

bool AttackEnemyOrder::isFinished(PlanExecInfo&, GamePlayer* unit)
{
   // Looked up on every call in the unit's own state: the enemy may die or leave the turn.
   const GamePlayer* enemy = unit ? unit->lookupUnit(enemyId) : nullptr;
   // An enemy that cannot be found counts as gone, and so does a missing unit, so the plan is not
   // held for a target that will never die.
   return !enemy || !enemy->alive;
}

// Compares addresses, so only the very order selected in the editor draws its zones, not a copy
// with the same ones. In the gambit view nothing is drawn here.
void drawSelectedGambitOrderAreas(const Order& order, const GambitAreaList& zones)
{
   if (!gInGambitView && PlanEditor::get().selected.order == &order)
      zones.draw();
}
