// Play lists compile into programs that their controllers run at every source update: the
// listings, the playback on the null device, the states, the cursor, the levels passed to the
// children, the replay modes, validation and the network form.

#include "sfx/sfxSystemTestSupport.h"

#include "core/stream/bitStream.h"
#include "sfx/sfxController.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxPlayList.h"
#include "sfx/sfxState.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace
{
// Gives each test a null device and two ready descriptions. A test fills slots through playList(),
// turns the list into a controller with controller(), and then moves time on by hand with
// advance() or advanceInSteps(). The program is built when the controller is created, so slot
// contents have to be in place before that call.
class SFXPlayListTest : public SFXSystemFixture
{
protected:
   void SetUp() override
   {
      // The base set-up has to come first, because createNullDevice() and description() both work
      // on what it prepares.
      SFXSystemFixture::SetUp();
      ASSERT_TRUE(createNullDevice());
      mOneShot = description();
      // This description is used in two roles. On a play list it makes the whole program repeat;
      // on a profile it makes the child sound endless, so a wait on that child never finishes by
      // itself.
      mLooping = description([](SFXDescription& d) { d.mIsLooping = true; });
   }

   /// A registered list, set up by 'setup' before registration and validated as a preload would.
   SFXPlayList* playList(SFXDescription* desc, const std::function<void(SFXPlayList&)>& setup)
   {
      SFXPlayList* list = new SFXPlayList();
      list->setDescription(desc);
      setup(*list);
      EXPECT_TRUE(list->registerWithSim());
      // The sim's shutdown deletes it with the root group, unless the test deletes it first.
      Sim::rootGroup()->addObject(list);
      // Validation runs after 'setup', so whatever a test writes there is capped and ordered
      // before a controller sees it. A test that needs raw values in the list must write them
      // after playList() returns.
      list->validate();
      return list;
   }

   // Gives null when createSource() returns no source or one that is not a controller, so a caller
   // that may get either has to check the result first.
   SFXController* controller(SFXPlayList* list)
   {
      return dynamic_cast<SFXController*>(system->createSource(list));
   }

   // The reference leads straight into the list's own arrays, so a write through it takes effect
   // at once and passes no validation.
   static SFXPlayList::SlotData& slots(SFXPlayList& list) { return list.getSlots(); }

   // The name matters: listings print it after "state=", as in "state=Underwater", while a slot
   // without a state prints nothing there.
   SFXState* state(const char* name)
   {
      SFXState* result = new SFXState();
      EXPECT_TRUE(result->registerWithSimNamed(name));
      return SimTest::inRoot(result);
   }

   SFXDescription* mOneShot = nullptr;
   SFXDescription* mLooping = nullptr;
};

// Starts each line of listProgram() and each trace line on the console, so the expected listings
// can leave it out.
const char* kPrefix = "[SFXController] ";
} // namespace

// Each case builds its own list and controller and compares the complete listing as one string, so
// an extra, missing or reordered instruction fails it. The last part checks the same instruction
// text when it is printed by tracing.
TEST_F(SFXPlayListTest, ListsCompileToTheseProgramsAndTraceThem)
{
   SFXProfile* track = profile(mOneShot, 100);
   SFXState* underwater = state("Underwater");
   struct Case
   {
      const char* name;
      bool looping;
      std::function<void(SFXPlayList&)> setup;
      std::vector<std::string> listing;
   };
   const Case cases[] = {
       {"slots 0, 2 and 5 with two to play",
        false,
        [&](SFXPlayList& l)
        {
           // Three slots have a track but only two may play, so the lowest two, 0 and 2, are taken
           // and slot 5 is dropped. Each gets a Play and a WaitSingle, since a slot's default way
           // out is to wait for its own sound.
           slots(l).track[0] = slots(l).track[2] = slots(l).track[5] = track;
           l.setNumSlotsToPlay(2);
        },
        {"ip=0: slot=0: state=: Play", "ip=1: slot=0: state=: WaitSingle", "ip=2: slot=2: state=: Play",
         "ip=3: slot=2: state=: WaitSingle"}},
       {"no slot count takes every slot with a track",
        false,
        [&](SFXPlayList& l)
        {
           for (U32 s : {0u, 2u, 5u})
           {
              slots(l).track[s] = track;
              // Without a transition out there is no wait instruction, which leaves exactly one
              // Play for each slot and makes the slot selection easy to read.
              slots(l).transitionOut[s] = SFXPlayList::TRANSITION_None;
           }
           l.setNumSlotsToPlay(0);
        },
        {"ip=0: slot=0: state=: Play", "ip=1: slot=2: state=: Play", "ip=2: slot=5: state=: Play"}},
       {"a repeated slot loops around its wait",
        false,
        [&](SFXPlayList& l)
        {
           slots(l).track[1] = track;
           // The count is the total number of plays, not the extra ones: LoopBegin 3 and LoopEnd
           // enclose both Play and WaitSingle, so each round ends before the next starts.
           slots(l).repeatCount[1] = 3;
        },
        {"ip=0: slot=1: state=: LoopBegin 3", "ip=1: slot=1: state=: Play",
         "ip=2: slot=1: state=: WaitSingle", "ip=3: slot=1: state=: LoopEnd"}},
       {"a looping Single list jumps back within each slot and ignores repeats",
        true,
        [&](SFXPlayList& l)
        {
           slots(l).track[0] = slots(l).track[1] = track;
           // Expected to leave no trace in the listing: in this mode the slot's closing Jump
           // already repeats it without end, so no LoopBegin is made.
           slots(l).repeatCount[0] = 3;
           // Jump targets are the first instruction of the same slot. Slot 0 fills 0 to 2 and
           // jumps to 0; slot 1 therefore starts at 3 and jumps to 3. The program stays in slot 0
           // until something moves the controller on.
           l.setLoopMode(SFXPlayList::LOOP_Single);
        },
        {"ip=0: slot=0: state=: Play", "ip=1: slot=0: state=: WaitSingle", "ip=2: slot=0: state=: Jump 0",
         "ip=3: slot=1: state=: Play", "ip=4: slot=1: state=: WaitSingle", "ip=5: slot=1: state=: Jump 3"}},
       {"a looping All list has neither jumps nor lost repeats",
        true,
        [&](SFXPlayList& l)
        {
           slots(l).track[0] = track;
           // In the default loop mode the repeat is kept, and no Jump is needed because the
           // controller starts over when it reaches the end of the program.
           slots(l).repeatCount[0] = 2;
           slots(l).transitionOut[0] = SFXPlayList::TRANSITION_None;
        },
        {"ip=0: slot=0: state=: LoopBegin 2", "ip=1: slot=0: state=: Play", "ip=2: slot=0: state=: LoopEnd"}},
       {"delays, transitions and the slot's state",
        false,
        [&](SFXPlayList& l)
        {
           slots(l).track[0] = slots(l).track[1] = track;
           slots(l).delayTimeIn.value[0] = 0.5f;
           // The listing prints a delay as value, lower bound and upper bound, so 0.5 with (-0.25,
           // 0.5) reads 0.500000:-0.250000:0.500000. No random amount is applied at this stage.
           slots(l).delayTimeIn.variance[0] = Point2F(-0.25f, 0.5f);
           // The delay in comes before the transition in, and the delay out before the transition
           // out. Slot 0 therefore waits half a second, stops all, plays, waits two seconds and
           // stops its own sound.
           slots(l).transitionIn[0] = SFXPlayList::TRANSITION_StopAll;
           slots(l).delayTimeOut.value[0] = 2.0f;
           slots(l).transitionOut[0] = SFXPlayList::TRANSITION_Stop;
           slots(l).state[0] = underwater;
           slots(l).transitionIn[1] = SFXPlayList::TRANSITION_WaitAll;
           // A negative delay counts as none, so slot 1 opens directly with WaitAll and gets no
           // Delay instruction.
           slots(l).delayTimeIn.value[1] = -1.0f;
        },
        {"ip=0: slot=0: state=Underwater: Delay 0.500000:-0.250000:0.500000",
         "ip=1: slot=0: state=Underwater: StopAll", "ip=2: slot=0: state=Underwater: Play",
         "ip=3: slot=0: state=Underwater: Delay 2.000000:0.000000:0.000000",
         "ip=4: slot=0: state=Underwater: StopSingle", "ip=5: slot=1: state=: WaitAll",
         "ip=6: slot=1: state=: Play", "ip=7: slot=1: state=: WaitSingle"}},
       {"no track, no program", false, [](SFXPlayList&) {}, {}},
   };

   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The list's own description decides whether the program loops; the track keeps its one-shot
      // description in every case.
      SFXPlayList* list = playList(c.looping ? mLooping : mOneShot, c.setup);
      SFXController* played = controller(list);
      // Holds for the case without tracks too: the controller is still created, only with an empty
      // program, and its listing is the empty string.
      ASSERT_NE(played, nullptr);
      std::string expected;
      for (const std::string& line : c.listing)
         expected += kPrefix + line + "\n";
      EXPECT_EQ(std::string(played->listProgram().chars()), expected);
      // Listing needs no playback, so the controller is dropped without ever having been played.
      played->deleteObject();
   }

   // With tracing on, the controller prints each instruction as it reaches it.
   VL2Test::ConsoleCapture capture;
   SFXPlayList* traced = playList(mOneShot,
                                  [&](SFXPlayList& l)
                                  {
                                     slots(l).track[3] = track;
                                     // The delay separates the first two instructions in time, so
                                     // that the trace of Play can only appear after the controller
                                     // has really moved on.
                                     slots(l).delayTimeIn.value[3] = 0.1f;
                                     l.setTrace(true);
                                  });
   // Creating the controller already prints instruction 0, before play() is called. The capture
   // must therefore be open by now.
   SFXController* played = controller(traced);
   EXPECT_TRUE(capture.contains("[SFXController] ip=0: slot=3: state=: Delay 0.100000:0.000000:0.000000"));
   played->play();
   // 128 ms is enough to get past the delay of 0.1 s and reach instruction 1.
   advanceInSteps(128);
   EXPECT_TRUE(capture.contains("[SFXController] ip=1: slot=3: state=: Play"));
}

TEST_F(SFXPlayListTest, ARepeatedSlotPlaysItsTrackThreeTimesOneAfterTheOther)
{
   SFXProfile* track = profile(mOneShot, 100);
   SFXPlayList* list = playList(mOneShot,
                                [&](SFXPlayList& l)
                                {
                                   slots(l).track[1] = track;
                                   slots(l).repeatCount[1] = 3;
                                });
   // A guarded pointer, so the loop below can tell if the controller was deleted during an update
   // instead of reading freed memory.
   SimObjectPtr<SFXController> played = controller(list);
   played->play();

   // Every round creates a new child, so the number of distinct ids is the number of plays,
   // however many updates each child lives through.
   std::set<SimObjectId> children;
   // The bound of 20 updates ends the test with a failed expectation, not a hang, if the program
   // should never stop.
   for (int i = 0; i < 20 && played->getStatus() == SFXStatusPlaying; i++)
   {
      advance(SFXSystem::SourceUpdateInterval);
      ASSERT_TRUE(played.get());
      // The wait inside the loop lets a child finish before the next Play, so two children at once
      // would mean that the wait was passed too early.
      ASSERT_LE(played->getSourceStack().size(), 1u);
      if (!played->getSourceStack().empty())
         if (SFXSource* child = played->getSourceStack().last().source)
         {
            EXPECT_EQ(child->getStatus(), SFXStatusPlaying);
            children.insert(child->getId());
         }
   }
   EXPECT_EQ(children.size(), 3u);
   EXPECT_EQ(played->getStatus(), SFXStatusStopped);
   // Once the program has ended the controller is back at instruction 0.
   EXPECT_EQ(played->getCurrentSlot(), 1u);
   advanceInSteps(256);
   // Time goes on after the end so that finished children can be removed. The one source left is
   // the controller itself.
   EXPECT_TRUE(Sim::getSFXSourceSet()->size() == 1) << "the children are play-once sources";
}

// Each case is a program that could run forever inside a single update. The controller has to stop
// after a limited number of instructions, stay in the playing state and go on at the next update.
TEST_F(SFXPlayListTest, ALoopThatNeverWaitsGivesBackEachUpdate)
{
   // The profile registers without its file, so the failure appears only when the controller tries
   // to make a sound from it.
   SFXProfile* missing = new SFXProfile(mOneShot, mFolder.file("nowhere.wav").c_str(), false);
   ASSERT_TRUE(missing->registerWithSim());
   SimTest::inRoot(missing);
   SFXProfile* present = profile(mOneShot, 100);

   struct Case
   {
      const char* name;
      SFXTrack* track;
      bool deleteDevice;
      SFXDescription* listDescription;
      SFXPlayList::ELoopMode loop;
      S32 transitionOut;
      S32 repeatCount;
   };
   // In the first two cases no child exists, so WaitSingle has nothing to hold it and Jump returns
   // to Play at once. The third has no wait at all and makes a real source on each pass. The
   // fourth gets the same effect from a negative repeat count, which loops without end.
   const Case cases[] = {
       {"a file that does not load", missing, false, mLooping, SFXPlayList::LOOP_Single,
        SFXPlayList::TRANSITION_Wait, 0},
       {"no device", present, true, mLooping, SFXPlayList::LOOP_Single, SFXPlayList::TRANSITION_Wait, 0},
       {"sources made without any wait", present, false, mLooping, SFXPlayList::LOOP_Single,
        SFXPlayList::TRANSITION_None, 0},
       {"a negative repeat count without a wait", present, false, mOneShot, SFXPlayList::LOOP_All,
        SFXPlayList::TRANSITION_None, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The case without a device leaves the system without one, so the next case has to create it
      // again.
      if (!system->getDevice())
      {
         ASSERT_TRUE(createNullDevice());
      }
      SFXPlayList* list = playList(c.listDescription,
                                   [&](SFXPlayList& l)
                                   {
                                      slots(l).track[0] = c.track;
                                      slots(l).transitionOut[0] = c.transitionOut;
                                      slots(l).repeatCount[0] = c.repeatCount;
                                      l.setLoopMode(c.loop);
                                   });
      SimObjectPtr<SFXController> played = controller(list);
      ASSERT_TRUE(played.get());
      // For the first case this is 3 (Play, WaitSingle, Jump), so one update may report at most 4
      // failures.
      const U32 programLength = played->getProgram().size();
      played->play();
      // The device goes away only after play(), so the controller is already playing when its
      // program finds that no sound can be made.
      if (c.deleteDevice)
         system->deleteDevice();

      VL2Test::ConsoleCapture capture;
      for (int update = 0; update < 3; update++)
      {
         U32 before = Sim::getSFXSourceSet()->size();
         // Cleared for each update so that the limit applies to one update's messages and not to
         // their sum.
         capture.clear();
         advance(SFXSystem::SourceUpdateInterval);
         ASSERT_TRUE(played.get());
         EXPECT_EQ(played->getStatus(), SFXStatusPlaying);
         int failures = 0;
         // The comparison adds 1 for a line that contains the message and 0 for any other.
         for (const std::string& line : capture.lines())
            failures += line.find("Failed to create sound") != std::string::npos;
         // At most (program length + 1) instructions ran, of which only some were plays.
         EXPECT_LE(U32(failures), programLength + 1);
         EXPECT_LE(Sim::getSFXSourceSet()->size(), before + programLength + 1);
      }
      // These controllers never end by themselves. One left playing would add its sources and
      // messages to the counts of the next case.
      played->deleteObject();
      list->deleteObject();
   }
}

// The order of slots is read from the compiled program itself, so the shuffle can be checked
// without listening for the order of sounds.
TEST_F(SFXPlayListTest, OrderedRandomListsTakeEverySlotOnceAndReshuffleEachCycle)
{
   SFXPlayList* list = playList(mLooping,
                                [&](SFXPlayList& l)
                                {
                                   for (U32 s = 0; s < SFXPlayList::NUM_SLOTS; s++)
                                   {
                                      slots(l).track[s] = profile(mOneShot, 10);
                                      // With no waits the program is exactly one Play per slot.
                                      // The sequence of slot indices is then the shuffled order,
                                      // with no slot appearing twice because of a second
                                      // instruction.
                                      slots(l).transitionOut[s] = SFXPlayList::TRANSITION_None;
                                   }
                                   l.setRandomMode(SFXPlayList::RANDOM_OrderedRandom);
                                });
   auto order = [](SFXController* c)
   {
      std::vector<U32> result;
      for (const SFXController::Insn& insn : c->getProgram())
         result.push_back(insn.slotIndex);
      return result;
   };

   // Creating a controller draws from the shared generator, so it needs the same seed again before
   // the second one to give both the same order.
   SFXSystem::getRandom().reseed(20261214);
   SFXController* first = controller(list);
   SFXSystem::getRandom().reseed(20261214);
   SFXController* second = controller(list);
   // A copy is taken now because the end of the first cycle rewrites this controller's program.
   std::vector<U32> cycle1 = order(first);
   EXPECT_EQ(cycle1, order(second)) << "the sound generator decides the order";
   // Sixteen entries with sixteen different values mean that each slot appears exactly once.
   EXPECT_EQ(std::set<U32>(cycle1.begin(), cycle1.end()).size(), SFXPlayList::NUM_SLOTS);
   second->deleteObject();

   // Every play runs in one update (16 instructions, no wait); the end of the cycle reshuffles.
   first->play();
   advance(SFXSystem::SourceUpdateInterval);
   std::vector<U32> cycle2 = order(first);
   EXPECT_EQ(std::set<U32>(cycle2.begin(), cycle2.end()).size(), SFXPlayList::NUM_SLOTS);
   // The seed is fixed, so the two orders are the same on every run and this comparison cannot
   // fail by chance.
   EXPECT_NE(cycle1, cycle2);
   EXPECT_EQ(first->getStatus(), SFXStatusPlaying);
}

TEST_F(SFXPlayListTest, StatesPauseStopAndSkipTheirSlots)
{
   // Endless sounds are used so that a child can only stop or pause because of its state, never
   // because it reached its end.
   SFXProfile* loop = profile(mLooping, 100);
   SFXState* pausing = state("Pausing");
   SFXState* stopping = state("Stopping");
   // Both states must be active before the controller starts, since a slot whose state is inactive
   // is passed over and would have no child to watch.
   pausing->activate();
   stopping->activate();
   SFXPlayList* list = playList(mOneShot,
                                [&](SFXPlayList& l)
                                {
                                   for (U32 s = 0; s < 3; s++)
                                   {
                                      slots(l).track[s] = loop;
                                      slots(l).transitionOut[s] = SFXPlayList::TRANSITION_None;
                                   }
                                   slots(l).state[0] = pausing;
                                   slots(l).stateMode[0] = SFXPlayList::STATE_PauseWhenDeactivated;
                                   // This slot keeps the default state mode, which stops its child
                                   // when the state is deactivated.
                                   slots(l).state[1] = stopping;
                                   // The last slot has no state and holds the program.
                                   slots(l).transitionOut[2] = SFXPlayList::TRANSITION_Wait;
                                });
   SFXController* played = controller(list);
   played->play();
   advance(SFXSystem::SourceUpdateInterval);
   // No wait stands before the third Play, so one update starts all three, and the entries are in
   // slot order.
   ASSERT_EQ(played->getSourceStack().size(), 3u);
   SimObjectPtr<SFXSource> paused = played->getSourceStack()[0].source;
   // Guarded because the stopped child may be deleted; the check further down accepts both a
   // deleted child and a stopped one.
   SimObjectPtr<SFXSource> stopped = played->getSourceStack()[1].source;

   pausing->deactivate();
   stopping->deactivate();
   advance(SFXSystem::SourceUpdateInterval);
   EXPECT_EQ(paused->getStatus(), SFXStatusPaused);
   // The stopped child leaves the stack, while the paused one stays on it so that it can resume
   // later.
   EXPECT_EQ(played->getSourceStack().size(), 2u);
   EXPECT_TRUE(!stopped.get() || stopped->getStatus() == SFXStatusStopped);

   // Only the pausing slot can come back this way: its child still exists, whereas the other
   // slot's child was stopped and removed.
   pausing->activate();
   advance(SFXSystem::SourceUpdateInterval);
   EXPECT_EQ(paused->getStatus(), SFXStatusPlaying);

   // A state deleted while the controller holds it counts as none (nothing dangles).
   pausing->deleteObject();
   advanceInSteps(256);
   EXPECT_EQ(played->getStatus(), SFXStatusPlaying);

   // An inactive state skips its slot: a new controller plays slots 0 (its state is gone) and 2.
   SFXController* skipping = controller(list);
   skipping->play();
   advance(SFXSystem::SourceUpdateInterval);
   ASSERT_EQ(skipping->getSourceStack().size(), 2u);
   EXPECT_EQ(skipping->getSourceStack()[0].slotIndex, 0u);
   EXPECT_EQ(skipping->getSourceStack()[1].slotIndex, 2u);
}

// Slot 0 gets values at or beyond the limits and slot 1 ordinary ones, so that both the limiting
// and the plain passing on of levels show in one run.
TEST_F(SFXPlayListTest, ChildrenFollowTheControllersStatusAndLevels)
{
   SFXProfile* loop = profile(mLooping, 100);
   SFXPlayList* list = playList(mOneShot,
                                [&](SFXPlayList& l)
                                {
                                   slots(l).track[0] = slots(l).track[1] = loop;
                                   // Slot 0 does not wait, so both children exist after one
                                   // update; slot 1 then waits on its endless child and keeps the
                                   // controller playing.
                                   slots(l).transitionOut[0] = SFXPlayList::TRANSITION_None;
                                   slots(l).volumeScale.value[0] = 1.5f;
                                   slots(l).pitchScale.value[0] = 3.0f;
                                   slots(l).fadeTimeOut.value[0] = 2.0f;
                                   slots(l).volumeScale.value[1] = 0.5f;
                                   slots(l).fadeTimeIn.value[1] = -0.5f;
                                   slots(l).minDistance.value[1] = 2.0f;
                                   slots(l).maxDistance.value[1] = 50.0f;
                                });
   SFXController* played = controller(list);
   played->play();
   advance(SFXSystem::SourceUpdateInterval);
   ASSERT_EQ(played->getSourceStack().size(), 2u);
   // These references point into the controller's stack, so they are read only before stop()
   // empties it.
   const SFXController::SourceEntry& first = played->getSourceStack()[0];
   const SFXController::SourceEntry& second = played->getSourceStack()[1];
   SFXSource* a = first.source;
   SFXSource* b = second.source;

   // The volume scale of 1.5 is limited to 1 in the entry itself, while the pitch scale of 3 is
   // stored unchanged and limited to 2 only by the child.
   EXPECT_FLOAT_EQ(first.volumeScale, 1.0f);
   EXPECT_FLOAT_EQ(first.pitchScale, 3.0f);
   EXPECT_FLOAT_EQ(a->getEffectivePitch(), 2.0f) << "a child limits the pitch it receives";
   EXPECT_FLOAT_EQ(a->getFadeOutTime(), 2.0f);
   // Slot 0 sets no fade-in, so the child keeps the one from its track's description.
   EXPECT_FLOAT_EQ(a->getFadeInTime(), mLooping->mFadeInTime);
   EXPECT_FLOAT_EQ(second.fadeInTime, 0.0f);
   EXPECT_FLOAT_EQ(b->getMinDistance(), 2.0f);
   EXPECT_FLOAT_EQ(b->getMaxDistance(), 50.0f);
   // The flag is set only for the slot that gives its own distances; slot 0 leaves them unset and
   // its child keeps the track's.
   EXPECT_TRUE(b->getCustomFlags() & SFXSource::CustomRadius);
   EXPECT_FALSE(a->getCustomFlags() & SFXSource::CustomRadius);

   // The controller's volume is multiplied by each entry's scale: 0.5 * 1.0 gives 0.5 for the
   // first child and 0.5 * 0.5 gives 0.25 for the second.
   played->setVolume(0.5f);
   EXPECT_FLOAT_EQ(a->getAttenuatedVolume(), 0.5f);
   EXPECT_FLOAT_EQ(b->getAttenuatedVolume(), 0.25f);

   // A fade time of 0 makes the change immediate. The children follow within the call itself,
   // which is why no update is run between these steps.
   played->pause(0.0f);
   EXPECT_EQ(a->getStatus(), SFXStatusPaused);
   EXPECT_EQ(b->getStatus(), SFXStatusPaused);
   played->play(0.0f);
   EXPECT_EQ(a->getStatus(), SFXStatusPlaying);
   EXPECT_EQ(b->getStatus(), SFXStatusPlaying);
   played->stop(0.0f);
   EXPECT_EQ(a->getStatus(), SFXStatusStopped);
   EXPECT_EQ(b->getStatus(), SFXStatusStopped);
   EXPECT_TRUE(played->getSourceStack().empty());
   // Stopping also rewinds the program, so a later play() starts from the first instruction.
   EXPECT_EQ(played->getInstructionPointer(), 0u);
}

TEST_F(SFXPlayListTest, TheCursorMovesTheControllerToASlot)
{
   SFXProfile* loop = profile(mLooping, 100);
   SFXPlayList* list = playList(mOneShot,
                                [&](SFXPlayList& l)
                                {
                                   for (U32 s : {0u, 1u, 2u})
                                      slots(l).track[s] = loop;
                                   // Adds a Delay in front of the third slot's Play. Slots 0 and 1
                                   // take two instructions each, so slot 2 starts at 4, and moving
                                   // there must land on the Delay and not on the Play.
                                   slots(l).delayTimeIn.value[2] = 1.0f;
                                });
   SFXController* played = controller(list);
   SFXParameter* cursor = new SFXParameter();
   cursor->assignInternalName("Cursor");
   ASSERT_TRUE(cursor->registerWithSim());
   // The channel is what makes the controller read this parameter as a slot number.
   cursor->setChannel(SFXChannelCursor);
   // Wide enough to let 7 through unchanged, so the last step tests a slot without instructions
   // and not a limited value.
   cursor->setRange(0.0f, 10.0f);

   struct Step
   {
      F32 value;
      U32 slot;
      U32 ip;
   };
   // The fraction is dropped, not rounded: 2.7 selects slot 2 and 1.9 selects slot 1. Slot 7 has
   // no track and so no instructions, which puts the controller back at slot 0, instruction 0.
   const Step steps[] = {{2.7f, 2, 4}, {1.0f, 1, 2}, {1.9f, 1, 2}, {7.0f, 0, 0}};
   played->addParameter(cursor);
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.value);
      // The move happens as soon as the value changes; the controller is not playing and no update
      // is run.
      cursor->setValue(step.value);
      EXPECT_EQ(played->getCurrentSlot(), step.slot);
      EXPECT_EQ(played->getInstructionPointer(), step.ip);
   }
   played->setCurrentSlot(2);
   EXPECT_EQ(played->getInstructionPointer(), 4u);
}

TEST_F(SFXPlayListTest, ReplayModesTreatTheSlotsEarlierSources)
{
   // The sound is endless, so the slot's earlier source is still playing each time its Play comes
   // round again.
   SFXProfile* loop = profile(mLooping, 1000);
   struct Case
   {
      SFXPlayList::EReplayMode mode;
      size_t distinctChildren;
      U32 stackSize;
   };
   // Three plays per case. Ignoring earlier sources piles up three children; restarting, keeping
   // or skipping leaves the first as the only one; starting new makes three in turn but holds one
   // at a time.
   const Case cases[] = {
       {SFXPlayList::REPLAY_IgnorePlaying, 3, 3}, {SFXPlayList::REPLAY_RestartPlaying, 1, 1},
       {SFXPlayList::REPLAY_KeepPlaying, 1, 1},   {SFXPlayList::REPLAY_StartNew, 3, 1},
       {SFXPlayList::REPLAY_SkipIfPlaying, 1, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(int(c.mode));
      SFXPlayList* list = playList(mLooping,
                                   [&](SFXPlayList& l)
                                   {
                                      slots(l).track[0] = loop;
                                      // The program is a single Play in a looping list, so each
                                      // update runs it once.
                                      slots(l).transitionOut[0] = SFXPlayList::TRANSITION_None;
                                      slots(l).replayMode[0] = c.mode;
                                   });
      SFXController* played = controller(list);
      played->play();
      std::set<SimObjectId> children;
      for (int cycle = 0; cycle < 3; cycle++)
      {
         advance(SFXSystem::SourceUpdateInterval);
         // Ids are collected after every cycle, because a replaced child is no longer on the stack
         // when the last cycle ends.
         for (const SFXController::SourceEntry& entry : played->getSourceStack())
            if (entry.source)
               children.insert(entry.source->getId());
      }
      EXPECT_EQ(children.size(), c.distinctChildren);
      EXPECT_EQ(played->getSourceStack().size(), c.stackSize);
      played->deleteObject();
      list->deleteObject();
   }
}

TEST_F(SFXPlayListTest, ValidationAndTheNetworkForm)
{
   // What the list names is sent by datablock id.
   SFXDescription* sent = new SFXDescription();
   // The ids are assigned before registration, and the list later sends these ids in place of
   // pointers.
   ASSERT_TRUE(sent->assignDataBlockId() && sent->registerWithSim());
   SFXProfile* track = new SFXProfile(sent, "", false);
   ASSERT_TRUE(track->assignDataBlockId() && track->registerWithSim());
   SFXState* underwater = new SFXState();
   ASSERT_TRUE(underwater->assignDataBlockId() && underwater->registerWithSimNamed("Underwater"));
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();

   SFXPlayList* server = playList(sent,
                                  [&](SFXPlayList& l)
                                  {
                                     l.setRandomMode(SFXPlayList::RANDOM_OrderedRandom);
                                     l.setLoopMode(SFXPlayList::LOOP_Single);
                                     // A negative count ends up as the full 16 slots after
                                     // validation.
                                     l.setNumSlotsToPlay(-1);
                                     l.setTrace(true);
                                     slots(l).track[3] = track;
                                     slots(l).state[3] = underwater;
                                     slots(l).replayMode[3] = SFXPlayList::REPLAY_KeepPlaying;
                                     slots(l).transitionIn[3] = SFXPlayList::TRANSITION_StopAll;
                                     slots(l).transitionOut[3] = SFXPlayList::TRANSITION_WaitAll;
                                     slots(l).stateMode[3] = SFXPlayList::STATE_IgnoreWhenDeactivated;
                                     slots(l).delayTimeIn.value[3] = 0.25f;
                                     slots(l).delayTimeIn.variance[3] = Point2F(0.5f, -0.125f);
                                     slots(l).pitchScale.variance[3] = Point2F(0.25f, 0.125f);
                                     slots(l).minDistance.value[3] = 3.0f;
                                     // The upper bound is deliberately below the lower one.
                                     // Validation leaves distance bounds as given, so x is still 1
                                     // afterwards.
                                     slots(l).minDistance.variance[3] = Point2F(1.0f, -1.0f);
                                     slots(l).maxDistance.value[3] = 30.0f;
                                     slots(l).volumeScale.value[3] = nan;
                                     // Negative repeat counts are valid, so this value must pass
                                     // through both validation and sending unchanged.
                                     slots(l).repeatCount[3] = -2;
                                  });
   // Validation: the count is capped, variance bounds ordered except the distances', non-finite
   // values take their defaults.
   EXPECT_EQ(server->getNumSlotsToPlay(), 16u);
   EXPECT_EQ(slots(*server).delayTimeIn.variance[3].x, -0.125f);
   EXPECT_EQ(slots(*server).pitchScale.variance[3].x, 0.125f);
   EXPECT_EQ(slots(*server).minDistance.variance[3].x, 1.0f);
   EXPECT_EQ(slots(*server).volumeScale.value[3], 1.0f);

   U8 buffer[4096] = {};
   // Packs a list and unpacks it into a new one, as a client would receive it. The result is not
   // preloaded: it holds only the ids of what it names until the caller runs preload(), so a test
   // can change things in between.
   auto send = [&](SFXPlayList* from)
   {
      // The buffer is shared by all calls, so it is cleared to keep bytes of an earlier list from
      // reaching the next client.
      std::memset(buffer, 0, sizeof(buffer));
      BitStream out(buffer, sizeof(buffer));
      from->packData(&out);
      EXPECT_FALSE(out.hasError());
      BitStream in(buffer, sizeof(buffer));
      SFXPlayList* client = new SFXPlayList();
      client->unpackData(&in);
      EXPECT_TRUE(client->registerWithSim());
      Sim::rootGroup()->addObject(client);
      return client;
   };

   SFXPlayList* client = send(server);
   String error;
   // Turns the received ids into pointers; the tracks and states of the slots are compared only
   // after this.
   ASSERT_TRUE(client->preload(false, error)) << error.chars();
   EXPECT_EQ(client->getRandomMode(), SFXPlayList::RANDOM_OrderedRandom);
   EXPECT_EQ(client->getLoopMode(), SFXPlayList::LOOP_Single);
   EXPECT_EQ(client->getNumSlotsToPlay(), 16u);
   EXPECT_FALSE(client->trace()) << "trace is local only";
   // Sender and receiver live in the same process, so the id leads back to the very same object.
   EXPECT_EQ(client->getSlotTrack(3), track);
   EXPECT_EQ(client->getSlotState(3), underwater);
   EXPECT_EQ(client->getSlotTrack(0), nullptr);
   const SFXPlayList::SlotData& got = slots(*client);
   EXPECT_EQ(got.replayMode[3], SFXPlayList::REPLAY_KeepPlaying);
   EXPECT_EQ(got.transitionIn[3], SFXPlayList::TRANSITION_StopAll);
   EXPECT_EQ(got.transitionOut[3], SFXPlayList::TRANSITION_WaitAll);
   EXPECT_EQ(got.transitionOut[0], SFXPlayList::TRANSITION_Wait);
   EXPECT_EQ(got.stateMode[3], SFXPlayList::STATE_IgnoreWhenDeactivated);
   EXPECT_EQ(got.delayTimeIn.value[3], 0.25f);
   EXPECT_EQ(got.delayTimeIn.variance[3].x, -0.125f);
   // Both bounds arrive as -0.125: where x is above y, validation lowers x to y, so (0.5, -0.125)
   // becomes (-0.125, -0.125).
   EXPECT_EQ(got.delayTimeIn.variance[3].y, -0.125f);
   EXPECT_EQ(got.fadeTimeIn.value[3], -1.0f);
   EXPECT_EQ(got.repeatCount[3], -2);
   // Distances are not sent: the client keeps -1 and its sources use the tracks' own.
   EXPECT_EQ(got.minDistance.value[3], -1.0f);
   EXPECT_EQ(got.maxDistance.value[3], -1.0f);

   // Values a patched server may send: out-of-range modes and non-finite numbers.
   SFXPlayList* patched = playList(sent, [&](SFXPlayList& l) { slots(l).track[0] = track; });
   // These values are written after playList() has validated the list, so they go into the stream
   // as they are.
   patched->setRandomMode(SFXPlayList::ERandomMode(3));
   slots(*patched).replayMode[0] = 7;
   slots(*patched).transitionIn[0] = 5;
   slots(*patched).transitionOut[0] = 6;
   slots(*patched).stateMode[0] = 3;
   slots(*patched).fadeTimeOut.value[0] = std::numeric_limits<F32>::infinity();
   slots(*patched).pitchScale.variance[0].y = nan;
   SFXPlayList* safe = send(patched);
   // The replacements are checked before preload(), so packing and unpacking alone must already
   // have brought the values into range.
   EXPECT_EQ(safe->getRandomMode(), SFXPlayList::RANDOM_NotRandom);
   EXPECT_EQ(slots(*safe).replayMode[0], SFXPlayList::REPLAY_IgnorePlaying);
   EXPECT_EQ(slots(*safe).transitionIn[0], SFXPlayList::TRANSITION_None);
   // A transition out of range becomes None and not the default Wait, which is why the program
   // listed below has a Play without a WaitSingle.
   EXPECT_EQ(slots(*safe).transitionOut[0], SFXPlayList::TRANSITION_None);
   EXPECT_EQ(slots(*safe).stateMode[0], SFXPlayList::STATE_StopWhenDeactivated);
   // -1 is the value of a fade time that is not set, so the child falls back to its track's own.
   EXPECT_EQ(slots(*safe).fadeTimeOut.value[0], -1.0f);
   EXPECT_EQ(slots(*safe).pitchScale.variance[0].y, 0.0f);
   ASSERT_TRUE(safe->preload(false, error));
   SFXController* played = controller(safe);
   ASSERT_NE(played, nullptr);
   EXPECT_EQ(std::string(played->listProgram().chars()),
             std::string(kPrefix) + "ip=0: slot=0: state=: Play\n");

   // A slot's track that the client cannot find fails the preload.
   SFXPlayList* dangling = send(server);
   // The id is read before the track is deleted, since the expected message names it.
   S32 trackId = S32(track->getId());
   // Deleted after sending and before preload(), so the client holds an id that no longer leads to
   // anything.
   track->deleteObject();
   EXPECT_FALSE(dangling->preload(false, error));
   EXPECT_EQ(std::string(error.chars()),
             "sfxResolve - Could not resolve networked SFXTrack datalock with id '" +
                 std::to_string(trackId) + "'");
   EXPECT_EQ(dangling->getSlotTrack(3), nullptr);
   EXPECT_EQ(server->getSlotTrack(3), nullptr) << "a deleted track leaves the slots";
}

TEST_F(SFXPlayListTest, SourceDumpsCallControllersLists)
{
   SFXProfile* track = profile(mOneShot, 100);
   SFXPlayList* list = playList(mOneShot, [&](SFXPlayList& l) { slots(l).track[0] = track; });
   SFXController* played = controller(list);
   ASSERT_NE(played, nullptr);
   String dump;
   system->dumpSources(&dump, false);
   // Only the start of the controller's line is compared. It was never played, so its status is
   // stopped.
   const std::string expected = std::to_string(played->getId()) + ": type=list, status=stopped, blocked=0, ";
   EXPECT_NE(std::string(dump.chars()).find(expected), std::string::npos) << dump.chars();
}

// The two general generators get known seeds, the list plays for a while, and their next numbers
// show whether anything was drawn from them.
TEST_F(SFXPlayListTest, RandomListsDrawFromTheSoundGeneratorOnly)
{
   SFXProfile* track = profile(mOneShot, 10);
   SFXPlayList* list = playList(mLooping,
                                [&](SFXPlayList& l)
                                {
                                   for (U32 s = 0; s < 4; s++)
                                   {
                                      slots(l).track[s] = track;
                                      slots(l).transitionOut[s] = SFXPlayList::TRANSITION_None;
                                      // The variances make each play draw values for volume, pitch
                                      // and fade, so the check covers playback as well as the
                                      // shuffle.
                                      slots(l).volumeScale.variance[s] = Point2F(-0.5f, 0.0f);
                                      slots(l).pitchScale.variance[s] = Point2F(-0.25f, 0.25f);
                                      slots(l).fadeTimeIn.value[s] = 0.1f;
                                      slots(l).fadeTimeIn.variance[s] = Point2F(0.0f, 0.1f);
                                   }
                                   l.setRandomMode(SFXPlayList::RANDOM_OrderedRandom);
                                });
   SFXSystem::getRandom().reseed(7);
   globalRandomGenerator.reseed(42);
   directionRandomGenerator.reseed(43);
   SFXController* played = controller(list);
   played->play();
   advanceInSteps(640);
   // Without this check the comparison below would also pass for a list that never played and so
   // never drew a number.
   EXPECT_GT(Sim::getSFXSourceSet()->size(), 1u) << "the list played";
   // A fresh generator with the same seed gives the first number of the sequence. The shared one
   // gives that number too only if nothing was drawn from it since it was reseeded.
   MRandomLCG expectedGlobal(42);
   MRandomLCG expectedDirection(43);
   EXPECT_EQ(globalRandomGenerator.next31(), expectedGlobal.next31());
   EXPECT_EQ(directionRandomGenerator.next31(), expectedDirection.next31());
}

namespace
{
// The status callback is a plain function pointer and can carry no data of its own, so the test
// passes its victim and trigger through these variables.
SFXSource* gVictim = nullptr;
SFXSource* gTrigger = nullptr;
SFXStatus gTriggerStatus = SFXStatusNull;
/// Deletes the victim when the trigger reaches the status.
void deleteVictim(SFXSource* source, S32 status)
{
   if (source == gTrigger && status == gTriggerStatus && gVictim)
   {
      SFXSource* victim = gVictim;
      // Cleared before the deletion, because deleting a source can change statuses and call this
      // function again; the null then prevents a second deletion.
      gVictim = nullptr;
      victim->deleteObject();
   }
}
} // namespace

TEST_F(SFXPlayListTest, AControllerDeletedFromAStatusCallbackStopsCleanly)
{
   SFXProfile* track = profile(mOneShot, 100);
   SFXPlayList* list = playList(mOneShot,
                                [&](SFXPlayList& l)
                                {
                                   slots(l).track[0] = slots(l).track[1] = track;
                                   // The repeat leaves instructions to run after the first child
                                   // stops, so in that case the controller is deleted in the
                                   // middle of its program.
                                   slots(l).repeatCount[0] = 2;
                                });
   // The hook is shared by the whole process, so the old one is kept and put back at the end.
   SFXSourceStatusHost saved = cbSFXSource_onStatusChange;
   cbSFXSource_onStatusChange = &deleteVictim;

   // By its own end of program, and by a child that stops while the controller waits on it.
   for (bool byChild : {false, true})
   {
      SCOPED_TRACE(byChild ? "a child's stop" : "the end of the program");
      // The guarded pointer becomes null when the object is deleted, which is how the end of the
      // loop knows that the callback did its work.
      SimObjectPtr<SFXController> played = controller(list);
      played->play();
      // One update starts the first child. The trigger can be chosen only now, because in the
      // second case it is that child.
      advance(SFXSystem::SourceUpdateInterval);
      ASSERT_FALSE(played->getSourceStack().empty());
      gVictim = played;
      // In the first case victim and trigger are the same object, so the controller is deleted
      // from inside its own change to stopped.
      gTrigger = byChild ? played->getSourceStack().last().source.get() : played.get();
      gTriggerStatus = SFXStatusStopped;
      // Long enough for all three plays of the short track, two from slot 0 and one from slot 1,
      // so the program's own end is reached as well.
      advanceInSteps(1024);
      EXPECT_EQ(played.get(), nullptr);
   }
   cbSFXSource_onStatusChange = saved;
   // Leaves no pointers to deleted sources behind for whatever runs next.
   gVictim = gTrigger = nullptr;
}
