// The decal datablock: frame grids and their limits, the priority raise, the frame a new decal
// takes, the set that decal files search, and the datablock packet with what it refuses.

#include "lighting/common/decalData.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
// Matched against the captured log, so it has to follow the datablock's wording exactly, down to
// the space before the exclamation mark.
const char* const GridWarning = "Coordinate max must be lower than 16 to be a valid decal !";

class DecalDataTest : public SimTest::SimFixture
{
protected:
   // Goes through script rather than setting members, so the fields pass the console's field
   // handling and the add itself. The result is found by name, so each declaration within a test
   // needs a name of its own, and callers check for null before using it.
   DecalData* declare(const char* name, const char* fields)
   {
      Con::evaluateScriptFormatted("datablock DecalData(%s) { %s };", name, fields);
      return Sim::lookupObjectOf<DecalData>(name);
   }
};

struct GridRow
{
   const char* fields;
   // The expected textureCoordCount, which for a cut grid is one less than its number of
   // rectangles (2 x 2 gives 3), while a single frame still has 1.
   S32 coordCount;
   // Only the leading rectangles, as x, y, width, height; the 4 x 4 row lists two of its sixteen.
   std::vector<RectF> rects;
   bool warns;
};
} // namespace

// Despite its name, texRows divides the width: 4 by 1 gives four strips 0.25 wide and of full
// height. Rectangle 1 is therefore the next one along x, and y moves on only once a strip of
// texRows rectangles is done.
TEST_F(DecalDataTest, GridsCutTheTextureAlongXFirst)
{
   const RectF whole(0, 0, 1, 1);
   // The limit is on the product: 4 x 4 = 16 still fits, 17 x 1 and 4 x 5 = 20 do not. 65536 x
   // 65536 is 2^32, which wraps to 0 in 32 bits and would slip under a check made on the product
   // alone.
   const GridRow rows[] = {
       {"texRows = 2; texCols = 2;",
        3,
        {RectF(0, 0, 0.5f, 0.5f), RectF(0.5f, 0, 0.5f, 0.5f), RectF(0, 0.5f, 0.5f, 0.5f),
         RectF(0.5f, 0.5f, 0.5f, 0.5f)},
        false},
       {"texRows = 4; texCols = 1;",
        3,
        {RectF(0, 0, 0.25f, 1), RectF(0.25f, 0, 0.25f, 1), RectF(0.5f, 0, 0.25f, 1),
         RectF(0.75f, 0, 0.25f, 1)},
        false},
       {"texRows = 17; texCols = 1;", 1, {whole}, true},
       {"texRows = 4; texCols = 5;", 1, {whole}, true},
       {"texRows = 4; texCols = 4;", 15, {RectF(0, 0, 0.25f, 0.25f), RectF(0.25f, 0, 0.25f, 0.25f)}, false},
       // Only rectangle 0 is reset for a negative frame.
       {"texRows = 2; texCols = 2; frame = -1;", 3, {whole, whole}, false},
       // Counts that would overflow the product or name no grid take the one-frame path.
       {"texRows = 65536; texCols = 65536;", 1, {whole}, true},
       {"texRows = -3; texCols = 2;", 1, {whole}, true},
   };
   int index = 0;
   for (const GridRow& row : rows)
   {
      SCOPED_TRACE(row.fields);
      // One capture per row, so that a warning from an earlier row cannot satisfy or fail a later
      // one.
      ConsoleTest::LevelCapture capture;
      const std::string name = "Grid" + std::to_string(index++);
      DecalData* data = declare(name.c_str(), row.fields);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->textureCoordCount, row.coordCount);
      // Compares just the rectangles the row lists; the count above covers the size of the grid.
      for (U32 i = 0; i < row.rects.size(); i++)
         EXPECT_EQ(data->textureCoords[i], row.rects[i]) << "rectangle " << i;
      EXPECT_EQ(capture.has(ConsoleLogLevelWarning, GridWarning), row.warns);
      // A refused grid is also written back to the fields as 1 x 1, so they agree with the single
      // frame in use.
      if (row.warns)
      {
         EXPECT_EQ(data->texRows, 1);
         EXPECT_EQ(data->texCols, 1);
      }
   }
}

TEST_F(DecalDataTest, PostApplyRecomputesTheGrid)
{
   DecalData* data = declare("Later", "");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->textureCoordCount, 1);
   Con::evaluateScript("Later.texRows = 2; Later.postApply();");
   // 2 x 1 - 1 is again 1, the same as before the change, so the count cannot show that the grid
   // was recomputed. Rectangle 1, now the right half, does.
   EXPECT_EQ(data->textureCoordCount, 1);
   EXPECT_EQ(data->textureCoords[1], RectF(0.5f, 0, 0.5f, 1));
}

TEST_F(DecalDataTest, ANegativeSizeIsReportedAndBecomesZero)
{
   ConsoleTest::LevelCapture capture;
   DecalData* data = declare("Shrunk", "size = -3;");
   ASSERT_NE(data, nullptr) << "the warning does not stop the add";
   EXPECT_EQ(data->size, 0.0f);
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, "DecalData::onAdd: size < 0"));
   // A positive size passes through unchanged.
   EXPECT_EQ(declare("Sized", "size = 3;")->size, 3.0f);
}

TEST_F(DecalDataTest, RenamingAnAddedDatablockRenamesItsLookupName)
{
   DecalData* data = declare("Footprint", "");
   ASSERT_NE(data, nullptr);
   Con::evaluateScript("Footprint.name = \"Pawprint\";");
   EXPECT_EQ(data->lookupName, String("Pawprint"));
   // Found under the new name in another case, so the search follows the rename and not the
   // declared name.
   EXPECT_EQ(DecalData::findDatablock("PAWPRINT"), data);
}

TEST_F(DecalDataTest, APriorityOfZeroIsRaisedOnlyWhenSetAfterTheAdd)
{
   DecalData* declared = declare("Declared", "renderPriority = 0;");
   ASSERT_NE(declared, nullptr);
   // The declaration sets its fields before the add, where 0 is kept; the same assignment on the
   // added datablock below gives 1.
   EXPECT_EQ(declared->renderPriority, 0);
   Con::evaluateScript("Declared.renderPriority = 0;");
   EXPECT_EQ(declared->renderPriority, 1);
}

TEST_F(DecalDataTest, AScriptFrameCountAboveSixteenIsClamped)
{
   ConsoleTest::LevelCapture capture;
   DecalData* data = declare("Many", "textureCoordCount = 40;");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->textureCoordCount, 16);
   // The limit holds on both paths: in the declaration above and in an assignment after the add.
   Con::evaluateScript("Many.textureCoordCount = 99;");
   EXPECT_EQ(data->textureCoordCount, 16);
   EXPECT_EQ(data->pickFrame(), 0);
}

TEST_F(DecalDataTest, ANewDecalsFrameIsAlwaysOneOfTheRectangles)
{
   // The expected frames fit a wrap over count + 1 rectangles: 5 with a count of 3 gives 5 mod 4 =
   // 1, and a count of 0 leaves only rectangle 0.
   struct Row
   {
      const char* fields;
      S32 frame;
   } rows[] = {
       {"frame = 2; textureCoordCount = 3;", 2},
       {"frame = 5; textureCoordCount = 3;", 1},
       // A negative frame counts as 0.
       {"frame = -7; textureCoordCount = 3;", 0},
       {"frame = 3; textureCoordCount = 0;", 0},
   };
   int index = 0;
   for (const Row& row : rows)
   {
      const std::string name = "Pick" + std::to_string(index++);
      DecalData* data = declare(name.c_str(), row.fields);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->pickFrame(), row.frame) << row.fields;
   }
   DecalData* random = declare("Random", "randomize = true; texRows = 4; texCols = 4;");
   // A random frame is a display draw: the generator the simulation and the level generation draw
   // from is left where it was.
   const S32 simulationSeed = globalRandomGenerator.getSeed();
   std::set<S32> seen;
   // A 4 x 4 grid has frames 0 to 15. With 200 draws, seeing a single frame throughout is
   // practically impossible unless the frame is fixed.
   for (int i = 0; i < 200; i++)
   {
      const S32 frame = random->pickFrame();
      EXPECT_GE(frame, 0);
      EXPECT_LE(frame, 15);
      seen.insert(frame);
   }
   EXPECT_GT(seen.size(), 1u) << "the frames are drawn, not fixed";
   EXPECT_EQ(globalRandomGenerator.getSeed(), simulationSeed);
}

TEST_F(DecalDataTest, DecalFilesFindDatablocksByTheirLookupNameIgnoringCase)
{
   ConsoleTest::LevelCapture capture;
   EXPECT_EQ(DecalData::findDatablock("Scorch"), nullptr);
   ASSERT_NE(Sim::lookupObjectOf<SimSet>("DecalDataSet"), nullptr);
   DecalData* scorch = declare("Scorch", "");
   ASSERT_NE(scorch, nullptr);
   String error;
   scorch->preload(true, error);
   EXPECT_EQ(DecalData::findDatablock("sCORCH"), scorch);
   // A plain SimObject in the set must be reported and passed over. The name searched for next
   // belongs to no datablock, so the search cannot stop at Scorch before reaching it.
   Sim::lookupObjectOf<SimSet>("DecalDataSet")->addObject(SimTest::make<SimObject>());
   EXPECT_EQ(DecalData::findDatablock("Nothing"), nullptr);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "DecalData::findDatablock - found a class SimObject object in DecalDataSet!"));
}

TEST_F(DecalDataTest, AnUnknownMaterialIsReportedAndDrawsAsTheWarningMaterial)
{
   Con::evaluateScript("new Material(WarningMaterial) {};");
   // The capture starts after the material is made, so that only the datablocks' messages count.
   ConsoleTest::LevelCapture capture;
   DecalData* plain = declare("Plain", "");
   DecalData* unknown = declare("Unknown", "material = NoSuchMaterial;");
   ASSERT_TRUE(plain && unknown);
   Material* warning = Sim::lookupObjectOf<Material>("WarningMaterial");
   EXPECT_EQ(plain->getMaterial(), warning);
   // Naming no material gives the warning material silently. This has to be checked before the
   // unknown one is asked for, since that logs.
   EXPECT_TRUE(capture.all().empty());
   EXPECT_EQ(unknown->getMaterial(), warning);
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal,
                           "DecalData::unpackUpdate, failed to find Material of name NoSuchMaterial!"));
}

TEST_F(DecalDataTest, ADeletedMaterialIsNotDrawnWithAgain)
{
   Con::evaluateScript("new Material(WarningMaterial) {}; new Material(RockMaterial) {};");
   DecalData* data = declare("Rocky", "material = RockMaterial;");
   ASSERT_TRUE(data);
   Material* rock = Sim::lookupObjectOf<Material>("RockMaterial");
   ASSERT_TRUE(rock);
   // Resolves the material while it still exists, so that the call after the deletion shows
   // whether an earlier result is reused.
   EXPECT_EQ(data->getMaterial(), rock);
   rock->deleteObject();
   // Started after the deletion, so the message can only come from the lookup that follows.
   ConsoleTest::LevelCapture capture;
   EXPECT_EQ(data->getMaterial(), Sim::lookupObjectOf<Material>("WarningMaterial"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal,
                           "DecalData::unpackUpdate, failed to find Material of name RockMaterial!"));
}

TEST_F(DecalDataTest, ThePacketCarriesEveryFieldAndRefusesTooManyFrames)
{
   DecalData* sent =
       declare("Sent", "size = 2.5; lifeSpan = 700; fadeTime = 300; texRows = 2; texCols = 2; frame = 1;"
                       "fadeStartPixelSize = 50; fadeEndPixelSize = 10; renderPriority = 4;"
                       "clippingAngle = 60; randomize = true;");
   ASSERT_NE(sent, nullptr);
   String error;
   sent->preload(true, error);
   std::vector<U8> bytes(1024, 0);
   BitStream out(bytes.data(), S32(bytes.size()));
   sent->packData(&out);

   // A second stream over the same bytes, so reading starts at the front of what was packed.
   BitStream in(bytes.data(), S32(bytes.size()));
   DecalData received;
   received.unpackData(&in);
   EXPECT_FALSE(in.hasError());
   EXPECT_EQ(received.lookupName, String("Sent"));
   EXPECT_EQ(received.size, 2.5f);
   EXPECT_EQ(received.lifeSpan, 700);
   EXPECT_EQ(received.fadeTime, 300);
   EXPECT_EQ(received.textureCoordCount, 3);
   EXPECT_EQ(received.textureCoords[2], RectF(0, 0.5f, 0.5f, 0.5f));
   EXPECT_EQ(received.fadeStartPixelSize, 50.0f);
   EXPECT_EQ(received.fadeEndPixelSize, 10.0f);
   EXPECT_EQ(received.renderPriority, 4);
   // Not set in the declaration above, so this is the default carried across.
   EXPECT_EQ(received.clipTypeMask, 512u);
   EXPECT_EQ(received.clippingAngle, 60.0f);
   EXPECT_EQ(received.texRows, 2);
   EXPECT_EQ(received.texCols, 2);
   EXPECT_EQ(received.frame, 1);
   EXPECT_TRUE(received.randomize);

   // A frame count of 17 (written where the count goes) refuses the datablock.
   for (S32 count : {17, -1})
   {
      // The packet is written by hand in the order unpackData reads it, and stops at the count. A
      // change to the packet's layout has to be repeated here and in the packet further down.
      std::vector<U8> bad(256, 0);
      BitStream writer(bad.data(), S32(bad.size()));
      writer.writeStringObject(String("Bad"));
      writer.writeF32(1.0f);
      writer.writeStringObject(String());
      writer.writeU32(S32(1));
      writer.writeU32(S32(1));
      // As an unsigned value -1 goes out as 4294967295, so the reader has to refuse it whether it
      // takes the count as signed or not.
      writer.writeU32(count);
      BitStream reader(bad.data(), S32(bad.size()));
      DecalData refused;
      refused.unpackData(&reader);
      EXPECT_TRUE(reader.hasError()) << count;
   }

   // Floats that are not finite become the defaults.
   std::vector<U8> odd(256, 0);
   BitStream writer(odd.data(), S32(odd.size()));
   // Every ordered comparison with NaN is false, so a check such as size < 0 would let it through;
   // it takes a test for finite values.
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   writer.writeStringObject(String("Odd"));
   writer.writeF32(nan);
   writer.writeStringObject(String());
   writer.writeU32(S32(1));
   writer.writeU32(S32(1));
   writer.writeU32(S32(1));
   // The count of 1 just written calls for one rectangle, which is four floats.
   for (int i = 0; i < 4; i++)
      writer.writeF32(std::numeric_limits<F32>::infinity());
   writer.writeF32(nan);
   writer.writeF32(nan);
   writer.writeByte(U8(3));
   writer.writeU32(U32(512));
   // The fields after the clipping angle are not written; they read as the zero bytes the buffer
   // was filled with.
   writer.writeF32(nan);
   BitStream reader(odd.data(), S32(odd.size()));
   DecalData cleaned;
   cleaned.unpackData(&reader);
   EXPECT_EQ(cleaned.size, 5.0f);
   // A rectangle with infinite coordinates falls back to the whole texture.
   EXPECT_EQ(cleaned.textureCoords[0], RectF(0, 0, 1, 1));
   // The two fade sizes have different defaults, so the pair also shows that neither is given the
   // other's.
   EXPECT_EQ(cleaned.fadeStartPixelSize, -1.0f);
   EXPECT_EQ(cleaned.fadeEndPixelSize, 200.0f);
   EXPECT_EQ(cleaned.clippingAngle, 89.0f);
}
