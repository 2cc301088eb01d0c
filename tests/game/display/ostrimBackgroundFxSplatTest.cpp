// A splat added from a script and from a host through the export table: every argument lands in the
// stored element, omitted ones take their defaults, and before start-up the export refuses; a
// splat's atlas cell found by name, again after the atlas file changed.

#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/resourceManager.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "game/display/ostrimBackgroundFx.h"
#include "game/encounter/gameCoordinates.h"
#include "math/mathTypes.h"

#include <gtest/gtest.h>

namespace
{
class OstrimBackgroundFxSplatTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      splats = SimTest::make<OstrimBackgroundFx>("SplatLayer");
   }

   /// The stored element's values as one line: width height rotation r g b a, then x y.
   static std::string describe(const OstrimBackgroundFx::SplatElement& s)
   {
      char text[160];
      std::snprintf(text, sizeof(text), "%u %u %u %d %d %d %d %g %g", s.width, s.height, s.rotation,
                    s.colour.red, s.colour.green, s.colour.blue, s.colour.alpha, F64(s.x), F64(s.y));
      return text;
   }
   static std::string expected(const char* sizes, const Point2F& game)
   {
      const Point2F world = gameToWorldCoord2D(game, false);
      char text[160];
      std::snprintf(text, sizeof(text), "%s %g %g", sizes, F64(world.x), F64(world.y));
      return text;
   }

   OstrimBackgroundFx* splats = nullptr;
};

TEST_F(OstrimBackgroundFxSplatTest, ScriptsAndHostsSplatWithEveryArgument)
{
   Con::evaluateScript("SplatLayer.splat(\"10 20\", \"SplatRed\", \"\", \"1 2 3 4\", 5, 6, 7.9);"
                       "SplatLayer.splat(\"30 40\");");
   ASSERT_EQ(splats->splats().size(), 2u);
   EXPECT_EQ(describe(splats->splats()[0]), expected("5 6 7 1 2 3 4", Point2F(10, 20)));
   EXPECT_EQ(describe(splats->splats()[1]), expected("0 0 0 255 255 255 255", Point2F(30, 40)))
       << "omitted arguments: no size, no turn, white";
   EXPECT_EQ(splats->materialCount(), 2u) << "the named material and the empty one";

   typedef void Splat(Point2F, const char*, const char*, ColorI, S32, S32, F32);
   const String material("SplatGreen"), none("");
   {
      ConsoleTest::LevelCapture capture;
      ConsoleTest::callMethodExport<void, Splat>("fnOstrimBackgroundFx_splat", splats, Point2F(1, 2),
                                                 material.wideChars(), none.wideChars(), ColorI(9, 8, 7, 6),
                                                 3, 4, 90.0f);
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling OstrimBackgroundFx::splat"));
      EXPECT_EQ(splats->splats().size(), 2u);
   }
   ConsoleTest::EngineInitializedScope initialized;
   ConsoleTest::callMethodExport<void, Splat>("fnOstrimBackgroundFx_splat", splats, Point2F(1, 2),
                                              material.wideChars(), none.wideChars(), ColorI(9, 8, 7, 6), 3,
                                              4, 90.0f);
   ASSERT_EQ(splats->splats().size(), 3u);
   EXPECT_EQ(describe(splats->splats()[2]), expected("3 4 90 9 8 7 6", Point2F(1, 2)));
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnOstrimBackgroundFx_splat"),
                "virtual void splat( Point2F pos, const char* matName, const char* texId, ColorI color, S32 "
                "sx, S32 sy, F32 rot )");
}

// A splat's texId names its atlas cell by the cell's name in any case; a name the atlas lacks keeps
// no cell. A changed file brings the atlas in again, whatever file was named.
TEST_F(OstrimBackgroundFxSplatTest, TexIdsNameAtlasCellsAndAChangedFileReloadsTheAtlas)
{
   GameVolume game(false);
   const char* const header = "!256\t128\n";
   const char* const move = "move\t\t,\t0,\t2D,\t128,\t32,\t0,\t64,\t32\n";
   const char* const jump = "jump\t\t,\t0,\t2D,\t0,\t0,\t0,\t64,\t32\n";
   game.folder().write("art/cells.tai", std::string(header) + move + jump);
   Con::evaluateScript("new OstrimBackgroundFx(AtlasLayer) { textureAtlas = \"game:/art/cells.tai\"; };");
   OstrimBackgroundFx* layer = dynamic_cast<OstrimBackgroundFx*>(Sim::lookupObject("AtlasLayer"));
   ASSERT_NE(layer, nullptr);
   for (const char* cell : {"move", "JUMP", "crawl", ""})
      ASSERT_TRUE(layer->addSplat(Point2F(0, 0), "SplatRed", cell, ColorI(255, 255, 255, 255), 1, 1, 0));
   const U16 wanted[] = {0, 1, 0xFFFF, 0xFFFF};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(layer->splats()[i].atlasEntry, wanted[i]) << i;

   game.folder().write("art/cells.tai", std::string(header) + jump);
   ResourceManager::instance().notifiedFileChanged(Korvex::Path("game:/art/other.png"), false);
   ASSERT_TRUE(layer->addSplat(Point2F(0, 0), "SplatRed", "jump", ColorI(255, 255, 255, 255), 1, 1, 0));
   EXPECT_EQ(layer->splats()[4].atlasEntry, 0);
   layer->deleteObject();
}
} // namespace
