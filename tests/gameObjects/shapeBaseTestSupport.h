#pragma once

// The fixture of the shape-object tests: the console and sim with a connection layer, a game
// folder holding the box shapes (shapes/box.dts and its variants) and the datablocks of
// tests/fixtures/gameObjects/shapeBase.cs, and a helper that makes a registered shape; and the
// same with a box shape ghosted to a client over the local connection.

#include "core/gameVolume.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseData.h"
#include "scene/sceneContainer.h"
#include "sim/netTestSupport.h"
#include "support/testPaths.h"
#include "ts/tsShapeFixture.h"

#include <fstream>
#include <string>
#include <vector>

namespace ShapeBaseTestSupport
{
class ShapeFixture : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      writeShape("shapes/box.dts", TSShapeTest::ShapeBoxOptions());
      execFixture("shapeBase.cs");
      // Client-side effects (particle emitters) join the group a client's mission makes.
      eval("new SimGroup(ClientMissionCleanup);");
      eval("$log = \"\"; $deleteIn = \"\";");
      mCapture.clear();
   }
   void TearDown() override
   {
      for (SimObjectId id : mPlaced)
         if (auto* object = dynamic_cast<SceneObject*>(Sim::objectById(id)))
            if (object->getContainer())
               SceneContainer::global().removeObject(object);
      eval("$log = \"\"; $deleteIn = \"\";");
      NetTest::NetFixture::TearDown();
   }

   /// Without a scene manager nothing enters the container by itself; what enters here leaves it
   /// at the end of the test.
   void inContainer(SceneObject* object)
   {
      EXPECT_TRUE(SceneContainer::global().addObject(object));
      mPlaced.push_back(object->getId());
   }

   /// A registered object of class T with the datablock of that name, standing at 'position' in
   /// the container.
   template<class T, class Data> T* placeShape(const char* data, const Point3F& position)
   {
      T* object = new T();
      object->assignDataBlock(Sim::lookupObjectOf<Data>(data));
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      object->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      inContainer(object);
      return object;
   }

   void writeShape(const std::string& name, const TSShapeTest::ShapeBoxOptions& options)
   {
      writeShapeFile(name, *TSShapeTest::makeShapeBox(options));
   }
   /// Writes a shape made in memory into the game folder.
   void writeShapeFile(const std::string& name, TSShape& shape)
   {
      mGame.folder().write(name, "");
      std::ofstream(mGame.native(name), std::ios::binary) << TSShapeTest::writeShape(shape);
   }
   /// Runs one of the datablock files of tests/fixtures/gameObjects.
   void execFixture(const char* file)
   {
      const std::string script = VL2Test::fixturePath("/gameObjects/") + file;
      eval(("exec(\"" + script + "\");").c_str());
   }

   static ShapeBaseData* data(const char* name) { return Sim::lookupObjectOf<ShapeBaseData>(name); }

   /// A registered server shape of the datablock, owned by the root group.
   ShapeBase* makeShape(const char* dataName = "BoxData")
   {
      ShapeBase* shape = new ShapeBase();
      shape->assignDataBlock(data(dataName));
      EXPECT_TRUE(shape->registerWithSim());
      Sim::rootGroup()->addObject(shape);
      return shape;
   }

   /// A client of the local connection with a plain game object as its control object, so that
   /// shapes reach it by scope or as ghost-always objects once ghosting starts.
   void connectLocalClient()
   {
      client = new GameConnection();
      ASSERT_TRUE(client->registerWithSim());
      ASSERT_STREQ(client->connectLocal(), "");
      server = GameConnection::getLocalClientConnection();
      ASSERT_NE(server, nullptr);
      control = new GameBase();
      ASSERT_TRUE(control->registerWithSim());
      Sim::rootGroup()->addObject(control);
   }
   /// Starts ghosting to the client and lets the first updates arrive.
   void startGhosting()
   {
      server->setControlObject(control);
      server->startGhosting();
      passes(8);
   }

   static std::string log() { return Con::readVariable("$log"); }
   void clearLog() { eval("$log = \"\";"); }

   GameVolume mGame{false};
   std::vector<SimObjectId> mPlaced;
   GameConnection* client = nullptr;
   GameConnection* server = nullptr;
   GameBase* control = nullptr;
};

/// A server box shape in the scene and its ghost on a client of the local connection (a plain
/// game object is the client's control object, so the shape is ghosted by scope).
class ShapeGhostFixture : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      connectLocalClient();
      shape = makeShape();
      ASSERT_TRUE(SceneContainer::global().addObject(shape));
      startGhosting();
      ghost = dynamic_cast<ShapeBase*>(shape->clientObject());
      ASSERT_NE(ghost, nullptr);
   }
   void TearDown() override
   {
      if (shape && !shape->isDeleted() && shape->getContainer())
         SceneContainer::global().removeObject(shape);
      ShapeFixture::TearDown();
   }

   ShapeBase* shape = nullptr;
   ShapeBase* ghost = nullptr;
};
} // namespace ShapeBaseTestSupport
