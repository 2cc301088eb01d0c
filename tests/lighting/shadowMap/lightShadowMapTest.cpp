/*
 * Checks how shadow settings are validated and turned into shadow maps, how those maps are sized,
 * ranked and released, and how a sun's shadow is split and boxed. Most tests follow one path: set
 * raw values on a light's ShadowMapParams, call validate, obtain the map, then call updatePriority
 * with a scene state before reading sizes or priorities. The PSSMSplitTest cases need no fixture,
 * because they call static functions on plain numbers. The others share process-wide state, namely
 * the texture scalar, the script variables, the simulation clock and the global ShadowMapManager,
 * so each value a test changes there has to be put back or allowed for.
 */
#include "lighting/shadowMap/lightShadowMap.h"

#include "console/scriptTestSupport.h"
#include "console/simEvents.h"
#include "core/stream/bitStream.h"
#include "gfx/sim/debugDrawer.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "math/mFrustum.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
/// A light of the type with shadow settings attached.
struct ShadowedLight
{
   // The params object holds the address of this struct's own light. Build a ShadowedLight in
   // place and do not copy it: the copy's params would still refer to the first light.
   explicit ShadowedLight(S32 type, bool casts = true)
   {
      light.mType = type;
      light.mCastShadows = casts;
      params = new ShadowMapParams(&light);
      light.addExtension(params);
   }
   // Nothing here deletes params. Once added as an extension it goes away with the light, which
   // the empty map list at the end of EachLightKindGetsItsMap relies on.
   LightInfo light;
   ShadowMapParams* params;
};

// Gives the tests a script environment with the shadow manager's console variables registered,
// which the eval calls on $Light:: settings depend on.
class LightShadowMapTest : public ScriptRunTest::ScriptFixture
{
protected:
   // The base fixture is set up first because registering console variables builds on it. The
   // scalar is a static, so it is set to 1 here rather than taken as whatever ran before left it.
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::smTextureScalar = 1.0f;
   }
   // Makes the render pass manager on first use, so tests that build no scene state never create
   // one. Later calls in the same test return the same object.
   RenderPassManager* pass()
   {
      if (!mPass)
         mPass = SimTest::make<RenderPassManager>();
      return mPass;
   }
   // Starts null for each test, since gtest constructs a new fixture object per test; a pointer
   // from an earlier test is never reused.
   RenderPassManager* mPass = nullptr;
   // gtest also runs this when an ASSERT has ended the test body early, so a changed scalar cannot
   // reach the next test. The base is torn down last, in reverse of SetUp.
   void TearDown() override
   {
      ShadowMapManager::smTextureScalar = 1.0f;
      ScriptRunTest::ScriptFixture::TearDown();
   }
};
} // namespace

// The light's type decides which shadow types and split counts are allowed; validate then fits the
// texture size to the split count that is left.
TEST_F(LightShadowMapTest, ValidateFitsTypeSplitsAndSize)
{
   struct Case
   {
      const char* name;
      S32 lightType;
      S32 shadowType;
      S32 numSplits;
      S32 texSize;
      S32 expectedType;
      S32 expectedSplits;
      S32 expectedSize;
   };
   // Sizes go up to a power of two and stay within 32 to 4096: 600 gives 1024, -300 gives 32, 5000
   // gives 4096. For a sun the whole atlas must fit in 4096. Three splits lie side by side, so
   // 2048 would need 6144 and drops to 1024; four splits form a 2 x 2 grid, so 2048 just fits.
   const Case cases[] = {
       {"spot 600", LightInfo::Spot, ShadowType_CubeMap, 4, 600, ShadowType_Spot, 1, 1024},
       {"spot 0", LightInfo::Spot, ShadowType_Spot, 1, 0, ShadowType_Spot, 1, 32},
       {"spot 5000", LightInfo::Spot, ShadowType_Spot, 1, 5000, ShadowType_Spot, 1, 4096},
       {"spot negative", LightInfo::Spot, ShadowType_Spot, 1, -300, ShadowType_Spot, 1, 32},
       {"spot largest", LightInfo::Spot, ShadowType_Spot, 1, 0x7FFFFFFF, ShadowType_Spot, 1, 4096},
       {"sun 3 splits", LightInfo::Vector, ShadowType_Spot, 3, 2048, ShadowType_PSSM, 3, 1024},
       {"sun 7 splits", LightInfo::Vector, ShadowType_PSSM, 7, 4096, ShadowType_PSSM, 4, 2048},
       {"sun 0 splits", LightInfo::Vector, ShadowType_PSSM, 0, 4096, ShadowType_PSSM, 1, 4096},
       {"sun 2 splits", LightInfo::Vector, ShadowType_PSSM, 2, 3000, ShadowType_PSSM, 2, 2048},
       {"point spot type", LightInfo::Point, ShadowType_Spot, 4, 512, ShadowType_DualParaboloidSinglePass, 1,
        512},
       {"point PSSM type", LightInfo::Point, ShadowType_PSSM, 1, 512, ShadowType_DualParaboloidSinglePass, 1,
        512},
       {"point cube", LightInfo::Point, ShadowType_CubeMap, 1, 512, ShadowType_CubeMap, 1, 512},
       {"point paraboloid", LightInfo::Point, ShadowType_Paraboloid, 1, 512, ShadowType_Paraboloid, 1, 512},
       {"point type 200", LightInfo::Point, 200, 1, 512, ShadowType_DualParaboloidSinglePass, 1, 512},
       {"point type -1", LightInfo::Point, -1, 1, 512, ShadowType_DualParaboloidSinglePass, 1, 512},
   };
   for (const Case& entry : cases)
   {
      SCOPED_TRACE(entry.name);
      ShadowedLight shadowed(entry.lightType);
      ShadowMapParams& params = *shadowed.params;
      params.shadowType = entry.shadowType;
      params.numSplits = entry.numSplits;
      params.texSize = entry.texSize;
      // All three fields are set before this call, because the size limit depends on the corrected
      // split count. Seven splits become 4 first, and 4096 is then halved to 2048.
      params.validate();
      EXPECT_EQ(params.shadowType, entry.expectedType);
      EXPECT_EQ(params.numSplits, entry.expectedSplits);
      EXPECT_EQ(params.texSize, entry.expectedSize);
   }
}

// Runs each light through validate and getOrCreateShadowMap and compares the map's reported type
// with the validated one. A light that casts no shadows must yield null.
TEST_F(LightShadowMapTest, EachLightKindGetsItsMap)
{
   struct Case
   {
      S32 lightType;
      S32 shadowType;
      bool casts;
      // Read only when made is true; in the row without shadow casting it is just a filler.
      ShadowType expected;
      bool made;
   };
   const Case cases[] = {
       {LightInfo::Spot, ShadowType_Spot, true, ShadowType_Spot, true},
       {LightInfo::Vector, ShadowType_PSSM, true, ShadowType_PSSM, true},
       {LightInfo::Point, ShadowType_CubeMap, true, ShadowType_CubeMap, true},
       {LightInfo::Point, ShadowType_Paraboloid, true, ShadowType_Paraboloid, true},
       {LightInfo::Point, ShadowType_DualParaboloid, true, ShadowType_DualParaboloid, true},
       {LightInfo::Point, ShadowType_Spot, true, ShadowType_DualParaboloidSinglePass, true},
       {LightInfo::Spot, ShadowType_Spot, false, ShadowType_Spot, false},
   };
   for (const Case& entry : cases)
   {
      ShadowedLight shadowed(entry.lightType, entry.casts);
      shadowed.params->shadowType = entry.shadowType;
      shadowed.params->validate();
      LightShadowMap* map = shadowed.params->getOrCreateShadowMap();
      ASSERT_EQ(map != nullptr, entry.made) << entry.lightType << " " << entry.shadowType;
      if (map)
      {
         EXPECT_EQ(map->getShadowType(), entry.expected);
         // A second call must hand back the existing map, not build another, so callers may ask
         // for it repeatedly.
         EXPECT_EQ(shadowed.params->getOrCreateShadowMap(), map);
         // Only the directional light's map depends on the camera; spot and point maps do not.
         EXPECT_EQ(map->isViewDependent(), entry.lightType == LightInfo::Vector);
      }
   }
   // Each light of the loop was destroyed at the end of its iteration, so a map still listed here
   // would be one that outlived its light.
   EXPECT_TRUE(LightShadowMap::allShadowMaps().empty());
}

// The size is texSize times screen share times scalar, rounded up to a power of two and then
// limited.
TEST_F(LightShadowMapTest, BestTextureSizeFollowsScreenShareScalarAndLimits)
{
   struct Case
   {
      const char* name;
      S32 texSize;
      F32 screenShare;
      F32 scalar;
      U32 multiplier;
      U32 expected;
   };
   // Traced: 512 * 0.3 = 153.6 becomes 256, and 512 * 0.001 = 0.512 is raised to the minimum of
   // 16. A multiplier of 2 halves the card limit of 2048 to 1024. Zero, negative and NaN scalars
   // all end at 16, so a bad script value still gives a usable size.
   const Case cases[] = {
       {"a third of the screen", 512, 0.3f, 1.0f, 1, 256},
       {"full screen", 512, 1.0f, 1.0f, 1, 512},
       {"more than the screen", 512, 3.0f, 1.0f, 1, 512},
       {"never below 16", 512, 0.001f, 1.0f, 1, 16},
       {"scalar 2", 512, 1.0f, 2.0f, 1, 1024},
       {"card limit", 4096, 1.0f, 1.0f, 1, 2048},
       {"card limit halved for 2", 4096, 1.0f, 1.0f, 2, 1024},
       {"scalar capped at 4", 512, 1.0f, 1000.0f, 1, 2048},
       {"scalar 0", 512, 1.0f, 0.0f, 1, 16},
       {"negative scalar", 512, 1.0f, -3.0f, 1, 16},
       {"NaN scalar", 512, 1.0f, std::numeric_limits<F32>::quiet_NaN(), 1, 16},
   };
   SceneTest::PrivateScene scene;
   for (const Case& entry : cases)
   {
      SCOPED_TRACE(entry.name);
      ShadowedLight shadowed(LightInfo::Point);
      shadowed.light.mRange.set(10.0f, 10.0f, 10.0f);
      shadowed.light.setPosition(Point3F(0.0f, 0.0f, 0.0f));
      shadowed.params->shadowType = ShadowType_Paraboloid;
      shadowed.params->texSize = entry.texSize;
      shadowed.params->validate();
      LightShadowMap* map = shadowed.params->getOrCreateShadowMap();
      ASSERT_NE(map, nullptr);

      // Screen share = range / distance * scale / height: place the camera to give the share.
      MatrixF camera;
      // This first state serves only to read the world-to-screen scale, which is needed to work
      // out where the camera must stand.
      ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 1000.0f, camera);
      SceneRenderState state(&scene.manager, SPT_Diffuse,
                             SceneViewState(frustum, RectI(0, 0, 600, 600), MatrixF(), MatrixF()), pass());
      const F32 scale = state.getWorldToScreenScale().y;
      // The share formula solved for distance. With range 10 and height 600, a share of 1 needs a
      // distance of scale / 60, and a share of 0.3 needs a bit over three times that.
      const F32 distance = 10.0f * scale / 600.0f / entry.screenShare;
      // The extra 10 is the light's range: distance counts from the edge of the light's sphere,
      // not from its centre.
      camera.setPosition(Point3F(0.0f, -(distance + 10.0f), 0.0f));
      frustum.setTransformMatrix(camera);
      SceneRenderState placed(&scene.manager, SPT_Diffuse,
                              SceneViewState(frustum, RectI(0, 0, 600, 600), MatrixF(), MatrixF()), pass());
      // Must run before getBestTexSize, which uses the screen size stored here. The stored share
      // is not clamped: the row with 3.0 reads back 3.0, and only the texture size treats it as
      // full screen.
      map->updatePriority(&placed, 0);
      EXPECT_NEAR(map->getScreenSize(), entry.screenShare, 1e-3f);

      ShadowMapManager::smTextureScalar = entry.scalar;
      EXPECT_EQ(map->getBestTexSize(entry.multiplier), entry.expected);
      ShadowMapManager::smTextureScalar = 1.0f;
   }
}

// Covers the two ways a map is ranked: a view-dependent map takes a fixed top rank, while others
// combine the time since their last update with their screen share, scaled by the light's own
// priority.
TEST_F(LightShadowMapTest, PriorityGrowsWithAgeAndScreenShare)
{
   SceneTest::PrivateScene scene;
   ShadowedLight sun(LightInfo::Vector);
   LightShadowMap* view = sun.params->getOrCreateShadowMap();
   MatrixF camera;
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 1000.0f, camera);
   SceneRenderState state(&scene.manager, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 600, 600), MatrixF(), MatrixF()), pass());
   view->updatePriority(&state, 1234);
   EXPECT_EQ(view->getLastCheck(), 1234u);
   EXPECT_FLOAT_EQ(view->getScreenSize(), 1.0f);
   // The largest float puts the sun's map ahead of any finite score, whatever its age.
   EXPECT_EQ(view->getPriority(), std::numeric_limits<F32>::max());

   // A camera inside a point light's range: the distance becomes 0.001.
   ShadowedLight point(LightInfo::Point);
   point.light.mRange.set(5.0f, 5.0f, 5.0f);
   point.light.mPriority = 2.0f;
   LightShadowMap* map = point.params->getOrCreateShadowMap();
   // The map has never been rendered, so its last update is 0 and the whole 3000 counts as its
   // age.
   map->updatePriority(&state, 3000);
   const F32 share = 5.0f / 0.001f * state.getWorldToScreenScale().y / 600.0f;
   EXPECT_NEAR(map->getScreenSize(), share, share * 1e-5f);
   // Age plus the square of 50 times the share, times the light's priority of 2. The share is in
   // the thousands here, so the tolerance is relative; a fixed one would be below float precision.
   EXPECT_NEAR(map->getPriority(), (3000.0f + (50.0f * share) * (50.0f * share)) * 2.0f,
               map->getPriority() * 1e-5f);
}

// Steps the simulation clock by hand around the 1000 ms limit. The time of the last updatePriority
// call decides whether a map keeps its textures, not the time of its last render.
TEST_F(LightShadowMapTest, MapsUncheckedForASecondLoseTheirTextures)
{
   // Without a device nothing is drawn, but a render still lists the map and stamps its update.
   ShadowedLight kept(LightInfo::Spot);
   ShadowedLight stale(LightInfo::Spot);
   LightShadowMap* keptMap = kept.params->getOrCreateShadowMap();
   LightShadowMap* staleMap = stale.params->getOrCreateShadowMap();
   SceneTest::PrivateScene scene;
   MatrixF camera;
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 1000.0f, camera);
   SceneRenderState state(&scene.manager, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 600, 600), MatrixF(), MatrixF()), pass());
   // Moving on 100 ms makes start differ from 0, the last-update value that a released map
   // reports.
   const U32 start = Sim::currentTime() + 100;
   Sim::advanceTime(start - Sim::currentTime());
   keptMap->render(pass(), &state);
   staleMap->render(pass(), &state);
   ASSERT_EQ(LightShadowMap::mapsWithTextures().size(), 2u);
   EXPECT_EQ(staleMap->getLastUpdate(), start);

   // Checked at start and at start + 600; a second and a half later only the later check is
   // within 1000 ms.
   staleMap->updatePriority(&state, start);
   // The check time is the argument, not the clock, so a time still ahead can be given. At start +
   // 1500 the stale map's limit, start + 1000, has passed, while this one's, start + 1600, has
   // not.
   keptMap->updatePriority(&state, start + 600);
   Sim::advanceTime(1500);
   LightShadowMap::releaseUnusedTextures();
   ASSERT_EQ(LightShadowMap::mapsWithTextures().size(), 1u);
   EXPECT_EQ(LightShadowMap::mapsWithTextures()[0], keptMap);
   EXPECT_EQ(staleMap->getLastUpdate(), 0u);
   EXPECT_EQ(keptMap->getLastUpdate(), start);

   // Exactly 1000 ms after the check is not yet below the current time.
   Sim::advanceTime(start + 1600 - Sim::currentTime());
   // The clock now equals the check time plus 1000. The comparison is strict, so the map stays
   // until one more millisecond has gone by.
   LightShadowMap::releaseUnusedTextures();
   EXPECT_EQ(LightShadowMap::mapsWithTextures().size(), 1u);
   Sim::advanceTime(1);
   LightShadowMap::releaseUnusedTextures();
   EXPECT_TRUE(LightShadowMap::mapsWithTextures().empty());
}

// Packs one light's settings and unpacks them into another, then feeds hand-written values to
// unpackUpdate to show that it validates what it reads.
TEST_F(LightShadowMapTest, SettingsSurviveTheWireAndAPeerCannotBreakThem)
{
   ShadowedLight sent(LightInfo::Vector);
   ShadowMapParams& out = *sent.params;
   out.texSize = 1024;
   out.cookie = "art/cookie";
   out.attenuationRatio.set(0.5f, 0.25f, 0.125f);
   out.overDarkFactor.set(1.0f, 2.0f, 3.0f, 4.0f);
   out.shadowDistance = 250.0f;
   out.shadowSoftness = 0.3f;
   out.numSplits = 2;
   out.logWeight = 0.5f;
   out.fadeStartDistance = 12.0f;
   out.lastSplitTerrainOnly = true;
   out.validate();

   U8 buffer[512] = {};
   BitStream writer(buffer, sizeof(buffer));
   out.packUpdate(&writer);

   ShadowedLight received(LightInfo::Vector);
   // A new stream over the same bytes starts reading at the beginning, whereas the writer stands
   // at the end of what it wrote.
   BitStream reader(buffer, sizeof(buffer));
   received.params->unpackUpdate(&reader);
   const ShadowMapParams& in = *received.params;
   EXPECT_EQ(in.shadowType, ShadowType_PSSM);
   EXPECT_EQ(in.texSize, 1024);
   EXPECT_EQ(std::string(in.cookie.chars()), "art/cookie");
   EXPECT_FLOAT_EQ(in.attenuationRatio.z, 0.125f);
   EXPECT_FLOAT_EQ(in.overDarkFactor.w, 4.0f);
   EXPECT_FLOAT_EQ(in.shadowDistance, 250.0f);
   EXPECT_FLOAT_EQ(in.shadowSoftness, 0.3f);
   EXPECT_EQ(in.numSplits, 2);
   EXPECT_FLOAT_EQ(in.logWeight, 0.5f);
   EXPECT_FLOAT_EQ(in.fadeStartDistance, 12.0f);
   EXPECT_TRUE(in.lastSplitTerrainOnly);

   // Values no script could set arrive validated: a point light with type 255, a huge size.
   ShadowedLight hostile(LightInfo::Point);
   ShadowMapParams& bad = *hostile.params;
   bad.shadowType = 255;
   bad.texSize = 1 << 30;
   bad.numSplits = 1000;
   U8 raw[512] = {};
   // The writes below must keep to the order and widths that unpackUpdate reads; one missing or
   // extra field would shift the later values, and the size and split checks would then test
   // something else.
   BitStream badWriter(raw, sizeof(raw));
   // Written field by field as a peer could, past validation.
   badWriter.writeIntBits(255, 8);
   for (int i = 0; i < 3; i++)
      badWriter.writeF32(0.0f);
   badWriter.writeU32(U32(1 << 30));
   badWriter.writeStringObject(String());
   badWriter.writeU32(1000u);
   for (int i = 0; i < 6; i++)
      badWriter.writeF32(0.0f);
   badWriter.putFlag(false);
   badWriter.writeF32(0.0f);
   badWriter.writeF32(0.0f);
   BitStream badReader(raw, sizeof(raw));
   // Validation goes by the receiving light's type: for a point light, 255 falls back to the
   // single-pass dual paraboloid, 1 << 30 is cut to 4096 and 1000 splits become 1.
   hostile.params->unpackUpdate(&badReader);
   EXPECT_EQ(bad.shadowType, ShadowType_DualParaboloidSinglePass);
   EXPECT_EQ(bad.texSize, 4096);
   EXPECT_EQ(bad.numSplits, 1);
}

// Weight 1 gives purely geometric spacing and weight 0 purely even spacing. Weights outside 0 to 1
// are clamped, so -2 must act as 0 and 3 as 1.
TEST(PSSMSplitTest, SplitDistancesFollowTheBlendOfGeometricAndEvenSpacing)
{
   const F64 farDist = 1000.0;
   for (F32 weight : {0.0f, 1.0f, 0.91f, -2.0f, 3.0f})
   {
      for (U32 splits = 1; splits <= 4; splits++)
      {
         // N splits have N + 1 borders, hence five entries for the largest count of 4.
         F32 distances[5] = {};
         PSSMLightShadowMap::computeSplitDistances(splits, weight, F32(farDist), distances);
         const F64 lw = std::min(std::max(F64(weight), 0.0), 1.0);
         EXPECT_FLOAT_EQ(distances[0], 0.01f);
         EXPECT_FLOAT_EQ(distances[splits], F32(farDist));
         // The two ends are fixed at the near value 0.01 and the far distance, so only inner
         // borders follow the blend. Example: weight 0.91, border 1 of 2 gives 0.91 * 3.162 + 0.09
         // * 500.005, about 47.88.
         for (U32 i = 1; i < splits; i++)
         {
            const F64 f = F64(i) / F64(splits);
            const F64 expected =
                lw * 0.01 * std::pow(farDist / 0.01, f) + (1.0 - lw) * (0.01 + (farDist - 0.01) * f);
            EXPECT_NEAR(distances[i], expected, expected * 1e-5) << "weight " << weight << " split " << i;
         }
      }
   }
}

// layoutSplits works in pixels and atlasConstants in fractions of the texture, and the two must
// describe the same layout. For three splits, the second viewport starts at 256 of 768, which is
// the offset 1/3.
TEST(PSSMSplitTest, AtlasLayoutsForOneThreeAndFourSplits)
{
   struct Case
   {
      U32 splits;
      Point2I texture;
      RectI first[4];
      F32 xOffset[4];
      F32 yOffset[4];
      Point2F scale;
   };
   const Case cases[] = {
       {1, Point2I(256, 256), {RectI(0, 0, 256, 256)}, {0.0f}, {0.0f}, Point2F(1.0f, 1.0f)},
       {3,
        Point2I(768, 256),
        {RectI(0, 0, 256, 256), RectI(256, 0, 256, 256), RectI(512, 0, 256, 256)},
        {0.0f, 1.0f / 3.0f, 2.0f / 3.0f},
        {0.0f, 0.0f, 0.0f},
        Point2F(1.0f / 3.0f, 1.0f)},
       {4,
        Point2I(512, 512),
        {RectI(0, 0, 256, 256), RectI(256, 0, 256, 256), RectI(0, 256, 256, 256), RectI(256, 256, 256, 256)},
        {0.0f, 0.5f, 0.0f, 0.5f},
        {0.0f, 0.0f, 0.5f, 0.5f},
        Point2F(0.5f, 0.5f)},
   };
   for (const Case& entry : cases)
   {
      SCOPED_TRACE(entry.splits);
      RectI viewports[4];
      const Point2I texture = PSSMLightShadowMap::layoutSplits(entry.splits, 256, viewports);
      EXPECT_EQ(texture.x, entry.texture.x);
      EXPECT_EQ(texture.y, entry.texture.y);
      F32 x[4], y[4];
      Point2F scale;
      PSSMLightShadowMap::atlasConstants(entry.splits, x, y, &scale);
      EXPECT_FLOAT_EQ(scale.x, entry.scale.x);
      EXPECT_FLOAT_EQ(scale.y, entry.scale.y);
      // Only the first splits entries are compared; the rest of x and y was never initialised by
      // this test.
      for (U32 i = 0; i < entry.splits; i++)
      {
         EXPECT_EQ(viewports[i].point.x, entry.first[i].point.x);
         EXPECT_EQ(viewports[i].point.y, entry.first[i].point.y);
         EXPECT_EQ(viewports[i].extent.x, 256);
         EXPECT_EQ(viewports[i].extent.y, 256);
         EXPECT_FLOAT_EQ(x[i], entry.xOffset[i]);
         EXPECT_FLOAT_EQ(y[i], entry.yOffset[i]);
      }
   }
}

// The fade result holds the start distance in x and, in y, one over the length from there to the
// far end.
TEST(PSSMSplitTest, FadeStartAndTexelSnapping)
{
   const F32 distances[5] = {0.01f, 50.0f, 100.0f, 400.0f, 1000.0f};
   // A start of 0 selects the middle of the last split: (400 + 1000) / 2 = 700, leaving a fade
   // length of 300. A given start of 800 is used as it is and leaves 200.
   const Point2F middle = PSSMLightShadowMap::fadeStartLength(0.0f, distances, 4);
   EXPECT_FLOAT_EQ(middle.x, 700.0f);
   EXPECT_FLOAT_EQ(middle.y, 1.0f / 300.0f);
   const Point2F given = PSSMLightShadowMap::fadeStartLength(800.0f, distances, 4);
   EXPECT_FLOAT_EQ(given.x, 800.0f);
   EXPECT_FLOAT_EQ(given.y, 1.0f / 200.0f);

   // The origin lands on a whole texel of the split after the correction.
   struct Case
   {
      Point4F origin;
      F32 halfWidth;
      F32 halfHeight;
   };
   // In the first row x is 0.1234 * 128 = 15.795 texels and moves to 16. The second row has w = 2,
   // so x is 0.1234 * 256 = 31.59 and moves to 32; its unequal half sizes would show a mix-up of
   // the axes.
   const Case cases[] = {
       {Point4F(0.1234f, -0.3333f, 0.5f, 1.0f), 128.0f, 128.0f},
       {Point4F(0.2468f, 0.6f, 0.2f, 2.0f), 256.0f, 64.0f},
       {Point4F(0.0f, 0.0f, 0.0f, 1.0f), 128.0f, 128.0f},
   };
   for (const Case& entry : cases)
   {
      const Point3F offset(0.25f, -0.5f, 0.0f);
      const Point3F snapped =
          PSSMLightShadowMap::snapOffset(entry.origin, entry.halfWidth, entry.halfHeight, offset);
      // Subtracting the incoming offset isolates the correction, which is added to the origin
      // after its division by w and scaled to texels.
      const F32 x = (entry.origin.x / entry.origin.w + (snapped.x - offset.x)) * entry.halfWidth;
      const F32 y = (entry.origin.y / entry.origin.w + (snapped.y - offset.y)) * entry.halfHeight;
      EXPECT_NEAR(x, std::round(x), 1e-3f);
      EXPECT_NEAR(y, std::round(y), 1e-3f);
      // Rounding goes to the nearest texel, so the correction never exceeds half of one; the small
      // extra allows for float error.
      EXPECT_LE(std::fabs(snapped.x - offset.x) * entry.halfWidth, 0.5f + 1e-4f);
      EXPECT_FLOAT_EQ(snapped.z, 0.0f);
   }
}

// getLightMatrices must report false when no caster volume is left near the camera, and otherwise
// fit the light frustum around the casters without altering the light.
TEST_F(LightShadowMapTest, TheSunsLightBoxCoversTheCastersNearTheCamera)
{
   ShadowMapManager::createGlobal();
   ShadowMapManager* manager = ShadowMapManager::get();
   SceneTest::PrivateScene scene;
   ShadowedLight sun(LightInfo::Vector);
   sun.light.setDirection(Point3F(0.0f, 0.0f, -1.0f));
   sun.params->shadowDistance = 100.0f;
   sun.light.setPosition(Point3F(0.0f, 0.0f, 10000.0f));
   sun.light.mRange.set(2000000.0f, 2000000.0f, 2000000.0f);
   const Point3F sunPosition = sun.light.getPosition();
   const Point3F sunRange = sun.light.mRange;
   // Declared after sun, so it is destroyed before the light whose address it was given.
   PSSMLightShadowMap map(&sun.light);
   MatrixF camera;
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 1000.0f, camera);
   SceneRenderState state(&scene.manager, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 600, 600), MatrixF(), MatrixF()), pass());

   struct Case
   {
      const char* name;
      Box3F caster;
      bool shadowed;
   };
   const Case cases[] = {
       {"no caster", Box3F(), false},
       {"a flat caster", Box3F(Point3F(-1.0f, -1.0f, 0.0f), Point3F(1.0f, 1.0f, 0.0f)), false},
       // Outside on two axes: two negative extents must not pass as a positive volume.
       {"a caster beyond the shadow distance",
        Box3F(Point3F(500.0f, 500.0f, 0.0f), Point3F(501.0f, 501.0f, 1.0f)), false},
       {"a caster beside the camera", Box3F(Point3F(-1.0f, 4.0f, 0.0f), Point3F(1.0f, 6.0f, 2.0f)), true},
   };
   for (const Case& entry : cases)
   {
      SCOPED_TRACE(entry.name);
      SceneObject* object = nullptr;
      // Looks at x alone, so the flat caster, 2 units wide, is still registered; its zero height
      // is what leaves no volume.
      if (entry.caster.maxExtents.x > entry.caster.minExtents.x)
      {
         object = scene.addAt(entry.caster.minExtents, entry.caster.maxExtents);
         manager->addShadowCaster(object);
      }
      // Made anew for each case because getLightMatrices overwrites its projection and transform.
      ViewFrustum light(true, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2.0f, MatrixF());
      Box3F box;
      EXPECT_EQ(map.getLightMatrices(&light, &box, &state), entry.shadowed);
      if (entry.shadowed)
      {
         // Padded by half its size on each side (padding 1): 2 x 2 x 2 becomes 4 x 4 x 4.
         EXPECT_FLOAT_EQ(box.minExtents.z, -1.0f);
         EXPECT_FLOAT_EQ(box.maxExtents.z, 3.0f);
         EXPECT_TRUE(light.isOrtho());
         // With depth 4 and the box centre at z = 1, the light is placed at 1 + (4 / 2 - 1) = 2,
         // while the padded box ends at 3.
         const F32 depth = map.lightBoxDepth();
         EXPECT_NEAR(depth, 4.0f, 1e-3f);
         // Placed above the box centre along the light, one unit inside the near plane.
         EXPECT_NEAR(map.lightBoxPosition().z, 1.0f + (depth * 0.5f - 1.0f), 1e-3f);
         EXPECT_NEAR(light.getTransform().getPosition().z, map.lightBoxPosition().z, 1e-3f);
      }
      // The light itself keeps its place and range: forward-lit meshes read them.
      EXPECT_EQ(sun.light.getPosition(), sunPosition);
      EXPECT_EQ(sun.light.mRange, sunRange);
      // A caster left registered would add its box to the next case.
      if (object)
         manager->removeShadowCaster(object);
   }
   ShadowMapManager::destroyGlobal();
}

// Shows that both script settings are read at each getLightMatrices call, since the same map gives
// new results after every change.
TEST_F(LightShadowMapTest, TheSunsBoxPaddingAndItsDebugBoxesFollowTheLightSettings)
{
   ShadowMapManager::createGlobal();
   ShadowMapManager* manager = ShadowMapManager::get();
   SceneTest::PrivateScene scene;
   ShadowedLight sun(LightInfo::Vector);
   sun.light.setDirection(Point3F(0.0f, 0.0f, -1.0f));
   sun.params->shadowDistance = 100.0f;
   PSSMLightShadowMap map(&sun.light);
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 1000.0f, MatrixF());
   SceneRenderState state(&scene.manager, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 600, 600), MatrixF(), MatrixF()), pass());
   SceneObject* caster = scene.addAt(Point3F(-1.0f, 4.0f, 0.0f), Point3F(1.0f, 6.0f, 2.0f));
   manager->addShadowCaster(caster);
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_NE(drawer, nullptr);

   // Without padding the box is the caster's own; no debug box is queued.
   eval("$Light::shadowBoxPadding = 0;");
   // The newest queued entry serves as a marker: an unchanged pointer means that no debug box was
   // added in between.
   const auto* before = drawer->newest();
   ViewFrustum light(true, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2.0f, MatrixF());
   Box3F box;
   ASSERT_TRUE(map.getLightMatrices(&light, &box, &state));
   EXPECT_FLOAT_EQ(box.minExtents.z, 0.0f);
   EXPECT_FLOAT_EQ(box.maxExtents.z, 2.0f);
   EXPECT_EQ(drawer->newest(), before);

   // Padding 2 adds the box's whole size on each side; the two boxes are drawn when asked for.
   eval("$Light::shadowBoxPadding = 2; $Light::showLightBoxes = true;");
   // Each side grows by padding times half the size: 2 * 1 = 2 units, so z from 0 to 2 becomes -2
   // to 4.
   ASSERT_TRUE(map.getLightMatrices(&light, &box, &state));
   EXPECT_FLOAT_EQ(box.minExtents.z, -2.0f);
   EXPECT_FLOAT_EQ(box.maxExtents.z, 4.0f);
   EXPECT_NE(drawer->newest(), before);

   // Script variables outlast the test. The padding goes back to 1, the value the expected 4 x 4 x
   // 4 box of the previous test is based on.
   eval("$Light::shadowBoxPadding = 1; $Light::showLightBoxes = false;");
   manager->removeShadowCaster(caster);
   ShadowMapManager::destroyGlobal();
}
