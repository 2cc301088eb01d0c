// The display's side of a unit's death effects and muzzle flashes: the model's node transforms the
// unit asks for (the body for the gibs, the muzzle for the flash) and the script's muzzle effect
// stopped when the unit fires again. A unit without a model, or a model without the node, gets the
// identity, as a headless match does.

#include "game/display/ostrimPlayerObject.h"
#include "game/display/pfxEffectPool.h"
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

struct InstallDeathEffectHooks
{
   InstallDeathEffectHooks()
   {
      DeathEffectHooks& hooks = deathEffectHooks();
      hooks.nodeTransform = modelNodeTransform;
      hooks.stopMuzzleEffect = stopMuzzleEffect;
   }
} sInstallDeathEffectHooks;
} // namespace
