// Convex brushes and the ground plane on the wire: each process builds its own from the level, so a
// server's copies are never ghosted; a copy made ghostable travels through a loopback ghost section
// and arrives with its surfaces, transform, scale and material, or its grid settings.

#include "gameObjects/world/convexShape.h"
#include "gameObjects/world/groundPlane.h"

#include "core/stream/bitStream.h"
#include "scene/sceneManager.h"
#include "sim/ghostTestSupport.h"
#include "sim/netGhost.h"

#include <gtest/gtest.h>

namespace
{
// The fixture sets a global scene manager beside the loopback pair of connections: it is created
// once the network fixture is up and destroyed after that fixture has come down, so the scene is
// still there while the network side is torn down. The ghosting tests build an object, pass it to
// serve(), run exchange() and fetch the copy with ghostOf().
class BrushesNet : public NetTest::GhostFixture
{
protected:
   void SetUp() override
   {
      NetTest::GhostFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      NetTest::GhostFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// Makes a local object a server's ghostable one.
   static void serve(NetObject* object, NetConnection* server)
   {
      // A brush made locally comes up as a client object that is not ghostable, so both flags must
      // change before the connection is told that the object is in scope.
      object->removeNetFlags(NetObject::IsGhost);
      object->addNetFlags(NetObject::Ghostable);
      server->markInScope(object);
   }

   template<class T> T* ghostOf(NetConnection* server, NetConnection* client, T* object)
   {
      // The index the server assigned finds the copy at the client's end. A negative index means
      // the object has no ghost; the result is then null, as it is for a ghost of another type.
      const S32 index = server->ghostIndexOf(object);
      EXPECT_GE(index, 0);
      return index < 0 ? nullptr : dynamic_cast<T*>(client->localGhostAt(index));
   }
};
} // namespace

TEST_F(BrushesNet, BrushesAndTheGroundStayInTheirOwnProcess)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   ConvexShape* brush = makeInRoot<ConvexShape>();
   GroundPlane* ground = makeInRoot<GroundPlane>();
   // Applying an edit is how the next test gets a change sent, so here it must not bring either
   // object to the client.
   brush->inspectPostApply();
   ground->inspectPostApply();
   exchange(server, client);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   EXPECT_LT(server->ghostIndexOf(brush), 0);
   EXPECT_LT(server->ghostIndexOf(ground), 0);
}

TEST_F(BrushesNet, AGhostableBrushArrivesWithItsSurfaces)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   ConvexShape* brush = new ConvexShape;
   brush->mMaterialName = "Stone";
   ASSERT_TRUE(brush->registerWithSim());
   Sim::rootGroup()->addObject(brush);
   brush->resizePlanes(Point3F(2, 4, 6));
   brush->updateGeometry();
   brush->setScale(Point3F(1, 1, 2));
   brush->setTransform(MatrixF(EulerAnglesF(0, 0, 0.5f), Point3F(7, 8, 9)));
   serve(brush, server);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   ConvexShape* ghost = ghostOf(server, client, brush);
   ASSERT_NE(ghost, nullptr);
   // Both ends live in one process, so the pointers are compared to prove that the ghost is a
   // second object.
   ASSERT_NE(ghost, brush);
   EXPECT_TRUE(ghost->isClientObject());
   EXPECT_EQ(ghost->mMaterialName, String("Stone"));
   EXPECT_EQ(ghost->transformRef(), brush->transformRef());
   EXPECT_EQ(ghost->getScale(), Point3F(1, 1, 2));
   ASSERT_EQ(ghost->surfaces().size(), 6u);
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ(ghost->surfaces()[i].getPosition(), brush->surfaces()[i].getPosition()) << i;
   EXPECT_EQ(ghost->getGeometry().faces.size(), 6u);
   EXPECT_EQ(ghost->getObjBox(), brush->getObjBox());

   // A change of surfaces follows in the next update.
   brush->resizePlanes(Point3F(1, 1, 1));
   brush->inspectPostApply();
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   // The new size of 1 reaches 0.5 from the centre, where the first size of 6 reached 3. The
   // object box ignores the scale of 2 along z.
   EXPECT_EQ(ghost->getObjBox().maxExtents.z, 0.5f);
}

TEST_F(BrushesNet, AGhostableGroundArrivesWithItsGridSettings)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   GroundPlane* ground = new GroundPlane;
   ground->mSquareSize = 40;
   ground->mScaleU = 3;
   ground->mMaterialName = "Grass";
   ASSERT_TRUE(ground->registerWithSim());
   Sim::rootGroup()->addObject(ground);
   serve(ground, server);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   GroundPlane* ghost = ghostOf(server, client, ground);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->mSquareSize, 40.0f);
   EXPECT_EQ(ghost->mScaleU, 3.0f);
   EXPECT_EQ(ghost->mMaterialName, String("Grass"));
   EXPECT_TRUE(ghost->isGlobalBounds());
}
