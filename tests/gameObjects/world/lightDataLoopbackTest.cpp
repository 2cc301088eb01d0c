// The light datablocks over a local game connection: each passes through its wire form on the way
// to the client, which then holds what the packet carries (derived key data, recounted flares,
// references resolved from the received ids).

#include "gameObjects/world/lightDescription.h"

#include "core/strings/internTable.h"
#include "gameObjects/gameConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Sends three linked light datablocks, an animation, a flare and a description that points at
// both, through a local client and server connection. The fixture builds and registers each block,
// and the test fills them in, transmits them, runs the network passes and then checks the same
// objects through the pointers it already holds.
class LightDataLoopbackTest : public NetTest::NetFixture
{
protected:
   template<class T> T* networked()
   {
      T* made = new T;
      // EXPECT rather than ASSERT, since a fatal assertion returns void and cannot stand in a
      // function that returns a pointer.
      EXPECT_TRUE(made->assignDataBlockId());
      EXPECT_TRUE(made->registerWithSim());
      return made;
   }
};
} // namespace

TEST_F(LightDataLoopbackTest, DatablocksArriveAsTheirPacketsCarryThem)
{
   LightAnimData* animation = networked<LightAnimData>();
   animation->mBrightness.keys[0] = gInternTable->intern("aza");
   animation->mBrightness.period[0] = 2.0f;
   animation->mColor.valueZ[1] = 0.75f;
   LightFlareData* flare = networked<LightFlareData>();
   flare->mElementDist[0] = 0.0f;
   flare->mElementDist[1] = 0.5f;
   flare->mElementScale[1] = 2.0f;
   flare->mOcclusionRadius = 0.25f;
   LightDescription* description = networked<LightDescription>();
   description->mRange = 12.0f;
   description->mAnimationData = animation;
   description->mFlareData = flare;
   String errorText;
   // The packet carries the element count that preload derives, so this must follow the distance
   // edits: 0 and 0.5 count, and the default -1 in the third slot ends the count at 2.
   ASSERT_TRUE(flare->preload(true, errorText));

   GameConnection* client = new GameConnection();
   ASSERT_TRUE(NetTest::connectedLocally(client));
   GameConnection* server = GameConnection::getLocalClientConnection();
   ASSERT_NE(server, nullptr);
   server->transmitDataBlocks(1);
   passes(4);
   EXPECT_TRUE(client->isEstablished());

   EXPECT_STREQ(animation->mBrightness.keys[0], "aza");
   // Two steps between the three keys over a period of 2 give 1. Nothing above derives this after
   // the keys are set.
   EXPECT_FLOAT_EQ(animation->mBrightness.timeScale[0], 1.0f);
   EXPECT_FLOAT_EQ(animation->mColor.valueZ[1], 0.75f);
   EXPECT_EQ(flare->getElementCount(), 2u);
   EXPECT_FLOAT_EQ(flare->mElementScale[1], 2.0f);
   EXPECT_FLOAT_EQ(flare->mOcclusionRadius, 0.25f);
   EXPECT_FLOAT_EQ(description->mRange, 12.0f);
   EXPECT_EQ(description->mAnimationId, S32(animation->getId()));
   EXPECT_EQ(description->mAnimationData, animation);
   EXPECT_EQ(description->mFlareData, flare);
}
