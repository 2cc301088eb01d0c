/*
 * Drives the turn-file script functions end to end: each test builds encounters in memory, saves
 * them on a game volume, calls a function through the script evaluator, then checks the file it
 * wrote or the live units it changed. Values that differ per side (plan start x, item id, wall
 * position, seed, turn length) show in the result which input each part came from. The functions
 * also depend on state outside the files, so the tests set the manager's active team, and where
 * needed the co-op player and turn start, before the call. Failure cases check the returned "0"
 * and that no output file exists.
 */
#include "console/scriptEval.h"
#include "core/gameVolume.h"
#include "game/encounter/encounter.h"
#include "game/encounter/missionItem.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "platform/timeSource.h"
#include "support/testSupport.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Callers write "return f(...);" so that the function's value comes back as text, "1" or "0". A
// null result becomes an empty string, because building a std::string from null is undefined; it
// then simply fails the comparison with "1".
std::string eval(const std::string& text)
{
   const char* result = Con::evaluateScript(text.c_str());
   return result ? result : "";
}

/// Two sides' turn files on a game volume: each unit's plan starts at x = 1000 × side + id, so the
/// written file tells which side a unit came from.
class TurnFilesTests : public GameTest::WalkerFixture
{
protected:
   TurnFilesTests() : WalkerFixture("turnFilesWalker") {}

   // One unit record to write. The name goes to the GamePlayer constructor unchanged, with its
   // star-separated parts such as "*friendlyAI".
   struct UnitSpec
   {
      S32 id, team;
      const char* name;
   };
   // One trigger to write. level selects the creationTag: -11.1 for a trigger that belongs to the
   // level, 0 for one made in the match.
   struct TriggerSpec
   {
      const char* name;
      S32 team;
      bool level;
   };

   // side only marks the contents (plan starts, item id, wall position) and is not written as a
   // team, so a test may pass a side that no team has, such as 3. The ASSERT_TRUE at the end
   // leaves only this helper when saving fails; the calling test runs on and fails at its own
   // checks.
   void writeSide(const char* file, S32 side, F32 start, F32 length, F32 seed, const Vector<S32>& starts,
                  const std::vector<UnitSpec>& units, const std::vector<TriggerSpec>& triggers,
                  const std::vector<const char*>& commands)
   {
      StrongRefPtr<Encounter> encounter(new Encounter());
      encounter->turnStart = start;
      encounter->turnLength = length;
      encounter->randomSeed = seed;
      encounter->turnStarts = starts;
      for (const UnitSpec& spec : units)
      {
         UnitEntry* entry = new UnitEntry();
         entry->unit = new GamePlayer(datablock, spec.name);
         entry->unit->id = spec.id;
         entry->unit->team = spec.team;
         // Both files can hold the same unit id, and the start x keeps the copies apart: unit 5
         // starts at 1005 in file 1 and at 2005 in file 2.
         entry->plans.push_back(DedavudeZozoroz::makeBasePlan(Point2F(F32(1000 * side + spec.id), 50.0f)));
         encounter->unitEntries.push_back(entry);
      }
      for (const TriggerSpec& spec : triggers)
      {
         GameTrigger* trigger = new GameTrigger(spec.name, RectF(0, 0, 100, 100));
         trigger->team = spec.team;
         trigger->creationTag = spec.level ? -11.1f : 0.0f;
         encounter->pushTrigger(trigger);
      }
      for (const char* command : commands)
         encounter->pushMPCommand(command);
      // The side's placed object and wall tell whose level the written file took.
      MissionItem* item = new MissionItem();
      item->id = 100 * side;
      encounter->objects.push_back(item);
      encounter->terrain->walls.push_back(GameTest::makeBoxWall(F32(1000 * side), 0, 10, 10));
      ASSERT_TRUE(encounter->saveTo((std::string("game:/") + file).c_str()));
   }

   /// Side 1's and side 2's files: each holds a stale copy of the other side's unit 2 or 1 (file 2's
   /// unit 1 is a team-2 unit reusing the id), a team-3 unit and a friendly-AI unit, level
   /// triggers, triggers of both teams made in the match and one that calls a script.
   void writeBothSides()
   {
      // The turn data of the two files differ so that sums can be told apart: 15000 + 5000 gives
      // 20000 and 15000 + 6000 gives 21000, while file 2 by itself would give 10000 + 6000 =
      // 16000.
      writeSide("side1.enc", 1, 15000.0f, 5000.0f, 11.0f, {0, 5000, 10000},
                {{1, 1, "A*0"}, {2, 2, "B*0"}, {5, 3, "C*0"}, {6, 2, "D*0*friendlyAI"}},
                {{"gameZone", 0, true},
                 {"levelRoom", 2, true},
                 {"roomA", 1, false},
                 {"roomTwoInFileOne", 2, false},
                 {"timedEvent*100*boom", 1, false}},
                {"c1a", "c1b"});
      writeSide("side2.enc", 2, 10000.0f, 6000.0f, 22.0f, {0, 5000},
                {{1, 2, "E*0"}, {2, 2, "B*0"}, {5, 3, "C*0"}, {6, 2, "D*0*friendlyAI"}},
                {{"gameZone", 0, true},
                 {"roomB", 2, false},
                 {"roomOneInFileTwo", 1, false},
                 {"callOnUnitEnter*hello*x", 2, false}},
                {"c2"});
   }

   // EXPECT_TRUE is used because a fatal ASSERT needs a function that returns void. After a failed
   // load the encounter is still returned, so callers should check sizes before they index into
   // it.
   StrongRefPtr<Encounter> readOut(const char* file = "out.enc")
   {
      StrongRefPtr<Encounter> encounter(new Encounter());
      EXPECT_TRUE(encounter->loadFrom((std::string("game:/") + file).c_str(), false, true));
      return encounter;
   }

   // Lists the start x of each unit's first plan in file order, so a comparison checks the order
   // of the units as well as their origin. Each unit must have a plan with at least one edge, as
   // both are indexed unchecked. Every entry ends in a space, which the expected strings repeat.
   static std::string unitsOf(const Encounter& encounter)
   {
      std::string text;
      for (const UnitEntry* entry : encounter.unitEntries)
         text += std::to_string(S32(entry->plans[0]->edges[0]->getStartWaypoint().position.x)) + " ";
      return text;
   }

   // Names in file order, each followed by a space; no triggers gives an empty string.
   static std::string triggersOf(const Encounter& encounter)
   {
      std::string text;
      for (const GameTrigger* trigger : encounter.triggers)
         text += std::string(trigger->name) + " ";
      return text;
   }

   static std::string commandsOf(const Encounter& encounter)
   {
      std::string text;
      for (S32 i = 0; i < encounter.mpCommandCount; i++)
         text += std::string(encounter.mpCommands[i]) + " ";
      return text;
   }

   // As a member, the volume exists before a test body runs and lasts until after it ends. What
   // scripts call "game:/x" is reached from C++ as volume.native("x").
   GameVolume volume{false};
};

// Runs six calls over the same two inputs and compares every part of the written file with a table
// row.
TEST_F(TurnFilesTests, CollationTakesEachPartFromItsSide)
{
   writeBothSides();
   struct Case
   {
      // Decides which file counts as local: file 1 for team 1, file 2 for team 2.
      S32 activeTeam;
      const char* call;
      const char* units; // plan start x of each written unit: 1000 × side + id
      F32 start, length, seed;
      const char* triggers;
      const char* commands;
      const char* header;
      bool bothFiles; // file 2 was read: its script trigger and its unit reusing id 1 are dropped
   };
   // The team-3 unit 5 and the friendly-AI unit 6 are expected from the file that is not local:
   // 2005 and 2006 when team 1 is active, 1005 and 1006 when team 2 is. That is why the fifth row,
   // with team 1 active and only file 1 read, keeps just 1001. The commands do not follow the
   // active team: the first and third rows share it, yet the trailing 2 in the third turns "c1a
   // c1b" into "c2".
   const Case cases[] = {
       {1, "collateTurnFiles(\"game:/side1.enc\", \"game:/side2.enc\", \"game:/out.enc\")",
        "1001 2002 2005 2006 ", 20000.0f, 5000.0f, 11.0f, "gameZone levelRoom roomA roomB ", "c1a c1b ", "",
        true},
       {2, "collateTurnFiles(\"game:/side1.enc\", \"game:/side2.enc\", \"game:/out.enc\", 2)",
        "1001 1005 1006 2002 ", 21000.0f, 6000.0f, 22.0f, "gameZone roomA roomB ", "c2 ", "", true},
       {1, "collateTurnFilesForSP(\"game:/side1.enc\", \"game:/side2.enc\", \"game:/out.enc\", 2)",
        "1001 2002 2005 2006 ", 20000.0f, 5000.0f, 11.0f, "gameZone levelRoom roomA roomB ", "c2 ", "", true},
       {1, "mergeTurnFiles(\"game:/side1.enc\", \"game:/side2.enc\", \"game:/out.enc\", \"merged\", 1)",
        "1001 2002 2005 2006 ", 15000.0f, 5000.0f, 11.0f, "gameZone levelRoom roomA roomB ", "c1a c1b ",
        "merged", true},
       {1, "collateTurnFilesOnlyUseFile1(\"game:/side1.enc\", \"game:/missing.enc\", \"game:/out.enc\")",
        "1001 ", 20000.0f, 5000.0f, 11.0f, "gameZone levelRoom roomA ", "c1a c1b ", "", false},
       // Side 2 collating file 1 alone has no local file: no level triggers, no turn data (a
       // written turn length of 0 reads back as the standard turn).
       {2, "collateTurnFilesOnlyUseFile1(\"game:/side1.enc\", \"game:/missing.enc\", \"game:/out.enc\")",
        "1001 1005 1006 ", 20000.0f, 5000.0f, 0.0f, "roomA ", "c1a c1b ", "", false},
   };
   // The local file's turn starts.
   const Vector<S32> threeStarts = {0, 5000, 10000}, twoStarts = {0, 5000}, noStarts;
   for (const Case& c : cases)
   {
      manager->activeTeam = c.activeTeam;
      VL2Test::ConsoleCapture capture;
      // All cases write the same out.enc, so a failed call must stop the test here; otherwise
      // readOut would load the file left by the case before.
      ASSERT_EQ(eval(std::string("return ") + c.call + ";"), "1") << c.call;
      StrongRefPtr<Encounter> out = readOut();
      EXPECT_EQ(unitsOf(*out), c.units) << c.call;
      EXPECT_EQ(out->turnStart, c.start) << c.call;
      EXPECT_EQ(out->turnLength, c.length) << c.call;
      EXPECT_EQ(out->randomSeed, c.seed) << c.call;
      EXPECT_EQ(triggersOf(*out), c.triggers) << c.call;
      EXPECT_EQ(commandsOf(*out), c.commands) << c.call;
      EXPECT_STREQ(out->header, c.header) << c.call;
      // The placed objects and the terrain are the local file's (none when it was not read).
      const S32 localSide = c.activeTeam == 1 ? 1 : c.bothFiles ? 2 : 0;
      // The counts are asserted first because the checks below index element 0.
      ASSERT_EQ(out->objects.size(), localSide ? 1u : 0u) << c.call;
      ASSERT_EQ(out->terrain->walls.size(), localSide ? 1u : 0u) << c.call;
      if (localSide)
      {
         EXPECT_EQ(out->objects[0]->id, 100 * localSide) << c.call;
         Vector<Point2F> outline;
         out->terrain->walls[0]->getOutlinePoints(outline);
         ASSERT_FALSE(outline.empty()) << c.call;
         EXPECT_EQ(outline[0].x, F32(1000 * localSide)) << c.call;
      }
      // The seed serves as the key to the local file: 22 means file 2 with two turn starts, 11
      // means file 1 with three, and 0 means that no local file was read, so no starts are
      // expected.
      EXPECT_EQ(out->turnStarts, c.seed == 22.0f   ? twoStarts
                                 : c.seed == 11.0f ? threeStarts
                                                   : noStarts)
          << c.call;
      // File 1 is an input of every row, so its script trigger is reported each time; the one in
      // file 2 is reported only when that file was read.
      EXPECT_TRUE(capture.contains("trigger \"timedEvent*100*boom\" calls a script, dropped")) << c.call;
      EXPECT_EQ(capture.contains("trigger \"callOnUnitEnter*hello*x\" calls a script, dropped"), c.bothFiles)
          << c.call;
      // Id 1 is a team-1 unit in file 1 and a team-2 unit in file 2. The rows that read both files
      // keep 1001, and 2001 does not appear.
      EXPECT_EQ(capture.contains("OUTRAGEOUSLY SERIOUS ERROR: collateTurnFiles: same id for two players"),
                c.bothFiles)
          << c.call;
   }
}

// Puts each bad input in either position of a collation and in second place of a merge, nine calls
// in all. None may succeed, so out.enc must not exist after any of them.
TEST_F(TurnFilesTests, AnInputThatCannotBeReadWritesNothing)
{
   writeBothSides();
   std::ifstream good(volume.native("side2.enc"), std::ios::binary);
   std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
   // Losing a single byte is the smallest possible cut: everything before it is intact, so only a
   // reader that checks up to the very end refuses the file.
   volume.folder().write("short.enc", bytes.substr(0, bytes.size() - 1));
   volume.folder().write("half.enc", bytes.substr(0, bytes.size() / 2));
   for (const char* second : {"game:/missing.enc", "game:/short.enc", "game:/half.enc"})
      for (const char* call : {"collateTurnFiles(\"game:/side1.enc\", \"%s\", \"game:/out.enc\")",
                               "collateTurnFiles(\"%s\", \"game:/side1.enc\", \"game:/out.enc\")",
                               "mergeTurnFiles(\"game:/side1.enc\", \"%s\", \"game:/out.enc\", \"h\", 1)"})
      {
         char text[256];
         std::snprintf(text, sizeof text, call, second);
         VL2Test::ConsoleCapture capture;
         EXPECT_EQ(eval(std::string("return ") + text + ";"), "0") << text;
         EXPECT_TRUE(capture.contains("DedavudeZozoroz::collateFiles - game:/out.enc not written")) << text;
         EXPECT_FALSE(std::ifstream(volume.native("out.enc")).good()) << text;
      }
}

// Covers making the first file of a match from a level file: turn start, length, seed, header and
// trigger tags are set anew instead of being taken from the source.
TEST_F(TurnFilesTests, TheInitialFileStartsTheMatch)
{
   writeBothSides();
   Platform::ManualTimeSource clock;
   // 3 × 2^24 ms and a bit of uptime: only the bit is kept.
   clock.advanceMilliseconds(3.0 * 16777216.0 + 1234.0);
   // The clock is a local object, so it must be unhooked before the test can return. This is why
   // the result is stored first and asserted only after the time source has been set back.
   Platform::setTimeSource(&clock);
   const std::string result =
       eval("return createInitConfFile(\"game:/side1.enc\", \"game:/init.enc\", 4000, \"first\");");
   Platform::setTimeSource(nullptr);
   ASSERT_EQ(result, "1");
   StrongRefPtr<Encounter> init = readOut("init.enc");
   // The source file says start 15000, length 5000 and seed 11; the new file has start 0, the
   // length passed in the call and the seed from the clock. An F32 holds whole numbers exactly up
   // to 16777216, so the remainder 1234 can be compared without rounding.
   EXPECT_EQ(init->turnStart, 0.0f);
   EXPECT_EQ(init->turnLength, 4000.0f);
   EXPECT_EQ(init->randomSeed, 1234.0f);
   EXPECT_STREQ(init->header, "first");
   // All five triggers of side 1 are kept, including the "timedEvent" one that collating drops,
   // and those made in the match now carry the level tag too.
   ASSERT_EQ(init->triggers.size(), 5u);
   for (const GameTrigger* trigger : init->triggers)
      EXPECT_EQ(trigger->creationTag, -11.1f) << trigger->name;
   EXPECT_EQ(eval("return createInitConfFile(\"game:/missing.enc\", \"game:/init2.enc\", 4000, \"\");"), "0");
   EXPECT_FALSE(std::ifstream(volume.native("init2.enc")).good());
}

// Loading plans for team 1 must replace the plan of the live team-1 unit only, skip a unit whose
// plan index the file lacks, and leave everything as it was when the file is damaged.
TEST_F(TurnFilesTests, ATeamsPlansComeFromTheFile)
{
   GamePlayer* mine = addUnit(1, 1, Point2F(1001, 50));
   mine->addPlan(DedavudeZozoroz::makeBasePlan(Point2F(1001, 50)));
   GamePlayer* theirs = addUnit(2, 2, Point2F(2002, 50));
   theirs->addPlan(DedavudeZozoroz::makeBasePlan(Point2F(2002, 50)));
   Plan* theirPlan = theirs->plans.getCurrentPlan();
   // Side 3 makes the file's plan for unit 1 start at 3001, distinct from the live 1001. Unit 2 is
   // in the file but on the other team, and unit 9 has no live counterpart.
   writeSide("plans.enc", 3, 0.0f, 5000.0f, 1.0f, {0}, {{1, 1, "A*0"}, {2, 2, "B*0"}, {9, 1, "C*0"}}, {}, {});

   ASSERT_EQ(eval("return loadPlansForTeamFromFile(1, \"game:/plans.enc\");"), "1");
   Plan* plan = mine->plans.getCurrentPlan();
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position.x, 3001.0f);
   EXPECT_EQ(plan->unitId, 1);
   // Replacing the plan is not enough: the execution cursor refers to a plan as well and has to
   // move to the new one.
   EXPECT_EQ(mine->plans.getCurrentExecInfo()->plan.get(), plan) << "the cursor runs the new plan";
   EXPECT_EQ(theirs->plans.getCurrentPlan(), theirPlan) << "the other team keeps its plan";

   // The file's record lacks the unit's current plan index: the unit is skipped.
   mine->addPlan(DedavudeZozoroz::makeBasePlan(Point2F(1001, 50)));
   // The file holds one plan per unit, at index 0, so a current index of 1 finds nothing there.
   // Skipping a unit does not count as failure, and the call still returns "1".
   mine->plans.current = 1;
   Plan* second = mine->plans.getCurrentPlan();
   VL2Test::ConsoleCapture capture;
   ASSERT_EQ(eval("return loadPlansForTeamFromFile(1, \"game:/plans.enc\");"), "1");
   EXPECT_EQ(mine->plans.getCurrentPlan(), second);
   EXPECT_TRUE(capture.contains("game:/plans.enc: unit 1 has no plan 1, skipped"));

   // A damaged file changes nothing.
   mine->plans.current = 0;
   // The index goes back to 0, where an intact file would supply a plan, so only the missing byte
   // can explain that the plan stays the same object.
   plan = mine->plans.getCurrentPlan();
   std::ifstream good(volume.native("plans.enc"), std::ios::binary);
   std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
   volume.folder().write("plansShort.enc", bytes.substr(0, bytes.size() - 1));
   EXPECT_EQ(eval("return loadPlansForTeamFromFile(1, \"game:/plansShort.enc\");"), "0");
   EXPECT_EQ(mine->plans.getCurrentPlan(), plan);
}
/// A plan of three stays and two walks: A, to B, to the end point; the middle stay holds the wait
/// orders given, and the boundary of turn 3200 after the first when asked.
Plan* twoWalkPlan(const Point2F& end, std::initializer_list<F32> waits, bool boundary)
{
   // The finished plan has edges 0 stay at A, 1 walk, 2 stay at B, 3 walk, 4 stay at the end
   // point. The tests rely on these indexes, with the orders in edge 2.
   Plan* plan = GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(300, 100));
   OrderStack* stack = new OrderStack();
   stack->time = 10.0f;
   for (F32 wait : waits)
   {
      // The size is 1 only right after the first wait, so the boundary goes in once: waits 50 and
      // 777 become wait 50, boundary, wait 777. With no waits, no boundary is added.
      stack->orders.push_back(new WaitOrder(wait));
      if (boundary && stack->orders.size() == 1)
         stack->orders.push_back(new TurnBoundaryOrder(3200.0f));
   }
   plan->edges[2]->stacks.push_back(stack);
   PlanPosEdge* walk = new PlanPosEdge();
   walk->setStartPosition(Point2F(300, 100));
   walk->setEndPosition(end);
   plan->edges.push_back(walk);
   PlanTimeEdge* stay = new PlanTimeEdge();
   stay->setStartPosition(end);
   plan->edges.push_back(stay);
   return plan;
}

// A graft keeps the live plan up to its turn boundary and continues with the file's plan. Each row
// sets up live unit 7 and a file record with the same id, then checks whether the two were joined.
TEST_F(TurnFilesTests, GraftedPlansKeepTheLiveTurnAndTakeTheFilesRest)
{
   struct Case
   {
      const char* call;
      S32 recordTeam;
      const char* recordName;
      // The list does not own its values; they live as long as the cases array, so a Case must not
      // be copied to outlive it.
      std::initializer_list<F32> fileWaits;
      bool liveAlive;
      bool grafted;
      bool placeError; // the file's edge has no place for the live orders
   };
   // With team 1 and co-op player 1 active, the enemy call takes only a team-2 record, and the
   // other call only a living team-1 unit named for co-op player 2. The live stack has two orders
   // up to the boundary, which a file stack with the single wait 1 cannot make room for; four
   // waits can.
   const Case cases[] = {
       {"loadEnemyCoopPlansFrom", 2, "E*0", {1, 2, 3, 4}, true, true, false},
       {"loadEnemyCoopPlansFrom", 2, "E*0", {1}, true, false, true},
       {"loadEnemyCoopPlansFrom", 1, "E*0", {1, 2, 3, 4}, true, false, false},
       {"loadOtherCoopPlansFrom", 1, "E*0*coopPlayer2", {1, 2, 3, 4}, true, true, false},
       {"loadOtherCoopPlansFrom", 1, "E*0*coopPlayer2", {1, 2, 3, 4}, false, false, false},
       {"loadOtherCoopPlansFrom", 1, "E*0*coopPlayer1", {1, 2, 3, 4}, true, false, false},
       {"loadOtherCoopPlansFrom", 2, "E*0*coopPlayer2", {1, 2, 3, 4}, true, false, false},
   };
   manager->activeTeam = 1;
   manager->activeCoopPlayer = 1;
   // Equal to the time of the TurnBoundaryOrder that twoWalkPlan puts into the live plans.
   manager->turnStartTime = 3200.0f;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.call) + " " + c.recordName + " team " + std::to_string(c.recordTeam));
      // The live unit 7: walks to B, waits, its boundary, a wait after it, then walks on to (300, 500).
      state = new TurnState();
      // A new turn state for each case lets id 7 be added again without the unit of the case
      // before.
      manager->setTurnState(state);
      GamePlayer* live = addUnit(7, c.recordTeam, Point2F(100, 100));
      live->alive = c.liveAlive;
      live->addPlan(twoWalkPlan(Point2F(300, 500), {50, 777}, true));
      Plan* plan = live->plans.getCurrentPlan();
      OrderStack* liveStack = plan->edges[2]->stacks[0];
      Order* liveWait = liveStack->orders[0];
      Order* liveBoundary = liveStack->orders[1];
      // The boundary position is filled in by hand and must name the edge, stack and order that
      // really hold the boundary in this plan.
      plan->turnBoundary.setPlan(plan, true);
      plan->turnBoundary.edge = plan->edges[2];
      plan->turnBoundary.stack = liveStack;
      plan->turnBoundary.order = liveBoundary;

      StrongRefPtr<Encounter> file(new Encounter());
      UnitEntry* entry = new UnitEntry();
      entry->unit = new GamePlayer(datablock, c.recordName);
      entry->unit->id = 7;
      entry->unit->team = c.recordTeam;
      // The file's second walk ends at (900, 100) and the live one at (300, 500), so the last edge
      // shows whose walk survived.
      entry->plans.push_back(twoWalkPlan(Point2F(900, 100), c.fileWaits, false));
      file->unitEntries.push_back(entry);
      ASSERT_TRUE(file->saveTo("game:/coop.enc"));

      VL2Test::ConsoleCapture capture;
      // "1" is returned even when no unit was grafted, so the outcome has to be read from the plan
      // and the console.
      ASSERT_EQ(eval(std::string("return ") + c.call + "(\"game:/coop.enc\");"), "1");
      EXPECT_EQ(capture.contains("has no place for its orders in edge 2, skipped"), c.placeError);
      ASSERT_EQ(live->plans.getCurrentPlan(), plan) << "the plan is edited in place";
      if (!c.grafted)
      {
         // Untouched, or only cut back to the boundary when the file did not fit.
         EXPECT_EQ(plan->edges.size(), c.placeError ? 3u : 5u);
         EXPECT_EQ(plan->edges[2]->stacks[0], liveStack);
         // The wait of 777 after the boundary is still there, even in the row where the later
         // edges were cut.
         EXPECT_EQ(liveStack->orders.size(), 3u);
         continue;
      }
      ASSERT_EQ(plan->edges.size(), 5u);
      EXPECT_EQ(plan->edges[4]->getStartWaypoint().position, Point2F(900, 100)) << "the file's walk follows";
      // Fetched through the plan and not through liveStack: the test fixes which orders the result
      // holds, not which stack object holds them.
      const Vector<Order*>& orders = plan->edges[2]->stacks[0]->orders;
      ASSERT_EQ(orders.size(), 4u);
      EXPECT_EQ(orders[0], liveWait);
      EXPECT_EQ(orders[1], liveBoundary);
      // The live stack was 50, boundary, 777 and the file's was 1, 2, 3, 4. The live orders up to
      // the boundary stand in for the file's first two, and 777 gives way to 3 and 4.
      EXPECT_EQ(orderAs<WaitOrder>(orders[2])->waitTime, 3.0f) << "the file's later orders survive";
      EXPECT_EQ(orderAs<WaitOrder>(orders[3])->waitTime, 4.0f);
      EXPECT_EQ(plan->turnBoundary.edge, plan->edges[2]);
      EXPECT_EQ(plan->turnBoundary.stack, plan->edges[2]->stacks[0]);
      EXPECT_EQ(plan->turnBoundary.order, liveBoundary);
   }
}

// The plan editor's selection may point into a plan that is being cut. The file holds only unit 7,
// so each call grafts that unit alone, whichever unit is selected.
TEST_F(TurnFilesTests, GraftingKeepsTheSelectionOfTheOtherSide)
{
   manager->activeTeam = 1;
   manager->activeCoopPlayer = 1;
   manager->turnStartTime = 3200.0f;
   GamePlayer* mine = addUnit(3, 1, Point2F(100, 100));
   mine->addPlan(twoWalkPlan(Point2F(300, 500), {50}, true));
   GamePlayer* enemy = addUnit(7, 2, Point2F(100, 100));
   enemy->addPlan(twoWalkPlan(Point2F(300, 500), {50}, true));
   GamePlayer* other = addUnit(8, 2, Point2F(100, 100));
   other->addPlan(twoWalkPlan(Point2F(300, 500), {50}, true));
   for (GamePlayer* unit : {mine, enemy, other})
   {
      Plan* plan = unit->plans.getCurrentPlan();
      plan->turnBoundary.setPlan(plan, true);
      plan->turnBoundary.edge = plan->edges[2];
   }
   StrongRefPtr<Encounter> file(new Encounter());
   UnitEntry* entry = new UnitEntry();
   entry->unit = new GamePlayer(datablock, "E*0");
   entry->unit->id = 7;
   entry->unit->team = 2;
   entry->plans.push_back(twoWalkPlan(Point2F(900, 100), {1, 2}, false));
   file->unitEntries.push_back(entry);
   ASSERT_TRUE(file->saveTo("game:/enemy.enc"));

   // The selection belongs to the shared editor and is taken by reference, so the checks see what
   // the call did to it.
   PlanSelection& selection = PlanEditor::get().selected;
   struct Case
   {
      GamePlayer* selected;
      S32 edge; // the selected edge of its plan
      bool kept;
   };
   const Case cases[] = {
       {other, 1, true}, // another team's unit: kept
       {enemy, 4, true}, // kept, its edge gone with the cut: let go
       {mine, 1, false}, // a unit of the side planning here: the selection moves
   };
   for (const Case& c : cases)
   {
      // Grafting edits the plan in place, so this pointer stays valid for the comparisons after
      // the call.
      Plan* plan = c.selected->plans.getCurrentPlan();
      // Clears what the previous case left before the unit, plan and edge are set.
      selection.reset();
      selection.unitId = c.selected->id;
      selection.setPlan(plan);
      PlanEdge* edge = U32(c.edge) < plan->edges.size() ? plan->edges[U32(c.edge)] : nullptr;
      selection.edge = edge;
      ASSERT_EQ(eval("return loadEnemyCoopPlansFrom(\"game:/enemy.enc\");"), "1");
      if (c.kept)
      {
         EXPECT_EQ(selection.unitId, c.selected->id);
         EXPECT_EQ(selection.getPlan(), plan);
         // The expected value comes from the plan after the call: edge 1 of the ungrafted unit is
         // still found and must stay selected, while edge 4 of the grafted one lies behind the
         // boundary edge 2 and is cut, so null is expected.
         EXPECT_EQ(selection.edge, plan->indexOf(edge) >= 0 ? edge : nullptr);
      }
      else
      {
         EXPECT_EQ(selection.unitId, 7) << "left on the last grafted unit";
         EXPECT_EQ(selection.getPlan(), enemy->plans.getCurrentPlan());
      }
   }
}
} // namespace
