// Camera on its own: ticks over modes and inputs against poses computed with GLM from the motion
// rules, Newton motion and its decay, the editor orbit, the mode set-up, interpolation between tick
// ends, look-at placement and the eye pull-back against a wall in the scene container.

#include "gameObjects/camera.h"
#include "cameraTestSupport.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace CameraTicks
{
using namespace CameraTestSupport;

// Every expected value scales with this step. At the base speed of 40, full input on one axis
// moves 0.032 * 40 = 1.28 units in a tick.
const F32 kDt = 0.032f;
const F32 kPi = 3.1415927f;

/// The pose a case expects, from the pose before its ticks.
struct Pose
{
   glm::vec3 position;
   // Radians, with pitch in x and yaw in z.
   glm::vec3 rotation;
};

// One row of the table: the setup runs on a new camera, then the pose is read, then the move is
// ticked, and the expected pose is worked out from the pose read after the setup.
struct TickCase
{
   const char* what;
   // May be null, in which case the camera is used as makeCamera returned it.
   std::function<void(Camera*)> setup;
   Move move;
   int ticks;
   std::function<Pose(const Pose&)> expected;
};

// Compares each component with an absolute tolerance. Angles are not wrapped, so two yaws a full
// turn apart count as different and an expectation must name the same turn the camera ends on.
void expectNear(const glm::vec3& expected, const Point3F& actual, F32 tolerance, const char* what)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
   EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
   EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// One fly tick: d = R (x dt s) + F ((y + roll) dt s) + U (z dt s) along the axes before the tick.
Pose flyTick(const Pose& start, const Move& move, F32 speed)
{
   Pose pose = start;
   // The axes come from the rotation before the tick, so yaw and pitch applied in the same move
   // only steer the next tick's motion.
   pose.position += cameraAxis(start.rotation, 0) * (move.x * kDt * speed) +
                    cameraAxis(start.rotation, 1) * ((move.y + move.roll) * kDt * speed) +
                    cameraAxis(start.rotation, 2) * (move.z * kDt * speed);
   // There is no pitch limit here, so this helper suits only moves that stay inside it; the cases
   // that reach the limit spell out their own pose.
   pose.rotation.x += move.pitch;
   pose.rotation.z += move.yaw;
   return pose;
}

class CameraTickTest : public CameraFixture
{
};

TEST_F(CameraTickTest, EachModeMovesAsItsRulesSay)
{
   // Shared by reference with the setup lambdas and the loop below. The track cases fill it, and
   // the loop deletes it and sets it back to null.
   GameBase* target = nullptr;
   auto makeTarget = [&](const Point3F& at)
   {
      target = new GameBase();
      // The box is symmetric about the object's origin, so aiming at its centre and aiming at its
      // position give the same angles.
      target->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
      EXPECT_TRUE(target->registerWithSim());
      Sim::rootGroup()->addObject(target);
      MatrixF placement;
      placement.setPosition(at);
      target->setTransform(placement);
   };
   // Used both as the move that is ticked and, captured by value, in the expected pose, so the two
   // cannot drift apart.
   const Move fly = makeMove(0.5f, 0.25f, -1.0f, 0.1f, -0.2f, 0.0f);
   const TickCase cases[] = {
       {"fly forward at the base speed", nullptr, makeMove(0, 1, 0), 1,
        [](const Pose& p) { return flyTick(p, makeMove(0, 1, 0), 40.0f); }},
       {"trigger 0 doubles the speed", nullptr, makeMove(0, 1, 0, 0, 0, 0, {0}), 1,
        [](const Pose& p) { return flyTick(p, makeMove(0, 1, 0), 80.0f); }},
       {"trigger 1 doubles the speed", nullptr, makeMove(0, 1, 0, 0, 0, 0, {1}), 1,
        [](const Pose& p) { return flyTick(p, makeMove(0, 1, 0), 80.0f); }},
       {"fly turned, moving on every axis and rotating",
        [](Camera* c) { c->setRotation(Point3F(0.3f, 0.0f, 0.5f)); }, fly, 1,
        [fly](const Pose& p) { return flyTick(p, fly, 40.0f); }},
       {"roll adds to forward motion", nullptr, makeMove(0, 0, 0, 0, 0, 0.5f), 1,
        [](const Pose& p) { return flyTick(p, makeMove(0, 0.5f, 0), 40.0f); }},
       {"strafing turns yaw and pitch into sideways and vertical motion",
        [](Camera* c) { c->setRotation(Point3F(0.2f, 0.0f, 1.0f)); }, makeMove(0, 0, 0, 0.1f, 0.05f, 0, {2}),
        1,
        [](const Pose& p)
        {
           // Yaw input 0.1 becomes 0.1 * 2 * 1.28 = 0.256 units along the right axis, and pitch
           // input 0.05 becomes 0.128 units against the up axis. The rotation is returned as it
           // was, since strafing uses up the turn input.
           Pose pose = p;
           pose.position += cameraAxis(p.rotation, 0) * (0.1f * 2.0f * kDt * 40.0f) -
                            cameraAxis(p.rotation, 2) * (0.05f * 2.0f * kDt * 40.0f);
           return pose;
        }},
       {"overhead moves in the horizontal plane and roll lifts",
        [](Camera* c)
        {
           c->setModeByName("Overhead");
           c->setRotation(Point3F(0.4f, 0.0f, 0.7f));
        },
        makeMove(0.5f, 1.0f, 0.25f, 0, 0, 0.5f), 1,
        [](const Pose& p)
        {
           // Both axes are flattened and then normalized, so looking down does not slow the
           // camera. Without the normalization, a pitch of 0.4 would shorten forward motion by cos
           // 0.4, to about 0.92 of its length.
           glm::vec3 right = cameraAxis(p.rotation, 0);
           glm::vec3 forward = cameraAxis(p.rotation, 1);
           right.z = 0.0f;
           forward.z = 0.0f;
           Pose pose = p;
           // Lift follows the world's z axis and not the camera's up axis. The z input 0.25 and
           // roll 0.5 add up to 0.75, which is 0.96 units.
           pose.position += glm::normalize(right) * (0.5f * kDt * 40.0f) +
                            glm::normalize(forward) * (1.0f * kDt * 40.0f) +
                            glm::vec3(0.0f, 0.0f, 0.75f * kDt * 40.0f);
           return pose;
        }},
       {"overhead looking straight down follows the up axis",
        [](Camera* c)
        {
           c->setModeByName("Overhead");
           // At this pitch the forward axis has a horizontal part of only about 0.0002, too short
           // to serve as a heading, so the expected direction is taken from the up axis instead.
           c->setRotation(Point3F(1.5706f, 0.0f, 0.7f));
        },
        makeMove(0, 1, 0), 1,
        [](const Pose& p)
        {
           glm::vec3 up = cameraAxis(p.rotation, 2);
           up.z = 0.0f;
           Pose pose = p;
           pose.position += glm::normalize(up) * (kDt * 40.0f);
           return pose;
        }},
       {"pitch is held at +1.5706", [](Camera* c) { c->setRotation(Point3F(1.5f, 0.0f, 0.0f)); },
        makeMove(0, 0, 0, 0, 0.2f), 1,
        [](const Pose& p) {
           // 1.5 + 0.2 would be 1.7. The limit lies just under a quarter turn, so the view stops
           // before it tips over.
           return Pose{p.position, glm::vec3(1.5706f, 0.0f, 0.0f)};
        }},
       {"pitch is held at -1.5706", [](Camera* c) { c->setRotation(Point3F(-1.5f, 0.0f, 0.0f)); },
        makeMove(0, 0, 0, 0, -0.2f), 1,
        [](const Pose& p) {
           return Pose{p.position, glm::vec3(-1.5706f, 0.0f, 0.0f)};
        }},
       {"a pitch near pi is left alone", [](Camera* c) { c->setRotation(Point3F(kPi - 0.1f, 0.0f, 0.0f)); },
        makeMove(0, 0, 0, 0, 0.0995f), 1,
        [](const Pose& p) {
           // The sum is about 3.1411, far beyond 1.5706, and still passes unchanged. A plain clamp
           // of the pitch to plus or minus 1.5706 would break this case.
           return Pose{p.position, glm::vec3(kPi - 0.1f + 0.0995f, 0.0f, 0.0f)};
        }},
       {"stationary neither turns nor moves", [](Camera* c) { c->setModeByName("Stationary"); },
        makeMove(1, 1, 1, 0.3f, 0.3f, 0), 1, [](const Pose& p) { return p; }},
       {"free rotate turns without moving", [](Camera* c) { c->setModeByName("FreeRotate"); },
        makeMove(1, 1, 1, 0.3f, -0.2f, 0), 1,
        [](const Pose& p) {
           // Pitch input lands in x and yaw input in z, while the full input on all three movement
           // axes is dropped.
           return Pose{p.position, p.rotation + glm::vec3(-0.2f, 0.0f, 0.3f)};
        }},
       {"track turns the shorter way to an object behind",
        [&](Camera* c)
        {
           // Yaw is measured from +y toward +x, so this point lies at yaw 3. Its height matches
           // the camera's starting height of 100, which keeps the pitch at 0.
           makeTarget(Point3F(10.0f * std::sin(3.0f), 10.0f * std::cos(3.0f), 100.0f));
           // The expected yaw is -3 + 6 - 2pi, about -3.283. It runs past -pi and is expected
           // unwrapped, because the comparison is made on raw angles.
           c->setRotation(Point3F(0.0f, 0.0f, -3.0f));
           c->setTrackObject(target, Point3F(0, 0, 0));
        },
        makeMove(0, 1, 0), 1,
        [](const Pose& p)
        {
           // The object lies at yaw 3; from -3 the short way turns by 6 - 2pi, not by 6.
           return Pose{p.position, glm::vec3(0.0f, 0.0f, -3.0f + (6.0f - 2.0f * kPi))};
        }},
       {"track pitches toward an object above",
        [&](Camera* c)
        {
           // Ten units ahead and ten above gives an angle of atan2(10, 10) = pi / 4. Looking up is
           // a negative pitch.
           makeTarget(Point3F(0.0f, 10.0f, 110.0f));
           c->setTrackObject(target, Point3F(0, 0, 0));
        },
        makeMove(0, 0, 0), 1,
        [](const Pose& p) {
           return Pose{p.position, glm::vec3(-kPi / 4.0f, 0.0f, 0.0f)};
        }},
   };
   for (const TickCase& c : cases)
   {
      Camera* camera = makeCamera();
      if (c.setup)
         c.setup(camera);
      // Read after the setup, so that a rotation or mode set there is part of the start pose.
      const Pose start{toGlm(camera->getPosition()), toGlm(camera->getRotation())};
      for (int i = 0; i < c.ticks; i++)
         camera->tickStep(&c.move);
      const Pose expected = c.expected(start);
      expectNear(expected.position, camera->getPosition(), 1e-4f, c.what);
      expectNear(expected.rotation, camera->getRotation(), 1e-5f, c.what);
      // The transform's forward axis agrees with the rotation reported.
      expectNear(cameraAxis(toGlm(camera->getRotation()), 1), camera->transformRef().getColumn(1), 1e-5f,
                 c.what);
      // Expected of every row, the stationary one included, even though its pose does not change.
      EXPECT_NE(camera->dirtyMask() & Camera::MotionDirtyBit, 0u) << c.what;
      camera->deleteObject();
      // Only the track cases make a target. It goes after the camera that refers to it, and the
      // pointer is then cleared so that the next row does not delete it a second time.
      if (target)
         target->deleteObject();
      target = nullptr;
   }
}

// Each row gives the velocity after one tick: first acceleration from the input, then drag on the
// sum. The loop then checks that the position advanced by this new velocity and not by the one
// before the tick.
TEST_F(CameraTickTest, NewtonMotionAcceleratesAndDecays)
{
   const struct
   {
      const char* what;
      F32 mass;
      F32 force;
      Move move;
      Point3F startVelocity;
      /// Velocity after one tick from the start velocity.
      std::function<glm::vec3(const glm::vec3&)> expected;
   } cases[] = {
       {"no input decays by 1 - drag dt", 10.0f, 500.0f, makeMove(0, 0, 0), Point3F(10, -4, 2),
        [](const glm::vec3& v) { return v * (1.0f - 2.0f * kDt); }},
       {"the brake multiplies the drag", 10.0f, 500.0f, makeMove(0, 0, 0, 0, 0, 0, {1}), Point3F(10, -4, 2),
        [](const glm::vec3& v) { return v * (1.0f - 2.0f * 2.0f * kDt); }},
       {"forward input accelerates by d force / mass dt", 10.0f, 500.0f, makeMove(0, 1, 0), Point3F(0, 0, 0),
        [](const glm::vec3& v)
        {
           // d is the 1.28 units a plain fly tick would cover. It adds 1.28 * 500 / 10 * 0.032 =
           // 2.048 to the velocity, and drag of 1 - 2 * 0.032 = 0.936 leaves about 1.917.
           const glm::vec3 d(0.0f, kDt * 40.0f, 0.0f);
           const glm::vec3 after = v + d * 500.0f / 10.0f * kDt;
           return after * (1.0f - 2.0f * kDt);
        }},
       {"trigger 0 multiplies the force and doubles the displacement", 10.0f, 500.0f,
        makeMove(0, 1, 0, 0, 0, 0, {0}), Point3F(0, 0, 0),
        [](const glm::vec3& v)
        {
           // The trigger counts twice, once in the displacement and once in the force, so the gain
           // is four times that of the row above: 8.192 before drag and about 7.668 after it.
           const glm::vec3 d(0.0f, kDt * 80.0f, 0.0f);
           const glm::vec3 after = v + d * (500.0f * 2.0f) / 10.0f * kDt;
           return after * (1.0f - 2.0f * kDt);
        }},
       {"mass 0 adds nothing, drag still applies", 0.0f, 500.0f, makeMove(0, 1, 0), Point3F(3, 0, 0),
        [](const glm::vec3& v) { return v * (1.0f - 2.0f * kDt); }},
       {"a negative mass adds nothing", -5.0f, 500.0f, makeMove(0, 1, 0), Point3F(0, 0, 0),
        [](const glm::vec3&) { return glm::vec3(0.0f); }},
       {"a force that is no number adds nothing", 10.0f, std::numeric_limits<F32>::quiet_NaN(),
        makeMove(0, 1, 0), Point3F(3, 0, 0), [](const glm::vec3& v) { return v * (1.0f - 2.0f * kDt); }},
   };
   for (const auto& c : cases)
   {
      Camera* camera = makeCamera();
      camera->setNewtonFlyMode();
      // The rows include 0 and a negative mass. Neither may reach the division force / mass: the
      // input is ignored, and drag still acts on whatever velocity there was.
      camera->setMass(c.mass);
      camera->setFlyForce(c.force);
      camera->velocity = c.startVelocity;
      const glm::vec3 start = toGlm(camera->getPosition());
      camera->tickStep(&c.move);
      const glm::vec3 velocity = c.expected(toGlm(c.startVelocity));
      expectNear(velocity, camera->velocity, 1e-4f, c.what);
      // In the first row, x velocity 10 decays to 9.36 and the camera moves 9.36 * 0.032 = 0.29952
      // units.
      expectNear(start + velocity * kDt, camera->getPosition(), 1e-4f, c.what);
      camera->deleteObject();
   }
}

TEST_F(CameraTickTest, NewtonRotationTurnsByAngularForce)
{
   Camera* camera = makeCamera();
   // Only rotation is switched to Newton motion here, so the turn input feeds an angular velocity
   // instead of being added to the rotation directly.
   camera->newtonRotation = true;
   const Move turn = makeMove(0, 0, 0, 0.1f, 0.05f, 0);
   camera->tickStep(&turn);
   // The input is doubled and then scaled like a linear push: pitch gives 2 * 0.05 * 100 / 10 *
   // 0.032 = 0.032 and yaw 0.064.
   glm::vec3 angular = glm::vec3(2.0f * 0.05f, 0.0f, 2.0f * 0.1f) * 100.0f / 10.0f * kDt;
   // The same drag factor as for linear motion, 0.936, leaves about 0.02995 and 0.0599.
   angular *= 1.0f - 2.0f * kDt;
   expectNear(angular, camera->angularVelocity, 1e-5f, "angular velocity");
   // The turn in one tick is only about 0.00096 in pitch and 0.0019 in yaw, hence the tighter
   // tolerance.
   expectNear(angular * kDt, camera->getRotation(), 1e-6f, "rotation");
   camera->deleteObject();
}

TEST_F(CameraTickTest, ATickWithoutAMoveChangesNothing)
{
   Camera* camera = makeCamera();
   camera->setRotation(Point3F(0.3f, 0.0f, 1.0f));
   camera->setNewtonFlyMode();
   // A velocity other than zero makes the test tell: if the tick still integrated motion or drag,
   // the position or the velocity would change.
   camera->velocity = Point3F(5, 5, 5);
   // Cleared after the setters, so that a bit seen at the end can only come from the tick.
   camera->clearDirtyBits(0xFFFFFFFF);
   const Point3F position = camera->getPosition();
   camera->tickStep(nullptr);
   EXPECT_EQ(camera->getPosition(), position);
   EXPECT_EQ(camera->getRotation(), Point3F(0.3f, 0.0f, 1.0f));
   EXPECT_EQ(camera->velocity, Point3F(5, 5, 5));
   EXPECT_EQ(camera->dirtyMask() & (Camera::MotionDirtyBit | Camera::OffsetDirtyBit), 0u);
   camera->deleteObject();
}

TEST_F(CameraTickTest, TheEditOrbitClosesInOnItsPointAndNeverPassesIt)
{
   Camera* camera = makeCamera();
   // Ten units straight ahead of the camera's start at (0, 0, 100). The point and its valid flag
   // are set before the mode, and the distance already reads 10 once the mode is entered.
   camera->setEditOrbitPoint(Point3F(0, 10, 100));
   camera->setValidEditOrbitPoint(true);
   camera->setEditOrbitMode();
   EXPECT_FLOAT_EQ(camera->editOrbitDistance, 10.0f);
   // Facing the point: yaw 0, pitch 0; the position waits for the next tick.
   expectNear(glm::vec3(0.0f), camera->getRotation(), 1e-6f, "facing");
   const Move forward = makeMove(0, 1, 0);
   camera->tickStep(&forward);
   // Forward input shortens the orbit distance instead of flying: 10 - 1.28 = 8.72.
   EXPECT_NEAR(camera->editOrbitDistance, 10.0f - kDt * 40.0f, 1e-4f);
   expectNear(glm::vec3(0.0f, kDt * 40.0f, 100.0f), camera->getPosition(), 1e-4f, "on the orbit");
   // Thirteen ticks at 1.28 would cover 16.64 units, more than the 10 there are. After seven ticks
   // 1.04 remains, and the eighth has to stop at zero instead of going negative and passing the
   // point.
   for (int i = 0; i < 12; i++)
   {
      camera->tickStep(&forward);
      EXPECT_GE(camera->editOrbitDistance, 0.0f);
   }
   EXPECT_EQ(camera->editOrbitDistance, 0.0f);
   expectNear(glm::vec3(0.0f, 10.0f, 100.0f), camera->getPosition(), 1e-4f, "at the point");
   // Without a valid point the mode flies instead.
   camera->setValidEditOrbitPoint(false);
   // The mode keeps its name and only its motion changes: the camera flies on from the point, to y
   // = 11.28.
   camera->tickStep(&forward);
   EXPECT_EQ(camera->getMode(), Camera::EditOrbitMode);
   EXPECT_NEAR(camera->getPosition().y, 10.0f + kDt * 40.0f, 1e-4f);
   camera->deleteObject();
}

TEST_F(CameraTickTest, AutoFitRadiusKeepsWithin16000AndNeedsAValidPoint)
{
   Camera* camera = makeCamera();
   // No valid point is set yet, so the radius of 5 is not used and the distance reads 2.
   camera->autoFitRadius(5.0f);
   EXPECT_EQ(camera->editOrbitDistance, 2.0f);
   camera->setEditOrbitPoint(Point3F(0, 50, 100));
   camera->setValidEditOrbitPoint(true);
   const F32 fov = camera->cameraFovValue();
   camera->autoFitRadius(5.0f);
   // Twice the radius over the tangent of half the field of view, which is in degrees. A field of
   // 90 degrees would give 2 * 5 / tan 45 = 10.
   const F32 fitted = 2.0f * 5.0f / std::tan(fov * kPi / 180.0f * 0.5f);
   EXPECT_NEAR(camera->editOrbitDistance, fitted, 1e-3f);
   // Outside the editor orbit the camera is put on the orbit, facing the point.
   expectNear(glm::vec3(0.0f, 50.0f - fitted, 100.0f), camera->getPosition(), 1e-3f, "fitted");
   // The fitted distance would be far out of range and is held at exactly 16000.
   camera->autoFitRadius(1e9f);
   EXPECT_EQ(camera->editOrbitDistance, 16000.0f);
   camera->deleteObject();
}

TEST_F(CameraTickTest, OrbitSetUpRaisesTheOffsetBitOnlyOnChange)
{
   Camera* camera = makeCamera();
   camera->clearDirtyBits(0xFFFFFFFF);
   // The offset is zero as before, so its bit stays down even though the mode and position change.
   // The camera stands at the orbited point itself for now; pulling back happens in a tick.
   camera->beginOrbit(nullptr, Point3F(1, 2, 3), Point3F(0, 0, 0), Point3F(0, 0, 0), 1, 5, 3, false, false);
   EXPECT_EQ(camera->dirtyMask() & Camera::OffsetDirtyBit, 0u);
   EXPECT_EQ(camera->getMode(), Camera::OrbitPointMode);
   EXPECT_EQ(camera->getPosition(), Point3F(1, 2, 3));
   // Only the fourth argument differs from the call before, and that is enough to raise the bit.
   camera->beginOrbit(nullptr, Point3F(1, 2, 3), Point3F(0, 0, 0), Point3F(0, 0, 1), 1, 5, 3, false, false);
   EXPECT_NE(camera->dirtyMask() & Camera::OffsetDirtyBit, 0u);
   camera->clearDirtyBits(0xFFFFFFFF);
   // The offset is unchanged this time; only the last flag differs, and it raises the same bit.
   camera->beginOrbit(nullptr, Point3F(1, 2, 3), Point3F(0, 0, 0), Point3F(0, 0, 1), 1, 5, 3, false, true);
   EXPECT_NE(camera->dirtyMask() & Camera::OffsetDirtyBit, 0u);
   camera->deleteObject();
}

TEST_F(CameraTickTest, ADeletedOrbitObjectLeavesTheLastPointOrbited)
{
   Camera* camera = makeCamera();
   ShapeBase* shape = makeShape();
   MatrixF placement;
   placement.setPosition(Point3F(4, 5, 6));
   shape->setTransform(placement);
   camera->beginOrbit(shape, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 0, 0, 0, false, false);
   EXPECT_EQ(camera->getMode(), Camera::OrbitObjectMode);
   EXPECT_EQ(camera->getOrbitObject(), shape);
   // The orbit goes round the centre of the world box, not the position given in the placement.
   EXPECT_EQ(camera->orbitPosition, shape->getWorldBox().getCenter());
   // Copied while the shape exists, because this value has to outlive it.
   const Point3F orbited = camera->orbitPosition;
   shape->deleteObject();
   // Deleting the shape clears the reference and drops the camera to orbiting a point, without any
   // tick in between.
   EXPECT_EQ(camera->getOrbitObject(), nullptr);
   EXPECT_EQ(camera->getMode(), Camera::OrbitPointMode);
   EXPECT_EQ(camera->orbitPosition, orbited);
   // A tracked object that goes leaves the camera in place, neither turning nor moving.
   ShapeBase* tracked = makeShape();
   camera->setTrackObject(tracked, Point3F(0, 0, 0));
   tracked->deleteObject();
   // Unlike the orbit, tracking keeps its mode when its object goes.
   EXPECT_EQ(camera->getMode(), Camera::TrackObjectMode);
   const Point3F position = camera->getPosition();
   const Move turn = makeMove(1, 1, 1, 0.5f, 0.5f, 0);
   camera->tickStep(&turn);
   EXPECT_EQ(camera->getPosition(), position);
   camera->deleteObject();
}

TEST_F(CameraTickTest, TheEditorSwitchesOtherModesToFly)
{
   Camera* camera = makeCamera();
   camera->setModeByName("Overhead");
   SceneManager::setEditorEnabled(true);
   const Move still = makeMove(0, 0, 0);
   camera->tickStep(&still);
   // The flag is global and outlives this camera, so it is put back before anything is checked.
   // Finding fly mode afterwards also shows that the mode itself was changed and not just
   // overridden while the editor was on.
   SceneManager::setEditorEnabled(false);
   EXPECT_EQ(camera->getMode(), Camera::FlyMode);
   // Edit mode makes the camera ghostable, and leaving it takes that back.
   EXPECT_FALSE(camera->isGhostable());
   camera->enterEditMode();
   EXPECT_TRUE(camera->isGhostable());
   camera->leaveEditMode();
   EXPECT_FALSE(camera->isGhostable());
   camera->deleteObject();
}

TEST_F(CameraTickTest, AnObservedShapeAnswersTheViewQueries)
{
   // Differs from BoxData in being seen through, with a default field of 60 and a range of 10 to
   // 100. These numbers let the checks tell the shape's answers from the camera's own.
   eval("datablock ShapeBaseData(ObservedData : BoxData) { observeThroughObject = true; cameraDefaultFov = "
        "60; "
        "cameraMinFov = 10; cameraMaxFov = 100; };");
   const struct
   {
      const char* data;
      bool observed;
   } cases[] = {{"ObservedData", true}, {"BoxData", false}};
   for (const auto& c : cases)
   {
      Camera* camera = makeCamera();
      ShapeBase* shape = makeShape(c.data);
      // Two different levels, so that mixing up flash and white-out would show.
      shape->assignDamageFlash(0.5f);
      shape->assignWhiteOut(0.75f);
      camera->beginOrbit(shape, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 0, 0, 0, false, false);
      // With an observed shape the value is passed on to it; otherwise the shape keeps its
      // default.
      camera->assignCameraFov(50.0f);
      EXPECT_EQ(shape->cameraFovValue(), c.observed ? 50.0f : shape->shapeData->cameraDefaultFov) << c.data;
      EXPECT_EQ(camera->defaultCameraFovValue(), c.observed ? 60.0f : camera->shapeData->cameraDefaultFov)
          << c.data;
      const ShapeBaseData* own = camera->shapeData;
      // 5 lies below the observed shape's minimum of 10, so the answer there is no. Without
      // observing, the camera's own limits decide.
      EXPECT_EQ(camera->isCameraFovInRange(5.0f),
                !c.observed && own->cameraMinFov <= 5.0f && own->cameraMaxFov >= 5.0f)
          << c.data;
      // Flash and white-out come from an orbited shape whether or not it is seen through.
      EXPECT_EQ(camera->damageFlashLevel(), 0.5f) << c.data;
      EXPECT_EQ(camera->whiteOutLevel(), 0.75f) << c.data;
      // The shape still exists and still has its flash, but outside the orbit the camera no longer
      // reports it.
      camera->setFlyMode();
      EXPECT_EQ(camera->damageFlashLevel(), 0.0f) << c.data;
      // The camera's own eye is its render transform (the effects add nothing yet).
      F32 position = 1.0f;
      MatrixF eye;
      camera->eyeCameraTransform(&position, &eye);
      EXPECT_EQ(eye, camera->getRenderTransform()) << c.data;
      EXPECT_EQ(position, 1.0f) << c.data;
      camera->deleteObject();
      shape->deleteObject();
   }
}

// --- interpolation and placement -------------------------------------------------------------------

TEST_F(CameraTickTest, InterpolationBlendsTheTickEnds)
{
   Camera* camera = makeCamera();
   camera->tickDelta.endPosition = Point3F(10, 20, 30);
   camera->tickDelta.endRotation = Point3F(0.2f, 0.0f, 1.0f);
   // The back values are offsets from the end of the tick to its start, so a pose is end + back *
   // fraction: 0 is the end and 1 the start. At 0.5, x is 10 - 2 * 0.5 = 9 and yaw is 1 - 0.5 *
   // 0.5 = 0.75.
   camera->tickDelta.backPosition = Point3F(-2, 4, 0);
   camera->tickDelta.backRotation = Point3F(0.1f, 0.0f, -0.5f);
   const struct
   {
      F32 fraction;
      glm::vec3 position;
      glm::vec3 rotation;
   } cases[] = {
       {0.0f, glm::vec3(10, 20, 30), glm::vec3(0.2f, 0.0f, 1.0f)},
       {1.0f, glm::vec3(8, 24, 30), glm::vec3(0.3f, 0.0f, 0.5f)},
       {0.5f, glm::vec3(9, 22, 30), glm::vec3(0.25f, 0.0f, 0.75f)},
   };
   for (const auto& c : cases)
   {
      camera->interpolateStep(c.fraction);
      const MatrixF& render = camera->getRenderTransform();
      expectNear(c.position, render.getPosition(), 1e-5f, "position");
      expectNear(cameraAxis(c.rotation, 1), render.getColumn(1), 1e-5f, "forward");
   }
   // While game code drives the camera nothing moves it.
   const MatrixF before = camera->getRenderTransform();
   // Also global, so it is lowered again before the check. The fraction of 1 differs from the last
   // one used, 0.5, so a blend that still ran would move the camera.
   gCamConControllingCamera = true;
   camera->interpolateStep(1.0f);
   gCamConControllingCamera = false;
   EXPECT_EQ(camera->getRenderTransform(), before);
   camera->deleteObject();
}

TEST_F(CameraTickTest, ClientTicksRecordTheirEnds)
{
   Camera* camera = makeCamera();
   camera->setRotation(Point3F(0.1f, 0.0f, 0.2f));
   // Orbiting with Newton motion records the tick on the server too.
   camera->beginOrbit(nullptr, Point3F(0, 0, 100), Point3F(0.1f, 0.0f, 0.2f), Point3F(0, 0, 0), 0, 0, 0,
                      false, false);
   camera->newtonMode = true;
   // With no movement input, this velocity alone moves the camera, by 10 * 0.936 * 0.032 = 0.29952
   // units in the tick.
   camera->velocity = Point3F(0, 10, 0);
   const Move turn = makeMove(0, 0, 0, 0.25f, 0.0f, 0);
   camera->tickStep(&turn);
   const F32 speed = 10.0f * (1.0f - 2.0f * kDt);
   expectNear(glm::vec3(0.0f, speed * kDt, 100.0f), camera->tickDelta.endPosition, 1e-5f, "end");
   // Start minus end, so it is the tick's displacement with its sign turned.
   expectNear(glm::vec3(0.0f, -10.0f * (1.0f - 2.0f * kDt) * kDt, 0.0f), camera->tickDelta.backPosition,
              1e-5f, "back");
   // The yaw input of 0.25 was added in the tick, so going back to its start takes -0.25.
   expectNear(glm::vec3(0.0f, 0.0f, -0.25f), camera->tickDelta.backRotation, 1e-6f, "back rotation");
   camera->deleteObject();
}

TEST_F(CameraTickTest, LookAtAndPlaceLookingAtPointTheForwardAxisAtTheTarget)
{
   const Point3F eye(1, 2, 3);
   // Below, straight ahead, straight behind, straight to the -x side, and up along a diagonal:
   // both signs of height and several quarters of yaw.
   const Point3F targets[] = {Point3F(5, 9, -2), Point3F(1, 12, 3), Point3F(1, -12, 3), Point3F(-4, 2, 3),
                              Point3F(2, 3, 4)};
   for (const Point3F& target : targets)
   {
      Camera* camera = makeCamera();
      const glm::vec3 toTarget = glm::normalize(toGlm(target) - toGlm(eye));
      camera->placeLookingAt(eye, target, 0.0f);
      expectNear(toGlm(eye), camera->getPosition(), 1e-5f, "placed");
      expectNear(toTarget, camera->transformRef().getColumn(1), 1e-5f, "placeLookingAt");
      // lookAt turns in place.
      camera->placeAt(eye, Point3F(0.5f, 0.0f, 2.0f));
      camera->lookAt(target);
      EXPECT_EQ(camera->orbitPosition, eye);
      expectNear(toGlm(eye), camera->getPosition(), 1e-5f, "stayed");
      // The pitch measures against the larger horizontal component, as the angle helper does.
      F32 yaw = std::atan2(toTarget.x, toTarget.y);
      // For the target (2, 3, 4) the offset is (1, 1, 1), so this gives atan2(1, 1) = pi / 4,
      // while the true elevation is about 0.615. That is why lookAt is checked by its angles and
      // not by the forward axis.
      const F32 pitch =
          std::atan2(std::fabs(toTarget.z), std::max(std::fabs(toTarget.x), std::fabs(toTarget.y)));
      // Yaw is reported from 0 up to 2pi. The target at -x gives -pi / 2 here and is expected as
      // 3pi / 2.
      yaw = yaw < 0.0f ? yaw + 2.0f * kPi : yaw;
      expectNear(glm::vec3(toTarget.z < 0.0f ? pitch : -pitch, 0.0f, yaw), camera->getRotation(), 1e-5f,
                 "lookAt");
      camera->deleteObject();
   }
}

TEST_F(CameraTickTest, TheYRotationIsKeptButNeverTilts)
{
   Camera* camera = makeCamera();
   camera->setRotation(Point3F(0.1f, 0.7f, 0.2f));
   EXPECT_EQ(camera->getRotation(), Point3F(0.1f, 0.7f, 0.2f));
   // The expected right axis is built with y at 0. If the 0.7 reached the transform, this axis
   // would tilt out of the horizontal plane.
   expectNear(cameraAxis(glm::vec3(0.1f, 0.0f, 0.2f), 0), camera->transformRef().getColumn(0), 1e-6f,
              "no roll");
   camera->deleteObject();
}

// --- pull-back -------------------------------------------------------------------------------------

/// A wall across the plane y = planeY, reporting the normal it is given.
class PullBackWall : public SceneObject
{
public:
   PullBackWall(F32 y, const Point3F& wallNormal) : planeY(y), normal(wallNormal)
   {
      mTypeMask = WallObjectType;
      // The box is one unit thick for the container's sake, while hits are computed against the
      // plane in its middle.
      setObjBox(Box3F(Point3F(-100, y - 0.5f, -1000), Point3F(100, y + 0.5f, 1000)));
      updateWorldBounds();
   }
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      // Ends on the same side give a positive product and miss; an end exactly on the plane counts
      // as a hit. The second test keeps rays parallel to the wall from dividing by zero below.
      if ((start.y - planeY) * (end.y - planeY) > 0.0f || start.y == end.y)
         return false;
      // Fraction of the ray at the hit. From y = 0 to y = -5 with the plane at -1 it is 1 / 5 =
      // 0.2.
      info->t = (start.y - planeY) / (start.y - end.y);
      // The normal is reported as given and does not affect where the ray hits, so the rows can
      // vary the slant while the distance to the wall stays 1.
      info->normal = normal;
      return true;
   }
   F32 planeY;
   Point3F normal;
};

TEST_F(CameraTickTest, ThePullBackStopsShortOfAWallBehind)
{
   const struct
   {
      const char* what;
      Point3F normal;
      // The eye keeps 0.05 from the wall measured along its normal, so along the ray it stops 0.05
      // / cos short: 0.95 for the facing wall and about 0.929 for the slanted one. The edge-on
      // normal has a cosine of 0.005, which would ask for 10 units; that wall is passed over and
      // the full 5 are used.
      F32 eyeY;
   } cases[] = {
       {"a wall facing the camera", Point3F(0, 1, 0), -(1.0f - 0.05f)},
       {"a slanted wall", Point3F(0.0f, 0.70710678f, 0.70710678f), -(1.0f - 0.05f / 0.70710678f)},
       {"a wall seen edge-on is ignored", Point3F(0.0f, 0.005f, 0.99998f), -5.0f},
   };
   for (const auto& c : cases)
   {
      PullBackWall wall(-1.0f, c.normal);
      // The container is given a pointer to a local object, so the wall must be removed before the
      // loop body ends.
      ASSERT_TRUE(SceneContainer::global().addObject(&wall));
      Camera* camera = makeCamera();
      // interpolateStep below starts from this recorded end, so it is set to the orbited point by
      // hand.
      camera->tickDelta.endPosition = Point3F(0, 0, 100);
      camera->beginOrbit(nullptr, Point3F(0, 0, 100), Point3F(0, 0, 0), Point3F(0, 0, 0), 0, 5, 5, false,
                         false);
      const Move still = makeMove(0, 0, 0);
      camera->tickStep(&still);
      expectNear(glm::vec3(0.0f, c.eyeY, 100.0f), camera->getPosition(), 1e-4f, c.what);
      // Fraction 0 is the end of the tick, and the render placement has to stop at the same
      // distance from the wall as the tick did.
      camera->interpolateStep(0.0f);
      expectNear(glm::vec3(0.0f, c.eyeY, 100.0f), camera->getRenderTransform().getPosition(), 1e-4f, c.what);
      camera->deleteObject();
      SceneContainer::global().removeObject(&wall);
   }
}
} // namespace CameraTicks
