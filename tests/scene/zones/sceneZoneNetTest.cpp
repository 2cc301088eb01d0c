// Scene spaces and zones on the wire: transform and scale, zone group and ambient light reach
// the client's copy under their own update bits, and nothing else moves.

#include "core/stream/bitStream.h"
#include "scene/zones/sceneSimpleZone.h"

#include <gtest/gtest.h>

namespace
{
void sendUpdate(SceneSimpleZone& server, SceneSimpleZone& client, U32 mask)
{
   static U8 bytes[1024];
   BitStream out(bytes, sizeof(bytes));
   server.packUpdate(nullptr, mask, &out);
   const S32 end = out.getBitPosition();
   BitStream in(bytes, (end + 7) / 8);
   client.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   EXPECT_EQ(end, in.getBitPosition());
}

TEST(SceneZoneNetTest, EachPartTravelsUnderItsOwnBit)
{
   SceneSimpleZone server;
   server.setScale(Point3F(3.0f, 4.0f, 5.0f));
   server.setTransform(MatrixF(EulerAnglesF(0.0f, 0.0f, 0.5f), Point3F(10.0f, -20.0f, 3.0f)));
   server.setZoneGroup(7);
   server.setUseAmbientLightColor(true);
   server.setAmbientLightColor(ColorF(0.5f, 0.25f, 1.0f, 1.0f));

   struct Case
   {
      U32 mask;
      bool transform, group, ambient;
   };
   const Case cases[] = {
       {SceneSimpleZone::TransformMask, true, false, false},
       {SceneSimpleZone::ZoneGroupMask, false, true, false},
       {SceneSimpleZone::AmbientMask, false, false, true},
       {U32(SceneSimpleZone::TransformMask) | U32(SceneSimpleZone::ZoneGroupMask) |
            U32(SceneSimpleZone::AmbientMask),
        true, true, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.mask);
      SceneSimpleZone client;
      sendUpdate(server, client, c.mask);
      if (c.transform)
      {
         EXPECT_EQ(server.transformRef(), client.transformRef());
         EXPECT_EQ(server.getScale(), client.getScale());
         EXPECT_TRUE(client.isRotated());
         EXPECT_EQ(server.getWorldBox(), client.getWorldBox());
      }
      else
         EXPECT_EQ(MatrixF(), client.transformRef());
      EXPECT_EQ(c.group ? 7 : 0, client.getZoneGroup());
      EXPECT_EQ(c.ambient, client.useAmbientLightColor());
      if (c.ambient)
      {
         EXPECT_NEAR(0.5f, client.ambientLightColor().red, 1.0f / 127);
         EXPECT_NEAR(0.25f, client.ambientLightColor().green, 1.0f / 127);
         EXPECT_NEAR(1.0f, client.ambientLightColor().blue, 1.0f / 127);
      }
   }
}
} // namespace
