// The scattering sky without a GPU: the sky time from the elevation, the response curves at
// sunrise, sunset and midnight, the night colours and the moon, the colour model's normalising of
// out-of-range colours, the fog colour it gives the scene, and lighting refreshed only when dirty.

#include "environment/scatterSky.h"

#include "console/simTestSupport.h"
#include "environment/envMath.h"
#include "environment/environmentTestSupport.h"
#include "environment/timeOfDay.h"
#include "gfx/cubemapData.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ScatterSkyTest
{
// Each test here runs on its own instance of this fixture, so the sky it scripts and the light
// manager it hands to submitLights start out fresh.
class ScatterSkyFixture : public EnvironmentTest::SceneFixture
{
protected:
   // The text is pasted straight into the script's object block, so every field in it needs its
   // own closing semicolon. The object name is fixed so that later script lines can reach the sky
   // as TheSky, which is why a test calls this once. The result can be null if the object was not
   // added.
   ScatterSky* made(const std::string& fields = "")
   {
      return EnvironmentTest::scripted<ScatterSky>("new ScatterSky(TheSky) {" + fields + "};", "TheSky");
   }
   static void expectColor(const ColorF& actual, const ColorF& expected, const std::string& label)
   {
      EXPECT_NEAR(actual.red, expected.red, 1e-5f) << label;
      EXPECT_NEAR(actual.green, expected.green, 1e-5f) << label;
      EXPECT_NEAR(actual.blue, expected.blue, 1e-5f) << label;
      EXPECT_NEAR(actual.alpha, expected.alpha, 1e-5f) << label;
   }

   EnvironmentTest::KeepingLightManager lights;
};
} // namespace ScatterSkyTest

using namespace ScatterSkyTest;

TEST_F(ScatterSkyFixture, TheSkyTimeFollowsTheElevationOnceItIsSet)
{
   ScatterSky* sky = made();
   ASSERT_NE(sky, nullptr);
   // The default elevation of 35 is not taken into the time.
   EXPECT_EQ(sky->getSkyTime(), 0.0f);
   // The time is the elevation wrapped into 0 to 360 and divided by 180: -30 wraps to 330 and
   // gives 1.8333, while 720 wraps to 0. The stored elevation itself is not wrapped.
   const struct
   {
      const char* elevation;
      F32 stored;
      F32 time;
   } rows[] = {{"90", 90.0f, 0.5f},
               {"-30", -30.0f, 330.0f / 180.0f},
               {"720", 720.0f, 0.0f},
               {"359", 359.0f, 359.0f / 180.0f}};
   for (const auto& row : rows)
   {
      // Assigning through script, not through the member, runs the field's own handling. That is
      // what updates the time without a call to applyChanges.
      Con::evaluateScript((std::string("TheSky.elevation = ") + row.elevation + ";").c_str());
      EXPECT_EQ(sky->mSunElevation, row.stored) << row.elevation;
      EXPECT_FLOAT_EQ(sky->getSkyTime(), row.time) << row.elevation;
      EXPECT_TRUE(sky->isLightingDirty());
   }
   EXPECT_TRUE(sky->isGhost());
   EXPECT_FALSE(sky->isGhostable());
   // Masking first means all three bits must be set, while further type bits are ignored.
   EXPECT_EQ(sky->getTypeMask() & (1u | 2u | 128u), 1u | 2u | 128u);
}

TEST_F(ScatterSkyFixture, SunriseSunsetAndMidnight)
{
   ScatterSky* sky = made("brightness = 2; moonAzimuth = 90; moonElevation = 30; castShadows = false;");
   // Times 0, 1 and 1.5 are elevations 0, 180 and 270. The brightness column holds the curve's
   // value before the field brightness = 2 is applied: at midnight 0.3 + 0.1 * 0.3636 = 0.33636,
   // so the light must show 0.6727.
   const struct
   {
      F32 time;
      F32 night;
      F32 brightness;
   } rows[] = {
       {0.0f, 0.5f, 0.4f},
       {1.0f, 0.5f, 0.3f},
       {1.5f, 1.0f, 0.3f + 0.1f * (0.2f / 0.55f)},
   };
   for (const auto& row : rows)
   {
      // The new elevation marks the lighting dirty, and submitLights then recomputes the values
      // read below. Reading them before the submit would give those of the previous row.
      sky->setElevation(row.time * 180.0f);
      sky->submitLights(&lights, false);
      const std::string label = "time " + std::to_string(row.time);
      EXPECT_NEAR(sky->getNightFactor(), row.night, 1e-6f) << label;
      EXPECT_NEAR(sky->getLightInfo()->mBrightness, row.brightness * 2.0f, 1e-5f) << label;
      EXPECT_FALSE(sky->getLightInfo()->mCastShadows);
      // The pointers are compared, so the registered light must be the sky's own object and not a
      // copy.
      EXPECT_EQ(lights.getSpecialLight(0, false), sky->getLightInfo());
   }

   // At midnight the light comes from the moon and the colours are the night's.
   const VectorF moon = EnvMath::lightVector(90.0f, 30.0f);
   const VectorF direction = sky->getLightInfo()->getDirection();
   EXPECT_NEAR(direction.x, -moon.x, 1e-5f);
   EXPECT_NEAR(direction.y, -moon.y, 1e-5f);
   EXPECT_NEAR(direction.z, -moon.z, 1e-5f);
   expectColor(sky->getAmbientColor(), sky->mNightColor, "ambient");
   // The expected alpha is 1 whatever alpha the night fog field carries, so the expected colour is
   // rebuilt from its three channels.
   expectColor(sky->getFogColor(),
               ColorF(sky->mNightFogColor.red, sky->mNightFogColor.green, sky->mNightFogColor.blue, 1.0f),
               "fog");
   expectColor(sky->getSunColor(), sky->mMoonLightColor, "sun");
   expectColor(sky->getLightInfo()->mAmbient, sky->mNightColor, "light ambient");
   EXPECT_EQ(sky->getLightInfo()->mOwner, sky);

   // The fog colour reaches the scene, keeping the density.
   SceneManager::global()->fogData().density = 0.25f;
   // Moving the sun makes the lighting dirty again, so this submit writes a fresh fog colour. The
   // density was set just before it to show that the write leaves it alone; 0.25 is exact in
   // binary, so it can be compared for equality.
   sky->setElevation(90.0f);
   sky->submitLights(&lights, false);
   expectColor(SceneManager::global()->getFogData().color, sky->getFogColor(), "scene fog");
   EXPECT_EQ(SceneManager::global()->getFogData().density, 0.25f);
}

TEST_F(ScatterSkyFixture, AtNoonTheSkyIsBlueAndTheFogAndAmbientFollowTheScales)
{
   ScatterSky* sky = made("elevation = 90;");
   sky->submitLights(&lights, false);
   // A copy is kept because the same getter is read again below, after the scale has changed.
   const ColorF ambient = sky->getAmbientColor();
   EXPECT_GT(ambient.blue, ambient.red);
   EXPECT_GT(ambient.blue, ambient.green);
   for (F32 channel :
        {ambient.red, ambient.green, ambient.blue, sky->getFogColor().red, sky->getSunColor().red})
   {
      EXPECT_GE(channel, 0.0f);
      EXPECT_LE(channel, 1.0f);
   }
   // The scales modulate channel by channel, but only after the changes are applied.
   Con::evaluateScript("TheSky.ambientScale = \"0.5 0.5 0.5 1\";");
   sky->submitLights(&lights, false);
   expectColor(sky->getAmbientColor(), ambient, "before applyChanges");
   Con::evaluateScript("TheSky.applyChanges();");
   sky->submitLights(&lights, false);
   EXPECT_NEAR(sky->getAmbientColor().blue, ambient.blue * 0.5f, 1e-4f);
}

TEST_F(ScatterSkyFixture, ColoursOutsideTheUnitRangeAreScaledToUnitLength)
{
   // A negative sky brightness drives channels below zero, outside the 0 to 1 range. Such a colour
   // is divided by its length with the signs kept: (-3, -4, 0) would become (-0.6, -0.8, 0).
   ScatterSky* sky = made("elevation = 45; skyBrightness = -25;");
   sky->submitLights(&lights, false);
   const ColorF c = sky->sampleSkyColor(Point3F(0.0f, 150000.0f, 20000.0f));
   EXPECT_LT(c.red, 0.0f);
   EXPECT_LT(c.blue, 0.0f);
   EXPECT_NEAR(std::sqrt(c.red * c.red + c.green * c.green + c.blue * c.blue), 1.0f, 1e-5f);
   EXPECT_EQ(c.alpha, 1.0f);

   // Fields that are no numbers give black rather than NaN colours in the light and the fog.
   for (const char* fields :
        {"TheSky.skyBrightness = \"nan\";", "TheSky.skyBrightness = 25; TheSky.exposure = \"nan\";",
         "TheSky.exposure = 1; TheSky.mieScattering = 1e38;"})
   {
      Con::evaluateScript((std::string(fields) + "TheSky.applyChanges();").c_str());
      sky->submitLights(&lights, false);
      for (const ColorF& colour : {sky->getAmbientColor(), sky->getSunColor(), sky->getFogColor(),
                                   SceneManager::global()->getFogData().color})
      {
         EXPECT_TRUE(std::isfinite(colour.red) && std::isfinite(colour.green) && std::isfinite(colour.blue))
             << fields;
      }
   }
}

TEST_F(ScatterSkyFixture, TheScatteringCoefficientsStayFixed)
{
   // The value is 4 pi times 0.0045. Exact equality holds the constant itself fixed, apart from
   // whatever the mieScattering field is set to.
   EXPECT_EQ(ScatterSky::Km4Pi, 0.0565487f);
   // Without Mie scattering the colour is 1 - exp(-rayleigh): doubling the Rayleigh coefficient
   // doubles the Rayleigh term exactly, since the attenuation's Kr4pi does not change with it.
   ScatterSky* sky = made("elevation = 60; mieScattering = 0;");
   const Point3F towards(0.0f, 180000.0f, 40000.0f);
   sky->submitLights(&lights, false);
   const ColorF before = sky->sampleSkyColor(towards);
   // This doubles the coefficient only if the default is 0.0035, which the factor of 2 below
   // relies on. There is no applyChanges before the second sample, so sampling has to read the
   // field directly.
   Con::evaluateScript("TheSky.rayleighScattering = 0.007;");
   const ColorF after = sky->sampleSkyColor(towards);
   const F32 channels[3][2] = {
       {before.red, after.red}, {before.green, after.green}, {before.blue, after.blue}};
   // Taking -log(1 - c) undoes 1 - exp(-x) and recovers the Rayleigh term. A channel of 0.5 gives
   // 0.693; doubled to 1.386 it belongs to a channel of 0.75. The channels must stay below 1 for
   // the logarithm to be finite.
   for (const auto& channel : channels)
      EXPECT_NEAR(-std::log(1.0f - channel[1]), 2.0f * -std::log(1.0f - channel[0]), 1e-4f);
   EXPECT_EQ(ScatterSky::Kr4Pi, 0.0439823f);
}

TEST_F(ScatterSkyFixture, LightingIsRefreshedOnlyWhenDirty)
{
   ScatterSky* sky = made("elevation = 90;");
   sky->submitLights(&lights, false);
   EXPECT_FALSE(sky->isLightingDirty());
   const F32 brightness = sky->getLightInfo()->mBrightness;
   // A field other than the orbit reaches the light only after applyChanges.
   Con::evaluateScript("TheSky.brightness = 3;");
   sky->submitLights(&lights, false);
   // Exact equality is right here: the lighting is not dirty, so the submit must leave the stored
   // brightness untouched.
   EXPECT_EQ(sky->getLightInfo()->mBrightness, brightness);
   Con::evaluateScript("TheSky.applyChanges();");
   EXPECT_TRUE(sky->isLightingDirty());
   sky->submitLights(&lights, false);
   // The factor of 3 relies on the default brightness being 1.
   EXPECT_EQ(sky->getLightInfo()->mBrightness, brightness * 3.0f);
}

TEST_F(ScatterSkyFixture, ATimeOfDayDrivesTheOrbit)
{
   ScatterSky* sky = made();
   TimeOfDay* day = EnvironmentTest::scripted<TimeOfDay>("new TimeOfDay(TheDay) { time = 0.75; };", "TheDay");
   ASSERT_NE(day, nullptr);
   // The sky is never handed to the time of day, yet it must exist by now to receive the orbit.
   // Time 0.75 of a full turn is 270 degrees, and 270 / 180 gives the sky time 1.5.
   day->recomputeSunPosition();
   // Simple orbit: light elevation 270 degrees, azimuth the override of 1 radian.
   EXPECT_NEAR(sky->mSunElevation, 270.0f, 1e-3f);
   EXPECT_NEAR(sky->getSkyTime(), 1.5f, 1e-5f);
   EXPECT_NEAR(sky->mSunAzimuth, EnvMath::radiansToDegrees(1.0f), 1e-4f);
   EXPECT_TRUE(sky->isLightingDirty());
}

TEST_F(ScatterSkyFixture, NoMoonByDayNoFlareAtFullNight)
{
   // The flare data is created first because the sky's flareType names it.
   EnvironmentTest::scripted<LightFlareData>("new LightFlareData(TheFlare) {};", "TheFlare");
   ScatterSky* sky = made("flareType = TheFlare; flareScale = 3; moonMat = \"NoSuchMoon\";");
   // An unknown moon material leaves the instance null but does not keep the sky from being added.
   EXPECT_EQ(sky->getMoonMaterialInstance(), nullptr);
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   RenderBinManager* bin = new RenderBinManager("Sky", 0.1f, 0.1f);
   bin->registerWithSim();
   pass->addManager(bin);
   bin->setRenderPass(pass);
   SceneViewState view;
   view.frustum.setFromFov(false, 1.5707964f, 1.0f, 0.1f, 1000.0f, MatrixF());
   view.viewport = RectI(0, 0, 128, 128);

   // At noon: the dome alone, and the flare's state filled.
   sky->setElevation(90.0f);
   sky->submitLights(&lights, false);
   {
      SceneRenderState state(nullptr, SPT_Diffuse, view, pass, false);
      sky->submitRenderInstances(&state);
   }
   ASSERT_EQ(bin->elements().size(), 1u);
   EXPECT_EQ(bin->elements()[0].key, 10u);
   EXPECT_EQ(sky->getFlareState().scale, 3.0f);
   EXPECT_EQ(sky->getFlareState().occlusionRadiusOverride, -1.0f);
   // With the sun straight overhead the flare's light sits at height 900, which is 0.9 of the
   // view's far distance of 1000.
   EXPECT_NEAR(sky->getFlareState().lightMat.getPosition().z, 900.0f, 0.01f);
   // Emptying the bin makes the count below cover the night submissions alone.
   bin->clearElements();

   // At full night the flare is not prepared; the shadow pass submits nothing.
   sky->mFlareScale = 5.0f;
   sky->setElevation(270.0f);
   sky->submitLights(&lights, false);
   for (ScenePassType type : {SPT_Diffuse, SPT_Shadow})
   {
      SceneRenderState state(nullptr, type, view, pass, false);
      sky->submitRenderInstances(&state);
   }
   // Two passes leave one element, the dome from the diffuse pass.
   EXPECT_EQ(bin->elements().size(), 1u);
   EXPECT_EQ(sky->getFlareState().scale, 3.0f);
}

// The moon material and the night cubemap are taken when the sky is added; naming others later
// changes nothing that is drawn.
TEST_F(ScatterSkyFixture, MoonAndNightCubemapAreTakenWhenAdded)
{
   CubemapData* first =
       EnvironmentTest::scripted<CubemapData>("new CubemapData(FirstNight) {};", "FirstNight");
   EnvironmentTest::scripted<CubemapData>("new CubemapData(SecondNight) {};", "SecondNight");
   ScatterSky* sky = made("nightCubemap = \"FirstNight\"; moonMat = \"NoSuchMoon\";");
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(sky->getNightCubemap(), first);
   Con::evaluateScript((std::string(sky->getIdString()) + ".nightCubemap = \"SecondNight\"; " +
                        sky->getIdString() + ".moonMat = \"WarningMaterial\";")
                           .c_str());
   EXPECT_EQ(sky->getNightCubemap(), first);
   EXPECT_EQ(sky->getMoonMaterialInstance(), nullptr);
   // A cubemap name that matches nothing still gives a registered sky, just without a night
   // cubemap.
   ScatterSky* stranger = EnvironmentTest::scripted<ScatterSky>(
       "new ScatterSky(StrangerSky) { nightCubemap = \"NoSuchNight\"; };", "StrangerSky");
   ASSERT_NE(stranger, nullptr);
   EXPECT_EQ(stranger->getNightCubemap(), nullptr);
}

TEST_F(ScatterSkyFixture, WithoutItsShaderDataTheSkySaysSoAtEveryDraw)
{
   ScatterSky* sky = made("elevation = 90;");
   RenderPassManager* pass = SimTest::make<RenderPassManager>("SkyPass");
   Con::evaluateScript("SkyPass.addManager(new RenderObjectMgr() { binType = \"Sky\"; });");
   SceneViewState view;
   view.frustum.setFromFov(false, 1.5707964f, 1.0f, 0.1f, 1000.0f, MatrixF());
   view.viewport = RectI(0, 0, 128, 128);
   // Capturing starts after the setup, so messages from creating the sky and the pass are not
   // counted.
   ConsoleTest::LevelCapture lines;
   // Two draws tell a message repeated per draw from one that is given once and then suppressed:
   // the count must be 2, not 1.
   for (int i = 0; i < 2; i++)
   {
      SceneRenderState state(nullptr, SPT_Diffuse, view, pass, false);
      sky->submitRenderInstances(&state);
      pass->runPass(&state);
   }
   U32 said = 0;
   for (const ConsoleTest::LevelCapture::Line& line : lines.all())
      said += line.text == "ScatterSky::_initShader - failed to locate shader ScatterSkyShaderData!";
   EXPECT_EQ(said, 2u) << EnvironmentTest::printedText(lines);
}

TEST_F(ScatterSkyFixture, CloudsWithoutTheirShaderDataAreNotAdded)
{
   ConsoleTest::LevelCapture lines;
   // An object whose onAdd fails is not registered, so looking up its name gives null. The first
   // failure does not stop the second statement from running.
   Con::evaluateScript("new BasicClouds(NoClouds); new CloudLayer(NoLayer);");
   EXPECT_EQ(Sim::lookupObject("NoClouds"), nullptr);
   EXPECT_EQ(Sim::lookupObject("NoLayer"), nullptr);
   EXPECT_TRUE(EnvironmentTest::printed(lines, "BasicClouds::onAdd - could not find BasicCloudsShader"));
   EXPECT_TRUE(EnvironmentTest::printed(lines, "CloudLayer::onAdd - could not find CloudLayerShader"));
}
