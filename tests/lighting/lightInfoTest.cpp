/*
 * Exercises LightInfo and its extensions without a manager, scene or device: registered types,
 * defaults, ownership, packing through a bit stream, projections and the direction basis, then
 * removal from a LightInfoList. The lights live on the stack, while extensions are allocated with
 * new and handed over to the light. CountedParams makes that ownership visible by reporting
 * destructions to a counter in the test. The projection tests send world points through project()
 * and compare the result with distances worked out by hand.
 */
#include "lighting/lightInfo.h"

#include "core/stream/bitStream.h"
#include "math/mMathFn.h"
#include "math/mPoint4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
/// Counts the deletions of its kind.
class CountedParams : public LightMapParams
{
public:
   explicit CountedParams(int& deletions) : mDeletions(deletions) {}
   ~CountedParams() override { mDeletions++; }

private:
   // Held by reference, so the counter must outlive the light that owns this object.
   int& mDeletions;
};

/// The projected point divided by w.
Point3F project(const MatrixF& matrix, const Point3F& point)
{
   // The division needs a non-zero w, so the spot test passes points ahead of the light and not
   // beside it.
   const Point4F result = matrix.mul(Point4F(point.x, point.y, point.z, 1.0f));
   return Point3F(result.x / result.w, result.y / result.w, result.z / result.w);
}
} // namespace

TEST(LightInfoTest, ExtensionTypesAndStartUpRegistrations)
{
   EXPECT_EQ(U32(LightMapParams::Type), 0u);
   EXPECT_EQ(U32(ShadowMapParamsType), 1u);
   EXPECT_EQ(U32(LightInfoExType("LightMapParams")), 0u);

   const struct
   {
      const GFXTexProfile* profile;
      const char* name;
      U32 flags;
   } profiles[] = {
       {&ShadowMapProfile, "ShadowMapProfile", 0x209},
       {&ShadowMapZProfile, "ShadowMapZProfile", 0x303},
       {&ShadowMapTexProfile, "ShadowMapTexProfile", 0x11},
       {&BLProjectedShadowProfile, "BLProjectedShadowProfile", 0x209},
       {&BLProjectedShadowZProfile, "BLProjectedShadowZProfile", 0x301},
   };
   for (const auto& entry : profiles)
   {
      EXPECT_EQ(std::string(entry.profile->getName().chars()), entry.name);
      EXPECT_EQ(entry.profile->getType(), GFXTexProfile::DiffuseMap) << entry.name;
      // The two lowest bits of the word are shifted out before comparing: a word of 0x824 gives
      // 0x209.
      EXPECT_EQ(entry.profile->getProfileWord() >> 2, entry.flags) << entry.name;
      EXPECT_FALSE(entry.profile->isCompressed()) << entry.name;
   }
}

TEST(LightInfoTest, DefaultsOfANewLight)
{
   LightInfo light;
   EXPECT_EQ(light.mType, LightInfo::Vector);
   EXPECT_FLOAT_EQ(light.mBrightness, 1.0f);
   EXPECT_FLOAT_EQ(light.mColor.alpha, 1.0f);
   EXPECT_FLOAT_EQ(light.mRange.x, 1.0f);
   EXPECT_FLOAT_EQ(light.mOuterConeAngle, 90.0f);
   EXPECT_FLOAT_EQ(light.mPriority, 1.0f);
   EXPECT_FALSE(light.mCastShadows);
   // A light built directly starts without extensions, so code that wants one has to add it first.
   EXPECT_EQ(light.getExtension(LightMapParams::Type), nullptr);
}

TEST(LightInfoTest, ASecondExtensionOfAKindReplacesTheFirst)
{
   // Declared outside the block, because the second deletion happens when the light is destroyed
   // and is counted after that.
   int deletions = 0;
   {
      LightInfo light;
      light.addExtension(new CountedParams(deletions));
      CountedParams* second = new CountedParams(deletions);
      light.addExtension(second);
      // The first object is deleted during the second addExtension call, not when the light ends.
      EXPECT_EQ(deletions, 1);
      EXPECT_EQ(light.getExtension<LightMapParams>(), second);
      EXPECT_EQ(light.getExtension(ShadowMapParamsType), nullptr);
      EXPECT_EQ(light.getExtension(40), nullptr);
   }
   EXPECT_EQ(deletions, 2);
}

TEST(LightInfoTest, LightMapParamsTravelWithTheirAlphaReset)
{
   LightInfo sent;
   LightMapParams* params = new LightMapParams;
   params->representedInLightmap = true;
   params->shadowDarkenColor = ColorF(0.2f, 0.4f, 0.6f, 0.8f);
   sent.addExtension(params);

   U8 buffer[64] = {};
   BitStream out(buffer, sizeof(buffer));
   sent.packExtensions(&out);

   LightInfo received;
   // The receiver gets its own extension of the same kind before unpacking, which gives the values
   // a place to land.
   received.addExtension(new LightMapParams);
   BitStream in(buffer, sizeof(buffer));
   received.unpackExtensions(&in);
   const LightMapParams* got = received.getExtension<LightMapParams>();
   EXPECT_TRUE(got->representedInLightmap);
   EXPECT_FALSE(got->includeLightmappedGeometryInShadow);
   // The tolerance is one step of an 8-bit channel, 1/255, so the colour need not return exactly.
   EXPECT_NEAR(got->shadowDarkenColor.red, 0.2f, 1.0f / 255.0f);
   EXPECT_NEAR(got->shadowDarkenColor.blue, 0.6f, 1.0f / 255.0f);
   // The alpha of 0.8 does not survive the trip: the receiver ends up with -1.
   EXPECT_FLOAT_EQ(got->shadowDarkenColor.alpha, -1.0f);
}

TEST(LightInfoTest, ASpotProjectsItsConeBetweenNearAndFar)
{
   LightInfo spot;
   spot.mType = LightInfo::Spot;
   spot.mRange = Point3F(50.0f, 50.0f, 50.0f);
   spot.mOuterConeAngle = 60.0f;
   spot.setPosition(Point3F(10.0f, 0.0f, 2.0f));
   // The length of 3 must not matter; the depths below are measured in world units from the light.
   spot.setDirection(VectorF(0.0f, 3.0f, 0.0f));
   MatrixF projection;
   spot.getWorldToLightProj(&projection);

   const Point3F origin(10.0f, 0.0f, 2.0f);
   const F32 nearDepth = project(projection, origin + Point3F(0.0f, 0.5f, 0.0f)).z;
   const F32 farDepth = project(projection, origin + Point3F(0.0f, 50.0f, 0.0f)).z;
   EXPECT_NEAR(nearDepth, 0.0f, 1e-4f);
   EXPECT_NEAR(farDepth, 1.0f, 1e-4f);
   // The cone's edge at 30 degrees from the axis reaches the edge of the projection, either way
   // across the axis.
   const F32 edge = 20.0f * std::tan(mDegToRad(30.0f));
   for (const Point3F& side : {Point3F(edge, 20.0f, 0.0f), Point3F(0.0f, 20.0f, -edge)})
   {
      const Point3F projected = project(projection, origin + side);
      // Taking the larger and the smaller magnitude leaves open which projected axis, and which
      // sign, a world side maps to.
      EXPECT_NEAR(std::max(std::fabs(projected.x), std::fabs(projected.y)), 1.0f, 1e-4f);
      EXPECT_NEAR(std::min(std::fabs(projected.x), std::fabs(projected.y)), 0.0f, 1e-4f);
   }

   LightInfo point;
   point.mType = LightInfo::Point;
   point.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   point.getWorldToLightProj(&projection);
   // One unit above the light at (1, 2, 3), so relative to the light the point is (0, 0, 1).
   const Point3F local = project(projection, Point3F(1.0f, 2.0f, 4.0f));
   EXPECT_NEAR(local.z, 1.0f, 1e-5f);
   EXPECT_NEAR(local.x, 0.0f, 1e-5f);
}

TEST(LightInfoTest, DirectionIsTheSecondColumnOfAnOrthonormalBasis)
{
   LightInfo light;
   light.setPosition(Point3F(4.0f, 5.0f, 6.0f));
   light.setDirection(VectorF(1.0f, 1.0f, 0.0f));
   const VectorF direction = light.getDirection();
   // The input (1, 1, 0) has length √2, so each component becomes 1/√2 ≈ 0.707.
   EXPECT_NEAR(direction.x, std::sqrt(0.5f), 1e-5f);
   EXPECT_NEAR(direction.y, std::sqrt(0.5f), 1e-5f);
   EXPECT_NEAR(mDot(light.mTransform.getColumn(0), direction), 0.0f, 1e-5f);
   EXPECT_NEAR(mDot(light.mTransform.getColumn(2), direction), 0.0f, 1e-5f);
   // The direction was set after the position and must leave it in place.
   EXPECT_NEAR(light.getPosition().z, 6.0f, 1e-6f);
}

TEST(LightInfoTest, RemovingALightTakesEveryOccurrence)
{
   LightInfo a;
   LightInfo b;
   LightInfo c;
   LightInfoList list;
   for (LightInfo* light : {&a, &b, &a, &c, &a})
      list.push_back(light);
   list.removeLight(&a);
   ASSERT_EQ(list.size(), 2u);
   // The order is not kept. Filling each hole with the last element gives this result: a b a c a
   // becomes a b a c, then c b a, then c b.
   EXPECT_EQ(list[0], &c);
   EXPECT_EQ(list[1], &b);
}
