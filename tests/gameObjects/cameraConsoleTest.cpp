// The camera's engine-API exports: every one refuses to run before the engine has started, with
// its line, and answers once it has; and the controlMode field's effect on the orbit object.

#include "cameraTestSupport.h"
#include "console/consoleTestSupport.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simTestSupport.h"
#include "gameObjects/gameConnection.h"
#include "math/mathTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace CameraExports
{
using namespace CameraTestSupport;

/// Calls the export 'name' of a Camera method with the argument types A (a mode comes back as its
/// number).
template<class R, class... A> EngineReturnValueType<R> callExport(const char* name, Camera* camera, A... args)
{
   // The argument types are deduced from the values passed and form the signature given to the
   // lookup, so a call must pass exactly the types the export takes: 5.0f rather than 5, for
   // example.
   return ConsoleTest::callMethodExport<R, void(A...)>(name, camera, args...);
}

/// Calls fnCamera_getMode through its own type: it returns the enumeration, whose traits live with
/// the export.
Camera::CameraMotionMode callGetMode(Camera* camera)
{
   // The exported function takes its arguments packed in one record, here holding just the camera,
   // so the address has to be cast to that form before the call.
   typedef Camera::CameraMotionMode (*GetMode)(EngineArgRecord<Camera*>);
   const EngineFunctionInfo* info = ConsoleTest::findExport("fnCamera_getMode");
   EXPECT_NE(info, nullptr);
   // EXPECT_NE reports a failure but carries on, and the fatal ASSERT forms cannot be used in a
   // function that returns a value. The null test therefore keeps a missing export from being
   // called, and the mode with number 0 is returned.
   return info ? GetMode(info->address())(EngineArgRecord<Camera*>{camera}) : Camera::CameraMotionMode{};
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class CameraConsoleTest : public CameraFixture
{
};

// Runs the table of calls while the engine has not started, checks that the camera is as it was
// made, then starts the engine and shows that the same kind of call now reads and changes the
// camera.
TEST_F(CameraConsoleTest, EveryExportWaitsForTheEngine)
{
   const Point3F p(1, 2, 3);
   // Its position differs from p and from the camera's starting place, so the position and offset
   // read back at the end cannot be mistaken for each other or for old values.
   const TransformF orbit(Point3F(4, 5, 6), AngAxisF(Point3F(0, 0, 1), 0.0f));
   // A typed null: callExport deduces its argument types, and a bare nullptr would give nullptr_t
   // instead of GameBase*.
   GameBase* none = nullptr;
   const struct
   {
      const char* name;
      // The lambdas capture different things, so std::function is what lets them share one array.
      // Those that capture by reference use locals of this test, which outlive the table.
      std::function<void(Camera*)> call;
   } exports[] = {
       {"autoFitRadius", [](Camera* c) { callExport<void>("fnCamera_autoFitRadius", c, 5.0f); }},
       {"getAngularVelocity", [](Camera* c) { callExport<Point3F>("fnCamera_getAngularVelocity", c); }},
       {"getMode", [](Camera* c) { EXPECT_EQ(callGetMode(c), 0); }},
       {"getOffset", [](Camera* c) { callExport<Point3F>("fnCamera_getOffset", c); }},
       {"getPosition",
        [](Camera* c) { EXPECT_EQ(callExport<Point3F>("fnCamera_getPosition", c), Point3F(0, 0, 0)); }},
       {"getRotation", [](Camera* c) { callExport<Point3F>("fnCamera_getRotation", c); }},
       {"getVelocity", [](Camera* c) { callExport<Point3F>("fnCamera_getVelocity", c); }},
       {"isEditOrbitMode", [](Camera* c) { callExport<bool>("fnCamera_isEditOrbitMode", c); }},
       {"isRotationDamped", [](Camera* c) { callExport<bool>("fnCamera_isRotationDamped", c); }},
       {"lookAt", [p](Camera* c) { callExport<void>("fnCamera_lookAt", c, p); }},
       {"setAngularDrag", [](Camera* c) { callExport<void>("fnCamera_setAngularDrag", c, 5.0f); }},
       {"setAngularForce", [](Camera* c) { callExport<void>("fnCamera_setAngularForce", c, 5.0f); }},
       {"setAngularVelocity", [p](Camera* c) { callExport<void>("fnCamera_setAngularVelocity", c, p); }},
       {"setBrakeMultiplier", [](Camera* c) { callExport<void>("fnCamera_setBrakeMultiplier", c, 5.0f); }},
       {"setDrag", [](Camera* c) { callExport<void>("fnCamera_setDrag", c, 5.0f); }},
       {"setEditOrbitMode", [](Camera* c) { callExport<void>("fnCamera_setEditOrbitMode", c); }},
       {"setEditOrbitPoint", [p](Camera* c) { callExport<void>("fnCamera_setEditOrbitPoint", c, p); }},
       {"setFlyForce", [](Camera* c) { callExport<void>("fnCamera_setFlyForce", c, 5.0f); }},
       {"setFlyMode", [](Camera* c) { callExport<void>("fnCamera_setFlyMode", c); }},
       {"setMass", [](Camera* c) { callExport<void>("fnCamera_setMass", c, 5.0f); }},
       {"setNewtonFlyMode", [](Camera* c) { callExport<void>("fnCamera_setNewtonFlyMode", c); }},
       {"setOffset", [p](Camera* c) { callExport<void>("fnCamera_setOffset", c, p); }},
       {"setOrbitMode", [&](Camera* c)
        { callExport<void>("fnCamera_setOrbitMode", c, none, orbit, 1.0f, 5.0f, 2.0f, false, p, false); }},
       {"setOrbitObject",
        [&](Camera* c)
        {
           // A refused export with a result returns a default value, which is false for a bool.
           EXPECT_FALSE(
               callExport<bool>("fnCamera_setOrbitObject", c, none, p, 1.0f, 5.0f, 2.0f, false, p, false));
        }},
       {"setOrbitPoint",
        [&](Camera* c) { callExport<void>("fnCamera_setOrbitPoint", c, orbit, 1.0f, 5.0f, 2.0f, p, false); }},
       {"setRotation", [p](Camera* c) { callExport<void>("fnCamera_setRotation", c, p); }},
       {"setSpeedMultiplier", [](Camera* c) { callExport<void>("fnCamera_setSpeedMultiplier", c, 5.0f); }},
       {"setTrackObject",
        [&](Camera* c) { EXPECT_FALSE(callExport<bool>("fnCamera_setTrackObject", c, none, p)); }},
       {"setValidEditOrbitPoint",
        [](Camera* c) { callExport<void>("fnCamera_setValidEditOrbitPoint", c, true); }},
       {"setVelocity", [p](Camera* c) { callExport<void>("fnCamera_setVelocity", c, p); }},
   };
   // The camera starts in fly mode at (0, 0, 100). The origin that the getPosition row expects is
   // therefore the default of a refused call and not the camera's real position.
   Camera* camera = makeCamera();
   ConsoleTest::expectEachWaitsForTheEngine(mCapture, "Camera", camera, exports);
   // Nothing ran.
   EXPECT_EQ(camera->getMode(), Camera::FlyMode);
   EXPECT_EQ(camera->getPosition(), Point3F(0, 0, 100));
   // The table called setMass with 5, so a mass still at 10 shows that the call did not reach the
   // camera. The newtonMode check does the same for setNewtonFlyMode.
   EXPECT_EQ(camera->mass, 10.0f);
   EXPECT_FALSE(camera->newtonMode);

   {
      // Has to come after the refusals above, which need an engine that has not started; the
      // braces limit how long this object lives.
      ConsoleTest::EngineInitializedScope started;
      EXPECT_EQ(callGetMode(camera), Camera::FlyMode);
      callExport<void>("fnCamera_setOrbitPoint", camera, orbit, 1.0f, 5.0f, 2.0f, p, false);
      EXPECT_EQ(callGetMode(camera), Camera::OrbitPointMode);
      // The camera reports the orbit transform's own position, (4, 5, 6), with neither the
      // distances nor the offset added; the offset comes back separately as p.
      EXPECT_EQ(callExport<Point3F>("fnCamera_getPosition", camera), Point3F(4, 5, 6));
      EXPECT_EQ(callExport<Point3F>("fnCamera_getOffset", camera), p);
   }
   // These three are looked up by name without being called.
   for (const char* name : {"fnCamera_create", "fnCameraData_create", "fnCamera_staticGetType"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnCamera_getMode"),
                "virtual Camera::CameraMotionMode getMode()");
   camera->deleteObject();
}

// Writes the controlMode field by name on a camera that is orbiting a shape. The lower-case
// "orbitobject" is accepted and keeps the shape. The unknown "Nowhere" ends in OrbitObjectMode as
// well, yet the orbit object is dropped.
TEST_F(CameraConsoleTest, OverheadByNameDropsTheOrbitObject)
{
   Camera* camera = makeCamera();
   ShapeBase* shape = makeShape();
   const struct
   {
      const char* name;
      bool keepsObject;
      Camera::CameraMotionMode mode;
   } cases[] = {
       {"Overhead", false, Camera::OverheadMode},     {"orbitobject", true, Camera::OrbitObjectMode},
       {"FreeRotate", false, Camera::FreeRotateMode}, {"Fly", false, Camera::FlyMode},
       {"Nowhere", false, Camera::OrbitObjectMode},
   };
   for (const auto& c : cases)
   {
      // Puts the camera back in orbit round the shape before each name, so that there is an object
      // to lose and no case depends on the one before.
      camera->beginOrbit(shape, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 0, 0, 0, false, false);
      camera->storeFieldValue(ConsoleTest::intern("controlMode"), nullptr, c.name);
      EXPECT_EQ(camera->getMode(), c.mode) << c.name;
      EXPECT_EQ(camera->getOrbitObject() == shape, c.keepsObject) << c.name;
      // The field reads back as the name of the resulting mode, not as the text stored: after
      // "Nowhere" it gives the name of OrbitObjectMode.
      EXPECT_STREQ(camera->lookupFieldValue(ConsoleTest::intern("controlMode"), nullptr),
                   Camera::modeName(c.mode))
          << c.name;
   }
   camera->deleteObject();
   shape->deleteObject();
}

// A connection's view is rotation-damped only while it looks through a camera with Newton rotation.
TEST_F(CameraConsoleTest, AConnectionKnowsWhenItViewsThroughANewtonRotationCamera)
{
   Camera* camera = makeCamera();
   ShapeBase* shape = makeShape();
   GameConnection* connection = new GameConnection();
   // Registered first, because the question is put to it below as a script method call, whose
   // answer is the text "0" or "1".
   ASSERT_TRUE(connection->registerWithSim());
   const struct
   {
      GameBase* view;
      bool newtonRotation;
      const char* damped;
   } cases[] = {
       {camera, false, "0"},
       {camera, true, "1"},
       {shape, true, "0"},
       {nullptr, true, "0"},
   };
   for (const auto& c : cases)
   {
      connection->setCameraObject(c.view);
      // Set on the camera in every row, even where the view is something else. The method is
      // called after both the view and the flag are in place.
      camera->newtonRotation = c.newtonRotation;
      EXPECT_EQ(SimTest::callMethod(connection, {"isControlObjectRotDampedCamera"}), c.damped)
          << (c.view ? c.view->getClassName() : "none") << " " << c.newtonRotation;
   }
   connection->deleteObject();
   camera->deleteObject();
   shape->deleteObject();
}
} // namespace CameraExports
