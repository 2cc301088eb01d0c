// The process lists: the 32 ms tick clock, the signals, the tick order (order GUIDs and tick-after
// chains), objects joining and leaving during a tick, the denormal mode around the ticks and
// the printed list, objects deleted during a tick, the client's frames placing the objects that
// interpolate between ticks.

#include "gameObjects/processList.h"
#include "console/simTestSupport.h"
#include "platform/platformCPU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// A plain ring member that logs its steps and keeps its own tick-after target.
class Probe : public ProcessObject
{
public:
   Probe(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log)
   {
      enableTicking(true);
   }
   void tickStep(const Move* move) override
   {
      log->push_back(name);
      if (onStep)
         onStep();
   }
   void tickAfter(ProcessObject* object) override
   {
      Probe* target = static_cast<Probe*>(object);
      if (target->after == this)
         target->after = nullptr;
      after = target;
      if (ring())
         ring()->needsReorder = true;
   }
   ProcessObject* tickAfterTarget() override { return after; }

   std::string name;
   std::vector<std::string>* log;
   Probe* after = nullptr;
   std::function<void()> onStep;
};

/// A ring member of the client's list that logs the frames that place it between ticks; some
/// say they never do, as a class whose placement between ticks does nothing says.
class Placed : public ProcessObject
{
public:
   Placed(std::string name, bool interpolates, std::vector<std::string>* log)
       : name(std::move(name)), interpolates(interpolates), log(log)
   {
      enableTicking(true);
   }
   void interpolateStep(F32 delta) override
   {
      log->push_back(name);
      if (onPlace)
         onPlace();
   }
   bool interpolatesBetweenTicks() const override { return interpolates; }

   std::string name;
   bool interpolates;
   std::vector<std::string>* log;
   std::function<void()> onPlace;
};

struct SignalLog
{
   void before() { befores++; }
   void after(U32 ms) { ticked.push_back(ms); }
   int befores = 0;
   std::vector<U32> ticked;
};

/// A tiny value that flushing turns into 0.
bool denormalsKept()
{
   volatile F32 tiny = 1e-38f;
   volatile F32 half = tiny * 0.5f;
   return half != 0.0f;
}

class ProcessListTest : public ::testing::Test
{
protected:
   void TearDown() override { Platform::keepDenormals(); }

   Probe* add(const char* name)
   {
      mProbes.push_back(std::make_unique<Probe>(name, &mLog));
      mList.insertObject(mProbes.back().get());
      return mProbes.back().get();
   }
   std::vector<std::string> tickOnce()
   {
      mLog.clear();
      mList.advanceMs(ProcessList::TickMs);
      return mLog;
   }

   std::vector<std::string> mLog;
   std::vector<std::unique_ptr<Probe>> mProbes;
   StdServerProcessList mList;
};
} // namespace

TEST_F(ProcessListTest, TurnsMillisecondsIntoWholeTicks)
{
   const struct
   {
      U32 ms;
      bool ticked;
      U32 ticks;
      U32 lastTickTime;
      F32 delta;
   } steps[] = {
       {31, false, 0, 0, 0.0f},            // 31 ms: no boundary yet
       {1, true, 1, 32, 31.0f / 32.0f},    // total 32
       {31, false, 1, 32, 0.0f},           // total 63
       {100, true, 5, 160, 28.0f / 32.0f}, // total 163: four boundaries
       {0, false, 5, 160, 28.0f / 32.0f},
   };
   add("a");
   SignalLog log;
   mList.afterTicksSignal.insertByOrder(&log, &SignalLog::after);
   mList.beforeTicksSignal.insertByOrder(&log, &SignalLog::before);
   for (const auto& step : steps)
   {
      EXPECT_EQ(mList.advanceMs(step.ms), step.ticked) << mList.totalTime();
      EXPECT_EQ(mList.tickCount(), step.ticks);
      EXPECT_EQ(mList.lastTickTime(), step.lastTickTime);
      EXPECT_EQ(mList.interpolationDelta(), step.delta) << mList.totalTime();
   }
   EXPECT_EQ(mLog.size(), 5u);
   EXPECT_EQ(log.ticked, (std::vector<U32>{32, 128}));
   EXPECT_EQ(log.befores, 2);

   StdServerProcessList fresh;
   SignalLog freshLog;
   fresh.afterTicksSignal.insertByOrder(&freshLog, &SignalLog::after);
   EXPECT_TRUE(fresh.advanceMs(100));
   EXPECT_EQ(fresh.tickCount(), 3u);
   EXPECT_EQ(freshLog.ticked, (std::vector<U32>{96}));
}

TEST_F(ProcessListTest, OrdersByGuidThenByTickAfterChains)
{
   const struct
   {
      const char* what;
      std::function<void(Probe*, Probe*, Probe*, Probe*)> arrange;
      std::vector<std::string> order;
   } cases[] = {
       // Inserted at the front: the newest first.
       {"no ordering", [](Probe*, Probe*, Probe*, Probe*) {}, {"d", "c", "b", "a"}},
       {"guids",
        [](Probe* a, Probe* b, Probe* c, Probe* d)
        {
           a->setOrderGUID(ProcessList::LastOrderGUID);
           b->setOrderGUID(7);
           d->setOrderGUID(3);
        },
        {"c", "d", "b", "a"}},
       // Wherever they stood, the deepest dependency comes first.
       {"chain c after b after a",
        [](Probe* a, Probe* b, Probe* c, Probe*)
        {
           c->tickAfter(b);
           b->tickAfter(a);
        },
        {"d", "a", "b", "c"}},
       {"chain pulls its target forward",
        [](Probe* a, Probe*, Probe*, Probe* d) { d->tickAfter(a); },
        {"a", "d", "c", "b"}},
       {"two-object cycle dropped",
        [](Probe* a, Probe* b, Probe*, Probe*)
        {
           a->tickAfter(b);
           b->tickAfter(a);
        },
        {"d", "c", "a", "b"}},
       {"guid and chain",
        [](Probe* a, Probe* b, Probe* c, Probe* d)
        {
           c->setOrderGUID(5);
           b->setOrderGUID(2);
           a->tickAfter(c);
        },
        {"d", "c", "a", "b"}},
   };
   for (const auto& c : cases)
   {
      mProbes.clear();
      Probe* a = add("a");
      Probe* b = add("b");
      Probe* cc = add("c");
      Probe* d = add("d");
      c.arrange(a, b, cc, d);
      mList.needsReorder = true;
      EXPECT_EQ(tickOnce(), c.order) << c.what;
      EXPECT_FALSE(mList.needsReorder);
      // The order holds for later ticks.
      EXPECT_EQ(tickOnce(), c.order) << c.what;
   }
}

TEST_F(ProcessListTest, ReordersOnlyWhenAskedTo)
{
   Probe* a = add("a");
   add("b");
   a->setOrderGUID(9);
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"b", "a"}));
   Probe* c = add("c");
   c->setOrderGUID(1);
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"c", "b", "a"}));
   mList.needsReorder = true;
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(ProcessListTest, ObjectsJoiningOrLeavingDuringATick)
{
   Probe* a = add("a");
   Probe* b = add("b");
   Probe* c = add("c");
   Probe* late = nullptr;
   // c steps first: it adds a newcomer and takes b out.
   c->onStep = [&]()
   {
      if (!late)
      {
         late = add("late");
         b->unlinkFromList();
      }
   };
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"c", "a"}));
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"late", "c", "a"}));
   // Switching ticking off leaves the object in the ring without steps.
   a->enableTicking(false);
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"late", "c"}));
   // Destroying an object unlinks it.
   mProbes.erase(mProbes.begin() + 3);
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"c"}));
}

TEST_F(ProcessListTest, EveryTickFollowsTheRingAsItStandsThen)
{
   // Ticks repeat over a ring that changes between ticks and inside steps, in every way the ring
   // can change; each tick must step the ring's order of that moment, never an order seen before.
   Probe* a = add("a");
   Probe* b = add("b");
   Probe* c = add("c");
   Probe* d = add("d");
   auto ringOrder = [&]
   {
      std::vector<std::string> names;
      for (ProcessObject* object = mList.head()->nextInList(); object != mList.head();
           object = object->nextInList())
         names.push_back(static_cast<Probe*>(object)->name);
      return names;
   };
   const struct
   {
      const char* name;
      std::function<void()> change;
   } cases[] = {
       {"nothing changed", [] {}},
       {"nothing changed again", [] {}},
       {"an object left", [&] { b->unlinkFromList(); }},
       {"it came back at the end", [&] { b->linkBefore(mList.head()); }},
       {"two swapped places",
        [&]
        {
           a->unlinkFromList();
           a->linkAfter(mList.head());
        }},
       {"a newcomer at the front", [&] { add("e"); }},
       {"an object destroyed", [&] { mProbes.pop_back(); }},
       {"a reordering",
        [&]
        {
           mList.needsReorder = true;
           d->setOrderGUID(1);
           c->setOrderGUID(2);
        }},
       {"nothing changed after it", [] {}},
   };
   for (const auto& step : cases)
   {
      SCOPED_TRACE(step.name);
      step.change();
      if (mList.needsReorder)
      {
         tickOnce();
         continue;
      }
      const std::vector<std::string> expected = ringOrder();
      EXPECT_EQ(tickOnce(), expected);
      EXPECT_EQ(tickOnce(), expected) << "the same ring ticked twice";
   }
   // A step that changes the ring in a tick that repeats the order of the tick before: the walk
   // goes on in the changed ring (a later object taken out, one joining in front of the next).
   std::vector<Probe*> ring;
   for (const std::string& name : ringOrder())
      for (const std::unique_ptr<Probe>& probe : mProbes)
         if (probe->name == name)
            ring.push_back(probe.get());
   ASSERT_EQ(ring.size(), 4u);
   ring[0]->onStep = [&]
   {
      ring[2]->unlinkFromList();
      Probe* late = add("late");
      late->unlinkFromList();
      late->linkBefore(ring[3]);
      ring[0]->onStep = nullptr;
   };
   const std::vector<std::string> changed{ring[0]->name, ring[1]->name, "late", ring[3]->name};
   EXPECT_EQ(tickOnce(), changed);
   EXPECT_EQ(ringOrder(), changed);
   EXPECT_EQ(tickOnce(), changed);

   // A step that walks the list again ends the outer walk, as it always did.
   ring[1]->onStep = [&]
   {
      ring[1]->onStep = nullptr;
      mList.tickAllObjects();
   };
   std::vector<std::string> nested{ring[0]->name, ring[1]->name};
   nested.insert(nested.end(), changed.begin(), changed.end());
   EXPECT_EQ(tickOnce(), nested);
   EXPECT_EQ(tickOnce(), changed);
}

TEST_F(ProcessListTest, TicksKeepDenormalsAndTheAdvanceLeavesThemFlushed)
{
   Probe* a = add("a");
   std::vector<bool> keptInStep;
   a->onStep = [&]() { keptInStep.push_back(denormalsKept()); };
   Platform::keepDenormals();
   mList.advanceMs(64);
   EXPECT_EQ(keptInStep, (std::vector<bool>{true, true}));
   EXPECT_FALSE(denormalsKept());
   // Also when no tick ran.
   Platform::keepDenormals();
   mList.advanceMs(1);
   EXPECT_FALSE(denormalsKept());
}

TEST_F(ProcessListTest, OrderGuidsRunFromOneTo65535AndWrap)
{
   U32 previous = ProcessList::nextOrderGUID();
   bool wrapped = false;
   for (U32 i = 0; i < 70000; i++)
   {
      const U32 guid = ProcessList::nextOrderGUID();
      ASSERT_NE(guid, 0u);
      ASSERT_LE(guid, 0xFFFFu);
      if (guid < previous)
      {
         EXPECT_EQ(previous, 0xFFFFu);
         EXPECT_EQ(guid, 1u);
         wrapped = true;
      }
      else
         EXPECT_EQ(guid, previous + 1);
      previous = guid;
   }
   EXPECT_TRUE(wrapped);
}

namespace
{
/// A registered sim object in the ring: logs its step, runs a hook, counts its destructions.
int gStepperDestroyed = 0;
class Stepper : public SimObject, public ProcessObject
{
public:
   Stepper(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log)
   {
      mSimObject = this;
      setTickingFlag(true);
   }
   ~Stepper() override { gStepperDestroyed++; }
   void tickStep(const Move* move) override
   {
      if (onStep)
         onStep();
      // Still readable after a deletion in the step: the memory stays until the step ends.
      log->push_back(name);
   }

   std::string name;
   std::vector<std::string>* log;
   std::function<void()> onStep;
};

class ProcessListDeletionTest : public SimTest::SimFixture
{
protected:
   Stepper* add(const char* name)
   {
      Stepper* stepper = new Stepper(name, &mLog);
      EXPECT_TRUE(stepper->registerWithSim());
      mList.insertObject(stepper);
      return stepper;
   }
   std::vector<std::string> tickOnce()
   {
      mLog.clear();
      mList.advanceMs(ProcessList::TickMs);
      return mLog;
   }

   std::vector<std::string> mLog;
   StdServerProcessList mList;
};
} // namespace

TEST_F(ProcessListDeletionTest, ObjectsDeletedInATickAreFreedOnceAndTheWalkGoesOn)
{
   // Inserted at the front: the ring steps e, d, c, b, a.
   gStepperDestroyed = 0;
   Stepper* a = add("a");
   Stepper* b = add("b");
   Stepper* c = add("c");
   Stepper* d = add("d");
   Stepper* e = add("e");
   int destroyedInStep = -1;
   // e deletes itself and is kept to the end of its step; d deletes e's successor c (not yet
   // stepped: skipped) and e's memory is gone by then; b deletes d, which stepped already.
   e->onStep = [&]
   {
      e->deleteObject();
      destroyedInStep = gStepperDestroyed;
   };
   d->onStep = [&]
   {
      EXPECT_EQ(gStepperDestroyed, 1) << "e is freed after its own step";
      c->deleteObject();
   };
   b->onStep = [&]
   {
      if (d)
         d->deleteObject();
      d = nullptr;
   };
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"e", "d", "b", "a"}));
   EXPECT_EQ(destroyedInStep, 0);
   EXPECT_EQ(gStepperDestroyed, 3);
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"b", "a"}));
   // A standalone step keeps its object the same way.
   a->onStep = [&] { a->deleteObject(); };
   mList.tickOneObject(a);
   EXPECT_EQ(gStepperDestroyed, 4);
   EXPECT_EQ(tickOnce(), (std::vector<std::string>{"b"}));
   b->deleteObject();
   EXPECT_EQ(gStepperDestroyed, 5);
   EXPECT_TRUE(mList.isEmpty());
}

TEST_F(ProcessListDeletionTest, DeletionsInATickOverARememberedOrderEndThatOrderAtOnce)
{
   // A tick of an unchanged ring walks the order the tick before found. A deletion in one of its
   // steps must end that order there: the deleted objects are freed once (one deleting itself
   // after its step), skipped when not stepped yet, and the walk goes on in the ring as it stands.
   // The ring steps d, c, b, a (positions 0..3).
   const struct
   {
      const char* what;
      int deleter;
      std::vector<int> deleted;
      std::vector<std::string> tick, after;
   } cases[] = {
       {"itself", 0, {0}, {"d", "c", "b", "a"}, {"c", "b", "a"}},
       {"itself, last in the ring", 3, {3}, {"d", "c", "b", "a"}, {"d", "c", "b"}},
       {"the object to step next", 0, {1}, {"d", "b", "a"}, {"d", "b", "a"}},
       {"an object stepped before", 2, {0}, {"d", "c", "b", "a"}, {"c", "b", "a"}},
       {"itself and the object to step next", 1, {1, 2}, {"d", "c", "a"}, {"d", "a"}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::vector<Stepper*> ring;
      for (const char* name : {"a", "b", "c", "d"})
         ring.insert(ring.begin(), add(name));
      tickOnce();
      ASSERT_EQ(tickOnce(), (std::vector<std::string>{"d", "c", "b", "a"}));
      gStepperDestroyed = 0;
      int freedInStep = -1;
      bool fired = false;
      ring[c.deleter]->onStep = [&]
      {
         if (fired)
            return;
         fired = true;
         for (int index : c.deleted)
            ring[index]->deleteObject();
         freedInStep = gStepperDestroyed;
      };
      EXPECT_EQ(tickOnce(), c.tick);
      const bool deletesItself = std::find(c.deleted.begin(), c.deleted.end(), c.deleter) != c.deleted.end();
      EXPECT_EQ(freedInStep, int(c.deleted.size()) - int(deletesItself))
          << "only itself waits for its step's end";
      EXPECT_EQ(gStepperDestroyed, int(c.deleted.size()));
      EXPECT_EQ(tickOnce(), c.after);
      EXPECT_EQ(tickOnce(), c.after) << "the ring's new order, remembered";
      EXPECT_EQ(gStepperDestroyed, int(c.deleted.size()));
      for (int index = 0; index < 4; index++)
         if (std::find(c.deleted.begin(), c.deleted.end(), index) == c.deleted.end())
            ring[index]->deleteObject();
      EXPECT_TRUE(mList.isEmpty());
   }
}

TEST(ClientProcessListTest, FramesPassByObjectsThatDoNotInterpolateAndFollowTheRing)
{
   // Over an unchanged ring a frame places the objects that interpolate, in ring order, and passes
   // the others by; a placement that changes the ring sends the rest of the frame along the ring
   // as it then stands (the others met too), and the next walk learns its order again.
   std::vector<std::string> log;
   StdClientProcessList list;
   std::vector<std::unique_ptr<Placed>> placed;
   auto add = [&](const char* name, bool interpolates)
   {
      placed.push_back(std::make_unique<Placed>(name, interpolates, &log));
      list.insertObject(placed.back().get());
      return placed.back().get();
   };
   // Joining at the front, the ring is d c b a.
   Placed* a = add("a", true);
   add("b", false);
   Placed* c = add("c", true);
   add("d", false);
   auto frame = [&]
   {
      log.clear();
      list.advanceMs(16);
      return log;
   };
   using Names = std::vector<std::string>;
   EXPECT_EQ(frame(), (Names{"d", "c", "b", "a"})) << "the first frame finds the order";
   EXPECT_EQ(frame(), (Names{"c", "a"}));
   EXPECT_EQ(frame(), (Names{"c", "a"}));

   // c takes a out and puts a newcomer that interpolates after b.
   Placed* late = nullptr;
   c->onPlace = [&]
   {
      a->unlinkFromList();
      late = add("late", true);
      late->unlinkFromList();
      late->linkAfter(placed[1].get());
      c->onPlace = nullptr;
   };
   EXPECT_EQ(frame(), (Names{"c", "b", "late"}));
   EXPECT_EQ(frame(), (Names{"c", "late"})) << "the frame's own walk found the new order";
   EXPECT_EQ(frame(), (Names{"c", "late"}));
   // Ticking switched off keeps the object from its placements as before.
   late->enableTicking(false);
   EXPECT_EQ(frame(), (Names{"c"}));
}
