// Path cameras: the start state, knots added at both ends of a full path, targets and states, the
// tick along a straight path with its knot callbacks, the datablock it takes, a reset, a position
// left below the path, the exports before start-up, and the path reaching a client.

#include "gameObjects/pathCamera.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "math/mAngAxis.h"
#include "math/mTransform.h"
#include "math/mathTypes.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Builds path cameras for the tests and drives them mostly through script text, so the script
// bindings and their default arguments are exercised along with the class. The tests then read the
// camera's fields directly.
class PathCameraTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      execFixture("pathCamera.cs");
      // Last, so that whatever running the script file logged does not end up in a test's expected
      // log.
      clearLog();
   }

   PathCamera* makeCamera()
   {
      PathCamera* camera = new PathCamera();
      // The datablock has to be in place before registration, because registration fails for a
      // camera that holds one of the wrong kind.
      camera->assignDataBlock(Sim::lookupObjectOf<PathCameraData>("PathCamData"));
      EXPECT_TRUE(camera->registerWithSim());
      Sim::rootGroup()->addObject(camera);
      return camera;
   }

   /// A straight linear path along x: knot i at (i * spacing, 0, 0), all of the given speed.
   PathCamera* makeStraightPath(S32 knots, F32 spacing, F32 speed)
   {
      // The speed must not be 0 here: reset turns 0 into 5, while pushBack receives the number as
      // given, so the knots would differ.
      PathCamera* camera = makeCamera();
      const std::string id = std::to_string(camera->getId());
      eval((id + ".reset(" + std::to_string(speed) + ");").c_str());
      // reset keeps the start knot: move it to the origin, then add the rest.
      camera->spline.front()->position.set(0, 0, 0);
      // Each knot text holds seven numbers: the position, the rotation axis 0 0 1 and the angle 0.
      // With spacing 2, knot 3 sits at x = 6.
      for (S32 i = 1; i < knots; i++)
         eval((id + ".pushBack(\"" + std::to_string(i * spacing) + " 0 0 0 0 1 0\", " +
               std::to_string(speed) + ", \"Normal\", \"Linear\");")
                  .c_str());
      // The start knot comes from reset, which is given only a speed, so its path kind is set by
      // hand to match the "Linear" of the others.
      camera->spline.front()->path = CameraSpline::Knot::LINEAR;
      return camera;
   }

   // Addresses the camera by its id, so it needs no name. The method text brings its own
   // parentheses and arguments, and the script's return value comes back as text.
   std::string call(PathCamera* camera, const std::string& method)
   {
      return eval((std::to_string(camera->getId()) + "." + method + ";").c_str());
   }
};

TEST_F(PathCameraTest, ANewCameraStartsHighAboveTheOriginWithOneKnotOnceAdded)
{
   // Never registered and without a datablock: this shows the constructor's state alone. The first
   // knot appears only with the registered camera below.
   PathCamera fresh;
   EXPECT_EQ(fresh.transformRef().getPosition(), Point3F(0, 0, 700));
   EXPECT_EQ(fresh.knotCount, 0);
   EXPECT_EQ(fresh.state, PathCamera::Forward);
   EXPECT_FALSE(fresh.targetSet);
   EXPECT_FALSE(fresh.isGhostable());
   EXPECT_TRUE(fresh.getTypeMask() & CameraObjectType);

   PathCamera* camera = makeCamera();
   EXPECT_EQ(camera->knotCount, 1);
   EXPECT_EQ(camera->spline.front()->position, Point3F(0, 0, 700));
   EXPECT_EQ(camera->spline.front()->speed, 1.0f);
   // With a shape it is ghosted to every client.
   EXPECT_TRUE(camera->isGhostable());
   EXPECT_EQ(camera->getObjBox().maxExtents, Point3F(1, 1, 1));
}

TEST_F(PathCameraTest, AFullPathDropsTheKnotAtTheOtherEnd)
{
   PathCamera* camera = makeCamera();
   // With the start knot this makes 130 knots, two more than the path holds. The two oldest fall
   // off the front, which leaves knots 2 to 129, and knot i still lies at x = i.
   for (S32 i = 1; i < 130; i++)
      call(camera, "pushBack(\"" + std::to_string(i) + " 0 0 0 0 1 0\")");
   EXPECT_EQ(camera->knotCount, PathCamera::MaxKnots);
   EXPECT_EQ(camera->spline.knotCount(), PathCamera::MaxKnots);
   // knotBase is the number of the first knot still held, so knot numbers stay valid when the
   // front is dropped. The position stood at 0, a knot that is gone, and was lifted to the new
   // first one.
   EXPECT_EQ(camera->knotBase, 2);
   EXPECT_EQ(camera->position, 2.0f);
   EXPECT_EQ(camera->spline.front()->position, Point3F(2, 0, 0));
   // pushBack's defaults: speed 1, "Normal", "Linear".
   const CameraSpline::Knot* last = camera->spline.lastKnot();
   EXPECT_EQ(last->speed, 1.0f);
   EXPECT_EQ(last->type, CameraSpline::Knot::NORMAL);
   EXPECT_EQ(last->path, CameraSpline::Knot::LINEAR);

   // Stands on the last knot, the one the next pushFront drops. The base falls from 2 to 1, the
   // path ends at 1 + 128 - 1 = 128, and the position is pulled back to that.
   camera->position = 129.0f;
   call(camera, "pushFront(\"-5 0 0 0 0 1 0\", 2, \"kink\", \"spline\")");
   EXPECT_EQ(camera->knotCount, PathCamera::MaxKnots);
   EXPECT_EQ(camera->knotBase, 1);
   EXPECT_EQ(camera->position, 128.0f);
   EXPECT_EQ(camera->spline.front()->type, CameraSpline::Knot::KINK);
   EXPECT_EQ(camera->spline.front()->path, CameraSpline::Knot::SPLINE);
   EXPECT_EQ(camera->spline.lastKnot()->position, Point3F(128, 0, 0));
}

TEST_F(PathCameraTest, TextsPickKnotTypesPathsAndStatesWithoutCase)
{
   EXPECT_EQ(PathCamera::knotTypeFromText("position only"), CameraSpline::Knot::POSITION_ONLY);
   EXPECT_EQ(PathCamera::knotTypeFromText("KINK"), CameraSpline::Knot::KINK);
   // Text that matches no name falls back to a normal knot, and for the path kind to a spline.
   EXPECT_EQ(PathCamera::knotTypeFromText("whatever"), CameraSpline::Knot::NORMAL);
   EXPECT_EQ(PathCamera::knotPathFromText("LINEAR"), CameraSpline::Knot::LINEAR);
   EXPECT_EQ(PathCamera::knotPathFromText(""), CameraSpline::Knot::SPLINE);
   PathCamera* camera = makeCamera();
   // The texts carry their own quotes, so the row with no text calls setState without an argument
   // and gets the default, forward. The quoted empty string is an argument that names no state and
   // stops the camera, as "x" does.
   const struct
   {
      const char* text;
      S32 state;
   } rows[] = {{"\"Backward\"", PathCamera::Backward},
               {"\"STOP\"", PathCamera::Stop},
               {"\"Forward\"", PathCamera::Forward},
               {"\"x\"", PathCamera::Stop},
               {"", PathCamera::Forward},
               {"\"\"", PathCamera::Stop}};
   for (const auto& row : rows)
   {
      call(camera, std::string("setState(") + row.text + ")");
      EXPECT_EQ(camera->state, row.state) << row.text;
   }
}

extern "C" void set_cbPathCamera_onNode(void (*host)(SimObject* camera, const char* node));

namespace
{
// Global because the host function is a plain function pointer and gets nothing but the camera and
// the knot's name. Each call adds the camera's id, the knot and a semicolon.
std::string gNodeHostLog;
void hostNode(SimObject* camera, const char* node)
{
   gNodeHostLog += std::string(camera->getIdString()) + " " + node + ";";
}
} // namespace

TEST_F(PathCameraTest, AnInstalledHostFunctionHearsTheKnotsInsteadOfTheScript)
{
   PathCamera* camera = makeStraightPath(6, 1.0f, 5.0f);
   call(camera, "setPosition(2.9)");
   clearLog();
   gNodeHostLog.clear();
   set_cbPathCamera_onNode(&hostNode);
   camera->tickStep(nullptr);
   // Taken out before the checks and the later ticks: the hook is global and would otherwise go on
   // taking the knots from the script.
   set_cbPathCamera_onNode(nullptr);
   EXPECT_EQ(gNodeHostLog, std::string(camera->getIdString()) + " 3;");
   EXPECT_EQ(log(), "") << "the script is not called as well";
   // Without it the script hears the next knot.
   for (S32 tick = 0; tick < 7; tick++)
      camera->tickStep(nullptr);
   // Seven more ticks go from 3.06 to 3.06 + 7 * 0.16 = 4.18, past knot 4 and no other.
   EXPECT_EQ(log(), "onNode 4;");
}

TEST_F(PathCameraTest, TheCameraTravelsByArcLengthAndNamesTheKnotsItPasses)
{
   // Knots 1 apart at 5 units a second: 0.16 knots a tick.
   PathCamera* camera = makeStraightPath(6, 1.0f, 5.0f);
   call(camera, "setPosition(2.9)");
   EXPECT_EQ(camera->transformRef().getPosition().x, 2.9f);
   clearLog();
   camera->tickStep(nullptr);
   EXPECT_NEAR(camera->position, 3.06f, 1e-4f);
   EXPECT_NEAR(camera->transformRef().getPosition().x, 3.06f, 1e-4f);
   EXPECT_EQ(log(), "onNode 3;");
   // lastStep is the old position minus the new one, so it is negative when moving forward.
   // Interpolation adds a share of it to step back from the tick's end.
   EXPECT_NEAR(camera->lastStep, -0.16f, 1e-4f);

   // Without a target it stops at the last knot and stays in state forward.
   for (S32 tick = 0; tick < 40; tick++)
      camera->tickStep(nullptr);
   EXPECT_EQ(camera->position, 5.0f);
   EXPECT_EQ(camera->state, PathCamera::Forward);
   EXPECT_EQ(log(), "onNode 3;onNode 4;onNode 5;");

   // Backwards to a target, where it stops.
   call(camera, "setTarget(4.5)");
   // setTarget picks the direction itself: 4.5 lies below the current 5. The way back of 0.5 knots
   // takes four ticks, the last one cut short at the target.
   EXPECT_EQ(camera->state, PathCamera::Backward);
   for (S32 tick = 0; tick < 10; tick++)
      camera->tickStep(nullptr);
   EXPECT_EQ(camera->position, 4.5f);
   EXPECT_EQ(camera->state, PathCamera::Stop);
   EXPECT_FALSE(camera->targetSet);

   // A target at the current position stops the camera at once.
   call(camera, "setState(forward)");
   call(camera, "setTarget(4.5)");
   EXPECT_EQ(camera->state, PathCamera::Stop);
   EXPECT_FALSE(camera->targetSet);
   EXPECT_TRUE(camera->dirtyMask() & PathCamera::StateMask);
}

TEST_F(PathCameraTest, OnlyAPathDatablockIsTakenAndItsScriptHearsIt)
{
   // The second half gives the path datablock's script callback a body that logs the datablock's
   // name, so the log shows which datablocks were accepted.
   eval("datablock StaticShapeData(NotAPathTestData) { shapeFile = \"shapes/box.dts\"; };"
        "function PathCameraData::onNewDataBlock(%this, %obj) { $log = $log @ \"new \" @ %this.getName() @ "
        "\";\"; }");
   clearLog();
   PathCamera* camera = makeCamera();
   EXPECT_EQ(log(), "new PathCamData;");
   // A refusal returns false and must not reach the script, hence the unchanged log.
   EXPECT_FALSE(camera->onNewDataBlock(Sim::lookupObjectOf<GameBaseData>("NotAPathTestData"), false));
   EXPECT_EQ(log(), "new PathCamData;");

   PathCamera* refused = new PathCamera();
   refused->assignDataBlock(Sim::lookupObjectOf<GameBaseData>("NotAPathTestData"));
   EXPECT_FALSE(refused->registerWithSim());
   // Registration failed, so the camera is deleted directly rather than with deleteObject, and
   // before the datablock it was given.
   delete refused;
   eval("NotAPathTestData.delete();");
}

TEST_F(PathCameraTest, AResetStartsOneKnotWhereTheCameraStands)
{
   // The first column is the argument text: none gives the default of 1, 0 is replaced by 5, and
   // any other value shown is used as it is.
   const struct
   {
      const char* speed;
      F32 knotSpeed;
   } rows[] = {{"", 1.0f}, {"0", 5.0f}, {"2.5", 2.5f}};
   for (const auto& row : rows)
   {
      PathCamera* camera = makeStraightPath(4, 2.0f, 5.0f);
      // Moves knotBase away from 0, to -1, so that the 0 expected after the reset is a real
      // change. The knots already there keep their numbers.
      call(camera, "pushFront(\"-2 0 0 0 0 1 0\", 5, \"Normal\", \"Linear\")");
      camera->clearDirtyBits(~0u);
      call(camera, "setPosition(1.5)");
      // Moving back towards a target, with only the knot and position bits dirty so far.
      camera->state = PathCamera::Backward;
      camera->target = 0.5f;
      camera->targetSet = true;
      // StateMask contains the PositionMask bit, so the two are compared by value: before the
      // reset only that bit is set, afterwards the whole mask must be.
      ASSERT_EQ(camera->dirtyMask() & PathCamera::StateMask, U32(PathCamera::PositionMask)) << row.speed;
      call(camera, std::string("reset(") + row.speed + ")");
      EXPECT_EQ(camera->knotCount, 1) << row.speed;
      EXPECT_EQ(camera->spline.knotCount(), 1) << row.speed;
      EXPECT_EQ(camera->knotBase, 0) << row.speed;
      EXPECT_EQ(camera->position, 0.0f) << row.speed;
      EXPECT_EQ(camera->state, PathCamera::Forward) << row.speed;
      EXPECT_FALSE(camera->targetSet) << row.speed;
      EXPECT_EQ(camera->dirtyMask() & PathCamera::StateMask, U32(PathCamera::StateMask)) << row.speed;
      // Position 1.5 lies halfway between knot 1 at x = 2 and knot 2 at x = 4, so the new start
      // knot is at x = 3.
      EXPECT_NEAR(camera->spline.front()->position.x, 3.0f, 1e-4f) << row.speed;
      EXPECT_EQ(camera->spline.front()->speed, row.knotSpeed) << row.speed;
      camera->deleteObject();
   }
}

TEST_F(PathCameraTest, APositionLeftBelowThePathStillEvaluatesOnIt)
{
   PathCamera* camera = makeCamera();
   for (S32 i = 1; i < 130; i++)
      call(camera, "pushBack(\"" + std::to_string(i) + " 0 0 0 0 1 0\")");
   ASSERT_EQ(camera->knotBase, 2);
   ASSERT_EQ(camera->position, 2.0f);
   // Removes the knot at x = 2 and takes the position from 2 to 1. The first knot is now the one
   // at x = 3, which is where the tick below must place the camera.
   call(camera, "popFront()");
   // The stored position keeps its value; the path is sampled at its first knot.
   EXPECT_EQ(camera->position, 1.0f);
   // Stopped, so that the tick evaluates the path without moving along it.
   call(camera, "setState(stop)");
   camera->tickStep(nullptr);
   EXPECT_EQ(camera->transformRef().getPosition(), Point3F(3, 0, 0));
   // A one-knot path keeps its knot.
   call(camera, "reset(0)");
   call(camera, "popFront()");
   EXPECT_EQ(camera->knotCount, 1);
   EXPECT_NE(camera->spline.front(), nullptr);
}

TEST_F(PathCameraTest, KnotsNearTheFloatRangeLeaveTheCameraWhereItIs)
{
   // Interpolating between such knots overflows; the camera keeps its last finite place.
   for (const char* far : {"3e38 -3e38 3e38", "-3.4e38 3.4e38 -3.4e38"})
   {
      PathCamera* camera = makeStraightPath(3, 1.0f, 5.0f);
      for (const char* knot : {far, "0 0 0", far})
         call(camera, std::string("pushBack(\"") + knot + " 0 0 1 0\", 5, \"Normal\", \"Spline\")");
      // The first three knots were made linear, so all are switched to splines, which also draw on
      // neighbouring knots. The walk ends at the last knot as well as at null, so it finishes even
      // if the list closes into a ring.
      for (CameraSpline::Knot* knot = camera->spline.front(); knot; knot = knot->next)
      {
         knot->path = CameraSpline::Knot::SPLINE;
         if (knot == camera->spline.lastKnot())
            break;
      }
      // The huge knots are numbers 3 and 5. 1.5 lies between ordinary knots with a huge one next
      // to them, 3.5 leaves a huge knot and 4.5 approaches one.
      for (const char* at : {"setPosition(1.5)", "setPosition(3.5)", "setPosition(4.5)"})
      {
         call(camera, at);
         for (S32 tick = 0; tick < 20; tick++)
         {
            // Both ways of placing the camera are tried, since the tick and the interpolation
            // between ticks each evaluate the path.
            camera->tickStep(nullptr);
            camera->interpolateStep(0.5f);
            const Point3F p = camera->transformRef().getPosition();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << far << " " << at;
            ASSERT_TRUE(std::isfinite(camera->position)) << far << " " << at;
         }
      }
      camera->deleteObject();
   }
}

TEST_F(PathCameraTest, TheExportsWaitForTheEngine)
{
   // These signatures must match the parameters of the exports, which are looked up by name and
   // called through them.
   typedef void KnotSignature(TransformF, F32, const char*, const char*);
   typedef void NumberSignature(F32);
   typedef void TextSignature(const char*);
   using ConsoleTest::callMethodExport;
   PathCamera* camera = makeCamera();
   call(camera, "pushBack(\"1 0 0 0 0 1 0\")");
   call(camera, "setPosition(0.5)");
   const TransformF at(Point3F(0, 0, 5), AngAxisF(Point3F(0, 0, 1), 0));
   // The order matters: the second part runs these one after another on the same camera, and its
   // expected result depends on it.
   const struct
   {
      const char* name;
      std::function<void(PathCamera*)> call;
   } exports[] = {
       {"popFront", [](PathCamera* c) { callMethodExport<void, void()>("fnPathCamera_popFront", c); }},
       {"pushBack",
        [at](PathCamera* c) {
           callMethodExport<void, KnotSignature>("fnPathCamera_pushBack", c, at, 1.0f, u"Normal", u"Linear");
        }},
       {"pushFront",
        [at](PathCamera* c) {
           callMethodExport<void, KnotSignature>("fnPathCamera_pushFront", c, at, 1.0f, u"Kink", u"Spline");
        }},
       {"reset",
        [](PathCamera* c) { callMethodExport<void, NumberSignature>("fnPathCamera_reset", c, 2.0f); }},
       {"setPosition",
        [](PathCamera* c) { callMethodExport<void, NumberSignature>("fnPathCamera_setPosition", c, 1.0f); }},
       {"setTarget",
        [](PathCamera* c) { callMethodExport<void, NumberSignature>("fnPathCamera_setTarget", c, 1.0f); }},
       {"setState",
        [](PathCamera* c) { callMethodExport<void, TextSignature>("fnPathCamera_setState", c, u"stop"); }},
   };
   // The calls are made here before the engine counts as started, so none may change the camera.
   // The values checked next differ from what the calls would leave behind.
   ConsoleTest::expectEachWaitsForTheEngine(mCapture, "PathCamera", camera, exports);
   // Nothing ran: the two knots, the position and the state are as they were.
   EXPECT_EQ(camera->knotCount, 2);
   EXPECT_EQ(camera->position, 0.5f);
   EXPECT_EQ(camera->state, PathCamera::Forward);
   EXPECT_FALSE(camera->targetSet);

   {
      ConsoleTest::EngineInitializedScope started;
      for (const auto& e : exports)
         e.call(camera);
      // Popped to one knot, a knot added at each end, all replaced by one at the camera, a target
      // set ahead and then the camera stopped.
      EXPECT_EQ(camera->knotCount, 1);
      // A target equal to the position would have been dropped at once, so this also shows that
      // setPosition(1) could not leave the only knot, number 0. Stopping by setState then keeps
      // the target.
      EXPECT_TRUE(camera->targetSet);
      EXPECT_EQ(camera->target, 1.0f);
      EXPECT_EQ(camera->state, PathCamera::Stop);
   }
   for (const char* name : {"fnPathCamera_create", "fnPathCameraData_create", "fnPathCamera_staticGetType",
                            "fnPathCameraData_staticGetType"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnPathCamera_pushBack"),
                "virtual void pushBack(TransformF transform, F32 speed, const char* type, const char* path)");
}

// Adds a local client to the path camera fixture, with the server's camera and its ghost side by
// side, to compare what was sent.
class PathCameraNetTest : public PathCameraTest
{
protected:
   void SetUp() override
   {
      PathCameraTest::SetUp();
      connectLocalClient();
      // Built before ghosting starts, so the ghost's first update already carries all four knots.
      camera = makeStraightPath(4, 2.0f, 10.0f);
      startGhosting();
      ghost = dynamic_cast<PathCamera*>(camera->clientObject());
      // A failed assertion in SetUp keeps the test body from running, so the tests can use the
      // ghost without checking it.
      ASSERT_NE(ghost, nullptr);
   }

   PathCamera* camera = nullptr;
   PathCamera* ghost = nullptr;
};

TEST_F(PathCameraNetTest, ThePathPositionStateAndTargetReachTheClient)
{
   EXPECT_EQ(ghost->knotCount, 4);
   EXPECT_EQ(ghost->spline.knotCount(), 4);
   EXPECT_EQ(ghost->spline.lastKnot()->position, Point3F(6, 0, 0));
   EXPECT_EQ(ghost->spline.lastKnot()->speed, 10.0f);
   call(camera, "setPosition(1.5)");
   call(camera, "setTarget(2.5)");
   passes(2);
   EXPECT_EQ(ghost->position, 1.5f);
   // A position that was set is a jump, not a movement: with no last step, interpolation does not
   // slide the ghost from its old place.
   EXPECT_EQ(ghost->lastStep, 0.0f);
   EXPECT_EQ(ghost->state, PathCamera::Forward);
   EXPECT_TRUE(ghost->targetSet);
   EXPECT_EQ(ghost->target, 2.5f);

   // The client moves too, names no knot, and draws between its ticks.
   clearLog();
   ghost->tickStep(nullptr);
   // The tick takes the ghost from 1.5 to 1.66 without passing a knot, and nothing may be logged.
   EXPECT_EQ(log(), "");
   EXPECT_NEAR(ghost->position, 1.66f, 1e-4f);
   ghost->interpolateStep(0.5f);
   // Half a tick back from 1.66 is 1.66 - 0.5 * 0.16 = 1.58, and the knots are 2 apart, which
   // gives x = 3.16.
   EXPECT_NEAR(ghost->getRenderTransform().getPosition().x, 2.0f * 1.58f, 1e-3f);
}

TEST_F(PathCameraNetTest, MoreKnotsThanAPathHoldsAreAnInvalidPacket)
{
   // Only the count is raised, to one above the limit; the spline still holds its four knots. The
   // client has to refuse the packet because of the number it reads.
   camera->knotCount = PathCamera::MaxKnots + 1;
   camera->markDirtyBits(PathCamera::KnotMask);
   passes(4);
   EXPECT_TRUE(NetConnection::hasPacketError());
   // rfind with start 0 tests for a prefix, so the rest of the message may vary.
   EXPECT_EQ(
       std::string(NetConnection::lastPacketError()).rfind("Invalid packet PathCamera::unpackUpdate", 0), 0u);
   // Makes the count agree with the spline again before the fixture is taken down.
   camera->knotCount = 4;
}
} // namespace
