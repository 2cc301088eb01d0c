#pragma once

// The fixture of the game-view and HUD tests on OpenGL: the GUI pixel fixture with the net string
// table, a network interface, the box shape of the shape-object tests and its datablocks, and a
// client connected to a server end in this process whose control object the test chooses.

#include "gameObjects/camera.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "scene/sceneContainer.h"
#include "sim/netTestSupport.h"
#include "support/testPaths.h"
#include "ts/tsShapeFixture.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace GameViewTest
{
class GameViewFixture : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      NetStringTable::createGlobal();
      mNet = std::make_unique<NetTest::RecordingInterface>();
      mGame->folder().write("shapes/box.dts", "");
      std::ofstream(gameFile("shapes/box.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox());
      eval(("exec(\"" + VL2Test::fixturePath("/gameObjects/shapeBase.cs") + "\");").c_str());
      eval("datablock CameraData(ViewCameraData) {};"
           "new GuiControlProfile(RedFill) { opaque = true; fillColor = \"255 0 0 255\"; border = 0; };");
      makeGameProfiles();
   }
   virtual void makeGameProfiles() {}
   void TearDown() override
   {
      Con::writeVariable("gDisableTSRender", "0");
      for (SimObjectId id : mPlaced)
         if (auto* object = dynamic_cast<SceneObject*>(Sim::objectById(id)))
            if (object->getContainer())
               SceneContainer::global().removeObject(object);
      while (NetConnection* connection = NetConnection::firstEstablished())
         connection->deleteObject();
      GuiTest::GuiPixelFixture::TearDown();
      mNet.reset();
      NetStringTable::destroyGlobal();
   }
   static void passes(int count)
   {
      for (int i = 0; i < count; i++)
         NetPeerTest::runNetworkPass(32);
   }
   /// A registered server object at the placement, in the container (so ghosted by scope).
   template<class T> T* place(T* object, const MatrixF& placement)
   {
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      object->setTransform(placement);
      // With a client scene the object has joined it, and its container, already.
      if (!object->getContainer())
      {
         EXPECT_TRUE(SceneContainer::global().addObject(object));
      }
      mPlaced.push_back(object->getId());
      return object;
   }
   ShapeBase* placeBox(const MatrixF& placement)
   {
      ShapeBase* shape = new ShapeBase();
      shape->assignDataBlock(Sim::lookupObjectOf<ShapeBaseData>("BoxData"));
      return place(shape, placement);
   }
   Camera* placeCamera(const MatrixF& placement)
   {
      Camera* camera = new Camera();
      camera->assignDataBlock(Sim::lookupObjectOf<CameraData>("ViewCameraData"));
      // Cameras are ghosted only while the editor is on.
      camera->enterEditMode();
      return place(camera, placement);
   }
   /// Connects a client whose control object is the server object given, and lets the ghosts
   /// arrive.
   void connect(GameBase* control)
   {
      client = new GameConnection();
      ASSERT_TRUE(client->registerWithSim());
      ASSERT_STREQ(client->connectLocal(), "");
      server = GameConnection::getLocalClientConnection();
      ASSERT_NE(server, nullptr);
      server->setControlObject(control);
      server->startGhosting();
      passes(8);
      ASSERT_NE(client->getControlObject(), nullptr);
   }
   GuiTest::CanvasInput input()
   {
      GuiTest::CanvasInput in;
      in.canvas = canvas;
      return in;
   }

   std::unique_ptr<NetTest::RecordingInterface> mNet;
   std::vector<SimObjectId> mPlaced;
   GameConnection* client = nullptr;
   GameConnection* server = nullptr;
};
} // namespace GameViewTest
