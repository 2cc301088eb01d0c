// Shape replicators on a real terrain block with a shape file from the shape writer: copies placed
// inside their ring on the ground, the same seed giving the same copies (and the rotation draws
// moving later copies), the refusals and their warnings, the count limits, the slope limit, and
// the replicator ghosted over loopback: its settings reach the client, whose copies stand where
// the server's do, and StartClientReplication rebuilds only client replicators.

#include "environment/fxShapeReplicator.h"

#include "core/stream/bitStream.h"
#include "environment/environmentTestSupport.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "sim/ghostTestSupport.h"
#include "support/testSupport.h"
#include "terrain/terrainFileWriter.h"
#include "terrain/terrainTestSupport.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace FxShapeReplicatorTest
{
class ShapeReplicatorFixture : public NetTest::GhostFixture
{
protected:
   void SetUp() override
   {
      GhostFixture::SetUp();
      SceneManager::createGlobal();
      std::ofstream(mFolder.file("cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   }
   void TearDown() override
   {
      GhostFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// A 64 x 64 terrain of unit squares, height 10 + slope x.
   TerrainBlock* terrain(F32 slope = 0.0f)
   {
      TerrainTest::CurrentFile file(64);
      for (U32 y = 0; y < 64; y++)
         for (U32 x = 0; x < 64; x++)
            file.heights[x + y * 64] = U16((10.0f + slope * F32(x)) * 32.0f);
      return TerrainTest::declareBlock(mFolder, "Ground", file);
   }

   /// A server replicator at (32, 32) with the cube, a ring of 2 .. 20 and the given fields,
   /// applied as the inspector does.
   fxShapeReplicator* replicator(const std::string& fields, const char* name = "R")
   {
      const std::string script =
          std::string("new fxShapeReplicator(") + name + ") { position = \"32 32 0\"; " + "ShapeFile = \"" +
          mFolder.file("cube.dts") +
          "\"; InnerRadiusX = 2; InnerRadiusY = 2; OuterRadiusX = 20; OuterRadiusY = 20; " + fields + " };";
      fxShapeReplicator* made = EnvironmentTest::scripted<fxShapeReplicator>(script, name);
      if (made)
         made->inspectPostApply();
      return made;
   }

   static std::vector<Point3F> positions(const fxShapeReplicator* r)
   {
      std::vector<Point3F> out;
      for (fxShapeReplicatedStatic* copy : r->copies())
         out.push_back(copy->transformRef().getPosition());
      return out;
   }

   VL2Test::TempFolder mFolder;
};
} // namespace FxShapeReplicatorTest

using namespace FxShapeReplicatorTest;

TEST_F(ShapeReplicatorFixture, CopiesStandOnTheGroundInsideTheRing)
{
   ASSERT_NE(terrain(), nullptr);
   fxShapeReplicator* r = replicator("ShapeCount = 12; Seed = 5; OffsetZ = 3;");
   ASSERT_NE(r, nullptr);
   EXPECT_TRUE(r->isServerObject());
   EXPECT_TRUE(r->isGhostable());
   EXPECT_TRUE(Sim::getfxReplicatorSet()->isMember(r));
   ASSERT_EQ(r->copies().size(), 12u);
   EXPECT_EQ(r->createdShapeCount(), 12u);
   for (fxShapeReplicatedStatic* copy : r->copies())
   {
      const Point3F p = copy->transformRef().getPosition();
      const F32 dx = p.x - 32.0f, dy = p.y - 32.0f;
      const F32 distance = std::sqrt(dx * dx + dy * dy);
      EXPECT_GE(distance, 2.0f - 1e-3f);
      EXPECT_LE(distance, 20.0f * std::sqrt(2.0f) + 1e-3f);
      EXPECT_NEAR(p.z, 13.0f, 1e-3f);
      // Upright at scale 1; locked; a local static shape drawn where it is placed.
      EXPECT_NEAR(copy->transformRef().getColumn(2).z, 1.0f, 1e-5f);
      EXPECT_NEAR(copy->getScale().x, 1.0f, 1e-6f);
      EXPECT_TRUE(copy->isMarkedLocked());
      EXPECT_TRUE(copy->isClientObject());
      EXPECT_FALSE(copy->isGhostable());
      EXPECT_NE(copy->getTypeMask() & StaticShapeObjectType, 0u);
      EXPECT_NEAR(copy->getRenderTransform().getPosition().x, p.x, 1e-5f);
   }
   // Removing the replicator removes its copies.
   const SimObjectId first = r->copies()[0]->getId();
   r->deleteObject();
   EXPECT_EQ(Sim::lookupObject(std::to_string(first).c_str()), nullptr);
}

TEST_F(ShapeReplicatorFixture, TheSeedFixesTheLayoutAndEveryDrawCounts)
{
   ASSERT_NE(terrain(), nullptr);
   struct Row
   {
      const char* a;
      const char* b;
      bool same;
   };
   const Row rows[] = {
       {"Seed = 9;", "Seed = 9;", true},
       {"Seed = 9;", "Seed = 10;", false},
       // Ranges that give the same values still take their draws; aligning to the ground takes
       // none, so later copies move.
       {"Seed = 9;", "Seed = 9; ShapeRotateMin = \"0 0 0\"; ShapeScaleMax = \"1 1 1\";", true},
       {"Seed = 9;", "Seed = 9; AlignToTerrain = true;", false},
   };
   for (const Row& row : rows)
   {
      fxShapeReplicator* a = replicator(std::string("ShapeCount = 6; ") + row.a, "A");
      fxShapeReplicator* b = replicator(std::string("ShapeCount = 6; ") + row.b, "B");
      ASSERT_TRUE(a && b);
      const std::vector<Point3F> pa = positions(a), pb = positions(b);
      ASSERT_EQ(pa.size(), 6u);
      ASSERT_EQ(pb.size(), 6u);
      // The first copy's placement draws come first either way.
      if (std::string(row.b).find("AlignToTerrain") != std::string::npos)
      {
         EXPECT_NEAR(pa[0].x, pb[0].x, 1e-4f);
      }
      bool same = true;
      for (U32 i = 0; i < 6; i++)
         same = same && std::fabs(pa[i].x - pb[i].x) < 1e-4f && std::fabs(pa[i].y - pb[i].y) < 1e-4f;
      EXPECT_EQ(same, row.same) << row.a << " / " << row.b;
      // A rebuild gives the same copies again.
      a->rebuild();
      const std::vector<Point3F> again = positions(a);
      ASSERT_EQ(again.size(), 6u);
      for (U32 i = 0; i < 6; i++)
         EXPECT_NEAR(again[i].x, pa[i].x, 1e-5f);
      a->deleteObject();
      b->deleteObject();
   }
}

TEST_F(ShapeReplicatorFixture, RefusalsWarnAndLimitsHold)
{
   ASSERT_NE(terrain(0.0f), nullptr);
   struct Row
   {
      const char* fields;
      U32 copies;
      const char* warning;
      U32 warnings;
   };
   const std::string missing = "ShapeFile = \"" + mFolder.file("none.dts") + "\";";
   const Row rows[] = {
       {"ShapeCount = 0;", 0, "[R] -", 0},
       {"ShapeCount = 3; HideReplications = true;", 0, "[R] -", 0},
       {"ShapeCount = 3; AllowOnTerrain = false; AllowOnInteriors = false; AllowOnStatics = false;", 0,
        "[R] - Could not place object, All alloweds are off!", 1},
       {missing.c_str(), 0, "[R] - Could not load shape file '", 1},
       // A ring wholly off the terrain: each copy gives up after its one attempt.
       {"ShapeCount = 3; ShapeRetries = 1; position = \"500 500 0\";", 0,
        "[R] - Could not find satisfactory position for shape '", 3},
       {"ShapeCount = -4;", 0, "[R] - ShapeCount -4 is held to 0.", 1},
       {"ShapeCount = 2; ShapeRetries = 0;", 2, "[R] - ShapeRetries 0 is held to 1.", 1},
       {"ShapeCount = 2; ShapeRetries = 5000;", 2, "[R] - ShapeRetries 5000 is held to 1000.", 1},
   };
   for (const Row& row : rows)
   {
      takeLines();
      fxShapeReplicator* r = replicator(row.fields);
      ASSERT_NE(r, nullptr) << row.fields;
      EXPECT_EQ(r->copies().size(), row.copies) << row.fields;
      U32 found = 0, server = 0;
      std::string all;
      for (const std::string& line : takeLines())
      {
         found += VL2Test::lowerCase(line).find(VL2Test::lowerCase(row.warning)) != std::string::npos ? 1 : 0;
         server += line.find("cube.dts' on Server!") != std::string::npos ? 1 : 0;
         all += line + "\n";
      }
      EXPECT_EQ(found, row.warnings) << row.fields << "\n" << all;
      if (std::strstr(row.fields, "position"))
      {
         EXPECT_EQ(server, 3u);
      }
      r->deleteObject();
   }
   // A count beyond the limit is held to it.
   fxShapeReplicator* r = EnvironmentTest::scripted<fxShapeReplicator>(
       "new fxShapeReplicator(Big) { ShapeCount = 100000; };", "Big");
   ASSERT_NE(r, nullptr);
   r->limitCounts();
   EXPECT_EQ(r->mFieldData.shapeCount, fxShapeReplicator::MaxShapeCount);
}

TEST_F(ShapeReplicatorFixture, SteepGroundBeyondTheAllowedSlopeTakesNoCopies)
{
   // Ground rising one unit per unit: 45 degrees.
   ASSERT_NE(terrain(1.0f), nullptr);
   struct Row
   {
      S32 slope;
      U32 copies;
   };
   const Row rows[] = {{90, 4}, {50, 4}, {40, 0}, {0, 0}};
   for (const Row& row : rows)
   {
      fxShapeReplicator* r = replicator(
          "ShapeCount = 4; ShapeRetries = 3; OuterRadiusX = 10; OuterRadiusY = 10; AllowedTerrainSlope = " +
          std::to_string(row.slope) + ";");
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->copies().size(), row.copies) << row.slope;
      r->deleteObject();
   }
}

TEST_F(ShapeReplicatorFixture, TheReplicatorReachesTheClientAndItsCopiesStandWhereTheServersDo)
{
   TerrainBlock* ground = terrain(0.25f);
   ASSERT_NE(ground, nullptr);
   // Both ends share this process's scene, where the one terrain serves the client's rays too.
   ground->removeNetFlags(NetObject::Ghostable);
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   fxShapeReplicator* r =
       replicator("ShapeCount = 5; Seed = 77; ShapeScaleMin = \"2 2 2\"; ShapeScaleMax = \"3 3 3\"; "
                  "ShapeRotateMax = \"0 0 90\"; OffsetZ = -2; PlacementColour = \"1 0.5 0 1\";");
   ASSERT_NE(r, nullptr);
   ASSERT_EQ(r->copies().size(), 5u);
   exchange(server, client);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   const S32 index = server->ghostIndexOf(r);
   ASSERT_GE(index, 0);
   fxShapeReplicator* ghost = dynamic_cast<fxShapeReplicator*>(client->localGhostAt(index));
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isClientObject());
   EXPECT_EQ(ghost->mFieldData.randomSeed, 77);
   EXPECT_EQ(ghost->mFieldData.offsetZ, -2);
   EXPECT_NEAR(ghost->mFieldData.placementColour.green, 0.5f, 0.01f);
   EXPECT_NEAR(ghost->transformRef().getPosition().x, 32.0f, 1e-4f);
   ASSERT_EQ(ghost->copies().size(), 5u);
   for (U32 i = 0; i < 5; i++)
   {
      const Point3F a = r->copies()[i]->transformRef().getPosition();
      const Point3F b = ghost->copies()[i]->transformRef().getPosition();
      EXPECT_NEAR(a.x, b.x, 1e-4f);
      EXPECT_NEAR(a.y, b.y, 1e-4f);
      EXPECT_NEAR(a.z, b.z, 1e-4f);
      EXPECT_NEAR(r->copies()[i]->getScale().z, ghost->copies()[i]->getScale().z, 1e-5f);
   }

   // Without Interactions the server holds no copies after a rebuild; the client still does.
   r->mFieldData.interactions = false;
   r->inspectPostApply();
   EXPECT_TRUE(r->copies().empty());
   exchange(server, client);
   EXPECT_EQ(ghost->copies().size(), 5u);

   // StartClientReplication rebuilds the client's copies and leaves the server's alone.
   const SimObjectId before = ghost->copies()[0]->getId();
   Con::evaluateScript("StartClientReplication();");
   ASSERT_EQ(ghost->copies().size(), 5u);
   EXPECT_NE(ghost->copies()[0]->getId(), before);
   EXPECT_TRUE(r->copies().empty());
}

TEST_F(ShapeReplicatorFixture, AnUpdateAskingForTooManyCopiesIsHeldToTheLimit)
{
   fxShapeReplicator server;
   server.mFieldData.shapeCount = 1 << 30;
   server.mFieldData.shapeRetries = -7;
   server.mFieldData.shapeScaleMin.x = NAN;
   std::vector<U8> bytes(4096);
   BitStream out(bytes.data(), S32(bytes.size()));
   server.packUpdate(nullptr, fxShapeReplicator::ReplicationMask, &out);
   const S32 end = out.getBitPosition();
   fxShapeReplicator client;
   client.addNetFlags(NetObject::IsGhost);
   BitStream in(bytes.data(), (end + 7) / 8);
   client.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   EXPECT_EQ(in.getBitPosition(), end);
   EXPECT_EQ(client.mFieldData.shapeCount, fxShapeReplicator::MaxShapeCount);
   EXPECT_EQ(client.mFieldData.shapeRetries, 1);
   EXPECT_FLOAT_EQ(client.mFieldData.shapeScaleMin.x, 1.0f);
   // No shape file: nothing was made.
   EXPECT_TRUE(client.copies().empty());
}
