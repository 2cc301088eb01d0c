// The GUI data of the game folder: after the shipped start-up every profile and transition the
// engine's controls look up by name exists, a dialog of the standard controls takes them and wakes,
// and the pictures they name load; the shipped bitmap arrays cut into the cells the controls read.

#include "core/gameVolume.h"
#include "gfx/bitmap/gBitmap.h"
#include "gui/core/guiBitmapArray.h"
#include "support/runFolder.h"
#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string fileText(const std::string& path)
{
   std::ifstream file(path);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

class GuiShippedData : public VL2Test::RunFolder
{
};
} // namespace

TEST_F(GuiShippedData, TheShippedStartUpGivesTheControlsTheirProfilesTransitionsAndPictures)
{
   namespace fs = std::filesystem;
   // The run folder as `make run` has it: its game data, and its main.cs followed by the checks.
   for (const char* data : {"core", "sceneeditor"})
      fs::create_directory_symlink(fs::path(VL2Test::runPath()) / data, folder.file(data));
   const std::string shipped = fileText(VL2Test::runPath("/main.cs"));
   ASSERT_FALSE(shipped.empty());
   folder.write("main.cs",
                shipped + "\n" + fileText(VL2Test::fixturePath("/gui/shippedGuiData.cs")));

   std::string output;
   EXPECT_EQ(VL2Test::runProgram({folder.file("vl2")}, &output, {"SDL_VIDEODRIVER=dummy"}), 0) << output;
   EXPECT_TRUE(has(output, "shippedGuiData: ok")) << output;
   // A picture that does not load or cut says so on the console (the checks ask for one missing
   // button image on purpose, whose stand-in must load).
   for (const char* failure :
        {"Failed to load profile bitmap", "failed to create bitmap array",
         "No texture loaded for scroll control", "Unable to load texture: core/art/unavailable",
         "Failed to load/create profile font", "Unable to load bitmap for control"})
      EXPECT_FALSE(has(output, failure)) << failure << "\n" << output;
}

TEST(GuiShippedArt, TheBitmapArraysCutIntoTheCellsTheControlsRead)
{
   GameVolume game(false);
   std::filesystem::copy(VL2Test::sourcePath("/game/core/art/gui/images"), game.native("images"));
   struct Cell
   {
      U32 index;
      Point2I size;
   };
   struct Case
   {
      const char* picture;
      U32 count;
      std::vector<Cell> cells;
   } cases[] = {
       // Four button states of nine 6 x 6 pieces.
       {"buttonFrame", 36, {{0, {6, 6}}, {4, {6, 6}}, {35, {6, 6}}}},
       {"checkBox", 6, {{0, {16, 16}}, {5, {16, 16}}}},
       {"radioButton", 6, {{0, {16, 16}}, {5, {16, 16}}}},
       // Arrows 16 long, a bar 16 thick (the vertical track's width), thumb caps 6 (a 12-pixel
       // shortest thumb), the corner.
       {"scrollBar",
        39,
        {{0, {16, 16}},
         {3, {16, 16}},
         {6, {16, 6}},
         {9, {16, 8}},
         {12, {16, 6}},
         {15, {16, 16}},
         {18, {16, 16}},
         {24, {6, 16}},
         {27, {8, 16}},
         {30, {6, 16}},
         {33, {16, 16}},
         {36, {16, 16}},
         {38, {16, 16}}}},
       // Title buttons of 16 (a title bar of 20), top pieces 20 high, sides and bottom 4.
       {"window",
        23,
        {{0, {16, 16}},
         {11, {16, 16}},
         {12, {4, 20}},
         {14, {4, 20}},
         {17, {4, 20}},
         {18, {4, 4}},
         {19, {4, 4}},
         {21, {4, 4}},
         {22, {4, 4}}}},
   };
   for (const Case& c : cases)
   {
      const std::string path = std::string("game:/images/") + c.picture + ".png";
      Resource<GBitmap> bitmap = GBitmap::load(Korvex::Path(path.c_str()));
      ASSERT_NE(bitmap.getPointer(), nullptr) << c.picture;
      Vector<RectI> cells;
      ASSERT_TRUE(GuiBitmapArray::cut(*bitmap, cells)) << c.picture;
      ASSERT_EQ(cells.size(), c.count) << c.picture;
      for (const Cell& cell : c.cells)
         EXPECT_EQ(cells[cell.index].extent, cell.size) << c.picture << " cell " << cell.index;
   }
}
