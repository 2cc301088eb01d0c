// A view rendered through the scene manager on the OpenGL device (SDL's offscreen driver): an
// object drawing a quad through its delegate, and occlusion requests in front of and behind a
// wall, queried and, with the debug switch, seen.

#include "console/simTestSupport.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gl/glTestSupport.h"
#include "renderBins/renderOcclusionMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const ColorI kWallColor(0, 0, 255, 255);

/// A quad facing the camera at the origin (which looks along +y), drawn through the draw utility
/// by the object's delegate.
class QuadObject : public SceneTest::BoxObject
{
public:
   QuadObject(F32 distance, F32 halfSize, const ColorI& color)
       : BoxObject(StaticShapeObjectType), mColor(color)
   {
      setObjBox(Box3F(Point3F(-halfSize, distance - 0.1f, -halfSize),
                      Point3F(halfSize, distance + 0.1f, halfSize)));
      setTransform(MatrixF());
      mDistance = distance;
      mHalf = halfSize;
   }
   void submitRenderInstances(SceneRenderState* state) override
   {
      ObjectRenderInst* inst = state->getRenderPass()->allocInst<ObjectRenderInst>();
      inst->type = RenderInstType::Object().key();
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &QuadObject::draw);
      state->getRenderPass()->addInstance(inst);
      for (OccluderRenderInst* request : requests)
      {
         OccluderRenderInst* copy = state->getRenderPass()->allocInst<OccluderRenderInst>();
         *copy = *request;
         state->getRenderPass()->addInstance(copy);
      }
   }
   void draw(ObjectRenderInst*, SceneRenderState*, MatInstance*)
   {
      GFXRenderStateDesc desc;
      desc.setDepthTest(true, true);
      desc.setCulling(GFXCullNone);
      const Point3F corners[4] = {{-mHalf, mDistance, -mHalf},
                                  {mHalf, mDistance, -mHalf},
                                  {mHalf, mDistance, mHalf},
                                  {-mHalf, mDistance, mHalf}};
      GFXDevice::get()->drawUtilOnDemand()->drawPolygon(desc, corners, 4, mColor);
   }
   /// Requests this object submits with its own instances, as a flare or a reflector would.
   std::vector<OccluderRenderInst*> requests;

private:
   ColorI mColor;
   F32 mDistance;
   F32 mHalf;
};

class OcclusionGLTest : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(SimTest::make<RenderObjectMgr>());
      pass->addManager(SimTest::make<RenderOcclusionMgr>());
      scene = std::make_unique<SceneTest::PrivateScene>();
      // The camera at the origin looking along +y, a 90 degree view.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }
   void TearDown() override
   {
      RenderOcclusionMgr::smDebugRender = false;
      for (QuadObject* quad : quads)
      {
         scene->manager.extractObject(quad);
         delete quad;
      }
      scene.reset();
      mQueries.clear();
      if (mSimStarted)
         Sim::shutDown();
      GLFixture::TearDown();
   }
   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }

   QuadObject* quad(F32 distance, F32 halfSize, const ColorI& color)
   {
      QuadObject* made = new QuadObject(distance, halfSize, color);
      scene->manager.insertObject(made);
      quads.push_back(made);
      return made;
   }

   /// A box request of edge 2 centred on the camera's axis at 'distance'.
   OccluderRenderInst* boxRequest(F32 distance, GFXOcclusionQuery* query, GFXOcclusionQuery* pixels = nullptr)
   {
      auto* request = new OccluderRenderInst;
      request->clear();
      request->type = RenderInstType::Occluder().key();
      request->scale.set(2.0f, 2.0f, 2.0f);
      request->position.set(0.0f, distance, 0.0f);
      request->query = query;
      request->pixelCountQuery = pixels;
      mRequests.emplace_back(request);
      return request;
   }

   GFXOcclusionQuery* query()
   {
      mQueries.emplace_back(mDevice->newOcclusionQuery());
      return mQueries.back().get();
   }

   static ColorI pixel(GBitmap* image, U32 x, U32 y)
   {
      const U8* at = image->getAddress(x, y);
      return ColorI(at[0], at[1], at[2], 255);
   }

   void frame()
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(255, 255, 255, 255), 1.0f, 0);
      scene->manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
   }

   /// Renders frames until the query has an answer (a few at most) and returns it.
   GFXOcclusionQuery::OcclusionQueryStatus answer(GFXOcclusionQuery* query, U32* pixels)
   {
      GFXOcclusionQuery::OcclusionQueryStatus status = GFXOcclusionQuery::Waiting;
      for (U32 i = 0; i < 8 && status == GFXOcclusionQuery::Waiting; i++)
      {
         frame();
         gGL.glFinish();
         status = query->resultStatus(false, pixels);
      }
      return status;
   }

   RenderPassManager* pass = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::vector<QuadObject*> quads;
   std::vector<std::unique_ptr<OccluderRenderInst>> mRequests;
   std::vector<StrongRefPtr<GFXOcclusionQuery>> mQueries;
   bool mSimStarted = false;
};

TEST_F(OcclusionGLTest, ObjectDelegateDrawsAQuadThroughTheDrawUtility)
{
   quad(5.0f, 2.0f, ColorI(255, 0, 0, 255));
   frame();
   std::unique_ptr<GBitmap> image(readFrame());
   // The quad covers [-0.4, 0.4] of the view, pixels 38 to 89.
   EXPECT_EQ(ColorI(255, 0, 0, 255), pixel(image.get(), 64, 64));
   EXPECT_EQ(ColorI(255, 0, 0, 255), pixel(image.get(), 40, 87));
   EXPECT_EQ(ColorI(255, 255, 255, 255), pixel(image.get(), 34, 64));
   EXPECT_EQ(ColorI(255, 255, 255, 255), pixel(image.get(), 2, 2));
}

TEST_F(OcclusionGLTest, BoxBehindAWallIsOccludedAndOneInFrontIsVisible)
{
   GFXOcclusionQuery* behind = query();
   GFXOcclusionQuery* behindPixels = query();
   GFXOcclusionQuery* front = query();
   QuadObject* wall = quad(10.0f, 8.0f, kWallColor);
   wall->requests = {boxRequest(20.0f, behind, behindPixels), boxRequest(5.0f, front)};

   U32 pixels = 1234;
   EXPECT_EQ(GFXOcclusionQuery::Occluded, answer(behind, &pixels));
   EXPECT_EQ(0u, pixels);
   // Without the depth test the hidden box still counts its pixels.
   EXPECT_EQ(GFXOcclusionQuery::NotOccluded, behindPixels->resultStatus(true, &pixels));
   EXPECT_GT(pixels, 0u);
   // The box in front: its near face, 32 pixels square, is what passes.
   EXPECT_EQ(GFXOcclusionQuery::NotOccluded, front->resultStatus(true, &pixels));
   EXPECT_NEAR(1024.0, double(pixels), 80.0);

   // The queries leave no colour behind: the wall shows where the near box is.
   std::unique_ptr<GBitmap> image(readFrame());
   EXPECT_EQ(kWallColor, pixel(image.get(), 64, 64));
}

TEST_F(OcclusionGLTest, DebugSwitchShowsTheWholeVolumeAndStillQueries)
{
   RenderOcclusionMgr::smDebugRender = true;
   GFXOcclusionQuery* front = query();
   QuadObject* wall = quad(10.0f, 8.0f, kWallColor);
   wall->requests = {boxRequest(5.0f, front)};

   U32 pixels = 0;
   EXPECT_EQ(GFXOcclusionQuery::NotOccluded, answer(front, &pixels));
   EXPECT_NEAR(1024.0, double(pixels), 80.0);
   std::unique_ptr<GBitmap> image(readFrame());
   // The near face spans pixels 48 to 79; every corner of it shows the volume's colour.
   const ColorI volume(1, 0, 1, 255);
   for (const Point2I& at :
        {Point2I(64, 64), Point2I(50, 50), Point2I(77, 50), Point2I(50, 77), Point2I(77, 77)})
      EXPECT_EQ(volume, pixel(image.get(), at.x, at.y)) << at.x << "," << at.y;
   EXPECT_EQ(kWallColor, pixel(image.get(), 44, 64));
}
} // namespace
