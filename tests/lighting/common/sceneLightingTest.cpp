/*
 * Bakes small 8 × 8 light maps for fake terrains in a simulated scene and compares the texels,
 * console lines, progress values and callback counts with computed expectations. A test adds
 * terrains, suns and boxes first, starts the bake through lightScene, and then lets simulated time
 * run until SceneLighting::current() is null again. The expected texels come from a small model of
 * the bake: a shadow pattern, an in-place blur per light pass and a conversion to bytes. Proxy
 * systems defined here stand in for static boxes, to record shadow-volume calls or to give chosen
 * answers. Console variables and the scene outlive a single bake, so tests that run several cases
 * put them back themselves.
 */
#include "lighting/common/sceneLighting.h"

#include "lighting/common/blTerrainSystem.h"
#include "lighting/common/sceneLightingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using LightingTest::FakeTerrain;
using LightingTest::SunObject;

class SceneLightingTest : public LightingTest::SceneLightingFixture
{
protected:
   void SetUp() override
   {
      // The fixture is set up before the script is evaluated. Setting $lit here makes every test
      // count its callbacks from zero.
      SceneLightingFixture::SetUp();
      eval("$lit = 0; function onLit() { $lit++; }");
   }

   // Reads the script counter that onLit raises. std::stoi throws on text that is not a number, so
   // $lit has to hold one whenever this is called.
   S32 callbacks() { return std::stoi(eval("return $lit;")); }

   /// The texts of the normal lines printed since the last call, with the level.
   std::vector<std::string> linesOfLevel(U32 level)
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == level)
            texts.push_back(line.text);
      return texts;
   }
};

// Light sums indexed [y][x], where 1 is one full sun. Values may exceed 1 after several passes;
// they are clamped only when converted to bytes.
typedef std::vector<std::vector<F32>> Texels;

/// 1 where the rays reach the sky, 0 under the box over texels [2, 4].
Texels shadowPattern()
{
   // Starts fully lit, so only the shaded block has to be written. The block matches the box that
   // the tests add with addBox(2, 4).
   Texels texels(8, std::vector<F32>(8, 1.0f));
   for (U32 y = 2; y <= 4; y++)
      for (U32 x = 2; x <= 4; x++)
         texels[y][x] = 0.0f;
   return texels;
}

/// The 3 × 3 blur (1 2 1, 2 4 2, 1 2 1) / 16 in place, rows then columns ascending, the outer
/// ring untouched.
void blurInPlace(Texels& texels)
{
   // The weights add up to 16, so the division by 16 leaves an evenly lit area unchanged.
   const F32 kernel[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
   // Running from 1 to 6 keeps all nine neighbours inside the 8 × 8 grid.
   for (U32 y = 1; y < 7; y++)
      for (U32 x = 1; x < 7; x++)
      {
         F32 sum = 0.0f;
         for (S32 dy = -1; dy <= 1; dy++)
            for (S32 dx = -1; dx <= 1; dx++)
               sum += kernel[dy + 1][dx + 1] * texels[y + dy][x + dx];
         // Writing back at once matters: later texels read the already blurred ones above and to
         // the left. With the box pattern, x = 1, y = 1 becomes 15/16 = 0.9375, and x = 2, y = 1
         // then sums to 12.875 and gives 0.8047 (byte 205). Blurring from a separate copy would
         // give 13/16 = 0.8125 (byte 207).
         texels[y][x] = sum / 16.0f;
      }
}

// Cuts off the fraction instead of rounding: 0.5 scales to 127.5 and gives 127. The input must not
// be negative, since the cast goes through an unsigned type.
U8 toByte(F32 value)
{
   const F32 scaled = value * 255.0f;
   // The limit is tested on the float, before the cast, because a narrowed byte would already have
   // lost the overflow.
   return scaled >= 255.0f ? 255 : U8(U32(scaled));
}

// The three ASSERTs guard the texel reads below, but a failing one leaves only this function; the
// calling test goes on.
void expectLightMap(const GBitmap& bitmap, const Texels& texels)
{
   ASSERT_EQ(bitmap.getWidth(), 8u);
   ASSERT_EQ(bitmap.getHeight(), 8u);
   ASSERT_EQ(bitmap.getFormat(), GFXFormatR8G8B8);
   for (U32 y = 0; y < 8; y++)
      for (U32 x = 0; x < 8; x++)
      {
         const U8* texel = bitmap.getAddress(S32(x), S32(y));
         // One expected byte serves all three channels, so the baked light has to be grey.
         const U8 expected = toByte(texels[y][x]);
         EXPECT_EQ(texel[0], expected) << x << ", " << y;
         EXPECT_EQ(texel[1], expected) << x << ", " << y;
         EXPECT_EQ(texel[2], expected) << x << ", " << y;
      }
}
} // namespace

TEST_F(SceneLightingTest, OneSunBakesTheBlurredShadowOfTheBox)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   addBox(2, 4);
   // Starting and running are separate steps: lightScene only sets the bake going, and its work is
   // done in later simulation events.
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());

   Texels expected = shadowPattern();
   blurInPlace(expected);
   expectLightMap(*terrain->lightMap(), expected);
   // The outer ring keeps its unblurred value: fully lit.
   EXPECT_EQ(terrain->lightMap()->getAddress(0, 7)[0], 255);
}

TEST_F(SceneLightingTest, TwoSunsAddUpAndClampAt255)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   SunObject* sun = addSun(Point3F(0.0f, 0.0f, -1.0f));
   sun->addLight(Point3F(0.0f, 0.0f, -1.0f));
   addBox(2, 4);
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());

   // The second pass adds its rays to the blurred result of the first and blurs again.
   Texels expected = shadowPattern();
   blurInPlace(expected);
   // A fresh pattern is needed because expected has been blurred by now, while the second sun's
   // rays arrive unblurred.
   const Texels pattern = shadowPattern();
   for (U32 y = 0; y < 8; y++)
      for (U32 x = 0; x < 8; x++)
         expected[y][x] += pattern[y][x];
   // The order is blur, add, blur. Adding both patterns first and blurring once would give other
   // values around the shadow's edge. The outer ring is never blurred and simply reaches 1 + 1 =
   // 2.
   blurInPlace(expected);
   expectLightMap(*terrain->lightMap(), expected);
   // A texel lit twice sums to 2: 255, where an unclamped byte would have wrapped to 254.
   EXPECT_EQ(terrain->lightMap()->getAddress(7, 7)[0], 255);
}

TEST_F(SceneLightingTest, AnOldLightMapOfAnotherSizeIsReplacedAndTheTextureDropped)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   // Differs from the baked map in both size and format, so expectLightMap can pass only if the
   // bitmap was replaced.
   terrain->mLightMap.reset(new GBitmap(4, 4, false, GFXFormatR8G8B8A8));
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());
   // Without a box every ray reaches the sky, and the blur keeps a uniform 1, so no blur is
   // applied to the expectation.
   Texels lit(8, std::vector<F32>(8, 1.0f));
   expectLightMap(*terrain->lightMap(), lit);
   // At least one drop is required; the exact number is left open.
   EXPECT_GE(terrain->textureDrops, 1u);
}

namespace
{
/// What a shadow-volume caster found when a terrain pass asked it for its shadow.
struct VolumeCall
{
   // The pointers in this record are only compared after the bake, never followed, so the objects
   // behind them may be gone by then.
   const ShadowVolume* volume;
   /// The terrain proxy's own volume at that moment.
   const ShadowVolume* terrainVolume;
   // One entry per polygon already in the volume. Each caster here adds a single polygon, so the
   // size equals the number of casters that came earlier in the pass.
   std::vector<SceneObject*> castersBefore;
   LightInfo* light;
   S32 level;
};

/// A static box's proxy that casts a volume shadow: it adds the box's top face.
class VolumeCaster : public SceneLighting::ObjectProxy
{
public:
   // The vector is borrowed and has to outlive every call of addToShadowVolume.
   VolumeCaster(SceneObject* object, std::vector<VolumeCall>* calls) : ObjectProxy(object), mCalls(calls) {}
   // Has to be nonzero, because an object whose validation value is 0 is skipped and would never
   // be asked for its shadow.
   U32 computeValidation() override { return 7; }
   bool castsShadowVolume() override { return true; }
   void addToShadowVolume(ShadowVolume* volume, LightInfo* light, S32 level) override
   {
      // The record is taken before this caster adds its own polygon; otherwise castersBefore would
      // contain the caster itself.
      VolumeCall call{volume, nullptr, {}, light, level};
      // Looks up the terrain proxy through the running bake. terrainVolume stays null if there is
      // none, and with several terrains the last one would win, so this fits a scene with one
      // terrain.
      for (SceneLighting::ObjectProxy* proxy : SceneLighting::current()->litObjects())
         if (auto* terrain = dynamic_cast<blTerrainProxy*>(proxy))
            call.terrainVolume = terrain->shadowVolume();
      for (const ShadowVolume::Polygon& polygon : volume->polygons())
         call.castersBefore.push_back(polygon.caster);
      mCalls->push_back(call);
      const Box3F& box = object()->getWorldBox();
      // The four corners go round the rectangle at the box's greatest z: (min, min), (max, min),
      // (max, max), (min, max). Swapping two neighbours would make the outline cross itself.
      Vector<Point3F> top;
      top.push_back(Point3F(box.minExtents.x, box.minExtents.y, box.maxExtents.z));
      top.push_back(Point3F(box.maxExtents.x, box.minExtents.y, box.maxExtents.z));
      top.push_back(box.maxExtents);
      top.push_back(Point3F(box.minExtents.x, box.maxExtents.y, box.maxExtents.z));
      volume->addPolygon(object(), top);
   }

private:
   std::vector<VolumeCall>* mCalls;
};

class VolumeCasterSystem : public SceneLightingInterface
{
public:
   explicit VolumeCasterSystem(std::vector<VolumeCall>* calls) : mCalls(calls) {}
   SceneLighting::ObjectProxy* createProxy(SceneObject* object) override
   {
      // The & binds tighter than ?:, so the mask test is the condition. Objects that are not
      // static shapes get no proxy from this system.
      return object->getTypeMask() & StaticShapeObjectType ? new VolumeCaster(object, mCalls) : nullptr;
   }
   // This system has nothing to persist, so it offers no chunk here and declines in chunkForProxy.
   PersistInfo::PersistChunk* createChunk(U32) override { return nullptr; }
   bool chunkForProxy(SceneLighting::ObjectProxy*, PersistInfo::PersistChunk**) override { return false; }
   U32 objectTypeMask() override { return StaticShapeObjectType; }

private:
   std::vector<VolumeCall>* mCalls;
};
} // namespace

TEST_F(SceneLightingTest, VolumeShadowCastersFillEachTerrainPassesOwnVolume)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   SunObject* sun = addSun(Point3F(0.0f, 0.0f, -1.0f));
   sun->addLight(Point3F(0.0f, 0.0f, -1.0f));
   SceneObject* first = addBox(2, 4);
   SceneObject* second = addBox(5, 5);
   std::vector<VolumeCall> calls;
   lighting.lightingInterfaces().add(new VolumeCasterSystem(&calls));
   eval("$sceneLighting::cacheLighting = \"0\";");
   const bool started = lightScene();
   const bool ended = runBake();
   // The console setting is reset before the first ASSERT below, because a failing ASSERT leaves
   // the test at once and would leave the setting changed.
   eval("$sceneLighting::cacheLighting = \"\";");
   ASSERT_TRUE(started);
   ASSERT_TRUE(ended);

   // Per vector light one fresh volume, the terrain's own, that both casters fill in turn at
   // level -1: the second finds the first's shadow in it.
   ASSERT_EQ(calls.size(), 4u);
   // Two lights times two casters make four calls, and the size check above protects the indexing
   // below. Calls 0 and 1 belong to one light, 2 and 3 to the other.
   std::vector<SceneObject*> order;
   for (U32 light = 0; light < 2; light++)
   {
      const VolumeCall& a = calls[light * 2];
      const VolumeCall& b = calls[light * 2 + 1];
      EXPECT_NE(a.volume, nullptr);
      EXPECT_EQ(a.volume, a.terrainVolume);
      EXPECT_EQ(b.volume, a.volume);
      EXPECT_EQ(b.light, a.light);
      EXPECT_EQ(a.level, -1);
      EXPECT_EQ(b.level, -1);
      // An empty volume at the first caster shows that nothing is left over from the previous
      // light. The volumes of the two passes are not compared by address, since a freed address
      // may be used again.
      EXPECT_TRUE(a.castersBefore.empty()) << light;
      ASSERT_EQ(b.castersBefore.size(), 1u);
      order.push_back(b.castersBefore[0]);
   }
   EXPECT_NE(calls[0].light, calls[2].light);
   // Which box goes first is left open, but it must be the same one under both lights.
   EXPECT_EQ(order[0], order[1]);
   EXPECT_TRUE(order[0] == first || order[0] == second);

   // The rays still decide the light map: the boxes shade their texels under both suns.
   EXPECT_LT(terrain->lightMap()->getAddress(3, 3)[0], 255);
   EXPECT_EQ(terrain->lightMap()->getAddress(0, 7)[0], 255);
}

TEST_F(SceneLightingTest, TheTerrainProxyKeepsABitPerSquareClearedBeforeEachObjectPass)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   // The proxy is driven by hand here, without a bake: its mask is empty until beginLighting sizes
   // it to 8 × 8 = 64 bits.
   blTerrainProxy proxy(terrain);
   EXPECT_EQ(proxy.shadowMask().bitCount(), 0u);
   proxy.beginLighting();
   ASSERT_EQ(proxy.shadowMask().bitCount(), 64u);
   // The accessor gives only a const view, so the cast is needed to plant a bit that preLight then
   // has to clear.
   const_cast<BitArray&>(proxy.shadowMask()).set(9);
   LightInfo sun;
   sun.mType = LightInfo::Vector;
   EXPECT_TRUE(proxy.preLight(&sun));
   EXPECT_FALSE(proxy.shadowMask().test(9));
   EXPECT_EQ(proxy.shadowVolume(), nullptr);
}

TEST_F(SceneLightingTest, StepsLogTheirLinesInOrderAndProgressClimbsToOne)
{
   addTerrain(0x1111);
   addTerrain(0x2222);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   mCapture.clear();
   ASSERT_TRUE(lighting.lightScene("onLit", 0));
   // The default of -1 tells a variable that was never set from a real progress of 0.
   EXPECT_EQ(Con::readFloatVariable("$sceneLighting::lightingProgress", -1.0f), 0.0f);

   std::vector<F32> progress;
   // The cap of 100 turns a bake that never ends into a failed ASSERT below instead of an endless
   // loop.
   for (U32 i = 0; i < 100 && SceneLighting::current(); i++)
   {
      Sim::advanceTime(1);
      const F32 value = Con::readFloatVariable("$sceneLighting::lightingProgress", -1.0f);
      // Only changes are kept, so events that do not move the progress leave no entry and the list
      // does not depend on their number.
      if (progress.empty() || progress.back() != value)
         progress.push_back(value);
   }
   // Two objects under one light give two steps in each of two phases, so each step is worth 1/4.
   // The final 0 is the value left once the bake has ended.
   ASSERT_EQ(SceneLighting::current(), nullptr);
   // Light phase: objects 0 and 1 of light 0 (c = 2), then its end; object phase likewise.
   EXPECT_EQ(progress, (std::vector<F32>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.0f}));
   EXPECT_EQ(callbacks(), 1);

   std::vector<std::string> lines = linesOfLevel(ConsoleLogLevelNormal);
   std::vector<std::string> expected = {
       "",
       "Starting scene lighting...",
       "  Starting KVQ based scene lighting...",
       "    Lighting with light #1 (KVQ vector light)...",
       "      Lighting object 1 of 2...",
       "      Object lighting complete (0.000 seconds)",
       "      Lighting object 2 of 2...",
       "      Object lighting complete (0.000 seconds)",
       "  KVQ based scene lighting complete (0.000 seconds)",
       "    Lighting object 1 of 2... SceneObject: ",
       "    = terrain lit in 0.000 seconds",
       "    Object lighting complete (0.000 seconds)",
       "    Lighting object 2 of 2... SceneObject: ",
       "    = terrain lit in 0.000 seconds",
       "    Object lighting complete (0.000 seconds)",
   };
   // The four extra lines are the closing ones checked after the loop; this size check keeps all
   // their indexes in range.
   ASSERT_GE(lines.size(), expected.size() + 4);
   for (U32 i = 0; i < expected.size(); i++)
      EXPECT_EQ(lines[i], expected[i]) << i;
   // rfind with position 0 tests for a prefix, so the path that follows may vary.
   EXPECT_EQ(lines[expected.size()].rfind("Successfully saved mission lighting file: '", 0), 0u);
   EXPECT_EQ(lines[expected.size() + 1], "Scene lighting complete (0.000 seconds)");
   EXPECT_EQ(lines[expected.size() + 2], "//-----------------------------------------------");
   EXPECT_EQ(lines[expected.size() + 3], "");
   EXPECT_TRUE(linesOfLevel(ConsoleLogLevelError).empty());
}

TEST_F(SceneLightingTest, AnObjectStepStartsNoFurtherLightAfter500Milliseconds)
{
   struct Case
   {
      U32 millisecondsPerLight;
      U32 lights;
      std::vector<U32> lightsPerEvent;
   };
   // The time is checked between lights, never within one. At 300 ms the second light still
   // starts, and the third waits for the next event because about 600 ms have passed. At 600 ms
   // each light fills an event alone, while at 499 ms the second may still start.
   const Case cases[] = {
       {300, 3, {2, 1}},
       {100, 7, {5, 2}},
       {600, 2, {1, 1}},
       {499, 2, {2}},
   };
   U32 crc = 0x100;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.millisecondsPerLight);
      // Every case gets a terrain with a value of its own instead of reusing the previous case's.
      FakeTerrain* terrain = addTerrain(crc++);
      SunObject* sun = addSun(Point3F(0.0f, 0.0f, -1.0f));
      // Counts from 1 because addSun has already given the sun its first light.
      for (U32 i = 1; i < c.lights; i++)
         sun->addLight(Point3F(0.0f, 0.0f, -1.0f));
      // 64 texels a pass; the whole pass takes the case's time (to the microsecond).
      terrain->clock = &clock;
      terrain->microsecondsPerTexel = c.millisecondsPerLight * 1000 / 64;
      ASSERT_TRUE(lightScene("forceAlways"));

      std::vector<U32> perEvent;
      for (U32 i = 0; i < 1000 && SceneLighting::current(); i++)
      {
         // Clearing before each step makes the lines counted below belong to this one event.
         mCapture.clear();
         Sim::advanceTime(1);
         U32 passes = 0;
         for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
            if (line.text.rfind("    = terrain lit in", 0) == 0)
               passes++;
         // Events without a terrain pass, such as those of the light phase, are left out of the
         // list.
         if (passes)
            perEvent.push_back(passes);
      }
      EXPECT_EQ(perEvent, c.lightsPerEvent);
      // The scene is shared by all cases: a terrain or sun left in it would add passes to the next
      // case.
      scene.manager.extractObject(terrain);
      scene.manager.extractObject(sun);
   }
}

TEST_F(SceneLightingTest, OnlyOneBakeRunsAtATime)
{
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   ASSERT_TRUE(lighting.lightScene("onLit", 0));
   SceneLighting* first = SceneLighting::current();
   // Steps to the boundary between the two phases. One object under one light gives 1/4 per step,
   // so 0.5 means the light phase is over. The value is exact in binary, which allows the equality
   // check below.
   for (U32 i = 0; i < 20 && SceneLighting::progress() < 0.5f; i++)
      Sim::advanceTime(1);
   ASSERT_EQ(SceneLighting::progress(), 0.5f);
   mCapture.clear();
   EXPECT_FALSE(lighting.lightScene("onLit", 0));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Lighting is already in progress!"));
   EXPECT_EQ(SceneLighting::current(), first);
   // The refused request leaves the running bake's progress alone.
   EXPECT_EQ(SceneLighting::progress(), 0.5f);
   EXPECT_EQ(first->getGroup(), connection);
   ASSERT_TRUE(runBake());
   EXPECT_EQ(callbacks(), 1);
   // Once it ended, the next one starts.
   EXPECT_TRUE(lighting.lightScene("", SceneLighting::ForceAlways));
   // The second request above forces the bake because a plain one would load the lighting file
   // saved by the first and start nothing.
   ASSERT_TRUE(runBake());
}

TEST_F(SceneLightingTest, NothingToBakeRunsTheCallbackAtOnce)
{
   struct Case
   {
      const char* name;
      bool terrain;
      bool sun;
      bool connection;
      const char* error;
      S32 callbacks;
   };
   // All three cases refuse to start, but differ in the outcome: without terrain or light the
   // callback still runs, while a missing connection prints an error and runs no callback.
   const Case cases[] = {
       {"no terrain", false, true, true, nullptr, 1},
       {"no light", true, false, true, nullptr, 1},
       {"no connection", true, true, false, "SceneLighting:: no GameConnection", 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // SetUp runs once per test, not per case, so the counter is reset here.
      eval("$lit = 0;");
      std::vector<SceneObject*> added;
      if (c.terrain)
         added.push_back(addTerrain(0xABCD));
      if (c.sun)
         added.push_back(addSun(Point3F(0.0f, 0.0f, -1.0f)));
      gConnection = c.connection ? connection : nullptr;
      mCapture.clear();
      EXPECT_FALSE(lighting.lightScene("onLit", 0));
      EXPECT_EQ(SceneLighting::current(), nullptr);
      EXPECT_EQ(callbacks(), c.callbacks);
      if (c.error)
      {
         EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, c.error));
      }
      for (SceneObject* object : added)
         scene.manager.extractObject(object);
      // Restores the global connection that the last case sets to null.
      gConnection = connection;
   }
}

TEST_F(SceneLightingTest, AMissingTerrainIsReportedAndSkipped)
{
   FakeTerrain* kept = addTerrain(0x1111);
   FakeTerrain* gone = addTerrain(0x2222);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   ASSERT_TRUE(lightScene("forceAlways"));
   // The bake holds its objects weakly: one deleted in between is left out with an error.
   scene.manager.extractObject(gone);
   // The pointer leaves the fixture's list before the delete, so that the list never holds a
   // deleted object.
   mObjects.erase(std::find(mObjects.begin(), mObjects.end(), gone));
   delete gone;
   mCapture.clear();
   ASSERT_TRUE(runBake());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "   SceneLighting:: missing sceneobject on light start"));
   // The remaining terrain must still be baked, so the error skips one object and does not end the
   // bake.
   EXPECT_EQ(kept->lightMap()->getAddress(0, 0)[0], 255);
}

TEST_F(SceneLightingTest, TheConsoleFunctionTakesTheModeTexts)
{
   addTerrain(0xABCD);
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   // The function returns 1 only when a bake was started. A result of 0 need not be a failure, as
   // the calls below show: the callback runs there too.
   EXPECT_EQ(eval("return lightScene(\"onLit\", \"forceAlways\");"), "1");
   ASSERT_TRUE(runBake());
   EXPECT_EQ(callbacks(), 1);
   // The file now exists: the plain mode loads it and starts nothing.
   EXPECT_EQ(eval("return lightScene(\"onLit\");"), "0");
   EXPECT_EQ(callbacks(), 2);
   EXPECT_EQ(eval("return lightScene(\"onLit\", \"LOADONLY\");"), "0");
   EXPECT_EQ(callbacks(), 3);
}

namespace
{
/// What a static box's proxy answers.
struct ProxyChoice
{
   // The defaults let an object through every check, so a test changes only the answer it is
   // about. A value of 0 here means that no validation could be computed.
   U32 validation = 9;
   bool loads = true;
   // When false, the lighting step prints the object's line itself.
   bool reports = true;
};

class ChosenProxy : public SceneLighting::ObjectProxy
{
public:
   // The choice is copied into the proxy, so it does not depend on the test's local variables.
   ChosenProxy(SceneObject* object, const ProxyChoice& choice) : ObjectProxy(object), mChoice(choice) {}
   U32 computeValidation() override { return mChoice.validation; }
   bool loadResources() override { return mChoice.loads; }
   bool reportObject(S32, S32) override { return mChoice.reports; }

private:
   ProxyChoice mChoice;
};

/// Makes each static box a proxy with the answers chosen for it.
class ChosenProxySystem : public SceneLightingInterface
{
public:
   explicit ChosenProxySystem(std::vector<std::pair<SceneObject*, ProxyChoice>> choices) : mChoices(choices)
   {
   }
   SceneLighting::ObjectProxy* createProxy(SceneObject* object) override
   {
      // Boxes are matched by address. One that is not in the list gets no proxy and takes no part
      // in the bake.
      for (const auto& choice : mChoices)
         if (choice.first == object)
            return new ChosenProxy(object, choice.second);
      return nullptr;
   }
   PersistInfo::PersistChunk* createChunk(U32) override { return nullptr; }
   bool chunkForProxy(SceneLighting::ObjectProxy*, PersistInfo::PersistChunk**) override { return false; }
   U32 objectTypeMask() override { return StaticShapeObjectType; }

private:
   std::vector<std::pair<SceneObject*, ProxyChoice>> mChoices;
};
} // namespace

TEST_F(SceneLightingTest, ObjectsWithoutValidationOrResourcesAreSkipped)
{
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   SceneObject* unchecked = addBox(0, 0);
   SceneObject* unloaded = addBox(2, 2);
   SceneObject* fine = addBox(4, 4);
   ProxyChoice noValidation, noResources;
   noValidation.validation = 0;
   noResources.loads = false;
   lighting.lightingInterfaces().add(
       new ChosenProxySystem({{unchecked, noValidation}, {unloaded, noResources}, {fine, ProxyChoice()}}));
   mCapture.clear();
   ASSERT_TRUE(lightScene("forceAlways"));
   ASSERT_NE(SceneLighting::current(), nullptr);
   const Vector<SceneLighting::ObjectProxy*>& proxies = SceneLighting::current()->proxies();
   // Has to be an ASSERT, since the next line reads element 0. It also shows that a single
   // accepted box is enough to start a bake without any terrain.
   ASSERT_EQ(proxies.size(), 1u);
   EXPECT_EQ(proxies[0]->object(), fine);
   std::vector<std::string> errors = linesOfLevel(ConsoleLogLevelError);
   // Sorted because the order in which the boxes are visited is not part of what is tested.
   std::sort(errors.begin(), errors.end());
   EXPECT_EQ(errors, (std::vector<std::string>{"Failed to calculate validation info for object.  Skipped.",
                                               "Failed to load resources for object.  Skipped."}));
   ASSERT_TRUE(runBake());
}

TEST_F(SceneLightingTest, AnObjectThatDoesNotReportIsReportedByTheStep)
{
   addSun(Point3F(0.0f, 0.0f, -1.0f));
   SceneObject* box = addBox(6, 6);
   box->assignName("QuietBox");
   ProxyChoice quiet;
   quiet.reports = false;
   lighting.lightingInterfaces().add(new ChosenProxySystem({{box, quiet}}));
   ASSERT_TRUE(lightScene("forceAlways"));
   mCapture.clear();
   ASSERT_TRUE(runBake());
   const std::vector<std::string> lines = linesOfLevel(ConsoleLogLevelNormal);
   // Built from the object's own class name, so only the layout of the line is fixed here. One
   // object under one light must print it exactly once.
   const std::string expected =
       std::string("    Lighting object 1 of 1... ") + box->getClassName() + ": QuietBox";
   EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1);
}
TEST_F(SceneLightingTest, OnlyVectorLightsAreBakedButEveryLightCountsInTheProgress)
{
   FakeTerrain* terrain = addTerrain(0xABCD);
   SunObject* sun = addSun(Point3F(0.0f, 0.0f, -1.0f));
   // A point light first: the light phase skips it, the object phase passes it by.
   sun->lights[0]->mType = LightInfo::Point;
   sun->addLight(Point3F(0.0f, 0.0f, -1.0f));
   addBox(2, 4);
   // Set before the start to show that a leftover request to terminate is reset to 0 by lightScene
   // and does not stop the new bake.
   eval("$sceneLighting::terminateLighting = true;");
   mCapture.clear();
   ASSERT_TRUE(lightScene("forceAlways"));
   EXPECT_EQ(eval("return $sceneLighting::terminateLighting;"), "0");

   std::vector<F32> progress;
   for (U32 i = 0; i < 100 && SceneLighting::current(); i++)
   {
      Sim::advanceTime(1);
      const F32 value = SceneLighting::progress();
      if (progress.empty() || progress.back() != value)
         progress.push_back(value);
   }
   ASSERT_EQ(SceneLighting::current(), nullptr);
   // c = 2 lights x 1 object: the vector light (the second) reports at 1/4; both lights of the
   // object phase run in one event, the progress set after each (3/4, then 1).
   EXPECT_EQ(progress, (std::vector<F32>{0.0f, 0.25f, 0.5f, 1.0f, 0.0f}));

   const std::vector<std::string> lines = linesOfLevel(ConsoleLogLevelNormal);
   // Lights are numbered from 1 by their place among all lights, skipped ones included, so the
   // only vector light is called #2.
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "    Lighting with light #2 (KVQ vector light)..."), 1);
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "    Lighting with light #1 (KVQ vector light)..."), 0);
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "    = terrain lit in 0.000 seconds"), 1);
   // One pass only: the sums stay at 1 where lit, no second pass on top.
   Texels texels = shadowPattern();
   // A single blur is expected: a pass for the point light would have blurred the map a second
   // time.
   blurInPlace(texels);
   expectLightMap(*terrain->lightMap(), texels);
}
