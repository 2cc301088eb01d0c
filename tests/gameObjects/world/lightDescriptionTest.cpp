// Light descriptions: the light they submit, the animation they drive, the references resolved only
// from received ids, and the datablock on the wire.

#include "gameObjects/world/lightDescription.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simEvents.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
class DescriptionLightManager : public LightManager
{
public:
   DescriptionLightManager() : LightManager("Description Lighting", "DESC") {}
   bool isCompatible() const override { return true; }
   void addLightInfoEx(LightInfo*) override {}
};

/// A registered datablock with a datablock id.
template<class T> T* describedBlock(const char* name)
{
   T* made = new T;
   made->assignName(name);
   EXPECT_TRUE(made->assignDataBlockId());
   EXPECT_TRUE(made->registerWithSim());
   return SimTest::inRoot(made);
}

class LightDescriptionTest : public SimTest::SimFixture
{
protected:
   void roundTrip(LightDescription* from, LightDescription* to)
   {
      std::vector<U8> buffer(256, 0);
      BitStream out(buffer.data(), S32(buffer.size()));
      from->packData(&out);
      BitStream in(buffer.data(), S32(buffer.size()));
      to->unpackData(&in);
      EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   }
};
} // namespace

TEST_F(LightDescriptionTest, SubmitsItsLightWithOrWithoutAnimation)
{
   DescriptionLightManager manager;
   LightDescription* description = describedBlock<LightDescription>("Glow");
   description->mColor = ColorF(0.2f, 0.4f, 0.6f, 1.0f);
   description->mBrightness = 3.0f;
   description->mRange = 8.0f;
   description->mCastShadows = true;
   std::unique_ptr<LightInfo> light(LightManager::createLightInfo());
   LightDescriptionState state;
   state.light = light.get();
   MatrixF at;
   at.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   description->submitLight(&state, at, &manager, nullptr);
   ASSERT_EQ(manager.registeredLights().size(), 1u);
   EXPECT_EQ(light->mRange, Point3F(8.0f, 8.0f, 8.0f));
   EXPECT_EQ(light->mColor, ColorF(0.2f, 0.4f, 0.6f, 1.0f));
   EXPECT_TRUE(light->mCastShadows);
   EXPECT_EQ(light->getPosition(), Point3F(1.0f, 2.0f, 3.0f));
   // Without an animation the brightness field does not reach the light.
   EXPECT_EQ(light->mBrightness, 1.0f);

   // With one, the animation writes the brightness: "aza" smooth at 0.25 s lies half-way from
   // A (0.5) to Z (1).
   LightAnimData* animation = describedBlock<LightAnimData>("Pulse");
   animation->mBrightness.valueA[0] = 0.5f;
   animation->mBrightness.valueZ[0] = 1.0f;
   animation->mBrightness.period[0] = 1.0f;
   animation->mBrightness.keys[0] = gInternTable->intern("aza");
   animation->mBrightness.smooth[0] = true;
   animation->inspectPostApply();
   description->mAnimationData = animation;
   description->mAnimationPhase = 0.0f;
   Sim::advanceTime(250);
   description->submitLight(&state, at, &manager, nullptr);
   EXPECT_NEAR(light->mBrightness, 0.75f, 1e-5f);
}

TEST_F(LightDescriptionTest, ReferencesComeOnlyFromReceivedIds)
{
   LightAnimData* animation = describedBlock<LightAnimData>("Pulse");
   LightFlareData* flare = describedBlock<LightFlareData>("Shine");
   LightDescription* local = describedBlock<LightDescription>("Local");
   local->mAnimationData = animation;
   local->mFlareData = flare;
   Con::evaluateScript("Local.apply();");
   EXPECT_EQ(local->mAnimationData, nullptr);
   EXPECT_EQ(local->mFlareData, nullptr);

   // Received: the ids come back on preload and after apply.
   local->mAnimationData = animation;
   local->mFlareData = flare;
   LightDescription received;
   roundTrip(local, &received);
   EXPECT_EQ(received.mAnimationId, S32(animation->getId()));
   EXPECT_EQ(received.mFlareId, S32(flare->getId()));
   String errorText;
   ASSERT_TRUE(received.preload(false, errorText));
   EXPECT_EQ(received.mAnimationData, animation);
   EXPECT_EQ(received.mFlareData, flare);
   received.inspectPostApply();
   EXPECT_EQ(received.mAnimationData, animation);

   // Ids naming something else print their lines; preload still succeeds.
   LightDescription wrong;
   wrong.mAnimationId = S32(flare->getId());
   wrong.mFlareId = S32(animation->getId());
   ConsoleTest::LevelCapture capture;
   ASSERT_TRUE(wrong.preload(false, errorText));
   EXPECT_EQ(wrong.mAnimationData, nullptr);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "LightDescription::onAdd: Invalid packet, bad datablockId(animationData): " +
                               std::to_string(flare->getId())));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "LightDescription::onAdd: Invalid packet, bad datablockId(flareData): " +
                               std::to_string(animation->getId())));
}

TEST_F(LightDescriptionTest, PacketFieldsAndNonFiniteDefaults)
{
   LightDescription from;
   from.mColor = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   from.mBrightness = std::numeric_limits<F32>::quiet_NaN();
   from.mRange = std::numeric_limits<F32>::infinity();
   from.mCastShadows = true;
   from.mAnimationPeriod = 2.0f;
   from.mAnimationPhase = -std::numeric_limits<F32>::infinity();
   from.mFlareScale = 0.5f;
   LightDescription to;
   roundTrip(&from, &to);
   EXPECT_EQ(to.mColor, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   EXPECT_EQ(to.mBrightness, 1.0f);
   EXPECT_EQ(to.mRange, 5.0f);
   EXPECT_TRUE(to.mCastShadows);
   EXPECT_EQ(to.mAnimationPeriod, 2.0f);
   EXPECT_EQ(to.mAnimationPhase, 1.0f);
   EXPECT_EQ(to.mFlareScale, 0.5f);
   EXPECT_EQ(to.mAnimationId, 0);
   EXPECT_EQ(to.mFlareId, 0);

   // 4 colour bytes, 2 floats, a flag, 3 floats and two clear presence flags.
   std::vector<U8> buffer(64, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   from.packData(&out);
   EXPECT_EQ(out.getBitPosition(), 32 + 64 + 1 + 96 + 2);
}

// The flare record takes the scale, brightness, transform and light of the description; without a
// flare nothing is written. A flare deleted by script leaves no reference behind.
TEST_F(LightDescriptionTest, PrepRenderFillsTheFlareRecordOnlyWithAFlare)
{
   LightDescription* description = describedBlock<LightDescription>("Flared");
   std::unique_ptr<LightInfo> light(LightManager::createLightInfo());
   LightDescriptionState state;
   state.light = light.get();
   state.flareState.scale = -1.0f;
   MatrixF at;
   at.setPosition(Point3F(4.0f, 5.0f, 6.0f));
   description->prepRender(nullptr, &state, at);
   EXPECT_EQ(state.flareState.scale, -1.0f);
   EXPECT_EQ(state.flareState.lightInfo, nullptr);

   LightFlareData* flare = describedBlock<LightFlareData>("Spark");
   description->mFlareData = flare;
   description->mFlareScale = 2.5f;
   // A brightness of 0 lets the flare stop before it draws.
   description->mBrightness = 0.0f;
   description->prepRender(nullptr, &state, at);
   EXPECT_EQ(state.flareState.scale, 2.5f);
   EXPECT_EQ(state.flareState.fullBrightness, 0.0f);
   EXPECT_EQ(state.flareState.lightMat.getPosition(), Point3F(4.0f, 5.0f, 6.0f));
   EXPECT_EQ(state.flareState.lightInfo, light.get());

   // A received id resolves to the flare; deleting the flare then clears the reference.
   description->mFlareData = nullptr;
   description->mFlareId = S32(flare->getId());
   String errorText;
   ASSERT_TRUE(description->preload(false, errorText));
   ASSERT_EQ(description->mFlareData, flare);
   flare->deleteObject();
   EXPECT_EQ(description->mFlareData, nullptr);
}
