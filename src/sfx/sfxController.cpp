/*
 * Turns a play list into a small linear program of delays, waits, stops, plays and loops, and runs
 * it step by step from the periodic update. Compiling fixes the slot order and all random order
 * draws; the update then first matches child sources to the activity of their slot's state, and
 * afterwards runs instructions until one has to wait or the program ends. Children started by the
 * program sit in a list, newest last, that waits, stops, replay modes and level changes all work
 * on. Nearly any call on a child can run callbacks that change this list or delete the controller,
 * so both are checked again after such calls.
 */
#include "sfx/sfxController.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "platform/platformTime.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxPlayList.h"
#include "sfx/sfxState.h"
#include "sfx/sfxSystem.h"

#include <cmath>
#include <limits>

IMPLEMENT_CONOBJECT_FULL(SFXController, 0, AbstractClassRep::NetClassTypeNone, 0, "SFX",
                         "Controls the playback of an SFXPlayList.");
DefineSimCreateExport(SFXController);
SIM_REF_TYPE(SFXController);
ConsoleDocClass(SFXController, "Controls the playback of an SFXPlayList.");

namespace
{
constexpr F32 kFloatMax = std::numeric_limits<F32>::max();
/// The longest delay in milliseconds: longer ones would not fit the clock's arithmetic.
constexpr F64 kMaxDelayMs = 2147483647.0;

/// The value with a fresh random offset between its variance bounds, limited to min..max.
F32 randomised(F32 value, const Point2F& variance, F32 low, F32 high)
{
   // The variances are offsets added to the value, so with value 2.0, variance (-0.5, 0.5) and a
   // draw of 0.25 the range is 1.5 to 2.5 and the result 1.75. One number is drawn even when both
   // offsets are zero, so the shared generator advances once per call.
   F32 a = value + variance.x;
   F32 b = value + variance.y;
   F32 r = SFXSystem::getRandom().randomUnit();
   F32 result = a + r * (b - a);
   if (result > high)
      result = high;
   if (result < low)
      result = low;
   return result;
}

F32 randomised(const SFXPlayList::VariantValue& variant, U32 slot, F32 low, F32 high)
{
   return randomised(variant.value[slot], variant.variance[slot], low, high);
}

SFXController::EOp transitionOp(S32 mode)
{
   // TRANSITION_None is filtered out by the compiler before this call; other values without a case
   // of their own end up as OP_StopAll.
   switch (mode)
   {
   case SFXPlayList::TRANSITION_Wait:
      return SFXController::OP_WaitSingle;
   case SFXPlayList::TRANSITION_WaitAll:
      return SFXController::OP_WaitAll;
   case SFXPlayList::TRANSITION_Stop:
      return SFXController::OP_StopSingle;
   default:
      return SFXController::OP_StopAll;
   }
}

const char* opName(SFXController::EOp op)
{
   // Indexed by the opcode's number, so the names must stay in the order of EOp. The cast to U32
   // turns a negative value into a large one, which the range check answers with an empty string.
   static const char* const names[] = {"Delay", "WaitSingle", "WaitAll",   "StopSingle", "StopAll",
                                       "Play",  "Jump",       "LoopBegin", "LoopEnd"};
   return U32(op) < sizeof(names) / sizeof(names[0]) ? names[op] : "";
}
} // namespace

SFXController::SFXController(SFXPlayList* playList) : SFXSource(playList)
{
   // Set before compiling, because the compile ends by starting the first instruction, which
   // prints a trace line when this is on.
   mTrace = playList && playList->trace();
   _compileList(playList);
}

SFXController::~SFXController() = default;

void SFXController::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXController);
   beginFieldGroup("Debug");
   registerField("trace", TypeBool, Offset(mTrace, SFXController),
                 "Prints each play-list instruction to the console as the controller starts it.\nA new "
                 "controller takes it from its play list's trace field.");
   endFieldGroup("Debug");
   Parent::initPersistFields();
}

SFXController* SFXController::_create(SFXPlayList* playList)
{
   SFXController* controller = new SFXController(playList);
   // An object that fails to register is deleted here, so the caller gets either a registered
   // controller or null.
   if (!controller->registerWithSim())
   {
      controller->deleteObject();
      return nullptr;
   }
   return controller;
}

SFXPlayList* SFXController::getPlayList() const
{
   // Null when there is no track or the track is not a play list; callers have to check for it.
   return dynamic_cast<SFXPlayList*>(mTrack);
}

// --- the program -------------------------------------------------------------------------------

void SFXController::_compileList(SFXPlayList* playList)
{
   // Builds the program from scratch. A slot with repeat count 3 and a delay in, but no
   // transitions, becomes LoopBegin 3, Delay, Play, LoopEnd 1, where the 1 is the index just after
   // LoopBegin if the slot opens the program. Without a play list the program stays empty.
   mInsns.clear();
   if (!playList)
      return;

   SFXDescription* description = playList->getDescription();
   const bool isLooping = description && description->mIsLooping;
   // Single-slot looping takes precedence over repeat counts: the slot gets a closing jump to its
   // own start instead of a counted loop.
   const bool loopSingle = isLooping && playList->getLoopMode() == SFXPlayList::LOOP_Single;
   const SFXPlayList::SlotData& slots = playList->getSlots();

   U32 order[SFXPlayList::NUM_SLOTS];
   for (U32 i = 0; i < SFXPlayList::NUM_SLOTS; i++)
      order[i] = i;
   MRandomLCG& random = SFXSystem::getRandom();
   if (playList->getRandomMode() == SFXPlayList::RANDOM_StrictRandom)
   {
      // Each position draws on its own, so a slot can come up several times or not at all.
      for (U32& slot : order)
         slot = random.next31() & 15;
   }
   else if (playList->getRandomMode() == SFXPlayList::RANDOM_OrderedRandom)
   {
      // Swapping keeps the order a permutation: each slot still appears exactly once, unlike in
      // the strict random mode.
      for (U32 i = 0; i < SFXPlayList::NUM_SLOTS; i++)
      {
         U32 j = random.next31() & 15;
         U32 swap = order[i];
         order[i] = order[j];
         order[j] = swap;
      }
   }

   U32 taken = 0;
   for (U32 slot : order)
   {
      // Slots without a track emit nothing and do not count towards the number of slots to play.
      if (!playList->getSlotTrack(slot))
         continue;

      const S32 start = S32(mInsns.size());
      SFXState* state = playList->getSlotState(slot);
      auto append = [&](EOp op) -> Insn&
      {
         Insn& insn = mInsns.emplace_back();
         insn.opcode = op;
         insn.slotIndex = slot;
         // Every instruction of a slot carries the slot's state, since the interpreter decides
         // anew before each one whether to run or skip it.
         insn.state = state;
         return insn;
      };
      auto appendDelay = [&](const SFXPlayList::VariantValue& delay)
      {
         Insn& insn = append(OP_Delay);
         insn.delay[0] = delay.value[slot];
         insn.delay[1] = delay.variance[slot].x;
         insn.delay[2] = delay.variance[slot].y;
      };

      S32 loopStart = -1;
      if (slots.repeatCount[slot] != 0 && !loopSingle)
      {
         append(OP_LoopBegin).argument = slots.repeatCount[slot];
         // The loop returns to the instruction after LoopBegin; returning to LoopBegin itself
         // would reload the counter and never finish.
         loopStart = S32(mInsns.size());
      }
      // Only the base value decides whether a delay is emitted: a base of 0 gives none, even if
      // its variance could have made it positive.
      if (slots.delayTimeIn.value[slot] > 0.0f)
         appendDelay(slots.delayTimeIn);
      if (slots.transitionIn[slot] != SFXPlayList::TRANSITION_None)
         append(transitionOp(slots.transitionIn[slot]));
      append(OP_Play);
      if (slots.delayTimeOut.value[slot] > 0.0f)
         appendDelay(slots.delayTimeOut);
      if (slots.transitionOut[slot] != SFXPlayList::TRANSITION_None)
         append(transitionOp(slots.transitionOut[slot]));
      if (loopStart >= 0)
         append(OP_LoopEnd).argument = loopStart;
      // While the state stays active this jump keeps the program in the slot. If the state is
      // inactive when the jump is reached, the jump is skipped like any other instruction and the
      // next slot follows.
      if (loopSingle)
         append(OP_Jump).argument = start;

      // A count of 0 never matches: every slot with a track is taken.
      if (++taken == playList->getNumSlotsToPlay())
         break;
   }

   mIp = 0;
   if (!mInsns.empty())
      _initInsn();
}

void SFXController::_initInsn()
{
   // Prepares the instruction at mIp, which must be inside the program. It has to run whenever mIp
   // lands on an instruction about to be executed, because a delay gets its end time here and not
   // when it is executed.
   const Insn& insn = mInsns[mIp];
   if (insn.opcode == OP_Delay)
   {
      F64 delay =
          F64(randomised(insn.delay[0], Point2F(insn.delay[1], insn.delay[2]), 0.0f, kFloatMax)) * 1000.0;
      // Limited before the conversion, since converting a floating-point value that does not fit
      // U32 is undefined.
      if (delay > kMaxDelayMs)
         delay = kMaxDelayMs;
      mDelayEndTime = Platform::virtualMillis() + U32(delay);
   }
   if (mTrace)
      _printTrace(mIp);
}

String SFXController::traceLine(U32 ip) const
{
   // The index is not checked, so it must be below the program's size. A missing state or an
   // unnamed one prints as an empty name.
   const Insn& insn = mInsns[ip];
   SFXState* state = insn.state.get();
   const char* stateName = state && state->getName() ? state->getName() : "";
   String line = String::formatted("[SFXController] ip=%d: slot=%d: state=%s: %s", S32(ip),
                                   S32(insn.slotIndex), stateName, opName(insn.opcode));
   switch (insn.opcode)
   {
   case OP_Delay:
      line += String::formatted(" %f:%f:%f", insn.delay[0], insn.delay[1], insn.delay[2]);
      break;
   case OP_Jump:
   case OP_LoopBegin:
      line += String::formatted(" %i", insn.argument);
      break;
   default:
      break;
   }
   return line;
}

String SFXController::listProgram() const
{
   String listing;
   for (U32 ip = 0; ip < mInsns.size(); ip++)
      listing += traceLine(ip) + "\n";
   return listing;
}

void SFXController::_printTrace(U32 ip) const
{
   Con::normalPrintf("%s", traceLine(ip).chars());
}

void SFXController::_advanceIp()
{
   // May leave mIp equal to the program's size, which is how the update recognises the end of the
   // list.
   mIp++;
   if (mIp < mInsns.size())
      _initInsn();
}

bool SFXController::isStateActive(SFXState* state)
{
   // A slot without a state is never held back.
   return !state || state->isActive();
}

// Runs the instruction at mIp. True means it is still waiting: mIp has not moved and the same
// instruction is tried again at the next update. False means the interpreter may go on, unless the
// controller was deleted meanwhile.
bool SFXController::_execInsn()
{
   // Copied: status refreshes and stops run callbacks, which may change the program.
   const Insn insn = mInsns[mIp];
   switch (insn.opcode)
   {
   case OP_Delay:
      if (Platform::virtualMillis() < mDelayEndTime)
         return true;
      break;

   case OP_WaitSingle:
      if (!mSources.empty())
      {
         // Looks at the newest child only. Anything other than Playing, or a source that is gone,
         // ends the wait and drops the entry. The list is tested again before the pop because
         // reading the status can run callbacks that empty it.
         if (SFXSource* source = mSources.last().source.get())
            if (source->getStatus() == SFXStatusPlaying)
               return true;
         if (!mSources.empty())
            mSources.pop_back();
      }
      break;

   case OP_WaitAll:
      // Entries whose source is gone are left to the state pass of the update.
      for (U32 i = 0; i < mSources.size();)
      {
         SFXSource* source = mSources[i].source.get();
         if (source && source->getStatus() == SFXStatusStopped && i < mSources.size())
            mSources.erase(i);
         else
            i++;
      }
      if (!mSources.empty())
         return true;
      break;

   case OP_StopSingle:
      if (!mSources.empty())
      {
         // The entry leaves the list before its source is stopped, so a callback run by the stop
         // finds a consistent list and cannot reach this child through it. The local weak
         // reference keeps track of the source.
         SimObjectPtr<SFXSource> source = mSources.last().source;
         mSources.pop_back();
         if (source)
            source->stop(-1.0f);
      }
      break;

   case OP_StopAll:
      // Each stop may delete the controller or change the list, so both conditions are read afresh
      // on every turn.
      while (!mSources.empty() && !isDeleted())
      {
         SimObjectPtr<SFXSource> source = mSources.last().source;
         mSources.pop_back();
         if (source)
            source->stop(-1.0f);
      }
      break;

   case OP_Play:
      // Playing moves mIp by itself on every path where the controller survives; falling through
      // to the common advance would skip an instruction.
      _execPlay(insn);
      return false;

   case OP_Jump:
      // The target is prepared again, so a delay there gets a new random length and a new end
      // time.
      mIp = U32(insn.argument);
      _initInsn();
      return false;

   case OP_LoopBegin:
      mLoopCounter = insn.argument;
      break;

   case OP_LoopEnd:
      // Counting down after the body makes the count the total number of plays: 3 goes to 2 and
      // jumps, to 1 and jumps, to 0 and goes on, which is three rounds. One counter is enough
      // because compiled loops never nest.
      mLoopCounter--;
      if (mLoopCounter != 0)
      {
         mIp = U32(insn.argument);
         _initInsn();
         return false;
      }
      break;
   }

   if (!isDeleted())
      _advanceIp();
   return false;
}

// Starts the slot's track, after first letting the replay mode deal with children the same slot
// started earlier. These may be reused, stopped, or make the play be skipped.
void SFXController::_execPlay(const Insn& insn)
{
   SFXPlayList* playList = getPlayList();
   const U32 slot = insn.slotIndex;
   if (!playList)
   {
      _advanceIp();
      return;
   }
   const SFXPlayList::SlotData& slots = playList->getSlots();
   const S32 replay = slots.replayMode[slot];

   bool reused = false;
   if (replay != SFXPlayList::REPLAY_IgnorePlaying)
   {
      // Runs backwards so that erasing an entry does not shift those still to be visited, and
      // entries put back at the end are not visited again.
      for (S32 i = S32(mSources.size()) - 1; i >= 0 && !isDeleted(); i--)
      {
         if (U32(i) >= mSources.size() || mSources[i].slotIndex != slot)
            continue;
         SimObjectPtr<SFXSource> source = mSources[i].source;
         if (!source)
         {
            mSources.erase(U32(i));
            continue;
         }
         switch (replay)
         {
         case SFXPlayList::REPLAY_RestartPlaying:
         case SFXPlayList::REPLAY_KeepPlaying:
         {
            // Moves the entry to the end, so that it counts as the newest child for WaitSingle and
            // StopSingle. With children A from slot 2 and B from slot 5, replaying slot 2 leaves
            // B, A.
            SourceEntry entry = mSources[i];
            mSources.erase(U32(i));
            if (replay == SFXPlayList::REPLAY_RestartPlaying)
               source->stop(0.0f);
            if (source)
               source->play(-1.0f);
            mSources.push_back(entry);
            reused = true;
            break;
         }
         case SFXPlayList::REPLAY_StartNew:
            // The old child is stopped and the reused flag stays false, so a new source is created
            // below.
            mSources.erase(U32(i));
            source->stop(-1.0f);
            break;
         case SFXPlayList::REPLAY_SkipIfPlaying:
            _advanceIp();
            return;
         default:
            break;
         }
      }
   }
   if (isDeleted())
      return;

   SFXSystem* system = SFXSystem::getSingleton();
   SFXTrack* track = playList->getSlotTrack(slot);
   SFXSource* created = nullptr;
   if (!reused && system && track)
      created = system->createSource(track, &mTransform, &mVelocity);
   // Reached both when an earlier child was reused and when no source could be created; either way
   // the program moves on.
   if (!created)
   {
      _advanceIp();
      return;
   }
   SimObjectPtr<SFXSource> source(created);

   SourceEntry entry;
   entry.source = created;
   entry.slotIndex = slot;
   // The draws happen in a fixed order: fade in, fade out (each only when used), volume, pitch,
   // then the distances.
   if (slots.fadeTimeIn.value[slot] != -1.0f)
      entry.fadeInTime = randomised(slots.fadeTimeIn, slot, 0.0f, kFloatMax);
   if (slots.fadeTimeOut.value[slot] != -1.0f)
      entry.fadeOutTime = randomised(slots.fadeTimeOut, slot, 0.0f, kFloatMax);
   if (entry.fadeInTime != -1.0f || entry.fadeOutTime != -1.0f)
      created->setFadeTimesCustom(entry.fadeInTime, entry.fadeOutTime);
   // The drawn scales are kept in the entry, so later level changes multiply the same factors
   // instead of drawing new ones.
   entry.volumeScale = randomised(slots.volumeScale, slot, 0.0f, 1.0f);
   entry.pitchScale = randomised(slots.pitchScale, slot, -kFloatMax, kFloatMax);
   // A child without a state in its entry is passed over by the state pass and plays on when the
   // slot's state goes inactive. The state still decides whether the slot's instructions run.
   if (slots.stateMode[slot] != SFXPlayList::STATE_IgnoreWhenDeactivated)
      entry.state = insn.state;
   // Listed before it starts, so a callback that stops the controller during the start also finds
   // this child.
   mSources.push_back(entry);

   // Each step may run a status callback: the source is looked at through its weak reference.
   if (source)
      source->setModulativeVolume(mAttenuatedVolume * entry.volumeScale);
   if (source)
      source->setModulativePitch(mEffectivePitch * entry.pitchScale);
   // Both base values must be zero or more; one negative value leaves both distances as they are.
   if (source && slots.minDistance.value[slot] >= 0.0f && slots.maxDistance.value[slot] >= 0.0f)
   {
      F32 maxDistance = randomised(slots.maxDistance, slot, 0.0f, kFloatMax);
      F32 minDistance = randomised(slots.minDistance, slot, 0.0f, kFloatMax);
      source->setMinMaxDistance(minDistance, maxDistance);
      source->addCustomFlags(CustomRadius);
   }
   if (source)
      source->play(-1.0f);
   if (source && system)
      system->deleteWhenStopped(source);
   if (!isDeleted())
      _advanceIp();
}

// --- the update ----------------------------------------------------------------------------------

void SFXController::_update()
{
   // The calls below can delete the controller; the hold keeps the object usable for the isDeleted
   // checks that follow them.
   SimObjectHold hold(this);
   Parent::_update();
   // A fade-out that ended in the level update stopped or paused the controller.
   if (isDeleted() || mStatus != SFXStatusPlaying)
      return;

   // The state pass: children follow the activity of their slot's state.
   for (U32 i = 0; i < mSources.size() && !isDeleted();)
   {
      SimObjectPtr<SFXSource> source = mSources[i].source;
      if (!source)
      {
         mSources.erase(i);
         continue;
      }
      SFXState* state = mSources[i].state.get();
      if (!state)
      {
         i++;
         continue;
      }
      // If the play list is gone, children that have a state are treated as set to stop with it.
      const S32 mode = getPlayList() ? getPlayList()->getSlots().stateMode[mSources[i].slotIndex]
                                     : S32(SFXPlayList::STATE_StopWhenDeactivated);
      // Reading the status may destroy the source. The loop then continues without moving on, so
      // the next turn finds the empty entry and erases it.
      const SFXStatus status = source->getStatus();
      if (!source)
         continue;
      if (state->isActive())
      {
         // Only paused children are resumed. One that was stopped by its state has left the list
         // and is not restarted when the state returns.
         if (status == SFXStatusPaused && mode == SFXPlayList::STATE_PauseWhenDeactivated)
            source->play(-1.0f);
      }
      else if (status == SFXStatusPlaying)
      {
         if (mode == SFXPlayList::STATE_PauseWhenDeactivated)
            source->pause(-1.0f);
         else if (mode == SFXPlayList::STATE_StopWhenDeactivated)
         {
            // The index is checked against the source again because the status call may have
            // changed the list. After the erase, i already names the next entry, so it is not
            // increased.
            if (i < mSources.size() && mSources[i].source.get() == source.get())
               mSources.erase(i);
            source->stop(-1.0f);
            continue;
         }
      }
      i++;
   }
   if (isDeleted())
      return;

   // The interpreter. A pass that runs more instructions than the program has without ever
   // waiting is a loop that never waits: it stops here and goes on at the next update.
   U32 steps = 0;
   while (mIp < mInsns.size())
   {
      // Skipped instructions count too. A program of 4 runs at most 5 steps in one pass, and mIp
      // keeps its place for the next.
      if (steps++ > mInsns.size())
         return;
      // An inactive state skips its instructions one by one, even a delay that was already being
      // waited for.
      if (isStateActive(mInsns[mIp].state.get()))
      {
         if (_execInsn())
            return;
         if (isDeleted())
            return;
      }
      else
         _advanceIp();
   }

   SFXPlayList* playList = getPlayList();
   SFXDescription* description = getDescription();
   if (playList && description && description->mIsLooping && playList->getLoopMode() == SFXPlayList::LOOP_All)
   {
      // A random list is compiled again to draw a new order for each round; a fixed one is only
      // rewound. In both cases the first instruction runs at the next update, not in this pass.
      if (playList->getRandomMode() != SFXPlayList::RANDOM_NotRandom)
         _compileList(playList);
      else
      {
         mIp = 0;
         if (!mInsns.empty())
            _initInsn();
      }
      mPlayTimer.reset();
      mPlayTimer.start();
   }
   else
   {
      mPlayTimer.stop();
      _setStatus(SFXStatusStopped);
      mIp = 0;
   }
}

// --- status ----------------------------------------------------------------------------------------

void SFXController::play(F32 fadeInTime)
{
   SimObjectHold hold(this);
   // Read before the base class changes the status. The member carries the answer to _play, which
   // takes no arguments, and is cleared afterwards so that a later start is not taken for a
   // resume.
   mResumingFromPause = getLastStatus() == SFXStatusPaused;
   Parent::play(fadeInTime);
   mResumingFromPause = false;
}

void SFXController::_play()
{
   SimObjectHold hold(this);
   Parent::_play();
   // On a fresh start there is nothing to resume here, because the interpreter starts the children
   // itself.
   if (mResumingFromPause)
      _forEachChild([](const SourceEntry&, SFXSource* source) { source->play(0.0f); });
}

void SFXController::_pause()
{
   SimObjectHold hold(this);
   Parent::_pause();
   _forEachChild([](const SourceEntry&, SFXSource* source) { source->pause(0.0f); });
}

void SFXController::_stop()
{
   SimObjectHold hold(this);
   Parent::_stop();
   while (!mSources.empty() && !isDeleted())
   {
      SimObjectPtr<SFXSource> source = mSources.last().source;
      mSources.pop_back();
      if (source)
         source->stop(0.0f);
   }
   if (isDeleted())
      return;
   mIp = 0;
   if (!mInsns.empty())
      _initInsn();
}

// --- levels passed on ----------------------------------------------------------------------------

void SFXController::_updateVolume(const MatrixF& listener)
{
   // Children are updated only when the value really changed. Each gets its own scale on top: a
   // child with scale 0.5 under a volume of 0.8 is set to 0.4.
   const F32 before = mAttenuatedVolume;
   Parent::_updateVolume(listener);
   if (isDeleted() || mAttenuatedVolume == before)
      return;
   const F32 volume = mAttenuatedVolume;
   _forEachChild([volume](const SourceEntry& entry, SFXSource* source)
                 { source->setModulativeVolume(entry.volumeScale * volume); });
}

void SFXController::_updatePitch()
{
   const F32 before = mEffectivePitch;
   Parent::_updatePitch();
   if (mEffectivePitch == before)
      return;
   const F32 pitch = mEffectivePitch;
   _forEachChild([pitch](const SourceEntry& entry, SFXSource* source)
                 { source->setModulativePitch(entry.pitchScale * pitch); });
}

void SFXController::_updatePriority()
{
   const F32 before = mEffectivePriority;
   Parent::_updatePriority();
   if (mEffectivePriority == before)
      return;
   // Unlike volume and pitch, priority is handed on without a scale per child.
   const F32 priority = mEffectivePriority;
   _forEachChild([priority](const SourceEntry&, SFXSource* source)
                 { source->setModulativePriority(priority); });
}

// --- slots -----------------------------------------------------------------------------------------

void SFXController::_onParameterEvent(SFXParameter* parameter, SFXParameterEvent event)
{
   SimObjectHold hold(this);
   Parent::_onParameterEvent(parameter, event);
   // The event type is tested first, so the parameter's channel is read only for value changes.
   if (isDeleted() || event != SFXParameterEvent_ValueChanged || parameter->getChannel() != SFXChannelCursor)
      return;
   // The cursor is cut down to a whole slot: 3.7 selects slot 3, while -0.5 becomes -1 and selects
   // none. The range test comes before the cast to U32, which would be undefined for such values.
   const F32 value = std::floor(parameter->getValue());
   if (!std::isfinite(value) || value < 0.0f || value >= F32(SFXPlayList::NUM_SLOTS))
   {
      // No slot has such an index: the program goes back to its start.
      setCurrentSlot(SFXPlayList::NUM_SLOTS);
      return;
   }
   const U32 slot = U32(value);
   // Movement within one slot, such as from 3.2 to 3.7, must not start that slot over.
   if (slot != getCurrentSlot())
      setCurrentSlot(slot);
}

U32 SFXController::getCurrentSlot() const
{
   return mIp < mInsns.size() ? mInsns[mIp].slotIndex : 0;
}

void SFXController::setCurrentSlot(U32 index)
{
   // The first match is the start of the slot's block, so a repeat loop is entered through its
   // LoopBegin and counts from the full number. If a random order holds the slot twice, the
   // earlier block is taken.
   mIp = 0;
   for (U32 i = 0; i < mInsns.size(); i++)
      if (mInsns[i].slotIndex == index)
      {
         mIp = i;
         break;
      }
   if (!mInsns.empty())
      _initInsn();
}

// --- script face -----------------------------------------------------------------------------------

DefineSimMethod(SFXController, getCurrentSlot, S32, (), , 2, 2,
                "The play-list slot of the instruction the controller is on; 0 once it has run past the end.")
{
   return S32(object->getCurrentSlot());
}

DefineSimMethod(SFXController, setCurrentSlot, void, (S32 index), , 3, 3,
                "Moves the controller to the first instruction of slot index (the start when no instruction "
                "has it) and starts that instruction. Sources already playing go on.")
{
   // A negative index becomes a very large unsigned one, matches no slot and so leads to the start
   // of the program.
   object->setCurrentSlot(U32(index));
}
