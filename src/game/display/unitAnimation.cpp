// What a unit's model plays: the base animation chosen from the unit's motion, aim and stance, the
// special (one-off) animations, the looping of the run variants and the death pose, and the threads
// kept at the times the choices began. The state lives in GamePlayer::animation, outside the turn
// state: the simulation never reads it, copies do not carry it and the state hash leaves it out.
// Also where the playback draws a unit, read from its timeline.

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "platform/threads/thread.h"

#include <cmath>

namespace
{
/// The names the unit plays, interned once: the tick chooses among them for every unit, the
/// planner's copies included.
struct AnimationNames
{
   StringTableEntry empty, idle, crouchIdle, run, crouchWalk, back, crouchBack, side, crouchSide, shieldOn,
       shieldOff;
};

const AnimationNames& names()
{
   static const AnimationNames table = []
   {
      auto in = [](const char* text) { return gInternTable->intern(text); };
      return AnimationNames{in(""),           in("idle"),     in("crouchIdle"), in("run"),
                            in("crouchWalk"), in("back"),     in("crouchBack"), in("side"),
                            in("crouchSide"), in("shieldOn"), in("shieldOff")};
   }();
   return table;
}

StringTableEntry named(const char* text)
{
   return gInternTable->intern(text);
}

/// The unit's model when the unit chooses what it plays. A model the match poses from the unit's
/// timeline (an outcome being played back) follows the timeline instead.
OstrimPlayerObject* animatedModel(const GamePlayer& unit)
{
   OstrimPlayerObject* model = unitModelOf(&unit);
   if (!model)
      return nullptr;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->getTimelineById(unit.id) ? nullptr : model;
}

/// When the dead unit's thread 0 began: the death pose once it played, else the time of death.
F32 deathPoseStart(const GamePlayer& unit)
{
   return unit.animation.deathAnimStart >= 0.0f ? unit.animation.deathAnimStart : unit.deathAnimStart;
}

/// The animation state a living unit is in.
StringTableEntry chooseState(GamePlayer& unit, OstrimPlayerObject* model)
{
   GamePlayer::Animation& a = unit.animation;
   const AnimationNames& n = names();
   const bool ducking = unit.stance == 1;
   if (a.shieldRaised)
   {
      if (!model || !model->hasSequence("shieldOn"))
         return n.idle;
      if (unit.isShieldUp())
         return n.shieldOn;
      a.shieldRaised = false;
      return n.shieldOff;
   }
   if (unit.velocity.len() < 0.1f)
   {
      if (ducking)
         return n.crouchIdle;
      if (unit.isShieldUp())
      {
         a.shieldRaised = true;
         return n.shieldOn;
      }
      return n.idle;
   }
   if (unit.aimMode != 0)
   {
      const F32 apart =
          std::fabs(GameMath::wrapAngle180(GameMath::wrapAngle180(GameMath::headingOf(unit.velocity)) -
                                           GameMath::wrapAngle180(unit.getRotation())));
      if (apart < 30.0f)
         return ducking ? n.crouchWalk : n.run;
      if (apart > 150.0f)
         return ducking ? n.crouchBack : n.back;
      return ducking ? n.crouchSide : n.side;
   }
   if (ducking)
      return n.crouchWalk;
   a.runningUnaimed = true;
   return n.run;
}

/// The model's threads made again and the animations started over (GamePlayer::resetSceneAnimation).
void resetUnitAnimation(GamePlayer& unit)
{
   OstrimPlayerObject* model = animatedModel(unit);
   if (model)
   {
      model->resetAnimationThread();
      if (unit.animation.holdAnim && *unit.animation.holdAnim)
         model->playOnThread(1, unit.animation.holdAnim, 0.0f, 0.1f);
   }
   unit.animation.baseAnim = names().run;
   unit.animation.specialAnim = names().empty;
   unit.animation.baseAnimStart = unit.animation.upperAnimStart = unit.now();
   unit.selectAnimation(true);
   if (model)
      model->setThreadTimeScale(3.0f);
   unit.syncAnimationThreads();
   unit.animation.specialAnimPlaying = false;
}

bool installUnitAnimation()
{
   GamePlayer::DisplayHooks& hooks = GamePlayer::smDisplay;
   hooks.resetSceneAnimation = resetUnitAnimation;
   hooks.selectAnimation = [](GamePlayer& unit, bool force) { unit.selectAnimation(force); };
   hooks.playSpecialAnimationByType = [](GamePlayer& unit, S32 type)
   { unit.playSpecialAnimationByType(type); };
   hooks.playFireAnimation = [](GamePlayer& unit) { unit.playFireAnimation(); };
   return true;
}

const bool sUnitAnimationInstalled = installUnitAnimation();
} // namespace

void GamePlayer::selectAnimation(bool force)
{
   Animation& a = animation;
   OstrimPlayerObject* model = animatedModel(*this);
   a.runningUnaimed = false;
   if (alive)
   {
      const StringTableEntry name = chooseState(*this, model);
      if (!a.specialAnimPlaying || a.runningUnaimed)
         playBaseAnimation(name, force);
      else
         playSpecialAnimation(a.specialAnim, force);
   }

   // The animations loop on the match's own ticks only: never in the planner's copies, never while
   // the match is re-simulated.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool looping =
       manager && (manager->isMainThreadRealTick() || (manager->recordingYT && isMainThread()));
   if (looping)
   {
      const F32 time = now();
      const F32 duration = model && !model->threadIsEmpty(0) ? model->threadDuration(0) : 1.0f;
      const F32 elapsed = (time - (alive ? a.baseAnimStart : deathPoseStart(*this))) * 0.001f;
      if (elapsed >= duration)
      {
         a.specialAnimPlaying = false;
         if (alive)
         {
            if (model)
            {
               model->setThreadTime(0, elapsed);
               a.baseAnimStart = time - model->threadTime(0) * 1000.0f;
            }
            else
               a.baseAnimStart = time;
            if (a.runningUnaimed)
            {
               const F32 pick = manager->displayRandom().randomUnit() * 100.0f;
               const char* run = pick < 40.0f ? "run" : pick < 70.0f ? "runLookLeft" : "runLookRight";
               if (model && !model->threadIsPlaying(0, run))
                  model->playOnThread(0, run, 0.0f, 0.0f);
            }
         }
         else
         {
            if (a.deathAnimPending)
            {
               if (!deathAnimSuppressed)
               {
                  if (model)
                     model->playOnThread(0, deathVariantB ? "deathCompleteB" : "deathComplete", 0.0f, 0.0f);
                  a.deathAnimStart = time;
               }
               a.deathAnimPending = false;
            }
            if (model && !model->threadIsEmpty(2))
               model->playOnThread(2, "", 0.0f, 0.0f);
         }
      }
   }
   syncAnimationThreads();
}

void GamePlayer::playBaseAnimation(StringTableEntry name, bool force)
{
   Animation& a = animation;
   OstrimPlayerObject* model = animatedModel(*this);
   const F32 transition = force || name == names().shieldOn ? 0.0f : 0.75f;
   if (a.specialAnimPlaying && model && !model->threadAtEnd(0))
      Con::warnPrintf("Special animation cancelled for player %i", id);
   // Without a model the last base animation stands for what thread 0 plays.
   const bool playing = model ? model->threadIsPlaying(0, name) : a.baseAnim == name;
   if (!playing || force)
   {
      if (model)
         model->playOnThread(0, name, 0.0f, transition);
      a.baseAnimStart = now();
   }
   a.specialAnimPlaying = false;
   a.baseAnim = name;
   a.specialAnim = names().empty;
}

void GamePlayer::playSpecialAnimation(StringTableEntry name, bool force)
{
   Animation& a = animation;
   OstrimPlayerObject* model = animatedModel(*this);
   const bool playing =
       model ? model->threadIsPlaying(0, name) : a.specialAnimPlaying && a.specialAnim == name;
   if (!playing || force)
   {
      if (model)
         model->playOnThread(0, name, 0.0f, 0.0f);
      a.baseAnimStart = now();
   }
   a.specialAnimPlaying = true;
   a.specialAnim = name;
}

void GamePlayer::playSpecialAnimationByType(S32 type)
{
   static const char* const kNames[] = {"comchat", "hacker", "cower", "talk"};
   const StringTableEntry name = type >= 0 && type < 4
                                     ? named(kNames[type])
                                     : (animation.specialAnim ? animation.specialAnim : names().empty);
   playSpecialAnimation(name, true);
}

void GamePlayer::syncAnimationThreads()
{
   OstrimPlayerObject* model = animatedModel(*this);
   if (!model)
      return;
   const F32 time = now();
   const F32 start = alive ? animation.baseAnimStart : deathPoseStart(*this);
   model->setThreadTime(0, start < 0.0f ? 0.0f : (time - start) * 0.001f);
   const F32 upper = animation.upperAnimStart;
   model->setThreadTime(2, upper < 0.0f ? -1.0f : (time - upper) * 0.001f);
}

void GamePlayer::playFireAnimation()
{
   OstrimPlayerObject* model = animatedModel(*this);
   if (!model || !dataBlock)
      return;
   const char* sequence = "fire";
   if (dataBlock->projectileType == GPPT_Melee)
   {
      model->playOnThread(2, "", 0.0f, 0.0f);
      sequence = "meleeAttack01";
   }
   else if (dataBlock->weaponTypeValue == GPWT_Minigun || dataBlock->weaponTypeValue == GPWT_Turret)
      return;
   if (model->threadIsPlaying(2, sequence))
      return;
   model->playOnThread(2, sequence, 0.0f, 0.25f);
   animation.upperAnimStart = now();
   syncAnimationThreads();
}

Point3F GamePlayer::getDrawnPosition() const
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const Timeline* record = manager ? manager->getTimelineById(id) : nullptr;
   const F32 t = manager ? manager->playbackTime : 0.0f;
   if (record && !record->moveProgram.empty())
   {
      const Point2F at = Timeline::sampleMoveKeys(record->moveProgram, t, false);
      return gameToWorldCoord(Point3F(at.x, at.y, 0.0f), false);
   }
   // Before the turn's program is built: the planning-time track, else where the unit stands.
   const Point2F at = record && !record->blend.track.empty()
                          ? Timeline::sampleMoveKeys(record->blend.track, t, false)
                          : getPosition();
   const Point3F world = gameToWorldCoord(Point3F(at.x, at.y, 0.0f), false);
   return Point3F(world.x, world.y, 0.0f);
}
