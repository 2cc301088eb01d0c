// The display's side of a unit's death effects and muzzle flashes: the model's node transforms the
// unit asks for (the body for the gibs, the muzzle for the flash), the script's muzzle effect
// stopped when the unit fires again, and a gib shown as the default player blood effect started
// where the gib starts, for the gib's lifetime (nothing while scripts set no such effect). A unit
// without a model, or a model without the node, gets the identity, as a headless match does.

#include "game/display/ostrimPlayerObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/bloodRecords.h"
#include "game/world/deathEffects.h"
#include "game/world/gamePlayer.h"

namespace
{
bool modelNodeTransform(const GamePlayer& unit, S32 kind, MatrixF& out)
{
   OstrimPlayerObject* model = unitModelOf(&unit);
   if (!model || !model->hasMountNode(kind))
      return false;
   out = model->mountTransformWorld(kind, false);
   return true;
}

void stopMuzzleEffect(GamePlayer& unit)
{
   OstrimPlayerObject* model = unitModelOf(&unit);
   if (!model)
      return;
   if (PFXInstance* instance = PFXInstance::resolve(model->muzzleHandle))
      instance->stopEmitters();
   model->muzzleHandle.detach();
}

void attachGibEffect(GamePlayer&, GibRecord& gib)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PFXEffectRegistry* registry = manager ? manager->effectRegistry() : nullptr;
   const StringTableEntry effect = defaultPlayerBloodEffect();
   if (!registry || !effect || !*effect)
      return;
   const S32 index = manager->precacheEffectFile(effect);
   if (index < 0)
      return;
   MatrixF at;
   at.setPosition(gameToWorldCoord(gib.start, true));
   const F32 seconds = gib.lifetime > 0.0f ? gib.lifetime * 0.001f : 0.0f;
   attachHandle(gib.display, registry->activateEffect(U32(index), 30, false, 0, at, Point3F(1.0f, 1.0f, 1.0f),
                                                      seconds));
}

struct InstallDeathEffectHooks
{
   InstallDeathEffectHooks()
   {
      DeathEffectHooks& hooks = deathEffectHooks();
      hooks.nodeTransform = modelNodeTransform;
      hooks.stopMuzzleEffect = stopMuzzleEffect;
      hooks.attachGib = attachGibEffect;
   }
} sInstallDeathEffectHooks;
} // namespace
