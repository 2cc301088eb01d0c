#include "console/simTestSupport.h"

#include "console/scriptEval.h"
#include "core/util/journal/simEventQueue.h"
#include "platform/threads/thread.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace SimTest;

namespace
{
// Shared by all tests and written without a lock: entries are added as events fire on the thread
// that advances time, not on the workers that queue them.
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
      // The second value is an absolute sim time, not a delay: {"due", 80} queued by an event
      // firing at 50 is meant for 80, not 130.
      for (auto& followUp : mFollowUps)
         Sim::queueEvent(target, new SimTestEvent(followUp.first), followUp.second);
   }

private:
   std::string mName;
   std::vector<std::pair<std::string, U32>> mFollowUps;
};

/// Queues a copy of itself for "now" each time it fires.
class RepeatingEvent : public SimEvent
{
public:
   void fire(SimObject* target) override
   {
      gFired.push_back("tick@" + std::to_string(Sim::currentTime()));
      Sim::queueEvent(target, new RepeatingEvent(), Sim::TimeNow);
   }
};

/// Runs a piece of test code when it fires.
class CallbackEvent : public SimEvent
{
public:
   explicit CallbackEvent(std::function<void()> callback) : mCallback(std::move(callback)) {}
   void fire(SimObject*) override { mCallback(); }

private:
   // Callbacks here capture test locals by reference, so they have to fire before the test that
   // queued them returns.
   std::function<void()> mCallback;
};

/// Native stand-ins for script functions, registered once for the whole program.
const char* recordCall(SimObject*, S32 argc, const char** argv)
{
   // argv[0] is the name the call was made with. For a method, argv[1] is the object's id, so the
   // log reads "simTestMethod <id> a@10".
   std::string call = argv[0];
   for (S32 i = 1; i < argc; i++)
      call += std::string(" ") + argv[i];
   // The time goes into the log but not into the returned text, so a worker's result can be
   // compared even when the sim time of its call is unpredictable.
   gFired.push_back(call + "@" + std::to_string(Sim::currentTime()));
   // The joined string is a temporary that dies with this statement, so its c_str() could not be
   // returned directly.
   return Con::cstringToReturnBuffer(("echo:" + call).c_str());
}

void registerStandIns()
{
   // Outlives each fixture, so later SetUp calls return early. The registrations also have to
   // survive Sim::shutDown, since tests restart the sim and go on using simTestF.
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
   // Advancing is what lets a worker's queued call fire and the worker get its result. The pass
   // limit ends the loop even if the flag is never set.
   for (U32 pass = 0; pass < 100000000 && !done; pass++)
   {
      Sim::advanceTime(1);
      std::this_thread::yield();
   }
}

// Leaves sim time alone, so the awaited event is still queued on return. Ids start at 1 in a fresh
// sim, which lets a caller name the id before the worker has queued anything.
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
      // The log is global, so entries from the previous test would otherwise show up in this one.
      gFired.clear();
   }

   // Gives an object that simTestMethod can be called on: the class name has to match the
   // namespace used in registerStandIns. The caller deletes the object.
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
   // The clock ends at the time asked for, not at the last event's time of 20.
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
   // Reaches exactly 120, which shows that the end of an advance is inclusive.
   Sim::advanceTime(20);
   EXPECT_EQ(gFired.back(), "later@120");
}

TEST_F(SimEventsTest, OrderIsTimeThenQueueingAndEventsForTimesReachedWaitForTheNextAdvance)
{
   struct Posted
   {
      const char* name;
      U32 time;
      std::vector<std::pair<std::string, U32>> followUps;
   };
   // All posts are queued before the first advance. Each advance is a delta, and the list at the
   // same index holds only what fired during that advance.
   struct Case
   {
      const char* name;
      std::vector<Posted> posted;
      std::vector<U32> advances;
      std::vector<std::vector<std::string>> firedPerAdvance;
   };
   const U32 now = Sim::TimeNow;
   // The rule behind the table: an event queued while another fires runs in the same advance only
   // if its time is later than the clock and within the target. With the clock at 50 and a target
   // of 100, 51 fires at once, 30 and 50 wait and are logged at 100 by the next advance, and 101
   // waits until the clock gets there.
   const Case cases[] = {
       {"earlier times first, equal times in queueing order",
        {{"t20a", 20, {}}, {"t10a", 10, {}}, {"t20b", 20, {}}, {"t10b", 10, {}}, {"t15", 15, {}}},
        {30},
        {{"t10a@10", "t10b@10", "t15@15", "t20a@20", "t20b@20"}}},
       {"now, queued while firing, waits for the next advance",
        {{"first", 50, {{"again", now}}}},
        {100, 0},
        {{"first@50"}, {"again@100"}}},
       {"times already reached wait too; later ones due by the target fire in the same advance",
        {{"first", 50, {{"past", 30}, {"same", 50}, {"soon", 51}, {"beyond", 101}}}},
        {100, 0, 1},
        {{"first@50", "soon@51"}, {"past@100", "same@100"}, {"beyond@101"}}},
       {"waiting events keep their order, ahead of later ones",
        {{"first", 50, {{"w1", now}, {"w2", now}}}, {"late", 150, {}}, {"at100", 100, {}}},
        {100, 100},
        {{"first@50", "at100@100"}, {"w1@100", "w2@100", "late@150"}}},
       {"an event for now queued outside an advance fires on the next, even a zero one",
        {{"now", now, {}}},
        {0},
        {{"now@0"}}},
   };
   for (const Case& c : cases)
   {
      // A restart puts the clock back to 0 and empties the queue, so each case can use absolute
      // times.
      Sim::shutDown();
      Sim::startUp();
      for (const Posted& posted : c.posted)
         Sim::queueEvent(Sim::rootGroup(), new SimTestEvent(posted.name, posted.followUps), posted.time);
      // Must stop the test on a mismatch, because the loop below indexes both lists by the size of
      // the first.
      ASSERT_EQ(c.advances.size(), c.firedPerAdvance.size()) << c.name;
      for (size_t i = 0; i < c.advances.size(); i++)
      {
         gFired.clear();
         Sim::advanceTime(c.advances[i]);
         EXPECT_EQ(gFired, c.firedPerAdvance[i]) << c.name << ", advance " << i;
      }
   }
}

TEST_F(SimEventsTest, AZeroDelaySelfReschedulerFiresOncePerAdvance)
{
   // Each tick queues its successor for the time just reached, so the successor waits for the next
   // advance, which starts 10 later: 0, 10, 20. If it ran in the same advance, that advance would
   // never end.
   Sim::queueEvent(Sim::rootGroup(), new RepeatingEvent(), Sim::TimeNow);
   for (int i = 0; i < 3; i++)
      Sim::advanceTime(10);
   EXPECT_EQ(gFired, (std::vector<std::string>{"tick@0", "tick@10", "tick@20"}));

   // The script form: schedule(0, ...) from inside the scheduled function.
   gFired.clear();
   Sim::shutDown();
   Sim::startUp();
   // schedule takes a delay, unlike queueEvent. The second argument, 0, means no object, so a
   // plain function is called.
   Con::evaluateScript("function simTestTicker() { simTestF(); schedule(0, 0, simTestTicker); }"
                       "schedule(0, 0, simTestTicker);");
   for (int i = 0; i < 3; i++)
      Sim::advanceTime(10);
   EXPECT_EQ(gFired, (std::vector<std::string>{"simTestF@0", "simTestF@10", "simTestF@20"}));
}

TEST_F(SimEventsTest, AWaitingEventCanBeQueriedAndCancelledAndLeavesWithItsObject)
{
   SimObject* object = make();
   U32 waiting = 0, waitingOnObject = 0;
   // Ids are written by this callback at 50 and read by the one at 60, within a single advance.
   // Both events it queues are for a time already reached, so they are still waiting at 60.
   Sim::queueEvent(Sim::rootGroup(),
                   new CallbackEvent(
                       [&]
                       {
                          waiting = Sim::queueEvent(Sim::rootGroup(), new SimTestEvent("w"), Sim::TimeNow);
                          waitingOnObject = Sim::queueEvent(object, new SimTestEvent("o"), Sim::TimeNow);
                       }),
                   50);
   Sim::queueEvent(Sim::rootGroup(),
                   new CallbackEvent(
                       [&]
                       {
                          EXPECT_TRUE(Sim::isEventPending(waiting));
                          // An event for now keeps the time at which it was queued: 50 - 60 = -10.
                          // The result is therefore signed, and negative for a waiting event.
                          EXPECT_EQ(Sim::eventTimeLeft(waiting), -10);
                          Sim::dropQueuedEvent(waiting);
                          object->deleteObject();
                       }),
                   60);
   Sim::advanceTime(100);
   EXPECT_FALSE(Sim::isEventPending(waiting));
   EXPECT_FALSE(Sim::isEventPending(waitingOnObject));
   // A zero advance would fire the waiting events if either were still queued.
   Sim::advanceTime(0);
   EXPECT_TRUE(gFired.empty());
}

TEST_F(SimEventsTest, QueueingCancellingAndFiringMatchAnOrderedReference)
{
   // A seeded mix of posts, cancels and advances against a multimap keyed by (time, queueing order).
   std::map<std::pair<U32, U32>, std::string> reference;
   // Leads from an event id to its entry in the reference, so that a cancel can remove the same
   // event from both sides.
   std::map<U32, std::pair<U32, U32>> keyOfId;
   std::vector<std::string> expected;
   U32 state = 12345;
   auto next = [&state](U32 range)
   {
      // Unsigned overflow wraps by definition, so the fixed seed gives the same sequence on every
      // run. The low bits of such a generator repeat quickly, hence the shift before the
      // remainder.
      state = state * 1103515245u + 12345u;
      return (state >> 8) % range;
   };
   for (U32 step = 0; step < 5000; step++)
   {
      const U32 choice = next(10);
      // Six in ten steps post, two cancel and two advance. A cancel with nothing pending falls
      // through to an advance.
      if (choice < 6)
      {
         const U32 time = Sim::currentTime() + next(60);
         std::string name = "e";
         name += std::to_string(step);
         const U32 id = Sim::queueEvent(Sim::rootGroup(), new SimTestEvent(name), time);
         // The step number only rises, so events with equal times sort in queueing order and no
         // two keys collide.
         reference[{time, step}] = name + "@" + std::to_string(time);
         keyOfId[id] = {time, step};
      }
      else if (choice < 8 && !keyOfId.empty())
      {
         auto victim = keyOfId.begin();
         std::advance(victim, next(U32(keyOfId.size())));
         Sim::dropQueuedEvent(victim->first);
         reference.erase(victim->second);
         // Erased last, because the id and the key are read through this iterator.
         keyOfId.erase(victim);
      }
      else
      {
         // Moves at most 24 ahead while posts reach up to 59 ahead, so events tend to stay queued
         // across several advances and can still be cancelled.
         const U32 target = Sim::currentTime() + next(25);
         while (!reference.empty() && reference.begin()->first.first <= target)
         {
            expected.push_back(reference.begin()->second);
            reference.erase(reference.begin());
         }
         // Fired events must leave this map too, or a later step could pick one as a cancel
         // victim.
         for (auto id = keyOfId.begin(); id != keyOfId.end();)
            id = id->second.first <= target ? keyOfId.erase(id) : std::next(id);
         Sim::runEventsUntil(target);
      }
   }
   EXPECT_EQ(gFired, expected);
}

TEST_F(SimEventsTest, IdsRiseByOneAndANullTargetTakesNone)
{
   U32 first = Sim::queueEvent(Sim::rootGroup(), new SimTestEvent("a"), 10);
   // The refused event returns 0 and uses up no id, so the next one gets 2 rather than 3.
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

   // No object has id 1234, so nothing is queued and id 2 stays free for the next successful
   // schedule.
   EXPECT_EQ(callFunction({"schedule", "100", "1234", "simTestF"}), "0");
   EXPECT_FALSE(Sim::isEventPending(2));
   // The fraction is dropped: 5.9 becomes 5, so the call fires at 100 + 5 = 105.
   EXPECT_EQ(callFunction({"schedule", "5.9", "0", "SimTestNs::bar", "z"}), "2");
   Sim::advanceTime(5);
   EXPECT_EQ(gFired.back(), "SimTestNs z@105") << "the name is cut at \"::\"";
   // An unknown function still gets an id. The missing name only matters when the event fires, and
   // then nothing is logged.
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

TEST_F(SimEventsTest, AnObjectsEventsGoWithItWhoeverQueuedThemAndWhateverFiredBefore)
{
   // Events queued by another thread, one of an object whose earlier event fired, and one queued
   // again after a cancel: each object's deletion takes its own and leaves the others.
   SimObject* fromWorker = classed();
   SimObject* firedBefore = classed();
   SimObject* kept = classed();
   Sim::queueEvent(firedBefore, new SimTestEvent("first"), 5);
   Sim::advanceTime(5);
   std::thread worker(
       [&]
       {
          Sim::queueEvent(fromWorker, new SimTestEvent("worker"), 10);
          Sim::queueEvent(kept, new SimTestEvent("kept"), 10);
       });
   // Both worker events must be in the queue before any object is deleted, or the test would not
   // show that deletion removes them.
   worker.join();
   Sim::queueEvent(firedBefore, new SimTestEvent("second"), 10);
   const U32 cancelled = Sim::queueEvent(kept, new SimTestEvent("cancelled"), 10);
   Sim::dropQueuedEvent(cancelled);
   fromWorker->deleteObject();
   firedBefore->deleteObject();
   // Moves the clock from 5 to 15, past the absolute time 10 that all these events were queued
   // for.
   Sim::advanceTime(10);
   EXPECT_EQ(gFired, (std::vector<std::string>{"first@5", "kept@10"}));
   kept->deleteObject();
}

TEST_F(SimEventsTest, QueriesDescribePendingEventsAndZeroOtherwise)
{
   // Starts away from 0 so that a query mixing up absolute and relative times would show. The
   // event is queued at 40 and due at 140; at 70 it has 70 left and 30 behind it.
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
   // 0 is what a refused schedule returns, so a script can end up passing it to cancel.
   callFunction({"cancel", "0"});
   EXPECT_EQ(callFunction({"getSimTargetTimeDelta"}), "0");
}

TEST_F(SimEventsTest, CancelAllDropsTheEventsOfOneObject)
{
   SimObject* object = classed();
   callMethod(object, {"schedule", "10", "simTestMethod"});
   callMethod(object, {"schedule", "20", "simTestMethod"});
   // Belongs to no particular object, so it has to survive the cancelAll below.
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
   // A zero advance must not delete the object yet; the deletion is due one millisecond later.
   Sim::advanceTime(0);
   EXPECT_NE(Sim::lookupObject("SimTestDoomed"), nullptr);
   Sim::advanceTime(1);
   // Looked up by name because the pointer no longer refers to a live object.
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
          // Blocks the worker until the main thread fires the queued call, so the main thread has
          // to keep advancing rather than go straight to join.
          functionResult = Con::executeFunction(2, argv);
          methodResult = Con::executeMethod1(object, "simTestMethod", "too");
          // Set last, so that both results are in place before the main thread stops advancing.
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
   // Once the call is queued and time stands still, the deletion is sure to come before it can
   // run. Deleting the object then has to wake the worker, or join would never return.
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
   // No time has passed, so the worker's call is still queued. Shutdown has to drop it and hand
   // the worker an empty result.
   Sim::shutDown();
   worker.join();
   EXPECT_EQ(during, "");

   // Nothing advances time any more, so this call has to return at once instead of waiting.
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
      // Lets time pass between batches, 100 ms in all, so events from early pairs would come due
      // during the loop if their cancel had not worked.
      if (i % 1000 == 0)
         Sim::advanceTime(1);
   }
   // Goes well past the 50 ms delay of the last pairs.
   Sim::advanceTime(1000);
   EXPECT_TRUE(gFired.empty());
}

TEST_F(SimEventsTest, LowerLayersPostWorkToTheMainThread)
{
   struct Work : MainThreadWork
   {
      void run() override { gFired.push_back("work"); }
   };
   // Unlike the script calls, posting does not wait for the work to run: the thread can be joined
   // before time advances.
   std::thread poster([] { EXPECT_TRUE(Sim::postToMainThread(new Work())); });
   poster.join();
   EXPECT_TRUE(gFired.empty());
   Sim::advanceTime(0);
   EXPECT_EQ(gFired, (std::vector<std::string>{"work"}));

   Sim::shutDown();
   // After shutdown the return value is how a poster learns that its work was not accepted.
   EXPECT_FALSE(Sim::postToMainThread(new Work()));
}
