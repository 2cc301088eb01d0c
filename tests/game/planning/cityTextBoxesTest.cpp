// The city map's text boxes on a canvas of SDL's dummy driver with the null device: a fixture
// database made by the sqlite3 shell, a top-down map view, nodes, squads and world points. Box sizes
// and line order, title lines, the first free direction, boxes kept on their side by the next pass
// and given up when that side leaves the screen, offsets, reversed directions, windows as
// obstacles, two boxes that keep apart, and a place whose name holds a quote read and written back
// through bound parameters.

#include "game/planning/cityTextBoxes.h"
#include "game/planning/guiPlanCtrl.h"

#include "console/sqliteObject.h"
#include "core/strings/internTable.h"
#include "game/city/network.h"
#include "game/encounter/cityTicker.h"
#include "game/gameVariables.h"
#include "gui/guiInputTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class CityTextBoxes : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      gCityTextBorder = 0.0f;
      gCityTextIconSize = 0.0f;
      eval("$log = \"\";"
           "function startAddingCityTextBoxes() { $log = $log @ \"start|\"; }"
           "function addNewCityTextBox(%x, %y, %w, %h, %name, %shown, %lines)"
           "{ $log = $log @ \"box \" @ %x SPC %y SPC %w SPC %h SPC %name SPC %shown SPC %lines @ \"|\"; }"
           "function addCityTextToBox(%set, %row, %place, %index)"
           "{ DB.setRow(%set, %row); $log = $log @ \"line \" @ %row SPC %index SPC "
           "   (%row == -1 ? \"-\" : DB.getColumn(%set, \"text\")) @ \"|\"; }"
           "function addCityTextLine(%x, %y) { $log = $log @ \"at \" @ %x SPC %y @ \"|\"; }"
           "function finishedAddingCityTextBoxAndLine(%place) { $log = $log @ \"done \" @ %place @ \"|\"; }"
           "function finishedAddingCityTextBoxes() { $log = $log @ \"end\"; }");
      makeCanvasWindow();
      eval("new GuiControl(MapScreenGui) { position = \"0 0\"; extent = \"640 480\";"
           "   new GuiPlanCtrl(MapScreenTSCtrl) { position = \"0 0\"; extent = \"640 480\"; disableOverride "
           "= true; };"
           "};"
           "Canvas.setContent(MapScreenGui);");
      GuiPlanCtrl* view = named<GuiPlanCtrl>("MapScreenTSCtrl");
      ASSERT_NE(view, nullptr);
      // Straight down over the world point (32, 24): ten pixels a unit, screen (320 + 10 (x - 32),
      // 240 - 10 (y - 24)).
      ViewQuery query;
      query.ortho = true;
      query.fov = 24.0f;
      query.nearPlane = 0.1f;
      query.farPlane = 1000.0f;
      MatrixF camera;
      camera.setColumn(0, Point3F(1, 0, 0));
      camera.setColumn(1, Point3F(0, 0, -1));
      camera.setColumn(2, Point3F(0, 1, 0));
      camera.setPosition(Point3F(32.0f, 24.0f, 50.0f));
      query.cameraMatrix = camera;
      view->setCamera(query);
   }

   /// The database the sqlite3 shell makes from the rows, opened as "DB".
   void makeDatabase(const std::string& rows)
   {
      const std::string file = gameFile("cityText.db");
      const std::string sql =
          "CREATE TABLE cityTextTable (id INTEGER, location TEXT, tags TEXT, priority INTEGER, "
          "text TEXT); CREATE TABLE cityTextLocationTable (location TEXT, wasShownLastRedo "
          "INTEGER, hasOffset INTEGER, offsetX INTEGER, offsetY INTEGER); " +
          rows;
      std::string output;
      ASSERT_EQ(VL2Test::runProgram({"/usr/bin/sqlite3", file, sql}, &output), 0) << output;
      eval(("new SQLiteObject(DB); DB.openDatabase(\"" + file + "\");").c_str());
      ASSERT_NE(named<SQLiteObject>("DB"), nullptr);
   }
   /// What the shell reads back.
   std::string shell(const std::string& sql)
   {
      std::string output;
      EXPECT_EQ(VL2Test::runProgram({"/usr/bin/sqlite3", gameFile("cityText.db"), sql}, &output), 0)
          << output;
      while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
         output.pop_back();
      return output;
   }
   NTNode* node(const char* name, const Point3F& position)
   {
      NTNode* made = new NTNode();
      made->pos = position;
      made->assignName(name);
      EXPECT_TRUE(made->registerWithSim());
      Sim::rootGroup()->addObject(made);
      return made;
   }
   Squad* squad(const char* name, const Point3F& position)
   {
      Squad* made = new Squad();
      made->currentRenderPos = position;
      made->assignName(name);
      EXPECT_TRUE(made->registerWithSim());
      Sim::rootGroup()->addObject(made);
      return made;
   }
   std::string pass()
   {
      eval("$log = \"\";");
      CityText::runPass();
      return eval("return $log;");
   }
   /// Whether a "box" entry holds these numbers (within 0.01) and then the text.
   static bool boxIs(const std::string& entry, F32 x, F32 y, F32 w, F32 h, const std::string& rest)
   {
      std::stringstream words(entry);
      F32 v[4];
      for (F32& value : v)
         if (!(words >> value))
            return false;
      std::string tail;
      std::getline(words, tail);
      const F32 want[4] = {x, y, w, h};
      for (U32 i = 0; i < 4; i++)
         if (std::fabs(v[i] - want[i]) > 0.01f)
            return false;
      return tail == " " + rest;
   }
   /// The "box" entries of a log.
   static std::vector<std::string> boxes(const std::string& log)
   {
      std::vector<std::string> out;
      std::stringstream parts(log);
      std::string part;
      while (std::getline(parts, part, '|'))
         if (part.rfind("box ", 0) == 0)
            out.push_back(part.substr(4));
      return out;
   }
};
} // namespace

TEST(CityTextGeometry, SizesAndRectanglesByDirectionClass)
{
   EXPECT_EQ(CityText::boxSize(3, 10, 0, 0), Point2F(80, 48));
   EXPECT_EQ(CityText::boxSize(2, 4, 3, 12), Point2F(56, 38));
   const struct
   {
      Point2F direction;
      RectF rect;
   } rows[] = {{{-1, -1}, {20, 52, 80, 48}},
               {{0.2f, -1}, {60, 52, 80, 48}},
               {{1, 1}, {100, 100, 80, 48}},
               {{-1, 0.2f}, {20, 76, 80, 48}},
               {{0.3f, 0.1f}, {60, 76, 80, 48}}};
   for (const auto& row : rows)
      EXPECT_EQ(CityText::rectAt(Point2F(100, 100), row.direction, 80, 48), row.rect)
          << row.direction.x << " " << row.direction.y;
   EXPECT_TRUE(CityText::givesNoCandidate(Point2F(0.1f, -0.2f))) << "both middle";
   EXPECT_TRUE(CityText::givesNoCandidate(Point2F(0.5f, 0.9f))) << "on a class boundary";
   EXPECT_FALSE(CityText::givesNoCandidate(Point2F(0.6f, 0.0f)));
}

TEST_F(CityTextBoxes, ANodeBoxTakesItsTitleSortsItsLinesAndTheFirstFreeSide)
{
   makeDatabase("INSERT INTO cityTextTable VALUES (1, 'Harbour', '', 1, 'bravo line');"
                "INSERT INTO cityTextTable VALUES (2, 'Harbour', 'nodeTitle', 0, 'Harbour');"
                "INSERT INTO cityTextTable VALUES (3, 'Harbour', '', 1, 'another');"
                "INSERT INTO cityTextTable VALUES (4, 'Nowhere', '', 1, 'a single word naming nothing');"
                "INSERT INTO cityTextTable VALUES (5, '100 100 0', '', 1, 'off the screen');"
                "INSERT INTO cityTextLocationTable VALUES ('Harbour', 0, 0, 0, 0);");
   node("Harbour", Point3F(32, 24, 0));
   const std::string log = pass();
   // 3 lines, the longest of 10 characters: 80 x 48, at the first of the eight sides (up and left),
   // its far corner 140 pixels out along the diagonal from (320, 240).
   ASSERT_EQ(boxes(log).size(), 1u) << log;
   EXPECT_TRUE(boxIs(boxes(log)[0], 141.005f, 93.005f, 80, 48, "Harbour 0 3")) << log;
   // The title line first, then priority 1 sorted by first letter ("another" before "bravo line").
   EXPECT_NE(log.find("line 2 0 Harbour|line 3 1 another|line 1 2 bravo line|at 320 240"), std::string::npos)
       << log;
   EXPECT_EQ(log.rfind("start|", 0), 0u);
   EXPECT_EQ(log.substr(log.size() - 3), "end");
   EXPECT_EQ(shell("SELECT wasShownLastRedo FROM cityTextLocationTable WHERE location = 'Harbour';"), "1");
   NTNode* harbour = Sim::lookupObjectOf<NTNode>("Harbour");
   ASSERT_TRUE(harbour->cityTextDirectionSet);
   EXPECT_NEAR(harbour->cityTextDirection.x, -0.70710678f, 1e-5f);
}

TEST_F(CityTextBoxes, ANodeBoxWithoutATitleLineStartsWithAnEmptyOne)
{
   makeDatabase("INSERT INTO cityTextTable VALUES (1, 'Harbour', '', 1, 'docks');"
                "INSERT INTO cityTextTable VALUES (2, 'Harbour', '', 2, 'cranes');");
   node("Harbour", Point3F(32, 24, 0));
   const std::string log = pass();
   ASSERT_EQ(boxes(log).size(), 1u) << log;
   EXPECT_NE(boxes(log)[0].find(" Harbour 0 3"), std::string::npos) << log;
   EXPECT_NE(log.find("line -1 0 -|line 1 1 docks|line 2 2 cranes|"), std::string::npos) << log;
}

TEST_F(CityTextBoxes, PrioritiesFarFromZeroSortWithoutOverflowing)
{
   // Priority times 1000 leaves 32 bits for the database's largest and smallest priorities.
   makeDatabase("INSERT INTO cityTextTable VALUES (1, 'Harbour', '', 2147483647, 'last');"
                "INSERT INTO cityTextTable VALUES (2, 'Harbour', '', -2147483648, 'first');"
                "INSERT INTO cityTextTable VALUES (3, 'Harbour', '', 3000000, 'middle');");
   node("Harbour", Point3F(32, 24, 0));
   const std::string log = pass();
   ASSERT_EQ(boxes(log).size(), 1u) << log;
   EXPECT_NE(log.find("line -1 0 -|line 2 1 first|line 3 2 middle|line 1 3 last|"), std::string::npos) << log;
}

TEST_F(CityTextBoxes, ABoxKeepsItsSideUntilItLeavesTheScreenThenCompetesAgain)
{
   makeDatabase("INSERT INTO cityTextTable VALUES (1, 'Market', 'district', 1, 'stalls');"
                "INSERT INTO cityTextLocationTable VALUES ('Market', 0, 0, 0, 0);");
   NTNode* market = node("Market", Point3F(32, 24, 0));
   const std::vector<std::string> first = boxes(pass());
   ASSERT_EQ(first.size(), 1u);
   // A district box has no title line (6 characters: 52 x 16); the side is kept by the next pass.
   EXPECT_TRUE(boxIs(first[0], 169.005f, 125.005f, 52, 16, "Market 0 1")) << first[0];
   std::vector<std::string> kept = boxes(pass());
   ASSERT_EQ(kept.size(), 1u);
   EXPECT_TRUE(boxIs(kept[0], 169.005f, 125.005f, 52, 16, "Market 1 1")) << kept[0];
   // Reversed, the stored side is the opposite one (down and right).
   eval("Market.reversePrevCityTextVec();");
   kept = boxes(pass());
   ASSERT_EQ(kept.size(), 1u);
   EXPECT_TRUE(boxIs(kept[0], 418.995f, 338.995f, 52, 16, "Market 1 1")) << kept[0];
   // Moved to where that side leaves the screen: not shown, and then it competes again.
   market->pos = Point3F(60, 2, 0);
   EXPECT_TRUE(boxes(pass()).empty());
   EXPECT_EQ(shell("SELECT wasShownLastRedo FROM cityTextLocationTable;"), "0");
   const std::vector<std::string> again = boxes(pass());
   ASSERT_EQ(again.size(), 1u);
   EXPECT_EQ(again[0].find(" Market 0 1"), again[0].size() - 11) << again[0];
}

TEST_F(CityTextBoxes, AnOffsetPlaceIsTakenWithoutChecksAndWindowsAreObstacles)
{
   // The rows name the squad as the process spells it: names keep the first spelling interned, and
   // the database compares texts in their letter case.
   const std::string name = gInternTable->intern("Patrol");
   makeDatabase("INSERT INTO cityTextTable VALUES (1, '" + name +
                "', '', 1, 'moving');"
                "INSERT INTO cityTextTable VALUES (2, '10 40 0', '', 1, 'under the window');"
                "INSERT INTO cityTextLocationTable VALUES ('" +
                name + "', 1, 1, 1000, 0);");
   Squad* patrol = squad("Patrol", Point3F(42, 14, 0));
   patrol->cityTextDirection = Point2F(0.70710678f, 0.70710678f);
   patrol->cityTextDirectionSet = true;
   // A window over the world point (10, 40), screen (100, 80).
   eval("new GuiWindowCtrl(Legend) { position = \"50 50\"; extent = \"100 100\"; }; "
        "MapScreenGui.add(Legend);");
   const std::vector<std::string> placed = boxes(pass());
   // The squad's stored side (down and right of (420, 340)) moved 1000 pixels right, off the
   // screen, and still shown; the line under the window is left out.
   ASSERT_EQ(placed.size(), 1u);
   EXPECT_TRUE(boxIs(placed[0], 1518.995f, 438.995f, 52, 16, name + " 1 1")) << placed[0];
}

TEST_F(CityTextBoxes, TwoBoxesKeepApartAndAQuotedPlaceIsBoundNotSpliced)
{
   makeDatabase("INSERT INTO cityTextTable VALUES (1, 'Harbour', 'district', 1, 'docks');"
                "INSERT INTO cityTextTable VALUES (2, '32 30 0 it''s here', '', 1, 'quoted');"
                "INSERT INTO cityTextLocationTable VALUES ('32 30 0 it''s here', 0, 0, 0, 0);");
   node("Harbour", Point3F(32, 24, 0));
   const std::string log = pass();
   const std::vector<std::string> placed = boxes(log);
   ASSERT_EQ(placed.size(), 2u) << log;
   RectF rects[2];
   for (U32 i = 0; i < 2; i++)
   {
      std::stringstream words(placed[i]);
      words >> rects[i].point.x >> rects[i].point.y >> rects[i].extent.x >> rects[i].extent.y;
   }
   const F32 w = std::min(rects[0].point.x + rects[0].extent.x, rects[1].point.x + rects[1].extent.x) -
                 std::max(rects[0].point.x, rects[1].point.x);
   const F32 h = std::min(rects[0].point.y + rects[0].extent.y, rects[1].point.y + rects[1].extent.y) -
                 std::max(rects[0].point.y, rects[1].point.y);
   EXPECT_FALSE(w > 0 && h > 0) << "the boxes overlap: " << placed[0] << " / " << placed[1];
   // The places at (320, 240) and (320, 180) lie outside both boxes.
   for (const RectF& r : rects)
      for (const Point2F& place : {Point2F(320, 240), Point2F(320, 180)})
         EXPECT_FALSE(place.x >= r.point.x && place.x < r.point.x + r.extent.x && place.y >= r.point.y &&
                      place.y < r.point.y + r.extent.y);
   EXPECT_NE(log.find("done 32 30 0 it's here|"), std::string::npos) << log;
   EXPECT_EQ(
       shell("SELECT wasShownLastRedo FROM cityTextLocationTable WHERE location = '32 30 0 it''s here';"),
       "1");
   EXPECT_EQ(shell("SELECT count(*) FROM cityTextLocationTable;"), "1") << "the table is otherwise unchanged";
}

TEST_F(CityTextBoxes, WithoutTheDatabaseThePassSaysSoAndDoesNothing)
{
   eval("$log = \"\";");
   VL2Test::ConsoleCapture console;
   CityText::runPass();
   EXPECT_EQ(eval("return $log;"), "");
   EXPECT_TRUE(console.contains("doCityText: couldn't find the database"));
}
