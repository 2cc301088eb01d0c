#include "console/simTestSupport.h"

#include "core/util/journal/simEventQueue.h"
#include "platform/threads/thread.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace SimTest;

namespace
{
std::vector<std::string> gFired;

/// Records its name and the sim time it saw; may queue follow-up events when it fires.
class SimTestEvent : public SimEvent
{
public:
   explicit SimTestEvent(std::string name, std::vector<std::pair<std::string, U32>> followUps = {})
       : mName(std::move(name)), mFollowUps(std::move(followUps))
   {
   }
   void fire(SimObject* target) override
   {
      gFired.push_back(mName + "@" + std::to_string(Sim::currentTime()));
      for (auto& followUp : mFollowUps)
         Sim::queueEvent(target, new SimTestEvent(followUp.first), followUp.second);
   }

private:
   std::string mName;
   std::vector<std::pair<std::string, U32>> mFollowUps;
};

/// Native stand-ins for script functions, registered once for the whole program.
const char* recordCall(SimObject*, S32 argc, const char** argv)
{
   std::string call = argv[0];
   for (S32 i = 1; i < argc; i++)
      call += std::string(" ") + argv[i];
   gFired.push_back(call + "@" + std::to_string(Sim::currentTime()));
   return Con::cstringToReturnBuffer(("echo:" + call).c_str());
}

void registerStandIns()
{
   static bool registered = false;
   if (registered)
      return;
   registered = true;
   Con::addStringCommand(nullptr, "simTestF", recordCall, "", 0, 0);
   Con::addStringCommand("SimTestNs", "bar", recordCall, "", 0, 0);
   Con::addStringCommand("SimTestEventClass", "simTestMethod", recordCall, "", 0, 0);
}

/// Advances sim time by 1 ms at a time until 'done' is set (by another thread).
void passUntil(const std::atomic<bool>& done)
{
   for (U32 pass = 0; pass < 100000000 && !done; pass++)
   {
      Sim::advanceTime(1);
      std::this_thread::yield();
   }
}

void waitUntilPending(U32 id)
{
   for (U32 pass = 0; pass < 100000000 && !Sim::isEventPending(id); pass++)
      std::this_thread::yield();
}
} // namespace

class SimEventsTest : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      registerStandIns();
      recordMainThread();
      gFired.clear();
   }

   SimObject* classed()
   {
      SimObject* object = new SimObject();
      object->setClassName("SimTestEventClass");
      object->registerWithSim();
      return object;
   }
};

TEST_F(SimEventsTest, EventsFireInTimeOrderAndEqualTimesInQueueOrder)
{
   SimObject* target = Sim::rootGroup();
   Sim::queueEvent(target, new SimTestEvent("late-a"), 20);
   Sim::queueEvent(target, new SimTestEvent("early"), 10);
   Sim::queueEvent(target, new SimTestEvent("late-b"), 20);
   Sim::queueEvent(target, new SimTestEvent("late-c"), 20);
   Sim::advanceTime(30);
   EXPECT_EQ(gFired, (std::vector<std::string>{"early@10", "late-a@20", "late-b@20", "late-c@20"}));
   EXPECT_EQ(Sim::currentTime(), 30u);
}

TEST_F(SimEventsTest, AnEventForNowFiresOnAZeroAdvance)
{
   Sim::advanceTime(5);
   Sim::queueEvent(Sim::rootGroup(), new SimTestEvent("now"), Sim::TimeNow);
   Sim::advanceTime(0);
   EXPECT_EQ(gFired, (std::vector<std::string>{"now@5"}));
}

TEST_F(SimEventsTest, EventsQueuedWhileFiringRunInTheSameAdvanceWhenDue)
{
   Sim::queueEvent(Sim::rootGroup(), new SimTestEvent("first", {{"due", 80}, {"later", 120}}), 50);
   Sim::advanceTime(100);
   EXPECT_EQ(gFired, (std::vector<std::string>{"first@50", "due@80"}));
   EXPECT_EQ(Sim::currentTime(), 100u);
   Sim::advanceTime(20);
   EXPECT_EQ(gFired.back(), "later@120");
}

TEST_F(SimEventsTest, IdsRiseByOneAndANullTargetTakesNone)
{
   U32 first = Sim::queueEvent(Sim::rootGroup(), new SimTestEvent("a"), 10);
   EXPECT_EQ(Sim::queueEvent(nullptr, new SimTestEvent("b"), 10), 0u);
   U32 second = Sim::queueEvent(Sim::rootGroup(), new SimTestEvent("c"), 10);
   EXPECT_EQ(first, 1u);
   EXPECT_EQ(second, 2u);
}

TEST_F(SimEventsTest, ScheduleCallsAFunctionLater)
{
   std::string id = callFunction({"schedule", "100", "0", "simTestF", "x", "y"});
   EXPECT_EQ(id, "1");
   Sim::advanceTime(99);
   EXPECT_TRUE(gFired.empty());
   Sim::advanceTime(1);
   EXPECT_EQ(gFired, (std::vector<std::string>{"simTestF x y@100"}));

   EXPECT_EQ(callFunction({"schedule", "100", "1234", "simTestF"}), "0");
   EXPECT_FALSE(Sim::isEventPending(2));
   EXPECT_EQ(callFunction({"schedule", "5.9", "0", "SimTestNs::bar", "z"}), "2");
   Sim::advanceTime(5);
   EXPECT_EQ(gFired.back(), "SimTestNs z@105") << "the name is cut at \"::\"";
   EXPECT_EQ(callFunction({"schedule", "1", "0", "SimTestNs::nothing"}), "3");
   Sim::advanceTime(1);
   EXPECT_EQ(gFired.size(), 2u);
}

TEST_F(SimEventsTest, AScheduledMethodOfADeletedObjectNeverRuns)
{
   SimObject* object = classed();
   std::string kept = callMethod(object, {"schedule", "10", "simTestMethod", "a"});
   SimObject* doomed = classed();
   callMethod(doomed, {"schedule", "10", "simTestMethod", "b"});
   doomed->deleteObject();
   Sim::advanceTime(10);
   EXPECT_EQ(gFired,
             (std::vector<std::string>{std::string("simTestMethod ") + object->getIdString() + " a@10"}));
   object->deleteObject();
}

TEST_F(SimEventsTest, QueriesDescribePendingEventsAndZeroOtherwise)
{
   Sim::advanceTime(40);
   std::string id = callFunction({"schedule", "100", "0", "simTestF"});
   Sim::advanceTime(30);

   struct Case
   {
      const char* function;
      const char* pending;
      const char* gone;
   };
   const Case cases[] = {
       {"isEventPending", "1", "0"},
       {"getEventTimeLeft", "70", "0"},
       {"getScheduleDuration", "100", "0"},
       {"getTimeSinceStart", "30", "0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(callFunction({c.function, id.c_str()}), c.pending) << c.function;
   callFunction({"cancel", id.c_str()});
   for (const Case& c : cases)
      EXPECT_EQ(callFunction({c.function, id.c_str()}), c.gone) << c.function;
   callFunction({"cancel", "0"});
   EXPECT_EQ(callFunction({"getSimTargetTimeDelta"}), "0");
}

TEST_F(SimEventsTest, CancelAllDropsTheEventsOfOneObject)
{
   SimObject* object = classed();
   callMethod(object, {"schedule", "10", "simTestMethod"});
   callMethod(object, {"schedule", "20", "simTestMethod"});
   callFunction({"schedule", "10", "0", "simTestF"});
   callFunction({"cancelAll", object->getIdString()});
   Sim::advanceTime(30);
   EXPECT_EQ(gFired, (std::vector<std::string>{"simTestF@10"}));
   object->deleteObject();
}

TEST_F(SimEventsTest, QueueDeleteOfDeletesAtTheNextTick)
{
   SimObject* object = make("SimTestDoomed");
   Sim::queueDeleteOf(object);
   Sim::advanceTime(0);
   EXPECT_NE(Sim::lookupObject("SimTestDoomed"), nullptr);
   Sim::advanceTime(1);
   EXPECT_EQ(Sim::lookupObject("SimTestDoomed"), nullptr);
}

TEST_F(SimEventsTest, AWorkerThreadsCallRunsOnTheMainThread)
{
   SimObject* object = classed();
   std::atomic<bool> done{false};
   std::string functionResult, methodResult;
   std::thread worker(
       [&]
       {
          const char* argv[] = {"simTestF", "from worker"};
          functionResult = Con::executeFunction(2, argv);
          methodResult = Con::executeMethod1(object, "simTestMethod", "too");
          done = true;
       });
   passUntil(done);
   worker.join();
   EXPECT_EQ(functionResult, "echo:simTestF from worker");
   EXPECT_EQ(methodResult, std::string("echo:simTestMethod ") + object->getIdString() + " too");
   object->deleteObject();
}

TEST_F(SimEventsTest, ACallWhoseObjectIsDeletedFirstGivesAnEmptyResult)
{
   SimObject* object = classed();
   std::string result = "unset";
   std::thread worker([&] { result = Con::executeMethod0(object, "simTestMethod"); });
   waitUntilPending(1);
   object->deleteObject();
   worker.join();
   EXPECT_EQ(result, "");
   EXPECT_TRUE(gFired.empty());
}

TEST_F(SimEventsTest, ShutdownReleasesWaitingCallersAndRefusesNewOnes)
{
   std::string during = "unset", after = "unset";
   std::thread worker([&] { during = Con::executeFunction1("simTestF", "x"); });
   waitUntilPending(1);
   Sim::shutDown();
   worker.join();
   EXPECT_EQ(during, "");

   std::thread late([&] { after = Con::executeFunction1("simTestF", "y"); });
   late.join();
   EXPECT_EQ(after, "");
   EXPECT_TRUE(gFired.empty());
   EXPECT_EQ(Sim::queueEvent(Sim::rootGroup(), new SimTestEvent("refused"), 0), 0u);
}

TEST_F(SimEventsTest, ManyScheduleAndCancelPairsLeaveNothingBehind)
{
   for (int i = 0; i < 100000; i++)
   {
      std::string id = callFunction({"schedule", "50", "0", "simTestF"});
      callFunction({"cancel", id.c_str()});
      if (i % 1000 == 0)
         Sim::advanceTime(1);
   }
   Sim::advanceTime(1000);
   EXPECT_TRUE(gFired.empty());
}

TEST_F(SimEventsTest, LowerLayersPostWorkToTheMainThread)
{
   struct Work : MainThreadWork
   {
      void run() override { gFired.push_back("work"); }
   };
   std::thread poster([] { EXPECT_TRUE(Sim::postToMainThread(new Work())); });
   poster.join();
   EXPECT_TRUE(gFired.empty());
   Sim::advanceTime(0);
   EXPECT_EQ(gFired, (std::vector<std::string>{"work"}));

   Sim::shutDown();
   EXPECT_FALSE(Sim::postToMainThread(new Work()));
}
