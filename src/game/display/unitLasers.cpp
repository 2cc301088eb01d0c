#include "game/display/unitLasers.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/str.h"
#include "game/display/matchFxDisplay.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gambitArea.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/planEditor.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gfx/sim/debugDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
/// The width of the laser beams and the target line.
const F32 kLineWidth = 16.0f;

/// A fresh instance of the plan-element prefab of that name; null when the name is not a prefab
/// type of the match or its pool gives none.
PFXInstance* instanceOfPrefab(const char* name)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!registry || !name || !*name)
      return nullptr;
   const U32 type = registry->findTypeByName(name);
   PrefabType* row = type == 0x0FFFFFFFu ? nullptr : registry->typeAt(type);
   return row ? row->pools[0].acquire(0) : nullptr;
}

/// The instance's emitter of that internal name (the prefab's emitters keep theirs in copies), or
/// else of that effect.
ForkParticleEmitterNode* emitterNamed(PFXInstance& instance, const char* name)
{
   for (const SimObjectPtr<ForkParticleEmitterNode>& emitter : instance.emitters)
      if (emitter && emitter->getInternalName() && std::strcmp(emitter->getInternalName(), name) == 0)
         return emitter.get();
   for (const SimObjectPtr<ForkParticleEmitterNode>& emitter : instance.emitters)
      if (emitter && emitter->effectName() && std::strcmp(emitter->effectName(), name) == 0)
         return emitter.get();
   return nullptr;
}

GamePlayer* unitOfCurrentTurn(S32 id)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   return state ? state->findUnit(id) : nullptr;
}
} // namespace

MatrixF targetLineTransform(const Point3F& from, const Point3F& to, F32 width)
{
   const Point3F start = gameToWorldCoord(from, true);
   const Point3F end = gameToWorldCoord(to, true);
   const Point3F d = end - start;
   MatrixF transform;
   makeZRotationMatrix(std::atan2(d.x, d.y), &transform);
   transform.scale(Point3F(width, d.len(), 1.0f));
   transform.setPosition((start + end) * 0.5f);
   return transform;
}

namespace
{
/// The selected unit shows the gambit areas it holds, unless the selected order is a gambit order
/// whose own areas are shown instead.
void drawHeldGambitAreas(const GamePlayer& unit)
{
   if (!unit.gambitAreas || !(unit.ignoreGambitAreas || unit.focusGambitAreas))
      return;
   const PlanSelection& selected = PlanEditor::get().selected;
   if (selected.getUnit() != &unit)
      return;
   if (selected.order &&
       (selected.order->type == OT_IgnoreGambitOrder || selected.order->type == OT_FocusGambitOrder))
      return;
   unit.gambitAreas->draw();
}
/// The selected unit, while it may be dragged to a new start or waits to be deployed, shows the
/// invalid-position icon where it stands when it may not be deployed there.
void markRefusedDeploySpot(GamePlayer& unit)
{
   if (!PlanEditor::get().refusesDeploySpotOf(&unit))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   PrefabType* row =
       registry ? registry->typeAt(registry->findTypeByName("PET_WaypointIconInvalidPos")) : nullptr;
   if (PFXInstance* icon = heldOrAcquired(unit.invalidSpotIcon, row ? row->poolOfKind(30) : nullptr, -1))
   {
      MatrixF placed;
      placed.setPosition(gameToWorldCoordFrom2D(unit.getPosition(), true));
      icon->setTransform(placed);
      // Kept through the next recycle: the unit places it again every frame it is refused.
      icon->pendingRounds++;
   }
}
} // namespace

namespace
{
/// While "gDebugRenderPlayerMuzzle" is set: a green box of 0.1 either way round the unit's muzzle
/// point (the weapon mount of its model, in world coordinates).
void drawMuzzleBox(GamePlayer& unit)
{
   OstrimPlayerObject* model = gDebugRenderPlayerMuzzle ? unitModelOf(&unit) : nullptr;
   if (!model)
      return;
   const Point3F muzzle = model->mountTransformWorld(2, true).getPosition();
   const Point3F half(0.1f, 0.1f, 0.1f);
   DebugDrawer::instance()->drawBox(muzzle - half, muzzle + half, ColorF(0.0f, 1.0f, 0.0f, 1.0f));
}
} // namespace

/// Per frame, for a visible unit: its lasers placed, its muzzle marked while debugging, a refused
/// deployment spot marked and, selected, its gambit areas shown (GamePlayer::updateDisplay).
const bool sUnitDisplayInstalled = (
    GamePlayer::smDisplay.updateDisplay =
        [](GamePlayer& unit)
    {
       if (!unit.visible)
          return;
       unit.updateLasers();
       drawMuzzleBox(unit);
       markRefusedDeploySpot(unit);
       drawHeldGambitAreas(unit);
    },
    true);

void GamePlayer::updateLasers()
{
   PFXInstance* laser = PFXInstance::resolve(laserEffect);
   PFXInstance* line = PFXInstance::resolve(targetLineEffect);
   if (!alive || deactivated || (!laser && !line))
      return;
   OstrimPlayerObject* model = unitModelOf(this);
   const GamePlayer* target = getTargetUnit();
   if (!model || !target)
   {
      for (PFXInstance* effect : {laser, line})
         if (effect)
            effect->setShown(false);
      return;
   }
   // Both are kept through the next recycle of their pools: the unit places them every frame.
   for (PFXInstance* effect : {laser, line})
      if (effect)
         effect->pendingRounds++;
   const Point3F muzzle = model->mountTransformWorld(2, false).getPosition();
   const Point3F aimed(target->getPosition().x, target->getPosition().y, muzzle.z);
   const MatrixF toTarget = targetLineTransform(muzzle, aimed, kLineWidth);
   if (laser)
   {
      ForkParticleEmitterNode* left = emitterNamed(*laser, "leftLaser");
      ForkParticleEmitterNode* right = emitterNamed(*laser, "rightLaser");
      if (left && right)
      {
         // The beams close in on the target as the time to aim runs down.
         F32 spread = 0.0f;
         if (dataBlock && dataBlock->maxAimTime > 0 && dataBlock->newTargetAdd != 0)
            spread = std::clamp(tta / F32(dataBlock->newTargetAdd), 0.0f, 1.0f);
         const Point2F flat(aimed.x - muzzle.x, aimed.y - muzzle.y);
         const F32 heading = GameMath::headingOf(flat);
         const F32 length = flat.len();
         for (auto [beam, turn] : {std::pair(left, -5.0f * spread), std::pair(right, 5.0f * spread)})
         {
            const Point2F along = GameMath::headingToDirectionUnwrapped(heading + turn) * length;
            beam->setTransform(
                targetLineTransform(muzzle, muzzle + Point3F(along.x, along.y, 0.0f), kLineWidth));
         }
      }
      else
         laser->setTransform(toTarget);
      laser->setShown(!(line && aimedTime > 0.0f));
   }
   if (line)
   {
      line->setTransform(toTarget);
      line->setShown(aimedTime > 0.0f);
   }
}

// clang-format off
DefineEngineFunctionWithLimits(spawnPlayerTargetLine, void,
   (S32 playerId, String prefabName, String lockedPrefabName), (0, "", ""), 4, 4, "")
{
   GamePlayer* unit = unitOfCurrentTurn(playerId);
   if (!unit)
      return;
   if (PFXInstance* laser = instanceOfPrefab(prefabName.chars()))
      attachHandle(unit->laserEffect, laser);
   attachHandle(unit->targetLineEffect, instanceOfPrefab(lockedPrefabName.chars()));
   unit->updateLasers();
}
// clang-format on

ConsoleFunction(playAnim, void, 2, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   const S32 type = S32(std::strtol(argv[1], nullptr, 10));
   for (GamePlayer* unit : state->units)
      if (unitModelOf(unit))
         unit->playSpecialAnimationByType(type);
}

ConsoleFunction(testPlayerPFX, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || state->units.empty())
      return;
   manager->matchEffects().spawnTracked("impact_spark_large", state->units[0]->id, "Bip01", -1.0f, -1.0f,
                                        1.0f);
}

ConsoleFunction(testOngoingPFX, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   const Vector<PFXTrackedEffects::Entry>& entries = manager->matchEffects().tracked.entries();
   for (U32 i = entries.size(); i-- > 0;)
   {
      PFXInstanceHandle handle = entries[i].handle;
      if (PFXInstance* instance = PFXInstance::resolve(handle))
         instance->advanceAnimations(0.032f);
   }
}
