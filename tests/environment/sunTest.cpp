// The sun without a GPU: the clamps of its angles and colours, the shadow rule, the animation on
// the client list's frames, a time of day taking over its angles, what it hands the light manager
// and what it submits.

#include "environment/sun.h"

#include "console/simTestSupport.h"
#include "environment/envMath.h"
#include "environment/environmentTestSupport.h"
#include "environment/scatterSky.h"
#include "environment/timeOfDay.h"
#include "gameObjects/processList.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace SunTest
{
// Adds to the shared scene fixture a way to build the sun under test from script and a tolerant
// comparison of directions. The tests address the object by its fixed script name, TheSun, as well
// as through the returned pointer.
class SunFixture : public EnvironmentTest::SceneFixture
{
protected:
   // The fields text is pasted between the braces as script, so each assignment in it has to end
   // with its own semicolon. Pass nothing to get a sun with its default fields.
   Sun* made(const std::string& fields = "")
   {
      return EnvironmentTest::scripted<Sun>("new Sun(TheSun) {" + fields + "};", "TheSun");
   }

   // Compares component by component, since sines and cosines leave rounding errors that an exact
   // match would trip over; the label names the failing row.
   static void expectDirection(const VectorF& actual, const VectorF& expected, const std::string& label)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-5f) << label;
      EXPECT_NEAR(actual.y, expected.y, 1e-5f) << label;
      EXPECT_NEAR(actual.z, expected.z, 1e-5f) << label;
   }
};
} // namespace SunTest

using namespace SunTest;

TEST_F(SunFixture, AnglesAreClampedBeforeTheyLight)
{
   // The first pair of a row is written to the sun, the second is the pair that must light the
   // same way. An azimuth of 360 ends at 359 rather than wrapping to 0, while elevation may reach
   // 360 in both directions.
   const struct
   {
      F32 azimuth, elevation;
      F32 likeAzimuth, likeElevation;
   } rows[] = {
       {360.0f, 20.0f, 359.0f, 20.0f},   {-10.0f, 20.0f, 0.0f, 20.0f}, {90.0f, 400.0f, 90.0f, 360.0f},
       {45.0f, -500.0f, 45.0f, -360.0f}, {0.0f, 90.0f, 0.0f, 90.0f},
   };
   Sun* sun = made();
   ASSERT_NE(sun, nullptr);
   for (const auto& row : rows)
   {
      // Writing the members directly leaves the light as it was until refreshLight runs.
      sun->mSunAzimuth = row.azimuth;
      sun->mSunElevation = row.elevation;
      sun->refreshLight();
      // The expected vector is worked out here from plain trigonometry. Azimuth 90 with elevation
      // 0 gives (1, 0, 0) towards the sun, and the light travels the opposite way, hence the
      // negation below.
      const F32 az = row.likeAzimuth * 3.1415927f / 180.0f, el = row.likeElevation * 3.1415927f / 180.0f;
      VectorF towards(std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el));
      towards.normalize();
      expectDirection(sun->getLightInfo()->getDirection(), -towards,
                      std::to_string(row.azimuth) + " " + std::to_string(row.elevation));
   }
   // Azimuth 0 points the way to the sun along +Y, 90 along +X.
   sun->mSunElevation = 0.0f;
   sun->mSunAzimuth = 0.0f;
   sun->refreshLight();
   expectDirection(sun->getLightInfo()->getDirection(), VectorF(0, -1, 0), "north");
   sun->mSunAzimuth = 90.0f;
   sun->refreshLight();
   expectDirection(sun->getLightInfo()->getDirection(), VectorF(-1, 0, 0), "east");
}

TEST_F(SunFixture, ColoursAreClampedIntoTheFieldsAndShadowsNeedADifferentAmbient)
{
   Sun* sun = made("color = \"2 1 1 1\"; ambient = \"-1 0.5 3 1\"; brightness = 0.7;");
   ASSERT_NE(sun, nullptr);
   // Reading back through script shows that the clamped value is stored in the field itself, not
   // just in the light: 2 became 1, and in the ambient -1 became 0 and 3 became 1.
   EXPECT_EQ(std::string(Con::evaluateScript("return TheSun.color;")), "1 1 1 1");
   EXPECT_EQ(std::string(Con::evaluateScript("return TheSun.ambient;")), "0 0.5 1 1");
   LightInfo* light = sun->getLightInfo();
   EXPECT_EQ(light->mColor, ColorF(1, 1, 1, 1));
   EXPECT_EQ(light->mAmbient, ColorF(0, 0.5f, 1, 1));
   EXPECT_EQ(light->mBrightness, 0.7f);
   EXPECT_EQ(light->mType, LightInfo::Vector);
   EXPECT_EQ(light->mOwner, sun);

   // Rows build on each other, so their order matters. The third differs from the colour in alpha
   // alone, and the last keeps that different ambient, so only the switched-off flag can explain
   // the missing shadows.
   const struct
   {
      const char* script;
      bool shadows;
   } rows[] = {
       {"TheSun.castShadows = true; TheSun.color = \"0.5 0.5 0.5 1\"; TheSun.ambient = \"0.5 0.5 0.5 1\";",
        false},
       {"TheSun.ambient = \"0.5 0.5 0.4 1\";", true},
       {"TheSun.ambient = \"0.5 0.5 0.5 0.9\";", true},
       {"TheSun.castShadows = false;", false},
   };
   for (const auto& row : rows)
   {
      Con::evaluateScript((std::string(row.script) + "TheSun.apply();").c_str());
      EXPECT_EQ(light->mCastShadows, row.shadows) << row.script;
   }
}

TEST_F(SunFixture, AnimateRunsOverTheFramesOfTheClientList)
{
   Sun* sun = made();
   // Arguments are the duration in seconds, then start and end azimuth, then start and end
   // elevation.
   Con::evaluateScript("TheSun.animate(2, 0, 90, 10, 50);");
   ASSERT_TRUE(sun->isAnimating());
   // 2 s of 32 ms frames is 62.5 frames: halfway after 31.25.
   U32 frames = 0;
   for (; frames < 31; frames++)
      ClientProcessList::get()->advanceMs(ProcessList::TickMs);
   // 31 frames are 0.992 s, so t is 0.496: azimuth 44.64 and elevation 29.84.
   const F32 t = 31.0f * 0.032f / 2.0f;
   EXPECT_NEAR(sun->mSunAzimuth, 90.0f * t, 1e-3f);
   EXPECT_NEAR(sun->mSunElevation, 10.0f + 40.0f * t, 1e-3f);
   // The cap of 200 keeps an animation that never ends from hanging the test.
   while (sun->isAnimating() && frames < 200)
   {
      ClientProcessList::get()->advanceMs(ProcessList::TickMs);
      frames++;
   }
   // Frame 63 passes 2 s (t a little above 1); the one after stops the animation.
   EXPECT_EQ(frames, 64u);
   // The angles are not pulled back to their end values: t is 1.008 here, which leaves azimuth at
   // 90.72 and elevation at 50.32.
   const F32 last = 63.0f * 0.032f / 2.0f;
   EXPECT_NEAR(sun->mSunAzimuth, 90.0f * last, 1e-3f);
   EXPECT_NEAR(sun->mSunElevation, 10.0f + 40.0f * last, 1e-3f);

   // Angles past 360 come down once.
   Con::evaluateScript("TheSun.animate(1, 350, 370, 0, 0);");
   // A frame of 2 s in a 1 s animation gives t = 2, so azimuth is 350 + 2 * 20 = 390, less 360
   // makes 30.
   sun->advanceFrame(2.0f);
   EXPECT_NEAR(sun->mSunAzimuth, 30.0f, 1e-3f);
   // Even a frame of no length ends it, because the elapsed time is already past the duration.
   sun->advanceFrame(0.0f);
   EXPECT_FALSE(sun->isAnimating());
}

TEST_F(SunFixture, ATimeOfDayTakesOverTheAnglesEvenWhileAnimating)
{
   Sun* sun = made();
   // An azimuthOverride of 0 selects the full orbit, so the azimuth comes from the time and not
   // from a fixed value.
   TimeOfDay* day = EnvironmentTest::scripted<TimeOfDay>(
       "new TimeOfDay(TheDay) { azimuthOverride = 0; time = 0.1; };", "TheDay");
   ASSERT_NE(day, nullptr);
   Con::evaluateScript("TheSun.animate(10, 0, 90, 10, 50);");
   day->tickStep(nullptr);
   // The day keeps its angles in radians, the sun in degrees.
   EXPECT_FLOAT_EQ(sun->mSunElevation, EnvMath::radiansToDegrees(day->getLightElevation()));
   EXPECT_FLOAT_EQ(sun->mSunAzimuth, EnvMath::radiansToDegrees(day->getAzimuth()));
   const VectorF towards = EnvMath::lightVector(sun->mSunAzimuth, sun->mSunElevation);
   expectDirection(sun->getLightInfo()->getDirection(), -towards, "time of day");

   // A removed sun no longer follows.
   sun->deleteObject();
   // No expectation follows; the call just has to get through with the sun already deleted.
   day->setTimeOfDay(0.3f);
}

TEST_F(SunFixture, ItIsTheSunOfTheLightManagerAndALocalObject)
{
   Sun* sun = made();
   EXPECT_TRUE(sun->isGhost());
   EXPECT_FALSE(sun->isGhostable());
   EXPECT_FALSE(sun->isScopeAlways());
   // An exact match, so an extra type bit fails as well as a missing one.
   EXPECT_EQ(sun->getTypeMask(), 1u | 2u | 128u);
   EnvironmentTest::KeepingLightManager manager;
   sun->submitLights(&manager, false);
   // Compares pointers: slot 0 must hold the sun's own light, not an equal copy.
   EXPECT_EQ(manager.getSpecialLight(0, false), sun->getLightInfo());
}

TEST_F(SunFixture, WithoutACoronaMaterialNothingIsSubmittedButTheFlareIsPrepared)
{
   // The flare has to exist before the sun's flareType names it.
   EnvironmentTest::scripted<LightFlareData>("new LightFlareData(TheFlare) {};", "TheFlare");
   Sun* sun = made("flareType = TheFlare; flareScale = 2.5; coronaMaterial = \"NoSuchMaterial\";");
   ASSERT_NE(sun, nullptr);
   EXPECT_EQ(sun->getCoronaMaterialInstance(), nullptr);
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   // Gives the pass a sky bin, so that a wrongly submitted corona would show up in its element
   // count.
   RenderBinManager* sky = new RenderBinManager("Sky", 0.1f, 0.1f);
   sky->registerWithSim();
   pass->addManager(sky);
   sky->setRenderPass(pass);

   SceneViewState view;
   // A square 90 degree view from the origin reaching to 1000, so the corona's distance of 900
   // checked below is also its distance from the camera.
   view.frustum.setFromFov(false, 1.5707964f, 1.0f, 0.1f, 1000.0f, MatrixF());
   view.viewport = RectI(0, 0, 128, 128);
   for (ScenePassType type : {SPT_Diffuse, SPT_Shadow})
   {
      SceneRenderState state(nullptr, type, view, pass, false);
      sun->submitRenderInstances(&state);
   }
   EXPECT_EQ(sky->elements().size(), 0u);
   const LightFlareState& flare = sun->getFlareState();
   EXPECT_EQ(flare.scale, 2.5f);
   EXPECT_EQ(flare.lightInfo, sun->getLightInfo());
   EXPECT_NEAR((flare.lightMat.getPosition() - sun->getCoronaWorldPosition()).len(), 0.0f, 1e-3f);
   EXPECT_NEAR(sun->getCoronaWorldPosition().len(), 900.0f, 0.01f);
   EXPECT_EQ(flare.occlusionRadiusOverride, sun->getCoronaWorldRadius());
}

TEST_F(SunFixture, TheCoronaMaterialIsReadOnlyWhenTheSunIsAdded)
{
   struct Materials
   {
      // Initialised before the constructor body runs, so it records whether a manager existed
      // beforehand. Only a manager created here is destroyed again, also when an ASSERT leaves the
      // test early.
      const bool owned = MaterialManager::get() == nullptr;
      Materials()
      {
         if (owned)
            MaterialManager::createGlobal();
      }
      ~Materials()
      {
         if (owned)
            MaterialManager::destroyGlobal();
      }
   } materials;
   EnvironmentTest::scripted<Material>("new Material(SunCoronaFirst) {};", "SunCoronaFirst");
   EnvironmentTest::scripted<Material>("new Material(SunCoronaSecond) {};", "SunCoronaSecond");
   Sun* sun = made("coronaMaterial = SunCoronaFirst;");
   ASSERT_NE(sun, nullptr);
   MatInstance* first = sun->getCoronaMaterialInstance();
   ASSERT_NE(first, nullptr);
   EXPECT_STREQ(first->getMaterial()->getName(), "SunCoronaFirst");
   // Neither the field nor the editor's apply reloads it.
   Con::evaluateScript("TheSun.coronaMaterial = SunCoronaSecond; TheSun.apply();");
   // The same pointer proves that nothing was reloaded, even though apply ran after the field had
   // changed.
   EXPECT_EQ(sun->getCoronaMaterialInstance(), first);
   EXPECT_STREQ(sun->getCoronaMaterialInstance()->getMaterial()->getName(), "SunCoronaFirst");
   // The instance goes with the sun, before the material manager.
   sun->deleteObject();
}

// A sky object keeps no pointer to a deleted flare: its flareType then reads empty and it draws
// none. A flare it named before is no longer watched.
TEST_F(SunFixture, ADeletedFlareLeavesTheSkyWithoutOne)
{
   for (const char* kind : {"Sun", "ScatterSky"})
   {
      // Both kinds use the same object names, so each round must delete all three objects before
      // the next begins.
      Con::evaluateScript((std::string("new LightFlareData(OldFlare) {}; new LightFlareData(NewFlare) {};"
                                       "new ") +
                           kind + "(FlareHolder) { flareType = OldFlare; };")
                              .c_str());
      SimObject* holder = Sim::lookupObject("FlareHolder");
      ASSERT_NE(holder, nullptr) << kind;
      // The holder moves to the new flare first. Were the old one still watched, deleting it would
      // empty the field that now names NewFlare.
      Con::evaluateScript("FlareHolder.flareType = NewFlare; OldFlare.delete();");
      EXPECT_STREQ(Con::evaluateScript("return FlareHolder.flareType;"), "NewFlare") << kind;
      Con::evaluateScript("NewFlare.delete();");
      EXPECT_STREQ(Con::evaluateScript("return FlareHolder.flareType;"), "") << kind;
      holder->deleteObject();
   }
}
