// Zones and portals culling a real OpenGL frame (SDL's offscreen driver): from the first room the
// second room's object is drawn through an open portal, one the opening cannot show is not drawn
// although it lies in the view, and closing the portal's side towards the camera or hiding the
// opening behind an occluder hides the room.

#include "console/simTestSupport.h"
#include "gameObjects/occlusionVolume.h"
#include "gameObjects/portal.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gl/glTestSupport.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/sceneSimpleZone.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const ColorI kBackground(255, 255, 255, 255);
const ColorI kThrough(255, 0, 0, 255);
const ColorI kAside(0, 0, 255, 255);

/// A quad facing the camera (which looks along +y) at its place, drawn by its delegate.
class PanelObject : public SceneTest::BoxObject
{
public:
   PanelObject(const Point3F& centre, F32 half, const ColorI& color)
       : BoxObject(StaticShapeObjectType), mCentre(centre), mHalf(half), mColor(color)
   {
      setObjBox(Box3F(Point3F(-half, -0.1f, -half), Point3F(half, 0.1f, half)));
      MatrixF at;
      at.setPosition(centre);
      setTransform(at);
   }
   void submitRenderInstances(SceneRenderState* state) override
   {
      ObjectRenderInst* inst = state->getRenderPass()->allocInst<ObjectRenderInst>();
      inst->type = RenderInstType::Object().key();
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &PanelObject::draw);
      state->getRenderPass()->addInstance(inst);
   }
   void draw(ObjectRenderInst*, SceneRenderState*, MatInstance*)
   {
      GFXRenderStateDesc desc;
      desc.setDepthTest(true, true);
      desc.setCulling(GFXCullNone);
      const Point3F c = mCentre;
      const Point3F corners[4] = {{c.x - mHalf, c.y, c.z - mHalf},
                                  {c.x + mHalf, c.y, c.z - mHalf},
                                  {c.x + mHalf, c.y, c.z + mHalf},
                                  {c.x - mHalf, c.y, c.z + mHalf}};
      GFXDevice::get()->drawUtilOnDemand()->drawPolygon(desc, corners, 4, mColor);
   }

private:
   Point3F mCentre;
   F32 mHalf;
   ColorI mColor;
};

class PortalGLTest : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      SimTest::make<RenderPassManager>("DiffuseRenderPassManager")
          ->addManager(SimTest::make<RenderObjectMgr>());
      scene = std::make_unique<SceneTest::PrivateScene>();
      // The camera at the origin of the first room, looking along +y, a 90 degree view.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      // Rooms [-5, 5]^3 and [-10, 10] x [10, 30] x [-10, 10].
      place(new SceneSimpleZone, Point3F(0.0f, 0.0f, 0.0f), Point3F(10.0f, 10.0f, 10.0f));
      place(new SceneSimpleZone, Point3F(0.0f, 20.0f, 0.0f), Point3F(20.0f, 20.0f, 20.0f));
      // In the second room: one panel straight through the opening, one beside it that the view
      // holds but the opening does not show.
      place(new PanelObject(Point3F(0.0f, 15.0f, 0.0f), 2.0f, kThrough), Point3F(0.0f, 15.0f, 0.0f),
            Point3F(1.0f, 1.0f, 1.0f));
      place(new PanelObject(Point3F(9.5f, 15.0f, 0.0f), 0.4f, kAside), Point3F(9.5f, 15.0f, 0.0f),
            Point3F(1.0f, 1.0f, 1.0f));
   }
   void TearDown() override
   {
      for (SceneObject* object : added)
      {
         scene->manager.extractObject(object);
         delete object;
      }
      added.clear();
      scene.reset();
      if (mSimStarted)
         Sim::shutDown();
      GLFixture::TearDown();
   }
   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }

   template<class T> T* place(T* object, const Point3F& position, const Point3F& scale)
   {
      object->setScale(scale);
      MatrixF at;
      at.setPosition(position);
      object->setTransform(at);
      scene->manager.insertObject(object);
      added.push_back(object);
      return object;
   }

   std::unique_ptr<GBitmap> frame()
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, kBackground, 1.0f, 0);
      scene->manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
      return std::unique_ptr<GBitmap>(readFrame());
   }

   static ColorI pixel(GBitmap* image, U32 x, U32 y)
   {
      const U8* at = image->getAddress(x, y);
      return ColorI(at[0], at[1], at[2], 255);
   }

   std::unique_ptr<SceneTest::PrivateScene> scene;
   std::vector<SceneObject*> added;
   bool mSimStarted = false;
};

TEST_F(PortalGLTest, TheSecondRoomShowsOnlyThroughAnOpenPortal)
{
   // No portal: nothing of the second room.
   std::unique_ptr<GBitmap> image = frame();
   EXPECT_EQ(kBackground, pixel(image.get(), 64, 64));

   // An 8 x 8 opening at y = 7.5 whose volume reaches into both rooms. The panel beside it lies
   // at 0.61 to 0.66 of the view's half width, beyond the opening's 0.53: culled.
   Portal* portal = place(new Portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(8.0f, 6.0f, 8.0f));
   image = frame();
   EXPECT_EQ(kThrough, pixel(image.get(), 64, 64));
   EXPECT_EQ(kThrough, pixel(image.get(), 58, 70));
   EXPECT_EQ(kBackground, pixel(image.get(), 104, 64)) << "outside the opening";

   // Without culling the aside panel would be drawn there: the same scene without zones shows it.
   // Closing the side the camera looks from hides the whole room.
   portal->setSidePassable(Portal::FrontSide, false);
   image = frame();
   EXPECT_EQ(kBackground, pixel(image.get(), 64, 64));
   EXPECT_EQ(kBackground, pixel(image.get(), 104, 64));

   // The far side closed only: the view from the front still passes.
   portal->setSidePassable(Portal::FrontSide, true);
   portal->setSidePassable(Portal::BackSide, false);
   image = frame();
   EXPECT_EQ(kThrough, pixel(image.get(), 64, 64));

   // An occluder in the first room between the camera and the opening: the portal is not passed.
   place(new OcclusionVolume, Point3F(0.0f, 2.0f, 0.0f), Point3F(6.0f, 1.0f, 6.0f));
   image = frame();
   EXPECT_EQ(kBackground, pixel(image.get(), 64, 64));
}

TEST_F(PortalGLTest, WithoutZonesTheAsidePanelIsDrawn)
{
   // The zones gone, both panels lie in the outdoor root zone and the view holds them both.
   for (auto it = added.begin(); it != added.end();)
   {
      if (dynamic_cast<SceneSimpleZone*>(*it))
      {
         scene->manager.extractObject(*it);
         delete *it;
         it = added.erase(it);
      }
      else
         ++it;
   }
   std::unique_ptr<GBitmap> image = frame();
   EXPECT_EQ(kThrough, pixel(image.get(), 64, 64));
   EXPECT_EQ(kAside, pixel(image.get(), 104, 64));
}
} // namespace
