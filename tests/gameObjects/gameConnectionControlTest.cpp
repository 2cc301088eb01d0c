// GameConnection's control and camera objects over a local connection: what the client learns of
// them, the field of view, the flashes, the view object and the chase camera; what the scene and
// the lighting learn of the connection to the server.

#include "core/stream/bitStream.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameFunctions.h"
#include "gui/game/gameTSCtrl.h"
#include "lighting/common/sceneLighting.h"
#include "scene/sceneManager.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

class ControlTestObject;

namespace
{
std::vector<ControlTestObject*>& liveControlTestObjects()
{
   static std::vector<ControlTestObject*> objects;
   return objects;
}
} // namespace

/// A game object with a field of view, flash levels, a control state (one number) and an eye
/// transform that counts its calls; it scopes every object of its class.
class ControlTestObject : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(ControlTestObject);

   ControlTestObject() { liveControlTestObjects().push_back(this); }
   ~ControlTestObject() override
   {
      auto& live = liveControlTestObjects();
      live.erase(std::find(live.begin(), live.end(), this));
   }

   void queryScope(NetConnection* connection, ScopeQuery* query) override
   {
      for (ControlTestObject* object : liveControlTestObjects())
         if (object->isServerObject() && object->isProperlyAdded())
            connection->markInScope(object);
   }
   F32 cameraFovValue() override { return fov; }
   void assignCameraFov(F32 value) override { fov = std::clamp(value, minFov, maxFov); }
   bool isCameraFovInRange(F32 value) override { return value >= minFov && value <= maxFov; }
   F32 damageFlashLevel() override { return flash; }
   F32 whiteOutLevel() override { return white; }
   GameBase* controlObject() override { return controlled; }
   void writeControlState(GameConnection*, BitStream* stream) override { stream->writeIntBits(state, 16); }
   void readControlState(GameConnection*, BitStream* stream) override { state = stream->readIntBits(16); }
   void eyeCameraTransform(F32*, MatrixF* out) override
   {
      out->setIdentity();
      out->setPosition(Point3F(F32(++eyeCalls), 0.0f, 0.0f));
   }

   F32 fov = 90.0f;
   /// The fields of view the object allows.
   F32 minFov = 1.0f;
   F32 maxFov = 179.0f;
   F32 flash = 0.0f;
   F32 white = 0.0f;
   GameBase* controlled = nullptr;
   U32 state = 0;
   U32 eyeCalls = 0;
};

IMPLEMENT_CO_NETOBJECT_V1(ControlTestObject);

namespace
{
class GameConnectionControlTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      Con::writeVariable("$log", "");
      eval("function GameConnection::initialControlSet(%this) { $log = $log @ \"initial;\"; }"
           "function GameConnection::onControlObjectChange(%this) { $log = $log @ \"change;\"; }"
           "function GameConnection::onFlash(%this, %on) { $log = $log @ \"flash \" @ %on @ \";\"; }");
      client = new GameConnection();
      ASSERT_TRUE(NetTest::connectedLocally(client));
      server = GameConnection::getLocalClientConnection();
   }
   void TearDown() override
   {
      GameConnection::resizeChaseCam(0);
      Con::writeVariable("$log", "");
      NetTest::NetFixture::TearDown();
   }

   ControlTestObject* makeObject(U32 state = 0)
   {
      ControlTestObject* object = new ControlTestObject();
      object->state = state;
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      return object;
   }
   /// The client's copy of a server object, or null.
   GameBase* ghostOf(GameBase* object) { return dynamic_cast<GameBase*>(object->clientObject()); }
   std::string log() { return Con::readVariable("$log"); }

   GameConnection* client = nullptr;
   GameConnection* server = nullptr;
};
} // namespace

TEST_F(GameConnectionControlTest, TheClientLearnsItsControlObjectWithItsFullStateOnChange)
{
   ControlTestObject* a = makeObject(7);
   ControlTestObject* b = makeObject(9);
   server->setControlObject(a);
   server->startGhosting();
   passes(12);
   ASSERT_NE(ghostOf(a), nullptr);
   EXPECT_EQ(client->getControlObject(), ghostOf(a));
   EXPECT_EQ(static_cast<ControlTestObject*>(ghostOf(a))->state, 7u);
   EXPECT_EQ(log(), "initial;change;");

   // Later packets carry only the position: a changed state stays unseen until the next change.
   a->state = 8;
   passes(4);
   EXPECT_EQ(static_cast<ControlTestObject*>(ghostOf(a))->state, 7u);
   // Setting the same object again sends nothing new.
   server->setControlObject(a);
   passes(4);
   EXPECT_EQ(static_cast<ControlTestObject*>(ghostOf(a))->state, 7u);

   server->setControlObject(b);
   passes(12);
   EXPECT_EQ(client->getControlObject(), ghostOf(b));
   EXPECT_EQ(static_cast<ControlTestObject*>(ghostOf(b))->state, 9u);
   EXPECT_EQ(log(), "initial;change;change;");
   EXPECT_EQ(a->controllingConnection(), nullptr);
   EXPECT_EQ(b->controllingConnection(), server);
}

TEST_F(GameConnectionControlTest, TheCameraObjectTravelsAndTheViewFollowsFirstPerson)
{
   ControlTestObject* control = makeObject();
   ControlTestObject* camera = makeObject(3);
   server->setControlObject(control);
   server->setCameraObject(camera);
   server->startGhosting();
   passes(12);
   ASSERT_NE(ghostOf(camera), nullptr);
   EXPECT_EQ(client->getCameraObject(), ghostOf(camera));
   EXPECT_EQ(static_cast<ControlTestObject*>(ghostOf(camera))->state, 3u);
   // First person views through the control object, third person through the camera.
   EXPECT_EQ(client->getViewObject(), ghostOf(control));
   EXPECT_EQ(SimTest::callMethod(client, {"getCameraObject"}), ghostOf(control)->getIdString());
   server->setFirstPerson(false);
   passes(4);
   EXPECT_EQ(client->getViewObject(), ghostOf(camera));
   server->setCameraObject(nullptr);
   passes(4);
   EXPECT_EQ(client->getCameraObject(), nullptr);
}

TEST_F(GameConnectionControlTest, AnObjectControlledElsewhereIsTakenAwayFromThatConnection)
{
   ControlTestObject* object = makeObject();
   GameConnection* second = new GameConnection();
   ASSERT_TRUE(second->registerWithSim());
   Sim::rootGroup()->addObject(second);
   server->setControlObject(object);
   second->setControlObject(object);
   EXPECT_EQ(server->getControlObject(), nullptr);
   EXPECT_EQ(second->getControlObject(), object);
   EXPECT_EQ(object->controllingConnection(), second);
   // A deleted control object reads as none.
   object->deleteObject();
   EXPECT_EQ(second->getControlObject(), nullptr);
}

TEST_F(GameConnectionControlTest, TheFieldOfViewIsClampedSentAsItsIntegerPartAndNotEchoed)
{
   ControlTestObject* object = makeObject();
   server->setControlObject(object);
   server->startGhosting();
   passes(12);
   const struct
   {
      F32 requested;
      F32 onServer;
   } cases[] = {{200.0f, 179.0f}, {0.5f, 1.0f}, {75.6f, 75.6f}};
   for (const auto& c : cases)
   {
      EXPECT_TRUE(server->setControlCameraFov(c.requested));
      EXPECT_FLOAT_EQ(object->fov, c.onServer);
      passes(4);
      F32 fov = 0.0f;
      ASSERT_TRUE(client->getControlCameraFov(&fov));
      EXPECT_FLOAT_EQ(fov, F32(S32(c.onServer))) << c.requested;
      // The client does not send the value back: the server keeps its own.
      passes(4);
      EXPECT_FLOAT_EQ(object->fov, c.onServer) << c.requested;
   }
   // The client's own change reaches the server.
   EXPECT_TRUE(client->setControlCameraFov(60.0f));
   passes(4);
   EXPECT_FLOAT_EQ(object->fov, 60.0f);
   EXPECT_EQ(SimTest::callMethod(server, {"getControlCameraFov"}), "60");
}

namespace
{
/// Shows whether the field of view waits to be sent again.
class FovResendTestConnection : public GameConnection
{
public:
   bool fovWaits() const { return mUpdateCameraFov; }
};
} // namespace

TEST_F(GameConnectionControlTest, ADroppedPacketThatCarriedTheFieldOfViewSendsItAgain)
{
   // The server marks a packet without the field of view with -1; a client's record keeps the
   // value it was made with, so every dropped client packet sends the field of view again.
   const struct
   {
      S32 sent;
      bool sendsAgain;
   } cases[] = {{-1, false}, {70, true}, {GamePacketNotify().cameraFovSent, true}};
   for (const auto& c : cases)
   {
      FovResendTestConnection connection;
      GamePacketNotify note;
      note.cameraFovSent = c.sent;
      connection.onPacketDropped(&note);
      EXPECT_EQ(connection.fovWaits(), c.sendsAgain) << c.sent;
   }
}

TEST_F(GameConnectionControlTest, TheViewFollowsTheControlObjectAndWhatItAllows)
{
   MatrixF nothing;
   Point3F still;
   EXPECT_FALSE(cameraTransformAndVelocity(&nothing, &still)) << "no view object yet";
   ControlTestObject* object = makeObject();
   server->setControlObject(object);
   server->startGhosting();
   passes(12);
   ControlTestObject* ghost = static_cast<ControlTestObject*>(client->getControlObject());
   ASSERT_NE(ghost, nullptr);
   ghost->minFov = 40.0f;
   ghost->maxFov = 100.0f;
   setCameraFovNow(90.0f);
   GameFunctions::setZoomSpeed(0);

   // A field of view the object allows is handed to it.
   GameFunctions::setTargetFov(60.0f);
   stepCameraZoom();
   EXPECT_EQ(ghost->fov, 60.0f);
   EXPECT_EQ(GameFunctions::cameraFov(), 60.0f);
   // One it does not allow is handed over all the same, and the zoom takes what the object kept.
   GameFunctions::setTargetFov(20.0f);
   stepCameraZoom();
   EXPECT_EQ(ghost->fov, 40.0f);
   EXPECT_EQ(GameFunctions::cameraFov(), 40.0f);
   EXPECT_EQ(GameFunctions::targetCameraFov(), 40.0f);

   // The view's camera and velocity come from the connection's view object.
   MatrixF eye;
   Point3F velocity(1.0f, 1.0f, 1.0f);
   EXPECT_TRUE(cameraTransformAndVelocity(&eye, &velocity));
   EXPECT_EQ(velocity, Point3F(0.0f, 0.0f, 0.0f));

   // A field of view the server gives the control object reaches the zoom at once.
   ghost->minFov = 1.0f;
   server->setControlCameraFov(75.0f);
   passes(4);
   EXPECT_EQ(GameFunctions::cameraFov(), 75.0f);
   EXPECT_EQ(GameFunctions::targetCameraFov(), 75.0f);
   GameFunctions::setZoomSpeed(500);
   setCameraFovNow(90.0f);
}

TEST_F(GameConnectionControlTest, FlashesAreClampedAndSwitchOnAndOff)
{
   ControlTestObject* object = makeObject();
   server->setControlObject(object);
   server->startGhosting();
   passes(12);
   EXPECT_EQ(log(), "initial;change;");
   Con::writeVariable("$log", "");
   object->flash = 0.5f;
   object->white = 1.5f;
   passes(2);
   EXPECT_NEAR(client->damageFlash(), 0.5f, 1.0f / 127.0f);
   EXPECT_FLOAT_EQ(client->whiteOut(), 1.5f);
   // Out-of-range levels travel clamped.
   object->flash = 7.0f;
   object->white = -2.0f;
   passes(2);
   EXPECT_FLOAT_EQ(client->damageFlash(), 1.0f);
   EXPECT_FLOAT_EQ(client->whiteOut(), 0.0f);
   object->flash = 0.0f;
   object->white = 0.0f;
   passes(2);
   EXPECT_EQ(client->damageFlash(), 0.0f);
   EXPECT_EQ(log(), "flash 1;flash 0;");
}

TEST_F(GameConnectionControlTest, AControlSectionNamingNoGameObjectIsAnInvalidPacket)
{
   client->enableGhostingFrom(true);
   enum Section
   {
      ControlIndex,
      CameraIndex,
      // The position becomes the reference point of every compressed position after it.
      ControlPosition,
   };
   const struct
   {
      const char* what;
      Section section;
      F32 x;
   } cases[] = {
       {"a control index of no game object", ControlIndex, 0.0f},
       {"a camera index of no game object", CameraIndex, 0.0f},
       {"a control position of no number", ControlPosition, std::numeric_limits<F32>::quiet_NaN()},
       {"an infinite control position", ControlPosition, std::numeric_limits<F32>::infinity()},
   };
   for (const auto& c : cases)
   {
      NetTest::PacketBuffer packet;
      BitStream& stream = packet.stream;
      stream.writeIntBits(0, 32); // the move acknowledgement
      stream.putFlag(false);      // no flash section
      stream.putFlag(c.section != CameraIndex);
      if (c.section == ControlIndex)
      {
         stream.putFlag(true);
         stream.writeIntBits(5, 12);
      }
      else if (c.section == ControlPosition)
      {
         stream.putFlag(false);
         for (F32 value : {c.x, 2.0f, 3.0f})
            stream.writeF32(value);
      }
      if (stream.putFlag(c.section == CameraIndex))
         stream.writeIntBits(6, 12);
      stream.putFlag(false);
      stream.putFlag(false);
      stream.setBitPosition(0);
      clearPacketError();
      client->readPacket(&stream);
      EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet. (bad control object)") << c.what;
   }
}

TEST_F(GameConnectionControlTest, TheChaseCameraShowsTheViewOfTwoFramesEarlier)
{
   ControlTestObject* object = makeObject();
   client->setControlObject(object);
   client->setFirstPerson(false);
   EXPECT_TRUE(SimTest::callMethod(client, {"chaseCam", "3"}) == "1");
   EXPECT_TRUE(SimTest::callMethod(client, {"chaseCam", "3"}) == "0");
   MatrixF view;
   std::vector<F32> seen;
   for (int frame = 0; frame < 6; frame++)
   {
      ASSERT_TRUE(client->computeCameraTransform(0.032f, &view));
      seen.push_back(view.getPosition().x);
   }
   // Frames 1 and 2 show the queue's empty entries; from then on each frame shows the eye of two
   // frames before.
   EXPECT_EQ(seen[3], 2.0f);
   EXPECT_EQ(seen[4], 3.0f);
   EXPECT_EQ(seen[5], 4.0f);
   EXPECT_TRUE(SimTest::callMethod(client, {"chaseCam", "0"}) == "0");
   EXPECT_TRUE(SimTest::callMethod(client, {"chaseCam", "-4"}) == "0");
   ASSERT_TRUE(client->computeCameraTransform(0.032f, &view));
   EXPECT_EQ(view.getPosition().x, 7.0f);
}

TEST_F(GameConnectionControlTest, IsFirstPersonAnswersWhereTheCameraIsNotWhatWasAsked)
{
   ControlTestObject* object = makeObject();
   client->setControlObject(object);
   MatrixF view;
   auto answer = [&]() { return SimTest::callMethod(client, {"isFirstPerson"}); };
   client->setFirstPerson(false);
   EXPECT_EQ(answer(), "1") << "the camera has not moved out yet";
   ASSERT_TRUE(client->computeCameraTransform(0.032f, &view));
   EXPECT_EQ(answer(), "0") << "on its way out";
   ASSERT_TRUE(client->computeCameraTransform(1.0f, &view));
   // Asked back in: first person only once the camera has come all the way.
   client->setFirstPerson(true);
   EXPECT_EQ(answer(), "0");
   ASSERT_TRUE(client->computeCameraTransform(0.032f, &view));
   EXPECT_EQ(answer(), "0") << "on its way in";
   ASSERT_TRUE(client->computeCameraTransform(1.0f, &view));
   EXPECT_EQ(answer(), "1");
}

TEST_F(GameConnectionControlTest, AControlCycleStillAnswersTheViewQueries)
{
   ControlTestObject* a = makeObject();
   ControlTestObject* b = makeObject();
   a->controlled = b;
   b->controlled = a;
   client->setControlObject(a);
   b->fov = 45.0f;
   F32 fov = 0.0f;
   EXPECT_TRUE(client->getControlCameraFov(&fov));
   EXPECT_EQ(fov, 45.0f);
   MatrixF view;
   EXPECT_TRUE(client->computeCameraTransform(0.0f, &view));
}

TEST_F(GameConnectionControlTest, TheLightingFindsTheConnectionToTheServerAndItsMissionCrc)
{
   ASSERT_NE(SceneLighting::connectionHook, nullptr);
   server->setMissionCRC(0x5EED);
   passes(4);
   SimGroup* group = nullptr;
   U32 crc = 0;
   ASSERT_TRUE(SceneLighting::connectionHook(&group, &crc));
   EXPECT_EQ(group, client);
   EXPECT_EQ(crc, 0x5EEDu);
   client->deleteObject();
   EXPECT_FALSE(SceneLighting::connectionHook(&group, &crc));
}

TEST_F(GameConnectionControlTest, TheSceneDrawsAndLightsTheControlObjectOfTheConnectionToTheServer)
{
   // The render list and the light list both add the object this query answers.
   ControlTestObject* a = makeObject();
   ControlTestObject* b = makeObject();
   server->startGhosting();
   passes(12);
   EXPECT_EQ(SceneManager::controlObject(), nullptr);
   server->setControlObject(a);
   passes(12);
   ASSERT_NE(ghostOf(a), nullptr);
   EXPECT_EQ(SceneManager::controlObject(), ghostOf(a));
   // Only a player is drawn when the view's culling leaves the control object out.
   ASSERT_NE(SceneManager::renderedControlQuery(), nullptr);
   EXPECT_EQ(SceneManager::renderedControlQuery()(), nullptr);
   server->setControlObject(b);
   passes(12);
   ASSERT_NE(ghostOf(b), nullptr);
   EXPECT_EQ(SceneManager::controlObject(), ghostOf(b));
   // The server's own connection is never asked.
   EXPECT_NE(SceneManager::controlObject(), b);
   client->deleteObject();
   EXPECT_EQ(SceneManager::controlObject(), nullptr);
}

TEST_F(GameConnectionControlTest, AViewThroughACameraAloneIsDrawnAtNinetyDegrees)
{
   // A server may show a client a camera before it gives it anything to control: the game view
   // still draws, at the default field of view, and takes the control object's once there is one.
   ControlTestObject* camera = makeObject();
   camera->fov = 30.0f;
   server->setCameraObject(camera);
   server->startGhosting();
   passes(12);
   ASSERT_NE(ghostOf(camera), nullptr);
   ASSERT_EQ(client->getControlObject(), nullptr);
   ViewQuery query;
   ASSERT_TRUE(fillCameraQueryFromConnection(&query));
   EXPECT_EQ(query.object, ghostOf(camera));
   EXPECT_NEAR(query.fov, 3.1415927f / 2.0f, 1e-5f);

   ControlTestObject* control = makeObject();
   server->setControlObject(control);
   passes(12);
   ASSERT_NE(client->getControlObject(), nullptr);
   static_cast<ControlTestObject*>(client->getControlObject())->fov = 60.0f;
   ASSERT_TRUE(fillCameraQueryFromConnection(&query));
   EXPECT_NEAR(query.fov, 3.1415927f / 3.0f, 1e-5f);
}
