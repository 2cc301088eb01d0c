// The occlusion volume: its silhouette from cameras in several places, world points that follow
// a move, and a render in which it hides what lies wholly behind it.

#include "gameObjects/occlusionVolume.h"
#include "console/simTestSupport.h"
#include "gameObjects/drawnBox.h"
#include "gfx/recordingDevice.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/scenePolyhedralObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace
{
using WorldTest::DrawnBox;

class OcclusionVolumeTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(SimTest::make<RenderObjectMgr>());
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 150.0f, false);
      cameraAt(Point3F(0.0f, 0.0f, 0.0f));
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

   /// The camera at 'position' looking along +y.
   void cameraAt(const Point3F& position)
   {
      MatrixF worldToCamera;
      worldToCamera.setPosition(-position);
      device.setWorldMatrix(worldToCamera);
   }

   OcclusionVolume* volume(const Point3F& position, const Point3F& scale)
   {
      auto* made = new OcclusionVolume;
      made->setScale(scale);
      MatrixF place;
      place.setPosition(position);
      made->setTransform(place);
      scene.manager.insertObject(made);
      added.push_back(made);
      return made;
   }

   std::vector<Point3F> silhouette(OcclusionVolume* occluder)
   {
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass);
      Vector<Point3F> points;
      occluder->buildSilhouette(&state, points);
      return std::vector<Point3F>(points.begin(), points.end());
   }

   GFXTest::RecordingDevice device;
   SceneTest::PrivateScene scene;
   RenderPassManager* pass = nullptr;
   std::vector<SceneObject*> added;
   std::set<SceneObject*> drawn;
};

TEST_F(OcclusionVolumeTest, SilhouetteIsTheOutlineSeenFromTheCamera)
{
   OcclusionVolume* occluder = volume(Point3F(0.0f, 10.0f, 0.0f), Point3F(2.0f, 2.0f, 2.0f));
   struct Case
   {
      Point3F camera;
      /// The corners expected, in any order and any starting point of the loop.
      std::vector<Point3F> corners;
   };
   const std::vector<Case> cases = {
       // In front of the near face only: that face's four corners.
       {{0.0f, 0.0f, 0.0f}, {{-1, 9, -1}, {1, 9, -1}, {1, 9, 1}, {-1, 9, 1}}},
       // Off a corner, three faces seen: a hexagon without the nearest and farthest corners.
       {{-20.0f, 0.0f, -20.0f}, {{-1, 9, 1}, {1, 9, 1}, {1, 9, -1}, {1, 11, -1}, {-1, 11, -1}, {-1, 11, 1}}},
       // Inside: nothing.
       {{0.0f, 10.0f, 0.0f}, {}},
   };
   for (const Case& test : cases)
   {
      cameraAt(test.camera);
      std::vector<Point3F> points = silhouette(occluder);
      ASSERT_EQ(test.corners.size(), points.size()) << test.camera.x;
      for (const Point3F& corner : test.corners)
         EXPECT_NE(points.end(), std::find(points.begin(), points.end(), corner))
             << corner.x << " " << corner.y << " " << corner.z;
      // Consecutive points share an edge of the box: they differ along one axis only.
      for (size_t i = 0; i < points.size(); i++)
      {
         const Point3F step = points[(i + 1) % points.size()] - points[i];
         EXPECT_EQ(2, (step.x == 0.0f) + (step.y == 0.0f) + (step.z == 0.0f)) << i;
      }
   }
}

TEST_F(OcclusionVolumeTest, AnOrthographicCameraSeesTheFaceAcrossItsViewWherever)
{
   // Looking along +y without perspective only the view direction counts: from off a corner, or
   // even from inside, the outline is the four corners of one face across the view.
   OcclusionVolume* occluder = volume(Point3F(0.0f, 10.0f, 0.0f), Point3F(2.0f, 2.0f, 2.0f));
   device.applyOrthoPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 150.0f, false);
   for (const Point3F& camera : {Point3F(-20.0f, 0.0f, -20.0f), Point3F(0.0f, 10.0f, 0.0f)})
   {
      cameraAt(camera);
      const std::vector<Point3F> points = silhouette(occluder);
      ASSERT_EQ(4u, points.size()) << camera.x;
      for (const Point3F& point : points)
      {
         EXPECT_EQ(points[0].y, point.y);
         EXPECT_EQ(1.0f, std::fabs(point.x));
         EXPECT_EQ(1.0f, std::fabs(point.z));
      }
   }
}

TEST_F(OcclusionVolumeTest, MovedVolumeGivesItsNewCorners)
{
   OcclusionVolume* occluder = volume(Point3F(0.0f, 10.0f, 0.0f), Point3F(2.0f, 2.0f, 2.0f));
   ASSERT_EQ(4u, silhouette(occluder).size());
   MatrixF further;
   further.setPosition(Point3F(0.0f, 20.0f, 0.0f));
   occluder->setTransform(further);
   for (const Point3F& point : silhouette(occluder))
      EXPECT_EQ(19.0f, point.y);
}

TEST_F(OcclusionVolumeTest, HidesWhatIsWhollyBehindIt)
{
   volume(Point3F(0.0f, 10.5f, 0.0f), Point3F(10.0f, 1.0f, 10.0f));
   auto box = [&](const Point3F& min, const Point3F& max)
   {
      DrawnBox* made = new DrawnBox(drawn);
      made->setObjBox(Box3F(min, max));
      made->setTransform(MatrixF());
      scene.manager.insertObject(made);
      added.push_back(made);
      return made;
   };
   box(Point3F(-1.0f, 30.0f, -1.0f), Point3F(1.0f, 32.0f, 1.0f));
   // At y = 30 the volume's shadow spans x from -15 to 15.
   DrawnBox* beside = box(Point3F(20.0f, 30.0f, -1.0f), Point3F(22.0f, 32.0f, 1.0f));
   DrawnBox* peeking = box(Point3F(12.0f, 30.0f, -1.0f), Point3F(18.0f, 32.0f, 1.0f));
   scene.manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
   EXPECT_EQ((std::set<SceneObject*>{beside, peeking}), drawn);
}

TEST_F(OcclusionVolumeTest, WorldPointsAreReusedUntilTheVolumeMoves)
{
   OcclusionVolume* occluder = volume(Point3F(0.0f, 10.0f, 0.0f), Point3F(2.0f, 2.0f, 2.0f));
   EXPECT_TRUE(occluder->worldPointsDirty());
   ASSERT_EQ(4u, silhouette(occluder).size());
   EXPECT_FALSE(occluder->worldPointsDirty());
   silhouette(occluder);
   EXPECT_FALSE(occluder->worldPointsDirty()) << "asked twice without a move";
   MatrixF further;
   further.setPosition(Point3F(0.0f, 20.0f, 0.0f));
   occluder->setTransform(further);
   EXPECT_TRUE(occluder->worldPointsDirty());
}

TEST_F(OcclusionVolumeTest, ABodyFromTheLevelFileAndAnOpenOne)
{
   // A wedge: the unit box's faces but the top one slanted, given as level-file records.
   OcclusionVolume* wedge = volume(Point3F(0.0f, 10.0f, 0.0f), Point3F(2.0f, 2.0f, 2.0f));
   const Polyhedron box =
       ScenePolyhedron::fromBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
   char text[128];
   for (const PlaneF& plane : box.planeList)
   {
      std::snprintf(text, sizeof(text), "%g %g %g %g", plane.x, plane.y, plane.z, plane.d);
      wedge->appendPolyhedronText('p', text);
   }
   for (const Point3F& point : box.pointList)
   {
      std::snprintf(text, sizeof(text), "%g %g %g", point.x, point.y, point.z);
      wedge->appendPolyhedronText('o', text);
   }
   for (const Polyhedron::Edge& edge : box.edgeList)
   {
      std::snprintf(text, sizeof(text), "%u %u %u %u", edge.face[0], edge.face[1], edge.vertex[0],
                    edge.vertex[1]);
      wedge->appendPolyhedronText('e', text);
   }
   EXPECT_FALSE(wedge->isBox());
   EXPECT_EQ(4u, silhouette(wedge).size()) << "the front face's four corners";

   // Keeping only three of the front face's edges leaves an open chain: nothing.
   Polyhedron open = box;
   Vector<Polyhedron::Edge> kept;
   for (const Polyhedron::Edge& edge : open.edgeList)
      if (!(edge.face[0] == 3 && edge.face[1] == 4))
         kept.push_back(edge);
   open.edgeList = kept;
   wedge->setPolyhedron(open);
   EXPECT_TRUE(silhouette(wedge).empty());
}
} // namespace
