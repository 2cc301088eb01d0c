// The render path of the scene manager on the recording device: the culled set against a brute
// force frustum test, the locked cull, the editor's mask, minimap materials, bounding boxes, the
// missing default pass and the eased ambient colour.

#include "console/simTestSupport.h"
#include "gfx/recordingDevice.h"
#include "platform/platformAssert.h"
#include "platform/platformTime.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/sceneSimpleZone.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
/// A batched draw that notes when it was asked for and when it drew: how many objects had
/// submitted and drawn by then.
class NotingBatch : public SceneDeferredBatch
{
public:
   // Log and set are held by reference and must outlive the batch. The set has to be the live one,
   // because its size is read at the moment the batch draws.
   NotingBatch(std::vector<std::string>& log, const char* name, const std::set<SceneObject*>& drawn)
       : mLog(log), mName(name), mDrawn(drawn)
   {
   }
   void ask() { mLog.push_back("ask " + mName); }
   // Defined below SubmittingBox, whose static counter it reads.
   void renderBatches(SceneRenderState*) override;

private:
   std::vector<std::string>& mLog;
   std::string mName;
   const std::set<SceneObject*>& mDrawn;
};

/// Draws through an object instance that records the object.
class SubmittingBox : public SceneTest::BoxObject
{
public:
   explicit SubmittingBox(U32 type) : BoxObject(type) {}
   // Runs while the scene collects its visible objects and draws nothing itself. It queues an
   // instance whose delegate calls draw later, when the pass runs, so submitted and drawn can
   // differ in between.
   void submitRenderInstances(SceneRenderState* state) override
   {
      submitted++;
      if (batch)
      {
         // Logged before the batch is handed over, so the log has the asks in the order in which
         // the manager received the batches.
         batch->ask();
         state->getSceneManager()->addDeferredBatch(batch);
      }
      ObjectRenderInst* inst = state->getRenderPass()->allocInst<ObjectRenderInst>();
      // The type is what the bins sort by; the fixture's pass has a RenderObjectMgr to take object
      // instances.
      inst->type = RenderInstType::Object().key();
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &SubmittingBox::draw);
      state->getRenderPass()->addInstance(inst);
   }
   // The set pointer is not checked, so an object must get its set before the first render; the
   // fixture's place does that.
   void draw(ObjectRenderInst*, SceneRenderState*, MatInstance*) { drawn->insert(this); }
   std::set<SceneObject*>* drawn = nullptr;
   NotingBatch* batch = nullptr;
   // One counter for all boxes, never reset by the fixture. A test that reads it sets it to 0
   // first.
   static inline U32 submitted = 0;
};

// Writes an entry such as "first after 3 submitted, 0 drawn", which fixes the moment of the draw
// between the submissions and the pass.
void NotingBatch::renderBatches(SceneRenderState*)
{
   mLog.push_back(mName + " after " + std::to_string(SubmittingBox::submitted) + " submitted, " +
                  std::to_string(mDrawn.size()) + " drawn");
}

/// A wall whose silhouette is its face towards a camera looking along +y.
class WallBox : public SubmittingBox
{
public:
   // Without the flag the box would be drawn like the others but would not be taken as an
   // occluder.
   WallBox() : SubmittingBox(StaticShapeObjectType) { mObjectFlags |= OccluderFlag; }
   void buildSilhouette(const SceneRenderState*, Vector<Point3F>& points) override
   {
      const Box3F& box = getWorldBox();
      // The four corners of the face at the smallest y, in order around its edge, so that each
      // neighbouring pair forms one side of the occluding volume.
      points.push_back(box.minExtents);
      points.push_back(Point3F(box.maxExtents.x, box.minExtents.y, box.minExtents.z));
      points.push_back(Point3F(box.maxExtents.x, box.minExtents.y, box.maxExtents.z));
      points.push_back(Point3F(box.minExtents.x, box.minExtents.y, box.maxExtents.z));
   }
};

// The drawer hook is a plain function, so it reaches the test's list through this pointer. The
// pointer is not checked: set it before installing the hook.
std::vector<std::string>* gBoxLog = nullptr;
void logWireCube(const Point3F& center, const Point3F& size, const ColorI& color)
{
   char line[128];
   // %g prints whole numbers without a decimal point, which keeps the expected lines short: "cube
   // 0 21 1 size 2 2 4". The colour is left out of the line.
   std::snprintf(line, sizeof(line), "cube %g %g %g size %g %g %g", center.x, center.y, center.z, size.x,
                 size.y, size.z);
   gBoxLog->push_back(line);
}

class SceneRenderTest : public SimTest::SimFixture
{
protected:
   // The simulation is started by the base class before any object is made. The device's frustum
   // and matrix are then set, because the views in these tests are read from the device.
   void SetUp() override
   {
      SimFixture::SetUp();
      // The name matters: the scene manager looks for its default pass under it, and the last test
      // shows what happens when there is none.
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(SimTest::make<RenderObjectMgr>());
      // Sides at 45 degrees, near 1 and far 150: at y = 30 the view spans x from -30 to 30.
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 150.0f, false);
      lookAlong(0.0f);
   }
   // The switches and the drawer are static, so they are cleared here even when a test stops early
   // at an ASSERT.
   void TearDown() override
   {
      SceneManager::smDisableZoneCulling = false;
      SceneManager::smLockCull = false;
      SceneManager::smRenderBoundingBoxes = false;
      SceneManager::setEditorEnabled(false);
      SceneManager::setWireCubeDrawer(nullptr);
      SimFixture::TearDown();
   }

   /// The camera at the origin turned by 'angle' about z (0 looks along +y).
   void lookAlong(F32 angle)
   {
      MatrixF cameraToWorld(EulerAnglesF(0.0f, 0.0f, angle));
      MatrixF worldToCamera = cameraToWorld;
      // The device holds the world-to-camera matrix, so the camera's own placement has to be
      // inverted.
      worldToCamera.affineInverse();
      device.setWorldMatrix(worldToCamera);
   }

   SubmittingBox* box(const Point3F& min, const Point3F& max, U32 type = StaticShapeObjectType)
   {
      return place(new SubmittingBox(type), min, max);
   }

   /// An occluding wall whose silhouette is its face towards -y.
   WallBox* wallBox(const Point3F& min, const Point3F& max) { return place(new WallBox, min, max); }

   /// Puts the object in the scene with that world box, noting what it draws.
   template<class T> T* place(T* made, const Point3F& min, const Point3F& max)
   {
      made->drawn = &drawn;
      // The transform set next is the identity, so the object box given here is also the world
      // box.
      made->setObjBox(Box3F(min, max));
      made->setTransform(MatrixF());
      scene.manager.insertObject(made);
      // This list is what bruteForce and the zone check walk. An object missing from it would be
      // drawn without being expected.
      scene.objects.push_back(made);
      return made;
   }

   void scatter(U32 count)
   {
      // A fixed seed gives the same layout on every run, so a failure can be repeated.
      std::mt19937 random(1234);
      std::uniform_real_distribution<F32> spread(-200.0f, 200.0f);
      std::uniform_real_distribution<F32> size(0.1f, 6.0f);
      for (U32 i = 0; i < count; i++)
      {
         // Heights are scaled down to -20..20, so the objects form a broad, flat field around the
         // camera rather than a cube.
         const Point3F at(spread(random), spread(random), spread(random) * 0.1f);
         const F32 half = size(random);
         // The types alternate, so half of the objects go through the zone walk and the other half
         // are judged by the frustum alone.
         box(at - Point3F(half, half, half), at + Point3F(half, half, half),
             i % 2 ? StaticShapeObjectType : StaticObjectType);
      }
   }

   std::set<SceneObject*> render(ScenePassType type = SPT_Diffuse, U32 mask = 0xFFFFFFFF)
   {
      // The set is filled by the draw delegates, so the result holds what really reached the
      // pass's bins, not just what passed the cull.
      drawn.clear();
      scene.manager.renderView(type, mask);
      return drawn;
   }

   /// What a plain test against the six planes of the device's view keeps.
   std::set<SceneObject*> bruteForce()
   {
      // Takes the device's present view, so it follows the real camera even while the cull is
      // locked. An object cut by a plane counts as visible; only -1 leaves it out.
      SceneViewState view = SceneViewState::fromDevice();
      const PlaneF* planes = view.frustum.getPlanes();
      std::set<SceneObject*> visible;
      for (SceneTest::BoxObject* object : scene.objects)
         if (CullingTests::classify(planes, 6, object->getWorldBox()) != -1)
            visible.insert(object);
      return visible;
   }

   // Declared ahead of the scene, so the device is created first and destroyed last.
   GFXTest::RecordingDevice device;
   SceneTest::PrivateScene scene;
   RenderPassManager* pass = nullptr;
   std::set<SceneObject*> drawn;
};

TEST_F(SceneRenderTest, SubmittedSetEqualsTheBruteForceFrustumTest)
{
   scatter(300);
   for (bool zoneCullingOff : {true, false})
   {
      SceneManager::smDisableZoneCulling = zoneCullingOff;
      const std::set<SceneObject*> expected = bruteForce();
      // Guards against two empty or nearly empty sets agreeing with each other.
      ASSERT_GT(expected.size(), 10u);
      EXPECT_EQ(expected, render()) << zoneCullingOff;
   }
   EXPECT_EQ(2u, scene.manager.getRenderCount());
}

TEST_F(SceneRenderTest, OccludersHideWhatIsWhollyBehindThem)
{
   WallBox* wall = wallBox(Point3F(-5.0f, 10.0f, -5.0f), Point3F(5.0f, 11.0f, 5.0f));
   SubmittingBox* hidden = box(Point3F(-1.0f, 30.0f, -1.0f), Point3F(1.0f, 32.0f, 1.0f));
   // At y = 30 the wall's shadow spans x from -15 to 15.
   SubmittingBox* beside = box(Point3F(20.0f, 30.0f, -1.0f), Point3F(22.0f, 32.0f, 1.0f));
   // Spans x 12 to 18 and so crosses the shadow's edge at 15: a part showing is enough to be
   // drawn.
   SubmittingBox* peeking = box(Point3F(12.0f, 30.0f, -1.0f), Point3F(18.0f, 32.0f, 1.0f));
   EXPECT_EQ((std::set<SceneObject*>{wall, beside, peeking}), render());
   (void)hidden;

   const S32 saved = SceneManager::smMaxOccludersPerZone;
   // With no occluder kept, the hidden box returns and all four objects are drawn. The old value
   // is put back by hand, because TearDown does not cover this setting.
   SceneManager::smMaxOccludersPerZone = 0;
   EXPECT_EQ(4u, render().size());
   SceneManager::smMaxOccludersPerZone = saved;
}

TEST_F(SceneRenderTest, ZonesSeenWholeStillHonourTheirOccluders)
{
   // The camera stands in a hall; past it lie two rooms wholly in view, each overlapping the one
   // before so the zones connect. The first room holds a wall whose shadow hides a box behind it;
   // the second holds no occluder. Objects wholly inside a room seen whole skip the plane tests:
   // the wall must keep its room from counting as seen whole.
   auto zone = [&](const Point3F& centre, const Point3F& size)
   {
      SceneSimpleZone* made = new SceneSimpleZone;
      made->setZoneGroup(1);
      made->setScale(size);
      made->setTransform(MatrixF(EulerAnglesF(0.0f, 0.0f, 0.0f), centre));
      scene.manager.insertObject(made);
      return made;
   };
   // The hall covers y -1 to 49 and the first room y 48 to 72 with x -12 to 12, so they share y 48
   // to 49. The second room covers x 8 to 32 and y 68 to 92 and overlaps the first in x 8 to 12, y
   // 68 to 72.
   std::vector<SceneSimpleZone*> zones = {zone(Point3F(0.0f, 24.0f, 0.0f), Point3F(100.0f, 50.0f, 40.0f)),
                                          zone(Point3F(0.0f, 60.0f, 0.0f), Point3F(24.0f, 24.0f, 20.0f)),
                                          zone(Point3F(20.0f, 80.0f, 0.0f), Point3F(24.0f, 24.0f, 20.0f))};

   // The face stands at y = 50 with x -10 to 10, so its shadow reaches x = 12 at y = 60, where the
   // hidden box is, and x = 16 at y = 80, short of the box in the second room.
   WallBox* wall = wallBox(Point3F(-10.0f, 50.0f, -9.0f), Point3F(10.0f, 51.0f, 9.0f));
   SubmittingBox* hidden = box(Point3F(-1.0f, 60.0f, -1.0f), Point3F(1.0f, 62.0f, 1.0f));
   SubmittingBox* inSecondRoom = box(Point3F(20.0f, 80.0f, -1.0f), Point3F(22.0f, 82.0f, 1.0f));
   // Starts beyond the first room's side at x = 12. The wall's shadow reaches x = 14 at y = 70 and
   // so ends inside this box, which leaves part of it in view.
   SubmittingBox* acrossRooms = box(Point3F(13.0f, 70.0f, -1.0f), Point3F(15.0f, 71.0f, 1.0f));
   scene.manager.getZoneManager()->updateZoningState();

   // The second frame must give the same answer, so nothing kept from the first render may change
   // the result.
   for (int frame = 0; frame < 2; frame++)
      EXPECT_EQ((std::set<SceneObject*>{wall, inSecondRoom, acrossRooms}), render()) << frame;
   (void)hidden;

   // The zones were made by this test and are not in scene.objects, so it takes them out of the
   // scene before deleting them.
   for (SceneSimpleZone* made : zones)
   {
      scene.manager.extractObject(made);
      delete made;
   }
}

TEST_F(SceneRenderTest, ZoneCullingAnswersAsEveryVolumeOfTheObjectsZonesWould)
{
   // A 4 x 4 grid of overlapping rooms in front of the camera, walls hiding parts of three of them
   // and boxes everywhere, many across rooms or the view's edges. Each box's fate is worked out
   // again from the volumes its zones hold after the render, with no shortcut.
   std::vector<SceneSimpleZone*> zones;
   for (U32 row = 0; row < 4; row++)
      for (U32 column = 0; column < 4; column++)
      {
         SceneSimpleZone* made = new SceneSimpleZone;
         made->setZoneGroup(1);
         // Rooms 41 wide stand 40 apart, so neighbours overlap by 1 and connect. Together they
         // span x -80.5 to 80.5 and y -0.5 to 160.5, with the camera at the meeting of two rooms.
         made->setScale(Point3F(41.0f, 41.0f, 41.0f));
         made->setTransform(MatrixF(EulerAnglesF(0.0f, 0.0f, 0.0f),
                                    Point3F(-60.0f + 40.0f * F32(column), 20.0f + 40.0f * F32(row), 0.0f)));
         scene.manager.insertObject(made);
         zones.push_back(made);
      }
   wallBox(Point3F(-30.0f, 50.0f, -15.0f), Point3F(-5.0f, 51.0f, 12.0f));
   wallBox(Point3F(5.0f, 90.0f, -12.0f), Point3F(40.0f, 91.0f, 15.0f));
   wallBox(Point3F(-25.0f, 120.0f, -18.0f), Point3F(25.0f, 121.0f, 18.0f));
   std::mt19937 random(4040);
   std::uniform_real_distribution<F32> across(-80.0f, 80.0f), ahead(0.0f, 160.0f), height(-20.0f, 20.0f);
   std::uniform_real_distribution<F32> size(0.2f, 3.0f);
   for (U32 i = 0; i < 600; i++)
   {
      const Point3F at(across(random), ahead(random), height(random));
      const F32 half = size(random);
      box(at - Point3F(half, half, half), at + Point3F(half, half, half));
   }
   scene.manager.getZoneManager()->updateZoningState();

   const SceneViewState view = SceneViewState::fromDevice();
   for (int frame = 0; frame < 2; frame++)
   {
      drawn.clear();
      // The state is built here instead of going through render(), because the volumes collected
      // in its zones are examined after the scene has been drawn.
      SceneRenderState state(&scene.manager, SPT_Diffuse, view, pass);
      scene.manager.renderScene(&state, 0xFFFFFFFF);

      SceneCullingVolumeState& culling = state.getCullingState();
      const PlaneF* planes = culling.getFrustum().getPlanes();
      std::set<SceneObject*> expected;
      for (SceneTest::BoxObject* object : scene.objects)
      {
         const Box3F& worldBox = object->getWorldBox();
         bool nearFarTested = false;
         S32 result = SceneZoneCullingState::Undecided;
         // Walks the object's zones until one of them decides. Undecided passes the question on to
         // the next zone; any other answer is final.
         for (const SceneZoneRef* ref = object->firstZoneRef();
              ref && result == SceneZoneCullingState::Undecided; ref = ref->nextInObject)
         {
            SceneZoneCullingState* zone = culling.zoneState(ref->zone);
            // A zone without including volumes was not reached from the camera and can show
            // nothing, so it neither decides nor triggers the near and far test.
            if (!zone || !zone->hasIncluders())
               continue;
            if (!nearFarTested)
            {
               nearFarTested = true;
               // Near and far are tested once for each object, not once for each zone. Wholly
               // beyond either of them the result stays Undecided, and the object is not expected.
               if (CullingTests::planeTest(planes[ViewFrustum::PlaneNear], worldBox) == -1 ||
                   CullingTests::planeTest(planes[ViewFrustum::PlaneFar], worldBox) == -1)
                  break;
            }
            result = zone->test(worldBox, false, SceneManager::smMaxOccludersPerZone);
         }
         // Occluded and still Undecided both count as not drawn; an object needs one zone that
         // shows it.
         if (result == SceneZoneCullingState::Visible)
            expected.insert(object);
      }
      EXPECT_EQ(expected, drawn) << frame;
      // The walls hide something, and the view's edges cut through rooms.
      const std::set<SceneObject*> inFrustum = bruteForce();
      // More than 20 boxes that the frustum alone would keep must be hidden, and more than 150
      // must remain. Otherwise the comparison above could pass without testing much.
      EXPECT_LT(expected.size() + 20, inFrustum.size()) << frame;
      EXPECT_GT(expected.size(), 150u) << frame;
   }

   for (SceneSimpleZone* made : zones)
   {
      scene.manager.extractObject(made);
      delete made;
   }
}

TEST_F(SceneRenderTest, DeferredBatchesDrawOnceAfterEveryObjectSubmittedAndBeforeThePassRuns)
{
   std::vector<std::string> log;
   // The batches refer to the log and to the fixture's set, so the log is declared before them.
   NotingBatch first(log, "first", drawn), second(log, "second", drawn);
   SubmittingBox* a = box(Point3F(-1, 9, -1), Point3F(1, 11, 1));
   SubmittingBox* b = box(Point3F(-1, 19, -1), Point3F(1, 21, 1));
   box(Point3F(-1, 29, -1), Point3F(1, 31, 1));
   // The names are crossed with the order of creation, so an order taken from either would not
   // match by accident.
   a->batch = &second;
   b->batch = &first;
   SubmittingBox::submitted = 0;
   EXPECT_EQ(3u, render().size());
   // The container's order decides which object submits first; the batches draw in the order asked.
   ASSERT_EQ(4u, log.size());
   // Cuts off the four characters of "ask " and leaves the batch's name.
   const std::string firstAsked = log[0].substr(4), secondAsked = log[1].substr(4);
   EXPECT_NE(firstAsked, secondAsked);
   // "3 submitted" includes the box that has no batch, so the draw waits for every object and not
   // just for those that asked. "0 drawn" shows that the pass has not yet run.
   EXPECT_EQ(firstAsked + " after 3 submitted, 0 drawn", log[2]);
   EXPECT_EQ(secondAsked + " after 3 submitted, 0 drawn", log[3]);

   // The list is emptied by the render: a render in which nobody asks draws no batch.
   a->batch = nullptr;
   b->batch = nullptr;
   log.clear();
   render();
   EXPECT_TRUE(log.empty());
}

TEST_F(SceneRenderTest, LockedCullKeepsTheSetWhileTheCameraTurns)
{
   scatter(200);
   const std::set<SceneObject*> ahead = render();
   SceneManager::smLockCull = true;
   // Half a turn, so the camera now looks along -y and a cull that followed it would keep quite
   // different objects.
   lookAlong(3.1415927f);
   EXPECT_EQ(ahead, render());
   // The image follows the real camera.
   EXPECT_EQ(device.worldMatrix(), pass->storedSceneMatrix(false));
   // Only the diffuse pass is locked.
   EXPECT_EQ(bruteForce(), render(SPT_Reflect));
   SceneManager::smLockCull = false;
   const std::set<SceneObject*> behind = render();
   EXPECT_EQ(bruteForce(), behind);
   // Without this check the locked comparison would prove nothing, as both directions might happen
   // to hold the same objects.
   EXPECT_NE(ahead, behind);
}

// A plane reflector never appears in a reflection; outside zone culling, and for objects that are
// not zone culled, the frustum alone decides.
TEST_F(SceneRenderTest, ReflectionsLeaveOutTheirOwnReflectors)
{
   SubmittingBox* mirror = box(Point3F(-1.0f, 20.0f, -1.0f), Point3F(1.0f, 22.0f, 1.0f));
   SubmittingBox* plain = box(Point3F(3.0f, 20.0f, -1.0f), Point3F(5.0f, 22.0f, 1.0f));
   SubmittingBox* unzoned = box(Point3F(-5.0f, 20.0f, -1.0f), Point3F(-3.0f, 22.0f, 1.0f), StaticObjectType);
   mirror->setHasPlaneReflector(true);
   // Marked like the mirror but of a type that is not zone culled, so it stays in the reflection.
   unzoned->setHasPlaneReflector(true);
   const std::set<SceneObject*> all = {mirror, plain, unzoned};
   EXPECT_EQ(all, render());
   EXPECT_EQ((std::set<SceneObject*>{plain, unzoned}), render(SPT_Reflect));
   SceneManager::smDisableZoneCulling = true;
   // With zone culling off the reflector check is not made, and even the mirror shows.
   EXPECT_EQ(all, render(SPT_Reflect));
   SceneManager::smDisableZoneCulling = false;
}

TEST_F(SceneRenderTest, ViewportAndScreenScaleCountTheTargetsPixels)
{
   StrongRefPtr<GFXTest::RecordingTarget> target = device.makeTarget("view", Point2I(100, 50));
   device.bindRenderTarget(target);
   device.applyViewport(RectI(10, 4, 80, 40));
   struct Case
   {
      F32 scale;
      RectI scaled;
   };
   // The frustum is 2 wide and 2 high at near distance 1: the screen scale is half the pixels.
   const Case cases[] = {
       {1.0f, RectI(10, 4, 80, 40)},
       {2.0f, RectI(20, 8, 160, 80)},
       // Each component truncated on its own.
       {1.5f, RectI(15, 6, 120, 60)},
       {1.25f, RectI(12, 5, 100, 50)},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.scale);
      // The scale changes after the viewport was applied. The viewport stays in unscaled units and
      // only scaledViewport follows: at 1.25 its left edge is 10 * 1.25 = 12.5, cut to 12.
      target->setScale(c.scale);
      const SceneViewState view = SceneViewState::fromDevice();
      EXPECT_EQ(view.viewport, RectI(10, 4, 80, 40));
      EXPECT_EQ(view.scaledViewport, c.scaled);
      SceneRenderState state(&scene.manager, SPT_Diffuse, view, pass, false);
      EXPECT_EQ(state.getViewport(), c.scaled);
      // At scale 2 the scaled viewport is 160 wide, which gives 160 / 2 = 80 pixels for each unit
      // at the near distance.
      EXPECT_FLOAT_EQ(state.getWorldToScreenScale().x, F32(c.scaled.extent.x) / 2.0f);
      EXPECT_FLOAT_EQ(state.getWorldToScreenScale().y, F32(c.scaled.extent.y) / 2.0f);
   }
}

TEST_F(SceneRenderTest, EditorTakesEveryTypeButTheMinimapInDiffusePasses)
{
   SubmittingBox* wall = box(Point3F(-1.0f, 20.0f, -1.0f), Point3F(1.0f, 21.0f, 1.0f), WallObjectType);
   // Static so that the lambda can use it without a capture, which it needs in order to convert to
   // a plain function pointer.
   static U32 seenMask = 0;
   static void (*onRender)(SceneManager*, const SceneRenderState*) =
       [](SceneManager*, const SceneRenderState* state) { seenMask = state->getObjectMask(); };
   // The signal is shared by all scene managers, so the callback has to be removed at the end or
   // later tests would go on calling it.
   SceneManager::getScenePostRenderSignal().insertByOrder(onRender);

   EXPECT_TRUE(render(SPT_Diffuse, StaticShapeObjectType).empty());
   SceneManager::setEditorEnabled(true);
   EXPECT_EQ(std::set<SceneObject*>{wall}, render(SPT_Diffuse, StaticShapeObjectType));
   // Every bit but one: the editor replaces the caller's mask in diffuse passes and leaves out
   // only the minimap's bit. The reflection below keeps the mask it was given.
   EXPECT_EQ(0xEFFFFFFFu, seenMask);
   render(SPT_Reflect, StaticShapeObjectType);
   EXPECT_EQ(U32(StaticShapeObjectType), seenMask);
   SceneManager::getScenePostRenderSignal().removeDelegate(onRender);
}

TEST_F(SceneRenderTest, MinimapRendersResolveMinimapVariantsOutsideReflections)
{
   // Made-up addresses that serve only as distinct values. They are compared and returned, never
   // dereferenced.
   static MatInstance* const plain = reinterpret_cast<MatInstance*>(0x100);
   static MatInstance* const minimap = reinterpret_cast<MatInstance*>(0x200);
   static MatInstance* const overridden = reinterpret_cast<MatInstance*>(0x300);
   SceneRenderState::setMinimapVariantHook([](MatInstance* material)
                                           { return material == plain ? minimap : material; });
   struct Case
   {
      ScenePassType type;
      U32 mask;
      bool withOverride;
      MatInstance* expected;
   };
   // The last case fixes the order: the minimap variant is chosen first and the override sees that
   // result. The other way round the override would pass plain through unchanged, and the answer
   // would be minimap.
   const Case cases[] = {{SPT_Diffuse, MinimapRenderableObjectType, false, minimap},
                         {SPT_Shadow, MinimapRenderableObjectType, false, minimap},
                         {SPT_Reflect, MinimapRenderableObjectType, false, plain},
                         {SPT_Diffuse, StaticObjectType, false, plain},
                         {SPT_Diffuse, MinimapRenderableObjectType, true, overridden}};
   for (const Case& c : cases)
   {
      SceneRenderState state(&scene.manager, c.type, SceneViewState::fromDevice(), pass);
      state.setObjectMask(c.mask);
      if (c.withOverride)
         state.setMaterialOverride(nullptr, [](void*, MatInstance* material)
                                   { return material == minimap ? overridden : material; });
      EXPECT_EQ(c.expected, state.resolveMaterial(plain));
      // Null comes back as null in every case, with or without an override.
      EXPECT_EQ(nullptr, state.resolveMaterial(nullptr));
   }
   // The hook is static and TearDown does not clear it, so the test does.
   SceneRenderState::setMinimapVariantHook(nullptr);
}

TEST_F(SceneRenderTest, BoundingBoxesOncePerObjectInDiffusePassesOnly)
{
   box(Point3F(-1.0f, 20.0f, -1.0f), Point3F(1.0f, 22.0f, 3.0f));
   box(Point3F(4.0f, 40.0f, 0.0f), Point3F(6.0f, 42.0f, 2.0f));
   box(Point3F(0.0f, -40.0f, 0.0f), Point3F(1.0f, -39.0f, 1.0f)); // behind the camera
   SubmittingBox* global = box(Point3F(0.0f, 5.0f, 0.0f), Point3F(1.0f, 6.0f, 1.0f));
   // Drawn like the others, which makes three objects, but it gets no cube: only two lines are
   // expected.
   global->useGlobalBounds();
   std::vector<std::string> cubes;
   gBoxLog = &cubes;
   SceneManager::setWireCubeDrawer(&logWireCube);
   SceneManager::smRenderBoundingBoxes = true;

   // Empties the recorded calls, so the count below covers this render alone.
   device.takeCalls();
   EXPECT_EQ(3u, render().size());
   // The cubes arrive in the order of the scene's container, which the test does not depend on.
   std::sort(cubes.begin(), cubes.end());
   EXPECT_EQ((std::vector<std::string>{"cube 0 21 1 size 2 2 4", "cube 5 41 1 size 2 2 2"}), cubes);
   const std::vector<std::string> calls = device.takeCalls();
   // One debug event encloses all the cubes; it is not opened again for each object.
   EXPECT_EQ(1, std::count(calls.begin(), calls.end(),
                           "beginDebugEvent 255 255 255 255 Scene_renderBoundingBoxes"));

   for (ScenePassType type : {SPT_Reflect, SPT_Shadow})
   {
      cubes.clear();
      render(type);
      EXPECT_TRUE(cubes.empty());
      const std::vector<std::string> later = device.takeCalls();
      EXPECT_EQ(0, std::count(later.begin(), later.end(),
                              "beginDebugEvent 255 255 255 255 Scene_renderBoundingBoxes"));
   }
   // The list is a local of this test, so the pointer must not outlive it.
   gBoxLog = nullptr;
}

namespace
{
// A global because the query is a lambda without a capture.
SceneObject* gRenderedControl = nullptr;
}

TEST_F(SceneRenderTest, TheRenderedControlObjectIsAppendedOnceWhenCulled)
{
   SubmittingBox* ahead = box(Point3F(-1.0f, 20.0f, -1.0f), Point3F(1.0f, 22.0f, 1.0f));
   SubmittingBox* behind = box(Point3F(0.0f, -40.0f, 0.0f), Point3F(1.0f, -39.0f, 1.0f));
   const SceneManager::ControlObjectQuery saved = SceneManager::renderedControlQuery();
   SceneManager::setRenderedControlQuery([]() { return gRenderedControl; });
   // No control object, one the cull drops and one it keeps. The second must be added to the set,
   // and the third must not be added again.
   const struct
   {
      SceneObject* control;
      std::set<SceneObject*> drawn;
   } cases[] = {
       {nullptr, {ahead}},
       {behind, {ahead, behind}},
       {ahead, {ahead}},
   };
   for (const auto& c : cases)
   {
      gRenderedControl = c.control;
      SubmittingBox::submitted = 0;
      EXPECT_EQ(c.drawn, render());
      // The set cannot hold an object twice, so only this count would reveal a control object
      // submitted a second time.
      EXPECT_EQ(c.drawn.size(), SubmittingBox::submitted);
   }
   gRenderedControl = nullptr;
   SceneManager::setRenderedControlQuery(saved);
}

TEST_F(SceneRenderTest, CameraZoneGivesTheAmbientTargetAndSettingItTwiceKeepsTheEasing)
{
   SceneSimpleZone* room = new SceneSimpleZone;
   room->setUseAmbientLightColor(true);
   room->setAmbientLightColor(ColorF(1.0f, 0.1f, 0.1f, 1.0f));
   // The room keeps its default place at the origin, where the camera stands, so it is the
   // camera's zone in the renders below.
   scene.manager.insertObject(room);
   render();
   AmbientLightInterpolator& ambient = scene.manager.ambientLight();
   EXPECT_EQ(ColorF(1.0f, 0.1f, 0.1f, 1.0f), ambient.target());
   EXPECT_TRUE(ambient.isTransitioning());

   Platform::advanceTime(1000);
   ambient.update();
   // Half of the way: 0.55 lies midway between 0.1 and the target's 1.
   EXPECT_NEAR(0.55f, ambient.current().red, 1e-3f);
   // Setting the same target must not restart the easing. If it did, the next 1000 would again end
   // part of the way, and the red value would fall short of 1.
   render(); // the same target again
   Platform::advanceTime(1000);
   ambient.update();
   EXPECT_FLOAT_EQ(1.0f, ambient.current().red);
   EXPECT_FALSE(ambient.isTransitioning());

   scene.manager.extractObject(room);
   delete room;
}

class ExitingAssertHandler : public PlatformAssert
{
public:
   // The death test matches what is written to stderr, so the message goes there. _Exit then ends
   // the process at once with code 3, without running destructors or exit handlers that could
   // change the outcome.
   bool handleAssert(Type, const char*, U32, const char* message) override
   {
      std::fprintf(stderr, "%s\n", message);
      std::_Exit(3);
   }
};

TEST(SceneManagerDeathTest, MissingDiffusePassIsFatal)
{
   // In this style the child process starts the test program afresh and runs just this test,
   // instead of carrying on from a fork of the parent.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // The statements run in the child, so the replaced handler and the started simulation do not
   // touch other tests. The handler goes in first; console and simulation start before the scene
   // is built, and no pass is made, so the fetch finds none.
   EXPECT_EXIT(
       {
          PlatformAssert::uninstall();
          PlatformAssert::install(new ExitingAssertHandler);
          SimTest::SimFixture* unused = nullptr;
          (void)unused;
          ConsoleTest::startConsole();
          Sim::startUp();
          SceneTest::PrivateScene scene;
          scene.manager.fetchDefaultRenderPass();
       },
       ::testing::ExitedWithCode(3),
       "SceneManager::_setDefaultRenderPass - No DiffuseRenderPassManager defined!  Must be set up in "
       "script!");
}
} // namespace
