// Scene spaces and zones on the wire: transform and scale, zone group and ambient light reach
// the client's copy under their own update bits, and nothing else moves.

#include "core/stream/bitStream.h"
#include "scene/zones/sceneSimpleZone.h"

#include <gtest/gtest.h>

#include <functional>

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
// On the server, changing a zone's state marks its own update bit and setting a value it already
// holds marks nothing; a client copy (as every space is made) marks no ambient change. The ambient
// colour is the zone's answer only while it is used.
TEST(SceneZoneNetTest, ChangesMarkTheirBitAndTheAmbientColourAnswersOnlyWhileUsed)
{
   for (bool server : {true, false})
   {
      SCOPED_TRACE(server ? "server" : "client copy");
      SceneSimpleZone zone;
      if (server)
         zone.removeNetFlags(NetObject::IsGhost);
      const U32 ambient = server ? U32(SceneSimpleZone::AmbientMask) : 0u;
      ColorF colour(0.0f, 0.0f, 0.0f, 0.0f);
      EXPECT_FALSE(zone.getZoneAmbientLightColor(0, colour));
      struct Step
      {
         const char* what;
         std::function<void()> change;
         U32 marked;
      };
      const Step steps[] = {
          {"the ambient switch as it is", [&] { zone.setUseAmbientLightColor(false); }, 0},
          {"the ambient switch on", [&] { zone.setUseAmbientLightColor(true); }, ambient},
          {"the ambient colour", [&] { zone.setAmbientLightColor(ColorF(0.5f, 0.5f, 0.5f, 1.0f)); }, ambient},
          {"the zone group as it is", [&] { zone.setZoneGroup(0); }, 0},
          {"another zone group", [&] { zone.setZoneGroup(4); }, SceneSimpleZone::ZoneGroupMask},
      };
      for (const Step& step : steps)
      {
         SCOPED_TRACE(step.what);
         zone.clearDirtyBits(~0u);
         step.change();
         EXPECT_EQ(zone.dirtyMask(), step.marked);
      }
      ASSERT_TRUE(zone.getZoneAmbientLightColor(0, colour));
      EXPECT_EQ(colour, ColorF(0.5f, 0.5f, 0.5f, 1.0f));
      zone.clearDirtyBits(~0u);
   }
}
} // namespace
