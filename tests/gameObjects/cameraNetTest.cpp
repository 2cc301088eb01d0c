// Camera over a local connection: the ghost update a watching client receives (pose, velocities
// in 1/32 steps, offset, Newton parameters, editor orbit), the control state its controlling
// client receives (mode and orbit set-up, with objects the client has no ghost of sent as a point
// or as stationary), and the packets and recorded demo states a client refuses.

#include "cameraTestSupport.h"
#include "console/consoleTestSupport.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "scene/sceneContainer.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

/// A ghostable scene object that is no game object.
class CameraTestMarker : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(CameraTestMarker);
   CameraTestMarker()
   {
      // Without this flag no connection would ghost the marker, and the test that needs its ghost
      // index would have none to write.
      addNetFlags(Ghostable);
      setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   }
};

IMPLEMENT_CO_NETOBJECT_V1(CameraTestMarker);

namespace CameraReplication
{
using namespace CameraTestSupport;

// Both ends of the connection live in this process: a test changes the server's camera, lets
// packets flow with passes(), then reads the ghost directly. By default the client only watches
// the camera; a test that needs the controlling client calls setCameraObject() itself.
class CameraNetTest : public CameraFixture
{
protected:
   void SetUp() override
   {
      CameraFixture::SetUp();
      connect();
   }
   /// A new client with a new watched camera.
   void connect()
   {
      // May be called again in a test to start over after a connection is lost. It overwrites the
      // client, server, control, camera and ghost pointers, so the caller must first take the old
      // camera out of the container and delete it: TearDown() knows only the latest one.
      client = new GameConnection();
      ASSERT_TRUE(client->registerWithSim());
      // An empty string means the connection was made; other text would be the reason it was not.
      ASSERT_STREQ(client->connectLocal(), "");
      server = GameConnection::getLocalClientConnection();
      ASSERT_NE(server, nullptr);
      control = new GameBase();
      ASSERT_TRUE(control->registerWithSim());
      Sim::rootGroup()->addObject(control);
      camera = makeCamera();
      // Cameras are ghosted only while the editor is on.
      camera->enterEditMode();
      ASSERT_TRUE(SceneContainer::global().addObject(camera));
      // The control object is a plain GameBase and not the camera, so the camera's state reaches
      // this client through ghost updates and not through the control state.
      server->setControlObject(control);
      server->startGhosting();
      passes(8);
      // The cast gives null both when no ghost has arrived and when it has another class, so the
      // assertion below covers both.
      ghost = dynamic_cast<Camera*>(camera->clientObject());
      ASSERT_NE(ghost, nullptr);
   }
   // Scene objects leave the container before the base fixture tears down. Those a test has
   // already deleted or taken out are passed over.
   void TearDown() override
   {
      for (SceneObject* object : inContainer)
         if (!object->isDeleted() && object->getContainer())
            SceneContainer::global().removeObject(object);
      if (camera && !camera->isDeleted() && camera->getContainer())
         SceneContainer::global().removeObject(camera);
      CameraFixture::TearDown();
   }

   /// A registered server object in the container (so ghosted), or left out of it.
   template<class T> T* addObject(T* object, const Point3F& at, bool ghosted)
   {
      // These checks are EXPECT and not ASSERT because the function returns a value, and gtest's
      // ASSERT macros work only in functions returning void.
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      MatrixF placement;
      placement.setPosition(at);
      object->setTransform(placement);
      // With the flag gone the client never gets a ghost of the object, which is how the tests
      // make an object the client lacks.
      if (!ghosted)
         object->removeNetFlags(NetObject::Ghostable);
      else
      {
         EXPECT_TRUE(SceneContainer::global().addObject(object));
         inContainer.push_back(object);
      }
      return object;
   }

   GameConnection* client = nullptr;
   GameConnection* server = nullptr;
   GameBase* control = nullptr;
   // The server's camera; tests change this one.
   Camera* camera = nullptr;
   // The client's copy of the camera, found again by each connect().
   Camera* ghost = nullptr;
   // What TearDown() must take out of the container besides the camera. An object a test adds to
   // the container itself has to be pushed here too.
   std::vector<SceneObject*> inContainer;
};

TEST_F(CameraNetTest, AWatchingClientFollowsANewtonCamera)
{
   camera->setNewtonFlyMode();
   camera->setRotation(Point3F(0.1f, 0.0f, 0.4f));
   const Move forward = makeMove(0.3f, 1.0f, 0.0f, 0.02f, 0.0f, 0.0f, {0});
   for (int i = 0; i < 20; i++)
   {
      camera->tickStep(&forward);
      // One pass for each tick, so the ghost is compared with the pose of the tick just made.
      passes(1);
      const char* what = "after a packet";
      EXPECT_EQ(ghost->getPosition(), camera->getPosition()) << what << " " << i;
      EXPECT_EQ(ghost->getRotation().x, camera->getRotation().x) << what;
      EXPECT_EQ(ghost->getRotation().z, camera->getRotation().z) << what;
      // The length is cut to whole steps, so it may be off by less than one: a speed of 2.55 is
      // 81.6 steps, goes as 81 and arrives as 2.53125.
      EXPECT_NEAR(ghost->velocity.len(), camera->velocity.len(), 1.0f / 32.0f) << what;
      // The cosine of the angle between the two velocities must be above 0.999, about 2.6 degrees.
      // As the comparison is strict, it also fails if either velocity is zero.
      EXPECT_GT(mDot(ghost->velocity, camera->velocity),
                0.999f * ghost->velocity.len() * camera->velocity.len());
      // The ghost's interpolation holds the pose received.
      EXPECT_EQ(ghost->tickDelta.endPosition, camera->getPosition());
      EXPECT_EQ(ghost->tickDelta.backPosition, Point3F(0, 0, 0));
   }
   // The update carries no mode: the ghost stays in "Fly".
   camera->setModeByName("Overhead");
   passes(2);
   EXPECT_EQ(ghost->getMode(), Camera::FlyMode);

   // Without Newton motion no velocity is sent and the ghost keeps its own.
   const Point3F held = ghost->velocity;
   camera->newtonMode = false;
   camera->tickStep(&forward);
   passes(2);
   EXPECT_EQ(ghost->velocity, held);
}

TEST_F(CameraNetTest, SettingsReachTheGhostAndSpeedsAreClamped)
{
   // Mass, drag, force, angular drag and angular force all get different values, so two of them
   // swapped in the packet would fail the checks below.
   camera->setMass(7.0f);
   camera->setDrag(3.0f);
   camera->setFlyForce(250.0f);
   camera->setAngularDrag(4.0f);
   camera->setAngularForce(90.0f);
   camera->setSpeedMultiplier(3.0f);
   camera->setBrakeMultiplier(5.0f);
   // With no object this orbits the point. The fourth argument is the offset, then come the least,
   // greatest and current distance (1, 4 and 2), and the last argument is the lock that the ghost
   // must show.
   camera->beginOrbit(nullptr, Point3F(1, 2, 3), Point3F(0, 0, 0), Point3F(0.5f, 0.25f, 2.0f), 1, 4, 2, false,
                      true);
   camera->setEditOrbitPoint(Point3F(9, 8, 7));
   // Velocities are sent only under Newton motion, so both flags must be on for the speed checks
   // to mean anything.
   camera->newtonMode = true;
   camera->newtonRotation = true;
   // 1000 units per second would be 32000 steps, more than the 8191 the update can carry, so it
   // arrives as 255.96875.
   camera->setVelocity(Point3F(0, 1000, 0));
   camera->setAngularVelocity(Point3F(0, 0, 0.01f));
   passes(3);
   EXPECT_EQ(ghost->mass, 7.0f);
   EXPECT_EQ(ghost->drag, 3.0f);
   EXPECT_EQ(ghost->force, 250.0f);
   EXPECT_EQ(ghost->angularDrag, 4.0f);
   EXPECT_EQ(ghost->angularForce, 90.0f);
   EXPECT_EQ(ghost->speedMultiplier, 3.0f);
   EXPECT_EQ(ghost->brakeMultiplier, 5.0f);
   EXPECT_EQ(ghost->offset, Point3F(0.5f, 0.25f, 2.0f));
   EXPECT_TRUE(ghost->locked);
   EXPECT_EQ(ghost->editOrbitPoint, Point3F(9, 8, 7));
   EXPECT_EQ(ghost->editOrbitDistance, camera->editOrbitDistance);
   // 8191 steps of 1/32.
   EXPECT_NEAR(ghost->velocity.y, 8191.0f / 32.0f, 1e-3f);
   // An angular velocity of 0.02 or less is not sent, and the flag goes with it.
   EXPECT_FALSE(ghost->newtonRotation);
   // Above the threshold the angular velocity travels again, and newtonRotation with it. 3.0 is
   // exactly 96 steps.
   camera->setAngularVelocity(Point3F(0, 0, 3.0f));
   passes(2);
   EXPECT_TRUE(ghost->newtonRotation);
   EXPECT_NEAR(ghost->angularVelocity.z, 3.0f, 1.0f / 32.0f);
}

// The Newton settings written as fields are sent like those set by their methods.
TEST_F(CameraNetTest, NewtonFieldsSetByNameReachTheGhost)
{
   const struct
   {
      const char* field;
      // A pointer to member lets one loop read the same field from the camera and from its ghost.
      F32 Camera::*member;
   } fields[] = {
       {"mass", &Camera::mass},
       {"drag", &Camera::drag},
       {"force", &Camera::force},
       {"angularDrag", &Camera::angularDrag},
       {"angularForce", &Camera::angularForce},
       {"speedMultiplier", &Camera::speedMultiplier},
       {"brakeMultiplier", &Camera::brakeMultiplier},
   };
   // Must stay equal to the text "6" stored below.
   const F32 value = 6.0f;
   for (const auto& f : fields)
   {
      // Sends whatever is still pending first, so that the new value can reach the ghost only if
      // storing the field itself marks the camera for an update.
      passes(2);
      camera->storeFieldValue(ConsoleTest::intern(f.field), nullptr, "6");
      EXPECT_EQ(camera->*f.member, value) << f.field;
      passes(2);
      EXPECT_EQ(ghost->*f.member, value) << f.field;
   }
}

TEST_F(CameraNetTest, TheControllingClientGetsTheModeAndOrbitSetUp)
{
   ShapeBase* ghosted = addObject(makeShape(), Point3F(20, 0, 0), true);
   GameBase* hidden = addObject(new GameBase(), Point3F(0, 30, 5), false);
   // The box is lopsided on purpose: its centre lies 1 above the object's position, so the world
   // centre is (0, 30, 6) while the position is (0, 30, 5). Sending the position in place of the
   // centre would fail.
   hidden->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 3)));
   // Sets the same transform again so that the world box read in the table below follows the new
   // object box.
   hidden->setTransform(hidden->transformRef());
   // From here the client controls the camera and receives its control state, which carries the
   // mode that ghost updates leave out.
   server->setCameraObject(camera);
   passes(4);
   ASSERT_EQ(client->getCameraObject(), ghost);

   const struct
   {
      const char* what;
      std::function<void()> setup;
      // The mode the ghost must end in, which differs from serverMode when the client lacks the
      // object.
      Camera::CameraMotionMode mode;
      // A function, so the client's object is looked up when the row is checked and not when the
      // table is built.
      std::function<GameBase*()> object;
      // Compared only in rows whose ghost ends in OrbitPointMode.
      Point3F orbitPoint;
      Camera::CameraMotionMode serverMode;
   } cases[] = {
       {"an orbit point with its distances",
        [&] {
           camera->beginOrbit(nullptr, Point3F(5, 6, 7), Point3F(0, 0, 0), Point3F(0, 0, 0), 1, 9, 4, false,
                              false);
        },
        Camera::OrbitPointMode, [] { return nullptr; }, Point3F(5, 6, 7), Camera::OrbitPointMode},
       {"an orbited object the client has",
        [&] {
           camera->beginOrbit(ghosted, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 1, 9, 4, true,
                              false);
        },
        Camera::OrbitObjectMode, [&] { return static_cast<GameBase*>(ghosted->clientObject()); },
        ghosted->getWorldBox().getCenter(), Camera::OrbitObjectMode},
       {"an orbited object the client lacks arrives as a point about its box centre",
        [&] {
           camera->beginOrbit(hidden, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 1, 9, 4, true,
                              false);
        },
        Camera::OrbitPointMode, [] { return nullptr; }, hidden->getWorldBox().getCenter(),
        Camera::OrbitObjectMode},
       {"a tracked object the client has", [&] { camera->setTrackObject(ghosted, Point3F(0, 0, 1)); },
        Camera::TrackObjectMode, [&] { return static_cast<GameBase*>(ghosted->clientObject()); }, Point3F(),
        Camera::TrackObjectMode},
       {"a tracked object the client lacks arrives as stationary",
        [&] { camera->setTrackObject(hidden, Point3F(0, 0, 1)); }, Camera::StationaryMode,
        [] { return nullptr; }, Point3F(), Camera::TrackObjectMode},
       {"the editor orbit with its point",
        [&]
        {
           camera->setValidEditOrbitPoint(true);
           camera->setEditOrbitPoint(Point3F(3, 3, 3));
           camera->setEditOrbitMode();
        },
        Camera::EditOrbitMode, [] { return nullptr; }, Point3F(), Camera::EditOrbitMode},
   };
   // The rows share one connection and each expects another ghost mode than the row before, so a
   // control state that did not arrive cannot pass on what the last row left.
   for (const auto& c : cases)
   {
      c.setup();
      passes(3);
      EXPECT_EQ(ghost->getMode(), c.mode) << c.what;
      EXPECT_EQ(ghost->getOrbitObject(), c.object()) << c.what;
      EXPECT_EQ(ghost->getPosition(), camera->getPosition()) << c.what;
      if (c.mode == Camera::OrbitPointMode || c.mode == Camera::OrbitObjectMode)
      {
         EXPECT_EQ(ghost->minOrbitDistance, 1.0f) << c.what;
         EXPECT_EQ(ghost->maxOrbitDistance, 9.0f) << c.what;
         EXPECT_EQ(ghost->currentOrbitDistance, 4.0f) << c.what;
         // The row with the hidden object asks for its own client object on the server, yet
         // arrives with the flag clear, since a point has no object to own.
         EXPECT_EQ(ghost->ownClientObject, c.mode == Camera::OrbitObjectMode) << c.what;
      }
      if (c.mode == Camera::OrbitPointMode)
      {
         EXPECT_NEAR(ghost->orbitPosition.x, c.orbitPoint.x, 0.001f) << c.what;
         EXPECT_NEAR(ghost->orbitPosition.y, c.orbitPoint.y, 0.001f) << c.what;
         EXPECT_NEAR(ghost->orbitPosition.z, c.orbitPoint.z, 0.001f) << c.what;
      }
      if (c.mode == Camera::EditOrbitMode)
      {
         EXPECT_TRUE(ghost->validEditOrbitPoint) << c.what;
         EXPECT_EQ(ghost->editOrbitPoint, Point3F(3, 3, 3)) << c.what;
         EXPECT_EQ(ghost->editOrbitDistance, camera->editOrbitDistance) << c.what;
      }
      // The server's own mode is what was set, whatever was sent.
      EXPECT_EQ(camera->getMode(), c.serverMode) << c.what;
   }
   // None of the control states above was refused.
   EXPECT_FALSE(NetConnection::hasPacketError());
}

TEST_F(CameraNetTest, TheFirstUpdateCarriesThePoseToTheController)
{
   server->setCameraObject(camera);
   passes(2);
   // The part after ShapeBase's: three clear section flags, then the controller flag.
   auto controllerFlagAndPose = [&](U32 mask)
   {
      // ShapeBase's part is packed alone, with the same connection and mask, only to learn its
      // length in bits. The full update starts with that same part, so reading it from this
      // position lands on the camera's first flag.
      std::vector<U8> parentBuffer(1024);
      BitStream parent(parentBuffer.data(), S32(parentBuffer.size()));
      camera->ShapeBase::packUpdate(server, mask, &parent);
      std::vector<U8> buffer(1024);
      BitStream stream(buffer.data(), S32(buffer.size()));
      camera->packUpdate(server, mask, &stream);
      stream.setBitPosition(parent.getBitPosition());
      EXPECT_FALSE(stream.getFlag());
      EXPECT_FALSE(stream.getFlag());
      EXPECT_FALSE(stream.getFlag());
      const bool controller = stream.getFlag();
      // The pose flag is read only when the controller flag is clear; otherwise the pair reports
      // no pose.
      const bool pose = !controller && stream.getFlag();
      return std::make_pair(controller, pose);
   };
   // A controlling client gets its pose from the control state, so an ordinary update leaves it
   // out. The initial update sends it all the same.
   EXPECT_EQ(controllerFlagAndPose(Camera::MotionDirtyBit), std::make_pair(true, false));
   EXPECT_EQ(controllerFlagAndPose(U32(Camera::MotionDirtyBit) | U32(SceneObject::InitialUpdateMask)),
             std::make_pair(false, true));
   // With no camera object set, the same client counts as a watcher and gets the pose.
   server->setCameraObject(nullptr);
   EXPECT_EQ(controllerFlagAndPose(Camera::MotionDirtyBit), std::make_pair(false, true));
}

TEST_F(CameraNetTest, ACameraOutsideTheEditorIsNotGhosted)
{
   // Unlike the fixture's camera this one never enters edit mode, while it is in the container
   // just the same, so edit mode is what makes the difference.
   Camera* plain = makeCamera();
   ASSERT_TRUE(SceneContainer::global().addObject(plain));
   inContainer.push_back(plain);
   passes(4);
   EXPECT_EQ(plain->clientObject(), nullptr);
}

TEST_F(CameraNetTest, FloatsThatAreNoNumberRefuseTheUpdate)
{
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const struct
   {
      const char* what;
      // Reads the camera member when called, so it acts on the camera of the row's own connection.
      // Infinity must be refused just as NaN is.
      std::function<void()> poison;
   } cases[] = {
       {"offset", [&] { camera->setOffset(Point3F(0, nan, 0)); }},
       {"mass", [&] { camera->setMass(nan); }},
       {"edit orbit point", [&] { camera->setEditOrbitPoint(Point3F(nan, 0, 0)); }},
       {"position", [&] { camera->setRotation(Point3F(0, 0, std::numeric_limits<F32>::infinity())); }},
   };
   bool first = true;
   for (const auto& c : cases)
   {
      // The refused packet drops the connection: each case has its own client and camera.
      if (!first)
      {
         // Done before connect() overwrites the pointer, after which nothing would take the old
         // camera out of the container.
         SceneContainer::global().removeObject(camera);
         camera->deleteObject();
         connect();
      }
      first = false;
      // Turns null when the connection is deleted. The client member does not, so it must not be
      // used after the refusal.
      SimObjectPtr<GameConnection> alive(client);
      c.poison();
      // Makes sure an update goes out, whatever the poisoning call marked by itself.
      camera->markDirtyBits(Camera::MotionDirtyBit);
      passes(3);
      EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet Camera::unpackUpdate()") << c.what;
      EXPECT_TRUE(alive.isNull()) << c.what;
      clearPacketError();
   }
}

TEST_F(CameraNetTest, ADemoWhoseCameraStateHoldsNoNumberIsRefused)
{
   const struct
   {
      // Written into the ghost just before recording, so the third row puts NaN in the recorded
      // camera state.
      F32 velocity;
      /// The error of a packet refused before the demo is played.
      const char* earlierError;
      // What playDemo returns, as text. A "0" also means that the player connection must be gone.
      const char* played;
   } cases[] = {
       {2.0f, "", "1"},
       {2.0f, "Invalid packet Camera::unpackUpdate()", "1"},
       {std::numeric_limits<F32>::quiet_NaN(), "", "0"},
   };
   bool first = true;
   for (const auto& c : cases)
   {
      if (!first)
      {
         SceneContainer::global().removeObject(camera);
         camera->deleteObject();
         connect();
      }
      first = false;
      server->setCameraObject(camera);
      passes(4);
      ASSERT_EQ(client->getCameraObject(), ghost);
      // A recording starts from the client's copy of its camera.
      ghost->newtonMode = true;
      // No pass may come between this and startRecording(), or a packet from the server could
      // replace the value.
      ghost->velocity = Point3F(c.velocity, 0, 0);
      // One folder for each row, which must outlive the playback below.
      VL2Test::TempFolder folder;
      const std::string path = folder.file("camera.dem");
      ASSERT_TRUE(client->startRecording(path.c_str()));
      passes(3);
      SimTest::callMethod(client, {"stopRecording"});
      client->deleteObject();
      Sim::advanceTime(2);

      // Recorded after the live connection is gone, so it is what playDemo finds when it starts:
      // an error left from earlier must not make a good demo fail. The "%s" keeps the text from
      // being read as a format.
      NetConnection::recordPacketError("%s", c.earlierError);
      GameConnection* player = new GameConnection();
      ASSERT_TRUE(player->registerWithSim());
      SimObjectPtr<GameConnection> alive(player);
      EXPECT_EQ(SimTest::callMethod(player, {"playDemo", path.c_str()}), c.played)
          << c.velocity << " " << c.earlierError;
      EXPECT_EQ(alive.isNull(), *c.played == '0') << c.velocity << " " << c.earlierError;
      // A refused player has already been deleted, so only a surviving one is deleted here.
      if (!alive.isNull())
         player->deleteObject();
      clearPacketError();
   }
}

TEST_F(CameraNetTest, AControlStateNamingNoGameObjectIsRefused)
{
   // It has a ghost, so its index finds an object on the client, but one that is no GameBase and
   // cannot be tracked.
   CameraTestMarker* marker = addObject(new CameraTestMarker(), Point3F(3, 0, 0), true);
   passes(4);
   ASSERT_NE(marker->clientObject(), nullptr);
   const S32 index = server->ghostIndexOf(marker);
   ASSERT_NE(index, -1);

   const struct
   {
      const char* what;
      // Written in 12 bits, so it must stay below 4096; 4000 fits and no ghost holds it here.
      S32 ghostIndex;
      const char* error;
   } cases[] = {
       {"a ghost not yet arrived leaves the object empty", 4000, ""},
       {"a ghost that is no game object", index, "Invalid packet. (bad control object)"},
   };
   for (const auto& c : cases)
   {
      // Clears the error of the row before, since the reading below reports only through this
      // shared text.
      NetConnection::recordPacketError("%s", "");
      std::vector<U8> buffer(1024);
      BitStream stream(buffer.data(), S32(buffer.size()));
      // What ShapeBase writes first, then a tracking camera's state.
      ShapeBase* shapePart = ghost;
      // The qualified call writes ShapeBase's part alone; a plain call would run the camera's
      // override and write its whole state.
      shapePart->ShapeBase::writeControlState(client, &stream);
      // Position (1, 2, 3), then two zeros for the rotation. The widths and order from here on
      // must match what readControlState() reads, or each later value would be read from the wrong
      // bits.
      for (F32 value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f})
         stream.writeF32(value);
      stream.writeIntBits(Camera::TrackObjectMode, 3);
      stream.writeIntBits(U32(c.ghostIndex), 12);
      stream.putFlag(false);
      stream.putFlag(false);
      stream.putFlag(false);
      // Back to the start, as writing left the position at the end.
      stream.setBitPosition(0);
      ghost->readControlState(client, &stream);
      EXPECT_STREQ(NetConnection::lastPacketError(), c.error) << c.what;
      if (!*c.error)
      {
         // An object that has not arrived is no error: the mode and pose are taken, and only the
         // tracked object stays null.
         EXPECT_EQ(ghost->getMode(), Camera::TrackObjectMode) << c.what;
         EXPECT_EQ(ghost->getOrbitObject(), nullptr) << c.what;
         EXPECT_EQ(ghost->getPosition(), Point3F(1, 2, 3)) << c.what;
      }
   }
   // The second row leaves its error behind, and it would otherwise be seen by a later test.
   NetConnection::recordPacketError("%s", "");
}
} // namespace CameraReplication
