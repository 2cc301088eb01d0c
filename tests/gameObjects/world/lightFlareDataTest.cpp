// Light flares without a GPU: element counts and the shared index buffer, the datablock on the wire
// (with refused counts and non-finite floats), the fade timeline through prepRender on a driven
// sim clock with scripted occlusion queries, and the element quads.

#include "gameObjects/world/lightFlareData.h"

#include "console/simEvents.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "lighting/lightInfo.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
/// An occlusion query whose answer the test sets.
class ScriptedQuery : public GFXOcclusionQuery
{
public:
   explicit ScriptedQuery(U32* pixels) : mPixels(pixels) {}
   bool begin() override { return true; }
   void stop() override {}
   OcclusionQueryStatus resultStatus(bool, U32* pixels) override
   {
      if (pixels)
         *pixels = *mPixels;
      return *mPixels ? NotOccluded : Occluded;
   }
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return "scripted"; }

private:
   U32* mPixels;
};

/// Hands out queries answering the visible and the full pixel counts, in turn.
class QueryDevice : public GFXTest::RecordingDevice
{
public:
   GFXOcclusionQuery* newOcclusionQuery() override
   {
      return new ScriptedQuery(mMade++ % 2 == 0 ? &visiblePixels : &fullPixels);
   }
   U32 visiblePixels = 100;
   U32 fullPixels = 100;

private:
   U32 mMade = 0;
};

/// Keeps the particle instances it is handed.
class ParticleKeeper : public RenderBinManager
{
public:
   ParticleKeeper() : RenderBinManager("Particle") {}
   void submitInstance(RenderInst* inst) override { kept.push_back(static_cast<ParticleRenderInst*>(inst)); }
   std::vector<ParticleRenderInst*> kept;
};

class LightFlareDataTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // The camera at the origin looking along +y.
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      device.applyViewport(RectI(0, 0, 128, 128));
      pass = SimTest::make<RenderPassManager>();
      keeper = new ParticleKeeper;
      pass->addManager(keeper);
   }

   /// One element of 200 x 200 basis pixels at the light, scale 1.
   void oneElement(F32 occlusionRadius)
   {
      data.mOcclusionRadius = occlusionRadius;
      data.mElementDist[0] = 0.0f;
      data.mElementScale[0] = 1.0f;
      data.mElementRect[0] = RectF(0.0f, 0.0f, 200.0f, 200.0f);
      data.mElementTint[0] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      String errorText;
      ASSERT_TRUE(data.preload(false, errorText));
   }

   /// Renders the flare of a light 10 ahead of the camera at that sim time; the drawn element's
   /// strength (its size over 200 pixels), or -1 when nothing was drawn.
   F32 drawAt(U32 ms)
   {
      if (ms > Sim::currentTime())
         Sim::advanceTime(ms - Sim::currentTime());
      keeper->kept.clear();
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      flare.lightInfo = &light;
      flare.lightMat.setPosition(Point3F(0.0f, 10.0f, 0.0f));
      light.mType = LightInfo::Point;
      data.prepRender(&state, &flare);
      if (keeper->kept.empty())
         return -1.0f;
      const auto* buffer = static_cast<GFXTest::RecordingVertexBuffer*>(flare.vertBuffer.get());
      const GFXVertexPCT* v = reinterpret_cast<const GFXVertexPCT*>(buffer->bytes().data());
      // The corners lie at -0.5 a and 0.5 a with a = w / viewport width and w = 200 * strength.
      return (v[2].point.x - v[0].point.x) * 128.0f / 200.0f;
   }

   QueryDevice device;
   SceneTest::PrivateScene scene;
   RenderPassManager* pass = nullptr;
   ParticleKeeper* keeper = nullptr;
   LightFlareData data;
   LightFlareState flare;
   LightInfo light;
};
} // namespace

TEST_F(LightFlareDataTest, CountStopsAtTheFirstMinusOne)
{
   const struct
   {
      std::vector<F32> distances;
      U32 count;
   } rows[] = {
       {{0.0f, 0.5f, -1.0f, 1.0f}, 2},
       {{-0.5f, 2.0f}, 2},
       {{-1.0f, 0.5f}, 0},
       {std::vector<F32>(20, 0.25f), 20},
   };
   for (const auto& row : rows)
   {
      LightFlareData flareData;
      for (U32 i = 0; i < row.distances.size(); i++)
         flareData.mElementDist[i] = row.distances[i];
      String errorText;
      ASSERT_TRUE(flareData.preload(true, errorText));
      EXPECT_EQ(flareData.getElementCount(), row.count);
      EXPECT_EQ(flareData.getIndexBuffer() != nullptr, row.count > 0);
   }
}

TEST_F(LightFlareDataTest, IndexBufferHoldsTwoTrianglesPerElement)
{
   data.mElementDist[0] = 0.0f;
   data.mElementDist[1] = 0.5f;
   data.mElementDist[2] = 1.0f;
   String errorText;
   ASSERT_TRUE(data.preload(true, errorText));
   const auto* buffer = static_cast<GFXTest::RecordingPrimitiveBuffer*>(data.getIndexBuffer());
   ASSERT_NE(buffer, nullptr);
   EXPECT_EQ(buffer->indices(), (std::vector<U16>{0, 1, 3, 1, 3, 2, 4, 5, 7, 5, 7, 6, 8, 9, 11, 9, 11, 10}));
   // A server datablock loads no texture even when it names one.
   data.mFlareTextureName = "missing/flare.png";
   ASSERT_TRUE(data.preload(true, errorText));
   EXPECT_EQ(data.getTexture(), nullptr);

   // apply recounts after an edit.
   data.mElementDist[1] = -1.0f;
   data.inspectPostApply();
   EXPECT_EQ(data.getElementCount(), 1u);
   EXPECT_EQ(static_cast<GFXTest::RecordingPrimitiveBuffer*>(data.getIndexBuffer())->indices().size(), 6u);
}

TEST_F(LightFlareDataTest, PacketRoundTripAndRefusedCounts)
{
   data.mFlareEnabled = false;
   data.mFlareTextureName = "art/flare";
   data.mScale = 2.0f;
   data.mOcclusionRadius = 0.5f;
   data.mFlareTextureSize = Point2I(256, 128);
   data.mRenderReflectPass = false;
   data.mElementDist[0] = 0.25f;
   data.mElementRect[0] = RectF(1.0f, 2.0f, 3.0f, 4.0f);
   data.mElementScale[0] = 1.5f;
   data.mElementTint[0] = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   data.mElementRotate[0] = true;
   String errorText;
   ASSERT_TRUE(data.preload(true, errorText));

   std::vector<U8> buffer(1024, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   data.packData(&out);
   // flag, 1 + 9 text bytes, 2 floats, 2 ints, flag, count, then 6 floats, 4 colour bytes, 2 flags.
   EXPECT_EQ(out.getBitPosition(), 1 + 80 + 64 + 64 + 1 + 32 + 6 * 32 + 32 + 2);
   LightFlareData received;
   BitStream in(buffer.data(), S32(buffer.size()));
   received.unpackData(&in);
   EXPECT_FALSE(in.hasError());
   EXPECT_FALSE(received.mFlareEnabled);
   EXPECT_EQ(received.mFlareTextureName, String("art/flare"));
   EXPECT_EQ(received.mScale, 2.0f);
   EXPECT_EQ(received.mFlareTextureSize, Point2I(256, 128));
   EXPECT_FALSE(received.mRenderReflectPass);
   EXPECT_EQ(received.mElementRect[0], RectF(1.0f, 2.0f, 3.0f, 4.0f));
   EXPECT_EQ(received.mElementDist[0], 0.25f);
   EXPECT_EQ(received.mElementTint[0], ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   EXPECT_TRUE(received.mElementRotate[0]);
   EXPECT_FALSE(received.mElementUseLightColor[0]);
   ASSERT_TRUE(received.preload(true, errorText));
   EXPECT_EQ(received.getElementCount(), 1u);

   // A count above 20 would overrun the arrays: the stream goes into its error state.
   std::vector<U8> bad(1024, 0);
   BitStream forged(bad.data(), S32(bad.size()));
   forged.putFlag(true);
   forged.writeStringObject(String());
   forged.writeF32(1.0f);
   forged.writeF32(0.0f);
   forged.writeU32(0);
   forged.writeU32(0);
   forged.putFlag(true);
   forged.writeU32(21);
   BitStream readForged(bad.data(), S32(bad.size()));
   LightFlareData refused;
   refused.unpackData(&readForged);
   EXPECT_TRUE(readForged.hasError());
}

TEST_F(LightFlareDataTest, NonFiniteFloatsBecomeTheDefaults)
{
   data.mScale = std::numeric_limits<F32>::quiet_NaN();
   data.mOcclusionRadius = std::numeric_limits<F32>::infinity();
   data.mElementDist[0] = 0.5f;
   data.mElementScale[0] = -std::numeric_limits<F32>::infinity();
   data.mElementRect[0] = RectF(std::numeric_limits<F32>::quiet_NaN(), 0.0f, 1.0f, 1.0f);
   String errorText;
   ASSERT_TRUE(data.preload(true, errorText));
   data.mElementDist[0] = std::numeric_limits<F32>::quiet_NaN();
   std::vector<U8> buffer(1024, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   data.packData(&out);
   LightFlareData received;
   BitStream in(buffer.data(), S32(buffer.size()));
   received.unpackData(&in);
   EXPECT_EQ(received.mScale, 1.0f);
   EXPECT_EQ(received.mOcclusionRadius, 0.0f);
   EXPECT_EQ(received.mElementDist[0], -1.0f);
   EXPECT_EQ(received.mElementScale[0], 0.0f);
   EXPECT_EQ(received.mElementRect[0].point.x, 0.0f);
}

TEST_F(LightFlareDataTest, FadeInOver125AndOutOver20Milliseconds)
{
   const struct
   {
      bool visible;
      U32 ms;
      F32 lastOcclusion;
      F32 fade;
   } rows[] = {
       {true, 0, 1.0f, 0.0f},  {true, 25, 1.0f, 0.2f},  {true, 125, 1.0f, 1.0f}, {true, 25, 0.0f, 1.0f},
       {false, 0, 1.0f, 1.0f}, {false, 10, 1.0f, 0.5f}, {false, 20, 1.0f, 0.0f},
   };
   for (const auto& row : rows)
      EXPECT_NEAR(LightFlareData::fadeOf(row.visible, row.ms, row.lastOcclusion), row.fade, 1e-6f)
          << row.visible << " " << row.ms;
}

TEST_F(LightFlareDataTest, TimelineThroughPrepRender)
{
   ASSERT_EQ(device.viewport(), RectI(0, 0, 128, 128));
   oneElement(0.5f);
   // The first frame shows the flare at once; 10 units away the distance factor is 1.
   EXPECT_NEAR(drawAt(1000), 1.0f, 1e-4f);
   ASSERT_EQ(keeper->kept.size(), 1u);
   const ParticleRenderInst* inst = keeper->kept[0];
   EXPECT_EQ(inst->vertexCount, 4u);
   EXPECT_EQ(inst->primitiveCount, 2u);
   EXPECT_EQ(inst->blendStyle, 5);
   EXPECT_TRUE(inst->isTranslucent);
   EXPECT_FLOAT_EQ(inst->distanceSquared, 100.0f);

   // Occluded by the query: nothing drawn, and the light counts as hidden from then on.
   device.visiblePixels = 0;
   EXPECT_EQ(drawAt(2000), -1.0f);
   EXPECT_FALSE(flare.visible);
   // Seen again: in over 125 ms from the change.
   device.visiblePixels = 100;
   const struct
   {
      U32 ms;
      F32 strength;
   } rows[] = {{3000, -1.0f}, {3025, 0.2f}, {3050, 0.4f}, {3125, 1.0f}, {4000, 1.0f}};
   for (const auto& row : rows)
      EXPECT_NEAR(drawAt(row.ms), row.strength, 1e-4f) << row.ms;
   // Half the sphere's pixels pass: half the strength and half the colour.
   device.visiblePixels = 50;
   EXPECT_NEAR(drawAt(4100), 0.5f, 1e-4f);
}

// The occlusion query runs with the override radius for a directional light and the datablock's
// for any other; without a query the ray cast needs the connection to the server, and without one
// nothing is drawn and the flare state keeps its values.
TEST_F(LightFlareDataTest, TheQueryRadiusFollowsTheLightType)
{
   ASSERT_EQ(GameConnection::getConnectionToServer(), nullptr);
   const struct
   {
      LightInfo::Type type;
      F32 dataRadius;
      F32 overrideRadius;
      bool drawn;
   } cases[] = {
       {LightInfo::Vector, 0.0f, 0.5f, true},
       {LightInfo::Point, 0.0f, 0.5f, false},
       {LightInfo::Vector, 0.5f, 0.0f, false},
       {LightInfo::Point, 0.5f, 0.0f, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "type " << S32(c.type) << " radius " << c.dataRadius << " override "
                                      << c.overrideRadius);
      oneElement(c.dataRadius);
      keeper->kept.clear();
      LightFlareState state;
      state.lightInfo = &light;
      state.lightMat.setPosition(Point3F(0.0f, 10.0f, 0.0f));
      state.occlusionRadiusOverride = c.overrideRadius;
      light.mType = c.type;
      SceneRenderState render(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      data.prepRender(&render, &state);
      EXPECT_EQ(keeper->kept.size(), c.drawn ? 1u : 0u);
      EXPECT_EQ(state.firstFrame, !c.drawn);
      EXPECT_EQ(state.occlusion, c.drawn ? 1.0f : -1.0f);
   }
}

TEST_F(LightFlareDataTest, ElementQuadsSizeColourAndPlace)
{
   // Element 0: 50 pixels wide at the light, tinted white; element 1: 200 pixels, half-way to the
   // centre, coloured by the light; element 2 turned along the flare line.
   for (U32 i = 0; i < 3; i++)
   {
      data.mElementScale[i] = 1.0f;
      data.mElementTint[i] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   }
   data.mElementDist[0] = 0.0f;
   data.mElementRect[0] = RectF(0.0f, 0.0f, 50.0f, 50.0f);
   data.mElementDist[1] = 0.5f;
   data.mElementRect[1] = RectF(0.0f, 0.0f, 200.0f, 100.0f);
   data.mElementUseLightColor[1] = true;
   data.mElementDist[2] = 1.0f;
   data.mElementRect[2] = RectF(0.0f, 0.0f, 200.0f, 200.0f);
   data.mElementRotate[2] = true;
   String errorText;
   ASSERT_TRUE(data.preload(false, errorText));

   LightFlareData::Frame frame;
   frame.viewport = RectI(0, 0, 128, 128);
   frame.lightDevicePos.set(-0.5f, 0.0f, 0.0f);
   frame.flareVector.set(1.0f, 0.0f, 0.0f);
   frame.flareLength = 0.5f;
   frame.strength = 1.0f;
   frame.baseColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   frame.lightColor = ColorF(1.0f, 0.5f, 0.0f, 1.0f);
   GFXVertexPCT vertices[12];
   ASSERT_EQ(data.writeVertices(frame, vertices), 3u);

   const auto bytesOf = [](const GFXVertexPCT& vertex) { return vertex.color.packed; };
   GFXVertexColor quarter(ColorI(64, 64, 64, 64));
   GFXVertexColor lightTinted(ColorI(255, 128, 0, 255));
   EXPECT_EQ(bytesOf(vertices[0]), quarter.packed) << "(50 / 100)^2 of white";
   EXPECT_EQ(bytesOf(vertices[4]), lightTinted.packed);
   // Element 0 sits on the light, element 1 half-way along the line.
   EXPECT_FLOAT_EQ(vertices[0].point.x, -0.5f - 0.5f * 50.0f / 128.0f);
   EXPECT_FLOAT_EQ(vertices[0].point.y, 0.5f * 50.0f / 128.0f);
   EXPECT_FLOAT_EQ(vertices[4].point.x, -0.25f - 0.5f * 200.0f / 128.0f);
   EXPECT_FLOAT_EQ(vertices[4].point.y, 0.5f * 100.0f / 128.0f);
   // The flare line along +x: acos(-1) = pi, so the corners turn by half a turn.
   EXPECT_NEAR(vertices[8].point.x, 0.0f + 0.5f * 200.0f / 128.0f, 1e-5f);
   EXPECT_NEAR(vertices[8].point.y, -0.5f * 200.0f / 128.0f, 1e-5f);

   // A reflection pass writes only the elements at or before the light.
   frame.reflectPass = true;
   EXPECT_EQ(data.writeVertices(frame, vertices), 1u);
}
