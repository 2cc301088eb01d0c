// Point and spot lights without a GPU: what they copy into their LightInfo and boxes, scale edits,
// the update bits their methods set, what they submit to the light manager (disabled, static,
// animated), mount following, the update on the wire and refused datablock ids.

#include "gameObjects/world/pointLight.h"

#include "console/engineDoc.h"
#include "console/scriptEval.h"
#include "console/simEvents.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/world/editorKeeper.h"
#include "gameObjects/world/lightDescription.h"
#include "gfx/recordingDevice.h"
#include "gfx/sim/debugDrawer.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "sim/netConnection.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/// A manager any device runs; it keeps what is registered.
class KeepingLightManager : public LightManager
{
public:
   KeepingLightManager() : LightManager("Keeping Lighting", "KEEP") {}
   bool isCompatible() const override { return true; }
   // Lights get no extensions from this manager, so the tests that use it see only the list of
   // registered lights.
   void addLightInfoEx(LightInfo*) override {}
};

// Most tests write an object's fields directly, call the method that applies them and then look at
// the LightInfo, the dirty bits or the stream. Objects made through light() are left to the sim's
// teardown unless a test deletes them.
class LightObjectsTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      // The sim goes first, so that the objects still in it are gone before the global scene
      // manager is destroyed.
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   // This also makes datablocks such as LightAnimData. A name is needed only where a script has to
   // find the object.
   template<class T> T* light(const char* name = nullptr) { return SimTest::make<T>(name); }

   /// The light's update, packed with 'mask' and read into 'to'.
   template<class T> U32 roundTrip(T* from, T* to, U32 mask)
   {
      // Both streams work on this one zeroed buffer, so nothing has to be copied between writing
      // and reading.
      std::vector<U8> buffer(2048, 0);
      BitStream out(buffer.data(), S32(buffer.size()));
      from->packUpdate(nullptr, mask, &out);
      BitStream in(buffer.data(), S32(buffer.size()));
      to->unpackUpdate(nullptr, &in);
      // Reading must end on the very bit where writing ended. A field that only one side handles,
      // or handles at another width, shows up here even if the values happen to agree.
      EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
      return U32(out.getBitPosition());
   }
};
} // namespace

TEST_F(LightObjectsTest, ConstructionAndFields)
{
   PointLight* point = light<PointLight>("ThePoint");
   SpotLight* spot = light<SpotLight>("TheSpot");
   EXPECT_EQ(point->getTypeMask(), 130u);
   EXPECT_EQ(point->getLightInfo()->mType, LightInfo::Point);
   EXPECT_EQ(spot->getLightInfo()->mType, LightInfo::Spot);
   EXPECT_TRUE(point->isGhost());
   EXPECT_FALSE(point->isGhostable());
   // The defaults are read through script, so the field names and their conversion to text are
   // tested along with the values.
   const struct
   {
      const char* expression;
      const char* value;
   } rows[] = {
       {"ThePoint.radius", "5"},     {"TheSpot.range", "10"},           {"TheSpot.innerAngle", "40"},
       {"TheSpot.outerAngle", "45"}, {"ThePoint.isEnabled", "1"},       {"ThePoint.color", "1 1 1 1"},
       {"ThePoint.brightness", "1"}, {"ThePoint.castShadows", "0"},     {"ThePoint.priority", "1"},
       {"ThePoint.animate", "1"},    {"ThePoint.animationPeriod", "1"}, {"ThePoint.animationPhase", "1"},
       {"ThePoint.flareScale", "1"}, {"ThePoint.animationType", ""},    {"ThePoint.flareType", ""},
   };
   for (const auto& row : rows)
      EXPECT_STREQ(Con::evaluateScriptFormatted("return %s;", row.expression), row.value) << row.expression;
   // Each applies its values to the light it owns.
   EXPECT_EQ(point->getLightInfo()->mOwner, point);
   // The record points back to the object that owns it.
   EXPECT_EQ(spot->getLightInfo()->mOwner, spot);
   // Neither class shows a "scale" field.
   EXPECT_EQ(point->findField(gInternTable->intern("scale")), nullptr);
   EXPECT_EQ(spot->findField(gInternTable->intern("scale")), nullptr);
   // A field that does exist is found, so the two null results above mean that "scale" is missing
   // and not that the lookup fails.
   EXPECT_NE(spot->findField(gInternTable->intern("range")), nullptr);
   // The period's validator keeps it positive.
   Con::evaluateScript("ThePoint.animationPeriod = 0;");
   // The validator acts on writes from script. Tests that assign mAnimState.animationPeriod in C++
   // go past it and must choose a positive value themselves.
   EXPECT_FLOAT_EQ(point->mAnimState.animationPeriod, 0.0001f);
}

TEST_F(LightObjectsTest, SpotValuesAreCorrectedWhenApplied)
{
   SpotLight* spot = light<SpotLight>();
   // Row one: range 0 is raised to 0.05, outer angle 0 to 0.01, and the inner angle of 40 is then
   // cut to the outer's 0.01. Row two cuts an inner angle of 50 to the outer 45. Row three shows
   // that a negative inner angle is left as it is.
   const struct
   {
      F32 range, inner, outer;
      F32 wantRange, wantInner, wantOuter;
   } rows[] = {
       {0.0f, 40.0f, 0.0f, 0.05f, 0.01f, 0.01f},
       {10.0f, 50.0f, 45.0f, 10.0f, 45.0f, 45.0f},
       {10.0f, -5.0f, 45.0f, 10.0f, -5.0f, 45.0f},
   };
   for (const auto& row : rows)
   {
      spot->mRange = row.range;
      spot->mInnerConeAngle = row.inner;
      spot->mOuterConeAngle = row.outer;
      // Assigning the members corrects nothing. This call limits them and copies the results into
      // the LightInfo.
      spot->inspectPostApply();
      EXPECT_FLOAT_EQ(spot->mRange, row.wantRange);
      EXPECT_FLOAT_EQ(spot->mInnerConeAngle, row.wantInner);
      EXPECT_FLOAT_EQ(spot->mOuterConeAngle, row.wantOuter);
      const LightInfo* info = spot->getLightInfo();
      // A spot light's reach is checked in the y component, the axis it shines along.
      EXPECT_FLOAT_EQ(info->mRange.y, row.wantRange);
      EXPECT_FLOAT_EQ(info->mInnerConeAngle, row.wantInner);
      EXPECT_FLOAT_EQ(info->mOuterConeAngle, row.wantOuter);
   }
   // The box (-1, 0, -1)..(1, 1, 1) scaled by (sin(outer / 2) range, range, ...).
   const F32 side = std::sin(mDegToRad(22.5f)) * 10.0f;
   // The last row's values, range 10 and outer angle 45, are still in force here. The object box
   // keeps its unit size and the scale carries the shape: sin(22.5 degrees) * 10 is about 3.83 to
   // the side.
   EXPECT_EQ(spot->getObjBox(), Box3F(Point3F(-1.0f, 0.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)));
   EXPECT_NEAR(spot->getScale().x, side, 1e-5f);
   EXPECT_FLOAT_EQ(spot->getScale().y, 10.0f);
   EXPECT_NEAR(spot->getWorldBox().maxExtents.y, 10.0f, 1e-4f);
}

TEST_F(LightObjectsTest, ScaleEditsTurnIntoShapes)
{
   SpotLight* spot = light<SpotLight>();
   // The outer angle is twice the arcsine of side over range: 2 * asin(1 / 10) is 11.478 degrees.
   // A side of 20 at range 10 gives a ratio of 2, which is held at 1 and so gives 180 degrees. A
   // length of 0 becomes the least range of 0.05, and 1 / 0.05 is held at 1 as well.
   const struct
   {
      Point3F scale;
      F32 range, outer;
   } rows[] = {
       {Point3F(1.0f, 10.0f, 1.0f), 10.0f, 11.478341f},
       {Point3F(20.0f, 10.0f, 20.0f), 10.0f, 180.0f},
       {Point3F(1.0f, 0.0f, 1.0f), 0.05f, 180.0f},
   };
   for (const auto& row : rows)
   {
      // With all bits cleared, the update bit found below can only come from setScale().
      spot->clearDirtyBits(0xFFFFFFFF);
      spot->setScale(row.scale);
      EXPECT_FLOAT_EQ(spot->mRange, row.range);
      EXPECT_NEAR(spot->mOuterConeAngle, row.outer, 1e-3f);
      // The inner angle starts at 40, so the first row, with an outer angle of about 11.5, has to
      // pull it down.
      EXPECT_LE(spot->mInnerConeAngle, spot->mOuterConeAngle);
      EXPECT_TRUE(spot->dirtyMask() & LightBase::UpdateMask);
   }

   PointLight* point = light<PointLight>();
   // A sphere has a single radius, so the three different scales become one number, 2, which then
   // stands on all three axes.
   point->setScale(Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_FLOAT_EQ(point->mRadius, 2.0f);
   EXPECT_EQ(point->getScale(), Point3F(2.0f, 2.0f, 2.0f));
   // The range in the LightInfo is checked only after the edit has been applied.
   point->inspectPostApply();
   EXPECT_EQ(point->getLightInfo()->mRange, Point3F(2.0f, 2.0f, 2.0f));
   // As with the spot light, the object box stays at unit size and the radius is held in the
   // scale.
   EXPECT_EQ(point->getObjBox(), Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)));
}

TEST_F(LightObjectsTest, MethodsSetOnlyTheBitsOfAChange)
{
   PointLight* point = light<PointLight>("Lamp");
   LightAnimData* flicker = light<LightAnimData>("Flicker");
   // Clears the bits, runs one script line and returns what it set. The light itself is not reset,
   // so each expectation below depends on the lines before it and their order matters.
   const auto bitsOf = [point](const char* script)
   {
      point->clearDirtyBits(0xFFFFFFFF);
      Con::evaluateScript(script);
      return point->dirtyMask();
   };
   // The light starts enabled, so enabling it changes nothing and there is nothing to send.
   EXPECT_EQ(bitsOf("Lamp.setLightEnabled(true);"), 0u);
   EXPECT_EQ(bitsOf("Lamp.setLightEnabled(false);"), U32(LightBase::EnabledMask));
   // The animate flag starts out true. Playing without a datablock would only set that flag, so no
   // bit is raised.
   EXPECT_EQ(bitsOf("Lamp.playAnimation();"), 0u);
   EXPECT_EQ(bitsOf("Lamp.pauseAnimation();"), U32(LightBase::UpdateMask));
   EXPECT_EQ(bitsOf("Lamp.pauseAnimation();"), 0u);
   // The light is paused and has no datablock yet, so both the flag and the reference change. The
   // same call repeated finds both in place and sets nothing.
   EXPECT_EQ(bitsOf("Lamp.playAnimation(Flicker);"), U32(LightBase::UpdateMask | LightBase::DatablockMask));
   EXPECT_EQ(point->mAnimationData, flicker);
   EXPECT_EQ(bitsOf("Lamp.playAnimation(Flicker);"), 0u);
   Con::evaluateScript("Lamp.pauseAnimation();");
   // After a pause only the flag differs, so the datablock is not marked for sending again.
   EXPECT_EQ(bitsOf("Lamp.playAnimation(Flicker);"), U32(LightBase::UpdateMask));
   // The name finds an object, but it is a light and not a LightAnimData. The call is refused and
   // Flicker stays in place.
   EXPECT_EQ(bitsOf("Lamp.playAnimation(Lamp);"), 0u);
   EXPECT_EQ(point->mAnimationData, flicker);
   // An empty name is a name too: it finds no animation and the paused one stays paused.
   Con::evaluateScript("Lamp.pauseAnimation();");
   {
      // The capture lasts for this block only and takes in the console message of the refused
      // call.
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(bitsOf("Lamp.playAnimation(\"\");"), 0u);
      EXPECT_TRUE(console.contains("LightBase::playAnimation() - Invalid LightAnimData ''."));
   }
   EXPECT_FALSE(point->mAnimState.active);
   EXPECT_EQ(point->mAnimationData, flicker);
   point->clearDirtyBits(0xFFFFFFFF);
   point->inspectPostApply();
   // Applying an edit marks all five bits of 0x1E8. Other bits may be set as well, so only these
   // are compared. The round trip test below packs with the same mask.
   EXPECT_EQ(point->dirtyMask() & 0x1E8u, 0x1E8u);
}

TEST_F(LightObjectsTest, BothFormsOfPlayAnimationAreDocumented)
{
   std::vector<std::string> forms;
   // The fragments form one linked list for the whole program. A fragment can lack a class name or
   // a definition, and such entries are passed over before their text is used.
   for (const DocFragment* fragment = DocFragment::first(); fragment; fragment = fragment->next())
      if (fragment->className() && VL2Test::lowerCase(fragment->className()) == "lightbase" &&
          fragment->definition())
         forms.push_back(fragment->definition());
   // Sorting makes the comparison independent of the order in which the fragments were linked. The
   // two lists must be equal, so a third form or a doubled one fails as well.
   std::sort(forms.begin(), forms.end());
   EXPECT_EQ(forms,
             (std::vector<std::string>{"void playAnimation();", "void playAnimation(LightAnimData anim);"}));
}

TEST_F(LightObjectsTest, SubmitsItsLightUnlessDisabledOrStatic)
{
   KeepingLightManager manager;
   PointLight* point = light<PointLight>();
   point->mBrightness = 0.6f;
   point->inspectPostApply();
   // The second argument tells whether static lighting is being gathered. With false the light
   // registers the very LightInfo it owns, not a copy.
   point->submitLights(&manager, false);
   ASSERT_EQ(manager.registeredLights().size(), 1u);
   EXPECT_EQ(manager.registeredLights()[0], point->getLightInfo());
   // The list is not emptied between the calls, so a count still at 1 means that neither this call
   // nor the one on the disabled light added anything.
   point->submitLights(&manager, true);
   EXPECT_EQ(manager.registeredLights().size(), 1u);
   point->setLightEnabled(false);
   point->submitLights(&manager, false);
   EXPECT_EQ(manager.registeredLights().size(), 1u);

   // With animate set but no datablock the light keeps what updateLightInfo copied.
   point->setLightEnabled(true);
   // Written straight into the LightInfo, so that an animation step run without a datablock would
   // show as a changed value.
   point->getLightInfo()->mBrightness = 0.6f;
   point->submitLights(&manager, false);
   EXPECT_FLOAT_EQ(point->getLightInfo()->mBrightness, 0.6f);

   // An animation writes the light: "aza" smooth at 0.25 s of a one-second playback.
   LightAnimData* animation = light<LightAnimData>();
   animation->mBrightness.valueA[0] = 0.5f;
   animation->mBrightness.valueZ[0] = 1.0f;
   animation->mBrightness.period[0] = 1.0f;
   // Three keys make two spans of half a second each. At 0.25 s the playback is halfway from a to
   // z, and the middle of 0.5 and 1.0 is 0.75, smoothed or not.
   animation->mBrightness.keys[0] = gInternTable->intern("aza");
   animation->mBrightness.smooth[0] = true;
   animation->inspectPostApply();
   point->playAnimation(animation);
   // The phase starts out as 1, so it is set to 0 to make the position in the animation follow
   // from the clock alone.
   point->mAnimState.animationPhase = 0.0f;
   Sim::advanceTime(250);
   point->submitLights(&manager, false);
   EXPECT_NEAR(point->getLightInfo()->mBrightness, 0.75f, 1e-5f);
   // Paused, it keeps the last value.
   point->pauseAnimation();
   // 0.6 differs from the animated 0.75, so a paused animation that still wrote the light would be
   // noticed.
   point->getLightInfo()->mBrightness = 0.6f;
   point->submitLights(&manager, false);
   EXPECT_FLOAT_EQ(point->getLightInfo()->mBrightness, 0.6f);
}

TEST_F(LightObjectsTest, AMountedLightFollowsItsParentEvenWhenDisabled)
{
   PointLight* parent = light<PointLight>();
   PointLight* child = light<PointLight>();
   MatrixF offset;
   offset.setPosition(Point3F(0.0f, 0.0f, 2.0f));
   // The child is mounted at point 0 with an offset of 2 upwards, so it has to follow the mount
   // point and not merely copy the parent's position.
   ASSERT_TRUE(parent->attachMountedObject(child, 0, offset));
   child->setLightEnabled(false);
   MatrixF at;
   at.setPosition(Point3F(5.0f, 6.0f, 7.0f));
   parent->setTransform(at);
   // The expected place is worked out from the parent's render transform, so that has to be moved
   // along with the object transform.
   parent->applyRenderTransform(at);
   // The child takes over its new place in this call. It has to do so while disabled, or it would
   // appear at an old position when switched on.
   child->advanceTime(0.016f);
   MatrixF expected;
   parent->renderMountPointTransform(0, offset, &expected);
   // Makes sure that the parent's move is part of the expected transform. Otherwise a child that
   // never moved could match an expectation that never moved either.
   EXPECT_EQ(expected.getPosition().x, 5.0f);
   EXPECT_EQ(child->getLightInfo()->getPosition(), expected.getPosition());
   EXPECT_EQ(child->transformRef().getPosition(), expected.getPosition());
}

TEST_F(LightObjectsTest, UpdatesRoundTripThroughTheStream)
{
   // The values set here differ from the defaults a new light starts with, so one that is not sent
   // or not read cannot pass by chance.
   SpotLight* from = light<SpotLight>();
   from->mRange = 7.0f;
   from->mInnerConeAngle = 20.0f;
   from->mOuterConeAngle = 30.0f;
   from->mColor = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   from->mBrightness = 2.0f;
   from->mCastShadows = true;
   from->mPriority = 3.0f;
   from->mAnimState.active = false;
   from->mAnimState.animationPeriod = 4.0f;
   from->mAnimState.animationPhase = 0.5f;
   from->mFlareScale = 1.5f;
   from->mIsEnabled = false;
   MatrixF at;
   at.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   from->setTransform(at);
   SpotLight* to = light<SpotLight>();
   // 0x1E8 is the set of bits that inspectPostApply() raises, so this is what a light sends after
   // an edit.
   roundTrip(from, to, 0x1E8);
   EXPECT_FLOAT_EQ(to->mRange, 7.0f);
   EXPECT_FLOAT_EQ(to->mOuterConeAngle, 30.0f);
   EXPECT_EQ(to->mColor, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   EXPECT_FLOAT_EQ(to->mBrightness, 2.0f);
   EXPECT_TRUE(to->mCastShadows);
   EXPECT_FALSE(to->mAnimState.active);
   EXPECT_FLOAT_EQ(to->mAnimState.animationPeriod, 4.0f);
   EXPECT_FLOAT_EQ(to->mFlareScale, 1.5f);
   EXPECT_FALSE(to->mIsEnabled);
   // The position travels in the same update as the light's own values.
   EXPECT_EQ(to->transformRef().getPosition(), Point3F(1.0f, 2.0f, 3.0f));
   // Received values reach the light.
   EXPECT_FLOAT_EQ(to->getLightInfo()->mBrightness, 2.0f);

   // The update bit adds the radius, colour, brightness, shadow flag, priority, animate flag,
   // period, phase and flare scale (no light manager adds extensions here).
   PointLight* point = light<PointLight>();
   PointLight* pointCopy = light<PointLight>();
   // The mask is 0 for this count and 0x80 for the next one. The parts that neither mask asks for
   // cost the same in both, so the difference is exactly what the 0x80 bit adds.
   const U32 all = roundTrip(point, pointCopy, 0);
   const U32 none = roundTrip(point, pointCopy, 0x80);
   // The terms stand in the order listed above, with the colour packed into 32 bits and the last
   // three being period, phase and flare scale: 226 bits in all. A field added to the update
   // changes this sum.
   EXPECT_EQ(none - all, 32u + 32u + 32u + 1u + 32u + 1u + 32u * 3u);
}

TEST_F(LightObjectsTest, InvalidDatablockIdsRecordPacketErrors)
{
   PointLight* to = light<PointLight>();
   // A registered object of the wrong class, whose id is sent where an animation datablock is
   // expected.
   SimObject* notAnimation = light<PointLight>();
   std::vector<U8> buffer(256, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   // The point light's and the base's flags, then the datablock part naming a non-datablock.
   out.putFlag(false);
   // A plain SceneObject packed with mask 0 writes the base class's part, so the test does not
   // have to repeat that layout. The flags after it must match the order in which the light reads
   // them.
   SceneObject scratch;
   scratch.packUpdate(nullptr, 0, &out);
   out.putFlag(true);
   out.putFlag(false);
   out.putFlag(false);
   out.putFlag(true);
   out.putFlag(true);
   // Only the low ten bits of the id go on the wire: an id of 1027 would be written as 3.
   out.writeIntBits(U32(notAnimation->getId()) & 1023u, 10);
   out.putFlag(false);
   // Empties the recorded error, so that the text checked below must come from this update. The
   // record is shared by the whole process, which is why it is emptied again at the end.
   NetConnection::recordPacketError("%s", "");
   BitStream in(buffer.data(), S32(buffer.size()));
   to->unpackUpdate(nullptr, &in);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Light::unpackUpdate() - invalid LightAnimData!");
   // The refused reference is not kept: the light is left without an animation.
   EXPECT_EQ(to->mAnimationData, nullptr);
   NetConnection::recordPacketError("%s", "");
}

using WorldTest::EditorKeeper;

TEST_F(LightObjectsTest, TheVisualisationIsOnlyForTheDiffusePass)
{
   GFXTest::RecordingDevice device;
   // SceneViewState::fromDevice() takes the view from the device, so a frustum has to be set
   // before the first state is made.
   device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   SceneTest::PrivateScene scene;
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   EditorKeeper* keeper = new EditorKeeper;
   pass->addManager(keeper);
   PointLight* point = light<PointLight>();
   // Counts the instances one call submits. The light is called directly and is never put into the
   // private scene, so nothing else adds to the count.
   const auto instancesIn = [&](ScenePassType type)
   {
      keeper->kept.clear();
      SceneRenderState state(&scene.manager, type, SceneViewState::fromDevice(), pass, false);
      point->submitRenderInstances(&state);
      return keeper->kept.size();
   };
   EXPECT_EQ(instancesIn(SPT_Diffuse), 0u);
   // These switches are static and outlive the test, so each one is put back before the end.
   LightBase::smRenderViz = true;
   EXPECT_EQ(instancesIn(SPT_Diffuse), 1u);
   // With the switch still on, the reflection and shadow passes get nothing, so the helper shapes
   // show up in neither.
   EXPECT_EQ(instancesIn(SPT_Reflect), 0u);
   EXPECT_EQ(instancesIn(SPT_Shadow), 0u);
   // A disabled light still shows its reach.
   point->setLightEnabled(false);
   EXPECT_EQ(instancesIn(SPT_Diffuse), 1u);
   // This switch overrides smRenderViz, which is still on.
   LightBase::smDisableAllViz = true;
   EXPECT_EQ(instancesIn(SPT_Diffuse), 0u);
   LightBase::smDisableAllViz = false;
   LightBase::smRenderViz = false;
   // Selected in the world editor.
   point->setFlag(SimObject::selected, true);
   // Being selected is the second way to be shown, and it counts only while the editor is enabled:
   // the last check keeps the selection and gets nothing.
   SceneManager::setEditorEnabled(true);
   EXPECT_EQ(instancesIn(SPT_Diffuse), 1u);
   SceneManager::setEditorEnabled(false);
   EXPECT_EQ(instancesIn(SPT_Diffuse), 0u);
}

// The editor draws a point light's reach as a sphere round it and a spot light's as a cone from it
// along its Y axis, both in the light's colour at alpha 16, blended over the scene.
TEST_F(LightObjectsTest, TheVisualisationDrawsTheReachInTheLightsColour)
{
   GFXTest::RecordingDevice device;
   // Turned a quarter about z: the Y axis points along -x.
   MatrixF placed;
   // Turning the light tells its axes apart. In the default pose, a cone drawn along the world's Y
   // axis would look correct even if the light's rotation were ignored.
   placed.setColumn(0, Point3F(0.0f, 1.0f, 0.0f));
   placed.setColumn(1, Point3F(-1.0f, 0.0f, 0.0f));
   placed.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   const Point3F at = placed.getPosition();
   // The light's colour 1, 0.5, 0.2 in bytes, with 0.5 * 255 = 127.5 rounded up to 128. The alpha
   // of 16 does not come from the light.
   const U32 colour = GFXVertexColor(ColorI(255, 128, 51, 16)).packed;
   /// Each vertex of every draw in world space; checks the colour and the blending on the way.
   auto drawnPoints = [&]()
   {
      std::vector<Point3F> points;
      for (const GFXTest::RecordingDevice::Draw& draw : device.draws)
      {
         // The shape is hidden by nearer surfaces but writes no depth, so it hides nothing itself.
         // Without culling it also shows when the camera is inside it.
         EXPECT_TRUE(draw.state.zEnable);
         EXPECT_FALSE(draw.state.zWriteEnable);
         EXPECT_EQ(draw.state.cullMode, GFXCullNone);
         EXPECT_TRUE(draw.state.blendEnable);
         EXPECT_EQ(draw.state.blendSrc, GFXBlendSrcAlpha);
         EXPECT_EQ(draw.state.blendDest, GFXBlendInvSrcAlpha);
         const GFXVertexPCT* v = reinterpret_cast<const GFXVertexPCT*>(draw.vertices.data());
         for (size_t i = 0; i < draw.vertices.size() / sizeof(GFXVertexPCT); i++)
         {
            EXPECT_EQ(v[i].color.packed, colour);
            // The vertices are recorded in the space of their own draw, so the world matrix of
            // that draw is needed to compare them with the light's position.
            points.push_back(draw.world.mulP(v[i].point));
         }
      }
      // Emptied so that the next call returns the spot light's draws alone.
      device.draws.clear();
      return points;
   };

   PointLight* point = light<PointLight>();
   // No inspectPostApply() follows before the drawing, so the shape has to come from the object's
   // own fields as they stand.
   point->mRadius = 4.0f;
   point->mColor = ColorF(1.0f, 0.5f, 0.2f, 1.0f);
   point->setTransform(placed);
   point->renderLightViz();
   const std::vector<Point3F> sphere = drawnPoints();
   ASSERT_FALSE(sphere.empty());
   // Distance alone would also accept a half sphere or a flat ring, so points well above and well
   // below the light are asked for too.
   bool above = false, below = false;
   for (const Point3F& p : sphere)
   {
      EXPECT_NEAR((p - at).len(), 4.0f, 1e-3f);
      above |= p.z > at.z + 1.0f;
      below |= p.z < at.z - 1.0f;
   }
   EXPECT_TRUE(above && below) << "both halves";

   SpotLight* spot = light<SpotLight>();
   spot->mRange = 8.0f;
   spot->mOuterConeAngle = 60.0f;
   spot->mColor = point->mColor;
   spot->setTransform(placed);
   spot->renderLightViz();
   const std::vector<Point3F> cone = drawnPoints();
   // The tip is read from the first element, so an empty list has to stop the test here.
   ASSERT_GT(cone.size(), 1u);
   // The tip at the light, the base 8 along -x with the radius sin(30 degrees) x 8.
   const Point3F baseCentre = at + Point3F(-8.0f, 0.0f, 0.0f);
   EXPECT_NEAR((cone[0] - at).len(), 0.0f, 1e-4f);
   size_t onBase = 0;
   // The tip may come up again in later triangles and is passed over. Every other vertex has to
   // lie on the rim, in the plane x = 1 - 8 = -7 and 4 from its centre.
   for (size_t i = 1; i < cone.size(); i++)
   {
      if ((cone[i] - at).len() < 1e-4f)
         continue;
      onBase++;
      EXPECT_NEAR(cone[i].x, baseCentre.x, 1e-4f) << i;
      EXPECT_NEAR((cone[i] - baseCentre).len(), 4.0f, 1e-3f) << i;
   }
   // Without a least number of rim points, a list holding only the tip would pass the loop
   // unchecked.
   EXPECT_GE(onBase, 16u);
}

TEST_F(LightObjectsTest, ASelectedShadowedLightShowsItsShadowFrustumWhenAsked)
{
   GFXTest::RecordingDevice device;
   device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   SceneTest::PrivateScene scene;
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   SpotLight* spot = light<SpotLight>();
   LightInfo* info = spot->getLightInfo();
   // The flag is set in the LightInfo itself, not in the object's field, so applying the object's
   // values here could overwrite it.
   info->mCastShadows = true;
   ShadowMapParams* params = new ShadowMapParams(info);
   // The extension is handed to the LightInfo and the test does not delete it.
   info->addExtension(params);
   // Nothing renders shadows in this test, so the shadow map is made by hand before its frustum is
   // asked for.
   ASSERT_NE(params->getOrCreateShadowMap(), nullptr);
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_NE(drawer, nullptr);
   // The drawer keeps what earlier calls added, so only a change of its newest entry tells that
   // this call drew something.
   const auto drawsLines = [&]()
   {
      const auto* before = drawer->newest();
      SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      spot->submitRenderInstances(&state);
      return drawer->newest() != before;
   };
   EXPECT_FALSE(drawsLines()) << "the setting is off";
   // The conditions are added one at a time, first the setting and then the selection, and only
   // the two together draw. Taking the shadow away afterwards stops the drawing again.
   LightManager::smRenderLightFrustums = true;
   EXPECT_FALSE(drawsLines()) << "the light is not selected";
   spot->setFlag(SimObject::selected, true);
   EXPECT_TRUE(drawsLines());
   info->mCastShadows = false;
   EXPECT_FALSE(drawsLines()) << "the light casts no shadow";
   // The setting is static and would otherwise stay on for later tests.
   LightManager::smRenderLightFrustums = false;
}

namespace
{
/// A manager that gives every new light its shadow settings, as the advanced one does.
class ShadowingLightManager : public LightManager
{
public:
   ShadowingLightManager() : LightManager("Shadowing Lighting", "SHDW") {}
   bool isCompatible() const override { return true; }
   // The settings are made from the light as it is at this moment, which is before its object has
   // given it a type.
   void addLightInfoEx(LightInfo* light) override { light->addExtension(new ShadowMapParams(light)); }
};
} // namespace

// A light's shadow settings are made with its record, before the object gives the record its type:
// they follow the type all the same, so that a point light made without any shadow field set casts
// the point light's shadow, not the sun's.
TEST_F(LightObjectsTest, ShadowSettingsFollowTheLightsType)
{
   // The manager has to exist before the lights in the table below are made, because they receive
   // their ShadowMapParams as they are created.
   ShadowingLightManager manager;
   const struct
   {
      const char* what;
      LightInfo* light;
      S32 shadowType;
   } cases[] = {
       {"point", light<PointLight>()->getLightInfo(), ShadowType_DualParaboloidSinglePass},
       {"spot", light<SpotLight>()->getLightInfo(), ShadowType_Spot},
   };
   for (const auto& c : cases)
   {
      // A null result would mean that the manager never got to add its settings, so it ends the
      // test before the pointer is used.
      ShadowMapParams* params = c.light->getExtension<ShadowMapParams>();
      ASSERT_NE(params, nullptr) << c.what;
      EXPECT_EQ(params->shadowType, c.shadowType) << c.what;
      EXPECT_EQ(params->numSplits, 1) << c.what;
   }
}

TEST_F(LightObjectsTest, DeletedDatablocksLeaveNoReferenceBehind)
{
   // Set by script, by playAnimation and by an update; deleted by script (a server replacing a
   // datablock deletes it the same way). The light then submits as if it had none.
   KeepingLightManager manager;
   // Here the references are set through script fields, the first of the ways the test covers. The
   // animate flag is on, so a later submission would reach for the animation if the light still
   // held it.
   Con::evaluateScript(
       "new LightAnimData(GoneAnim) {}; new LightFlareData(GoneFlare) {};"
       "new PointLight(Watcher) { animationType = GoneAnim; flareType = GoneFlare; animate = true; };");
   PointLight* point = Sim::lookupObjectOf<PointLight>("Watcher");
   ASSERT_NE(point, nullptr);
   // The fields read back as the names of the datablocks, which shows that both references were in
   // place before the deletion.
   EXPECT_STREQ(Con::evaluateScript("return Watcher.animationType SPC Watcher.flareType;"),
                "GoneAnim GoneFlare");
   Con::evaluateScript("GoneAnim.delete(); GoneFlare.delete();");
   // The bar keeps the two values apart: the result is a bare "|" only if both are empty.
   EXPECT_STREQ(Con::evaluateScript("return Watcher.animationType @ \"|\" @ Watcher.flareType;"), "|");
   point->submitLights(&manager, false);

   Con::evaluateScript("datablock LightAnimData(PlayedAnim) {};");
   LightAnimData* played = Sim::lookupObjectOf<LightAnimData>("PlayedAnim");
   ASSERT_NE(played, nullptr);
   point->playAnimation(played);
   PointLight* copy = light<PointLight>();
   // With all bits set the update carries the datablock too, so the copy gets its reference by
   // reading the stream and not by assignment.
   roundTrip(point, copy, 0xFFFFFFFF);
   EXPECT_EQ(copy->mAnimationData, played);
   played->deleteObject();
   // One deletion has to clear the reference in both lights, the one set by playAnimation() and
   // the one that was received.
   EXPECT_EQ(point->mAnimationData, nullptr);
   EXPECT_EQ(copy->mAnimationData, nullptr);
   // The copy was sent with its animate flag on, so submitting it goes through the case of an
   // animation that has been deleted.
   copy->submitLights(&manager, false);

   // A description's references go the same way.
   Con::evaluateScript("new LightAnimData(DescAnim) {}; new LightFlareData(DescFlare) {};"
                       "new LightDescription(Described) {};");
   LightDescription* description = Sim::lookupObjectOf<LightDescription>("Described");
   ASSERT_NE(description, nullptr);
   description->mAnimationData = Sim::lookupObjectOf<LightAnimData>("DescAnim");
   description->mFlareData = Sim::lookupObjectOf<LightFlareData>("DescFlare");
   description->mAnimationId = S32(description->mAnimationData->getId());
   description->mFlareId = S32(description->mFlareData->getId());
   // Only the ids are left at this point, so preload() has to find the two datablocks again
   // through them.
   description->mAnimationData = nullptr;
   description->mFlareData = nullptr;
   String error;
   ASSERT_TRUE(description->preload(false, error));
   // Shows that preload() did set the flare reference. Without this, the null found after the
   // deletion would prove nothing.
   ASSERT_NE(description->mFlareData, nullptr);
   Con::evaluateScript("DescAnim.delete(); DescFlare.delete();");
   EXPECT_EQ(description->mAnimationData, nullptr);
   EXPECT_EQ(description->mFlareData, nullptr);
}
