// The wall editor from start to save: a block and a zone made by script, moved by the plan view's
// drags, the editor switched off, the level saved and read back. Once from C++ steps, and once as
// a designer's script (tests/fixtures/game/levelEditor/editAndSave.cs) whose saved level must read
// back as the golden listing beside it.

#include "game/levelgen/editors/wallBaseEditorFixture.h"
#include "support/testPaths.h"

#include "console/consoleConstructor.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// The plan view's left drag for the script: a press, the steps and a release, through the function
// the plan view calls. Test-only: vl2 itself has no way to make mouse events from a script.
ConsoleFunction(planViewTestDrag, void, 5, 6, "(x0, y0, x1, y1[, steps])")
{
   const Point2F from(F32(std::atof(argv[1])), F32(std::atof(argv[2])));
   const Point2F to(F32(std::atof(argv[3])), F32(std::atof(argv[4])));
   const S32 steps = argc > 5 ? std::atoi(argv[5]) : 4;
   if (steps < 1 || steps > 1000)
      return;
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftDown, from);
   const Point2F step((to.x - from.x) / F32(steps), (to.y - from.y) / F32(steps));
   for (S32 i = 1; i <= steps; i++)
      LevelElementEditor::forwardPlanMouseToEditor(
          LevelElementEditor::LeftDrag, Point2F(from.x + step.x * F32(i), from.y + step.y * F32(i)), step);
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftUp, to);
}

namespace WallEditorTest
{
using EndToEnd = EditorFixture;

TEST_F(EndToEnd, EditMoveDeactivateSave)
{
   zone("gameZone", 0, 0, 1000, 1000);
   activate();
   eval("wallEd.createNewBlock(100, 100, 40, 40);");
   gesture(120, 120, 170, 150);
   eval("wallEd.createNewTrigger(300, 300, 60, 40, \"roomZone\");");
   gesture(330, 320, 310, 340);
   eval("wallEd.setSelectedWall(0); wallEd.markWallLow(1);");
   LevelElementEditor::setActiveEditor(nullptr);

   // The turn start is the edited level.
   TurnState* startState = manager->getTurnStartState();
   ASSERT_EQ(startState->terrain->walls.size(), walls().size());
   for (U32 i = 0; i < walls().size(); i++)
   {
      EXPECT_EQ(startState->terrain->walls[i]->worldRect, walls()[i]->worldRect);
      EXPECT_EQ(startState->terrain->walls[i]->lowWall, walls()[i]->lowWall);
   }

   const char* path = "game:/edited.enc";
   ASSERT_TRUE(manager->saveEncounter(path, "edited", false));
   StrongRefPtr<Encounter> read(new Encounter());
   ASSERT_TRUE(read->loadFrom(path, false, true));
   ASSERT_EQ(read->terrain->walls.size(), 1u);
   WallBase* wall = read->terrain->walls[0];
   wall->buildWorldEdges();
   wall->updateWorldRect();
   EXPECT_EQ(wall->worldRect, RectF(150, 130, 40, 40));
   EXPECT_TRUE(wall->lowWall);
   ASSERT_EQ(wall->controlEdges.size(), 4u);
   // The file keeps walls in its own winding.
   const Point2F corners[4] = {Point2F(0, 0), Point2F(40, 0), Point2F(40, 40), Point2F(0, 40)};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(wall->controlEdges[i].start, corners[i]) << i;
   ASSERT_EQ(read->triggers.size(), 2u);
   EXPECT_EQ(read->triggers[1]->name, gInternTable->intern("roomZone"));
   EXPECT_EQ(read->triggers[1]->rect, RectF(280, 320, 60, 40));
   EXPECT_EQ(read->triggers[0]->rect, RectF(0, 0, 1000, 1000));
}

namespace EndToEndListing
{
std::string number(F32 value)
{
   char text[32];
   std::snprintf(text, sizeof(text), "%g", double(value));
   return text;
}
std::string pointText(const Point2F& p)
{
   return number(p.x) + " " + number(p.y);
}
std::string rectText(const RectF& r)
{
   return pointText(r.point) + " " + pointText(r.extent);
}

/// One line per wall and per edge (start, end, the two curve controls), with the wall's flags.
void listWalls(std::ostringstream& out, const Vector<WallBase*>& walls)
{
   for (U32 i = 0; i < walls.size(); i++)
   {
      const WallBase& wall = *walls[i];
      out << "wall " << i << " at " << pointText(wall.position) << " rect " << rectText(wall.worldRect)
          << " low " << wall.lowWall << " door " << wall.isDoor << " curtain " << S32(wall.curtain)
          << " edges " << wall.controlEdges.size() << "\n";
      for (const WallControlEdge& edge : wall.controlEdges)
         out << "  edge " << pointText(edge.start) << " -> " << pointText(edge.end) << " controls "
             << pointText(edge.control1) << " " << pointText(edge.control2) << "\n";
   }
}

/// One line per zone and per point of its outline in game coordinates.
void listZones(std::ostringstream& out, const Vector<GameTrigger*>& zones)
{
   for (const GameTrigger* zone : zones)
   {
      const Vector<Point2F> outline = zone->getWorldOutline();
      out << "zone " << (zone->name ? zone->name : "") << " rect " << rectText(zone->rect) << " points "
          << outline.size() << "\n";
      for (const Point2F& p : outline)
         out << "  point " << pointText(p) << "\n";
   }
}

std::string fileText(const std::string& path)
{
   std::ifstream in(path);
   std::ostringstream text;
   text << in.rdbuf();
   return text.str();
}
} // namespace EndToEndListing
using namespace EndToEndListing;

/// The console with fonts and the game volume; the script makes the manager and the editor.
class EditingScript : public GuiTest::GuiFixture
{
protected:
   void TearDown() override
   {
      LevelElementEditor::setActiveEditor(nullptr);
      eval("if (isObject(wallEd)) wallEd.delete(); if (isObject(EditedProfile)) EditedProfile.delete();"
           "if (isObject(StartLevel)) StartLevel.delete();");
      if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      {
         manager->setTurnState(nullptr);
         manager->setTurnStartState(nullptr);
         manager->setEncounter(nullptr);
         manager->deleteObject();
      }
      GuiTest::GuiFixture::TearDown();
   }
};

TEST_F(EditingScript, TheSavedLevelMatchesTheGoldenAndIsTheTurnStart)
{
   const std::string folder = VL2Test::fixturePath("/game/levelEditor");
   const std::string script = fileText(folder + "/editAndSave.cs");
   ASSERT_FALSE(script.empty());
   Con::writeVariable("$levelFolder", "game:");
   Con::evaluateScript(script.c_str(), false, (folder + "/editAndSave.cs").c_str());
   ASSERT_EQ(Con::readVariable("$loaded"), std::string("1"));
   EXPECT_EQ(Con::readVariable("$activeWhileEditing"), std::string("1"));
   EXPECT_EQ(Con::readVariable("$activeAfterwards"), std::string("0"));
   ASSERT_EQ(Con::readVariable("$saved"), std::string("1"));

   // The turn start is the edited level: its walls list the same as the running ones.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   ASSERT_NE(manager, nullptr);
   ASSERT_NE(manager->getTurnState(), nullptr);
   ASSERT_NE(manager->getTurnStartState(), nullptr);
   EXPECT_NE(manager->getTurnStartState(), manager->getTurnState());
   std::ostringstream running, start;
   listWalls(running, manager->getTurnState()->terrain->walls);
   listWalls(start, manager->getTurnStartState()->terrain->walls);
   EXPECT_EQ(start.str(), running.str());
   EXPECT_EQ(manager->getTurnStartState()->objects.size(), manager->getTurnState()->objects.size());

   // The saved file, read back, lists as the golden.
   StrongRefPtr<Encounter> read(new Encounter());
   ASSERT_TRUE(read->loadFrom("game:/edited.enc", false, true));
   for (WallBase* wall : read->terrain->walls)
   {
      wall->buildWorldEdges();
      wall->updateWorldRect();
   }
   std::ostringstream listing;
   listWalls(listing, read->terrain->walls);
   listZones(listing, read->triggers);
   const std::string golden = fileText(folder + "/editedLevel.txt");
   if (listing.str() == golden)
      return;
   const std::filesystem::path kept = std::filesystem::current_path() / "editorTestOutput";
   std::filesystem::create_directories(kept);
   std::ofstream(kept / "editedLevel-actual.txt") << listing.str();
   ADD_FAILURE() << "the saved level differs from editedLevel.txt; its listing is in " << kept.string()
                 << "/editedLevel-actual.txt:\n"
                 << listing.str();
}
} // namespace WallEditorTest
