/*
 * Builds a unit's reticle from pooled display effects and returns what was placed in one
 * UnitReticleDraw. The match manager supplies the element registry and the unit's colour; the unit
 * supplies its aim times, which reticleRing turns into ring distances. The status icon depends on
 * having a target and not on whether a reticle was obtained.
 */
#include "game/world/gamePlayer.h"

#include "game/display/materialModifiers.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/display/unitOverlays.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/planning/playerReticleObject.h"
#include "game/world/gamePlayerData.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"

#include <cmath>

namespace
{
/// A ring of the reticle: the shown aim time over the type's reticle time, across half the size.
/// A type whose reticle time is not positive shows the ring at the centre.
F32 reticleRing(F32 aimTime, const GamePlayerData* type, F32 size)
{
   // With a spread of 2 and a base of 1 the full time is 2 * 1.5 + 1 = 4.
   const F32 full = type ? type->reticleAimSpread * 1.5f + type->reticleAimBase : 0.0f;
   // Written as a negated comparison so that a NaN full time is rejected along with zero and
   // negative ones.
   if (!(full > 0.0f) || !std::isfinite(full) || !std::isfinite(aimTime))
      return 0.0f;
   // An aim time of 2 against a full time of 4 at size 3 gives 2 / 4 * 3 * 0.5 = 0.75.
   return aimTime / full * size * 0.5f;
}
} // namespace

UnitReticleDraw GamePlayer::drawReticle(const Point3F& point, F32 size)
{
   UnitReticleDraw placed;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   // A registry exists only when the manager does, so passing this test also makes the manager use
   // below valid.
   if (!registry || !visible || !isDisplayed())
      return placed;
   const ColorF colour = manager->getUnitColour(this);

   placed.reticle = acquirePooledEffectByKind(registry->typeAt(kUnitTargetReticleType), 31, -1);
   if (placed.reticle)
   {
      if (auto* reticle = dynamic_cast<PlayerReticleObject*>(placed.reticle->findMember("reticle")))
      {
         reticle->lineLength = 0.3f;
         reticle->lineDist1 = reticleRing(displayTta, dataBlock, size);
         reticle->lineDist2 = reticleRing(displayTtaFloor, dataBlock, size);
      }
      ModifyLineMaterialTeamColor line(colour, overlayPixels(1.0f));
      placed.reticle->applyModifier(line);
      MatrixF at;
      at.setPosition(point);
      placed.reticle->setTransform(at);
      placed.reticle->setShown(true);
   }

   if (getTargetUnit())
   {
      // Focus aim shows before cover, cover before a plain target.
      const U32 type = aimMultiplier < 0.99f ? kUnitStatusFocusType
                       : targetCover > 0.0f  ? kUnitStatusCoverType
                                             : kUnitStatusHaveTargetType;
      MatrixF at;
      at.set(EulerAnglesF(0.0f, 0.0f, M_PI_F));
      at.setPosition(Point3F(point.x + size, point.y, point.z));
      placed.statusIcon = placeOverlayIcon(*registry, type, at, size, colour);
   }
   return placed;
}
