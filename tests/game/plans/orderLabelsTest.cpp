// The boxed labels of the order kinds that show a word or a value: the texts, colours and places
// every kind queues on the debug drawer when its stack is laid out, the value lines below, the
// selected order's colour, nothing drawn and no rectangle changed with "gRenderBoxedLetters" clear,
// the links, rings and handles some kinds add, and picking an order by its box.

#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/planSelection.h"
#include "game/plans/planTestSupport.h"
#include "game/world/angleGeometry.h"
#include "gfx/sim/debugDrawer.h"
#include "support/testSupport.h"

#include <functional>
#include <string>
#include <vector>

using namespace PlanTest;

namespace
{
// Order constructors and fields that take names are given table entries here rather than raw
// literals, so a text built from a temporary, such as the long script's `c_str()`, goes through
// the table before the order keeps it.
StringTableEntry interned(const char* text)
{
   return gInternTable->intern(text);
}

/// The primitives queued on the debug drawer since the mark, oldest first.
class QueueWatch
{
public:
   // Remembers the newest primitive at construction, so a watch must be built after the setup and
   // immediately before the layout it measures. With nothing queued yet the mark is null, and the
   // walks below then run to the end of the list.
   QueueWatch() : mMark(DebugDrawer::instance()->newest()) {}
   std::vector<const DebugDrawer::DebugPrimitive*> since(S32 kind) const
   {
      std::vector<const DebugDrawer::DebugPrimitive*> found;
      // The drawer's list runs from newest to oldest, so the walk stops on reaching the mark,
      // which itself is not counted. Inserting each find at the front turns the result round to
      // queueing order, which the tests rely on when they index labels and lines.
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p && p != mMark; p = p->next)
         if (p->kind == kind)
            found.insert(found.begin(), p);
      return found;
   }
   U32 count(S32 kind) const { return U32(since(kind).size()); }
   // Counts primitives of whatever kind, so a test for "nothing drawn" also catches links, rings
   // and handles, not just labels and boxes.
   U32 total() const
   {
      U32 all = 0;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p && p != mMark; p = p->next)
         all++;
      return all;
   }

private:
   const DebugDrawer::DebugPrimitive* mMark;
};

/// Where a label at the game point is drawn: its world point raised by 0.1.
Point3F labelWorld(const Point2F& game)
{
   Point3F world = gameToWorldCoordFrom2D(game, true);
   // The lift is applied after the conversion, so it is 0.1 in world units. One world unit is ten
   // game units in these tests: a 40 unit circle is measured as 4.0 and a radius of 150 as 15.0.
   world.z += 0.1f;
   return world;
}

// Compares world points, so the tolerance of 1e-4 amounts to about a thousandth of a game unit. It
// absorbs rounding from the conversion while still telling apart places that differ by a visible
// amount.
void expectNearWorld(const Point3F& a, const Point3F& b)
{
   EXPECT_NEAR(a.x, b.x, 1e-4f);
   EXPECT_NEAR(a.y, b.y, 1e-4f);
   EXPECT_NEAR(a.z, b.z, 1e-4f);
}

void expectColour(const ColorF& a, const ColorF& b)
{
   EXPECT_NEAR(a.red, b.red, 1e-6f);
   EXPECT_NEAR(a.green, b.green, 1e-6f);
   EXPECT_NEAR(a.blue, b.blue, 1e-6f);
   EXPECT_NEAR(a.alpha, b.alpha, 1e-6f);
}

// Each test starts with the labels switched on. The variable is a global that outlives the
// fixture, so its earlier value is saved and put back, and a test may change it freely without
// restoring it.
class OrderLabelsTest : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      mWasShown = gRenderBoxedLetters;
      gRenderBoxedLetters = true;
   }
   void TearDown() override
   {
      gRenderBoxedLetters = mWasShown;
      // The flags are cleared while the manager is still in use by this fixture, before the base
      // class tears down. Tests that set them, such as the turn boundary one, need not reset them.
      manager->mInEditor = false;
      manager->showTurnBoundaryLabels = false;
      PlanFixture::TearDown();
   }

   /// Lays out a stack of the one order at the stack point (100, 100) with its row running down
   /// from (100, 120): the order's icon position is (100, 130.8).
   static void layOut(OrderStack& stack)
   {
      stack.layoutIcons(nullptr, nullptr, Point2F(100, 100), Point2F(100, 120), Point2F(0, 1), nullptr);
   }

   bool mWasShown = true;
};

struct LabelLine
{
   std::string text;
   /// Game units below the first line.
   F32 below;
};

// One expected result. `make` is a function rather than a ready order so that each test gets a
// fresh one, which it hands to a stack and never deletes itself. An empty `lines` means that
// neither label nor box may be queued, and `colour` is then not compared.
struct LabelRow
{
   const char* kind;
   std::function<Order*()> make;
   std::vector<LabelLine> lines;
   ColorF colour;
};

// Expectations shared by the test that checks what is shown and the one that checks that nothing
// is. A new labelled kind added here is covered by both. Texts are compared in full apart from
// letter case, so number formats matter: "250", "2.5" and "150.000000" are different expectations.
std::vector<LabelRow> labelRows()
{
   const ColorF grey(0.7f, 0.7f, 0.7f, 1), brown(0.7f, 0.6f, 0.4f, 1), blue(0.2f, 0.5f, 0.8f, 1);
   const ColorF purple(0.3f, 0.1f, 0.6f, 1), pink(1, 0.8f, 0.8f, 1), red(0.9f, 0.2f, 0.2f, 1);
   const ColorF teal(0.11f, 0.8f, 0.7f, 1);
   // Longer than the 120 characters of script that the label shows. The limit applies to the
   // script alone, so the expected text is 127 characters with "Script " in front. The lambda
   // below captures this string by copy because it is called after this function has returned.
   const std::string longScript(200, 'x');
   // Some rows pin down edge cases. 0.29f is stored slightly below 0.29, so a percentage truncated
   // in double precision would give 28, while the row expects 29. The out-of-range modes 0 and 1
   // leave out the name they were given, modes 2 and 3 add it as a second line, and the values 4
   // and -1 on either side of that range show nothing at all.
   return {
       {"SimpleAimOrder", [] { return new SimpleAimOrder(90.0f); }, {{"A", 0}}, ColorF(1, 0.2f, 0.2f, 1)},
       {"FocusAimOrder", [] { return new FocusAimOrder(Point2F(300, 300)); }, {{"FA", 0}}, ColorF(0.9f, 0.5f, 0, 1)},
       {"PrioritiseEnemyOrder", [] { return new PrioritiseEnemyOrder(-1, 3); }, {{"3", 0}}, ColorF(1, 0, 0, 1)},
       {"UnprioritiseEnemyOrder", [] { return new UnprioritiseEnemyOrder(); }, {{"UE", 0}}, grey},
       {"AttackEnemyOrder", [] { return new AttackEnemyOrder(); }, {{"Attack", 0}}, ColorF(1, 0, 0, 1)},
       {"ClearPriorityListsOrder", [] { return new ClearPriorityListsOrder(); }, {{"CPL", 0}}, grey},
       {"AccuracyOrder", [] { return new AccuracyOrder(0.29f); }, {{"29", 0}}, pink},
       {"SOSOrder", [] { return new SOSOrder(interned("sosName")); }, {{"sosName", 0}}, brown},
       {"MakeAwareOrder aware", [] { return new MakeAwareOrder(true); }, {{"Aware", 0}}, ColorF(0.8f, 0.4f, 0.1f, 1)},
       {"MakeAwareOrder unaware", [] { return new MakeAwareOrder(false); }, {{"Unaware", 0}},
        ColorF(0.8f, 0.4f, 0.1f, 1)},
       {"SetMaxTargetDistanceOrder", [] { return new SetMaxTargetDistanceOrder(250.0f); },
        {{"Set MTD", 0}, {"250", 15}}, ColorF(0.4f, 0.5f, 0.1f, 1)},
       {"OutOfRangeOrder 0", [] { return new OutOfRangeOrder(interned("flank"), 0); }, {{"OUT OF RANGE: TARGET", 0}}, brown},
       {"OutOfRangeOrder 1", [] { return new OutOfRangeOrder(interned("flank"), 1); }, {{"OUT OF RANGE: MOVE", 0}}, brown},
       {"OutOfRangeOrder 2", [] { return new OutOfRangeOrder(interned("flank"), 2); },
        {{"OUT OF RANGE: SPLIT", 0}, {"flank", 15}}, brown},
       {"OutOfRangeOrder 3", [] { return new OutOfRangeOrder(interned("flank"), 3); },
        {{"OUT OF RANGE: SPLIT+MOVE", 0}, {"flank", 15}}, brown},
       {"OutOfRangeOrder 4", [] { return new OutOfRangeOrder(interned("flank"), 4); }, {}, brown},
       {"OutOfRangeOrder -1", [] { return new OutOfRangeOrder(interned("flank"), -1); }, {}, brown},
       {"EOAOrder", [] { return new EOAOrder(true); }, {{"Set EOA", 0}, {"1", 15}}, blue},
       {"MakeUntargetableOrder", [] { return new MakeUntargetableOrder(false); },
        {{"Set Untargetable", 0}, {"0", 15}}, blue},
       {"GoToAIEnemyWithinRadiusOrder", [] { return new GoToAIEnemyWithinRadiusOrder(150.0f); },
        {{"AI ON RADIUS 150.000000", 0}}, purple},
       {"IKillCivsOrder", [] { return new IKillCivsOrder(); }, {{"I kill civs", 0}}, purple},
       {"IDontKillCivsOrder", [] { return new IDontKillCivsOrder(); }, {{"I dont kill civs", 0}}, purple},
       {"MakeSideUnitOrder", [] { return new MakeSideUnitOrder(); }, {{"Make sideunit", 0}}, purple},
       {"SetPESOrder", [] { return new SetPESOrder(interned("pesA")); }, {{"Set PES", 0}, {"pesA", 15}},
        ColorF(0.3f, 0.5f, 0.1f, 1)},
       {"SetWalkingOrder on", [] { return new SetWalkingOrder(true); }, {{"Walking On", 0}}, ColorF(0.4f, 0.2f, 0.2f, 1)},
       {"SetWalkingOrder off", [] { return new SetWalkingOrder(false); }, {{"Walking Off", 0}},
        ColorF(0.4f, 0.2f, 0.2f, 1)},
       {"CannotSelectOrder", [] { return new CannotSelectOrder(7); }, {{"Cannot select until 7", 0}},
        ColorF(1, 0.3f, 0.7f, 1)},
       {"DeactivateOrder", [] { return new DeactivateOrder(); }, {{"Deactivate", 0}}, pink},
       {"ReactivateOrder", [] { return new ReactivateOrder(); }, {{"Reactivate", 0}}, pink},
       {"CancelSideStatusOrder", [] { return new CancelSideStatusOrder(); }, {{"Cancel Side", 0}}, red},
       {"CancelSideStatusAtTimeOrder", [] { return new CancelSideStatusAtTimeOrder(4000.0f); },
        {{"Cancel Side At Time", 0}}, red},
       {"CanGetBoxesOrder", [] { return new CanGetBoxesOrder(true); }, {{"Can get boxes", 0}, {"1", 15}}, teal},
       {"SetSpeedOrder", [] { return new SetSpeedOrder(2.5f); }, {{"Set speed", 0}, {"2.5", 15}}, teal},
       {"JoinGoActiveGroupOrder", [] { return new JoinGoActiveGroupOrder(4); },
        {{"Join GoActiveGroup", 0}, {"4", 15}}, teal},
       {"SuicideOrder", [] { return new SuicideOrder(); }, {{"Suicide", 0}}, blue},
       {"AnimateOrder", [] { return new AnimateOrder(2); }, {{"Animate", 0}, {"2", 0}}, blue},
       {"ReturnToStartOrder", [] { return new ReturnToStartOrder(); }, {{"Start", 0}}, ColorF(0.2f, 0.2f, 0.8f, 1)},
       {"UnitAIOrder", [] { return new UnitAIOrder(interned("guard")); }, {{"UnitAI guard", 0}}, purple},
       {"CallTurnBreakOrder", [] { return new CallTurnBreakOrder(500.0f); }, {{"Call turn break 500.000000", 0}},
        purple},
       {"SuspendTurnBreakOrder", [] { return new SuspendTurnBreakOrder(); }, {{"Suspend turn break", 0}}, purple},
       {"RandomDecisionOrder", [] { return new RandomDecisionOrder(0.25f); }, {{"Decision 0.25", 0}},
        ColorF(0, 0.3f, 0.4f, 1)},
       {"ActionOrder", [] { return new ActionOrder(); }, {{"ACTION", 0}}, red},
       {"SwapWithUnitOrder", [] { return new SwapWithUnitOrder(interned("bob")); }, {{"Swap bob", 0}}, purple},
       {"ScriptEvalOrder", [] { return new ScriptEvalOrder(interned("echo(1);")); }, {{"Script echo(1);", 0}}, purple},
       {"ScriptEvalOrder long", [longScript] { return new ScriptEvalOrder(interned(longScript.c_str())); },
        {{"Script " + longScript.substr(0, 120), 0}}, purple},
       {"SpawnerOrder",
        []
        {
           // The first line joins six of these fields: "3 grunt 2" is the number, datablock name
           // and team, and "1 500 1500" is the flag, printed as a digit, with the two intervals as
           // whole numbers. The values all differ, so swapping two fields would change the text.
           // The zones follow on lines of their own, activation before occupancy.
           SpawnerOrder* spawner = new SpawnerOrder();
           spawner->spawnNumber = 3;
           spawner->datablockName = interned("grunt");
           spawner->team = 2;
           spawner->spawnFlag = true;
           spawner->minInterval = 500.0f;
           spawner->maxInterval = 1500.0f;
           spawner->activationZone = interned("zoneOn");
           spawner->occupancyZone = interned("zoneFull");
           return spawner;
        },
        {{"Spawner (3 grunt 2) (1 500 1500)", 0}, {"zoneOn", 12}, {"zoneFull", 36}}, ColorF(0.57f, 0.63f, 0.42f, 1)},
       {"ReturnToPreviousSplitOrder", [] { return new ReturnToPreviousSplitOrder(); }, {{"Return", 0}},
        ColorF(0.2f, 0.2f, 0.8f, 1)},
       {"HackPanelOrder", [] { return new HackPanelOrder(); }, {{"Hack Panel", 0}}, ColorF(0.4f, 0.1f, 0.6f, 1)},
       {"DetonateOrder", [] { return new DetonateOrder(); }, {{"Detonate", 0}}, ColorF(1, 0.2f, 0.2f, 1)},
       {"ReactionOrder", [] { return new ReactionOrder(); }, {{"REACTION", 0}}, red},
       {"ClearReactionsOrder", [] { return new ClearReactionsOrder(); }, {{"CLEAR REACTION", 0}}, red},
       // Kinds that show neither a word nor a value.
       {"ProneOrder", [] { return new ProneOrder(); }, {}, red},
       {"SplitOrder", [] { return new SplitOrder(); }, {}, red},
       {"WaitUntilSeeEnemyOrder", [] { return new WaitUntilSeeEnemyOrder(); }, {}, red},
       {"CheckLocationOrder2", [] { return new CheckLocationOrder2(Point2F(10, 10)); }, {}, red},
       {"EOSOrder", [] { return new EOSOrder(); }, {}, red},
   };
}

TEST_F(OrderLabelsTest, EveryKindShowsItsWordsInItsColourBesideItsPlaceAndIsPickedByItsBox)
{
   // A rectangle that no layout here would produce, since the label's box is (95, 125.8) with an
   // extent of 10 by 10. Finding it intact afterwards shows that the layout did not write to it.
   const RectF untouched(1, 2, 3, 4);
   for (const LabelRow& row : labelRows())
   {
      SCOPED_TRACE(row.kind);
      OrderStack stack;
      Order* order = row.make();
      stack.orders.push_back(order);
      order->pickRect = untouched;
      const QueueWatch watch;
      layOut(stack);
      const Point2F at = order->iconPos;
      EXPECT_EQ(at, Point2F(100, 130.8f));

      // Only labels and boxes are examined here. Kinds such as the focus aim also queue lines,
      // which their own tests check.
      const auto labels = watch.since(DebugDrawer::Label);
      // Has to stop the test on a mismatch, because the loop below uses the label's index to read
      // the row's lines.
      ASSERT_EQ(labels.size(), row.lines.size());
      for (U32 i = 0; i < labels.size(); i++)
      {
         // Unit names are interned: compared in any letter case.
         EXPECT_EQ(VL2Test::lowerCase(labels[i]->labelText), VL2Test::lowerCase(row.lines[i].text)) << i;
         expectNearWorld(labels[i]->a, labelWorld(at + Point2F(9, 9 + row.lines[i].below)));
         expectColour(labels[i]->color, row.colour);
      }
      const auto boxes = watch.since(DebugDrawer::Box);
      if (row.lines.empty())
      {
         EXPECT_TRUE(boxes.empty());
         // A kind that has an icon may get its pick rectangle from that icon, so the unchanged
         // rectangle is required only of kinds without one.
         if (order->iconIndex == Order::kNoIcon)
         {
            EXPECT_EQ(order->pickRect, untouched) << "no label, no rectangle";
         }
         continue;
      }
      // One box, whatever the lines: the 10 x 10 square centred on the place, also its pick rectangle.
      ASSERT_EQ(boxes.size(), 1u);
      expectColour(boxes[0]->color, row.colour);
      // The box primitive holds two opposite corners, here (95, 125.8) and (105, 135.8) before
      // conversion, whereas the pick rectangle holds a corner and an extent in game units. Both
      // must describe the same square, or a click on the drawn box would miss.
      expectNearWorld(boxes[0]->a, labelWorld(at - Point2F(5, 5)));
      expectNearWorld(boxes[0]->b, labelWorld(at + Point2F(5, 5)));
      EXPECT_EQ(order->pickRect, RectF(at.x - 5, at.y - 5, 10, 10));
   }
}

TEST_F(OrderLabelsTest, TheSelectedOrderShowsEveryLineAndItsBoxInYellow)
{
   OrderStack stack;
   EOAOrder* order = new EOAOrder(true);
   OrderStack other;
   // The same kind with the same value, so selection is the only thing that can account for a
   // different colour.
   EOAOrder* unselected = new EOAOrder(true);
   stack.orders.push_back(order);
   other.orders.push_back(unselected);
   // Selection is matched by the order's address, so it has to be set before the layout that
   // chooses the colours.
   PlanEditor::get().selected.order = order;
   const QueueWatch watch;
   layOut(stack);
   const ColorF yellow(0.8f, 0.8f, 0.1f, 1);
   ASSERT_EQ(watch.count(DebugDrawer::Label), 2u);
   for (const auto* label : watch.since(DebugDrawer::Label))
      expectColour(label->color, yellow);
   ASSERT_EQ(watch.count(DebugDrawer::Box), 1u);
   expectColour(watch.since(DebugDrawer::Box)[0]->color, yellow);

   // A new mark leaves out what the first layout queued. With the first watch the yellow labels
   // would be counted again.
   const QueueWatch second;
   layOut(other);
   ASSERT_EQ(second.count(DebugDrawer::Label), 2u);
   expectColour(second.since(DebugDrawer::Label)[0]->color, ColorF(0.2f, 0.5f, 0.8f, 1));
}

TEST_F(OrderLabelsTest, WithTheVariableClearNothingIsDrawnAndTheRectangleStays)
{
   // Every labelled kind of the table, including the ones that add links, rings and handles.
   GamePlayer* enemy = addUnit(7, 2, Point2F(400, 400));
   gRenderBoxedLetters = false;
   for (const LabelRow& row : labelRows())
   {
      SCOPED_TRACE(row.kind);
      OrderStack stack;
      Order* order = row.make();
      // An order whose enemy does not exist queues no link even with labels on, so this one is
      // given a real unit. Otherwise the absence of its link would prove nothing about the
      // variable.
      if (PrioritiseEnemyOrder* prioritise = orderAs<PrioritiseEnemyOrder>(order))
         prioritise->enemyId = enemy->id;
      stack.orders.push_back(order);
      // Selecting each order brings in the parts drawn only for a selected one, such as the radius
      // ring, so their absence below is due to the variable.
      PlanEditor::get().selected.order = order;
      const QueueWatch watch;
      layOut(stack);
      EXPECT_EQ(watch.total(), 0u);
      if (order->iconIndex == Order::kNoIcon)
      {
         // These orders have never been laid out with labels on, so their rectangle is still the
         // empty one they were created with. An order that was shown earlier keeps its last box
         // instead, as the next test checks.
         EXPECT_EQ(order->pickRect, RectF(0, 0, 0, 0)) << "cannot be picked by a label it does not show";
      }
   }
   // The selection points at an order from a stack that was local to the loop, so it is cleared
   // before anything else can follow it.
   PlanEditor::get().selected.order = nullptr;
}

TEST_F(OrderLabelsTest, AnOrderWithoutAnIconIsPickedByItsBoxOnly)
{
   PlanTimeEdge* edge = timeEdge(Point2F(100, 100), 0.0f);
   OrderStack* stack = addStack(edge, 0.0f, {new DeactivateOrder(), new SuicideOrder()});
   layOut(*stack);
   const Point2F first = stack->orders[0]->iconPos, second = stack->orders[1]->iconPos;
   // Neighbours in a row are 18 apart and their boxes reach 5 each way, which leaves a gap of 8
   // between them. The midpoint used below is 9 from both places and so picks neither.
   ASSERT_EQ(second - first, Point2F(0, 18));
   struct Case
   {
      Point2F at;
      S32 picked;
   };
   // Offsets are taken from the box's centre. The corner at (-5, -5) counts as inside, 4.9 is just
   // inside and 5.1 just outside. The point (9, 9) is where the text starts: clicking on the words
   // does not pick the order. A `picked` of -1 stands for no hit, other values index the stack's
   // orders.
   const Case cases[] = {
       {first, 0},
       {first + Point2F(-5, -5), 0},
       {first + Point2F(4.9f, 4.9f), 0},
       {first + Point2F(5.1f, 0), -1},
       {first + Point2F(9, 9), -1},
       {second + Point2F(-4, 4), 1},
       {(first + second) * 0.5f, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
      PlanSelection picked;
      const bool hit = edge->pick(c.at, picked, nullptr, nullptr, false);
      EXPECT_EQ(hit, c.picked >= 0);
      if (hit)
      {
         EXPECT_EQ(picked.order, stack->orders[U32(c.picked)]);
      }
   }
   // Cleared, the variable leaves the last boxes where they were.
   gRenderBoxedLetters = false;
   // Laying out again with labels off neither moves nor empties the rectangles, so the pick below
   // still hits the box stored by the first layout.
   layOut(*stack);
   PlanSelection picked;
   EXPECT_TRUE(edge->pick(first, picked, nullptr, nullptr, false));
   delete edge;
}

TEST_F(OrderLabelsTest, EnemyOrdersLinkToTheirEnemyWhileItExists)
{
   GamePlayer* enemy = addUnit(9, 2, Point2F(400, 300));
   const ColorF red(1, 0, 0, 1);
   struct Case
   {
      S32 enemyId;
      U32 lines;
   };
   // The first case uses the id of the unit just added; the second uses one that no unit added
   // here has. Three lines are expected for an existing enemy: one link and the two strokes of the
   // cross.
   for (const Case& c : {Case{enemy->id, 3u}, Case{42, 0u}})
      for (S32 kind = 0; kind < 3; kind++)
      {
         SCOPED_TRACE(testing::Message() << "enemy " << c.enemyId << " kind " << kind);
         OrderStack stack;
         // The casts give the branches of the conditional a common type, which three unrelated
         // order pointers would not have.
         Order* order = kind == 0   ? static_cast<Order*>(new PrioritiseEnemyOrder(c.enemyId, 1))
                        : kind == 1 ? static_cast<Order*>(new UnprioritiseEnemyOrder(c.enemyId))
                                    : static_cast<Order*>(new AttackEnemyOrder(c.enemyId));
         stack.orders.push_back(order);
         const QueueWatch watch;
         layOut(stack);
         const auto lines = watch.since(DebugDrawer::Line);
         ASSERT_EQ(lines.size(), c.lines);
         if (lines.empty())
            continue;
         // The link from the label's place to the enemy, then the cross of arms of 5 there.
         expectNearWorld(lines[0]->a, labelWorld(order->iconPos));
         expectNearWorld(lines[0]->b, labelWorld(Point2F(400, 300)));
         expectNearWorld(lines[1]->a, labelWorld(Point2F(395, 300)));
         expectNearWorld(lines[1]->b, labelWorld(Point2F(405, 300)));
         expectNearWorld(lines[2]->a, labelWorld(Point2F(400, 295)));
         expectNearWorld(lines[2]->b, labelWorld(Point2F(400, 305)));
         if (kind != 1)
            expectColour(lines[0]->color, red);
      }
}

TEST_F(OrderLabelsTest, AFocusAimLinksToItsPointAndRingsItWithSixteenSegments)
{
   OrderStack stack;
   FocusAimOrder* focus = new FocusAimOrder(Point2F(300, 200));
   stack.orders.push_back(focus);
   const QueueWatch watch;
   layOut(stack);
   const auto lines = watch.since(DebugDrawer::Line);
   // The link and the two strokes of the cross come first, then the circle, so its segments are at
   // indices 3 to 18. A change in queueing order would break the indexing below.
   ASSERT_EQ(lines.size(), 3u + 16u);
   expectNearWorld(lines[0]->b, labelWorld(Point2F(300, 200)));
   // The circle's segments join up, every corner 40 from the point, and close.
   const Point3F centre = labelWorld(Point2F(300, 200));
   for (U32 i = 3; i < lines.size(); i++)
   {
      // The circle's radius of 40 game units is 4.0 in world units. The centre is raised by the
      // same 0.1 as the corners, so the lift does not add to the distance.
      EXPECT_NEAR((lines[i]->a - centre).len(), 4.0f, 1e-3f) << i;
      if (i + 1 < lines.size())
         expectNearWorld(lines[i]->b, lines[i + 1]->a);
   }
   // The loop compares each segment with the next and has none to compare the last with, so the
   // closing joint is checked separately.
   expectNearWorld(lines.back()->b, lines[3]->a);
}

TEST_F(OrderLabelsTest, TheGoToAIRadiusIsRingedOnlyForTheSelectedOrder)
{
   PlanEditor& editor = PlanEditor::get();
   // A colour unlike the label's purple and the selected yellow, so a match below shows that the
   // ring takes its colour from the editor and not from the label.
   editor.radiusColour = ColorF(0.1f, 0.9f, 0.3f, 1);
   for (bool selected : {false, true})
   {
      SCOPED_TRACE(selected);
      OrderStack stack;
      GoToAIEnemyWithinRadiusOrder* order = new GoToAIEnemyWithinRadiusOrder(150.0f);
      stack.orders.push_back(order);
      editor.selected.order = selected ? order : nullptr;
      const QueueWatch watch;
      layOut(stack);
      const auto rings = watch.since(DebugDrawer::Ring);
      ASSERT_EQ(rings.size(), selected ? 1u : 0u);
      if (!selected)
         continue;
      expectNearWorld(rings[0]->a, labelWorld(order->iconPos));
      // A ring primitive carries its radius in the x of its second point, so `b` is not a position
      // here.
      EXPECT_FLOAT_EQ(rings[0]->b.x, 15.0f) << "a tenth of the radius, in world units";
      expectColour(rings[0]->color, editor.radiusColour);
   }
   editor.selected.order = nullptr;
}

TEST_F(OrderLabelsTest, ASimpleAimKeepsItsOriginAndAHandleAlongItsHeading)
{
   OrderStack stack;
   SimpleAimOrder* aim = new SimpleAimOrder(90.0f);
   stack.orders.push_back(aim);
   for (bool shown : {true, false})
   {
      SCOPED_TRACE(shown);
      gRenderBoxedLetters = shown;
      // Cleared on each pass because the same order is laid out twice. Without this the second
      // pass, with labels off, could succeed on the flag left by the first.
      aim->targetRectValid = false;
      const QueueWatch watch;
      layOut(stack);
      // The handle is measured from the stack point (100, 100), not from the icon position at
      // (100, 130.8). It lies 40 along the heading, and its pick rectangle reaches 10 each way
      // from there.
      const Point2F end = Point2F(100, 100) + GameMath::headingToDirection(90.0f) * 40.0f;
      EXPECT_EQ(aim->origin, Point2F(100, 100));
      EXPECT_TRUE(aim->targetRectValid) << "the handle is picked whether or not the label shows";
      EXPECT_EQ(aim->targetRect, RectF(end.x - 10, end.y - 10, 20, 20));
      const auto lines = watch.since(DebugDrawer::Line);
      ASSERT_EQ(lines.size(), shown ? 1u : 0u);
      if (shown)
      {
         expectNearWorld(lines[0]->a, labelWorld(Point2F(100, 100)));
         expectNearWorld(lines[0]->b, labelWorld(end));
      }
   }
   // Dragging the handle a quarter turn further turns the heading by as much.
   const Point2F quarter = Point2F(100, 100) + GameMath::headingToDirection(180.0f) * 40.0f;
   // The new heading is worked out from the direction between the order's origin and the given
   // point. The layouts above must have stored the origin first, or the angle would be taken from
   // another place.
   aim->setTargetPoint(quarter);
   EXPECT_NEAR(aim->heading, 180.0f, 1e-3f);
   // The handle is picked as the order's target.
   PlanTimeEdge* edge = timeEdge(Point2F(100, 100), 0.0f);
   OrderStack* held = addStack(edge, 0.0f, {new SimpleAimOrder(90.0f)});
   gRenderBoxedLetters = true;
   layOut(*held);
   const Point2F handle = Point2F(100, 100) + GameMath::headingToDirection(90.0f) * 40.0f;
   PlanSelection picked;
   // An offset of (9, -9) is near a corner of the handle's rectangle but inside its reach of 10.
   // `secondary` is what tells a hit on the target from a hit on the order itself.
   ASSERT_TRUE(edge->pick(handle + Point2F(9, -9), picked, nullptr, nullptr, false));
   EXPECT_TRUE(picked.secondary);
   delete edge;
}

TEST_F(OrderLabelsTest, TurnBoundariesShowTheirTimeOnlyWhereBoundariesAreShown)
{
   struct Case
   {
      bool inEditor;
      bool testSwitch;
      bool debugPlans;
      bool shown;
   };
   // With all three switches off nothing is shown, and each of them alone is enough to show the
   // time. The label variable stays on throughout, so it cannot account for the empty case.
   const Case cases[] = {
       {false, false, false, false},
       {true, false, false, true},
       {false, true, false, true},
       {false, false, true, true},
   };
   // This global is not covered by the fixture's TearDown, unlike the two manager flags, so the
   // test saves it and puts it back itself.
   const bool wasDebugging = gDebugPlans;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.inEditor << c.testSwitch << c.debugPlans);
      manager->mInEditor = c.inEditor;
      manager->showTurnBoundaryLabels = c.testSwitch;
      gDebugPlans = c.debugPlans;
      OrderStack stack;
      stack.orders.push_back(new TurnBoundaryOrder(1500.0f));
      const QueueWatch watch;
      layOut(stack);
      const auto labels = watch.since(DebugDrawer::Label);
      ASSERT_EQ(labels.size(), c.shown ? 1u : 0u);
      if (c.shown)
      {
         // The time is shown as a whole number, without the decimals that the turn break label has
         // for its own value.
         EXPECT_STREQ(labels[0]->labelText, "1500");
         expectColour(labels[0]->color, ColorF(0.2f, 0.8f, 0.8f, 1));
      }
   }
   gDebugPlans = wasDebugging;
}
} // namespace
