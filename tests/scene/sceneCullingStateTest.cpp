// The culling of one render: single-plane tests with and without tolerance, culling volumes built
// from polygons, the occluder limit per zone, and the object filter with its zone walk, terrain
// test and editor overrides.

#include "scene/sceneCullingState.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// A camera at the origin looking along +y: near 1, far 100, near rectangle -1..1 both ways.
SceneViewState viewAlongY(bool ortho = false)
{
   // The near rectangle reaches 1 to each side at distance 1, so the perspective sides open at 45
   // degrees: at y = 20 the view spans x and z from -20 to 20. With ortho set it stays -1..1 at
   // every depth. The tests below place their objects by these numbers.
   ViewFrustum frustum(ortho, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, MatrixF());
   return SceneViewState(frustum, RectI(0, 0, 128, 128), MatrixF(), MatrixF());
}

TEST(CullingPlaneTest, BoxHasToleranceOrientedBoxAndSphereNone)
{
   // The plane x = 0 facing +x: a point's distance is simply its x, so 1 means wholly at positive
   // x, -1 wholly at negative x and 0 that the plane counts as cutting the shape.
   const PlaneF plane(1.0f, 0.0f, 0.0f, 0.0f);
   struct BoxCase
   {
      F32 minX, maxX;
      S32 expected;
   };
   // The tolerance applies on both sides. A box starting at 0.005 is in front, while one starting
   // at 0.004 is reported as cut although no part of it reaches the plane.
   const BoxCase boxes[] = {
       {0.005f, 1.0f, 1}, {0.004f, 1.0f, 0}, {-1.0f, -0.005f, -1}, {-1.0f, -0.004f, 0}, {-1.0f, 1.0f, 0}};
   for (const BoxCase& c : boxes)
   {
      const Box3F box(Point3F(c.minX, -1.0f, -1.0f), Point3F(c.maxX, 1.0f, 1.0f));
      EXPECT_EQ(c.expected, CullingTests::planeTest(plane, box)) << c.minX << " " << c.maxX;
   }

   struct CentreCase
   {
      F32 x;
      S32 expected;
   };
   // Half extent and radius 1 along x: the centre decides without tolerance.
   const CentreCase centres[] = {{1.001f, 1}, {1.0f, 0}, {0.0f, 0}, {-1.0f, 0}, {-1.001f, -1}};
   for (const CentreCase& c : centres)
   {
      MatrixF place;
      place.setPosition(Point3F(c.x, 0.0f, 0.0f));
      // The second argument is the full size, so 2 gives the half extent of 1 that matches the
      // sphere's radius. At x = 1.001 the nearest point is only 0.001 in front, which an
      // axis-aligned box would have reported as 0.
      const OrientedBox3F oriented(place, Point3F(2.0f, 2.0f, 2.0f));
      EXPECT_EQ(c.expected, CullingTests::planeTest(plane, oriented)) << c.x;
      EXPECT_EQ(c.expected, CullingTests::planeTest(plane, SphereF(Point3F(c.x, 5.0f, 0.0f), 1.0f))) << c.x;
   }
}

class CullingVolumeTest : public ::testing::Test
{
protected:
   SceneTest::PrivateScene scene;
};

TEST_F(CullingVolumeTest, ShortEdgesGiveNoVolume)
{
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   // A square facing the camera whose edges are all 0.1 long. No usable side remains, so the call
   // must report failure, and the volume is not read afterwards.
   const Point3F tiny[] = {
       {0.0f, 10.0f, 0.0f}, {0.1f, 10.0f, 0.0f}, {0.1f, 10.0f, 0.1f}, {0.0f, 10.0f, 0.1f}};
   SceneCullingVolume volume;
   EXPECT_FALSE(state.createCullingVolume(tiny, 4, SceneCullingVolume::Includer, &volume));
}

TEST_F(CullingVolumeTest, EitherWindingFacesThePolygonsInside)
{
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   const Point3F square[] = {
       {-2.0f, 10.0f, -2.0f}, {2.0f, 10.0f, -2.0f}, {2.0f, 10.0f, 2.0f}, {-2.0f, 10.0f, 2.0f}};
   // The same corners in the opposite order. A builder that took the winding for granted would
   // turn the side planes outwards for one of the two lists, and the sphere behind the opening
   // would then be classified as out.
   const Point3F reversed[] = {square[3], square[2], square[1], square[0]};
   for (const Point3F* points : {square, reversed})
   {
      SceneCullingVolume volume;
      ASSERT_TRUE(state.createCullingVolume(points, 4, SceneCullingVolume::Includer, &volume));
      // One plane for each edge and no cap: an including volume is open towards the camera, unlike
      // the occluder further down, which has a fifth plane.
      ASSERT_EQ(4u, volume.planeCount);
      // Behind the opening and inside it: in; beside it: out.
      EXPECT_EQ(1, volume.classify(SphereF(Point3F(0.0f, 20.0f, 0.0f), 0.5f)));
      // The opening reaches x = 2 at y = 10, so seen from the origin it reaches x = 4 at y = 20.
      // The sphere covers x from 7.5 to 8.5 and is clear of it.
      EXPECT_EQ(-1, volume.classify(SphereF(Point3F(8.0f, 20.0f, 0.0f), 0.5f)));
   }
}

TEST_F(CullingVolumeTest, OccluderBelowTheMinimumWidthIsRejected)
{
   // Orthographic: the on-screen width is the polygon's extent; the near rectangle is 2 wide.
   SceneCullingVolumeState state(&scene.manager, viewAlongY(true));
   // Only the width varies; the height stays 1, half of the near rectangle's. The two calls below
   // lie either side of the limit, which must therefore fall between 0.09 and 0.11 of the screen's
   // width.
   auto occluderOfWidth = [&](F32 width)
   {
      const Point3F points[] = {
          {0.0f, 10.0f, 0.0f}, {width, 10.0f, 0.0f}, {width, 10.0f, 1.0f}, {0.0f, 10.0f, 1.0f}};
      SceneCullingVolume volume;
      return state.createCullingVolume(points, 4, SceneCullingVolume::Occluder, &volume);
   };
   EXPECT_FALSE(occluderOfWidth(0.18f)); // 0.09 of the width
   EXPECT_TRUE(occluderOfWidth(0.22f));  // 0.11
}

TEST_F(CullingVolumeTest, OccluderCapFacesAwayFromTheCamera)
{
   // Facing the camera squarely, every corner is as far as the others: the cap still needs
   // three different corners to lie in the wall's plane.
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   const Point3F wall[] = {
       {-2.0f, 10.0f, -2.0f}, {2.0f, 10.0f, -2.0f}, {2.0f, 10.0f, 2.0f}, {-2.0f, 10.0f, 2.0f}};
   SceneCullingVolume volume;
   ASSERT_TRUE(state.createCullingVolume(wall, 4, SceneCullingVolume::Occluder, &volume));
   // Four side planes and the cap. This has to be an ASSERT, because the next line reads index 4.
   ASSERT_EQ(5u, volume.planeCount);
   const PlaneF& cap = volume.planes[4];
   // The camera is on the cap's negative side, so the volume begins at the wall and nothing
   // between camera and wall can count as hidden.
   EXPECT_LT(cap.distToPlane(Point3F(0.0f, 0.0f, 0.0f)), 0.0f);
   EXPECT_TRUE(volume.isContained(Box3F(Point3F(-0.5f, 15.0f, -0.5f), Point3F(0.5f, 16.0f, 0.5f))));
   // At y = 5 the four side planes are 1 apart from the axis, so this box, reaching 0.5, passes
   // all of them. Only the cap keeps it from being occluded by a wall that stands behind it.
   EXPECT_FALSE(volume.isContained(Box3F(Point3F(-0.5f, 5.0f, -0.5f), Point3F(0.5f, 6.0f, 0.5f))));
}

TEST(ZoneCullingStateTest, KeepsTheLargestOccludersUpToTheLimit)
{
   static const PlaneF nothingInside[] = {PlaneF(1.0f, 0.0f, 0.0f, -1e6f)};
   static const PlaneF everything[] = {PlaneF(1.0f, 0.0f, 0.0f, 1e6f)};
   struct Case
   {
      S32 limit;
      std::vector<F32> kept;
   };
   // Below 0 counts as 0: no occluders at all.
   const Case cases[] = {{4, {5.0f, 4.0f, 3.0f, 2.0f}}, {1, {5.0f}}, {0, {}}, {-3, {}}};
   for (const Case& c : cases)
   {
      SceneZoneCullingState zone;
      // The sizes are added out of order, so the expected lists show both the sorting and the cut:
      // with a limit of 4 it is the smallest, 1, that goes.
      for (F32 size : {3.0f, 1.0f, 5.0f, 2.0f, 4.0f})
         zone.addVolume(SceneCullingVolume(SceneCullingVolume::Occluder, size, nothingInside, 1));
      // Added last and with a size equal to the smallest occluder's, so neither its size nor the
      // limit may decide whether it is kept.
      zone.addVolume(SceneCullingVolume(SceneCullingVolume::Includer, 1.0f, everything, 1));
      zone.sortVolumes(c.limit);
      std::vector<F32> kept;
      for (const SceneCullingVolume& volume : zone.volumes())
         if (volume.isOccluder())
            kept.push_back(volume.sortPoint);
      EXPECT_EQ(c.kept, kept) << c.limit;
      // Including volumes come after the occluders and do not count towards the limit. With limit
      // 0 or -3 this one is all that is left.
      EXPECT_TRUE(zone.volumes().last().isIncluder());
   }
}

TEST(ZoneCullingStateTest, ReducedBoxShowsAllOnlyWhenNoPlaneCutsItAndNoOccluderReachesIt)
{
   // The zone's box spans x and z -5..5, y 10..20; the view looks along +y.
   const Box3F box(Point3F(-5.0f, 10.0f, -5.0f), Point3F(5.0f, 20.0f, 5.0f));
   const PlaneF nearAt1(0.0f, 1.0f, 0.0f, -1.0f);
   const PlaneF passed[] = {PlaneF(1.0f, 0.0f, 0.0f, 50.0f)};   // x >= -50: the box is inside
   const PlaneF cutting[] = {PlaneF(1.0f, 0.0f, 0.0f, 0.0f)};   // x >= 0: through the box
   const PlaneF missing[] = {PlaneF(1.0f, 0.0f, 0.0f, -50.0f)}; // x >= 50: the box is outside
   struct Case
   {
      const char* name;
      // The far plane's depth against the box's y 10..20: 100 leaves the box inside, 15 cuts it
      // and 5 puts it wholly outside.
      F32 farY;
      const PlaneF* includer;
      const PlaneF* occluder;
      // False does not mean hidden. It means that the shapes in the zone must still be tested one
      // by one, as for a box cut by a plane, or that none of them shows.
      bool showsAll;
   };
   const Case cases[] = {
       {"nothing cuts", 100.0f, passed, nullptr, true},
       {"an including plane cuts", 100.0f, cutting, nullptr, false},
       {"the far plane cuts", 15.0f, passed, nullptr, false},
       {"beyond the far plane", 5.0f, passed, nullptr, false},
       {"an occluder reaches the box", 100.0f, passed, cutting, false},
       {"an occluder misses the box", 100.0f, passed, missing, true},
       {"an occluder holds the box", 100.0f, passed, passed, false},
       {"no including volume", 100.0f, nullptr, nullptr, false},
   };
   for (const Case& c : cases)
   {
      // Declared before the zone so that it is destroyed after it: reduceForBox is handed this
      // storage on the zone's behalf.
      DataChunker storage;
      SceneZoneCullingState zone;
      if (c.includer)
         zone.addVolume(SceneCullingVolume(SceneCullingVolume::Includer, 1.0f, c.includer, 1));
      if (c.occluder)
         zone.addVolume(SceneCullingVolume(SceneCullingVolume::Occluder, 1.0f, c.occluder, 1));
      // The near plane comes first, then the far one. The far plane faces back to the camera, so
      // its distance is farY - y: with farY 15 the box runs from 5 down to -5 and is cut.
      const PlaneF nearFar[2] = {nearAt1, PlaneF(0.0f, -1.0f, 0.0f, c.farY)};
      zone.reduceForBox(box, nearFar, 4, storage);
      EXPECT_EQ(c.showsAll, zone.reducedShowsAll()) << c.name;
      // What the shortcut stands for: every shape inside passes both planes and shows.
      if (zone.reducedShowsAll())
         for (const Box3F& shape : {box, Box3F(Point3F(4.0f, 19.0f, 4.0f), Point3F(5.0f, 20.0f, 5.0f))})
         {
            // The shapes are the whole box and a small cube in its far corner, touching three of
            // its faces, so the promise is checked up to the box's limits.
            EXPECT_TRUE(zone.reducedNearFarPasses(shape)) << c.name;
            EXPECT_EQ(SceneZoneCullingState::Visible, zone.reducedTest(shape)) << c.name;
         }
   }
}

// --- the object filter ---------------------------------------------------------------------------------

class CullObjectsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The order matters: TearDown puts the switches back by index, terrain occlusion at 0 and
      // zone culling at 1. They are static, so a value left behind would reach every later test in
      // the program.
      saved = {SceneManager::smDisableTerrainOcclusion, SceneManager::smDisableZoneCulling};
      SceneManager::smDisableTerrainOcclusion = false;
      SceneManager::smDisableZoneCulling = false;
      // The terrain's own test comes back afterwards, for the tests that follow.
      savedTerrainTest = SceneCullingVolumeState::terrainOcclusionTest();
      SceneCullingVolumeState::setTerrainOcclusionTest(&countTerrainTest);
      // The list is static and outlives the fixture object, so it still holds what the previous
      // test recorded.
      terrainTests.clear();
   }
   void TearDown() override
   {
      SceneCullingVolumeState::setTerrainOcclusionTest(savedTerrainTest);
      SceneManager::smDisableTerrainOcclusion = saved[0];
      SceneManager::smDisableZoneCulling = saved[1];
      SceneManager::setEditorEnabled(false);
   }

   // Records which objects the filter asks about and answers that terrain hides none of them, so
   // the kept sets never depend on terrain.
   static bool countTerrainTest(const SceneCullingVolumeState&, SceneObject* object)
   {
      terrainTests.push_back(object);
      return false;
   }

   // A cube centred at (x, y, 0); size is its half extent, so the default of 1 gives a box 2 wide.
   SceneTest::BoxObject* at(F32 x, F32 y, U32 type, F32 size = 1.0f)
   {
      return scene.addAt(Point3F(x - size, y - size, -size), Point3F(x + size, y + size, size), type);
   }

   /// The objects kept, in order.
   std::vector<SceneObject*> cull(SceneCullingVolumeState& state, std::vector<SceneObject*> objects,
                                  U32 options)
   {
      // cullObjects moves the kept pointers to the front of the array and returns their number,
      // and the resize drops the rest. The list is taken by value, so a caller can cull the same
      // list again with other options.
      objects.resize(state.cullObjects(objects.data(), U32(objects.size()), options));
      return objects;
   }

   // Static because the hook is a plain function pointer and has no fixture object to reach.
   static inline std::vector<SceneObject*> terrainTests;
   SceneTest::PrivateScene scene;
   std::vector<bool> saved;
   SceneCullingVolumeState::TerrainOcclusionTest savedTerrainTest = nullptr;
};

TEST_F(CullObjectsTest, FrustumZonesRenderFlagAndGlobalBounds)
{
   SceneObject* inView = at(0.0f, 20.0f, StaticObjectType);
   SceneObject* behind = at(0.0f, -20.0f, StaticObjectType);
   SceneObject* shapeInView = at(2.0f, 30.0f, StaticShapeObjectType);
   SceneObject* shapeOutside = at(80.0f, 30.0f, StaticShapeObjectType);
   SceneObject* hidden = at(-2.0f, 20.0f, StaticObjectType);
   hidden->setObjectFlags(hidden->getObjectFlags() & ~U32(SceneObject::RenderEnabledFlag));
   // Stands 50 behind the camera, yet belongs to every expected result: with global bounds its
   // position is not held against it.
   SceneObject* global = at(0.0f, -50.0f, StaticShapeObjectType);
   global->useGlobalBounds();
   // Runs after all objects are in the scene, since the zone walk depends on the zones they have
   // been sorted into.
   scene.manager.getZoneManager()->updateZoningState();

   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   const std::vector<SceneObject*> all = {inView, behind, shapeInView, shapeOutside, hidden, global};

   // Zone 0 has not been reached: zone-culled shapes drop, other objects follow the frustum.
   EXPECT_EQ((std::vector<SceneObject*>{inView, global}), cull(state, all, 0));

   // Zone 0 now has an including volume, so shapeInView comes back. shapeOutside still drops: at y
   // = 30 the view ends at x = 30 and the object starts at x = 79.
   state.addCullingVolumeToZone(0, state.rootVolume());
   EXPECT_EQ((std::vector<SceneObject*>{inView, shapeInView, global}), cull(state, all, 0));
   // The option lifts the render check alone: hidden returns, while behind and shapeOutside are
   // still culled for their place.
   EXPECT_EQ((std::vector<SceneObject*>{inView, shapeInView, hidden, global}),
             cull(state, all, SceneCullingVolumeState::DontCullUnrenderable));
}

TEST_F(CullObjectsTest, TheClassRenderSwitchIsReadAsItStandsAtEachRender)
{
   SceneObject* plain = at(0.0f, 20.0f, StaticObjectType);
   SceneObject* shape = at(2.0f, 30.0f, StaticShapeObjectType);
   scene.manager.getZoneManager()->updateZoningState();
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   state.addCullingVolumeToZone(0, state.rootVolume());
   const std::vector<SceneObject*> all = {plain, shape};

   // The objects joined the scene with the switch on; it goes off and on again afterwards.
   AbstractClassRep* rep = plain->getOwnClassRep();
   ASSERT_TRUE(rep && rep->mRenderEnabled);
   // The switch belongs to the class, so it silences both objects at once. It is shared with later
   // tests too, which is why the results are collected first and compared once it is back on.
   rep->mRenderEnabled = false;
   const std::vector<SceneObject*> whileOff = cull(state, all, 0);
   const std::vector<SceneObject*> whileOffKeepingUnrenderable =
       cull(state, all, SceneCullingVolumeState::DontCullUnrenderable);
   rep->mRenderEnabled = true;
   EXPECT_TRUE(whileOff.empty());
   EXPECT_EQ(all, whileOffKeepingUnrenderable);
   EXPECT_EQ(all, cull(state, all, 0));
}

TEST_F(CullObjectsTest, ZoneCullingOffMatchesTheSixPlanes)
{
   SceneManager::smDisableZoneCulling = true;
   // No volume is ever given to zone 0 here. With zone culling on this shape would drop as
   // unreached; with it off the planes decide, including near at 1 and far at 100.
   SceneObject* nearShape = at(0.0f, 50.0f, StaticShapeObjectType);
   SceneObject* beyondFar = at(0.0f, 150.0f, StaticShapeObjectType);
   SceneObject* beforeNear = at(0.0f, 0.2f, StaticShapeObjectType, 0.1f);
   scene.manager.getZoneManager()->updateZoningState();
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   EXPECT_EQ((std::vector<SceneObject*>{nearShape}), cull(state, {nearShape, beyondFar, beforeNear}, 0));
}

TEST_F(CullObjectsTest, TerrainIsAskedOnlyForObjectsWithinItsReach)
{
   SceneObject* normal = at(0.0f, 20.0f, StaticObjectType);
   // The box runs from x = -100000 to 1 and so crosses the view. The frustum keeps it, and it is
   // its extent alone that spares it the terrain test.
   SceneObject* farWest = scene.addAt(Point3F(-100000.0f, 10.0f, 0.0f), Point3F(1.0f, 11.0f, 1.0f));
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   cull(state, {normal, farWest}, 0);
   EXPECT_EQ((std::vector<SceneObject*>{normal}), terrainTests);

   terrainTests.clear();
   SceneManager::smDisableTerrainOcclusion = true;
   // A second state is built after the switch has changed, so the result does not hang on when a
   // state reads the switch.
   SceneCullingVolumeState off(&scene.manager, viewAlongY());
   cull(off, {normal, farWest}, 0);
   EXPECT_TRUE(terrainTests.empty());
}

TEST_F(CullObjectsTest, EditorKeepsSelectedObjectsOnlyWithOverridesOn)
{
   SceneObject* behind = at(0.0f, -20.0f, StaticObjectType);
   SceneManager::setEditorEnabled(true);
   behind->setFlag(SimObject::selected, true);
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   EXPECT_EQ((std::vector<SceneObject*>{behind}), cull(state, {behind}, 0));
   // The option's name works against the override: passing it culls selected objects like any
   // other, while leaving it out, as above, keeps them even behind the camera.
   EXPECT_TRUE(cull(state, {behind}, SceneCullingVolumeState::CullEditorOverrides).empty());
}

TEST_F(CullObjectsTest, ZoneIdsBeyondTheStateCountAsZonesWithoutVolumes)
{
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   state.addCullingVolumeToZone(0, state.rootVolume());
   // The first id is past the end and the second is valid. With both, zone 0 shows the sphere;
   // with a count of 1 only the unknown id is read, no zone shows it, and it is culled.
   const U32 zones[] = {state.zoneCount() + 5, 0};
   const SphereF visible(Point3F(0.0f, 20.0f, 0.0f), 1.0f);
   EXPECT_FALSE(state.isCulled(visible, zones, 2));
   EXPECT_TRUE(state.isCulled(visible, zones, 1));
   EXPECT_EQ(nullptr, state.zoneState(state.zoneCount()));
}

// An occluding volume over y 10..40: what lies wholly inside it is occluded for objects, spheres and
// oriented boxes alike; with zone culling off nothing is occluded and only the frustum decides.
TEST_F(CullObjectsTest, OccludersHideWhatTheyWhollyContain)
{
   SceneObject* behindOccluder = at(0.0f, 20.0f, StaticShapeObjectType);
   SceneObject* pastOccluder = at(0.0f, 60.0f, StaticShapeObjectType);
   // Spans y 39 to 41 and so sticks out past the occluder's end at y = 40. Partly covered is not
   // occluded.
   SceneObject* straddling = at(0.0f, 40.0f, StaticShapeObjectType);
   scene.manager.getZoneManager()->updateZoningState();
   // Six planes facing inwards: y from 10 to 40, x and z from -5 to 5.
   const PlaneF box[] = {PlaneF(0.0f, 1.0f, 0.0f, -10.0f), PlaneF(0.0f, -1.0f, 0.0f, 40.0f),
                         PlaneF(1.0f, 0.0f, 0.0f, 5.0f),   PlaneF(-1.0f, 0.0f, 0.0f, 5.0f),
                         PlaneF(0.0f, 0.0f, 1.0f, 5.0f),   PlaneF(0.0f, 0.0f, -1.0f, 5.0f)};
   const SceneCullingVolume occluder(SceneCullingVolume::Occluder, 2.0f, box, 6);
   const U32 zones[] = {0};
   MatrixF place;
   place.setPosition(Point3F(0.0f, 20.0f, 0.0f));
   // The same centre and size as behindOccluder, so object, sphere and oriented box are all asked
   // about the same spot.
   const OrientedBox3F hiddenBox(place, Point3F(2.0f, 2.0f, 2.0f));
   const SphereF hiddenSphere(Point3F(0.0f, 20.0f, 0.0f), 1.0f);
   const SphereF farSphere(Point3F(0.0f, 60.0f, 0.0f), 1.0f);
   {
      SceneCullingVolumeState state(&scene.manager, viewAlongY());
      state.addCullingVolumeToZone(0, state.rootVolume());
      // Asked before the occluder is added, which shows that the later answer comes from the
      // occluder and not from the object's place.
      EXPECT_FALSE(state.isOccluded(behindOccluder));
      state.addCullingVolumeToZone(0, occluder);
      EXPECT_TRUE(state.isOccluded(behindOccluder));
      EXPECT_FALSE(state.isOccluded(pastOccluder));
      EXPECT_FALSE(state.isOccluded(straddling));
      EXPECT_EQ((std::vector<SceneObject*>{pastOccluder, straddling}),
                cull(state, {behindOccluder, pastOccluder, straddling}, 0));
      EXPECT_TRUE(state.isCulled(hiddenSphere, zones, 1));
      EXPECT_TRUE(state.isCulled(hiddenBox, zones, 1));
      EXPECT_FALSE(state.isCulled(farSphere, zones, 1));
   }
   // The occluder is added to the new state just as before, so the switch is the only difference
   // behind the opposite answers.
   SceneManager::smDisableZoneCulling = true;
   SceneCullingVolumeState state(&scene.manager, viewAlongY());
   state.addCullingVolumeToZone(0, state.rootVolume());
   state.addCullingVolumeToZone(0, occluder);
   EXPECT_FALSE(state.isOccluded(behindOccluder));
   EXPECT_FALSE(state.isCulled(hiddenSphere, zones, 1));
   EXPECT_FALSE(state.isCulled(hiddenBox, zones, 1));
}
} // namespace
