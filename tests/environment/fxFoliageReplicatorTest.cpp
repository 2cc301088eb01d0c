// Foliage replicators on a real terrain block: billboards placed inside their ring and baked once
// into the vertex data in culling-bin order, the quad tree's depth from the cull resolution, the
// same seed giving byte-identical vertices, the size, flip and sway rules, the distance alpha
// ramp, the count limits, the surfaces a billboard may stand on (ground kinds, water and its
// surface), and the replicator ghosted over loopback: the client places the same billboards after
// StartFoliageReplication, which skips server replicators.

#include "environment/fxFoliageReplicator.h"

#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "environment/environmentTestSupport.h"
#include "gfx/bitmap/gBitmap.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"
#include "sim/ghostTestSupport.h"
#include "support/testSupport.h"
#include "terrain/terrainFileWriter.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace FxFoliageReplicatorTest
{
// Checks foliage placement without drawing, by reading the billboard count, the vertices, the
// culling bins and the alpha ramp from the replicator. The placement tests put ground into the
// scene first; client() then builds, registers and fills a replicator, and cleanUp() deletes those
// replicators so that the next table row starts afresh. The settings callbacks are plain function
// pointers, so their lambdas can capture nothing, and the table-driven tests hand the current row
// over in a function-local static. Equal settings over equal ground must give equal bytes, which
// is what the seed, second-process and loopback tests compare.
class FoliageFixture : public NetTest::GhostFixture
{
protected:
   void SetUp() override
   {
      GhostFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      // Not the mirror of SetUp: the base fixture goes down first, so that the scene manager still
      // exists while it does.
      GhostFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// 256 x 256 unit squares at height 10 + slope x.
   TerrainBlock* terrain(F32 slope = 0.0f)
   {
      TerrainTest::CurrentFile file(256);
      // Heights are stored in 1/32 units and cut to whole steps: at slope 0.1 and x = 1, 10.1 x 32
      // = 323.2 is stored as 323, which is 10.09375. The steepest ground used here, slope 1,
      // reaches 265 x 32 = 8480, well within a U16.
      for (U32 y = 0; y < 256; y++)
         for (U32 x = 0; x < 256; x++)
            file.heights[x + y * 256] = U16((10.0f + slope * F32(x)) * 32.0f);
      TerrainBlock* block = TerrainTest::declareBlock(mFolder, "Ground", file);
      // Without Ghostable the block is not sent over the loopback connection, so both ends place
      // on this one block. A failed declaration comes back as null for the caller to check.
      if (block)
         block->removeNetFlags(NetObject::Ghostable);
      return block;
   }

   /// A client-side replicator at (128, 128) with the settings 'set' makes, then its foliage.
   fxFoliageReplicator* client(void (*set)(fxFoliageReplicator::Settings&))
   {
      fxFoliageReplicator* r = new fxFoliageReplicator;
      // The flag has to be set before registering, since it is what makes this a client object; a
      // server replicator places nothing.
      r->addNetFlags(NetObject::IsGhost);
      r->mFieldData.foliageFile = gInternTable->intern("art/grass.png");
      set(r->mFieldData);
      r->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(128, 128, 0)));
      // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand
      // in a function that returns one.
      EXPECT_TRUE(r->registerWithSim());
      r->setReplicated(true);
      r->createFoliage();
      // Noted here so that cleanUp() deletes it; the caller only borrows the pointer, which is
      // dead after cleanUp().
      mMade.push_back(r);
      return r;
   }

   // Deletes only what client() made. Terrain, boxes and objects made by script or ghosting stay,
   // so the rows of a table can share one ground.
   void cleanUp()
   {
      for (fxFoliageReplicator* r : mMade)
         r->deleteObject();
      mMade.clear();
   }

   // Levels count down from the root bin to the leaves, so level 0 marks a leaf.
   static U32 leaves(const fxFoliageReplicator* r)
   {
      U32 count = 0;
      for (const fxFoliageCullingBin* bin : r->cullingBins())
         count += bin->level == 0 ? 1 : 0;
      return count;
   }

   /// The vertices of a seeded swaying, flipping replicator on a sloped terrain.
   std::vector<U8> seededVertexBytes()
   {
      // An empty result tells the callers that there was no ground; the parent test refuses it by
      // its size check.
      if (!terrain(0.1f))
         return {};
      fxFoliageReplicator* r = client(
          [](fxFoliageReplicator::Settings& f)
          {
             f.seed = 29;
             f.foliageCount = 80;
             f.randomFlip = true;
             f.swayOn = true;
             f.lightOn = true;
          });
      const U8* data = reinterpret_cast<const U8*>(r->vertexData().address());
      // The bytes are copied out before cleanUp() deletes the replicator that owns them.
      std::vector<U8> bytes(data, data + r->vertexData().size() * sizeof(fxFoliageVertex));
      cleanUp();
      return bytes;
   }

   std::vector<fxFoliageReplicator*> mMade;
   // Holds the terrain file; as a member it lasts until after TearDown.
   VL2Test::TempFolder mFolder;
};

} // namespace FxFoliageReplicatorTest

using namespace FxFoliageReplicatorTest;

TEST_F(FoliageFixture, BillboardsStandInTheRingAndAreWrittenOnceInBinOrder)
{
   ASSERT_NE(terrain(), nullptr);
   fxFoliageReplicator* r = client([](fxFoliageReplicator::Settings& f) {
      f.foliageCount = 200;
      f.innerRadiusX = f.innerRadiusY = 20;
      f.outerRadiusX = f.outerRadiusY = 100;
      f.cullResolution = 50;
      f.offsetZ = 0.5f;
   });
   EXPECT_EQ(r->placedCount(), 200u);
   // Each billboard is four vertices in a row, so billboard k starts at 4 * k and 200 billboards
   // make 800 vertices.
   const Vector<fxFoliageVertex>& vertices = r->vertexData();
   ASSERT_EQ(vertices.size(), 800u);
   for (U32 k = 0; k < 200; k++)
   {
      const fxFoliageVertex* quad = &vertices[4 * k];
      const Point3F base = quad[0].point;
      const F32 dx = base.x - 128.0f, dy = base.y - 128.0f;
      // The outer bound is 100 x sqrt(2), about 141.4, the distance to the corner of a square with
      // half side 100; the inner bound is the inner radius itself.
      EXPECT_LE(std::sqrt(dx * dx + dy * dy), 100.0f * std::sqrt(2.0f) + 1e-3f);
      EXPECT_GE(std::sqrt(dx * dx + dy * dy), 20.0f - 1e-3f);
      // Ground at 10 plus the offset of 0.5.
      EXPECT_NEAR(base.z, 10.5f, 1e-3f);
      // Corners: top-left, bottom-left, bottom-right, top-right; width equals height.
      const F32 height = quad[0].normal.z;
      // The vertex normal carries the corner's offset from the base, so the top-left corner's z is
      // the billboard's height, between 1 and 5 with the default sizes. A height of 2 puts the
      // left and right corners at x = -1 and 1.
      EXPECT_GE(height, 1.0f);
      EXPECT_LE(height, 5.0f);
      EXPECT_FLOAT_EQ(quad[0].normal.x, -0.5f * height);
      EXPECT_FLOAT_EQ(quad[2].normal.x, 0.5f * height);
      EXPECT_FLOAT_EQ(quad[1].normal.z, 0.0f);
      EXPECT_FLOAT_EQ(quad[3].normal.z, height);
      EXPECT_FLOAT_EQ(quad[0].texCoord2.y, 1.0f);
      EXPECT_FLOAT_EQ(quad[1].texCoord2.y, 0.0f);
      // Flipped billboards swap u.
      EXPECT_FLOAT_EQ(quad[0].texCoord.x + quad[3].texCoord.x, 1.0f);
      EXPECT_FLOAT_EQ(quad[0].texCoord.x, quad[1].texCoord.x);
      // All four corners share the base point; only their normals spread them into a rectangle.
      for (U32 c = 1; c < 4; c++)
         EXPECT_TRUE(quad[c].point == base);
   }
   // The leaves' ranges follow each other and cover every billboard once.
   U32 next = 0, primitives = 0;
   for (const fxFoliageCullingBin* bin : r->cullingBins())
      if (bin->level == 0)
      {
         // Three indices a triangle: a leaf with 10 triangles starting at 0 makes the next leaf
         // start at 30. A gap or an overlap between two leaves breaks this running sum.
         EXPECT_EQ(bin->firstIndex, next);
         next += bin->primitiveCount * 3;
         primitives += bin->primitiveCount;
      }
   // Two triangles for each of the 200 billboards.
   EXPECT_EQ(primitives, 400u);
   // The world box holds every billboard base.
   const Box3F& world = r->getWorldBox();
   for (const fxFoliageVertex& vertex : vertices)
   {
      EXPECT_GE(vertex.point.x, world.minExtents.x - 1e-3f);
      EXPECT_LE(vertex.point.x, world.maxExtents.x + 1e-3f);
   }
   cleanUp();
}

TEST_F(FoliageFixture, TheCullResolutionSetsTheDepthOfTheBins)
{
   ASSERT_NE(terrain(), nullptr);
   struct Row
   {
      S32 resolution;
      U32 rootLevel;
      bool placed;
   };
   // The accepted rows follow log2(256 / resolution): 64 gives 2, 128 gives 1 and 8 gives 5. The
   // values 7 and 129 lie just outside the accepted range and leave neither billboards nor bins.
   const Row rows[] = {{64, 2, true}, {128, 1, true}, {8, 5, true}, {7, 0, false}, {129, 0, false}};
   for (const Row& row : rows)
   {
      static S32 resolution;
      // Assigned apart from the declaration, because the initialiser of a static runs only once
      // and later rows would keep the first resolution.
      resolution = row.resolution;
      fxFoliageReplicator* r = client([](fxFoliageReplicator::Settings& f) {
         f.foliageCount = 50;
         f.cullResolution = resolution;
      });
      EXPECT_EQ(r->placedCount() > 0, row.placed) << row.resolution;
      if (row.placed)
      {
         ASSERT_FALSE(r->cullingBins().empty());
         // The first bin is the root. Each level splits a bin into four at most, so a root at
         // level 2 has up to 4 x 4 = 16 leaves.
         EXPECT_EQ(r->cullingBins()[0]->level, row.rootLevel) << row.resolution;
         EXPECT_LE(leaves(r), 1u << (2 * row.rootLevel));
         EXPECT_GE(leaves(r), 1u);
      }
      else
      {
         EXPECT_TRUE(r->cullingBins().empty());
      }
      cleanUp();
   }
}

TEST_F(FoliageFixture, TheSeedFixesTheVerticesByteForByte)
{
   ASSERT_NE(terrain(0.1f), nullptr);
   struct Row
   {
      S32 seed;
      bool sway;
      bool same;
   };
   // Each row is compared with a replicator of seed 11 without sway: the same settings match,
   // while another seed or sway alone changes the bytes.
   const Row rows[] = {{11, false, true}, {12, false, false}, {11, true, false}};
   for (const Row& row : rows)
   {
      fxFoliageReplicator* a = client([](fxFoliageReplicator::Settings& f) {
         f.seed = 11;
         f.foliageCount = 60;
         f.randomFlip = true;
      });
      static Row current;
      current = row;
      // Leaves randomFlip at its default, so the matching row also relies on that default being
      // the value set for the first replicator.
      fxFoliageReplicator* b = client([](fxFoliageReplicator::Settings& f) {
         f.seed = current.seed;
         f.foliageCount = 60;
         f.swayOn = current.sway;
      });
      // The comparison below reads as many bytes from both, so the sizes have to agree first.
      ASSERT_EQ(a->vertexData().size(), b->vertexData().size());
      const bool same = std::memcmp(a->vertexData().address(), b->vertexData().address(),
                                    a->vertexData().size() * sizeof(fxFoliageVertex)) == 0;
      EXPECT_EQ(same, row.same) << row.seed << " " << row.sway;
      if (row.sway)
      {
         // Swaying billboards carry their sway factor on the top corners only.
         const Vector<fxFoliageVertex>& v = b->vertexData();
         EXPECT_GT(v[0].texCoord2.x, 0.0f);
         EXPECT_FLOAT_EQ(v[1].texCoord2.x, 0.0f);
      }
      cleanUp();
   }
}

// A process of its own has its own addresses and static state, so vertices that depended on either
// could differ here while two replicators in one process still agreed.
TEST_F(FoliageFixture, ASecondProcessMakesTheSameVerticesForTheSameSeed)
{
   const std::vector<U8> mine = seededVertexBytes();
   // Two empty results would compare equal, so the parent's own bytes must be there first.
   ASSERT_GT(mine.size(), 80u * sizeof(fxFoliageVertex));
   std::vector<U8> theirs;
   std::string output;
   // The filter has to name the child test exactly. If no such test runs, no file is written and
   // the helper returns false, even when the program itself ends with status 0.
   ASSERT_TRUE(EnvironmentTest::secondProcessBytes("FoliageFixture.SecondProcessChildWritesTheSeededVertices",
                                                   theirs, output))
       << output;
   EXPECT_EQ(theirs.size(), mine.size()) << output;
   EXPECT_TRUE(theirs == mine);
}

// Runs as the child of the test above: the same seed in a process of its own.
TEST_F(FoliageFixture, SecondProcessChildWritesTheSeededVertices)
{
   // The vertices are made before the variable is looked at, so an ordinary run does the placement
   // too and then skips.
   if (!EnvironmentTest::writeSecondProcessBytes(seededVertexBytes()))
      GTEST_SKIP() << "runs as the child of FoliageFixture.ASecondProcessMakesTheSameVerticesForTheSameSeed";
}

TEST_F(FoliageFixture, AnInnerRadiusBeyondTheOuterPutsEveryBillboardOnTheOuterEllipse)
{
   ASSERT_NE(terrain(), nullptr);
   fxFoliageReplicator* r = client([](fxFoliageReplicator::Settings& f) {
      f.foliageCount = 30;
      // The inner radius of 90 is held to the outer 40, which leaves a ring of no width: every
      // base lies at distance 40.
      f.innerRadiusX = f.innerRadiusY = 90;
      f.outerRadiusX = f.outerRadiusY = 40;
      f.cullResolution = 16;
      f.fixSizeToMax = true;
      // With the aspect ratio free, the width takes its own maximum of 3 instead of following the
      // height, so the left corner is at -1.5.
      f.fixAspectRatio = false;
   });
   ASSERT_EQ(r->placedCount(), 30u);
   for (U32 k = 0; k < 30; k++)
   {
      const fxFoliageVertex& v = r->vertexData()[4 * k];
      const F32 dx = v.point.x - 128.0f, dy = v.point.y - 128.0f;
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 40.0f, 1e-2f);
      // Fixed to the largest size: 3 wide, 5 high.
      EXPECT_FLOAT_EQ(v.normal.x, -1.5f);
      EXPECT_FLOAT_EQ(v.normal.z, 5.0f);
   }
   cleanUp();
}

TEST_F(FoliageFixture, SlopesRetriesAndCountsLimitThePlacement)
{
   // Ground rising one unit per unit: 45 degrees.
   ASSERT_NE(terrain(1.0f), nullptr);
   struct Row
   {
      S32 count;
      S32 retries;
      S32 slope;
      U32 placed;
      const char* warning;
   };
   // On this 45 degree ground a limit of 40 refuses every attempt, while 90 accepts them all. Zero
   // retries still means one attempt, so the last row places all 5.
   const Row rows[] = {
       {20, 5, 90, 20, nullptr},
       {20, 5, 40, 0, nullptr},
       {0, 5, 90, 0, nullptr},
       {-3, 5, 90, 0, "FoliageCount -3 is held to 0."},
       {5, 0, 90, 5, "FoliageRetries 0 is held to 1."},
   };
   for (const Row& row : rows)
   {
      static Row current;
      current = row;
      // Throws away the lines printed so far, so that a warning found below comes from this row.
      takeLines();
      fxFoliageReplicator* r = client([](fxFoliageReplicator::Settings& f) {
         f.foliageCount = current.count;
         f.foliageRetries = current.retries;
         f.allowed.slope = current.slope;
         f.outerRadiusX = f.outerRadiusY = 60;
         f.cullResolution = 30;
      });
      EXPECT_EQ(r->placedCount(), row.placed) << row.count << " " << row.slope;
      EXPECT_EQ(r->vertexData().size(), 4 * row.placed);
      if (row.warning)
      {
         bool found = false;
         for (const std::string& line : takeLines())
            found |= line.find(row.warning) != std::string::npos;
         EXPECT_TRUE(found) << row.warning;
      }
      cleanUp();
   }
}

TEST_F(FoliageFixture, TheAlphaRampFadesInFrontOfAndBeyondTheViewRange)
{
   fxFoliageReplicator* r = client([](fxFoliageReplicator::Settings& f) {
      f.foliageFile = gInternTable->intern("");
      f.viewClosest = 10.0f;
      f.fadeOutRegion = 5.0f;
      f.viewDistance = 50.0f;
      f.fadeInRegion = 14.0f;
   });
   // The ramp spans 50 + 14 = 64 units over 1024 texels, 16 texels a unit, and it exists although
   // this test has no ground to place on.
   const GBitmap* ramp = r->alphaBitmap();
   ASSERT_NE(ramp, nullptr);
   // Texel i stands for distance i / 1024 x 64.
   const auto alphaAt = [&](F32 distance)
   { return ramp->getAddress(U32(distance / 64.0f * 1024.0f), 0)[0]; };
   EXPECT_EQ(alphaAt(0.0f), 0);
   EXPECT_EQ(alphaAt(5.0f), 0);
   // Halfway through the near fade from 5 to 10: texel 120, (7.5 - 5) / 5 x 255 = 127.5. The far
   // fade from 50 to 64 gives the same at 57.
   EXPECT_NEAR(alphaAt(7.5f), 127, 1);
   EXPECT_EQ(alphaAt(10.0f), 255);
   EXPECT_EQ(alphaAt(50.0f), 255);
   EXPECT_NEAR(alphaAt(57.0f), 127, 1);
   // Read by texel, since distance 64 would ask for texel 1024, one past the end. This one stands
   // for 63.94, where 0.0625 / 14 x 255 is about 1.1.
   EXPECT_EQ(ramp->getAddress(1023, 0)[0], 1);
   cleanUp();
}

TEST_F(FoliageFixture, TheClientPlacesTheSameBillboardsAsASecondClientAndServersPlaceNone)
{
   ASSERT_NE(terrain(), nullptr);
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   fxFoliageReplicator* r = EnvironmentTest::scripted<fxFoliageReplicator>(
       "new fxFoliageReplicator(F) { position = \"128 128 0\"; FoliageFile = \"art/grass.png\"; FoliageCount = 40; "
       "Seed = 3; OuterRadiusX = 64; OuterRadiusY = 64; CullResolution = 32; SwayOn = true; LightOn = true; "
       "PlacementColour = \"0 1 0 1\"; };",
       "F");
   ASSERT_NE(r, nullptr);
   r->inspectPostApply();
   exchange(server, client);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   // The server end knows the ghost's index and the client end turns it into the ghost object.
   fxFoliageReplicator* ghost = dynamic_cast<fxFoliageReplicator*>(client->localGhostAt(server->ghostIndexOf(r)));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->mFieldData.foliageCount, 40);
   EXPECT_EQ(ghost->mFieldData.cullResolution, 32);
   EXPECT_TRUE(ghost->mFieldData.swayOn);
   EXPECT_NEAR(ghost->mFieldData.placementColour.green, 1.0f, 1e-3f);
   // Receiving the settings alone places nothing; the ghost waits for the script call below.
   EXPECT_EQ(ghost->placedCount(), 0u);

   Con::evaluateScript("StartFoliageReplication();");
   EXPECT_EQ(r->placedCount(), 0u);
   EXPECT_FALSE(r->isReplicated());
   ASSERT_EQ(ghost->placedCount(), 40u);
   EXPECT_TRUE(ghost->isReplicated());

   // A second client-side copy of the same settings places byte-identical billboards.
   fxFoliageReplicator* twin = this->client([](fxFoliageReplicator::Settings& f) {
      f.foliageCount = 40;
      f.seed = 3;
      f.outerRadiusX = f.outerRadiusY = 64;
      f.cullResolution = 32;
      f.swayOn = true;
      f.lightOn = true;
   });
   ASSERT_EQ(twin->vertexData().size(), ghost->vertexData().size());
   EXPECT_EQ(std::memcmp(twin->vertexData().address(), ghost->vertexData().address(),
                         twin->vertexData().size() * sizeof(fxFoliageVertex)),
             0);

   // A later update re-places the client's billboards.
   r->mFieldData.foliageCount = 10;
   // Once the ghost is replicated, the new settings alone place its billboards again, with no
   // second script call.
   r->inspectPostApply();
   exchange(server, client);
   EXPECT_EQ(ghost->placedCount(), 10u);
   cleanUp();
}

TEST_F(FoliageFixture, AnUpdateAskingForTooManyBillboardsIsHeldToTheLimit)
{
   fxFoliageReplicator server;
   // Set straight on the fields so that packUpdate sends the values as they are; the limits
   // checked below are those of the receiving end.
   server.mFieldData.foliageCount = 1 << 28;
   server.mFieldData.foliageRetries = 0;
   server.mFieldData.maxHeight = INFINITY;
   std::vector<U8> bytes(4096);
   BitStream out(bytes.data(), S32(bytes.size()));
   server.packUpdate(nullptr, fxFoliageReplicator::FoliageReplicationMask, &out);
   const S32 end = out.getBitPosition();
   fxFoliageReplicator copy;
   copy.addNetFlags(NetObject::IsGhost);
   // Bits are rounded up to whole bytes: 17 bits need 3 bytes.
   BitStream in(bytes.data(), (end + 7) / 8);
   copy.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   // Reading has to end on the very bit where writing ended, or whatever followed in a shared
   // stream would be read from the wrong place.
   EXPECT_EQ(in.getBitPosition(), end);
   EXPECT_EQ(copy.mFieldData.foliageCount, fxFoliageReplicator::MaxFoliageCount);
   EXPECT_EQ(copy.mFieldData.foliageRetries, 1);
   // An infinite height falls back to 5.
   EXPECT_FLOAT_EQ(copy.mFieldData.maxHeight, 5.0f);
}

// What each ray meets decides whether a billboard stands there: ground of a refused kind or
// refused water fails the attempt; allowed water puts it on the ground below (none: no billboard)
// or, with the surface allowed, on the water itself.
TEST_F(FoliageFixture, TheSurfaceARayMeetsDecidesWhereABillboardStands)
{
   struct Row
   {
      const char* what;
      U32 groundType; // 0: nothing under the water
      bool water, allowWater, allowSurface, allowStatics;
      U32 placed;
      F32 z;
   };
   // The ground's top is at 10 and the water's at 20, so z tells which of the two a billboard
   // stands on. It goes unread in the rows that place none.
   const Row rows[] = {
       {"terrain", TerrainObjectType, false, false, false, true, 6, 10.0f},
       {"refused static shape", StaticShapeObjectType, false, false, false, false, 0, 0.0f},
       {"allowed static shape", StaticShapeObjectType, false, false, false, true, 6, 10.0f},
       {"refused water", TerrainObjectType, true, false, false, true, 0, 0.0f},
       {"the ground under water", TerrainObjectType, true, true, false, true, 6, 10.0f},
       {"the water's surface", TerrainObjectType, true, true, true, true, 6, 20.0f},
       {"water over nothing", 0, true, true, false, true, 0, 0.0f},
       {"the surface of water over nothing", 0, true, true, true, true, 6, 20.0f},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      std::vector<SceneObject*> boxes;
      if (row.groundType)
         boxes.push_back(
             SceneTest::addGlobalBox(Box3F(Point3F(0, 0, 0), Point3F(256, 256, 10)), row.groundType));
      if (row.water)
         boxes.push_back(
             SceneTest::addGlobalBox(Box3F(Point3F(0, 0, 15), Point3F(256, 256, 20)), WaterObjectType));
      static Row current;
      current = row;
      fxFoliageReplicator* r = client(
          [](fxFoliageReplicator::Settings& f)
          {
             f.foliageCount = 6;
             // One attempt for each billboard, so a refused hit is not made good by another try.
             f.foliageRetries = 1;
             f.outerRadiusX = f.outerRadiusY = 60;
             f.cullResolution = 30;
             f.allowed.water = current.allowWater;
             f.allowed.waterSurface = current.allowSurface;
             f.allowed.statics = current.allowStatics;
          });
      EXPECT_EQ(r->placedCount(), row.placed);
      ASSERT_EQ(r->vertexData().size(), 4 * row.placed);
      for (const fxFoliageVertex& vertex : r->vertexData())
         EXPECT_FLOAT_EQ(vertex.point.z, row.z);
      cleanUp();
      // Boxes left in the global container would be met by the next row's rays, so each is taken
      // out before it is deleted.
      for (SceneObject* box : boxes)
      {
         SceneContainer::global().removeObject(box);
         box->deleteObject();
      }
   }
}
