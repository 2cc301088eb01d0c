/*
 * Checks which reflectors get rendered in an update, in what order and until when, together with
 * the texture sizes, mirror geometry and descriptions behind them. The fixture gives the global
 * ReflectionManager a timer that stands still until a FixedReflector is rendered and adds its
 * cost, so the time budget plays out the same on every machine. Scores come from calcScore(), the
 * sort reads them, and the rendered names gather in a log that the tests compare. Manager, sim
 * objects and script names are shared between cases, so a case has to unregister its reflectors
 * and delete its effect before the next one starts. The ReflectorSizes and ReflectorGeometry tests
 * call static functions and need no fixture.
 */
#include "scene/reflectionManager.h"

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/screenshot.h"
#include "math/mFrustum.h"
#include "math/mPoint4.h"
#include "platform/platformTime.h"
#include "platform/platformTimer.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "scene/reflector.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// A timer the test moves: each rendered reflector adds its cost.
class DrivenTimer : public PlatformTimer
{
public:
   // Time passes solely through writes to 'now', so without a render between two calls the answer
   // is the same.
   S32 elapsedMs() override { return now - start; }
   void restart() override { start = now; }
   S32 now = 0;
   S32 start = 0;
};

/// A reflector with a fixed score whose render costs time on the driven timer.
class FixedReflector : public ReflectorBase
{
public:
   // Name, timer and log are kept as bare pointers, so all three must outlive the reflector.
   FixedReflector(const char* name, F32 fixedScore, S32 cost, DrivenTimer* timer, std::string* log)
       : mName(name), mFixed(fixedScore), mCost(cost), mTimer(timer), mLog(log)
   {
   }
   // The result is also stored in 'score', because that field is what sortByScore() orders by;
   // returning it alone would leave the sort with an old value.
   F32 calcScore(const ReflectParams&) override { return score = mFixed; }
   // Appending the name makes the log a record of render order, and moving the timer makes the
   // manager see this render as having used up 'mCost' milliseconds.
   void updateReflection(const ReflectParams& params) override
   {
      *mLog += mName;
      mTimer->now += mCost;
      // Without a culling frustum the width of the previous render stays in place.
      if (params.culler)
         nearWidth = params.culler->getNearRight() - params.culler->getNearLeft();
   }

   /// The width of the near rectangle of the last render's culling frustum.
   F32 nearWidth = 0.0f;

private:
   const char* mName;
   F32 mFixed;
   S32 mCost;
   DrivenTimer* mTimer;
   std::string* mLog;
};

// Sets the position alone, so the axes stay those of a fresh matrix, with +y as the viewing
// direction.
MatrixF cameraAt(const Point3F& position)
{
   MatrixF camera;
   camera.setPosition(position);
   return camera;
}

// The near rectangle is 0.2 wide and 0.15 high, the 4:3 shape of the 640 × 480 viewport in
// update(). At near distance 0.1 its sides open 45 degrees to the left and right.
ViewFrustum frustumOf(const MatrixF& camera)
{
   return ViewFrustum(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 1000.0f, camera);
}

// Gives each test a driven timer, a description of defaults and a private scene, and takes its
// reflectors out of the global manager afterwards.
class ReflectionManagerTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // Remembered so that TearDown() destroys the post effect manager just when this fixture
      // created it; one that was there before is left alone.
      mOwnsManager = PostEffectManager::get() == nullptr;
      if (mOwnsManager)
         PostEffectManager::createGlobal();
      timer = new DrivenTimer;
      // The fixture keeps its pointer to move the clock but does not delete the timer; TearDown()
      // puts a native timer in its place.
      ReflectionManager::get().setTimer(timer);
      desc = new ReflectorDesc;
   }
   void TearDown() override
   {
      // Walks a copy, because unregistering takes the reflector out of the manager's own list and
      // would change it under the loop.
      for (ReflectorBase* reflector : Vector<ReflectorBase*>(ReflectionManager::get().reflectors()))
         reflector->unregisterReflector();
      ReflectionManager::get().setTimer(PlatformTimer::makeNative());
      // Has to come after the loop above, since registered reflectors point to this description.
      delete desc;
      SimFixture::TearDown();
      if (mOwnsManager)
         PostEffectManager::destroyGlobal();
   }

   // Creates the effect under the name ReflectionPostFx and returns null if it can't be found
   // afterwards. The caller has to delete it, so that a later case can use the name again or run
   // without an effect.
   PostEffect* defineEffect(bool enabled)
   {
      // Defined ahead of the object, so the callback already exists when enable() is called below.
      Con::evaluateScript("function ReflectionPostFx::onEnabled(%this) { return true; }");
      Con::evaluateScript("new PostEffect(ReflectionPostFx) { allowReflectPass = true; };");
      PostEffect* effect = dynamic_cast<PostEffect*>(Sim::lookupObject("ReflectionPostFx"));
      if (effect && enabled)
         effect->enable();
      return effect;
   }

   // 'share' scales the time budget: it is 20 ms at 1 and 10 ms at 0.5.
   void update(F32 share = 1.0f)
   {
      ReflectionManager::get().update(share, Point2I(640, 480), camera, frustum);
   }

   /// The view of update(): a camera 20 units behind the origin looking along +y.
   ReflectParams paramsAt(U32 startTime)
   {
      ReflectParams params;
      // Camera and culler point into the fixture, so the returned params are valid for as long as
      // the test runs.
      params.cameraMatrix = &camera;
      params.culler = &frustum;
      params.startTime = startTime;
      return params;
   }

   // Must stay declared before 'frustum', which is built from it; members are initialized in the
   // order of their declaration.
   const MatrixF camera = cameraAt(Point3F(0.0f, -20.0f, 1.0f));
   const ViewFrustum frustum = frustumOf(camera);
   DrivenTimer* timer = nullptr;
   ReflectorDesc* desc = nullptr;
   SceneTest::PrivateScene scene;
   bool mOwnsManager = false;
};
} // namespace

// The minimum of 32 is applied first and the shorter viewport side last, so the viewport wins: 16
// rises to 32, 1024 falls to 480, but 64 in a viewport of 20 × 10 becomes 10, below the minimum.
TEST(ReflectorSizes, PlaneTexturesAreAtLeast32AndFitTheViewport)
{
   struct Case
   {
      S32 texSize;
      Point2I viewport;
      U32 expected;
   };
   const Case cases[] = {
       {16, Point2I(640, 480), 32},   {1024, Point2I(640, 480), 480}, {256, Point2I(640, 480), 256},
       {512, Point2I(300, 400), 300}, {-5, Point2I(640, 480), 32},    {64, Point2I(20, 10), 10},
   };
   for (const Case& c : cases)
      EXPECT_EQ(PlaneReflector::textureSizeFor(c.texSize, c.viewport), c.expected) << c.texSize;
}

// Fractions are cut off, so 641 × 0.5 = 320.5 gives 320. The result is at least 1, even for a
// scale of zero, a negative one or not-a-number, and a scale above 1 counts as 1.
TEST(ReflectorSizes, TheRefractionScaleIsHeldWithinZeroToOne)
{
   struct Case
   {
      S32 side;
      F32 scale;
      U32 expected;
   };
   const Case cases[] = {
       {640, 0.5f, 320},
       {641, 0.5f, 320},
       {640, 1.0f, 640},
       {640, 4.0f, 640},
       {640, 0.0f, 1},
       {640, -3.0f, 1},
       {640, std::numeric_limits<F32>::quiet_NaN(), 1},
       {1, 0.25f, 1},
   };
   for (const Case& c : cases)
      EXPECT_EQ(ReflectionManager::refractSize(c.side, c.scale), c.expected) << c.side << " " << c.scale;
}

// The score is (age / maxRateMs - 1) × priority, held at 0 from below. For 20 ms of 15 and
// priority 3 that is (1.333 - 1) × 3 = 1; for 10 ms of 15 it would be negative and becomes 0. A
// negative priority means 1000 whatever the age, yet an object outside the view scores 0 even
// then.
TEST_F(ReflectionManagerTest, BaseScoresFollowStalenessPriorityAndVisibility)
{
   SceneObject* mirror = scene.addAt(Point3F(-1.0f, -1.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f));
   SceneObject* behind = scene.addAt(Point3F(-1.0f, -60.0f, 0.0f), Point3F(1.0f, -58.0f, 1.0f));
   const ReflectParams params = paramsAt(1000);

   struct Case
   {
      const char* name;
      SceneObject* object;
      F32 priority;
      S32 maxRateMs;
      U32 sinceUpdate;
      F32 expected;
   };
   const Case cases[] = {
       {"20 ms of 15", mirror, 3.0f, 15, 20, (20.0f / 15.0f - 1.0f) * 3.0f},
       {"10 ms of 15", mirror, 3.0f, 15, 10, 0.0f},
       {"rate 0 counts as 1", mirror, 1.0f, 0, 5, 4.0f},
       {"always", mirror, -1.0f, 15, 0, 1000.0f},
       {"outside the view", behind, -1.0f, 15, 100, 0.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      desc->priority = c.priority;
      desc->maxRateMs = c.maxRateMs;
      ReflectorBase reflector;
      reflector.registerReflector(c.object, desc);
      // Written after registering, so the age of the case holds whatever registering left in the
      // field. No age exceeds the start time of 1000, so the unsigned difference can't wrap.
      reflector.lastUpdateMs = params.startTime - c.sinceUpdate;
      EXPECT_FLOAT_EQ(reflector.calcScore(params), c.expected);
      reflector.unregisterReflector();
      // Once unregistered the score is 0, also for the rows whose negative priority gave 1000
      // before.
      EXPECT_FLOAT_EQ(reflector.calcScore(params), 0.0f);
   }
}

namespace
{
/// An occlusion query answering the status the test sets.
class StatusTestQuery : public GFXOcclusionQuery
{
public:
   bool begin() override { return true; }
   void stop() override {}
   // Answers at once, whether or not the caller wants to wait, and leaves the pixel count
   // unwritten.
   OcclusionQueryStatus resultStatus(bool, U32*) override { return status; }
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return "status"; }

   OcclusionQueryStatus status = Unset;
};
} // namespace

TEST_F(ReflectionManagerTest, OcclusionQueriesHideAReflectorUntilTheyFindItVisible)
{
   SceneObject* mirror = scene.addAt(Point3F(-1.0f, -1.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f));
   // Makes the score 1000 whenever the mirror counts as visible, whatever its age, so a 0 below
   // can come from occlusion alone.
   desc->priority = -1.0f;
   ReflectorBase reflector;
   // A query the reflector already holds is deleted first, as replacing the pointer would leak it;
   // deleting null does no harm. The new one stays with the reflector, and the test does not
   // delete it.
   delete reflector.occlusionQuery;
   auto* query = new StatusTestQuery;
   reflector.occlusionQuery = query;
   reflector.registerReflector(mirror, desc);
   const ReflectParams params = paramsAt(1000);

   // Each status read in turn; only a finished query changes what is known, and a waiting one
   // leaves the last answer standing.
   const struct
   {
      GFXOcclusionQuery::OcclusionQueryStatus status;
      F32 expected;
   } cases[] = {
       {GFXOcclusionQuery::Unset, 1000.0f},   {GFXOcclusionQuery::Occluded, 0.0f},
       {GFXOcclusionQuery::Waiting, 0.0f},    {GFXOcclusionQuery::Error, 0.0f},
       {GFXOcclusionQuery::Unset, 0.0f},      {GFXOcclusionQuery::NotOccluded, 1000.0f},
       {GFXOcclusionQuery::Waiting, 1000.0f}, {GFXOcclusionQuery::Error, 1000.0f},
   };
   // One reflector runs through all rows, so their order matters: Waiting gives 0 after Occluded
   // but 1000 after NotOccluded. The first row shows that a reflector counts as visible before any
   // query has finished.
   for (const auto& c : cases)
   {
      query->status = c.status;
      EXPECT_FLOAT_EQ(reflector.calcScore(params), c.expected) << c.status;
      EXPECT_EQ(reflector.isOccluded(), c.expected == 0.0f) << c.status;
   }

   // A description that does not use queries leaves the query unread.
   query->status = GFXOcclusionQuery::Occluded;
   // The last known answer is visible, so reading the Occluded status set above would turn the
   // expected 1000 into 0.
   desc->useOcclusionQuery = false;
   EXPECT_FLOAT_EQ(reflector.calcScore(params), 1000.0f);
   reflector.unregisterReflector();
}

TEST_F(ReflectionManagerTest, PlanesAddCameraTurnAndMoveAndStartInfinitelyStale)
{
   SceneObject* mirror = scene.addAt(Point3F(-1.0f, -1.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f));
   const ReflectParams params = paramsAt(1000);
   desc->priority = 2.0f;

   PlaneReflector plane;
   plane.attachToObject(mirror, desc);
   // An age of 30 ms gives a base score of (30 / 15 - 1) × 2 = 2. Being above 0 it takes the
   // camera terms, which are infinite while no earlier camera has been recorded.
   plane.lastUpdateMs = 970;
   EXPECT_TRUE(std::isinf(plane.calcScore(params)));

   // Turned by 90 degrees and moved by (3, 4, 0): base 2 + 2 × 1000 × 1 + 2 × 25.
   plane.lastCamDir.set(1.0f, 0.0f, 0.0f);
   // The camera stands at (0, -20, 1), so the move counts by its squared length, 9 + 16 = 25, and
   // not by its length of 5. Turn and move are both weighted with the priority of 2.
   plane.lastCamPos.set(3.0f, -16.0f, 1.0f);
   EXPECT_FLOAT_EQ(plane.calcScore(params), 2.0f + 2000.0f + 50.0f);
   // Nothing left to add to a score of 0 or of 1000.
   plane.lastUpdateMs = 995;
   // 5 ms of 15 is not stale yet, so the base is 0 and even a large camera move does not bring the
   // plane up for rendering.
   EXPECT_FLOAT_EQ(plane.calcScore(params), 0.0f);
   desc->priority = -1.0f;
   EXPECT_FLOAT_EQ(plane.calcScore(params), 1000.0f);
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), 1u);
   // Attaching again replaces the earlier registration; a second entry would have the same plane
   // considered twice in an update.
   plane.attachToObject(mirror, desc);
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), 1u);
}

TEST_F(ReflectionManagerTest, CubeFacesWeighTheCubeScoreByTheirDirection)
{
   SceneObject* ball = scene.addAt(Point3F(-1.0f, -1.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f));
   const ReflectParams params = paramsAt(1030);
   CubeReflector cube;
   cube.registerReflector(ball, desc);
   // Set on the cube alone: the faces take their staleness from the cube they belong to. The cube
   // score of 1 rests on the default priority and rate of the description.
   cube.lastUpdateMs = 1000;
   const F32 cubeScore = 1.0f; // (30 / 15 - 1) × 1
   // The camera looks along +y: the +y face a tenth, the -y face in full, the sides half.
   const F32 expected[6] = {0.5f, 0.5f, 0.1f, 1.0f, 0.5f, 0.5f};
   for (U32 face = 0; face < 6; face++)
      EXPECT_FLOAT_EQ(cube.faces[face].calcScore(params), expected[face] * cubeScore) << face;
}

// Not-a-number compares false with everything, so a plain "greater than" would give the sort no
// consistent order; such scores are ranked above infinity instead.
TEST_F(ReflectionManagerTest, SortingPutsNotANumberFirstAndKeepsEqualScoresInOrder)
{
   const F32 inf = std::numeric_limits<F32>::infinity();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 scores[] = {1.0f, nan, inf, 5.0f, -inf, 5.0f, nan, 0.5f};
   // Created at full size, so the addresses collected below stay valid.
   std::vector<ReflectorBase> reflectors(8);
   Vector<ReflectorBase*> list;
   for (U32 i = 0; i < 8; i++)
   {
      reflectors[i].score = scores[i];
      list.push_back(&reflectors[i]);
   }
   ReflectionManager::sortByScore(list);
   // Indices into 'scores': both not-a-numbers (1, 6), infinity (2), the two fives in their
   // original order (3, 5), then 1, 0.5 and minus infinity.
   const U32 order[] = {1, 6, 2, 3, 5, 0, 7, 4};
   for (U32 i = 0; i < 8; i++)
      EXPECT_EQ(list[i], &reflectors[order[i]]) << i;
}

// The budget is looked at between renders, so the last one may overrun it. With 10 ms and costs of
// 6, c starts at 0 and b at 6, ending at 12, and a is left out. The best reflector is rendered
// even with a score of 0.
TEST_F(ReflectionManagerTest, UpdatesRenderBestFirstWithinTheBudget)
{
   struct Case
   {
      const char* name;
      bool effect;
      bool enabled;
      F32 share;
      std::vector<std::pair<F32, S32>> reflectors; // score, cost
      std::string rendered;
   };
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const Case cases[] = {
       {"no effect", false, false, 1.0f, {{5, 1}}, ""},
       {"effect disabled", true, false, 1.0f, {{5, 1}}, ""},
       {"no reflector registered", true, true, 1.0f, {}, ""},
       {"one scoring 0 still renders", true, true, 1.0f, {{0, 50}}, "a"},
       // Budget 20 × 0.5 = 10 ms: c and b fit, a would start after 12 ms.
       {"best first until the budget", true, true, 0.5f, {{3, 6}, {4, 6}, {5, 6}}, "cb"},
       {"the whole budget", true, true, 1.0f, {{3, 6}, {4, 6}, {5, 6}}, "cba"},
       // Scoring 1000 never ends the loop; the one after it does.
       {"always-update goes on", true, true, 0.5f, {{1000, 30}, {2, 30}, {1, 30}}, "ab"},
       {"not-a-number first", true, true, 0.5f, {{1, 30}, {nan, 30}}, "b"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The row without an effect relies on none being left from elsewhere under that name.
      PostEffect* effect = c.effect ? defineEffect(c.enabled) : nullptr;
      std::string log;
      // The manager holds the reflectors by address; with unique_ptr a growing vector moves just
      // the pointers and the objects stay where they are.
      std::vector<std::unique_ptr<FixedReflector>> reflectors;
      const char* names[] = {"a", "b", "c"};
      for (U32 i = 0; i < c.reflectors.size(); i++)
      {
         reflectors.emplace_back(
             new FixedReflector(names[i], c.reflectors[i].first, c.reflectors[i].second, timer, &log));
         // Null will do as the object, since the fixed calcScore() doesn't look at one.
         reflectors.back()->registerReflector(nullptr, desc);
         // A marker that differs from the manager's update time, so that equality below shows
         // which reflectors were stamped by a render.
         reflectors.back()->lastUpdateMs = 12345;
      }
      // Moves the platform clock, which is separate from the driven timer that the render costs
      // are added to.
      Platform::advanceTime(16);
      update(c.share);
      EXPECT_EQ(log, c.rendered);
      if (effect)
      {
         // The effect is skipped when it is disabled or when no reflector is registered, as there
         // is then no reflection to show.
         EXPECT_EQ(effect->mSkip, !c.enabled || c.reflectors.empty());
      }
      for (U32 i = 0; i < reflectors.size(); i++)
      {
         const bool rendered = log.find(names[i]) != std::string::npos;
         EXPECT_EQ(reflectors[i]->lastUpdateMs == ReflectionManager::get().lastUpdateMs(), rendered)
             << names[i];
         // Leaves the registry empty for the next row, whose log would otherwise contain this
         // row's reflectors too.
         reflectors[i]->unregisterReflector();
      }
      if (effect)
         effect->deleteObject();
   }
}

// Scripts choose the format of the reflection textures by its name.
TEST_F(ReflectionManagerTest, ScriptsSetTheReflectFormatByName)
{
   ReflectionManager& manager = ReflectionManager::get();
   // The name arrives once as a bare word and once in quotes, and both spellings must select the
   // format.
   Con::evaluateScript("setReflectFormat(GFXFormatR16G16B16A16F);");
   EXPECT_EQ(manager.getReflectFormat(), GFXFormatR16G16B16A16F);
   Con::evaluateScript("setReflectFormat(\"GFXFormatR8G8B8A8\");");
   EXPECT_EQ(manager.getReflectFormat(), GFXFormatR8G8B8A8);
}

TEST_F(ReflectionManagerTest, DuringATiledScreenshotEveryReflectorRendersTheCurrentTile)
{
   // The global points to a local object during the test, so the old pointer has to be back before
   // 'shot' is destroyed.
   ScreenShot* saved = gScreenShot;
   ScreenShot shot;
   gScreenShot = &shot;
   PostEffect* effect = defineEffect(true);
   struct Case
   {
      U32 tiles;
      std::string rendered;
   };
   // Each costs 30 ms against a budget of 10: only tiling lets the loop go on.
   const Case cases[] = {{1, "a"}, {2, "abc"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.tiles);
      shot.setPending("shot", "PNG", c.tiles, 0.0f);
      std::string log;
      std::vector<std::unique_ptr<FixedReflector>> reflectors;
      const char* names[] = {"a", "b", "c"};
      for (U32 i = 0; i < 3; i++)
      {
         // Scores 3, 2 and 1 make the render order a, b, c. None is 1000, so the exception for
         // always-updated reflectors can't be what keeps the loop going.
         reflectors.emplace_back(new FixedReflector(names[i], F32(3 - i), 30, timer, &log));
         reflectors.back()->registerReflector(nullptr, desc);
      }
      update(0.5f);
      EXPECT_EQ(log, c.rendered);
      // With two tiles across, reflections see a tile half as wide as the view.
      EXPECT_FLOAT_EQ(reflectors[0]->nearWidth,
                      (frustum.getNearRight() - frustum.getNearLeft()) / F32(c.tiles));
      for (auto& reflector : reflectors)
         reflector->unregisterReflector();
   }
   effect->deleteObject();
   gScreenShot = saved;
}

namespace
{
/// A camera at 'position' looking along 'forward' (not vertical), x to its right and z up.
MatrixF cameraLooking(const Point3F& position, Point3F forward)
{
   // Works on a copy, as 'forward' is passed by value. A vertical direction would make the cross
   // product below zero and leave no right axis to normalize.
   forward.normalize();
   Point3F right = mCross(forward, Point3F(0.0f, 0.0f, 1.0f));
   right.normalize();
   // Already of unit length, being the product of two perpendicular unit vectors.
   const Point3F up = mCross(right, forward);
   MatrixF camera;
   camera.setColumn(0, right);
   camera.setColumn(1, forward);
   camera.setColumn(2, up);
   camera.setPosition(position);
   return camera;
}

// Multiplies by hand, row by row, to keep w: the caller needs the undivided z and w for the near
// plane test and divides by w itself for image positions.
Point4F clipOf(const MatrixF& projection, const MatrixF& worldToCamera, const Point3F& point)
{
   const Point3F inCamera = worldToCamera.mulP(point);
   const F32 v[4] = {inCamera.x, inCamera.y, inCamera.z, 1.0f};
   F32 out[4] = {};
   for (U32 row = 0; row < 4; row++)
      for (U32 col = 0; col < 4; col++)
         out[row] += projection.m[row * 4 + col] * v[col];
   return Point4F(out[0], out[1], out[2], out[3]);
}
} // namespace

TEST(ReflectorGeometry, CamerasMirrorInThePlane)
{
   // The direction has length 5, so the camera looks along (0, 0.8, -0.6).
   const MatrixF camera = cameraLooking(Point3F(1.0f, 2.0f, 5.0f), Point3F(0.0f, 4.0f, -3.0f));
   struct Case
   {
      PlaneF plane;
      Point3F position;
      Point3F forward;
   } cases[] = {
       {PlaneF(0.0f, 0.0f, 1.0f, 0.0f), Point3F(1.0f, 2.0f, -5.0f), Point3F(0.0f, 0.8f, 0.6f)},
       {PlaneF(0.0f, 0.0f, 1.0f, -2.0f), Point3F(1.0f, 2.0f, -1.0f), Point3F(0.0f, 0.8f, 0.6f)},
       {PlaneF(1.0f, 0.0f, 0.0f, 1.0f), Point3F(-3.0f, 2.0f, 5.0f), Point3F(0.0f, 0.8f, -0.6f)},
   };
   for (const Case& c : cases)
   {
      const MatrixF mirrored = PlaneReflector::mirrorTransform(camera, c.plane);
      const Point3F position = mirrored.getPosition();
      const Point3F forward = mirrored.getColumn(1);
      EXPECT_NEAR((position - c.position).len(), 0.0f, 1e-5f) << c.plane.d;
      EXPECT_NEAR((forward - c.forward).len(), 0.0f, 1e-5f) << c.plane.d;
      // A mirror turns the frame's handedness; mirroring twice gives the camera back.
      EXPECT_NEAR(mDot(mCross(mirrored.getColumn(0), mirrored.getColumn(1)), mirrored.getColumn(2)), -1.0f,
                  1e-5f);
      const MatrixF twice = PlaneReflector::mirrorTransform(mirrored, c.plane);
      for (U32 i = 0; i < 16; i++)
         EXPECT_NEAR(twice.m[i], camera.m[i], 1e-5f) << i;
   }
}

TEST(ReflectorGeometry, TheObliqueNearPlaneIsTheMirror)
{
   // The view camera above a floor at z = 1, the reflection rendered from its mirror image below.
   const PlaneF floor(0.0f, 0.0f, 1.0f, -1.0f);
   const MatrixF camera = cameraLooking(Point3F(0.0f, -4.0f, 4.0f), Point3F(0.0f, 4.0f, -3.0f));
   // mirrorTransform() gives the camera's place in the world, here (0, -4, -2), while projecting
   // needs the way from world to camera, hence the inversion.
   MatrixF worldToCamera = PlaneReflector::mirrorTransform(camera, floor);
   worldToCamera.fullInverse();
   // The transform stays a default one because the frustum serves just to build the projection;
   // the camera comes in through 'worldToCamera'.
   const ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 100.0f, MatrixF());
   MatrixF projection;
   frustum.buildProjectionMatrix(&projection, true);

   for (const bool glDepth : {true, false})
   {
      const MatrixF oblique = PlaneReflector::obliqueProjection(projection, worldToCamera, floor, glDepth);
      // Inside the near plane: z >= -w on OpenGL, z >= 0 otherwise.
      auto kept = [&](const Point3F& point)
      {
         const Point4F clip = clipOf(oblique, worldToCamera, point);
         return glDepth ? clip.z >= -clip.w : clip.z >= 0.0f;
      };
      for (const F32 x : {-1.0f, 0.0f, 1.5f})
         for (const F32 y : {-1.0f, 1.0f, 3.0f})
         {
            // Points 0.05 above and below the floor pin the near plane closely. Those at z = -0.5
            // lie between the mirrored camera and the floor and must be cut away, or they would
            // cover the reflection.
            EXPECT_TRUE(kept(Point3F(x, y, 1.05f))) << glDepth << " " << x << ", " << y;
            EXPECT_FALSE(kept(Point3F(x, y, 0.95f))) << glDepth << " " << x << ", " << y;
            EXPECT_FALSE(kept(Point3F(x, y, -0.5f))) << glDepth << " " << x << ", " << y;
         }
      // Only depth changes: points land on the same place of the image.
      const Point3F above(0.5f, 1.0f, 2.0f);
      const Point4F plain = clipOf(projection, worldToCamera, above);
      const Point4F clipped = clipOf(oblique, worldToCamera, above);
      // Compared after dividing by w, since that is what decides the place on the image.
      EXPECT_NEAR(clipped.x / clipped.w, plain.x / plain.w, 1e-5f);
      EXPECT_NEAR(clipped.y / clipped.w, plain.y / plain.w, 1e-5f);
   }
}

TEST_F(ReflectionManagerTest, PlanarReflectionsTakeTheNamedDescriptionAndOnlyTheFirstIsMade)
{
   SceneTest::BoxObject* first = scene.addAt(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 0.0f));
   SceneTest::BoxObject* second = scene.addAt(Point3F(2.0f, -1.0f, -1.0f), Point3F(3.0f, 1.0f, 0.0f));

   // Without the named datablock a description of defaults is used.
   {
      // The inner scope ends the owner's life, and its destruction alone has to unregister the
      // reflector and clear the object's flag, as checked right after.
      PlanarReflectionOwner owner;
      ASSERT_TRUE(owner.attach(first));
      ASSERT_NE(owner.reflector(), nullptr);
      EXPECT_EQ(owner.reflector()->desc->texSize, 256);
      EXPECT_TRUE(first->hasPlaneReflector());
      EXPECT_EQ(ReflectionManager::get().getReflectorCount(), 1u);
   }
   EXPECT_FALSE(first->hasPlaneReflector());
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), 0u);

   Con::evaluateScript("new ReflectorDesc(PlanarReflectorDesc) { texSize = 128; priority = 2; };");
   auto* named = Sim::lookupObjectOf<ReflectorDesc>("PlanarReflectorDesc");
   ASSERT_NE(named, nullptr);
   PlanarReflectionOwner owner;
   ASSERT_TRUE(owner.attach(first));
   EXPECT_EQ(owner.reflector()->desc, named);
   EXPECT_EQ(owner.reflector()->desc->texSize, 128);
   // The owner's own reflector is registered already, so a repeated attach is refused.
   EXPECT_FALSE(owner.attach(first));

   // While any reflector is registered no other object makes one.
   PlanarReflectionOwner other;
   EXPECT_FALSE(other.attach(second));
   EXPECT_EQ(other.reflector(), nullptr);
   EXPECT_FALSE(second->hasPlaneReflector());
   // Frees the single place, which lets the waiting second object make its reflector.
   owner.detach();
   EXPECT_TRUE(other.attach(second));
   named->deleteObject();
}

TEST_F(ReflectionManagerTest, DescriptionsKeepTheirDefaultsAndTravelInFieldOrder)
{
   // The values differ from the defaults checked below, so a field that is not transferred shows
   // up.
   Con::evaluateScript("datablock ReflectorDesc(WireReflectorDesc) { texSize = 512; nearDist = 0.5;"
                       " farDist = 250; objectTypeMask = 6; detailAdjust = 0.75; priority = 3;"
                       " maxRateMs = 40; useOcclusionQuery = false; };");
   auto* sent = Sim::lookupObjectOf<ReflectorDesc>("WireReflectorDesc");
   ASSERT_NE(sent, nullptr);
   std::vector<U8> buffer(256, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   sent->packData(&out);
   // Seven values of 32 bits and one bit for the flag, 225 in all.
   EXPECT_EQ(out.getBitPosition(), 7 * 32 + 1);

   ReflectorDesc received;
   EXPECT_EQ(received.texSize, 256);
   EXPECT_EQ(received.objectTypeMask, -1);
   EXPECT_EQ(received.maxRateMs, 15);
   EXPECT_TRUE(received.useOcclusionQuery);
   BitStream in(buffer.data(), S32(buffer.size()));
   received.unpackData(&in);
   // Reading must use up exactly the bits that were written; otherwise whatever follows in the
   // stream would be read from the wrong place.
   EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   const struct
   {
      F32 got, sent;
   } values[] = {{F32(received.texSize), 512.0f}, {received.nearDist, 0.5f},
                 {received.farDist, 250.0f},      {F32(received.objectTypeMask), 6.0f},
                 {received.detailAdjust, 0.75f},  {received.priority, 3.0f},
                 {F32(received.maxRateMs), 40.0f}};
   // Compared exactly: 0.5, 0.75 and the whole numbers have exact float forms, and full 32-bit
   // values lose nothing on the way.
   for (const auto& value : values)
      EXPECT_EQ(value.got, value.sent);
   EXPECT_FALSE(received.useOcclusionQuery);

   // By hand: the size, then the two distances as whole floats.
   BitStream byHand(buffer.data(), S32(buffer.size()));
   U32 size = 0;
   F32 nearDist = 0.0f, farDist = 0.0f;
   byHand.readU32(size);
   byHand.readF32(nearDist);
   byHand.readF32(farDist);
   EXPECT_EQ(size, 512u);
   EXPECT_EQ(nearDist, 0.5f);
   EXPECT_EQ(farDist, 250.0f);
   sent->deleteObject();
}
