// Image slots on a server shape: the trace of entered states on a stepped clock (zero timeouts,
// a trigger held through a waiting state, re-entry), the remainder of a step, energy as ammo,
// cycles cut with one line, pending images, mount callbacks, mass and scripts deleting the shape.

#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/shapeImageData.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class ShapeBaseImageTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      execFixture("image.cs");
      shape = makeShape();
      eval(("$shape = " + std::to_string(shape->getId()) + "; $tick = 0;").c_str());
      clearLog();
      takeLines();
   }
   void TearDown() override
   {
      eval("$shape = \"\"; $tick = 0;");
      ShapeFixture::TearDown();
   }

   static ShapeBaseImageData* image(const char* name)
   {
      return Sim::lookupObjectOf<ShapeBaseImageData>(name);
   }
   void mount(const char* name, S32 slot = 0, bool loaded = false)
   {
      shape->requestImageMount(image(name), slot, loaded, 0);
   }
   /// Sets $tick and runs one server tick.
   void tick(S32 number)
   {
      eval(("$tick = " + std::to_string(number) + ";").c_str());
      shape->tickStep(nullptr);
   }
   S32 linesWith(const std::string& text)
   {
      const std::vector<std::string> lines = takeLines();
      return S32(std::count_if(lines.begin(), lines.end(),
                               [&](const std::string& line)
                               { return line.find(text) != std::string::npos; }));
   }

   ShapeBase* shape = nullptr;
};

TEST_F(ShapeBaseImageTest, TheTraceOfEnteredStatesFollowsTheRules)
{
   mount("TraceGun");
   const struct
   {
      S32 tick;
      const char* action;
   } script[] = {{2, "trigger down"}, {7, "trigger up"}, {9, "target on"}, {12, "target off"}};
   for (S32 t = 1; t <= 13; t++)
   {
      for (const auto& step : script)
         if (step.tick == t)
         {
            eval(("$tick = " + std::to_string(t) + ";").c_str());
            const std::string action = step.action;
            if (action == "trigger down")
               shape->setImageTrigger(0, true);
            else if (action == "trigger up")
               shape->setImageTrigger(0, false);
            else
               shape->setImageTarget(0, action == "target on");
         }
      tick(t);
      // Each re-entry of Hold starts its timeout again.
      if (t == 11)
      {
         EXPECT_EQ(shape->images[0].stateTimeLeft, 0.5f);
      }
   }
   // Activate waits 0.1 s (4 ticks) with the trigger held; Ready leaves at once for Fire, whose
   // zero timeout leads on to Recover in the same entry; Ready's own script never runs then.
   // Hold re-enters itself every tick while the target input stays on (on its first entry the
   // immediate transition to itself comes before its script).
   EXPECT_EQ(log(), "Activate@0;onMount 0 0;"
                    "Fire@4;Recover@4;Fire@6;Recover@6;Ready@8;Hold@9;Hold@10;Hold@11;Ready@12;");
   EXPECT_EQ(shape->images[0].fireSerial, 2u);
   EXPECT_STREQ(shape->imageStateName(0), "Ready");
}

TEST_F(ShapeBaseImageTest, ATriggerTakesEffectInTheSameCall)
{
   mount("TraceGun");
   for (S32 t = 1; t <= 4; t++)
      tick(t);
   ASSERT_STREQ(shape->imageStateName(0), "Ready");
   clearLog();
   eval("$tick = 5;");
   shape->setImageTrigger(0, true);
   EXPECT_EQ(log(), "Fire@5;Recover@5;");
   EXPECT_TRUE(shape->imageTrigger(0));
   EXPECT_TRUE(shape->dirtyMask() & ShapeBase::ImageMaskN);
}

TEST_F(ShapeBaseImageTest, TheRemainderOfAStepGoesOnOnlyWhenAsked)
{
   const struct
   {
      const char* image;
      F32 timeLeft;
   } rows[] = {{"ShortGun", 0.1f}, {"RemainderGun", 0.1f - 0.022f}};
   for (const auto& row : rows)
   {
      mount(row.image);
      shape->stepImageState(0, 0.032f);
      EXPECT_STREQ(shape->imageStateName(0), "Long") << row.image;
      EXPECT_NEAR(shape->images[0].stateTimeLeft, row.timeLeft, 1e-6f) << row.image;
   }
}

TEST_F(ShapeBaseImageTest, EnergyAboveTheMinimumIsAmmo)
{
   mount("EnergyGun");
   const struct
   {
      F32 energy;
      F32 dt;
      bool ammo;
      F32 after;
   } rows[] = {{2.0f, 0.0f, false, 2.0f},
               {2.5f, 0.0f, true, 2.5f},
               {2.5f, 0.032f, true, 2.18f},
               {2.2f, 0.032f, false, 1.88f}};
   for (const auto& row : rows)
   {
      shape->assignEnergyLevel(row.energy);
      shape->stepImageState(0, row.dt);
      EXPECT_EQ(shape->images[0].ammoState, row.ammo) << row.energy;
      EXPECT_NEAR(shape->getEnergyLevel(), row.after, 1e-5f) << row.energy;
   }
   // Scripts cannot set the ammo of an energy image.
   shape->setImageAmmo(0, true);
   EXPECT_FALSE(shape->images[0].ammoState);
}

TEST_F(ShapeBaseImageTest, EachTickSetsTheWetInputOfSlotZeroAndTheMotionInputOfEverySlot)
{
   mount("TraceGun", 0);
   mount("TraceGun", 1);
   Move turning;
   turning.yaw = 0.1f;
   const struct
   {
      F32 submersion;
      const Move* move;
      bool wet, motion;
   } rows[] = {{0.5f, &turning, true, true}, {0.4f, nullptr, false, false}, {0.41f, nullptr, true, false}};
   for (const auto& row : rows)
   {
      shape->submersion = row.submersion;
      shape->tickStep(row.move);
      EXPECT_EQ(shape->images[0].wetState, row.wet) << row.submersion;
      EXPECT_FALSE(shape->images[1].wetState) << "only slot 0 gets wet";
      for (S32 slot = 0; slot < ShapeBase::MaxImageSlots; slot++)
         EXPECT_EQ(shape->images[slot].motionState, row.motion) << row.submersion << " slot " << slot;
   }
}

TEST_F(ShapeBaseImageTest, AStateCycleStopsWithOneLineWhileTheServerTicks)
{
   const struct
   {
      const char* image;
      const char* line;
   } rows[] = {
       // 31 entries end in Tick; the 256 passes of a step end wherever the tiny timeouts got to.
       {"CycleGun", "ShapeBaseImageData - state cycle at \"Tick\" in image \"CycleGun\""},
       {"FlickerGun", "\" in image \"FlickerGun\""},
   };
   for (const auto& row : rows)
   {
      takeLines();
      mount(row.image);
      for (S32 t = 1; t <= 5; t++)
         tick(t);
      EXPECT_EQ(linesWith(row.line), 1) << row.image;
      EXPECT_EQ(shape->mountedImage(0), image(row.image));
      shape->releaseImageSlot(0);
   }
   // A new mount may report again.
   mount("CycleGun");
   EXPECT_EQ(linesWith(rows[0].line), 1);
}

TEST_F(ShapeBaseImageTest, APendingImageWaitsForAStateThatAllowsTheChange)
{
   mount("BusyGun");
   mount("TraceGun", 0, true);
   EXPECT_EQ(shape->mountedImage(0), image("BusyGun"));
   EXPECT_EQ(shape->pendingImageOf(0), image("TraceGun"));
   // Mounting the busy image again only drops the pending change.
   mount("BusyGun");
   EXPECT_EQ(shape->pendingImageOf(0), nullptr);
   mount("TraceGun", 0, true);
   shape->setImageTarget(0, true);
   for (S32 t = 1; t <= 3; t++)
      tick(t);
   EXPECT_EQ(shape->mountedImage(0), image("BusyGun"));
   tick(4);
   // Idle allows the change: the pending image comes with its loaded value, every other input off.
   EXPECT_EQ(shape->mountedImage(0), image("TraceGun"));
   EXPECT_STREQ(shape->imageStateName(0), "Activate");
   EXPECT_TRUE(shape->images[0].loadedState);
   EXPECT_FALSE(shape->images[0].triggerState);
   EXPECT_FALSE(shape->images[0].targetState);

   // Unmounting never waits; the target and wet inputs outlive the image.
   mount("BusyGun");
   shape->setImageTarget(0, true);
   shape->images[0].wetState = true;
   EXPECT_TRUE(shape->releaseImageSlot(0));
   EXPECT_EQ(shape->mountedImage(0), nullptr);
   EXPECT_TRUE(shape->images[0].targetState);
   EXPECT_TRUE(shape->images[0].wetState);
   EXPECT_FALSE(shape->releaseImageSlot(0));
}

TEST_F(ShapeBaseImageTest, MountingTheMountedImageAgainLeavesItsStateAndTime)
{
   mount("TraceGun");
   shape->stepImageState(0, 0.032f);
   const F32 timeLeft = shape->images[0].stateTimeLeft;
   ASSERT_STREQ(shape->imageStateName(0), "Activate");
   ASSERT_GT(timeLeft, 0.0f);
   clearLog();
   EXPECT_TRUE(shape->requestImageMount(image("TraceGun"), 0, true, 0));
   EXPECT_STREQ(shape->imageStateName(0), "Activate");
   EXPECT_EQ(shape->images[0].stateTimeLeft, timeLeft);
   EXPECT_FALSE(shape->images[0].loadedState) << "the inputs stay as they were";
   EXPECT_EQ(log(), "") << "neither unmounted nor mounted again";
}

TEST_F(ShapeBaseImageTest, AServerAnimatesOnlyTheImagesThatAskForIt)
{
   // Both images' shape has a "spin" sequence; only the one animated on the server gets threads.
   const struct
   {
      const char* image;
      bool threads;
   } cases[] = {{"TraceGun", false}, {"SpinGun", true}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.image);
      mount(c.image);
      const ShapeBase::ImageSlot& slot = shape->images[0];
      ASSERT_NE(slot.shapeInstances[0], nullptr);
      EXPECT_EQ(slot.spinThreads[0] != nullptr, c.threads);
      EXPECT_EQ(slot.ambientThreads[0], nullptr) << "the shape has no ambient sequence";
      shape->releaseImageSlot(0);
      EXPECT_EQ(slot.shapeInstances[0], nullptr);
      EXPECT_EQ(slot.spinThreads[0], nullptr);
   }
}

TEST_F(ShapeBaseImageTest, ADeletedImageDatablockEmptiesItsSlotsAndLeavesThePendingOnes)
{
   // Deleted by script, or replaced by a server sending its id with another class.
   eval("datablock ShapeBaseImageData(DoomedGun : TraceGun) {};");
   mount("DoomedGun", 0);
   mount("DoomedGun", 1);
   mount("BusyGun", 2);
   mount("DoomedGun", 2);
   ASSERT_EQ(shape->pendingImageOf(2), image("DoomedGun"));
   eval("DoomedGun.delete();");
   EXPECT_EQ(shape->mountedImage(0), nullptr);
   EXPECT_EQ(shape->mountedImage(1), nullptr);
   EXPECT_EQ(shape->mountedImage(2), image("BusyGun"));
   EXPECT_EQ(shape->pendingImageOf(2), nullptr);
   for (S32 t = 1; t <= 8; t++)
      tick(t);
   EXPECT_EQ(shape->mountedImage(2), image("BusyGun"));
   // The slots mount again, and a later deletion of another image is told too.
   mount("TraceGun", 0);
   EXPECT_EQ(shape->mountedImage(0), image("TraceGun"));
   EXPECT_TRUE(shape->releaseImageSlot(2));
   eval("BusyGun.delete();");
   EXPECT_EQ(shape->mountedImage(0), image("TraceGun"));
}

extern "C"
{
   void set_cbShapeBaseImageData_onMount(void (*host)(SimObject* data, SimObject* object, S32 slot, F32 dt));
   void set_cbShapeBaseImageData_onUnmount(void (*host)(SimObject* data, SimObject* object, S32 slot,
                                                        F32 dt));
}

namespace
{
std::vector<std::string> gImageHostLog;
void hostImage(const char* what, SimObject* data, SimObject* object, S32 slot)
{
   gImageHostLog.push_back(std::string(what) + " " + data->getName() + " " + object->getIdString() + " " +
                           std::to_string(slot));
}
void hostMount(SimObject* data, SimObject* object, S32 slot, F32)
{
   hostImage("mount", data, object, slot);
}
void hostUnmount(SimObject* data, SimObject* object, S32 slot, F32)
{
   hostImage("unmount", data, object, slot);
}
} // namespace

TEST_F(ShapeBaseImageTest, InstalledHostFunctionsHearMountsInsteadOfTheScript)
{
   gImageHostLog.clear();
   set_cbShapeBaseImageData_onMount(&hostMount);
   set_cbShapeBaseImageData_onUnmount(&hostUnmount);
   mount("TraceGun", 2);
   EXPECT_EQ(log(), "Activate@0;") << "the image's states run, its script onMount does not";
   clearLog();
   shape->releaseImageSlot(2);
   set_cbShapeBaseImageData_onMount(nullptr);
   set_cbShapeBaseImageData_onUnmount(nullptr);
   const std::string id = shape->getIdString();
   EXPECT_EQ(gImageHostLog,
             (std::vector<std::string>{"mount TraceGun " + id + " 2", "unmount TraceGun " + id + " 2"}));
   EXPECT_EQ(log(), "") << "the script's onUnmount is not called as well";
   mount("TraceGun", 1);
   EXPECT_EQ(log(), "Activate@0;onMount 1 0;");
}

TEST_F(ShapeBaseImageTest, MountingCallsBackAndAddsTheMass)
{
   const F32 base = shape->massTotal;
   mount("TraceGun", 2);
   EXPECT_EQ(log(), "Activate@0;onMount 2 0;");
   EXPECT_EQ(shape->massTotal, base + 3.0f);
   EXPECT_EQ(shape->mountSlotOf(image("TraceGun")), 2);
   EXPECT_TRUE(shape->imageHasState(2, "recover"));
   EXPECT_FALSE(shape->imageHasState(2, ""));
   clearLog();
   shape->releaseImageSlot(2);
   EXPECT_EQ(log(), "onUnmount 2;");
   EXPECT_EQ(shape->massTotal, base);

   // A negative image mass that leaves no mass at all gives no inverse, not infinity.
   image("TraceGun")->mass = -base;
   mount("TraceGun", 1);
   EXPECT_EQ(shape->massTotal, 0.0f);
   EXPECT_EQ(shape->massInverse, 0.0f);
}

TEST_F(ShapeBaseImageTest, ScriptsDeletingTheShapeStopTheMachine)
{
   const char* const where[] = {"Activate", "onMount", "Fire"};
   for (const char* place : where)
   {
      SCOPED_TRACE(place);
      shape = makeShape();
      eval(("$shape = " + std::to_string(shape->getId()) + "; $deleteIn = \"" + place + "\";").c_str());
      SimObjectPtr<ShapeBase> watched(shape);
      clearLog();
      mount("TraceGun");
      if (watched)
      {
         for (S32 t = 1; t <= 4; t++)
            tick(t);
         if (watched)
            shape->setImageTrigger(0, true);
      }
      EXPECT_FALSE(watched);
      // Nothing after the deleting script ran.
      const std::string trace = log();
      const std::string last = place == std::string("onMount") ? "onMount 0 0" : std::string(place) + "@";
      EXPECT_NE(trace.find(last), std::string::npos) << trace;
      EXPECT_EQ(trace.find("Recover"), std::string::npos) << trace;
   }
}
} // namespace

namespace
{
F32 spinSpeed(ShapeBase* shape)
{
   const ShapeBase::ImageSlot& slot = shape->images[0];
   return slot.shapeInstances[0]->threadSpeed(slot.spinThreads[0]);
}

TEST_F(ShapeBaseImageTest, SpinFollowsTheStateTime)
{
   mount("SpinGun");
   ASSERT_NE(shape->images[0].spinThreads[0], nullptr);
   const struct
   {
      const char* state;
      F32 speed;
   } rows[] = {
       {"Up", 0.32f},  // 0.032 of 0.1 s gone
       {"Up", 0.64f},  //
       {"Up", 0.96f},  //
       {"Down", 1.0f}, // Up ran out at full speed: Down starts from there
   };
   for (const auto& row : rows)
   {
      shape->stepImageState(0, 0.032f);
      EXPECT_STREQ(shape->imageStateName(0), row.state);
      EXPECT_NEAR(spinSpeed(shape), row.speed, 1e-4f) << row.state;
   }

   // Without a timeout the spin goes straight to its end value and the time left stays.
   mount("InstantSpinGun");
   shape->stepImageState(0, 0.032f);
   EXPECT_EQ(spinSpeed(shape), 1.0f);
   shape->setImageTrigger(0, true);
   EXPECT_STREQ(shape->imageStateName(0), "Down");
   EXPECT_EQ(spinSpeed(shape), 0.0f);
   EXPECT_EQ(shape->images[0].stateTimeLeft, 0.0f);

   // Turned round part way, the spin goes on from the speed it had: the new state's time left is
   // cut to match, so it also runs out sooner.
   mount("TurnedSpinGun");
   shape->stepImageState(0, 0.032f);
   ASSERT_NEAR(spinSpeed(shape), 0.32f, 1e-4f);
   const struct
   {
      bool trigger;
      const char* state;
      F32 timeLeft;
      F32 speed;
   } turns[] = {
       {true, "Down", 0.032f, 0.32f}, // 0.068 s of Up left: Down enters with 0.032
       {false, "Up", 0.068f, 0.32f},  // and back again
   };
   for (const auto& turn : turns)
   {
      shape->setImageTrigger(0, turn.trigger);
      EXPECT_STREQ(shape->imageStateName(0), turn.state);
      EXPECT_NEAR(shape->images[0].stateTimeLeft, turn.timeLeft, 1e-6f) << turn.state;
      EXPECT_NEAR(spinSpeed(shape), turn.speed, 1e-4f) << turn.state;
   }
}

class ShapeBaseImageGhostTest : public ShapeBaseTestSupport::ShapeGhostFixture
{
protected:
   void SetUp() override
   {
      ShapeGhostFixture::SetUp();
      execFixture("image.cs");
      clearLog();
   }
   static ShapeBaseImageData* image(const char* name)
   {
      return Sim::lookupObjectOf<ShapeBaseImageData>(name);
   }
};

TEST_F(ShapeBaseImageGhostTest, AClientEntersTheFireStateOnlyWhenTold)
{
   ASSERT_TRUE(ghost->isClientObject());
   ghost->requestImageMount(image("TraceGun"), 0, false, 0);
   // Scripts never run on clients, and trigger calls are the server's.
   EXPECT_EQ(log(), "");
   ghost->setImageTrigger(0, true);
   EXPECT_FALSE(ghost->images[0].triggerState);
   ghost->images[0].triggerState = true;
   for (S32 t = 0; t < 4; t++)
      ghost->stepImageState(0, 0.032f);
   // Ready would go on to Fire: the client waits for the server's word.
   EXPECT_STREQ(ghost->imageStateName(0), "Ready");
   ghost->enterImageState(0, image("TraceGun")->firstFireState, true);
   EXPECT_STREQ(ghost->imageStateName(0), "Recover");
   EXPECT_EQ(ghost->images[0].fireSerial, 0u);
}
} // namespace

namespace
{
TEST_F(ShapeBaseImageGhostTest, TriggersAreTheServersWhileTheOtherInputsWorkOnGhostsToo)
{
   ASSERT_TRUE(shape->requestImageMount(image("TraceGun"), 0, true, 0));
   ghost->requestImageMount(image("TraceGun"), 0, true, 0);
   const std::string server = shape->getIdString();
   const std::string client = ghost->getIdString();

   // On the server a press is stored once and answered true both times.
   shape->clearDirtyBits(~0u);
   EXPECT_EQ(eval(("return " + server + ".setImageTrigger(0, true);").c_str()), "1");
   EXPECT_NE(shape->dirtyMask() & ShapeBase::ImageMaskN, 0u);
   shape->clearDirtyBits(~0u);
   EXPECT_EQ(eval(("return " + server + ".setImageTrigger(0, true);").c_str()), "1");
   EXPECT_EQ(shape->dirtyMask() & ShapeBase::ImageMaskN, 0u);

   // A ghost ignores the trigger calls and reads its triggers as released.
   ghost->images[0].altTriggerState = true;
   EXPECT_EQ(eval(("return " + client + ".setImageTrigger(0, true);").c_str()), "0");
   EXPECT_FALSE(ghost->images[0].triggerState);
   EXPECT_EQ(eval(("return " + client + ".getImageAltTrigger(0);").c_str()), "0");
   // A generic trigger is stored on a ghost with its update bit, and read back.
   ghost->clearDirtyBits(~0u);
   EXPECT_EQ(eval(("return " + client + ".setImageGenericTrigger(0, 1, true);").c_str()), "1");
   EXPECT_TRUE(ghost->images[0].genericTriggerState[1]);
   EXPECT_NE(ghost->dirtyMask() & ShapeBase::ImageMaskN, 0u);
   EXPECT_EQ(eval(("return " + client + ".getImageGenericTrigger(0, 1);").c_str()), "1");
}
} // namespace
