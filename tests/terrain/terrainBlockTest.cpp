/*
 * Exercises a TerrainBlock without any connection: through its C++ queries and edits, its script
 * fields and functions, and the LightMapTerrain interface. A test usually shapes a small
 * CurrentFile in memory, changing single heights or layers, and has declareBlock turn it into a
 * named block that C++ and script both reach. Heights are stored in steps of 1/32 unit and
 * positions are divided by the square size, so most expected numbers can be worked out by hand.
 * Edits go into the block's file first; a refresh call then updates the bounds and raises the
 * update signal.
 */
#include "terrain/terrainBlock.h"

#include "gfx/bitmap/gBitmap.h"
#include "platform/nativeDialogs/modalAnswers.h"
#include "sim/netConnection.h"
#include "terrain/terrMaterial.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using TerrainTest::CurrentFile;
using TerrainTest::LegacyFile;

namespace
{
class TerrainBlockTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // Room for the 4 MiB blocks the file checksum reads through, as at start-up.
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
   }
   void TearDown() override
   {
      // An answer that no dialog took would otherwise wait in the queue and be given to a dialog
      // in a later test.
      ModalAnswers::clear();
      ScriptRunTest::ScriptFixture::TearDown();
   }
   VL2Test::TempFolder mFolder;
};

/// A 4-point file whose square (0, 0) has the corner heights h00, h10, h01, h11 (world units).
CurrentFile cornerFile(F32 h00, F32 h10, F32 h01, F32 h11)
{
   CurrentFile file(4);
   // Points are indexed x + y * 4, so h10 goes to index 1 and h01 to index 4. A height of 10 is
   // stored as 320. What fits in 16 bits ends just below 2048 units.
   file.heights[0] = U16(h00 * 32), file.heights[1] = U16(h10 * 32);
   file.heights[4] = U16(h01 * 32), file.heights[5] = U16(h11 * 32);
   return file;
}
} // namespace

TEST_F(TerrainBlockTest, HeightsInterpolateAlongEitherDiagonal)
{
   // Square (0, 0) splits, square (1, 0) does not: the same corners answer alike where the
   // triangulations agree, and each by its own triangle elsewhere.
   CurrentFile file(4);
   file.heights = std::vector<U16>(16, 0);
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++)
         file.heights[x + y * 4] = U16((x % 2) * 320);
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Slopes", file);
   ASSERT_NE(nullptr, block);
   // Whether a square is split changes from one to the next, so these two neighbours cover both
   // triangulations. The flags are checked first, since the rest of the test rests on them.
   ASSERT_TRUE(block->file()->findSquare(0, 0, 0)->flags & SquareSplit);
   ASSERT_FALSE(block->file()->findSquare(0, 1, 0)->flags & SquareSplit);

   F32 height = -1.0f;
   // Heights depend on x alone, 0 and 10 in turn, so each square is a flat slope. Halfway across
   // gives 5 whichever way the square is cut.
   ASSERT_TRUE(block->heightAtPosition(Point2F(0.5f, 0.25f), &height));
   EXPECT_FLOAT_EQ(5.0f, height);
   ASSERT_TRUE(block->heightAtPosition(Point2F(1.5f, 0.25f), &height));
   EXPECT_FLOAT_EQ(5.0f, height);

   // A saddle: h00 = 0, h10 = 10, h01 = 10, h11 = 0 tells the two diagonals apart.
   CurrentFile saddle = cornerFile(0, 10, 10, 0);
   TerrainBlock* twisted = TerrainTest::declareBlock(mFolder, "Saddle", saddle);
   ASSERT_NE(nullptr, twisted);
   ASSERT_TRUE(twisted->file()->findSquare(0, 0, 0)->flags & SquareSplit);
   struct Row
   {
      Point2F at;
      F32 height;
      Point3F normal;
   };
   // A split square is cut from (0, 0) to (1, 1). At (0.75, 0.25) the lower triangle gives 0 +
   // 0.75 * 10 - 0.25 * 10 = 5, where the other diagonal would give 10. The normal is (-slope x,
   // -slope y, 1), here (-10, 10, 1). A point on the diagonal takes the upper triangle's normal.
   const Row rows[] = {
       {{0.75f, 0.25f}, 5.0f, {-10.0f, 10.0f, 1.0f}}, // below the diagonal: h00, h10, h11
       {{0.25f, 0.75f}, 5.0f, {10.0f, -10.0f, 1.0f}}, // above it: h00, h01, h11
       {{0.5f, 0.5f}, 0.0f, {10.0f, -10.0f, 1.0f}},   // on it
       {{0.9f, 0.1f}, 8.0f, {-10.0f, 10.0f, 1.0f}},
   };
   for (const Row& row : rows)
   {
      ASSERT_TRUE(twisted->heightAtPosition(row.at, &height));
      EXPECT_NEAR(row.height, height, 1e-5f) << row.at.x << " " << row.at.y;
      Point3F normal;
      // The last argument asks for unit length. False returns the raw slopes, which can be
      // compared exactly; the combined call below passes true and is checked for a length of 1.
      ASSERT_TRUE(twisted->normalAtPosition(row.at, &normal, false));
      EXPECT_EQ(row.normal, normal) << row.at.x << " " << row.at.y;
      F32 both = 0.0f;
      ASSERT_TRUE(twisted->normalAndHeightAt(row.at, &normal, &both, true));
      EXPECT_NEAR(height, both, 1e-6f);
      EXPECT_NEAR(1.0f, normal.len(), 1e-5f);
   }
}

TEST_F(TerrainBlockTest, QueriesStopAtTheGridAndAtHoles)
{
   CurrentFile file = cornerFile(0, 10, 0, 10);
   // Layer 255 marks a hole. With squares of 2 units, square (2, 2) covers 4 to 6 on both axes.
   file.layers[2 + 2 * 4] = 255;
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Edges", file, 2.0f);
   ASSERT_NE(nullptr, block);
   F32 height = 0.0f;
   Point3F normal;
   // 8 / 2 = 4 is one past the last square, 3, while 7.99 still falls into it. The far edge itself
   // is therefore outside.
   EXPECT_FALSE(block->heightAtPosition(Point2F(8.0f, 1.0f), &height));
   EXPECT_TRUE(block->heightAtPosition(Point2F(7.99f, 1.0f), &height));
   // Just below 0 the first square extrapolates.
   ASSERT_TRUE(block->heightAtPosition(Point2F(-1.0f, 0.0f), &height));
   // -1 / 2 = -0.5 still counts as square 0, and its slope of 10 per square continues to -0.5 * 10
   // = -5.
   EXPECT_FLOAT_EQ(-5.0f, height);
   // -2 / 2 is exactly -1, a whole square outside, so the query fails.
   EXPECT_FALSE(block->heightAtPosition(Point2F(-2.0f, 0.0f), &height));

   EXPECT_FALSE(block->heightAtPosition(Point2F(5.0f, 5.0f), &height));
   // For the normal queries the last argument decides whether a hole counts as a miss. With false,
   // the normal under the hole is returned all the same.
   EXPECT_FALSE(block->normalAtPosition(Point2F(5.0f, 5.0f), &normal, true, true));
   EXPECT_TRUE(block->normalAtPosition(Point2F(5.0f, 5.0f), &normal, true, false));
   EXPECT_FALSE(block->normalAndHeightAt(Point2F(5.0f, 5.0f), &normal, &height, true));
   EXPECT_FALSE(block->smoothNormalAt(Point2F(5.0f, 5.0f), &normal, true, true));
   EXPECT_TRUE(block->smoothNormalAt(Point2F(5.0f, 5.0f), &normal, true, false));

   // (2.5, 0.5) / 2 = (1.25, 0.25), which belongs to point (1, 0). The normal is made from height
   // differences between its neighbours, and the row below 0 wraps to row 3. Its z of 4 is the
   // distance between two opposite neighbours, two squares of 2 units.
   ASSERT_TRUE(block->smoothNormalAt(Point2F(2.5f, 0.5f), &normal, false, true));
   // Point (1, 0): neighbours (0, 0) = 0 and (2, 0) = 0 across, (1, 3) = 0 and (1, 1) = 10 along y.
   EXPECT_EQ(Point3F(0.0f, -10.0f, 4.0f), normal);

   // 2.9 / 2 = 1.45 rounds down to 1, and 3 / 2 = 1.5 rounds up to 2: a point halfway goes to the
   // higher neighbour.
   EXPECT_EQ(Point2I(1, 0), block->nearestGridPoint(Point3F(2.9f, 0.9f, 0.0f)));
   EXPECT_EQ(Point2I(2, 1), block->nearestGridPoint(Point3F(3.0f, 1.0f, 0.0f)));
   EXPECT_FLOAT_EQ(10.0f, block->heightAtGridPoint(Point2I(5, 4))); // wraps to (1, 0)
   // Both start at -1, a value the range cannot contain, so an output that was left unwritten
   // shows up.
   F32 low = -1.0f, high = -1.0f;
   block->heightRange(&low, &high);
   EXPECT_EQ(0.0f, low);
   EXPECT_EQ(10.0f, high);
   EXPECT_EQ(4u, block->blockSize());
   EXPECT_EQ(8.0f, block->worldBlockSize());
}

TEST_F(TerrainBlockTest, ScriptHeightFunctionsReadTheBlockBelowAPoint)
{
   TerrainTest::OwnScene scene;
   // Square (0, 0) rises from 0 to 10 along x; square (2, 2) is a hole. The block stands at 100 200.
   CurrentFile file = cornerFile(0, 10, 0, 10);
   file.layers[2 + 2 * 4] = 255;
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Below", file, 2.0f);
   ASSERT_NE(nullptr, block);
   Con::evaluateScript("Below.position = \"100 200 0\";");
   const std::string id = std::to_string(block->getId());

   // The result is the text script should return, either a height or an object id. The message is
   // null where no console line is looked for.
   struct Case
   {
      const char* call;
      std::string result;
      const char* message;
   };
   // The block stands at (100, 200), so (101, 200.5) is (1, 0.5) inside it, half a square up the
   // slope: 5. The point (105, 205) falls into the hole and (50, 50) beside the block; both give
   // 0. From a height of -500 the search starts under the terrain and finds nothing.
   const Case cases[] = {
       {"getTerrainHeight(\"101 200.5\")", "5", nullptr},
       {"getTerrainHeight(101, 200.5)", "5", nullptr},
       {"getTerrainHeight(105, 205)", "0", nullptr},
       {"getTerrainHeight(50, 50)", "0", nullptr},
       {"getTerrainHeightBelowPosition(\"101 200.5 500\")", "5", nullptr},
       {"getTerrainHeightBelowPosition(101, 200.5, 500)", "5", nullptr},
       {"getTerrainHeightBelowPosition(101, 200.5)", "0",
        "getTerrainHeightBelowPosition(Point3F): Invalid argument count!"},
       {"getTerrainUnderWorldPoint(\"101 200.5 500\")", id, nullptr},
       {"getTerrainUnderWorldPoint(101, 200.5, 500)", id, nullptr},
       {"getTerrainUnderWorldPoint(101, 200.5, -500)", "0", nullptr},
       {"getTerrainUnderWorldPoint(101, 200.5)", "0",
        "getTerrainUnderWorldPoint(Point3F): Invalid argument count!"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call);
      // A new capture for each case, so a message printed by an earlier call cannot satisfy this
      // one.
      VL2Test::ConsoleCapture console;
      const std::string script = std::string("return ") + c.call + ";";
      // Both sides are compared as numbers, so the way script prints a float does not matter. Note
      // that atof makes 0 of an empty or wordy answer, which the rows expecting 0 would accept.
      EXPECT_NEAR(std::atof(Con::evaluateScript(script.c_str())), std::atof(c.result.c_str()), 1e-4);
      if (c.message)
      {
         EXPECT_TRUE(console.contains(c.message));
      }
   }
}

TEST_F(TerrainBlockTest, MaterialsAtPointsAndTheirEdits)
{
   eval("new TerrainMaterial() { internalName = \"grass\"; };"
        "new TerrainMaterial() { internalName = \"rock\"; };"
        "new TerrainMaterial() { internalName = \"snow\"; };");
   CurrentFile file(4);
   file.names = {"grass", "rock", "snow"};
   // Four rows of four samples. The 255 is a hole, and the 9 at the end lies beyond the three
   // names, to show what a removal does to an index without a material.
   file.layers = {0, 1, 2, 255, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Layers", file);
   ASSERT_NE(nullptr, block);

   Point3F normal;
   F32 height;
   StringTableEntry material = nullptr;
   // The nearest sample decides: 1.4 rounds to column 1, which is layer 1, and 1.6 to column 2,
   // which is layer 2.
   ASSERT_TRUE(block->normalHeightMaterialAt(Point2F(1.4f, 0.4f), &normal, &height, material));
   EXPECT_EQ("rock", VL2Test::lowerCase(material));
   ASSERT_TRUE(block->normalHeightMaterialAt(Point2F(1.6f, 0.4f), &normal, &height, material));
   EXPECT_EQ("snow", VL2Test::lowerCase(material));
   EXPECT_EQ(3u, block->materialCount());
   EXPECT_EQ("snow", VL2Test::lowerCase(block->materialNameAt(2)));
   EXPECT_EQ(nullptr, block->materialNameAt(3));
   EXPECT_EQ(nullptr, block->materialAt(3));

   block->removeMaterialAt(7); // past the end: ignored
   EXPECT_EQ(3u, block->materialCount());
   block->removeMaterialAt(1);
   ASSERT_EQ(2u, block->materialCount());
   EXPECT_EQ("snow", VL2Test::lowerCase(block->materialNameAt(1)));
   // Taking out material 1 moves the higher indices down so that they still name the same
   // material: 2 becomes 1, and 9 becomes 8. Samples that used material 1 fall back to 0. The hole
   // value 255 is kept, for 254 would no longer be a hole.
   const std::vector<U8> expected = {0, 0, 1, 255, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8};
   EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block->file()->layerMap().begin()));
   EXPECT_TRUE(block->detailsDirty());
   EXPECT_TRUE(block->layerTextureDirty());
   EXPECT_EQ(2u, block->file()->getMaterialMapping()->size());

   block->replaceMaterialAt(0, "rock");
   // Index 5 is past the end and is ignored, as it is for a removal.
   block->replaceMaterialAt(5, "rock");
   EXPECT_EQ("rock", VL2Test::lowerCase(block->materialNameAt(0)));
   block->appendMaterial("grass");
   EXPECT_EQ("grass", VL2Test::lowerCase(block->materialNameAt(2)));
   // Three materials are left here. Removing index 0 twice works because the rest move down each
   // time.
   block->removeMaterialAt(0);
   block->removeMaterialAt(0);
   ASSERT_EQ(1u, block->materialCount());
   block->removeMaterialAt(0); // the only one stays
   EXPECT_EQ(1u, block->materialCount());
}

TEST_F(TerrainBlockTest, FieldSettersClampAndRound)
{
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Fields", CurrentFile(256));
   ASSERT_NE(nullptr, block);
   EXPECT_EQ(256.0f, block->getObjBox().maxExtents.x);
   // Set through script so that the field's setter runs: the box has to grow at once, to 256 * 2 =
   // 512.
   eval("Fields.squareSize = 2;");
   EXPECT_EQ(512.0f, block->getObjBox().maxExtents.x);
   EXPECT_EQ(512.0f, block->getObjBox().maxExtents.y);
   EXPECT_EQ("2", eval("return Fields.squareSize;"));

   // The results are powers of two from 4 to 1024. Because 255 goes down to 128 while 300 goes up
   // to 512, the setter cannot be read as always rounding up or always rounding down.
   const std::pair<const char*, U32> lightMap[] = {{"255", 128}, {"300", 512}, {"5000", 1024}, {"0", 4}};
   for (const auto& [text, size] : lightMap)
   {
      eval((std::string("Fields.lightMapSize = ") + text + ";").c_str());
      EXPECT_EQ(size, block->getLightMapSize()) << text;
   }
   // Clamped to 0 to 2048 but not rounded, so 300 stays. Script's -1 is treated as negative and
   // gives 0.
   const std::pair<const char*, U32> baseTex[] = {{"5000", 2048}, {"-1", 0}, {"300", 300}};
   for (const auto& [text, size] : baseTex)
   {
      eval((std::string("Fields.baseTexSize = ") + text + ";").c_str());
      EXPECT_EQ(size, block->getBaseTexSize()) << text;
   }
   // A terrain is never scaled.
   block->setScale(Point3F(3.0f, 3.0f, 3.0f));
   EXPECT_EQ(Point3F(1.0f, 1.0f, 1.0f), block->getScale());
   // The whole mask is compared, so an extra type bit fails just as a missing one does.
   EXPECT_EQ(StaticObjectType | TerrainObjectType | StaticShapeObjectType, block->getTypeMask());
}

TEST_F(TerrainBlockTest, SavingAddsTheExtensionOnlyWhenMissing)
{
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Saved", CurrentFile(4));
   ASSERT_NE(nullptr, block);
   // 300 characters are too many for one file name on common file systems. They are split into a
   // folder of 200 and a file of 100, which keeps the path long and each part allowed.
   const std::string longName(300, 'n');
   // The ending is matched without regard to case, so .TER is left as it is. Any other ending is
   // taken as part of the name: .ter is added after .txt and does not replace it.
   const std::pair<std::string, std::string> rows[] = {
       {"plain", "plain.ter"},
       {"upper.TER", "upper.TER"},
       {"other.txt", "other.txt.ter"},
       {"done.ter", "done.ter"},
       {longName, longName.substr(0, 200) + "/" + longName.substr(200) + ".ter"},
   };
   for (const auto& [given, written] : rows)
   {
      const std::string name =
          given == longName ? longName.substr(0, 200) + "/" + longName.substr(200) : given;
      EXPECT_EQ("1", eval(("return Saved.save(\"" + mFolder.file(name) + "\");").c_str())) << given;
      EXPECT_FALSE(ConsoleTest::readFile(mFolder.file(written)).empty()) << given;
   }
}

TEST_F(TerrainBlockTest, OldFilesAskToBeResavedAndWarnEitherWay)
{
   for (S32 answer : {ModalAnswers::Ok, ModalAnswers::Cancel})
   {
      const std::string name = answer == ModalAnswers::Ok ? "Accepted" : "Declined";
      LegacyFile legacy;
      legacy.version = 2;
      legacy.alphaMaps = {};
      mFolder.write(name + ".ter", legacy.bytes());
      const std::string before = ConsoleTest::readFile(mFolder.file(name + ".ter"));
      // Versions 0 to 3 ask when a texture name had to be corrected; resaving is asked through
      // the flag the reader sets.
      Resource<TerrainFile> file =
          ResourceManager::instance().loadResource(Korvex::Path(mFolder.file(name + ".ter").c_str()));
      ASSERT_FALSE(file.isNull());
      // Set before the block is declared, because declaring it is what asks. The block gets this
      // same loaded file from the resource manager and so sees the flag.
      file->setNeedsResaving(true);
      // The dialog opens inside the eval below and takes its answer from the queue, so the answer
      // has to be there first.
      ModalAnswers::push(answer);
      takeLines();
      eval(("new TerrainBlock(" + name + ") { terrainFile = \"" + mFolder.file(name + ".ter") + "\"; };")
               .c_str());
      ASSERT_NE(nullptr, Sim::lookupObject(name.c_str()));
      U32 stars = 0, please = 0;
      for (const std::string& line : takeLines())
      {
         stars += line == " *********************************************************" ? 1 : 0;
         please += line == " PLEASE RESAVE THE TERRAIN FILE FOR THIS MISSION!  THANKS!" ? 1 : 0;
      }
      // The warning is the same after either answer; only the file and its flag tell them apart.
      EXPECT_EQ(6u, stars) << name;
      EXPECT_EQ(1u, please) << name;
      const std::string after = ConsoleTest::readFile(mFolder.file(name + ".ter"));
      if (answer == ModalAnswers::Ok)
      {
         EXPECT_FALSE(file->needsResaving());
         // The first byte of the file is its version: 2 as written above, 7 once it is saved
         // again.
         EXPECT_EQ(7, after[0]);
      }
      else
      {
         EXPECT_TRUE(file->needsResaving());
         // Declining must leave the file on disk byte for byte as it was.
         EXPECT_EQ(before, after);
      }
   }
}

TEST_F(TerrainBlockTest, BlocksWithoutAFileGetANewOne)
{
   // No file named: one is made beside the mission, under art/terrains, with a free name.
   mFolder.write("art/terrains/demo.ter", "taken");
   eval(("$Client::MissionFile = \"" + mFolder.file("levels/demo.mis") + "\";").c_str());
   eval("new TerrainBlock(Made);");
   TerrainBlock* made = Sim::lookupObjectOf<TerrainBlock>("Made");
   ASSERT_NE(nullptr, made);
   // The mission levels/demo.mis suggests demo.ter, which is taken, so the search moves on to
   // demo2.ter.
   EXPECT_EQ(mFolder.file("art/terrains/demo2.ter"), made->getTerrainFileName().chars());
   EXPECT_EQ(256u, made->blockSize());
   EXPECT_FLOAT_EQ(512.0f, made->heightAtGridPoint(Point2I(10, 10)));
   EXPECT_STREQ("warning_material", made->materialNameAt(0));

   // A file that does not load leaves the name unset, so such a block gets a new file too.
   eval(("new TerrainBlock(Missing) { terrainFile = \"" + mFolder.file("none.ter") + "\"; };").c_str());
   TerrainBlock* missing = Sim::lookupObjectOf<TerrainBlock>("Missing");
   ASSERT_NE(nullptr, missing);
   // The number is 3 because the first block has created demo2.ter by now; the two halves of this
   // test depend on their order.
   EXPECT_EQ(mFolder.file("art/terrains/demo3.ter"), missing->getTerrainFileName().chars());
}

TEST_F(TerrainBlockTest, EditsRaiseTheUpdateSignal)
{
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Edited", CurrentFile(8));
   ASSERT_NE(nullptr, block);
   struct Seen
   {
      U32 kind;
      TerrainBlock* block;
      Point2I min, max;
   };
   // Static so that the listener, which must convert to a plain function pointer, can reach it
   // without a capture.
   static std::vector<Seen> seen;
   seen.clear();
   auto listen = [](U32 kind, TerrainBlock* which, const Point2I& min, const Point2I& max) {
      seen.push_back(Seen{kind, which, min, max});
   };
   TerrainBlock::updateSignal().insertByOrder(+listen);

   block->setGridHeight(Point2I(3, 4), 100.0f);
   block->setGridHeight(Point2I(9, 4), 2048.0f + 1.0f); // wraps to column 1 and to height 1
   EXPECT_FLOAT_EQ(100.0f, block->heightAtGridPoint(Point2I(3, 4)));
   // Column 9 on a grid of 8 is column 1. The height 2049 * 32 = 65568 exceeds 16 bits by 65568 -
   // 65536 = 32, which reads back as 1 unit. Callers have to keep heights below 2048 themselves.
   EXPECT_FLOAT_EQ(1.0f, block->heightAtGridPoint(Point2I(1, 4)));
   // The bounds are brought up to date by this call, so an edit needs a refresh over the points it
   // touched.
   block->refreshGrid(Point2I(1, 4), Point2I(3, 4), false);
   EXPECT_EQ(100.0f, block->getObjBox().maxExtents.z);
   block->refreshGridLayers(Point2I(0, 0), Point2I(2, 2));
   TerrainBlock::updateSignal().removeDelegate(+listen);

   // Two signals for four calls: the two refreshes raise one each, the two height edits none.
   // Several edits can therefore share one refresh.
   ASSERT_EQ(2u, seen.size());
   EXPECT_EQ(2u, seen[0].kind);
   EXPECT_EQ(block, seen[0].block);
   EXPECT_EQ(Point2I(1, 4), seen[0].min);
   EXPECT_EQ(Point2I(3, 4), seen[0].max);
   EXPECT_EQ(4u, seen[1].kind);
   EXPECT_EQ(Point2I(2, 2), seen[1].max);
   EXPECT_TRUE(block->layerTextureDirty());
}

TEST_F(TerrainBlockTest, TheBakeReadsHeightsAndInstallsLightMaps)
{
   CurrentFile file = cornerFile(0, 10, 0, 10);
   file.layers[1 + 1 * 4] = 255;
   TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Baked", file, 2.0f);
   ASSERT_NE(nullptr, block);
   // The bake sees the block only through this interface, so the calls below go through it too.
   LightMapTerrain* terrain = block;
   EXPECT_EQ(4u, terrain->blockSize());
   EXPECT_EQ(2.0f, terrain->squareSize());
   EXPECT_EQ(256u, terrain->lightMapSize());
   EXPECT_EQ(block->getFileChecksum(), terrain->terrainFileCrc());
   EXPECT_NE(0u, terrain->terrainFileCrc());

   F32 height = -1.0f;
   Point3F normal;
   // (1, 0.5) / 2 = (0.5, 0.25), halfway up a square that rises from 0 to 10. Positions are in
   // world-sized units here, not in samples.
   ASSERT_TRUE(terrain->heightAndNormal(Point2F(1.0f, 0.5f), &height, &normal));
   EXPECT_FLOAT_EQ(5.0f, height);
   EXPECT_NEAR(1.0f, normal.len(), 1e-5f);
   EXPECT_FALSE(terrain->heightAndNormal(Point2F(3.0f, 3.0f), &height, &normal)); // a hole

   // The test never deletes the bitmap: once installed it belongs to the block, and a caller must
   // not free it.
   GBitmap* map = new GBitmap(4, 4, false, GFXFormatR8G8B8);
   terrain->setLightMap(map);
   EXPECT_EQ(map, terrain->lightMap());
   block->resetLightMap();
   // Read through the old pointer on purpose: the reset whitens the installed bitmap in place and
   // does not put another in its stead.
   EXPECT_EQ(255, map->getBits()[0]);
}
