/*
 * Drives the match's console commands through script text and checks either the returned string or
 * the manager and turn state they change. The tests cover animation frame lists, team definitions,
 * ticker tables, walls, editor and debug switches, camera shake, datablock clean-up and encounter
 * coordinates. Each test works on the level, manager and turn state that the fixture provides.
 * Where a command prints a message, a console capture opened just before the call picks it up.
 */
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "console/sim.h"
#include "game/match/matchFixture.h"
#include "game/match/teamDefinitions.h"
#include "game/world/gamePlayerData.h"
#include "math/mathTypes.h"
#include "support/testSupport.h"
#include "util/valueTicker.h"

#include <string>
#include <vector>

using GameTest::MatchLevelFixture;

namespace
{
class MiscFunctions : public MatchLevelFixture
{
};

// A count of n gives n - 1 copies in frameReplicate, so 3 gives "ab ab" and 1 gives nothing. The
// stepped list prints its last value bare, without decimals. The timed list takes evenly spaced
// samples and then repeats the end value: 3 samples of 0 to 10 give 0, 5, 10 and the closing 10.
// The quadratic curve eases at both ends, so a quarter of the way gives 2 * 0.25 * 0.25 * 10 =
// 1.25.
TEST_F(MiscFunctions, FrameLists)
{
   const struct
   {
      const char* call;
      const char* answer;
   } cases[] = {
       {"frameReplicate(\"ab\", 3);", "ab ab"},
       {"frameReplicate(\"ab\", 1);", ""},
       {"frameReplicate(\"ab\", -4);", ""},
       {"getFrameStringFor(0, 1, 0.25);", "0.00 0.25 0.50 0.75 1"},
       {"getFrameStringFor(1, 0, -0.5);", "1.00 0.50 0"},
       {"getFrameStringFor(0, 1, 0);", "0.00 1"}, // a step of 0: the start and the end
       {"getFrameStringFor(0, 1, 2);", "0.00 1"},
       {"getFrameStringFor(123456, 123458, 1);", "123456.00 123457.00 123458"}, // numbers stay whole
       {"getTimedFrameStringFor(0, 10, 3);", "0.000 5.000 10.000 10"},
       {"getTimedFrameStringFor(0, 10, 0);", "0.000 10"},
       {"getTimedFrameStringFor(0, 10, 5, \"quadratic\");", "0.000 1.250 5.000 8.750 10.000 10"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval(c.call), c.answer) << c.call;

   // A list that would pass the return size stops short of it.
   const std::string many = eval("getFrameStringFor(0, 100000, 1);");
   // All 100001 entries would take several hundred thousand characters. The list is cut to fit,
   // yet the end value is still its last word, so an animation built from it finishes on the right
   // frame.
   EXPECT_LE(many.size(), 28000u);
   EXPECT_EQ(many.substr(many.size() - 7), " 100000");
}

TEST_F(MiscFunctions, TeamDefinitionsAndColours)
{
   TeamDef* blue = SimTest::make<TeamDef>("BlueTeamDef");
   TeamDef* red = SimTest::make<TeamDef>("RedDef");
   TeamDef* three = SimTest::make<TeamDef>("KindThree");
   // A team's colour is its definition's main colour (ColorC); the texture tint ColorA is not it.
   blue->ColorC = ColorF(0.1f, 0.2f, 0.3f, 1.0f);
   red->ColorC = ColorF(0.9f, 0.8f, 0.7f, 1.0f);
   blue->ColorA = red->ColorA = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   ASSERT_TRUE(blue && red);

   // Before setTeamDefs runs, the colours come from neither definition made above: their greens
   // are 0.2 and 0.8, their reds 0.1 and 0.9.
   EXPECT_EQ(std::stof(eval("getT1CGreen();")), 0.95f);
   EXPECT_EQ(std::stof(eval("getT2CRed();")), 1.0f);
   // Ten names fill teamDefNames in order: entries 0 and 1 are teams 1 and 2, entries 2 to 5 are
   // kinds 13 to 16, entry 6 is the spectator and entry 7 is kind 3. That is why KindThree stands
   // eighth.
   run("setTeamDefs(RedDef, NoSuchDef, a, b, c, d, spec, KindThree, e, f);");
   EXPECT_EQ(manager->getTeamDef(1), red);
   EXPECT_EQ(manager->getTeamDef(2), blue); // a missing name falls back to BlueTeamDef
   EXPECT_EQ(manager->getTeamDef(3), three);
   EXPECT_EQ(std::stof(eval("getT1CRed();")), 0.9f);
   EXPECT_EQ(std::stof(eval("getT2CBlue();")), 0.3f);

   // Two names: kinds 13 to 16 and the spectator take the standard names, kind 3 keeps its own.
   run("setTeamDefs(RedDef, RedDef);");
   EXPECT_EQ(manager->getTeamDef(13), blue);
   EXPECT_STREQ(manager->teamDefNames[2], "BlueTeamDef");
   EXPECT_STREQ(manager->teamDefNames[6], "SpectorTeamDef");
   EXPECT_STREQ(manager->teamDefNames[7], "KindThree");
   EXPECT_EQ(manager->getTeamDef(2), red);

   VL2Test::ConsoleCapture capture;
   // Three names match neither accepted form, the two-name one nor the ten-name one.
   run("setTeamDefs(RedDef, RedDef, a);");
   EXPECT_TRUE(capture.contains("Incorrect number of arguments!"));
}

TEST_F(MiscFunctions, TickerDataAndRandomWalls)
{
   // Every word between blanks, tabs and newlines is one value; a word that is no number reads 0
   // and the words after it still count.
   const struct
   {
      const char* values;
      std::vector<float> table;
   } tables[] = {
       {"0 0.5\\t1\\n0.5", {0.0f, 0.5f, 1.0f, 0.5f}},
       {"0.5 x 2", {0.5f, 0.0f, 2.0f}},
       {"1,5 3", {1.0f, 3.0f}},
       {"  4  ", {4.0f}},
   };
   for (const auto& t : tables)
   {
      // The doubled backslash in the table leaves \t and \n for the script parser to turn into a
      // real tab and newline. The same ticker name is used on each round, so a later table has to
      // take the place of the earlier one.
      run(std::string("addTickerData(\"flash\", 2, \"") + t.values + "\");");
      // The new ticker's source is the stored table, which lets the test read the parsed values
      // directly. In "1,5 3" the first word is read up to the comma, giving 1 and then 3.
      ValueTicker<float>* ticker = manager->addValueTicker("flash");
      ASSERT_NE(ticker, nullptr) << t.values;
      const auto* data = static_cast<const TickerValueData<float>*>(ticker->source.get());
      EXPECT_EQ(std::vector<float>(data->values.begin(), data->values.end()), t.table) << t.values;
      EXPECT_EQ(data->repeats, 2);
      manager->removeValueTicker(ticker);
   }

   // With true the draw is limited to low walls, with false any wall will do. The single wall
   // spans 0 to 20 by 0 to 40, hence the centre "10 20".
   EXPECT_EQ(eval("getRandomBlockCenter(true);"), "");
   state->terrain->walls.push_back(GameTest::makeBoxWall(0, 0, 20, 40));
   EXPECT_EQ(eval("getRandomBlockCenter(true);"), ""); // no low wall: no endless draw
   EXPECT_EQ(eval("getRandomBlockCenter(false);"), "10 20");
   run("clearTerrain();");
   EXPECT_TRUE(state->terrain->walls.empty());
}

TEST_F(MiscFunctions, SwitchesAndDebug)
{
   EXPECT_EQ(eval("canAutosave();"), "1");
   // Autosaving is allowed at the start of playback and refused once playback has moved on, here
   // by 32 ms.
   manager->playbackTime = 32.0f;
   EXPECT_EQ(eval("canAutosave();"), "0");
   run("startEditorDumb();");
   EXPECT_TRUE(manager->mInEditor);
   run("debugOnlyTickPlayer(1, 2); debugClearOnlyTickPlayer();");
   EXPECT_FALSE(manager->debugOnlyTickOn);
   VL2Test::ConsoleCapture capture;
   run("testRecent();");
   EXPECT_TRUE(capture.contains("YES I AM RECENT"));
}
TEST_F(MiscFunctions, BookkeepingCommands)
{
   addUnit(40, 1, Point2F(100, 120));
   Point3F start;
   EXPECT_FALSE(manager->turnStartPosition(40, start));
   run("saveTurnStartExecInfos();");
   ASSERT_TRUE(manager->turnStartPosition(40, start));
   EXPECT_EQ(start, Point3F(100, 120, 0));
   run("organiseNextFreeId();");
   // The next id is one past the highest in use: unit 40 gives 41.
   EXPECT_EQ(manager->nextObjectId(), 41);
   // Creates a record first, so that clearSpawnPlans has something to remove.
   manager->getOrCreateAIRecord(40, nullptr);
   run("clearSpawnPlans();");
   EXPECT_TRUE(manager->aiRecords().empty());
   EXPECT_EQ(eval("ballCarrierCanRunBackwards();"), "0");
}

TEST_F(MiscFunctions, TurnCommandsActOnTheCurrentTurn)
{
   addUnit(40, 1, Point2F(100, 120));
   manager->visMode = 3;
   manager->turnStartTime = 10000.0f;
   run("doTurnVis();");
   EXPECT_TRUE(state->turnVisApplied);
   // A pending turn break has to go when the units are sent back, otherwise it would still count
   // as called at 500. The call time returns to -1, the value for no call.
   state->turnBreakCalled = true;
   state->turnBreakCallTime = 500.0f;
   run("sendUnitsToStartOfTurn0();");
   EXPECT_FALSE(state->turnBreakCalled);
   EXPECT_EQ(state->turnBreakCallTime, -1.0f);
}

TEST_F(MiscFunctions, ViewSwitchesAndCameraShake)
{
   EXPECT_EQ(eval("toggleViewAllSplits();"), "1");
   EXPECT_TRUE(manager->showAllSplits);
   EXPECT_EQ(eval("toggleViewAllSplits();"), "0");
   run("suspendGraphicsRefresh();");
   EXPECT_TRUE(manager->graphicsRefreshSuspended);
   run("unsuspendGraphicsRefresh();");
   EXPECT_FALSE(manager->graphicsRefreshSuspended);

   // The shake adds up to at most 50 and fades by a fifth each tick.
   manager->assignName("Match");
   // Without an amount the command adds nothing.
   run("Match.addCameraShake();");
   EXPECT_EQ(manager->cameraShake, 0.0f);
   run("Match.addCameraShake(30, \"5 6\");");
   // 30 + 30 would be 60 and is held at 50. Leaving out the position puts it back to 0 0,
   // replacing the 5 6 of the call before.
   run("Match.addCameraShake(30);");
   EXPECT_EQ(manager->cameraShake, 50.0f);
   EXPECT_EQ(manager->cameraShakePosition, Point2F(0, 0));
   // One tick keeps four fifths of the shake: 50 * 0.8 = 40.
   manager->processTick();
   EXPECT_FLOAT_EQ(manager->cameraShake, 40.0f);

   // Calls the exported entry point directly, without the script interpreter. The record carries
   // the object in a0 and the amount in a1. With the engine not initialised the export must print
   // its message and leave the shake at 40, not 45.
   typedef EngineMethodRecordOf<DedavudeZozoroz, void(float, Point2F)>::type ShakeRecord;
   typedef void (*ShakeExport)(ShakeRecord);
   const EngineFunctionInfo* shake = ConsoleTest::findExport("fnDedavudeZozoroz_addCameraShake");
   ASSERT_NE(shake, nullptr);
   EXPECT_STREQ(shake->prototypeString(), "virtual void addCameraShake(float amount, Point2F pos)");
   VL2Test::ConsoleCapture capture;
   ShakeRecord record{};
   record.a0 = manager;
   record.a1 = 5.0f;
   ShakeExport(shake->address())(record);
   EXPECT_TRUE(
       capture.contains("EngineAPI: Engine not initialized when calling DedavudeZozoroz::addCameraShake"));
   EXPECT_FLOAT_EQ(manager->cameraShake, 40.0f);
}

// A level datablock may be deleted unless a unit of the running state or of the turn start state
// still points to it. Each row makes one datablock and says through which of the two it is held,
// so both lookups are tested separately.
TEST_F(MiscFunctions, LevelDatablocksGoUnlessAUnitUsesThem)
{
   struct Case
   {
      const char* name;
      bool global, usedNow, usedAtTurnStart, kept;
   };
   const Case cases[] = {
       {"LevelOnlyA", false, false, false, false}, {"GlobalA", true, false, false, true},
       {"LevelInPlay", false, true, false, true},  {"LevelAtTurnStart", false, false, true, true},
       {"LevelOnlyB", false, false, false, false},
   };
   StrongRefPtr<TurnState> start = new TurnState();
   manager->setTurnStartState(start);
   // One counter serves both states, so no two units share an id.
   S32 id = 1;
   GamePlayer* inPlay = nullptr;
   for (const Case& c : cases)
   {
      GamePlayerData* data = new GamePlayerData();
      ASSERT_TRUE(data->registerWithSimNamed(c.name));
      data->isGlobalDB = c.global;
      manager->addPlayerData(data);
      if (c.usedNow)
      {
         inPlay = addUnit(id++, 1, Point2F(100, 100));
         inPlay->dataBlock = data;
      }
      if (c.usedAtTurnStart)
      {
         GamePlayer* unit = new GamePlayer();
         unit->id = id++;
         unit->dataBlock = data;
         start->addUnit(unit);
      }
   }
   VL2Test::ConsoleCapture capture;
   run("deleteNonGlobalPlayerDBs();");
   for (const Case& c : cases)
   {
      // The manager's list and the sim's name lookup must agree: a deleted datablock disappears
      // from both.
      EXPECT_EQ(manager->findPlayerData(c.name) != nullptr, c.kept) << c.name;
      EXPECT_EQ(Sim::lookupObject(c.name) != nullptr, c.kept) << c.name;
   }
   EXPECT_TRUE(
       capture.contains("deleteNonGlobalPlayerDBs: LevelInPlay is used by a unit of the match, kept"));
   EXPECT_TRUE(
       capture.contains("deleteNonGlobalPlayerDBs: LevelAtTurnStart is used by a unit of the match, kept"));
   // Once no unit uses them they go too.
   inPlay->dataBlock = datablock;
   // The turn start unit is let go by dropping the manager's reference and the local one. The
   // return value counts the deletions: LevelInPlay and LevelAtTurnStart make 2.
   manager->setTurnStartState(nullptr);
   start = nullptr;
   EXPECT_EQ(manager->deleteNonGlobalPlayerDBs(), 2);
   for (const char* name : {"LevelInPlay", "LevelAtTurnStart"})
      EXPECT_EQ(manager->findPlayerData(name), nullptr) << name;
   // The global datablock outlives the command by design of the rule above, so it is deleted by
   // hand to free its name for later tests.
   manager->findPlayerData("GlobalA")->deleteObject();
}

// The hook below is a lambda without captures, so its answer is switched through this variable.
bool gViewKnown = false;

TEST_F(MiscFunctions, EncounterPositionsInTheWorld)
{
   manager->assignName("Match");
   EXPECT_EQ(eval("Match.encounterPositionToWorldPosition(120, -30);"), "120 -30 0");
   // The encounter object installs its hook for the process; it is put back for the suites after.
   const auto installedHook = gEncounterViewOriginHook;
   gEncounterViewOriginHook = [](Point2F& view, Point2F& offset)
   {
      view.set(1000, 2000);
      offset.set(10, 20);
      return gViewKnown;
   };
   // A hook that returns false leaves the position untranslated, even though it has filled in both
   // points.
   EXPECT_EQ(eval("Match.encounterPositionToWorldPosition(120, -30);"), "120 -30 0");
   gViewKnown = true;
   // The result agrees with a tenth of the position, y turned over, less the offset: 1000 + 12 -
   // 10 = 1002 and 2000 + 3 - 20 = 1983.
   EXPECT_EQ(eval("Match.encounterPositionToWorldPosition(120, -30);"), "1002 1983 0");
   gEncounterViewOriginHook = installedHook;
}

} // namespace
