#include "game/gameTestSupport.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/plan.h"
#include "support/testSupport.h"
#include "util/valueTicker.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

namespace
{
using GameTest::bytesOf;

const S32 kVersion = 14;

std::string orderBytes(const Order& order, S32 version)
{
   return bytesOf([&](Stream& stream) { order.write(stream, version); });
}

/// Reads an order of the type from the bytes; null when refused. 'consumed' tells whether every byte
/// was taken.
std::unique_ptr<Order> readOrder(S32 type, std::string bytes, S32 version, bool* consumed = nullptr)
{
   std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
   std::unique_ptr<Order> order(readOrderOfType(type, *stream, version));
   if (consumed)
      *consumed = stream->tell() == bytes.size();
   return order;
}

class PlanRecordTests : public GameTest::ManagerFixture
{
};

TEST_F(PlanRecordTests, EveryOrderClassWritesWhatItReads)
{
   S32 classes = 0;
   for (S32 type = 0; type < OT_Count; type++)
   {
      SCOPED_TRACE(getOrderTypeName(type));
      std::unique_ptr<Order> fresh(createOrderOfType(type));
      if (!orderTypeHasClass(type))
      {
         EXPECT_EQ(fresh, nullptr);
         continue;
      }
      classes++;
      ASSERT_NE(fresh, nullptr);
      EXPECT_EQ(fresh->type, type);
      const std::string written = orderBytes(*fresh, kVersion);
      bool consumed = false;
      std::unique_ptr<Order> read = readOrder(type, written, kVersion, &consumed);
      ASSERT_NE(read, nullptr);
      EXPECT_TRUE(consumed);
      EXPECT_EQ(read->type, type);
      EXPECT_EQ(orderBytes(*read, kVersion), written);

      // Each byte changed on its own: a record that still reads must write back exactly as read,
      // so the fields are written in the order, the width and the version they are read in.
      // The one exception: a reaction's last byte is stored as 0 and dropped when read.
      const bool spareLastByte = type == OT_ReactionOrder || type == OT_SplitOrder;
      for (size_t i = 0; i < written.size(); i++)
      {
         std::string changed = written;
         changed[i] = char(changed[i] ^ 0x01);
         std::unique_ptr<Order> variant = readOrder(type, changed, kVersion, &consumed);
         if (!variant || !consumed)
            continue;
         const std::string& expected = spareLastByte && i + 1 == written.size() ? written : changed;
         EXPECT_EQ(orderBytes(*variant, kVersion), expected) << "byte " << i;
      }

      // The clone is of the same class, with the same record.
      std::unique_ptr<Order> copy(read->clone());
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(typeid(*copy), typeid(*read));
      EXPECT_EQ(copy->type, type);
      EXPECT_EQ(orderBytes(*copy, kVersion), written);

      // A record cut short is refused.
      if (!written.empty())
      {
         EXPECT_EQ(readOrder(type, written.substr(0, written.size() - 1), kVersion), nullptr);
      }
   }
   EXPECT_EQ(classes, 81);
}

TEST_F(PlanRecordTests, TypesWithoutClassAndOutOfRangeAreRefused)
{
   for (S32 type : {18, 19, 20, 21, 23, 28, 31, 32, 38, 41, 43, -1, 91, 1000})
   {
      std::string none;
      EXPECT_EQ(readOrder(type, none, kVersion), nullptr) << type;
   }
   EXPECT_STREQ(getOrderTypeName(89), "OT_ScriptEvalOrder");
   EXPECT_STREQ(getOrderTypeName(90), "OT_CancelSideStatusAtTimeOrder");
   EXPECT_STREQ(getOrderTypeName(91), "");
   EXPECT_STREQ(getOrderTypeName(-1), "");
   EXPECT_STREQ(getOrderTypeName(91), "") << "one past the last type";
}

// Fields that come and go with the file version: old records are read as they were stored and
// written back in the current form.
TEST_F(PlanRecordTests, VersionGates)
{
   auto point = [](F32 x, F32 y)
   {
      return bytesOf(
          [&](Stream& stream)
          {
             stream.writeF32(x);
             stream.writeF32(y);
          });
   };
   const std::string p = point(12.0f, -3.5f);
   const std::string one(1, '\x01');
   struct Case
   {
      S32 type;
      S32 version;
      std::string stored;
      std::string current;
   };
   const Case cases[] = {
       // A byte after the point up to version 6, read and dropped.
       {OT_CheckLocationOrder2, 6, p + one, p},
       {OT_CheckLocationOrder2, 7, p, p},
       {OT_MoveAimOrder3, 6, p + one, p},
       {OT_MoveAimOrder3, 7, p, p},
       // The focused flag from version 7 on.
       {OT_MoveAimOrder2, 6, p, p + std::string(1, '\0')},
       {OT_MoveAimOrder2, 7, p + one, p + one},
       // The no-target flag from version 9 on.
       {OT_IndirectFireOrder, 8, p, p + std::string(1, '\0')},
       {OT_IndirectFireOrder, 9, p + one, p + one},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(getOrderTypeName(c.type)) + " version " + std::to_string(c.version));
      bool consumed = false;
      std::unique_ptr<Order> order = readOrder(c.type, c.stored, c.version, &consumed);
      ASSERT_NE(order, nullptr);
      EXPECT_TRUE(consumed);
      EXPECT_EQ(orderBytes(*order, kVersion), c.current);
   }

   // A reaction carries its text (and a spare byte) from version 12 on.
   std::unique_ptr<Order> reaction(createOrderOfType(OT_ReactionOrder));
   const std::string old = orderBytes(*reaction, 11);
   const std::string now = orderBytes(*reaction, kVersion);
   EXPECT_EQ(now.size(), old.size() + 2);
   bool consumed = false;
   EXPECT_NE(readOrder(OT_ReactionOrder, old, 11, &consumed), nullptr);
   EXPECT_TRUE(consumed);
   EXPECT_NE(readOrder(OT_ReactionOrder, now, 12, &consumed), nullptr);
   EXPECT_TRUE(consumed);
}

// The width of each kind's own fields as a fresh order writes them (empty texts, no optional
// names, no gambit zones): a field of the wrong width or a missing one shows here even when the
// reader agrees with the writer.
TEST_F(PlanRecordTests, OwnFieldWidthsByType)
{
   const std::map<S32, size_t> widths = {
       {OT_SimpleAimOrder, 4},
       {OT_CheckLocationOrder, 8},
       {OT_MoveAimOrder, 8},
       {OT_MoveAimDirectionOrder, 8},
       {OT_PrioritiseEnemyOrder, 8},
       {OT_IgnoreEnemyOrder, 4},
       {OT_UnprioritiseEnemyOrder, 4},
       {OT_AccuracyOrder, 4},
       {OT_SOSOrder, 1},
       {OT_TAWOrder, 6},
       {OT_MakeAwareOrder, 1},
       {OT_SetPESOrder, 1},
       {OT_AttackEnemyOrder, 4},
       {OT_TargetEnemyOrder, 4},
       {OT_SetMaxTargetDistanceOrder, 4},
       {OT_SetWalkingOrder, 1},
       {OT_OutOfRangeOrder, 5},
       {OT_SpawnerOrder, 21},
       {OT_SplitOrder, 27},
       {OT_RandomDecisionOrder, 4},
       {OT_FocusAimOrder, 8},
       {OT_IndirectFireOrder, 9},
       {OT_CannotSelectOrder, 4},
       {OT_AddIgnoreZoneOrder, 1},
       {OT_TurnBoundaryOrder, 4},
       {OT_CheckLocationOrder2, 8},
       {OT_MoveAimOrder2, 9},
       {OT_AddTargetZoneOrder, 1},
       {OT_MoveAimOrder3, 8},
       {OT_EOAOrder, 1},
       {OT_CanGetBoxesOrder, 1},
       {OT_SetSpeedOrder, 4},
       {OT_JoinGoActiveGroupOrder, 4},
       {OT_MakeUntargetableOrder, 1},
       {OT_AnimateOrder, 4},
       {OT_ReactionOrder, 27},
       {OT_DropItemOrder, 4},
       {OT_GoToAIEnemyWithinRadiusOrder, 4},
       {OT_GambitOrder, 4},
       {OT_MoveAimFocusOrder, 8},
       {OT_IgnoreGambitOrder, 4},
       {OT_FocusGambitOrder, 4},
       {OT_WaitOrder, 4},
       {OT_UnitAIOrder, 3},
       {OT_CallTurnBreakOrder, 4},
       {OT_SwapWithUnitOrder, 1},
       {OT_ScriptEvalOrder, 1},
       {OT_CancelSideStatusAtTimeOrder, 4},
   };
   for (S32 type = 0; type < OT_Count; type++)
   {
      if (!orderTypeHasClass(type))
         continue;
      SCOPED_TRACE(getOrderTypeName(type));
      std::unique_ptr<Order> fresh(createOrderOfType(type));
      const auto width = widths.find(type);
      EXPECT_EQ(orderBytes(*fresh, kVersion).size(), width == widths.end() ? 0u : width->second);
   }
}

/// A plan of two waypoints: time edge, position edge, time edge, with stacks of several kinds.
StrongRefPtr<Plan> makePlan()
{
   StrongRefPtr<Plan> plan(new Plan());
   plan->name = gInternTable->intern("BasePlan");
   plan->team = 2;
   plan->turnStartTime = 5000.0f;
   PlanTimeEdge* first = new PlanTimeEdge();
   first->setStartPosition(Point2F(10.0f, 20.0f));
   first->duration = 1500.0f;
   PlanPosEdge* move = new PlanPosEdge();
   move->setStartPosition(Point2F(10.0f, 20.0f));
   move->setEndPosition(Point2F(110.0f, 20.0f));
   PlanTimeEdge* last = new PlanTimeEdge();
   last->setStartPosition(Point2F(110.0f, 20.0f));
   auto stack = [](PlanEdge* edge, F32 percent, F32 time, std::initializer_list<S32> types)
   {
      OrderStack* s = new OrderStack();
      s->percent = percent;
      s->time = time;
      for (S32 type : types)
         s->orders.push_back(createOrderOfType(type));
      edge->stacks.push_back(s);
   };
   stack(first, -1.0f, 0.0f, {OT_WaitOrder, OT_UnitAIOrder});
   stack(first, -1.0f, 700.0f, {OT_GambitOrder});
   stack(move, 0.25f, -1.0f, {OT_IndirectFireOrder, OT_EOSOrder, OT_IndirectFireOrder});
   stack(last, -1.0f, 0.0f, {OT_TurnBoundaryOrder, OT_ReactionOrder});
   plan->edges.push_back(first);
   plan->edges.push_back(move);
   plan->edges.push_back(last);
   return plan;
}

TEST_F(PlanRecordTests, PlanRoundTripAndChecks)
{
   StrongRefPtr<Plan> plan = makePlan();
   EXPECT_EQ(plan->findMalformation(), nullptr);
   const std::string written = bytesOf([&](Stream& stream) { plan->write(stream, kVersion); });
   std::string copy = written;
   std::unique_ptr<MemStream> stream(GameTest::readerOf(copy));
   StrongRefPtr<Plan> read(new Plan());
   ASSERT_TRUE(read->read(*stream, kVersion));
   EXPECT_EQ(stream->tell(), written.size());
   EXPECT_EQ(read->findMalformation(), nullptr);
   EXPECT_EQ(read->name, plan->name);
   EXPECT_EQ(read->team, 2);
   ASSERT_EQ(read->edges.size(), 3u);
   EXPECT_EQ(read->edges[1]->stacks[0]->orders.size(), 3u);
   EXPECT_EQ(bytesOf([&](Stream& out) { read->write(out, kVersion); }), written);

   // Every prefix of the record is refused and leaves the stream failed.
   for (size_t cut = 0; cut < written.size(); cut += 3)
   {
      std::string part = written.substr(0, cut);
      std::unique_ptr<MemStream> partial(GameTest::readerOf(part));
      StrongRefPtr<Plan> damaged(new Plan());
      EXPECT_FALSE(damaged->read(*partial, kVersion)) << cut;
   }
}

TEST_F(PlanRecordTests, MalformedPlansAreNamed)
{
   struct Case
   {
      const char* what;
      void (*damage)(Plan&);
   };
   const Case cases[] = {
       {"no edges",
        [](Plan& p)
        {
           for (PlanEdge* e : p.edges)
              delete e;
           p.edges.clear();
        }},
       {"not a time edge at both ends",
        [](Plan& p)
        {
           delete p.edges.last();
           p.edges.pop_back();
        }},
       {"a movement edge does not meet its neighbours",
        [](Plan& p) { p.edges[1]->setEndPosition(Point2F(111.0f, 20.0f)); }},
       {"an order stack outside its edge", [](Plan& p) { p.edges[1]->stacks[0]->percent = 1.5f; }},
       {"an order stack outside its edge", [](Plan& p) { p.edges[0]->stacks[0]->time = -1.0f; }},
       {"order stacks out of order", [](Plan& p) { p.edges[0]->stacks[0]->time = 800.0f; }},
       {"a negative duration", [](Plan& p) { p.edges[0]->asPlanTimeEdge()->duration = -5.0f; }},
   };
   for (const Case& c : cases)
   {
      StrongRefPtr<Plan> plan = makePlan();
      c.damage(*plan);
      const char* found = plan->findMalformation();
      ASSERT_NE(found, nullptr) << c.what;
      EXPECT_STREQ(found, c.what);
   }
}

TEST_F(PlanRecordTests, CloneSkipsIndirectFireButKeepsStacks)
{
   StrongRefPtr<Plan> plan = makePlan();
   std::unique_ptr<PlanEdge> kept(plan->edges[1]->clone(false));
   std::unique_ptr<PlanEdge> skipped(plan->edges[1]->clone(true));
   ASSERT_EQ(kept->stacks.size(), 1u);
   ASSERT_EQ(skipped->stacks.size(), 1u);
   EXPECT_EQ(kept->stacks[0]->orders.size(), 3u);
   ASSERT_EQ(skipped->stacks[0]->orders.size(), 1u);
   EXPECT_EQ(skipped->stacks[0]->orders[0]->type, OT_EOSOrder);
   EXPECT_EQ(skipped->stacks[0]->percent, 0.25f);
   EXPECT_EQ(skipped->getEndWaypoint().position, Point2F(110.0f, 20.0f));
   // The clones are new orders, not the plan's.
   EXPECT_NE(kept->stacks[0]->orders[1], plan->edges[1]->stacks[0]->orders[1]);
}

TEST_F(PlanRecordTests, AnEdgeHasOnlyTheOrdersOfItsOwnStacks)
{
   StrongRefPtr<Plan> plan = makePlan();
   PlanEdge* move = plan->edges[1];
   std::unique_ptr<PlanEdge> copy(move->clone(false));
   const Order* last = move->stacks.last()->orders.last();
   EXPECT_TRUE(move->hasOrder(move->stacks[0]->orders[0]));
   EXPECT_TRUE(move->hasOrder(last));
   EXPECT_FALSE(move->hasOrder(plan->edges[0]->stacks[0]->orders[0])) << "another edge's order";
   EXPECT_FALSE(move->hasOrder(copy->stacks[0]->orders[0])) << "a clone's order";
   EXPECT_FALSE(move->hasOrder(nullptr));
   const PlanPosEdge bare;
   EXPECT_FALSE(bare.hasOrder(last)) << "an edge without stacks";
}

TEST_F(PlanRecordTests, FreshPlansEdgesAndExecutionRecords)
{
   StrongRefPtr<Plan> plan = new Plan();
   EXPECT_TRUE(plan->edges.empty());
   EXPECT_EQ(plan->unitId, -1);
   EXPECT_EQ(plan->team, -1);
   EXPECT_EQ(plan->turnStartTime, -1.0f);
   EXPECT_TRUE(!plan->name || !*plan->name);

   // A time edge has one waypoint: moving its end moves its start.
   PlanTimeEdge edge;
   edge.setEndPosition(Point2F(7.0f, -3.0f));
   EXPECT_EQ(&edge.getStartWaypoint(), &edge.getEndWaypoint());
   EXPECT_EQ(edge.getStartWaypoint().position, Point2F(7.0f, -3.0f));

   PlanExecInfo info(4, plan);
   info.currentEdgeID = 3;
   info.timeIntoTimeEdge = 250.0f;
   info.percentIntoPosEdge = 0.5f;
   info.lastOrderStackExecuted = 1;
   info.lastOrderExecuted = 2;
   info.finishedPlan = true;
   info.finishAndSplit = true;
   info.noMoreExecutionForNow = true;
   info.firstTickPending = false;
   PlanExecInfo moved = info;
   EXPECT_TRUE(moved == info);
   // The plan is not compared; the cursor is.
   moved.plan = new Plan();
   EXPECT_TRUE(moved == info);
   moved.lastOrderExecuted = 0;
   EXPECT_FALSE(moved == info);
   // An action order that holds the plan moves execution through its timer alone.
   moved = info;
   moved.actionTimer = 32;
   EXPECT_FALSE(moved == info);

   info.reset();
   EXPECT_TRUE(info.stopTickAfterReset);
   EXPECT_EQ(info.currentEdgeID, 0);
   EXPECT_EQ(info.timeIntoTimeEdge, 0.0f);
   EXPECT_EQ(info.percentIntoPosEdge, 0.0f);
   EXPECT_EQ(info.lastOrderStackExecuted, -1);
   EXPECT_EQ(info.lastOrderExecuted, -1);
   EXPECT_FALSE(info.finishedPlan || info.finishAndSplit || info.noMoreExecutionForNow);
   // A reset keeps the unit and the plan; the first-tick flag is not the reset's to set.
   EXPECT_EQ(info.unitId, 4);
   EXPECT_EQ(info.plan.get(), plan.get());
   EXPECT_FALSE(info.firstTickPending);
}

/// A waypoint that notes the header word its memory holds when it is given back.
struct WatchedWaypoint : Waypoint
{
   static inline U32 lastMark = 0;
   static void operator delete(void* memory)
   {
      lastMark = *reinterpret_cast<const volatile U32*>(static_cast<char*>(memory) +
                                                        offsetof(WatchedWaypoint, headerMagic));
      ::operator delete(memory);
   }
};

TEST_F(PlanRecordTests, DestroyedElementsCarryTheDeadMark)
{
   WatchedWaypoint* waypoint = new WatchedWaypoint();
   EXPECT_TRUE(waypoint->isAlive());
   delete waypoint;
   EXPECT_EQ(WatchedWaypoint::lastMark, 10101010u);
}

// The edge of a plan that was drawn holds its plan weakly: the plan goes with its last owner.
TEST_F(PlanRecordTests, DisplayReferenceDoesNotKeepThePlan)
{
   StrongRefPtr<Plan> plan = makePlan();
   WeakRefPtr<Plan> watch(plan.get());
   plan->edges[0]->asPlanTimeEdge()->displayPlan = plan.get();
   plan = nullptr;
   EXPECT_EQ(watch.get(), nullptr);
}

TEST_F(PlanRecordTests, FadeInTickerOnlyOnTheMainThread)
{
   StrongRefPtr<TickerValueData<float>> table(new TickerValueData<float>());
   table->values = {0.0f, 0.5f, 1.0f};
   manager->registerTickerData("OrderFadeIn", table.get());
   // The main thread is the one that asked first.
   ASSERT_FALSE(DedavudeZozoroz::isOffMainThread());

   std::unique_ptr<Order> here(createOrderOfType(OT_WaitOrder));
   ASSERT_NE(here->fadeInTicker, nullptr);
   EXPECT_TRUE(manager->isTickerRunning(here->fadeInTicker));

   std::unique_ptr<Order> there;
   std::unique_ptr<Order> copiedThere;
   std::thread planner(
       [&]
       {
          there.reset(createOrderOfType(OT_WaitOrder));
          copiedThere.reset(here->clone());
       });
   planner.join();
   EXPECT_EQ(there->fadeInTicker, nullptr);
   EXPECT_EQ(copiedThere->fadeInTicker, nullptr);

   // A copy on the main thread replaces the target's ticker with a copy of its own.
   std::unique_ptr<Order> target(createOrderOfType(OT_WaitOrder));
   ValueTicker<float>* before = target->fadeInTicker;
   here->copyTo(target.get());
   EXPECT_NE(target->fadeInTicker, nullptr);
   EXPECT_NE(target->fadeInTicker, here->fadeInTicker);
   EXPECT_FALSE(manager->isTickerRunning(before));
   here.reset();
   EXPECT_TRUE(manager->isTickerRunning(target->fadeInTicker));
}

// A ticker plays its table as often as the table's repeats say; one that has played out keeps its
// last value, and so does the ticker of an order cloned from it.
TEST_F(PlanRecordTests, FadeInTickersPlayTheirRepeatsAndClonesKeepTheirPlace)
{
   struct Row
   {
      S32 repeats;
      S32 ticks;
      S32 position;
      S32 cyclesDone;
      bool finished;
   };
   const Row rows[] = {
       {1, 1, 1, 0, false}, {1, 5, 2, 0, true},  {2, 3, 0, 1, false},
       {2, 6, 2, 1, true},  {0, 7, 1, 2, false}, {-1, 9, 0, 3, false},
   };
   for (const Row& row : rows)
   {
      StrongRefPtr<TickerValueData<float>> table(new TickerValueData<float>());
      table->values = {0.0f, 0.5f, 1.0f};
      table->repeats = row.repeats;
      manager->registerTickerData("OrderFadeIn", table.get());
      std::unique_ptr<Order> order(createOrderOfType(OT_WaitOrder));
      ASSERT_NE(order->fadeInTicker, nullptr);
      for (S32 i = 0; i < row.ticks; i++)
         manager->advanceValueTickers();
      std::unique_ptr<Order> copy(order->clone());
      for (const Order* held : {order.get(), copy.get()})
      {
         const ValueTicker<float>& ticker = *held->fadeInTicker;
         EXPECT_EQ(ticker.position, row.position) << row.repeats << " " << row.ticks;
         EXPECT_EQ(ticker.cyclesDone, row.cyclesDone) << row.repeats << " " << row.ticks;
         EXPECT_EQ(ticker.finished, row.finished) << row.repeats << " " << row.ticks;
      }
      manager->advanceValueTickers();
      EXPECT_EQ(copy->fadeInTicker->finished, row.finished);
      EXPECT_EQ(manager->isTickerRunning(copy->fadeInTicker), !row.finished);
   }
}
} // namespace

namespace
{
TEST_F(PlanRecordTests, FixedRecordShapes)
{
   // A spawner with no zone names: three false flags, and null names back.
   SpawnerOrder spawner;
   std::string spawnerBytes = orderBytes(spawner, kVersion);
   ASSERT_GE(spawnerBytes.size(), 3u);
   EXPECT_EQ(spawnerBytes.substr(spawnerBytes.size() - 3), std::string(3, '\0'));
   std::unique_ptr<Order> read = readOrder(OT_SpawnerOrder, spawnerBytes, kVersion);
   ASSERT_NE(read, nullptr);
   EXPECT_EQ(orderAs<SpawnerOrder>(read.get())->activationZone, nullptr);
   EXPECT_EQ(orderAs<SpawnerOrder>(read.get())->occupancyZone, nullptr);

   // An empty plan: name, team, turn start, no edges.
   StrongRefPtr<Plan> empty(new Plan());
   empty->name = gInternTable->intern("p");
   EXPECT_EQ(bytesOf([&](Stream& s) { empty->write(s, kVersion); }).size(), 2u + 4u + 4u + 4u);

   // A long name is cut to 255 bytes.
   StrongRefPtr<Plan> named(new Plan());
   named->name = gInternTable->intern(std::string(300, 'n').c_str());
   std::string bytes = bytesOf([&](Stream& s) { named->write(s, kVersion); });
   EXPECT_EQ(U8(bytes[0]), 255);
   EXPECT_EQ(bytes.size(), 1u + 255u + 12u);
}

TEST_F(PlanRecordTests, NewOrdersAndTurnBoundaries)
{
   std::unique_ptr<Order> wait(createOrderOfType(OT_WaitOrder));
   EXPECT_TRUE(wait->pickable);
   EXPECT_TRUE(wait->deletable);
   std::unique_ptr<Order> plain(createOrderOfType(OT_DuckOrder));
   EXPECT_EQ(plain->lineStyle, Order::kNoIcon);

   TurnBoundaryOrder made(5000.0f);
   EXPECT_FALSE(made.pickable);
   EXPECT_FALSE(made.deletable);
   EXPECT_EQ(made.lineStyle, 120);
   std::unique_ptr<Order> read = readOrder(OT_TurnBoundaryOrder, orderBytes(made, kVersion), kVersion);
   ASSERT_NE(read, nullptr);
   EXPECT_EQ(read->lineStyle, 9);
   EXPECT_FALSE(read->pickable);
   EXPECT_EQ(orderAs<TurnBoundaryOrder>(read.get())->time, 5000.0f);
   EXPECT_STREQ(getOrderTypeName(90), "OT_CancelSideStatusAtTimeOrder");
   EXPECT_STREQ(getOrderTypeName(-1), "");

   // A time edge's start and end are one waypoint.
   PlanTimeEdge edge;
   edge.setEndPosition(Point2F(3.0f, 4.0f));
   EXPECT_EQ(&edge.getStartWaypoint(), &edge.getEndWaypoint());
   EXPECT_EQ(edge.getStartWaypoint().position, Point2F(3.0f, 4.0f));
}

// A wait shows icon 63 when made or copied and 40 when read from a file; its handle is its target.
TEST_F(PlanRecordTests, AWaitsIconTellsAMadeWaitFromARead)
{
   WaitOrder made(750.0f);
   std::unique_ptr<Order> copy(made.clone());
   std::unique_ptr<Order> read = readOrder(OT_WaitOrder, orderBytes(made, kVersion), kVersion);
   ASSERT_NE(read, nullptr);
   struct Case
   {
      const char* what;
      const Order* order;
      S32 icon;
   };
   for (const Case& c :
        {Case{"made", &made, 63}, Case{"cloned", copy.get(), 63}, Case{"read", read.get(), 40}})
   {
      EXPECT_EQ(c.order->iconIndex, c.icon) << c.what;
      EXPECT_EQ(c.order->lineStyle, 117) << c.what;
      EXPECT_EQ(c.order->targetIconIndex, 7) << c.what;
      EXPECT_TRUE(c.order->targetDraggable) << c.what;
      EXPECT_TRUE(c.order->rotateTargetIcon) << c.what;
      EXPECT_FALSE(c.order->emphasiseSelectedLine) << c.what;
      EXPECT_EQ(orderAs<WaitOrder>(c.order)->waitTime, 750.0f) << c.what;
   }
}

TEST_F(PlanRecordTests, HostilePlanRecords)
{
   StrongRefPtr<Plan> plan = makePlan();
   const std::string good = bytesOf([&](Stream& stream) { plan->write(stream, kVersion); });
   auto patch = [&](size_t at, U32 value)
   {
      std::string bytes = good;
      std::memcpy(&bytes[at], &value, 4);
      return bytes;
   };
   // name "BasePlan" (9 bytes), team, turn start: the edge count follows, then the first kind.
   const size_t edgeCountAt = 9 + 4 + 4;
   const size_t firstKindAt = edgeCountAt + 4;
   const size_t firstPointAt = firstKindAt + 4 + 4;
   // The first stack's first order type: kind, duration, x, y, stack count, percent, time, count.
   const size_t firstOrderTypeAt = firstKindAt + 4 + 12 + 4 + 12;
   const U32 nan = 0x7FC00000u;
   struct Case
   {
      const char* what;
      std::string bytes;
      const char* line;
   };
   const Case cases[] = {
       {"edge kind 2", patch(firstKindAt, 2), "SERIOUS SAVE ERROR: not a valid edge type"},
       {"edge count -1", patch(edgeCountAt, 0xFFFFFFFFu), nullptr},
       {"edge count 2^31-1", patch(edgeCountAt, 0x7FFFFFFFu), nullptr},
       {"NaN waypoint", patch(firstPointAt, nan), nullptr},
       {"order type 18", patch(firstOrderTypeAt, 18), nullptr},
       {"order type 91", patch(firstOrderTypeAt, 91), nullptr},
       {"order type -1", patch(firstOrderTypeAt, 0xFFFFFFFFu), nullptr},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      VL2Test::ConsoleCapture console;
      std::string bytes = c.bytes;
      std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
      StrongRefPtr<Plan> read(new Plan());
      EXPECT_FALSE(read->read(*stream, kVersion));
      if (c.line)
      {
         EXPECT_TRUE(console.contains(c.line));
      }
   }

   // Edges that do not alternate read, and the plan check refuses them.
   StrongRefPtr<Plan> twoStays(new Plan());
   twoStays->edges.push_back(new PlanTimeEdge());
   twoStays->edges.push_back(new PlanTimeEdge());
   std::string bytes = bytesOf([&](Stream& stream) { twoStays->write(stream, kVersion); });
   std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
   StrongRefPtr<Plan> read(new Plan());
   ASSERT_TRUE(read->read(*stream, kVersion));
   EXPECT_STREQ(read->findMalformation(), "edge kinds do not alternate");
}
} // namespace

namespace
{
// The signal picture is the display's to load when it first draws the order.
TEST_F(PlanRecordTests, SignalOrdersLoadNoPicture)
{
   TAWOrder order(12, true, false);
   std::unique_ptr<Order> copy(order.clone());
   std::unique_ptr<Order> read = readOrder(OT_TAWOrder, orderBytes(order, kVersion), kVersion);
   ASSERT_NE(read, nullptr);
   for (const Order* o : std::initializer_list<const Order*>{&order, copy.get(), read.get()})
      EXPECT_EQ(orderAs<TAWOrder>(o)->signalTexture.get(), nullptr);
   EXPECT_STREQ(order.signalTexturePath().chars(), "art/images/tawLink");
   EXPECT_STREQ(TAWOrder(3).signalTexturePath().chars(), "art/images/signal3");
   EXPECT_EQ(orderAs<TAWOrder>(read.get())->signal, 12);
}
} // namespace

namespace
{
TEST_F(PlanRecordTests, ACloneAnimatesItsLineOnItsOwn)
{
   StrongRefPtr<TickerValueData<float>> table(new TickerValueData<float>());
   table->values = {0.0f, 0.5f, 1.0f};
   manager->registerTickerData("orderLineCycle", table.get());
   std::unique_ptr<Order> source(createOrderOfType(OT_CheckLocationOrder));
   ASSERT_NE(source->lineCycleTicker, nullptr);
   std::unique_ptr<Order> copy(source->clone());
   ASSERT_NE(copy->lineCycleTicker, nullptr);
   EXPECT_NE(copy->lineCycleTicker, source->lineCycleTicker);
   const ValueTicker<float>* sourceTicker = source->lineCycleTicker;
   source.reset();
   EXPECT_FALSE(manager->isTickerRunning(sourceTicker));
   EXPECT_TRUE(manager->isTickerRunning(copy->lineCycleTicker));

   // A scale ticker, which only a copy brings, leaves the manager with its order too.
   copy->targetScaleTicker = manager->addValueTicker("orderLineCycle");
   const ValueTicker<float>* scaleTicker = copy->targetScaleTicker;
   ASSERT_TRUE(manager->isTickerRunning(scaleTicker));
   copy.reset();
   EXPECT_FALSE(manager->isTickerRunning(scaleTicker));
}
} // namespace
