// Light animation: the key timelines against their closed forms on a driven sim clock, negative and
// near-end time positions, the channels that never animate, what animate writes, and the datablock
// on the wire.

#include "gameObjects/world/lightAnimData.h"

#include "console/simEvents.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "lighting/lightInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
class LightAnimDataTest : public SimTest::SimFixture
{
protected:
   /// Moves the sim clock to 'ms' (it only goes forward).
   void at(U32 ms)
   {
      if (ms > Sim::currentTime())
         Sim::advanceTime(ms - Sim::currentTime());
      ASSERT_EQ(Sim::currentTime(), ms);
   }

   /// A brightness animation from 0.5 (A) to 1 (Z) over a period of one second.
   void brightnessKeys(const char* keys, bool smooth)
   {
      data.mBrightness.valueA[0] = 0.5f;
      data.mBrightness.valueZ[0] = 1.0f;
      data.mBrightness.period[0] = 1.0f;
      data.mBrightness.keys[0] = gInternTable->intern(keys);
      data.mBrightness.smooth[0] = smooth;
      data.inspectPostApply();
   }

   F32 brightness(F32 phase = 0.0f)
   {
      state.animationPeriod = 1.0f;
      state.animationPhase = phase;
      state.brightness = 0.25f;
      data.animate(&light, &state);
      return light.mBrightness;
   }

   LightAnimData data;
   LightAnimState state;
   LightInfo light;
};
} // namespace

TEST_F(LightAnimDataTest, AzaTimelinesSmoothAndStepwise)
{
   const struct
   {
      U32 ms;
      F32 smooth;
      F32 stepwise;
   } rows[] = {{0, 0.5f, 0.5f}, {250, 0.75f, 0.5f}, {500, 1.0f, 1.0f}, {750, 0.75f, 1.0f}};
   for (const auto& row : rows)
   {
      at(row.ms);
      brightnessKeys("aza", true);
      EXPECT_NEAR(brightness(), row.smooth, 1e-5f) << row.ms;
      brightnessKeys("aza", false);
      EXPECT_NEAR(brightness(), row.stepwise, 1e-5f) << row.ms;
   }
}

TEST_F(LightAnimDataTest, NegativeAndNearEndPositionsStayInTheKeys)
{
   // Keys "az" with A 0 and Z 25: the smooth value is 25 times the position within the period.
   data.mBrightness.valueA[0] = 0.0f;
   data.mBrightness.valueZ[0] = 25.0f;
   data.mBrightness.period[0] = 1.0f;
   data.mBrightness.keys[0] = gInternTable->intern("AZ");
   data.mBrightness.smooth[0] = true;
   data.inspectPostApply();
   const struct
   {
      F32 phase;
      F32 expected;
   } rows[] = {
       {-0.25f, 18.75f}, // wraps to 0.75
       {-1.0f, 0.0f},    {-1.75f, 6.25f}, {0.999999f, 24.999975f}, {2.5f, 12.5f},
   };
   for (const auto& row : rows)
      EXPECT_NEAR(brightness(row.phase), row.expected, 1e-3f) << row.phase;
}

TEST_F(LightAnimDataTest, ChannelsThatNeverAnimate)
{
   at(300);
   // One letter: time scale 0, whatever the letter.
   for (const char* keys : {"A", "m", "Z"})
   {
      brightnessKeys(keys, true);
      EXPECT_EQ(data.mBrightness.timeScale[0], 0.0f);
      EXPECT_FLOAT_EQ(brightness(), 0.25f) << keys;
   }
   // A period of 0 or less.
   for (F32 period : {0.0f, -1.0f})
   {
      brightnessKeys("az", true);
      data.mBrightness.period[0] = period;
      data.inspectPostApply();
      EXPECT_EQ(data.mBrightness.keyLength[0], 0);
      EXPECT_FLOAT_EQ(brightness(), 0.25f) << period;
   }
   // Empty keys.
   brightnessKeys("", true);
   EXPECT_FLOAT_EQ(brightness(), 0.25f);
}

TEST_F(LightAnimDataTest, KeysBelowAGoBeyondA)
{
   // "@" is one below "A": one step of (Z - A) / 25 below A.
   brightnessKeys("@@", false);
   EXPECT_NEAR(brightness(), 0.5f - 0.5f / 25.0f, 1e-6f);
}

TEST_F(LightAnimDataTest, AnimateWritesTransformColourAndBrightnessEveryCall)
{
   at(0);
   state.transform.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   state.color = ColorF(0.1f, 0.2f, 0.3f, 0.4f);
   state.brightness = 0.7f;
   state.animationPhase = 0.0f;
   light.mBrightness = 9.0f;
   light.mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   light.mTransform.setPosition(Point3F(9.0f, 9.0f, 9.0f));
   EXPECT_FALSE(data.animate(&light, &state));
   EXPECT_EQ(light.mBrightness, 0.7f);
   EXPECT_EQ(light.mColor.green, 0.2f);
   EXPECT_EQ(light.mColor.alpha, 0.4f);
   EXPECT_EQ(light.getPosition(), Point3F(1.0f, 2.0f, 3.0f));

   // Rotation by 90 degrees about z ("z" of "zz" stepwise) then an offset of (0, 0, 5) in world axes;
   // the red channel stepped to Z, alpha untouched.
   data.mRot.valueZ[2] = 90.0f;
   data.mRot.period[2] = 1.0f;
   data.mRot.keys[2] = gInternTable->intern("zz");
   data.mOffset.valueZ[2] = 5.0f;
   data.mOffset.period[2] = 1.0f;
   data.mOffset.keys[2] = gInternTable->intern("zz");
   data.mColor.valueZ[0] = 1.0f;
   data.mColor.period[0] = 1.0f;
   data.mColor.keys[0] = gInternTable->intern("zz");
   data.inspectPostApply();
   data.animate(&light, &state);
   EXPECT_EQ(light.getPosition(), Point3F(1.0f, 2.0f, 8.0f));
   MatrixF expected(EulerAnglesF(0.0f, 0.0f, mDegToRad(90.0f)));
   const VectorF x = light.mTransform.getColumn(0);
   const VectorF wantX = expected.getColumn(0);
   EXPECT_NEAR(x.x, wantX.x, 1e-5f);
   EXPECT_NEAR(x.y, wantX.y, 1e-5f);
   EXPECT_NEAR(light.mColor.red, 1.0f, 1e-6f);
   EXPECT_EQ(light.mColor.alpha, 0.4f);
}

TEST_F(LightAnimDataTest, PacketCarriesValuesAndKeysButNotSmoothFlags)
{
   const char* keys[] = {"abc", "", "Z"};
   for (U32 i = 0; i < 3; i++)
   {
      data.mOffset.valueA[i] = F32(i) + 0.5f;
      data.mRot.valueZ[i] = F32(i) * 10.0f;
      data.mColor.period[i] = 2.0f;
      data.mColor.keys[i] = gInternTable->intern(keys[i]);
      data.mColor.smooth[i] = true;
   }
   data.mBrightness.keys[0] = gInternTable->intern("aza");
   data.mBrightness.period[0] = 4.0f;

   std::vector<U8> buffer(2048, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   data.packData(&out);
   LightAnimData received;
   BitStream in(buffer.data(), S32(buffer.size()));
   received.unpackData(&in);
   EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   String errorText;
   ASSERT_TRUE(received.preload(false, errorText));
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_EQ(received.mOffset.valueA[i], F32(i) + 0.5f);
      EXPECT_EQ(received.mRot.valueZ[i], F32(i) * 10.0f);
      // Interned without regard to case, as the keys are read.
      EXPECT_STRCASEEQ(received.mColor.keys[i], keys[i]);
      EXPECT_FALSE(received.mColor.smooth[i]);
   }
   EXPECT_EQ(received.mColor.timeScale[0], 1.0f);
   EXPECT_EQ(received.mBrightness.timeScale[0], 0.5f);

   // The first component by hand: A, Z, period as whole floats, then the keys.
   BitStream byHand(buffer.data(), S32(buffer.size()));
   F32 values[3];
   for (F32& value : values)
      byHand.readF32(value);
   EXPECT_EQ(values[0], 0.5f);
   EXPECT_EQ(values[1], 0.0f);
   EXPECT_EQ(values[2], 0.0f);
   char text[256];
   byHand.readPackedString(text);
   EXPECT_STREQ(text, "");
}

TEST_F(LightAnimDataTest, NonFiniteFloatsFromAPacketBecomeTheDefault)
{
   data.mBrightness.valueA[0] = std::numeric_limits<F32>::quiet_NaN();
   data.mBrightness.valueZ[0] = std::numeric_limits<F32>::infinity();
   data.mBrightness.period[0] = -std::numeric_limits<F32>::infinity();
   data.mBrightness.keys[0] = gInternTable->intern("az");
   std::vector<U8> buffer(2048, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   data.packData(&out);
   LightAnimData received;
   BitStream in(buffer.data(), S32(buffer.size()));
   received.unpackData(&in);
   EXPECT_EQ(received.mBrightness.valueA[0], 0.0f);
   EXPECT_EQ(received.mBrightness.valueZ[0], 0.0f);
   EXPECT_EQ(received.mBrightness.period[0], 0.0f);
   String errorText;
   ASSERT_TRUE(received.preload(false, errorText));
   EXPECT_EQ(received.mBrightness.timeScale[0], 0.0f);
}

TEST_F(LightAnimDataTest, AVanishingPeriodKeepsTheKeyPositionInTheString)
{
   // 25 steps over the smallest normal period make the time scale infinite; the position stays on
   // the keys.
   brightnessKeys("abcdefghijklmnopqrstuvwxyz", true);
   data.mBrightness.period[0] = 1.2e-38f;
   data.inspectPostApply();
   ASSERT_TRUE(std::isinf(data.mBrightness.timeScale[0]));
   const F32 value = brightness(0.3f);
   EXPECT_TRUE(value >= 0.5f && value <= 1.0f) << value;
}
