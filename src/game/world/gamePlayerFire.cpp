// The unit's weapon fire and its death. Firing alerts the units around, then makes the projectile of
// the weapon; a gun shot decides before it leaves the muzzle whether it kills (the miss phase of
// bulletsBeforeHit and the rule for two units that shoot each other in the same tick), and every
// shot but the first hit deviates by a drawn angle. All draws come from the unit's turn state, so a
// copy fires exactly as the live state does; scripts, sounds and effects happen only on real ticks
// of the main thread.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonFill.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Null until setKillHandler installs one, in which case kill falls back to its own short death. It
// is one pointer for the whole program, so live units and planner copies share it.
GamePlayer::KillHandler gKillHandler = nullptr;

/// Projectile type of a kill without a killer.
constexpr S32 kNoKillerProjectile = 16;

// Without a manager each object gets id 0, so ids tell objects apart only while a manager exists.
S32 nextObjectId()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->nextObjectId() : 0;
}

// Splits a unit draw in half to pick a side: 0.49 gives 1, while 0.5 itself already gives -1.
F32 signFrom(F32 draw)
{
   return draw < 0.5f ? 1.0f : -1.0f;
}

// The function's name is itself the first entry of argv, so a count of 1 means a call without
// arguments.
void callScript(const char* name)
{
   const char* argv[] = {name};
   Con::executeFunction(1, argv);
}

/// The height of the shown model's weapon node, which bullets leave from; `fallback` for a unit
/// without a model (a headless match and the planner's copies).
F32 weaponNodeHeight(const GamePlayer& unit, F32 fallback)
{
   DeathEffectHooks& hooks = deathEffectHooks();
   MatrixF node;
   // The node is read only after the hook has returned true. Kind 2 is also the node
   // getMuzzleTransform asks for, so heights and muzzle positions come from the same place.
   if (unit.displayLink && hooks.nodeTransform && hooks.nodeTransform(unit, 2, node))
      return node.getPosition().z;
   return fallback;
}
} // namespace

// With a model, only the position comes from the weapon node; the orientation stays that of the
// game transform, so an animated hand does not turn the muzzle.
MatrixF GamePlayer::getMuzzleTransform() const
{
   // Without a model's muzzle node the estimate stands in, rather than a muzzle at the origin.
   MatrixF transform = getEstimatedMuzzleTransform();
   MatrixF node;
   DeathEffectHooks& hooks = deathEffectHooks();
   if (displayLink && hooks.nodeTransform && hooks.nodeTransform(*this, 2, node))
   {
      transform = getGameTransform();
      transform.setPosition(node.getPosition());
   }
   if (gPrintEstimatedWeaponMuzzleTransforms)
   {
      const Point3F muzzle = transform.getPosition();
      const F32 dx = muzzle.x - getPosition().x, dy = muzzle.y - getPosition().y;
      // The printed offset keeps only how far the muzzle lies from the unit on the ground plane:
      // offsets of 3 and 4 give 5, written as the second number with 0 before it. Offsets within
      // 0.01 on both axes count as 0.
      const F32 along = dx * dx <= 0.0001f && dy * dy <= 0.0001f ? 0.0f : std::sqrt(dx * dx + dy * dy);
      char offset[96];
      std::snprintf(offset, sizeof(offset), "%g %g %g", 0.0, F64(along), F64(muzzle.z));
      const char* name = dataBlock ? weaponTypeName(dataBlock->weaponTypeValue) : nullptr;
      Con::normalPrintf("setEstimatedWeaponMuzzleOffset(\"%s\", \"%s\");", name ? name : "", offset);
   }
   return transform;
}

// Replaces the previous handler; passing null brings back the fallback at the end of kill.
void GamePlayer::setKillHandler(KillHandler handler)
{
   gKillHandler = handler;
}

// Works in a fixed order: protection, death effects, then either the handler or the fallback. The
// effects come first so that they still see the unit as it was when hit; makeDeathEffects ignores
// a second call through bloodSpawned. The alive test stands only in the fallback, so a handler is
// also called for a unit that is already dead.
void GamePlayer::kill(ObjectBase* source, GamePlayer* killer)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // A protected unit survives the hit; its display still shows the blood.
   if ((manager && gPlayerUnitsInvincible && team == manager->activeTeam) ||
       (manager && team == 1 && manager->noDeathTeam1))
   {
      bleedFromHit(source);
      return;
   }
   deathVariantB = false;
   // Gibs and the blood pool need a display object, which a headless match never has.
   makeDeathEffects(source, killer);
   // A missing killer, or one without a datablock, gives weapon type -1 and projectile type 16,
   // both outside their enumerations, so neither can be mistaken for a real weapon.
   const S32 weaponType = killer && killer->dataBlock ? killer->dataBlock->weaponTypeValue : -1;
   const S32 projectileType =
       killer && killer->dataBlock ? killer->dataBlock->projectileType : kNoKillerProjectile;
   if (gKillHandler)
   {
      // From here the handler owns the death: alive, deathTime and the other units' memory of this
      // one are not touched after it returns.
      gKillHandler(*this, weaponType, killer, projectileType);
      return;
   }
   // Without the match's bookkeeping the unit still dies once, with its time of death.
   if (!alive)
      return;
   alive = false;
   deathTime = now();
   deathAnimStart = deathTime;
   // Only units of this unit's own turn state forget it, so a death in a copy leaves the live
   // match alone.
   if (TurnState* state = tickState())
      for (U32 i = 0; i < state->units.size(); i++)
         state->units[i]->forgetEnemy(this);
}

// Runs alerts, then the civilian alarm, then the zone scripts, then the projectile, then the
// effects. The point matters only to thrown grenades and to the minigun and flame volumes; the
// other shots follow the unit's rotation. The indirect flag matters only to a rail.
void GamePlayer::fire(bool indirect, const Point2F& point)
{
   TurnState* state = tickState();
   if (!dataBlock || !state)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool realTick = manager && manager->isMainThreadRealTick();
   const S32 type = dataBlock->projectileType;
   if (type == GPPT_Melee)
      Con::errorPrintf("knife fire");
   if (type == GPPT_NoGun)
      return;
   // Counted after the exit above, so a unit without a gun neither adds to its shots nor alerts
   // anyone.
   shotsFired++;

   // Alerts: a loud shot wakes the other side, and every truce with it ends.
   if (!dataBlock->silenced && gcmStealthAnyFireTripsAlarm)
      for (GamePlayer* unit : state->units)
         if (unit != this && unit->team != team && !unit->aware)
            unit->becomeAwareOf(id, false);
   // This loop does not look at the silenced flag: a silenced shot wakes nobody above but still
   // ends the truces of the other side. Units of team 3 keep theirs.
   for (GamePlayer* unit : state->units)
      if (unit != this && unit->team != team && unit->team != 3 && unit->truce)
      {
         unit->truce = false;
         if (unit->truceSideUnit)
            unit->cancelSideStatus(false);
      }

   // The civilian alarm of the shot, by weapon: how far it carries and whether civilians must see
   // the shooter.
   switch (type)
   {
   // A shield raises no civilian alarm at all, whereas any type not listed here falls to the
   // default and carries 800.
   case GPPT_Shield:
      break;
   case GPPT_Grenade:
   case GPPT_Mine:
   case GPPT_FlashBang:
   case GPPT_ThrownMine:
   case GPPT_ToxicGasGrenade:
   case GPPT_SmokeGrenade:
      state->alertCivilians(getPosition(), 800.0f, true, 1.0f);
      break;
   case GPPT_Flame:
      state->alertCivilians(getPosition(), 600.0f, false, 1.0f);
      break;
   case GPPT_Melee:
      state->alertCivilians(getPosition(), 400.0f, true, 1.0f);
      break;
   default:
      state->alertCivilians(getPosition(), 800.0f, false, 1.0f);
      break;
   }

   const Point2F here = getPosition();
   // The test is for the main thread, not for a real tick. Each node zone around the shooter gets
   // its own call, so a unit standing in two overlapping zones reports twice.
   if (manager && manager->missionEventsRunThrough && !DedavudeZozoroz::isOffMainThread())
      if (Encounter* encounter = manager->getEncounter())
         for (GameTrigger* zone : encounter->triggers)
            if (zone && zone->isNodeZone && zone->containsPoint(here))
            {
               char teamText[16];
               std::snprintf(teamText, sizeof(teamText), "%d", team);
               Con::executeFunction2("unitFireInNodeZone", teamText, zone->nodeName ? zone->nodeName : "");
            }

   GamePlayer* target = getTargetUnit();
   const F32 heading = rotation;
   // A turret's projectile type is a gun shot, as is a turret weapon whatever its projectile.
   const bool projectilePath = type != GPPT_Bullet && type != GPPT_Turret &&
                               (type != GPPT_Rail || indirect) && dataBlock->weaponTypeValue != GPWT_Turret;
   // A rail splits here: fired directly it goes to fireGunShot and its hit rules, fired indirectly
   // it becomes a penetrating bullet in the switch below.
   if (projectilePath)
   {
      // One record serves all the cases; throwGrenade later replaces its direction with the one
      // towards the thrown point. Shots launched from it carry no drawn deviation.
      LaunchRecord record;
      record.shooter = this;
      record.target = target;
      record.start = here;
      record.direction = GameMath::headingToDirectionUnwrapped(heading);
      Bullet* bullet = nullptr;
      switch (type)
      {
      case GPPT_Rail:
         bullet = new Bullet();
         bullet->penetrating = true;
         break;
      case GPPT_Pistol:
         // Without a display model the weapon node stands 2.5 above the ground.
         record.startHeight = weaponNodeHeight(*this, 2.5f);
         record.flagA = true;
         bullet = new Bullet();
         bullet->bulletType = 3;
         break;
      case GPPT_Melee:
         // The hit flag is set outright: the count of bullets before a hit and the exchange rule
         // apply only in fireGunShot.
         record.hitFlag = true;
         bullet = new Bullet();
         bullet->bulletType = 5;
         break;
      case GPPT_Grenade:
      case GPPT_FlashBang:
      case GPPT_ThrownMine:
      case GPPT_ToxicGasGrenade:
      case GPPT_SmokeGrenade:
         throwGrenade(type, record, point);
         break;
      case GPPT_Mine:
      {
         Mine* mine = new Mine();
         // The id and the turn context are set before launch, as for every projectile made in
         // these methods, so that launch already runs with an identified object in the right
         // state.
         mine->id = nextObjectId();
         mine->turnContext = state;
         mine->launch(record);
         mine->registerForDisplay();
         mine->buildArea(false);
         break;
      }
      case GPPT_MiniGun:
      case GPPT_Flame:
         // A volume still running blocks a new one. This leaves the whole method, so there is no
         // flash and msSinceShot is not reset, although the shot has been counted and the alerts
         // have gone out.
         if (meleeActive)
            return;
         startVolume(type, point, realTick);
         break;
      case GPPT_Rocket:
      {
         // Without hasFuse the rocket is given -1 whatever fuseTime holds, so setting the time
         // alone in a datablock changes nothing.
         Rocket* rocket = new Rocket(stance != 0, dataBlock->proxExplode,
                                     dataBlock->hasFuse ? dataBlock->fuseTime : -1.0f);
         rocket->id = nextObjectId();
         rocket->turnContext = state;
         rocket->launch(record, dataBlock->rocketSpeed);
         rocket->registerForDisplay();
         if (realTick && Con::functionExists("scriptOnFireRocket"))
            callScript("scriptOnFireRocket");
         break;
      }
      default:
         // The shield makes no projectile.
         break;
      }
      // Null for grenades, mines, volumes, rockets and the shield, which have either launched
      // their own object above or have none.
      if (bullet)
      {
         bullet->id = nextObjectId();
         bullet->turnContext = state;
         if (type == GPPT_Pistol)
         {
            bullet->muzzle = here;
            bullet->shooterStance = stance != 0;
            bullet->muzzleValue = dataBlock->weaponArg2;
         }
         bullet->launch(record);
         bullet->registerForDisplay();
         if (type == GPPT_Pistol && realTick && Con::functionExists("scriptOnFireBullet"))
            callScript("scriptOnFireBullet");
      }
   }
   else
      fireGunShot(target, heading);

   // The fire animation plays on a display object; the muzzle flash is the scripts' on real ticks.
   if (realTick)
   {
      callDisplay(smDisplay.playFireAnimation, *this);
      muzzleBrightness = 1.0f;
      // The flash starts at the model's muzzle when there is a model, else at the estimate.
      DeathEffectHooks& hooks = deathEffectHooks();
      // Going straight to the estimate for a unit without a model gives the same position as
      // getMuzzleTransform but skips its debug printing.
      const Point3F muzzle =
          (displayLink ? getMuzzleTransform() : getEstimatedMuzzleTransform()).getPosition();
      // The old effect is stopped before the script spawns the next, so the stop cannot hit the
      // new flash.
      if (hooks.stopMuzzleEffect)
         hooks.stopMuzzleEffect(*this);
      char args[6][32];
      std::snprintf(args[0], sizeof(args[0]), "%d", id);
      std::snprintf(args[1], sizeof(args[1]), "%g", F64(muzzle.x));
      std::snprintf(args[2], sizeof(args[2]), "%g", F64(muzzle.y));
      std::snprintf(args[3], sizeof(args[3]), "%g", F64(muzzle.z));
      std::snprintf(args[4], sizeof(args[4]), "%g", F64(rotation));
      std::snprintf(args[5], sizeof(args[5]), "%d", dataBlock->getId());
      const char* argv[] = {"spawnMuzzleflash", args[0], args[1], args[2], args[3], args[4], args[5]};
      Con::executeFunction(7, argv);
      if (Con::readBoolVariable("$debugRenderPlayerMuzzle", false))
      {
         char name[48], value[96];
         std::snprintf(name, sizeof(name), "$gamepl%iMuzPos", id);
         std::snprintf(value, sizeof(value), "%g %g %g", F64(muzzle.x), F64(muzzle.y), F64(muzzle.z));
         Con::writeVariable(name, value);
      }
   }
   // Reset outside the real-tick block, so copies time their next shot as the live unit does.
   msSinceShot = 0.0f;
}

// Fills in the rest of the caller's record, then creates and launches the grenade. A throw beyond
// weaponArg3 is shortened along the same line: a point 300 away with weaponArg3 at 200 gives a
// throwLength of 200 in an unchanged direction.
void GamePlayer::throwGrenade(S32 type, LaunchRecord& record, const Point2F& point)
{
   TurnState* state = tickState();
   record.startHeight = 0.0f;
   Point2F toss = point - getPosition();
   // A throw at the unit's own position would divide by a length of zero below; it becomes a throw
   // of length 1 along x instead.
   if (toss.x == 0.0f && toss.y == 0.0f)
      toss = Point2F(1.0f, 0.0f);
   const F32 length = toss.len();
   record.throwLength = std::min(length, dataBlock->weaponArg3);
   record.direction = Point2F(toss.x / length, toss.y / length);
   Grenade* grenade = nullptr;
   switch (type)
   {
   case GPPT_Grenade:
      // Only this type starts at height 40; the other four keep the 0 set above.
      record.startHeight = 40.0f;
      grenade = new Grenade();
      grenade->projectileType = GPPT_Grenade;
      break;
   case GPPT_FlashBang:
      grenade = new FlashBang();
      break;
   case GPPT_ThrownMine:
      grenade = new ThrownMine();
      break;
   case GPPT_ToxicGasGrenade:
      grenade = new ToxicGasGrenade();
      break;
   // The caller passes just five types, so the smoke grenade is the one that arrives here.
   default:
      grenade = new SmokeGrenade();
      break;
   }
   grenade->id = nextObjectId();
   grenade->turnContext = state;
   thrownGrenadeIds.push_back(grenade->id);
   grenade->launch(record);
   grenade->registerForDisplay();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (type == GPPT_Grenade && manager && manager->isMainThreadRealTick())
      Con::executeFunction0("scriptOnFireGrenade");
}

// Starts the lasting attack of a minigun or flame thrower: it marks the unit active, sets the end
// time and builds the area covered. While meleeActive stays set, fire starts no second volume.
void GamePlayer::startVolume(S32 type, const Point2F& point, bool realTick)
{
   TurnState* state = tickState();
   const Point2F here = getPosition();
   meleeActive = true;
   meleeStrikes = type == GPPT_MiniGun ? 0 : 1;
   const char* sound = type == GPPT_MiniGun ? "vl2audio_level_minigun_volume" : "";
   if (realTick)
   {
      char x[32], y[32];
      const Point3F at = getWorldTransform().getPosition();
      std::snprintf(x, sizeof(x), "%g", F64(at.x));
      std::snprintf(y, sizeof(y), "%g", F64(at.y));
      if (type == GPPT_Flame)
         Con::executeFunction3("sfxPlayWithPos", "vl2audio_level_flame_fire", x, y);
      Con::executeFunction3("sfxPlayWithPos", sound, x, y);
   }
   // Here weaponArg3 is a duration, unlike in throwGrenade where it limits the distance. Started
   // at 6400 with a value of 2000, the volume ends at 8400.
   meleeEndTime = now() + dataBlock->weaponArg3;

   // The volume: what the unit sees within reach across the weapon's spread, low obstacles
   // blocking only a ducking unit.
   const F32 heading = GameMath::headingOf(point - here);
   PolygonBuilder builder;
   builder.reset();
   // The spread is centred on the heading: at 90 with weaponArg2 at 30 the sweep runs from 75 to
   // 105.
   addViewSweep(here, dataBlock->weaponArg1, builder, stance != 1, heading - dataBlock->weaponArg2 * 0.5f,
                heading + dataBlock->weaponArg2 * 0.5f);
   meleeVolume.reset(new PolygonSet());
   builder.buildPolygonSet(*meleeVolume.get(), false, gDefaultStrictSimple);

   // A flame consists of the area alone; the minigun also launches a bullet.
   if (type != GPPT_MiniGun)
      return;
   LaunchRecord record;
   record.shooter = this;
   record.target = getTargetUnit();
   record.start = here;
   record.startHeight = weaponNodeHeight(*this, 0.0f);
   record.direction = GameMath::headingToDirectionUnwrapped(rotation);
   record.flagA = true;
   Bullet* bullet = new Bullet();
   bullet->bulletType = 6;
   bullet->id = nextObjectId();
   bullet->turnContext = state;
   bullet->launch(record);
   bullet->bulletFlag = false;
   bullet->muzzle = here;
   bullet->shooterStance = stance != 0;
   bullet->muzzleValue = dataBlock->weaponArg2;
   bullet->registerForDisplay();
   if (realTick && Con::functionExists("scriptOnFireBullet"))
      callScript("scriptOnFireBullet");
}

// Tells whether a lethal bullet already on its way robs this unit of its hit. It is more than a
// query: settling the exchange can clear the unit's own incoming bullet, disarm the other's or
// mark either unit doubleKilled, so call it once per shot and only when the shot would otherwise
// hit.
bool GamePlayer::losesExchange()
{
   TurnState* state = tickState();
   const F32 time = now();
   // The value -1 means no incoming bullet. With one recorded at 960, a shot at 992 can still
   // contest it; at 1024 the window is over and the unit simply loses.
   if (incomingLethal && incomingTime != -1 && incomingBullet != -1 && time - F32(incomingTime) <= 32.0f)
   {
      ObjectBase* object = state ? state->findObject(incomingBullet) : nullptr;
      if (!object || object->objectType != OT_Bullet)
         Con::normalPrintf("What the hell? Not a bullet??");
      else
      {
         Bullet* bullet = static_cast<Bullet*>(object);
         GamePlayer* other = state->findUnit(bullet->shooter);
         bool decidedLater = false;
         // At exactly 32 the order of the units list decides. If the other shooter stands before
         // this unit, the loop meets it first and the exchange stays closed, so the incoming
         // bullet keeps its effect. If this unit stands first, the exchange can still be settled.
         if (other && time - F32(incomingTime) == 32.0f)
            for (GamePlayer* unit : state->units)
            {
               if (unit == this)
                  break;
               if (unit == other)
               {
                  decidedLater = true;
                  break;
               }
            }
         if (other && other->dataBlock && !decidedLater)
         {
            const GamePlayerData& mine = *dataBlock;
            const GamePlayerData& theirs = *other->dataBlock;
            bool byFlags = true;
            bool iWin = false;
            bool theyWin = false;
            // A flag counts only when the other side lacks it. The tests run in order, so a unit
            // that alone has both coinFlipWin and coinFlipLose wins.
            if ((mine.coinFlipWin && !theirs.coinFlipWin) || (theirs.coinFlipLose && !mine.coinFlipLose))
               iWin = true;
            else if ((theirs.coinFlipWin && !mine.coinFlipWin) || (mine.coinFlipLose && !theirs.coinFlipLose))
               theyWin = true;
            else
            {
               byFlags = false;
               DedavudeZozoroz* manager = DedavudeZozoroz::instance();
               const S32 turn = manager ? manager->currentTurnNumber() : 0;
               // Swapping the two ids leaves the sum unchanged, so both sides get the same answer,
               // and no random draw is spent. Turn 3 with ids 10 and 15 gives 29, hence team 2;
               // the next turn gives team 1. If neither unit belongs to the chosen team, nothing
               // is changed and this unit loses.
               const S32 winningTeam = (turn + id + other->id + 1) % 2 + 1;
               iWin = winningTeam == team;
               theyWin = winningTeam == other->team;
            }
            if (iWin)
            {
               incomingLethal = false;
               incomingTime = -1;
               incomingBullet = -1;
               // A win by parity under gDoubleKill leaves the other's bullet as it is and marks
               // that unit. Otherwise, and for a win by flags, the bullet loses both its lethality
               // and its target.
               if (gDoubleKill && !byFlags)
                  other->doubleKilled = true;
               else
               {
                  bullet->lethal = false;
                  bullet->targetId = -1;
               }
            }
            else if (theyWin && gDoubleKill && !byFlags)
               doubleKilled = true;
         }
      }
   }
   // Covers the unsettled cases too: an incoming lethal bullet outside the window still costs the
   // hit, unless doubleKilled lets the unit shoot back.
   return incomingLethal && !doubleKilled;
}

// Settles the outcome first, then draws the deviation, then launches by weapon type. The number
// and order of draws are part of the result: adding, dropping or moving one changes all later
// draws of the match generator.
void GamePlayer::fireGunShot(GamePlayer* target, F32 heading)
{
   TurnState* state = tickState();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool realTick = manager && manager->isMainThreadRealTick();
   const F32 time = now();
   const Point2F here = getPosition();

   firedAGun = true;
   // The stance can only raise the stored count, never lower it.
   bulletsBeforeHit = std::max(bulletsBeforeHit, stanceBulletsBeforeHit());
   const S32 needed = bulletsBeforeHitFor(target, targetCover);
   // With 3 needed, shots 0, 1 and 2 miss, shot 3 is the first that can hit and flies straight,
   // and later ones can still hit but deviate.
   const S32 shots = forcedShots;
   const bool missing = shots < needed;
   const bool firstHit = shots == needed;

   bool missingPhase = false;
   bool hits = false;
   if (gPlayerUnitsInvincible && target && manager && target->team == manager->activeTeam)
      missingPhase = true;
   else if (missing || !target)
      missingPhase = missing;
   else if (!losesExchange() && !target->incomingLethal)
   {
      // In spite of the list's name, a gun shot that will kill enters its target here as well;
      // targets of team 3 are left out.
      if (target->team != 3)
         meleeKilledEnemyIds.push_back(target->id);
      hits = true;
   }
   // Advances for every shot, with or without a target, and only after the old count was read
   // above.
   forcedShots++;

   // The deviation, drawn in this order from the state's match generator.
   MRandomLCG& random = state->random();
   F32 deviation = 0.0f;
   // A straight shot draws nothing, so the generator moves on only for the others.
   const bool straight = hits && firstHit;
   if (!straight)
   {
      if (missingPhase)
      {
         // The more misses remain, the wider the shot. With t and r1 both 0.5 the angle is 0.5 *
         // 60 * 0.5 + 10 = 25; at t = 0 the 10 remains, which keeps a miss off the line.
         const F32 t = GameMath::rampFraction(F32(needed - shots), 0.0f, 20.0f);
         const F32 r1 = random.randomUnit();
         const F32 r2 = random.randomUnit();
         deviation = signFrom(r2) * (r1 * 60.0f * t + 10.0f);
      }
      else
      {
         // The sign is drawn in a statement of its own because C++ does not fix the order in which
         // the operands of a product are evaluated. Draws of 0.7 and 0.35 give -3.5.
         const F32 sign = signFrom(random.randomUnit());
         deviation = sign * random.randomUnit() * 10.0f;
      }
      // A focused shot replaces the angle instead of adding to it, giving 1 to 5 either way: draws
      // of 0.2 and 0.5 make 3. The earlier two draws are spent all the same.
      if (aimMultiplier < 1.0f)
      {
         const F32 sign = signFrom(random.randomUnit());
         deviation = sign * (random.randomUnit() * 4.0f + 1.0f);
      }
   }

   LaunchRecord record;
   record.shooter = this;
   record.target = target;
   record.direction = GameMath::headingToDirectionUnwrapped(heading + deviation);
   record.hitFlag = hits;
   if (hits)
   {
      // The limit is slightly below the 1.0 used for the deviation: a multiplier of 0.995 narrows
      // the angle but records no focus shot.
      if (aimMultiplier < 0.99f)
      {
         focusShotDisplayTicks = 32;
         focusShotFrom = here;
         focusShotAt = aimPoint;
         focusShotCount++;
         lastFocusShotTime = time;
      }
      lastShotTime = time;
   }
   const Point3F muzzle = getEstimatedMuzzleTransform().getPosition();
   record.start = Point2F(muzzle.x, muzzle.y);
   record.startHeight = weaponNodeHeight(*this, muzzle.z);

   // Returns the bullet so that the caller can go on with it, as the turret does to register it
   // for display.
   auto launchBullet = [&](Bullet* bullet, const LaunchRecord& shot)
   {
      bullet->id = nextObjectId();
      bullet->turnContext = state;
      bullet->launch(shot);
      return bullet;
   };
   switch (dataBlock->weaponTypeValue)
   {
   case GPWT_Sniper:
   {
      Bullet* bullet = new Bullet();
      bullet->bulletType = 2;
      bullet->firstSniperValue = 1.0f;
      bullet->secondSniperValue = 40.0f;
      launchBullet(bullet, record);
      // The shot's trail runs from the muzzle to the target (or the aim point without one), level
      // at the height the bullet leaves from: the model's weapon node.
      if (realTick && displayLink)
      {
         const Point2F to = target ? target->getPosition() : aimPoint;
         // A trail without length is skipped, as when the target stands exactly at the muzzle.
         if ((to - record.start).len() > 0.0f)
            sniperTrails.add(Point3F(record.start.x, record.start.y, record.startHeight),
                             Point3F(to.x, to.y, record.startHeight));
      }
      if (realTick)
         callScript("scriptOnFireSniper");
      break;
   }
   case GPWT_Turret:
   {
      // A turret discards the muzzle and the deviation: it fires from the unit's position along
      // its plain heading. The draws above have been made already, and the hit flag is kept.
      record.start = here;
      record.startHeight = 0.0f;
      record.direction = GameMath::headingToDirectionUnwrapped(heading);
      Bullet* bullet = new Bullet();
      bullet->bulletType = 7;
      launchBullet(bullet, record)->registerForDisplay();
      break;
   }
   case GPWT_Shotgun:
   {
      firedAGun = true;
      if (realTick)
      {
         const Point3F heardAt = gameToWorldCoord(muzzle, false);
         char x[32], y[32];
         std::snprintf(x, sizeof(x), "%g", F64(heardAt.x));
         std::snprintf(y, sizeof(y), "%g", F64(heardAt.y));
         Con::executeFunction3("sfxPlayWithPos", "vl2Audio_level_shotgun_fire", x, y);
      }
      for (S32 pellet = 0; pellet < 8; pellet++)
      {
         LaunchRecord shot = record;
         // Only the first pellet carries the hit, so one shell decides at most one kill.
         shot.hitFlag = record.hitFlag && pellet == 0;
         const U32 d1 = random.next31();
         const U32 d2 = random.next31();
         // Each axis is shifted by -0.05 to 0.049: a draw of 120 leaves 20 and gives -0.03. The
         // direction is not brought back to its former length here.
         shot.direction.x += F32(d1 % 100) * 0.001f - 0.05f;
         shot.direction.y += F32(d2 % 100) * 0.001f - 0.05f;
         Bullet* bullet = new Bullet();
         bullet->id = nextObjectId();
         // The third draw of each pellet, 24 for the whole shell. Speeds run from 601 to 800: a
         // draw of 250 leaves 50 and gives 750.
         bullet->speed = 800.0f - F32(random.next31() % 200);
         bullet->flightSpeed = 700.0f;
         bullet->displayRect.extent = Point2F(64.0f, 32.0f);
         bullet->effectScale = 0.25f;
         bullet->turnContext = state;
         bullet->launch(shot);
         bullet->bulletType = 1;
      }
      if (realTick)
         callScript("scriptOnFireShotgun");
      break;
   }
   default:
      // Weapon types without a case of their own fire a plain bullet with the record exactly as
      // prepared above.
      launchBullet(new Bullet(), record);
      if (realTick && Con::functionExists("scriptOnFireBullet"))
         callScript("scriptOnFireBullet");
      break;
   }
}
