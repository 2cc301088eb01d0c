// The skies drawn on the OpenGL device (Mesa, offscreen, 128 x 128) under each light manager: the
// scattering dome behind geometry and bluer at the zenith than at the horizon at noon, the sun's
// corona and the moon where their directions project, the night colour at midnight or the night
// cubemap in its place, a six-colour sky box showing each face in its direction with the fog band
// at the horizon, and clouds over the sky but not over geometry drawn after them.

#include "environment/basicClouds.h"
#include "environment/cloudLayer.h"
#include "environment/environmentGLSupport.h"
#include "environment/scatterSky.h"
#include "environment/skyBox.h"
#include "environment/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace SkyGLTest
{
using EnvironmentTest::kClear;
using EnvironmentTest::kCube;

class SkyGL : public EnvironmentTest::OutdoorGL
{
};
} // namespace SkyGLTest

using namespace SkyGLTest;

TEST_P(SkyGL, TheDomeIsBehindGeometryAndBluerAtTheZenithAtNoon)
{
   ScatterSky* sky =
       EnvironmentTest::scripted<ScatterSky>("new ScatterSky(TheSky) { elevation = 90; };", "TheSky");
   ASSERT_NE(sky, nullptr);
   // Looking up at 45 degrees: the bottom row is the horizon, the top row the zenith.
   look(0.0f, 45.0f);
   std::unique_ptr<GBitmap> frame = render({sky}, true);
   ASSERT_NE(frame, nullptr);
   EXPECT_TRUE(sky->isShaderReady());
   U32 uncovered = 0, overdrawn = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
      {
         const bool onCube = x >= 54 && x < 74 && y >= 54 && y < 74;
         const ColorI c = pixel(frame.get(), x, y);
         if (onCube && !near(c, kCube))
            overdrawn++;
         if (!onCube && (x < 50 || x > 78 || y < 50 || y > 78) && near(c, kClear))
            uncovered++;
      }
   EXPECT_EQ(overdrawn, 0u);
   EXPECT_EQ(uncovered, 0u);
   // The top corners look 55 degrees up (away from the sun's glare straight overhead), the bottom
   // ones along the horizon.
   const ColorI zenith = pixel(frame.get(), 1, 1), horizon = pixel(frame.get(), 1, 126);
   auto blueness = [](const ColorI& c) { return F32(c.blue) / F32(c.red + c.green + c.blue + 1); };
   EXPECT_GT(blueness(zenith), blueness(horizon)) << text(zenith) << " / " << text(horizon);
   EXPECT_GT(zenith.blue, zenith.red) << text(zenith);
   if (HasFailure())
      keep(frame.get(), "dome");
}

TEST_P(SkyGL, AtMidnightTheSkyIsTheNightColourAndTheMoonIsWhereItProjects)
{
   MaterialGLTest::registerFlatColourMaterial("MoonMat", "moon", ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   ScatterSky* sky = EnvironmentTest::scripted<ScatterSky>(
       "new ScatterSky(TheSky) { elevation = 270; moonMat = MoonMat; moonAzimuth = 90; moonElevation = 20;"
       " moonScale = 0.2; };",
       "TheSky");
   ASSERT_NE(sky, nullptr);
   ASSERT_NE(sky->getMoonMaterialInstance(), nullptr);
   // Looking east: the moon 20 degrees up, at pixel row 64 - 64 tan 20.
   look(90.0f, 0.0f);
   std::unique_ptr<GBitmap> frame = render({sky});
   ASSERT_NE(frame, nullptr);
   const F32 moonRow = 64.0f - 64.0f * std::tan(20.0f * 3.1415927f / 180.0f);
   const ColorI night(5, 3, 28);
   const ColorI moonCentre = pixel(frame.get(), 64, U32(moonRow));
   EXPECT_TRUE(near(moonCentre, ColorI(0, 255, 0))) << text(moonCentre);
   // The moon is 0.2 of the view high: 12.8 pixels from its centre to its edge.
   for (const Point2I at :
        {Point2I(64, 60), Point2I(10, 10), Point2I(120, 64), Point2I(64 - 20, S32(moonRow))})
   {
      const ColorI c = pixel(frame.get(), at.x, at.y);
      EXPECT_TRUE(near(c, night)) << at.x << "," << at.y << " is " << text(c);
   }
   EXPECT_TRUE(near(pixel(frame.get(), 64 - 10, U32(moonRow)), ColorI(0, 255, 0)));
   if (HasFailure())
      keep(frame.get(), "moon");
}

TEST_P(SkyGL, AtMidnightTheNightCubemapTakesThePlaceOfTheNightColour)
{
   std::string script = "new CubemapData(NightCube) {";
   for (U32 i = 0; i < 6; i++)
      script += " cubeFace[" + std::to_string(i) + "] = \"" + image("nightFace", 255, 128, 0) + "\";";
   script +=
       " }; new ScatterSky(TheSky) { elevation = 270; useNightCubemap = true; nightCubemap = NightCube; };";
   ScatterSky* sky = EnvironmentTest::scripted<ScatterSky>(script, "TheSky");
   ASSERT_NE(sky, nullptr);
   look(90.0f, 20.0f);
   std::unique_ptr<GBitmap> frame = render({sky});
   ASSERT_NE(frame, nullptr);
   for (const Point2I at : {Point2I(64, 30), Point2I(10, 10), Point2I(120, 20)})
   {
      const ColorI c = pixel(frame.get(), at.x, at.y);
      EXPECT_TRUE(near(c, ColorI(255, 128, 0))) << at.x << "," << at.y << " is " << text(c);
   }
   if (HasFailure())
      keep(frame.get(), "nightCube");
}

TEST_P(SkyGL, TheSunsCoronaIsWhereTheSunProjects)
{
   MaterialGLTest::registerFlatColourMaterial("CoronaMat", "corona", ColorF(1.0f, 1.0f, 0.0f, 1.0f));
   Sun* sun = EnvironmentTest::scripted<Sun>(
       "new Sun(TheSun) { azimuth = 0; elevation = 25; coronaMaterial = CoronaMat; coronaScale = 0.25; };",
       "TheSun");
   ASSERT_NE(sun, nullptr);
   look(0.0f, 0.0f);
   std::unique_ptr<GBitmap> frame = render({sun});
   ASSERT_NE(frame, nullptr);
   const F32 row = 64.0f - 64.0f * std::tan(25.0f * 3.1415927f / 180.0f);
   // 0.25 of the view high: 16 pixels from the centre to the edge.
   const struct
   {
      S32 x, y;
      bool corona;
   } probes[] = {{64, S32(row), true},       {64 - 12, S32(row), true},
                 {64 + 12, S32(row), true},  {64, S32(row) - 12, true},
                 {64 - 20, S32(row), false}, {64 + 20, S32(row), false},
                 {64, S32(row) + 20, false}, {64, 100, false}};
   for (const auto& probe : probes)
   {
      const ColorI c = pixel(frame.get(), probe.x, probe.y);
      EXPECT_TRUE(near(c, probe.corona ? ColorI(255, 255, 0) : kClear))
          << probe.x << "," << probe.y << " is " << text(c);
   }
   if (HasFailure())
      keep(frame.get(), "corona");
}

TEST_P(SkyGL, ASixColourSkyBoxShowsEachFaceInItsDirectionAndTheFogBandAtTheHorizon)
{
   const ColorI faces[6] = {ColorI(255, 0, 0),   ColorI(0, 255, 0),   ColorI(0, 0, 255),
                            ColorI(255, 255, 0), ColorI(0, 255, 255), ColorI(255, 0, 255)};
   std::string script = "new CubemapData(SkyCube) {";
   for (U32 i = 0; i < 6; i++)
      script += " cubeFace[" + std::to_string(i) + "] = \"" +
                image(("face" + std::to_string(i)).c_str(), faces[i].red, faces[i].green, faces[i].blue) +
                "\";";
   script += " }; new Material(SkyMat) { cubemap = SkyCube; };"
             " new SkyBox(TheBox) { material = SkyMat; fogBandHeight = 0.5; };";
   SkyBox* box = EnvironmentTest::scripted<SkyBox>(script, "TheBox");
   ASSERT_NE(box, nullptr);
   ASSERT_NE(box->getSkyMaterialInstance(), nullptr);
   EXPECT_EQ(SkyBox::activeSkyBox, box);
   EXPECT_NE(box->getSkyCubemap(), nullptr);

   // Each view's centre shows the face the cubemap lays in that direction: +X, -X, +Y, -Y, up and
   // down in the GL order of the faces, the bottom and top under the fog band's solid part.
   const struct
   {
      F32 yaw, pitch;
      U32 face;
   } views[] = {{90, 0, 0}, {-90, 0, 1}, {0, 89.9f, 4}, {0, 0, 2}, {180, 0, 3}};
   for (const auto& view : views)
   {
      look(view.yaw, view.pitch);
      std::unique_ptr<GBitmap> frame = render({box});
      ASSERT_NE(frame, nullptr);
      // Above the fog band (looking level, the band reaches up to 0.5 of the cube's half height).
      const U32 row = view.pitch > 45.0f ? 64 : 10;
      const ColorI c = pixel(frame.get(), 64, row);
      EXPECT_TRUE(near(c, faces[view.face])) << view.yaw << " " << view.pitch << ": " << text(c);
      if (HasFailure())
         keep(frame.get(), ("box" + std::to_string(S32(view.yaw))).c_str());
   }

   // Looking level with a fog colour: below the horizon solid fog, at the horizon solid, at the
   // band's top the face itself, between a blend.
   SceneManager::global()->fogData().color = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   look(0.0f, 0.0f);
   std::unique_ptr<GBitmap> frame = render({box});
   ASSERT_NE(frame, nullptr);
   const ColorI fog(127, 127, 127);
   EXPECT_TRUE(near(pixel(frame.get(), 64, 100), fog)) << text(pixel(frame.get(), 64, 100));
   EXPECT_TRUE(near(pixel(frame.get(), 64, 65), fog, 4)) << text(pixel(frame.get(), 64, 65));
   // Row 64 - 64 * 0.5 = 32 is the band's top.
   EXPECT_TRUE(near(pixel(frame.get(), 64, 20), faces[2])) << text(pixel(frame.get(), 64, 20));
   const ColorI between = pixel(frame.get(), 64, 48);
   EXPECT_TRUE(between.red > 60 && between.red < 200 && between.blue > 127) << text(between);
   EXPECT_EQ(box->getLastFogColor(), ColorF(0.5f, 0.5f, 0.5f, 1.0f));
   const U32 builds = box->getGeometryBuilds();
   render({box});
   EXPECT_EQ(box->getGeometryBuilds(), builds);
   if (HasFailure())
      keep(frame.get(), "fogBand");

   // Without a band height no band is drawn, and a new fog colour rebuilds nothing.
   box->mFogBandHeight = 0.0f;
   SceneManager::global()->fogData().color = ColorF(0.25f, 0.25f, 0.25f, 1.0f);
   frame = render({box});
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(box->getGeometryBuilds(), builds);
   for (U32 row : {48u, 100u})
      EXPECT_TRUE(near(pixel(frame.get(), 64, row), faces[2]))
          << row << ": " << text(pixel(frame.get(), 64, row));
   if (HasFailure())
      keep(frame.get(), "noFogBand");
}

TEST_P(SkyGL, CloudsDrawOverTheSkyButNotOverGeometry)
{
   const std::string white = image("cloud", 255, 255, 255, 128);
   BasicClouds* clouds = EnvironmentTest::scripted<BasicClouds>(
       "new BasicClouds(TheClouds) { layerEnabled[1] = false; layerEnabled[2] = false; texture[0] = \"" +
           white + "\"; };",
       "TheClouds");
   ASSERT_NE(clouds, nullptr);
   look(0.0f, 60.0f);
   std::unique_ptr<GBitmap> frame = render({clouds}, true);
   ASSERT_NE(frame, nullptr);
   // Half-transparent white over the black clear colour: 128 grey where the dome is.
   const ColorI top = pixel(frame.get(), 64, 4);
   EXPECT_TRUE(near(top, ColorI(128, 128, 128), 3)) << text(top);
   EXPECT_TRUE(near(pixel(frame.get(), 64, 64), kCube)) << text(pixel(frame.get(), 64, 64));
   if (HasFailure())
      keep(frame.get(), "clouds");

   // A layer turned off no longer draws; with all three off nothing does.
   Con::evaluateScript("TheClouds.layerEnabled[0] = false;");
   frame = render({clouds});
   EXPECT_TRUE(near(pixel(frame.get(), 64, 4), kClear)) << text(pixel(frame.get(), 64, 4));
}

INSTANTIATE_TEST_SUITE_P(LightManagers, SkyGL, ::testing::Values("Basic Lighting", "Advanced Lighting"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find(' ')); });

TEST_P(SkyGL, ACloudLayerIsLitBySunAndAmbientAndScrollsBySimTime)
{
   // Normals straight out of the dome and full density: the colour is the base colour times the
   // ambient plus the sun's colour times how much the dome faces the sun.
   const std::string flat = image("normals", 128, 128, 255, 255);
   Sun* sun = EnvironmentTest::scripted<Sun>(
       "new Sun(TheSun) { elevation = 90; color = \"0.5 0.5 0.5 1\"; };", "TheSun");
   CloudLayer* clouds = EnvironmentTest::scripted<CloudLayer>(
       "new CloudLayer(TheLayer) { texture = \"" + flat +
           "\"; coverage = 1; baseColor = \"1 0.5 0.25 1\"; texSpeed[0] = 0.5; windSpeed = 2; };",
       "TheLayer");
   ASSERT_NE(clouds, nullptr);
   ASSERT_NE(sun, nullptr);
   const U32 now = Sim::currentTime();
   look(0.0f, 89.0f);
   std::unique_ptr<GBitmap> frame = render({sun, clouds}, false, ColorF(0.2f, 0.2f, 0.2f, 1.0f));
   ASSERT_NE(frame, nullptr);
   // The first step spans the whole sim time so far.
   EXPECT_NEAR(clouds->getTexOffset(0).x, 0.5f * 2.0f * F32(now) / 1000.0f, 1e-4f);
   EXPECT_NEAR(clouds->getTexOffset(1).y, 0.005f * 2.0f * F32(now) / 1000.0f, 1e-4f);
   const ColorI top = pixel(frame.get(), 64, 64);
   // Overhead the sun falls straight on the dome: (ambient 0.2 + sun 0.5) times the base colour.
   EXPECT_TRUE(near(top, ColorI(179, 89, 45), 4)) << text(top);
   if (HasFailure())
      keep(frame.get(), "cloudLayer");

   // Without coverage nothing draws and nothing scrolls.
   const Point2F offset = clouds->getTexOffset(0);
   Con::evaluateScript("TheLayer.coverage = 0;");
   frame = render({clouds});
   EXPECT_TRUE(near(pixel(frame.get(), 64, 64), kClear));
   EXPECT_EQ(clouds->getTexOffset(0).x, offset.x);
}
