// The sound world's listener over the local connection: the client's ghost of the shape the server
// makes its control object becomes the listener and stops being it when control moves on; it hears
// from its ear node when its shape has one, else from the connection's camera; what the sound
// system hears follows the game's camera when there is one while the spaces follow the listener.

#include "gameObjects/world/sfx3DWorld.h"

#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/world/sfxSpace.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxSoundscape.h"
#include "sfx/sfxSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

MatrixF gGameCamera;

bool gameCamera(MatrixF* out)
{
   *out = gGameCamera;
   return true;
}

class SFXListenerLoopbackTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      TSShapeTest::ShapeBoxOptions eared;
      eared.ear = true;
      writeShape("shapes/eared.dts", eared);
      eval("datablock ShapeBaseData(EaredData : BoxData) { shapeFile = \"shapes/eared.dts\"; };");
      provider.init();
      SFXSystem::init();
      ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX Null Device", false, 8, true));
      stack = std::make_unique<SFXSoundscapeManager>();
      world = std::make_unique<SFX3DWorld>(stack.get());
      savedWorld = sfx3DWorldInstance;
      sfx3DWorldInstance = world.get();
      savedSource = SFX3DWorld::listenerCameraSource();
      // No game camera unless a test sets one.
      SFX3DWorld::setListenerCameraSource(nullptr);
      connectLocalClient();
   }
   void TearDown() override
   {
      if (space && !space->isDeleted())
         space->deleteObject();
      if (client && !client->isDeleted())
         client->deleteObject();
      passes(2);
      SFX3DWorld::setListenerCameraSource(savedSource);
      sfx3DWorldInstance = savedWorld;
      world.reset();
      stack.reset();
      ShapeFixture::TearDown();
      SFXSystem::shutdown();
   }

   ShapeBase* placedShape(const char* dataName, const Point3F& at)
   {
      ShapeBase* shape = makeShape(dataName);
      MatrixF transform;
      transform.setPosition(at);
      shape->setTransform(transform);
      inContainer(shape);
      return shape;
   }
   /// A plain shape at the origin and one with an ear node at (20, 0, 0), ghosted to the client.
   void ghostPlainAndEared()
   {
      plain = placedShape("BoxData", Point3F(0, 0, 0));
      eared = placedShape("EaredData", Point3F(20, 0, 0));
      startGhosting();
      plainGhost = dynamic_cast<ShapeBase*>(plain->clientObject());
      earedGhost = dynamic_cast<ShapeBase*>(eared->clientObject());
   }
   static void moveTo(ShapeBase* shape, const Point3F& at)
   {
      MatrixF transform;
      transform.setPosition(at);
      shape->setTransform(transform);
   }
   static Point3F heard() { return SFXSystem::getSingleton()->getListener(0).transform.getPosition(); }

   std::unique_ptr<SFXSoundscapeManager> stack;
   std::unique_ptr<SFX3DWorld> world;
   SFX3DWorld* savedWorld = nullptr;
   SFX3DWorld::ListenerCameraSource savedSource = nullptr;
   SFXNullProvider provider;
   SFXAmbience ambience;
   SFXSpace* space = nullptr;
   ShapeBase* plain = nullptr;
   ShapeBase* eared = nullptr;
   ShapeBase* plainGhost = nullptr;
   ShapeBase* earedGhost = nullptr;
};

void expectNear(const Point3F& actual, const Point3F& expected, const char* what)
{
   EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
   EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
   EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(SFXListenerLoopbackTest, TheControlledGhostListensFromItsEarOrTheConnectionsCamera)
{
   ghostPlainAndEared();
   ASSERT_TRUE(plainGhost && earedGhost);
   // A plain game object in control: no shape listens.
   EXPECT_EQ(world->getListenerObject(), nullptr);

   server->setControlObject(plain);
   passes(8);
   ASSERT_EQ(world->getListenerObject(), plainGhost);
   EXPECT_EQ(plain->clientObject(), plainGhost) << "the server object itself never listens";

   // No ear of its own (the ear is the eye): the connection's camera. The client moves its own
   // shape, as its prediction does.
   moveTo(plainGhost, Point3F(3, 0, 0));
   // The camera reads the render transform, which follows the new bounds: the placement after
   // the move sees it.
   moveTo(plainGhost, Point3F(3, 0, 0));
   MatrixF camera;
   ASSERT_TRUE(client->computeCameraTransform(0.0f, &camera));
   expectNear(heard(), camera.getPosition(), "camera");
   EXPECT_GT((heard() - plainGhost->transformRef().getPosition()).len(), 0.1f)
       << "the camera is the eye, not the object's origin";

   // Control moves to the shape with an ear node: it listens from there.
   server->setControlObject(eared);
   passes(8);
   ASSERT_EQ(world->getListenerObject(), earedGhost);
   moveTo(earedGhost, Point3F(20, 5, 0));
   expectNear(heard(), Point3F(20, 5, 0.45f), "ear");

   // Back to the plain game object: the listener goes.
   server->setControlObject(control);
   passes(8);
   EXPECT_EQ(world->getListenerObject(), nullptr);
}

TEST_F(SFXListenerLoopbackTest, AShapeControlledByAnotherShapeDoesNotListen)
{
   ghostPlainAndEared();
   ASSERT_TRUE(plainGhost && earedGhost);
   ASSERT_EQ(world->getListenerObject(), nullptr);

   // Another shape controls it: the controlling shape is the one heard from.
   earedGhost->assignControllerShape(plainGhost);
   earedGhost->assignControllingConnection(client);
   EXPECT_EQ(world->getListenerObject(), nullptr);

   earedGhost->assignControllerShape(nullptr);
   earedGhost->assignControllingConnection(client);
   EXPECT_EQ(world->getListenerObject(), earedGhost);
   earedGhost->assignControllingConnection(nullptr);
   EXPECT_EQ(world->getListenerObject(), nullptr);
}

TEST_F(SFXListenerLoopbackTest, TheSoundSystemHearsTheGameCameraWhileSpacesFollowTheListener)
{
   ShapeBase* eared = placedShape("EaredData", Point3F(0, 0, 0));
   startGhosting();
   server->setControlObject(eared);
   passes(8);
   ShapeBase* ghost = dynamic_cast<ShapeBase*>(eared->clientObject());
   ASSERT_NE(ghost, nullptr);
   ASSERT_EQ(world->getListenerObject(), ghost);

   gGameCamera.setPosition(Point3F(100, 200, 300));
   SFX3DWorld::setListenerCameraSource(gameCamera);
   // A small space around the ear at the shape's new place, far from the game camera.
   space = new SFXSpace;
   space->setScale(Point3F(0.5f, 0.5f, 0.5f));
   MatrixF at;
   at.setPosition(Point3F(-5, 0, 0.45f));
   space->setTransform(at);
   space->setSoundAmbience(&ambience);
   ASSERT_TRUE(space->registerWithSim());

   moveTo(ghost, Point3F(-5, 0, 0));
   world->updateAmbiences();
   expectNear(heard(), Point3F(100, 200, 300), "game camera");
   ASSERT_EQ(stack->getStackSize(), 2u);
   EXPECT_EQ(stack->getEntry(1)->getAmbience(), &ambience);

   // Without a game camera the listening point is heard again.
   SFX3DWorld::setListenerCameraSource(nullptr);
   moveTo(ghost, Point3F(-5, 0.1f, 0));
   expectNear(heard(), Point3F(-5, 0.1f, 0.45f), "ear");
}
} // namespace
