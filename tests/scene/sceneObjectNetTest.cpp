// Scene objects on the wire: object flags and mounts reaching client ghosts, a mount held back
// until its parent has a ghost, and updates naming a ghost that does not exist or closing a mount
// cycle.

#include "scene/sceneObject.h"
#include "sim/ghostTestSupport.h"
#include "sim/netGhost.h"

#include <gtest/gtest.h>

using NetTest::PacketBuffer;

namespace
{
class SceneObjectNetTest : public NetTest::GhostFixture
{
protected:
   SceneObject* ghostable()
   {
      SceneObject* object = new SceneObject();
      object->addNetFlags(NetObject::Ghostable);
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      return object;
   }

   /// An update of a scene object written by hand: no fields, no flags, then the mount section.
   static void writeMountUpdate(BitStream& stream, S32 ghostIndex, S32 node)
   {
      stream.putFlag(false); // no dynamic fields
      stream.putFlag(false); // no object flags
      stream.putFlag(true);  // mount data follows
      stream.putFlag(true);  // mounted
      stream.writeIntBits(U32(ghostIndex), GhostIndexBits);
      if (stream.putFlag(node != -1))
         stream.writeIntBits(U32(node), 5);
      for (U32 i = 0; i < 16; i++)
         stream.writeF32(MatrixF::Identity[i]);
   }
};
} // namespace

TEST_F(SceneObjectNetTest, FlagsAndMountsReachTheGhosts)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   SceneObject* parent = ghostable();
   SceneObject* child = ghostable();
   child->setObjectFlags(0x15);
   MatrixF offset;
   offset.setPosition(Point3F(1, 2, 3));
   ASSERT_TRUE(parent->attachMountedObject(child, 3, offset));
   server->markInScope(parent);
   server->markInScope(child);

   // The first packet creates both ghosts; the parent has no index on the connection yet, so the
   // child's mount waits.
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   SceneObject* ghostParent = dynamic_cast<SceneObject*>(client->localGhostAt(server->ghostIndexOf(parent)));
   SceneObject* ghostChild = dynamic_cast<SceneObject*>(client->localGhostAt(server->ghostIndexOf(child)));
   ASSERT_NE(ghostParent, nullptr);
   ASSERT_NE(ghostChild, nullptr);
   EXPECT_EQ(ghostChild->getObjectFlags(), 0x15u);
   EXPECT_EQ(ghostChild->mountParent(), nullptr);

   // The next packet carries the pending mount.
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   EXPECT_EQ(ghostChild->mountParent(), ghostParent);
   EXPECT_EQ(ghostChild->mountNodeIndex(), 3);
   EXPECT_EQ(ghostChild->getMountTransform().getPosition(), Point3F(1, 2, 3));

   // Unmounting on the server unmounts the ghost; flag changes follow.
   child->detachFromMount();
   child->setObjectFlagBit0(false);
   exchange(server, client);
   EXPECT_EQ(ghostChild->mountParent(), nullptr);
   EXPECT_EQ(ghostChild->getObjectFlags(), 0x14u);
}

TEST_F(SceneObjectNetTest, AMountWithoutAParentGhostStaysPending)
{
   NetConnection* server = ghostingServerEnd();
   SceneObject* parent = ghostable();
   SceneObject* child = ghostable();
   parent->attachMountedObject(child, -1, MatrixF());
   U8 bytes[256] = {};
   BitStream stream(bytes, sizeof(bytes));
   const U32 pending = child->packUpdate(server, SceneObject::MountedMask, &stream);
   EXPECT_EQ(pending & SceneObject::MountedMask, SceneObject::MountedMask);
   // No fields, no flags, and a single false flag for the mount.
   EXPECT_EQ(stream.getBitPosition(), 3);

   // An initial update of an unmounted object sends only the false flag too; a later one says
   // "unmounted".
   SceneObject* lone = ghostable();
   BitStream initial(bytes, sizeof(bytes));
   lone->packUpdate(server, SceneObject::InitialUpdateMask | SceneObject::MountedMask, &initial);
   EXPECT_EQ(initial.getBitPosition(), 3);
   BitStream later(bytes, sizeof(bytes));
   lone->packUpdate(server, SceneObject::MountedMask, &later);
   EXPECT_EQ(later.getBitPosition(), 4);
}

TEST_F(SceneObjectNetTest, BadMountUpdatesAreInvalidPackets)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   SceneObject* a = ghostable();
   SceneObject* b = ghostable();
   a->attachMountedObject(b, 1, MatrixF()); // b rides on a
   server->markInScope(a);
   server->markInScope(b);
   exchange(server, client);
   exchange(server, client);
   SceneObject* ghostA = dynamic_cast<SceneObject*>(client->localGhostAt(server->ghostIndexOf(a)));
   SceneObject* ghostB = dynamic_cast<SceneObject*>(client->localGhostAt(server->ghostIndexOf(b)));
   ASSERT_TRUE(ghostA && ghostB);
   ASSERT_EQ(ghostB->mountParent(), ghostA);

   struct Case
   {
      const char* what;
      SceneObject* target;
      S32 ghostIndex;
   } cases[] = {
       {"a ghost index with no ghost", ghostA, 4000},
       {"a mount on its own child", ghostA, server->ghostIndexOf(b)},
       {"a mount on itself", ghostA, server->ghostIndexOf(a)},
   };
   for (const Case& c : cases)
   {
      clearPacketError();
      U8 bytes[256] = {};
      BitStream out(bytes, sizeof(bytes));
      writeMountUpdate(out, c.ghostIndex, 2);
      BitStream in(bytes, S32(out.tell()));
      c.target->unpackUpdate(client, &in);
      EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet from server.") << c.what;
      EXPECT_EQ(ghostA->mountParent(), nullptr) << c.what;
      EXPECT_EQ(ghostB->mountParent(), ghostA) << c.what;
   }
}
