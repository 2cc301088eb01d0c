/*
 * Makes terrain blocks from script, from images and from noise, and writes them back out as
 * images. Most calls go through eval, as a script would make them, and are judged by the returned
 * text, the console lines and the state of the block. ImageMagick's programs draw the input images
 * and read the exported ones, so the engine's own image code is not its only judge. Tests that
 * expect a message first empty the console with takeLines, then make the call, then look for the
 * line.
 */
#include "terrain/terrainBlock.h"

#include "gfx/bitmap/gBitmap.h"
#include "support/faultVolume.h"
#include "terrain/terrMaterial.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using TerrainTest::CurrentFile;

namespace
{
class TerrainCreationTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // The scratch memory is raised to 8 MiB only if it is smaller; a larger one set up earlier
      // is kept.
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      // New blocks derive their file name from this variable: levels/a.mis leads to
      // art/terrains/a.ter in the first test.
      eval(("$Client::MissionFile = \"" + mFolder.file("levels/a.mis") + "\";").c_str());
   }

   /// Makes an image with ImageMagick: a size, a fill and the output's depth.
   std::string image(const std::string& name, const std::string& size, const std::string& fill, U32 depth)
   {
      const std::string path = mFolder.file(name);
      // The program is started with a list of arguments, not a shell line, so colours such as
      // rgb(10,200,30) need no quoting. For 16 bits, PNG colour type 0 asks for plain greyscale.
      std::vector<std::string> command = {"/usr/bin/convert", "-size",  size,
                                          "xc:" + fill,       "-depth", std::to_string(depth)};
      // ImageMagick writes the fewest bits a plain image needs unless told otherwise.
      if (depth == 16)
         command.insert(command.end(), {"-define", "png:bit-depth=16", "-define", "png:color-type=0"});
      command.push_back(path);
      std::string output;
      EXPECT_EQ(0, VL2Test::runProgram(command, &output)) << output;
      return path;
   }
   /// ImageMagick's reading of an image: "min max depth width height".
   std::string describe(const std::string& path)
   {
      std::string output;
      // The minimum and maximum come on a scale of 0 to 65535 even for 8-bit images, which is why
      // the layer maps below are expected to read "0 65535 8 8 8".
      EXPECT_EQ(0, VL2Test::runProgram({"/usr/bin/identify", "-format", "%[min] %[max] %[depth] %w %h", path},
                                       &output));
      return output;
   }
   bool printed(const std::string& text)
   {
      // The whole line has to match. Fetching the lines also uses them up, so a second call cannot
      // find another message printed by the same action.
      for (const std::string& line : takeLines())
         if (line == text)
            return true;
      return false;
   }

   VL2Test::TempFolder mFolder;
};
} // namespace

TEST_F(TerrainCreationTest, NewBlocksTakeTheMissionsNameAndAFlatFile)
{
   eval("new SimGroup(MissionGroup); new TerrainMaterial() { internalName = \"grass\"; };");
   const std::string id = eval("return TerrainBlock::createNew(T, 300, grass, false);");
   TerrainBlock* block = Sim::lookupObjectOf<TerrainBlock>("T");
   ASSERT_NE(nullptr, block);
   EXPECT_EQ(std::to_string(block->getId()), id);
   EXPECT_EQ(mFolder.file("art/terrains/a.ter"), block->getTerrainFileName().chars());
   // The requested 300 is rounded up to the next power of two. Point (400, 7) in the next check
   // exists only because of that.
   EXPECT_EQ(512u, block->blockSize());
   EXPECT_FLOAT_EQ(512.0f, block->heightAtGridPoint(Point2I(400, 7)));
   // Names are compared in lower case because the block may return a spelling that was interned
   // earlier in the process.
   EXPECT_EQ("grass", VL2Test::lowerCase(block->materialNameAt(0)));
   EXPECT_EQ(Point3F(0, 0, 0), block->transformRef().getPosition());
   EXPECT_EQ(Sim::lookupObject("MissionGroup"), block->getGroup());

   takeLines();
   EXPECT_EQ("0", eval("return TerrainBlock::createNew(Huge, 5000, grass, false);"));
   EXPECT_TRUE(printed("TerrainBlock::createNew - resolution 5000 is above 4096"));
   // A refused size must not leave a half-made object registered under the name.
   EXPECT_EQ(nullptr, Sim::lookupObject("Huge"));
}

TEST_F(TerrainCreationTest, NoiseRunsFromThirtyToThreeHundredThirty)
{
   ASSERT_NE("0", eval("return TerrainBlock::createNew(Noisy, 256, grass, true);"));
   TerrainBlock* block = Sim::lookupObjectOf<TerrainBlock>("Noisy");
   ASSERT_NE(nullptr, block);
   const Vector<U16>& heights = block->file()->heightMap();
   // 30 units are 30 * 32 = 960 steps and 330 units are 10560. The top may be one step off from
   // rounding, while the lowest point has to be exact.
   EXPECT_EQ(960, *std::min_element(heights.begin(), heights.end()));
   EXPECT_NEAR(10560, *std::max_element(heights.begin(), heights.end()), 1);
   F32 low, high;
   block->heightRange(&low, &high);
   EXPECT_EQ(30.0f, low);
   EXPECT_NEAR(330.0f, block->getObjBox().maxExtents.z, 0.05f);

   // A one-point grid has equal noise extremes: the lowest height, not a division by zero.
   ASSERT_NE("0", eval("return TerrainBlock::createNew(OnePoint, 1, grass, true);"));
   TerrainBlock* point = Sim::lookupObjectOf<TerrainBlock>("OnePoint");
   ASSERT_NE(nullptr, point);
   ASSERT_EQ(1u, point->file()->heightMap().size());
   EXPECT_EQ(960, point->file()->heightMap()[0]);
}

TEST_F(TerrainCreationTest, ImportsCheckTheirImagesAndPickTheStrongestLayer)
{
   eval("new TerrainMaterial() { internalName = \"grass\"; };"
        "new TerrainMaterial() { internalName = \"rock\"; };");
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Imported", CurrentFile(4));
   ASSERT_NE(nullptr, block);
   // White is the full value of the height map, so a height scale of 100 units gives 100 * 32 =
   // 3200 steps at each point, as checked at the end.
   const std::string white = image("white.png", "128x128", "white", 16);
   const std::string strong = image("strong.png", "128x128", "rgb(10,200,30)", 8);
   const std::string weak = image("weak.png", "128x128", "rgb(200,10,30)", 8);

   struct Row
   {
      std::string heightMap, layers, names, message;
   };
   // Each row breaks one rule: 100 is no power of two, 64 is one but too small, and the last row
   // has three layer maps for two names. A layer line holds a path, a tab and a channel; the
   // doubled backslashes leave the escapes for the script to turn into tabs and line breaks.
   const Row refusals[] = {
       {mFolder.file("none.png"), "", "", "Heightmap failed to load!"},
       {image("odd.png", "100x100", "white", 8), "", "",
        "Height map must be square and power of two in size!"},
       {image("oblong.png", "256x128", "white", 8), "", "",
        "Height map must be square and power of two in size!"},
       {image("small.png", "64x64", "white", 8), "", "", "Height map must be between 128 and 4096 in size!"},
       {white, image("other.png", "64x64", "white", 8) + "\\tR", "a",
        "The opacity map '" + mFolder.file("other.png") + "' doesn't match height map size!"},
       {white, strong + "\\tR\\n" + weak + "\\tR\\n" + weak + "\\tG", "a\\tb",
        "Number of Materials and Layer maps must be equal."},
   };
   for (const Row& row : refusals)
   {
      // Drops earlier output, so that a message found below must come from this row's call.
      takeLines();
      const std::string call = "return TerrainBlock::import(Imported, \"" + row.heightMap + "\", 2, 100, \"" +
                               row.layers + "\", \"" + row.names + "\");";
      EXPECT_EQ("0", eval(call.c_str())) << row.message;
      EXPECT_TRUE(printed(row.message)) << row.message;
   }

   // Green: the first map is stronger in G; red channels: the second; equal maps: the later one.
   const std::pair<std::string, U8> picks[] = {
       {strong + "\\tG\\n" + weak + "\\tG", 0},
       {strong + "\\tR\\n" + weak + "\\tR", 1},
       {strong + "\\tB\\n" + weak + "\\tB", 1},
       {strong + "\\tX\\n" + weak + "\\tG", 0}, // X copies nothing: all 255
   };
   // The images have one colour throughout, so any single point shows which layer won. In green it
   // is 200 against 10 and the first wins; in red 10 against 200 and the second does; in blue both
   // are 30 and the later one is taken.
   for (const auto& [layers, layer] : picks)
   {
      const std::string call = "return TerrainBlock::import(Imported, \"" + white + "\", 2, 100, \"" +
                               layers + "\", \"grass\\trock\");";
      EXPECT_EQ(std::to_string(block->getId()), eval(call.c_str())) << layers;
      EXPECT_EQ(layer, block->file()->getLayerIndex(17, 99)) << layers;
   }
   EXPECT_EQ(128u, block->blockSize());
   EXPECT_EQ(2.0f, block->getSquareSize());

   // The block's own import takes only square power-of-two maps with a layer per point.
   GBitmap oblong(8, 4, false, GFXFormatA8);
   Vector<U8> layers;
   // 32 layers fit the 8 by 4 map exactly, so only its shape can be the reason for the refusal.
   // The 8 by 8 map after it is refused because it needs 64.
   layers.setSize(32);
   Vector<String> names;
   takeLines();
   EXPECT_FALSE(block->importTerrain(oblong, 1.0f, 1.0f, layers, names));
   EXPECT_TRUE(printed(
       "TerrainBlock::importTerrain - the height map must be square and a power of two from 1 to 4096"));
   GBitmap square(8, 8, false, GFXFormatA8);
   EXPECT_FALSE(block->importTerrain(square, 1.0f, 1.0f, layers, names));
   // Both refusals must leave the last good import in place: 128 points of 2 units, 256 across,
   // with its heights and materials.
   EXPECT_EQ(128u, block->blockSize());
   EXPECT_EQ(256.0f, block->worldBlockSize());
   EXPECT_EQ(3200, block->file()->getHeight(5, 5));
   EXPECT_EQ("rock", VL2Test::lowerCase(block->materialNameAt(1)));
}

TEST_F(TerrainCreationTest, ExportsWriteImagesImageMagickReads)
{
   eval("new TerrainMaterial() { internalName = \"grass\"; };"
        "new TerrainMaterial() { internalName = \"../rock/x\"; };");
   CurrentFile file(8);
   file.names = {"grass", "../rock/x"};
   // The highest point is 16000 / 32 = 500 units, the last number of the printed dimensions; the
   // 16 before it is 8 points of 2 units.
   file.heights[9] = 16000;
   file.heights[10] = 8000;
   // One point goes to the second layer and one becomes a hole, so both layer maps contain black
   // as well as white.
   file.layers[3] = 1;
   file.layers[4] = 255;
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Exported", file, 2.0f);
   ASSERT_NE(nullptr, block);

   takeLines();
   const std::string heights = mFolder.file("out/heights.png");
   EXPECT_EQ("1", eval(("return Exported.exportHeightMap(\"" + heights + "\");").c_str()));
   EXPECT_TRUE(printed("Saved heightmap with dimensions 16 x 16 x 500."));
   // The peak of 16000 is exported as 65535, so heights are scaled to fill the 16-bit range.
   EXPECT_EQ("0 65535 16 8 8", describe(heights));

   EXPECT_EQ("1", eval(("return Exported.exportLayerMaps(\"" + mFolder.file("out/t") + "\");").c_str()));
   // The file takes the layer's name in its interned spelling, the first one the process met.
   EXPECT_EQ("0 65535 8 8 8",
             describe(mFolder.file(std::string("out/t_0_") + block->materialNameAt(0) + ".png")));
   // Dots and slashes in a layer's name become underscores, or "../rock/x" would lead out of the
   // folder. Its first three characters give three of the four underscores after the 1; the other
   // is the separator.
   EXPECT_EQ("0 65535 8 8 8", describe(mFolder.file("out/t_1____rock_x.png")));

   // Heights all 0 export as zeros.
   std::fill(block->file()->heightMap().begin(), block->file()->heightMap().end(), U16(0));
   // Scaling by the peak would divide by zero here.
   EXPECT_EQ("1", eval(("return Exported.exportHeightMap(\"" + heights + "\", png);").c_str()));
   EXPECT_EQ("0 0 16 8 8", describe(heights));
}

TEST_F(TerrainCreationTest, AFailedExportKeepsTheOldFile)
{
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Full", CurrentFile(64));
   ASSERT_NE(nullptr, block);
   mFolder.write("old.png", "old contents");
   VL2Test::FaultVolumeMount full("terrexport", mFolder.path());
   // The signature of a PNG alone takes 8 bytes, so an image cannot fit in this room and writing
   // fails partway. The file already there has to survive that.
   full.volume().room = 10;
   takeLines();
   EXPECT_FALSE(block->exportHeightMap("terrexport:/old.png", "png"));
   EXPECT_TRUE(printed("TerrainBlock::exportHeightMap() - Error writing png: terrexport:/old.png !"));
   EXPECT_EQ("old contents", ConsoleTest::readFile(mFolder.file("old.png")));
   // Now opening the file fails, not writing to it, which has a message of its own. It names the
   // map of the first layer.
   full.volume().readOnlyFolder = true;
   EXPECT_FALSE(block->exportLayerMaps("terrexport:/old", "png"));
   EXPECT_TRUE(printed("TerrainBlock::exportLayerMaps() - Error opening file for writing: "
                       "terrexport:/old_0_warning_material.png !"));
}
