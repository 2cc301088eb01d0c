// The occlusion bin on the recording device: the volumes' geometry, which buffer each request
// binds, the queries run around each draw and the state each draw uses.

#include "renderBins/renderOcclusionMgr.h"
#include "console/simTestSupport.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "math/mSphereTessellation.h"
#include "renderBins/renderPassManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
/// A query that writes its begin and stop into the device's call log.
class LoggedQuery : public GFXOcclusionQuery
{
public:
   LoggedQuery(GFXTest::RecordingDevice& device, const std::string& name) : mDevice(device), mName(name) {}
   bool begin() override
   {
      mDevice.record("begin " + mName);
      return true;
   }
   void stop() override { mDevice.record("stop " + mName); }
   OcclusionQueryStatus resultStatus(bool, U32*) override { return Unset; }
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }

private:
   GFXTest::RecordingDevice& mDevice;
   std::string mName;
};

/// +1 when the triangle's (b - a) x (c - a) points away from the origin, -1 when towards it.
int facing(const Point3F& a, const Point3F& b, const Point3F& c)
{
   const Point3F normal = mCross(b - a, c - a);
   return mDot(normal, a + b + c) > 0.0f ? 1 : -1;
}

/// Also keeps the world matrix of every plain draw.
class WorldRecordingDevice : public GFXTest::RecordingDevice
{
public:
   void drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) override
   {
      worlds.push_back(worldMatrix());
      RecordingDevice::drawPrims(type, startVertex, primitiveCount);
   }
   std::vector<MatrixF> worlds;
};

class RenderOcclusionMgrTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      pass = SimTest::make<RenderPassManager>();
      bin = SimTest::make<RenderOcclusionMgr>();
      pass->addManager(bin);
   }
   void TearDown() override
   {
      RenderOcclusionMgr::smDebugRender = false;
      SimFixture::TearDown();
   }

   void request(bool sphere, GFXOcclusionQuery* query, GFXOcclusionQuery* pixels = nullptr)
   {
      OccluderRenderInst* inst = pass->allocInst<OccluderRenderInst>();
      inst->type = RenderInstType::Occluder().key();
      inst->isSphere = sphere;
      inst->scale.set(2.0f, 4.0f, 6.0f);
      inst->position.set(10.0f, 20.0f, 30.0f);
      inst->query = query;
      inst->pixelCountQuery = pixels;
      pass->addInstance(inst);
   }

   /// Runs the pass and keeps the calls about buffers, queries and draws.
   std::vector<std::string> run()
   {
      device.takeCalls();
      device.draws.clear();
      device.worlds.clear();
      pass->runPass(nullptr);
      std::vector<std::string> kept;
      for (const std::string& call : device.takeCalls())
         if (call.rfind("applyVertexBuffer 0", 0) == 0 || call.rfind("begin ", 0) == 0 ||
             call.rfind("stop ", 0) == 0 || call.rfind("drawPrims", 0) == 0)
            kept.push_back(call);
      return kept;
   }

   std::string boxBuffer() { return device.label(bin->boxBuffer()); }
   std::string sphereBuffer() { return device.label(bin->sphereBuffer()); }

   WorldRecordingDevice device;
   RenderPassManager* pass = nullptr;
   RenderOcclusionMgr* bin = nullptr;
};

TEST_F(RenderOcclusionMgrTest, BoxIsTheUnitCubeWithEveryTriangleWoundLikeTheSphere)
{
   Point3F box[36];
   RenderOcclusionMgr::boxCorners(box);
   SphereTessellation octahedron(8);
   const SphereTessellation::Level& sphere = octahedron.detailLevel(1);
   ASSERT_EQ(32u, sphere.numTriangles);
   const int sphereFacing = facing(sphere.triangles[0].a, sphere.triangles[0].b, sphere.triangles[0].c);

   Point3F sum(0, 0, 0);
   for (U32 t = 0; t < 12; t++)
   {
      for (U32 i = 0; i < 3; i++)
      {
         const Point3F& p = box[t * 3 + i];
         EXPECT_EQ(0.5f, std::fabs(p.x));
         EXPECT_EQ(0.5f, std::fabs(p.y));
         EXPECT_EQ(0.5f, std::fabs(p.z));
         sum += p;
      }
      EXPECT_EQ(sphereFacing, facing(box[t * 3], box[t * 3 + 1], box[t * 3 + 2])) << "triangle " << t;
   }
   // Every face is whole: each corner is used as often as every other.
   EXPECT_EQ(Point3F(0, 0, 0), sum);
}

TEST_F(RenderOcclusionMgrTest, EachRequestDrawsBetweenItsQueriesAndRebindsOnlyAtAKindChange)
{
   LoggedQuery a(device, "a"), b(device, "b"), c(device, "c"), pixels(device, "pixels");
   struct Case
   {
      std::vector<bool> spheres;
      /// The pixel-count query goes to the first request when set.
      bool pixelCount;
      std::vector<std::string> expected;
   };
   // Buffers are named once the geometry exists, so the first run makes it. A bound buffer reaches
   // the device with the draw, after the query has begun.
   request(false, &a);
   run();
   const std::string box = "applyVertexBuffer 0 " + boxBuffer();
   const std::string sphere = "applyVertexBuffer 0 " + sphereBuffer();
   const std::string boxDraw = "drawPrims 3 0 12";
   const std::string sphereDraw = "drawPrims 3 0 32";
   // A bound buffer reaches the device with the draw, after the query has begun.
   const std::vector<Case> cases = {
       {{true, true}, false, {"begin a", sphere, sphereDraw, "stop a", "begin b", sphereDraw, "stop b"}},
       {{false, true, false},
        false,
        {"begin a", box, boxDraw, "stop a", "begin b", sphere, sphereDraw, "stop b", "begin c", box, boxDraw,
         "stop c"}},
       {{false}, true, {"begin a", box, boxDraw, "stop a", "begin pixels", boxDraw, "stop pixels"}},
   };
   GFXOcclusionQuery* queries[] = {&a, &b, &c};
   for (const Case& test : cases)
   {
      // The device skips binding what is bound already; start each case from no buffer.
      device.bindVertexBuffer(nullptr);
      for (size_t i = 0; i < test.spheres.size(); i++)
         request(test.spheres[i], queries[i], test.pixelCount && i == 0 ? &pixels : nullptr);
      EXPECT_EQ(test.expected, run()) << test.spheres.size();
      EXPECT_TRUE(bin->elements().empty());
   }
}

TEST_F(RenderOcclusionMgrTest, QueriesWriteNoColourAndTheDebugSwitchShowsTheVolumes)
{
   LoggedQuery query(device, "q"), pixels(device, "p");
   for (bool debug : {false, true})
   {
      RenderOcclusionMgr::smDebugRender = debug;
      request(true, &query, &pixels);
      run();
      ASSERT_EQ(2u, device.draws.size());
      const GFXRenderStateDesc& volume = device.draws[0].state;
      EXPECT_EQ(debug, volume.colorWriteRed && volume.colorWriteGreen && volume.colorWriteBlue);
      EXPECT_TRUE(volume.zEnable);
      EXPECT_FALSE(volume.zWriteEnable);
      EXPECT_FALSE(volume.blendEnable);
      EXPECT_EQ(GFXCullCCW, volume.cullMode);
      EXPECT_EQ(0, device.draws[0].genericShader);

      const GFXRenderStateDesc& counted = device.draws[1].state;
      EXPECT_FALSE(counted.zEnable);
      EXPECT_FALSE(counted.colorWriteRed || counted.colorWriteGreen || counted.colorWriteBlue);
   }
   // The volumes carry the bin's colour.
   ASSERT_EQ(sizeof(GFXVertexPC), device.draws[0].vertexSize);
   const GFXVertexPC* vertex = reinterpret_cast<const GFXVertexPC*>(device.draws[0].vertices.data());
   GFXVertexColor expected;
   expected.set(ColorI(1, 0, 1, 1));
   EXPECT_EQ(0, memcmp(&expected, &vertex->color, sizeof(expected)));
}

TEST_F(RenderOcclusionMgrTest, VolumeIsRotatedPlacedAndScaledOnTopOfTheWorldMatrix)
{
   LoggedQuery query(device, "q");
   MatrixF world;
   world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   device.setWorldMatrix(world);
   MatrixF turn(EulerAnglesF(0.0f, 0.0f, M_PI_F / 2.0f));
   turn.setPosition(Point3F(100.0f, 100.0f, 100.0f));
   request(false, &query);
   static_cast<OccluderRenderInst*>(bin->elements().last().inst)->orientation = &turn;
   run();

   ASSERT_EQ(1u, device.worlds.size());
   // The corner (0.5, 0.5, 0.5) scaled to (1, 2, 3), turned a quarter about z (x to -y), moved to the
   // request's position and then by the world's translation; the orientation's own translation is
   // not used.
   const Point3F corner = device.worlds[0].mulP(Point3F(0.5f, 0.5f, 0.5f));
   EXPECT_NEAR(1.0f + 2.0f + 10.0f, corner.x, 1e-4f);
   EXPECT_NEAR(2.0f - 1.0f + 20.0f, corner.y, 1e-4f);
   EXPECT_NEAR(3.0f + 3.0f + 30.0f, corner.z, 1e-4f);
   EXPECT_EQ(Point3F(1.0f, 2.0f, 3.0f), device.worldMatrix().getPosition());
}
} // namespace
