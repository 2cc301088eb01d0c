// A unit's death effects: the gibs and blood pool made when it dies with a display object, and the
// per-tick step that adds the gibs still to come, fades blood sprays, dims the muzzle flash and lets
// the corpse slide. None of it is read by the simulation: every draw comes from a generator of its
// own, so a match draws the same from its generators whether or not units have display objects.

#include "console/console.h"
#include "core/util/tickable.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/bloodRecords.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr S32 kMostGibs = 8;
using TickConstants::kTickMs;

/// The display's generator: gibs and the muzzle-flash pick (main thread only; a unit without a
/// display object never draws).
MRandomLCG& displayRandom()
{
   return DedavudeZozoroz::displayGenerator();
}

/// A draw of the display generator as (r mod 100) * 0.01.
F32 percentDraw()
{
   return F32(displayRandom().next31() % 100U) * 0.01f;
}

bool finite(const Point2F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y);
}

/// The node transform of the display object, or the identity without a hook.
MatrixF nodeTransform(const GamePlayer& unit, S32 kind)
{
   MatrixF transform;
   if (DeathEffectHooks& hooks = deathEffectHooks(); hooks.nodeTransform)
      hooks.nodeTransform(unit, kind, transform);
   return transform;
}
} // namespace

DeathEffectHooks& deathEffectHooks()
{
   static DeathEffectHooks hooks;
   return hooks;
}

void GamePlayer::addGibs(S32 count, const Point3F& base, const Point2F& direction)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool realTick = manager && manager->isMainThreadRealTick();
   for (S32 k = 0; k < count && S32(gibs.size()) < kMostGibs; k++)
   {
      const F32 a = percentDraw() - 0.5f;
      const F32 b = percentDraw() - 0.5f;
      const F32 s = gibSize + percentDraw() * 0.6f + 0.4f;
      const S32 index = S32(gibs.size());
      GibRecord gib;
      gib.start = Point3F(base.x + b * gibSpread, base.y + a * gibSpread, base.z + b * 10.0f);
      gib.velocity =
          Point3F(b * 600.0f * gibSpread + s * direction.x, a * 600.0f * gibSpread - s * direction.y, 0.0f);
      gib.variant = index & 3;
      gib.lifetime = gibSize * 2000.0f + 2000.0f;
      gibs.push_back(gib);
      if (realTick && deathEffectHooks().attachGib)
         deathEffectHooks().attachGib(*this, gibs.last());
   }
}

void GamePlayer::makeDeathEffects(ObjectBase* source, GamePlayer* killer)
{
   if (bloodSpawned || !source || !displayLink)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   // A non-finite velocity would poison every gib; the blood then has no push of its own.
   Point2F push = source->velocity;
   if (!finite(push))
   {
      Con::errorPrintf("GamePlayer::kill - the killing object's velocity is not finite");
      push = Point2F(0.0f, 0.0f);
   }
   bloodDirection = Point2F(push.x, -push.y);
   gibSpread = manager->baseOffsetMod;
   gibsToAdd = manager->baseBloodRate;
   gibSize = manager->baseSpeedBoost;
   deathHeading = rotation * 3.14f / 180.0f;
   MatrixF body = nodeTransform(*this, 3);
   body.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   body.inverse();
   deathBodyTransform = body;

   const S32 weaponType = killer && killer->dataBlock ? killer->dataBlock->weaponTypeValue : -1;
   if (!killer || weaponType == GPWT_Shotgun)
   {
      gibSpread = manager->shotgunOffsetMod;
      bloodDirection *= 2.5f;
      gibsToAdd = manager->shotgunBloodRate;
   }
   else if (weaponType == GPWT_Sniper)
   {
      gibSpread = manager->sniperOffsetMod;
      gibsToAdd = manager->sniperBloodRate;
      gibSize = manager->sniperSpeedBoost;
   }
   else if (weaponType == GPWT_Rocket || weaponType == GPWT_Grenade)
   {
      gibSpread = manager->explosiveOffsetMod;
      gibsToAdd = manager->explosiveBloodRate;
      gibSize = manager->explosiveSpeedBoost;
      const Point2F origin = source->getPosition();
      Point2F away = getPosition() - origin;
      const F32 distance = away.len();
      if (distance > 0.0f)
         away = Point2F(away.x / distance, away.y / distance);
      else
      {
         Con::normalPrintf("ExpDir is 0, origin is %f,%f player pos is %f,%f", F64(origin.x), F64(origin.y),
                           F64(getPosition().x), F64(getPosition().y));
         away = Point2F(0.0f, 1.0f);
      }
      away *= 40.0f * (11.0f - distance / 125.0f);
      bloodDirection = Point2F(away.x, -away.y);
   }

   gibCount = std::min(gibsToAdd, kMostGibs);
   gibs.clear();
   addGibs(gibCount, Point3F(getPosition().x, getPosition().y, 40.0f), bloodDirection);

   BloodPoolRecord* pool = new BloodPoolRecord();
   pool->position = getPosition();
   pool->direction = bloodDirection;
   bloodPool.reset(pool);
   if (deathEffectHooks().setUpPool && !deathEffectHooks().setUpPool(*pool))
      bloodPool.reset();
   shedBlood(tickState());
   bloodSpawned = true;
}

void GamePlayer::bleedFromHit(ObjectBase* source)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!source || !displayLink || !manager || !manager->isMainThreadRealTick())
      return;
   const Point2F push = source->velocity;
   bloodDirection = finite(push) ? Point2F(push.x, -push.y) : Point2F(0.0f, 0.0f);
   gibsToAdd = manager->baseBloodRate;
   gibSize = manager->baseSpeedBoost;
   shedBlood(tickState());
}

void GamePlayer::shedBlood(TurnState* state)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!displayLink || !manager || !manager->isMainThreadRealTick())
      return;
   bled = true;
   MRandomLCG& draws = displayRandom();
   const Point2F at = getPosition();
   // Thrown along the blood's direction (its y mirrored back to the game's), spread and lifted.
   const F32 maxSpeed = 2000.0f + 2000.0f * gibSize;
   const S32 count = std::min(std::max(gibsToAdd, 0), kMostBloodDrops);
   bloodDropCount = 0;
   for (S32 i = 0; i < count; i++)
   {
      const F32 a = percentDraw() - 0.5f;
      const F32 b = percentDraw() - 0.5f;
      const Point3F velocity(bloodDirection.x + a * 800.0f, -bloodDirection.y + b * 800.0f,
                             300.0f + percentDraw() * 500.0f);
      bloodDrops[i] = BloodDrop(Point3F(at.x, at.y, 40.0f), velocity, i % 4, maxSpeed, draws);
      bloodDropCount++;
      spawnBloodEffect(bloodDrops[i], *this);
   }
   WallBloodMark* mark = new WallBloodMark();
   if (mark->place(state, Point3F(at.x, at.y, 0.0f), bloodDirection, draws))
      wallBloodMark.reset(mark);
   else
   {
      delete mark;
      wallBloodMark.reset();
   }
}

void GamePlayer::bloodStep(TurnState* state)
{
   if (!bled)
      return;
   for (S32 i = 0; i < bloodDropCount; i++)
      if (!bloodDrops[i].landed)
         bloodDrops[i].step(state);
   if (wallBloodMark)
      wallBloodMark->fadeStep();
}

void GamePlayer::deathEffectsStep(TurnState* state, bool realTick)
{
   DeathEffectHooks& hooks = deathEffectHooks();
   // 1: the gibs still to come, thrown along the blood's direction turned with the body. Only a
   // unit with a display object has gibs; its copies never draw.
   if (gibCount >= 0 && gibCount <= 6 && displayLink)
   {
      gibsToAdd = std::max(0, std::min(gibsToAdd, kMostGibs - gibCount));
      // The game transform's translation is the position itself, so the base point lies on the
      // unit, at the body's height.
      const Point3F base(getPosition().x, getPosition().y, nodeTransform(*this, 1).getPosition().z + 2.5f);
      MatrixF turn = getGameTransform();
      turn.setPosition(Point3F(0.0f, 0.0f, 0.0f));
      turn.mul(deathBodyTransform);
      const Point3F turned = turn.mulV(Point3F(bloodDirection.x, bloodDirection.y, 0.0f));
      const S32 before = S32(gibs.size());
      addGibs(gibsToAdd, base, Point2F(turned.x, turned.y));
      bloodDirection *= 0.99f;
      gibCount += S32(gibs.size()) - before;
   }

   // 2: sprays fade and go, last first.
   for (U32 i = bloodSprays.size(); i-- > 0;)
   {
      if (hooks.advanceSpray)
         hooks.advanceSpray(bloodSprays[i]);
      if (bloodSprays[i].fade <= 0.01f)
         bloodSprays.erase(i);
   }

   // The muzzle flash dims; its look is picked by the display's generator.
   if (realTick)
   {
      muzzleBrightness = std::max(0.0f, muzzleBrightness - 0.1f);
      muzzleFlashVariant = std::min(3, S32(4.0f * displayRandom().randomUnit()));
   }

   // 3: the blood, then gibs, the pool and the corpse's slide, which stops at the first thing it
   // meets.
   bloodStep(state);
   if (!bloodSpawned)
      return;
   for (GibRecord& gib : gibs)
   {
      gib.age += kTickMs;
      if (hooks.advanceGib)
         hooks.advanceGib(gib);
   }
   if (bloodPool)
   {
      bloodPool->age += kTickMs;
      if (hooks.advancePool)
         hooks.advancePool(*bloodPool.get());
   }
   corpseSlide *= 0.9f;
   corpseSlideZ -= 0.1f;
   if (corpseOffsetZ < 0.0f)
      corpseSlideZ = corpseOffsetZ = 0.0f;
   if (std::fabs(corpseSlide.x) > 0.001f || std::fabs(corpseSlide.y) > 0.001f ||
       std::fabs(corpseSlideZ) > 0.001f)
   {
      const Point2F body = getPosition() + corpseOffset * 0.5f;
      if (state && state->castSegment(body, body + corpseSlide * 2.0f, this, 2, false, false))
         corpseSlide = Point2F(0.0f, 0.0f);
      else
      {
         corpseOffset += corpseSlide;
         corpseOffsetZ += corpseSlideZ;
      }
   }
}
