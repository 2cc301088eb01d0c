// The wall editor's clipping check: the selected wall clipped against the walls it overlaps, its
// merged outline written to "lines-<wall id>.txt" in the working folder (the fixture's temporary
// "game:/" volume), and nothing written without a selected wall.

#include "game/levelgen/editors/wallBaseEditorFixture.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace WallEditorTest
{
class ClippingCheck : public EditorFixture
{
protected:
   void SetUp() override
   {
      EditorFixture::SetUp();
      zone("gameZone", 0, 0, 1000, 1000);
      activate();
   }
   /// The file's lines; empty when it was not written.
   std::vector<std::string> linesOf(const std::string& name) const
   {
      std::vector<std::string> lines;
      std::ifstream in(gameFile(name));
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }
   /// The "x y" vertex lines after the contour heading, as points.
   static std::set<std::pair<float, float>> vertices(const std::vector<std::string>& lines)
   {
      std::set<std::pair<float, float>> points;
      for (size_t i = 1; i < lines.size(); i++)
      {
         std::istringstream in(lines[i]);
         float x = 0, y = 0;
         EXPECT_TRUE(in >> x >> y) << lines[i];
         points.insert({x, y});
      }
      return points;
   }
};

TEST_F(ClippingCheck, TheSelectedWallsMergedOutlineIsWritten)
{
   // Block 0 overlaps block 1 at its bottom-right corner; block 2 stands apart.
   eval("wallEd.createNewBlock(100, 100, 40, 40);"
        "wallEd.createNewBlock(120, 120, 40, 40);"
        "wallEd.createNewBlock(400, 400, 20, 20);");
   ASSERT_EQ(walls().size(), 3u);

   eval("wallEd.setSelectedWall(0); wallEd.debugSelectedWallClipping();");
   const std::vector<std::string> merged = linesOf("lines-0.txt");
   ASSERT_EQ(merged.size(), 9u) << "a heading and the eight corners of the two blocks' union";
   EXPECT_EQ(merged[0], "EDGE");
   for (size_t i = 1; i < merged.size(); i++)
      EXPECT_EQ(std::count(merged[i].begin(), merged[i].end(), '.'), 2) << "\"%f %f\": " << merged[i];
   const std::set<std::pair<float, float>> union8 = {{100, 100}, {140, 100}, {140, 120}, {160, 120},
                                                     {160, 160}, {120, 160}, {120, 140}, {100, 140}};
   EXPECT_EQ(vertices(merged), union8);
   EXPECT_TRUE(linesOf("lines-2.txt").empty()) << "only the selected wall's group is written";

   // The wall standing apart clips to its own square.
   eval("wallEd.setSelectedWall(2); wallEd.debugSelectedWallClipping();");
   const std::vector<std::string> alone = linesOf("lines-2.txt");
   ASSERT_EQ(alone.size(), 5u);
   EXPECT_EQ(alone[0], "EDGE");
   const std::set<std::pair<float, float>> square = {{400, 400}, {420, 400}, {420, 420}, {400, 420}};
   EXPECT_EQ(vertices(alone), square);
   // The check changes no wall.
   EXPECT_EQ(walls()[0]->worldRect, RectF(100, 100, 40, 40));
   EXPECT_EQ(walls()[1]->worldRect, RectF(120, 120, 40, 40));
}

TEST_F(ClippingCheck, NothingIsWrittenWithoutASelectedWall)
{
   eval("wallEd.createNewBlock(100, 100, 40, 40);");
   // A zone selected instead of the wall.
   eval("wallEd.createNewTrigger(300, 300, 60, 40, \"roomZone\"); wallEd.debugSelectedWallClipping();");
   EXPECT_TRUE(linesOf("lines-0.txt").empty());
   // The selected wall gone from the level before the check.
   eval("wallEd.setSelectedWall(0);");
   WallBase* wall = walls()[0];
   walls().erase(0u);
   delete wall;
   eval("wallEd.debugSelectedWallClipping();");
   EXPECT_TRUE(linesOf("lines-0.txt").empty());
}
} // namespace WallEditorTest
