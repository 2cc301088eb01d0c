// The bidding phase on the manager's encounter: activation, charge and secure processing, the end
// of bidding, the bid grid's pieces, and units put on a lattice in zones.

#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/levelPreparation.h"
#include "game/match/turnState.h"

#include <algorithm>
#include <cmath>

namespace
{
using LevelPrepTest::LevelFixture;

// Adds the manager to the level fixture, because the bidding functions reach the encounter through
// it.
class Bidding : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      manager->setEncounter(encounter);
   }
   // The manager drops its turn states and encounter before the base fixture is torn down, so it
   // holds no pointer to them afterwards.
   void TearDown() override
   {
      manager->setTurnState(nullptr);
      manager->setTurnStartState(nullptr);
      manager->setEncounter(nullptr);
      LevelFixture::TearDown();
   }

   // Compares interned pointers, so it matches whole names and not prefixes: "bidZone" does not
   // bring in "myBidZone". The list keeps the encounter's order.
   Vector<GameTrigger*> named(const char* name) const
   {
      Vector<GameTrigger*> list;
      for (GameTrigger* trigger : encounter->triggers)
         if (trigger->name == gInternTable->intern(name))
            list.push_back(trigger);
      return list;
   }
};

TEST_F(Bidding, FlippingActivation)
{
   GameTrigger* first = zone("BidZone_a", 0, 0, 100, 100);
   GameTrigger* second = zone("BidZone_b", 50, 50, 100, 100);
   GameTrigger* third = zone("BidZone_c", 300, 300, 50, 50);
   // The point (75, 75) lies in both of the first two zones, which overlap from 50 to 100. Just
   // the earlier one flips, and the second call turns that same one off again.
   eval("flipBidActivation(75, 75);");
   EXPECT_TRUE(first->isBidActivated);
   EXPECT_FALSE(second->isBidActivated);
   eval("flipBidActivation(75, 75);");
   EXPECT_FALSE(first->isBidActivated);

   eval("flipBidActivation(75, 75);");
   // With this set, switching on the third zone also switches off the first.
   manager->onlyOneBidZone = true;
   eval("flipBidActivation(310, 310);");
   EXPECT_FALSE(first->isBidActivated);
   EXPECT_TRUE(third->isBidActivated);
   // The area counts zones whether activated or not, and overlaps twice: 10000 + 10000 + 2500 =
   // 22500.
   EXPECT_EQ(eval("getBidArea();"), "22500");
}

TEST_F(Bidding, ChargeAndSecureReplaceTheWonAndLostZones)
{
   // The two calls differ in the lost zone: charging cuts its height from 80 to 50, securing keeps
   // the 80. The width of 120 stays in both.
   struct Row
   {
      const char* call;
      F32 failedHeight;
   } rows[] = {{"doChargeBiddingProcessing(1);", 50.0f}, {"doSecureBiddingProcessing(1);", 80.0f}};
   for (const Row& row : rows)
   {
      // Zones left by the row before would upset the counts of one below.
      encounter->clear();
      GameTrigger* mine = zone("myBidZone", 0, 0, 100, 100);
      mine->team = 1;
      GameTrigger* theirs = zone("myBidZone", 200, 300, 120, 80);
      theirs->team = 2;
      eval(row.call);
      // These are ASSERTs because the first elements are read next, which an empty list would not
      // allow.
      ASSERT_EQ(named("bidZone").size(), 1u) << row.call;
      ASSERT_EQ(named("failedBid").size(), 1u) << row.call;
      EXPECT_TRUE(named("myBidZone").empty());
      const GameTrigger* won = named("bidZone")[0];
      const GameTrigger* lost = named("failedBid")[0];
      EXPECT_EQ(won->rect, RectF(0, 0, 100, 100));
      EXPECT_EQ(lost->rect, RectF(200, 300, 120, row.failedHeight)) << row.call;
      EXPECT_EQ(won->team, 0);
      EXPECT_EQ(lost->team, 0);
   }
}

TEST_F(Bidding, SecureByTeamTwoSwapsTheMoveZones)
{
   // The pointer is still used after the call, so the zone is expected to be renamed in place and
   // not replaced.
   GameTrigger* move1 = zone("move1_a", 0, 0, 10, 10);
   eval("doSecureBiddingProcessing(2);");
   EXPECT_STREQ(move1->name, "move2_a");
}

TEST_F(Bidding, EndOfBidding)
{
   zone("BidZone_a", 0, 0, 100, 100)->isBidActivated = true;
   zone("BidZone_b", 200, 0, 100, 100);
   encounter->turnStarts.push_back(5);
   // The surviving zone goes to the active team, so 2 here is what the team check and the area
   // query below rely on.
   manager->activeTeam = 2;
   eval("processEndOfBiddingAreas();");
   // The activated zone stays as the team's own bid zone, and the one that was never activated is
   // removed.
   ASSERT_EQ(encounter->triggers.size(), 1u);
   EXPECT_TRUE(encounter->triggers[0]->isMyBidZone);
   EXPECT_EQ(encounter->triggers[0]->team, 2);
   EXPECT_TRUE(encounter->turnStarts.empty());
   EXPECT_EQ(eval("getDidBidAreaForTeam(2);"), "10000");

   encounter->clear();
   // With nothing activated, the end of bidding leaves no zone at all.
   zone("BidZone_c", 0, 0, 100, 100);
   eval("processEndOfBiddingAreas();");
   EXPECT_TRUE(encounter->triggers.empty());
}

TEST_F(Bidding, AreasAndUnactivatedZones)
{
   zone("BidZone_a", 0, 0, 100, 100)->isBidActivated = true;
   zone("BidZone_b", 200, 0, 10, 10);
   zone("room_a", 0, 0, 50, 50);
   // The area is 10000 + 100; room_a is left out because it is not a bid zone.
   EXPECT_EQ(eval("prep.getBidArea();"), "10100");
   EXPECT_EQ(eval("prep.getEffectiveTriggerArea(room_a);"), "2500");
   EXPECT_EQ(eval("prep.getEffectiveTriggerArea(nothing);"), "-1");
   eval("prep.deleteUnactivatedBidZones();");
   // The room survives although it was never activated, since the deletion looks at bid zones
   // alone.
   EXPECT_EQ(encounter->triggers.size(), 2u);
   EXPECT_EQ(eval("prep.getBidArea();"), "10000");
}

TEST_F(Bidding, WithoutAnEncounterTheFunctionsSayNoTurn)
{
   manager->setEncounter(nullptr);
   const char* calls[] = {"flipBidActivation(1, 1);",      "doChargeBiddingProcessing(1);",
                          "doSecureBiddingProcessing(2);", "processEndOfBiddingAreas();",
                          "getDidBidAreaForTeam(1);",      "putUnitsInZones(\"a\", \"b\");"};
   for (const char* call : calls)
   {
      VL2Test::ConsoleCapture console;
      eval(call);
      // Takes the text before the bracket, so "flipBidActivation(1, 1);" gives the function name
      // that has to start its log line.
      const std::string command(call, std::string(call).find('('));
      EXPECT_TRUE(console.contains(command + ": no current turn")) << call;
   }
   // The area query is kept apart from the list because its answer of -1 is what is checked.
   EXPECT_EQ(eval("getBidArea();"), "-1");
}

TEST_F(Bidding, GridPiecesAlongAnEdge)
{
   // Size beyond every edge: one piece per edge, 5 in from both ends.
   zone("totalOutsideZone", 0, 0, 300, 60);
   // The cells belong to the caller, so each test here deletes them.
   Vector<GameTrigger*> cells = createBidGrid(*encounter, 400.0f, false);
   bool alongTop = false;
   // One piece spans the whole edge of 300 and loses 5 at each end, which leaves 290 starting at
   // 5.
   for (const GameTrigger* cell : cells)
      alongTop = alongTop || (cell->rect.point.x == 5.0f && cell->rect.extent.x == 290.0f);
   EXPECT_TRUE(alongTop);
   for (GameTrigger* cell : cells)
      delete cell;

   // Pieces of 50 along the first edge, 5 in from their ends: a last piece of 30 is dropped, one of
   // 40 is kept (shrunk to 30).
   const struct
   {
      F32 height;
      bool lastKept;
   } rows[] = {{980.0f, false}, {990.0f, true}};
   // Pieces start at 0, 50 and so on up to 950, and the inset moves them to 5, 55 and 955. The
   // piece at 905 is the last full one in both rows; a height of 980 leaves 30 after 950, and 990
   // leaves 40.
   for (const auto& row : rows)
   {
      encounter->clear();
      zone("totalOutsideZone", 0, 0, 130, row.height);
      cells = createBidGrid(*encounter, 50.0f, false);
      Vector<F32> starts;
      for (const GameTrigger* cell : cells)
         if (cell->rect.point.x == 5.0f)
            starts.push_back(cell->rect.point.y);
      EXPECT_TRUE(starts.contains(5.0f)) << row.height;
      EXPECT_TRUE(starts.contains(905.0f)) << row.height;
      EXPECT_EQ(starts.contains(955.0f), row.lastKept) << row.height;
      for (GameTrigger* cell : cells)
         delete cell;
   }
}

TEST_F(Bidding, GridSizesBelowTheLeastDepthAndSizesThatCannotCut)
{
   // A size below 35 still makes rows of its own depth: the least depth only ends the shrinking.
   // Sizes that could not cut an edge or shrink a row make no cells, and the grid comes back.
   const struct
   {
      // The value 1e30 is finite, but an F32 that large does not change when a small amount is
      // taken off it, so it cannot shrink.
      F32 size;
      bool rowsOfTheSize;
   } cases[] = {{30.0f, true}, {0.0f, false}, {-10.0f, false}, {INFINITY, false}, {1e30f, false}};
   for (const auto& c : cases)
   {
      encounter->clear();
      zone("totalOutsideZone", 0, 0, 300, 60);
      Vector<GameTrigger*> cells = createBidGrid(*encounter, c.size, false);
      // Pieces of 30 are 20 long once shrunk by 5 at both ends; the rows are 30 deep.
      bool ofTheSize = false;
      for (const GameTrigger* cell : cells)
      {
         // Taking the smaller and larger extent makes the check work for rows along either
         // direction of edge.
         const F32 along = std::min(cell->rect.extent.x, cell->rect.extent.y);
         const F32 deep = std::max(cell->rect.extent.x, cell->rect.extent.y);
         ofTheSize = ofTheSize || (std::fabs(along - 20.0f) < 1e-3f && std::fabs(deep - 30.0f) < 1e-3f);
      }
      EXPECT_EQ(ofTheSize, c.rowsOfTheSize) << c.size;
      // Sizes that cannot cut must give no cells at all, not merely none of the expected shape.
      EXPECT_EQ(cells.empty(), !c.rowsOfTheSize) << c.size;
      for (GameTrigger* cell : cells)
         delete cell;
   }
}

TEST_F(Bidding, UnitsFillTheLatticeLastFirst)
{
   StrongRefPtr<TurnState> state = new TurnState();
   manager->setTurnState(state);
   manager->setGameZoneTrigger(zone("gameZone", 0, 0, 1000, 1000));
   zone("startA", 100, 100, 100, 100);
   // All three starting points lie outside startA, so a unit found inside it must have been moved.
   Point2F start[3] = {Point2F(500, 500), Point2F(600, 600), Point2F(700, 700)};
   for (S32 i = 0; i < 3; i++)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = i + 1;
      unit->team = 1;
      unit->setPosition(start[i]);
      state->addUnit(unit);
   }
   // The unit's copies in the turn-start record and in a turn-start snapshot move with it.
   StrongRefPtr<TurnState> turnStart = new TurnState();
   StrongRefPtr<TurnState> snapshot = new TurnState();
   // Each stored state gets its own object with id 3, so the checks below cannot pass through a
   // shared pointer.
   for (TurnState* stored : {turnStart.get(), snapshot.get()})
   {
      GamePlayer* copy = new GamePlayer();
      copy->id = 3;
      copy->team = 1;
      copy->setPosition(start[2]);
      stored->addUnit(copy);
   }
   manager->setTurnStartState(turnStart);
   manager->addTurnStartSnapshot(snapshot, 0.0f);
   // The spaces around the zone name are there to be trimmed, and the second list is empty.
   eval("putUnitsInZones(\"  startA \", \"\");");
   // The lattice begins 10 inside the zone's corner at (100, 100) and steps by 40, down a column
   // first. Units are placed from the last to the first, so unit 3 gets (110, 110) and unit 2 gets
   // (110, 150).
   EXPECT_EQ(state->findUnit(3)->getPosition(), Point2F(110, 110));
   EXPECT_EQ(turnStart->findUnit(3)->getPosition(), Point2F(110, 110));
   EXPECT_EQ(snapshot->findUnit(3)->getPosition(), Point2F(110, 110));
   EXPECT_EQ(state->findUnit(2)->getPosition(), Point2F(110, 150));
   // 190 is not below 200 - 10: the next column.
   EXPECT_EQ(state->findUnit(1)->getPosition(), Point2F(150, 110));
}
} // namespace
