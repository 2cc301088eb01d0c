// Portals in a render: the view from one zone reaches a second zone only through a portal, sees
// there only what lies within the opening, and stops at a portal an occlusion volume hides.

#include "gameObjects/portal.h"
#include "console/simTestSupport.h"
#include "gameObjects/drawnBox.h"
#include "gameObjects/occlusionVolume.h"
#include "gfx/recordingDevice.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/sceneSimpleZone.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using SeenBox = WorldTest::DrawnBox;

class PortalTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SimTest::make<RenderPassManager>("DiffuseRenderPassManager")
          ->addManager(SimTest::make<RenderObjectMgr>());
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 150.0f, false);
      // The camera in the first room, looking along +y towards the second.
      MatrixF worldToCamera;
      worldToCamera.setPosition(Point3F(0.0f, 3.0f, 0.0f));
      device.setWorldMatrix(worldToCamera);
      // Rooms [-5, 5]^3 and [-10, 10] x [10, 30] x [-10, 10]; zone group 0 keeps them apart.
      place(new SceneSimpleZone, Point3F(0.0f, 0.0f, 0.0f), Point3F(10.0f, 10.0f, 10.0f));
      place(new SceneSimpleZone, Point3F(0.0f, 20.0f, 0.0f), Point3F(20.0f, 20.0f, 20.0f));
      through = box(Point3F(0.0f, 20.0f, 0.0f));
      aside = box(Point3F(8.0f, 20.0f, 0.0f));
   }
   void TearDown() override
   {
      for (SceneObject* object : added)
      {
         scene.manager.extractObject(object);
         delete object;
      }
      SimFixture::TearDown();
   }

   template<class T> T* place(T* object, const Point3F& position, const Point3F& scale)
   {
      object->setScale(scale);
      MatrixF at;
      at.setPosition(position);
      object->setTransform(at);
      scene.manager.insertObject(object);
      added.push_back(object);
      return object;
   }

   SeenBox* box(const Point3F& centre)
   {
      SeenBox* made = new SeenBox(seen);
      made->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
      return place(made, centre, Point3F(1.0f, 1.0f, 1.0f));
   }

   std::set<SceneObject*> render()
   {
      seen.clear();
      scene.manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
      return seen;
   }

   GFXTest::RecordingDevice device;
   SceneTest::PrivateScene scene;
   std::vector<SceneObject*> added;
   std::set<SceneObject*> seen;
   SeenBox* through = nullptr;
   SeenBox* aside = nullptr;
};

TEST_F(PortalTest, SecondRoomIsSeenOnlyThroughTheOpening)
{
   // Without a portal the second room is not reached at all.
   EXPECT_TRUE(render().empty());

   // A 2 x 2 opening at y = 7.5 whose volume reaches into both rooms.
   Portal* portal = place(new Portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   EXPECT_FALSE(portal->isZone());
   Point3F corners[4];
   portal->buildPortalPolygon(corners);
   EXPECT_EQ(Point3F(1.0f, 7.5f, -1.0f), corners[0]);
   EXPECT_EQ(Point3F(-1.0f, 7.5f, 1.0f), corners[2]);
   EXPECT_EQ((std::set<SceneObject*>{through}), render());
}

TEST_F(PortalTest, PortalHiddenByAnOcclusionVolumeIsNotPassed)
{
   place(new Portal, Point3F(0.0f, 7.5f, 0.0f), Point3F(2.0f, 6.0f, 2.0f));
   ASSERT_EQ((std::set<SceneObject*>{through}), render());
   // A wall in the first room between the camera and the opening.
   place(new OcclusionVolume, Point3F(0.0f, 2.0f, 0.0f), Point3F(6.0f, 1.0f, 6.0f));
   EXPECT_TRUE(render().empty());
}
} // namespace
