#include "game/match/matchFixture.h"
#include "game/match/teamDefinitions.h"
#include "game/match/valueTicker.h"
#include "support/testSupport.h"

#include <string>

using GameTest::MatchLevelFixture;

namespace
{
class MiscFunctions : public MatchLevelFixture
{
};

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
   EXPECT_LE(many.size(), 28000u);
   EXPECT_EQ(many.substr(many.size() - 7), " 100000");
}

TEST_F(MiscFunctions, TeamDefinitionsAndColours)
{
   TeamDef* blue = SimTest::make<TeamDef>("BlueTeamDef");
   TeamDef* red = SimTest::make<TeamDef>("RedDef");
   TeamDef* three = SimTest::make<TeamDef>("KindThree");
   blue->ColorA = ColorF(0.1f, 0.2f, 0.3f, 1.0f);
   red->ColorA = ColorF(0.9f, 0.8f, 0.7f, 1.0f);
   ASSERT_TRUE(blue && red);

   EXPECT_EQ(std::stof(eval("getT1CGreen();")), 0.95f);
   EXPECT_EQ(std::stof(eval("getT2CRed();")), 1.0f);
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
   run("setTeamDefs(RedDef, RedDef, a);");
   EXPECT_TRUE(capture.contains("Incorrect number of arguments!"));
}

TEST_F(MiscFunctions, TickerDataAndRandomWalls)
{
   run("addTickerData(\"flash\", 2, \"0 0.5\\t1\\n0.5\");");
   ValueTicker<float>* ticker = manager->addValueTicker("flash");
   ASSERT_NE(ticker, nullptr);
   manager->removeValueTicker(ticker);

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
} // namespace
