// What mounted images show and play: sequence names through the prefixes, the state sequence
// scaled, backwards, blended or held on a flash frame, a script prefix change on a client, state
// sounds on the null device with their limit and the looping stop, the three state emitters, and
// the images' lights.

#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/shapeImageData.h"
#include "lighting/recordingLightManager.h"
#include "platform/platform.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
/// A shape whose mounting prefix the test sets (the player's hook does this for real).
class PrefixedShape : public ShapeBase
{
public:
   const char* imageAnimPrefixFor(S32, S32) override { return mountingPrefix.c_str(); }
   std::string mountingPrefix;
};

class ShapeBaseImageEffectsTest : public ShapeBaseTestSupport::ShapeGhostFixture
{
protected:
   void SetUp() override
   {
      ShapeGhostFixture::SetUp();
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      mProvider.init();
      SFXSystem::init();
      ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX Null Device", false, 8, true));
      writePrefixedShape();
      mGame.folder().write("sounds/shot.wav", SFXTestMedia::wavFile(1, 1000, 8, 10000));
      eval("$imageSoundFile = \"sounds/shot.wav\";");
      execFixture("image.cs");
      execFixture("imageEffects.cs");
      clearLog();
   }
   void TearDown() override
   {
      SFXSystem::shutdown();
      SFXFileStream::unregisterExtension(".wav");
      ShapeGhostFixture::TearDown();
   }
   static ShapeBaseImageData* image(const char* name)
   {
      return Sim::lookupObjectOf<ShapeBaseImageData>(name);
   }
   static S32 stateIndex(const char* imageName, const char* state)
   {
      return image(imageName)->stateIndexByName(state);
   }
   /// Mounts on the server and lets the client mount too.
   void mountOnBoth(const char* name, S32 slot = 0)
   {
      shape->requestImageMount(image(name), slot, true, 0);
      passes(2);
      ASSERT_EQ(ghost->mountedImage(slot), image(name));
   }
   static std::string sequenceOf(ShapeBase* object, TSThread* thread, S32 slot = 0)
   {
      TSShapeInstance* instance = object->images[slot].shapeInstances[0];
      return instance->getShape()->sequenceName(instance->threadSequence(thread));
   }

   /// The shape with the sequences of the prefix rules.
   void writePrefixedShape()
   {
      std::unique_ptr<TSShape> made = TSShapeTest::makeShapeBox();
      for (const char* name : {"fire", "fire_vis", "fp_ready_fire", "fp_fire", "ready_fire", "b", "fp_b",
                               "ready_b", "c", "ready_c", "d"})
         TSShapeTest::addPlainSequence(*made, TSShapeTest::addShapeName(*made, name), false);
      writeShapeFile("shapes/prefixed.dts", *made);
   }

   SFXNullProvider mProvider;
};

TEST_F(ShapeBaseImageEffectsTest, PrefixesChooseTheFirstNameTheShapeHas)
{
   PrefixedShape* mounting = new PrefixedShape();
   mounting->assignDataBlock(data("BoxData"));
   ASSERT_TRUE(mounting->registerWithSim());
   Sim::rootGroup()->addObject(mounting);
   mounting->requestImageMount(image("AnimGun"), 0, true, 0);
   const TSShape* shape = mounting->images[0].shapeInstances[0]->getShape();

   const struct
   {
      const char* mountingPrefix;
      const char* scriptPrefix;
      const char* base;
      const char* chosen;
   } rows[] = {
       {"fp", "ready", "fire", "fp_ready_fire"},
       {"fp", "ready", "b", "fp_b"},
       {"fp", "ready", "c", "ready_c"},
       {"fp", "ready", "d", "d"},
       {"", "ready", "fire", "ready_fire"},
       {"fp", "", "fire", "fp_fire"},
       {"", "", "fire", "fire"},
       {"", "ready", "d", "d"},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(std::string(row.mountingPrefix) + "/" + row.scriptPrefix + "/" + row.base);
      mounting->mountingPrefix = row.mountingPrefix;
      NetStringRef prefix;
      if (row.scriptPrefix[0])
         prefix.intern(row.scriptPrefix);
      mounting->setImageScriptAnimPrefix(0, prefix.handle());
      const S32 chosen = mounting->prefixedImageSequence(0, 0, shape->findSequence(row.base));
      EXPECT_STRCASEEQ(shape->sequenceName(chosen), row.chosen); // names are interned in any case
   }
   // No sequence stays none.
   EXPECT_EQ(mounting->prefixedImageSequence(0, 0, -1), -1);
}

TEST_F(ShapeBaseImageEffectsTest, StateSequencesScaleRunBackwardsBlendAndHoldAFlashFrame)
{
   shape->requestImageMount(image("AnimGun"), 0, true, 0);
   ShapeBase::ImageSlot& is = shape->images[0];
   TSShapeInstance* instance = is.shapeInstances[0];
   TSThread* thread = is.stateThreads[0];
   ASSERT_NE(thread, nullptr);
   ASSERT_NE(is.flashThreads[0], nullptr);
   EXPECT_EQ(VL2Test::lowerCase(sequenceOf(shape, thread)), "d");
   EXPECT_EQ(instance->threadSpeed(thread), 1.0f);

   // Scaled to 0.5 s and played backwards from its end: the one-second sequence at speed -2.
   shape->enterImageState(0, stateIndex("AnimGun", "Backwards"), true);
   EXPECT_EQ(VL2Test::lowerCase(sequenceOf(shape, thread)), "fire");
   EXPECT_EQ(instance->threadPos(thread), 1.0f);
   EXPECT_FLOAT_EQ(instance->threadSpeed(thread), -2.0f);
   instance->stepThread(0.25f, thread);
   EXPECT_NEAR(instance->threadPos(thread), 0.5f, 1e-5f);

   // A zero timeout plays at its own speed (forwards, the default direction).
   shape->enterImageState(0, stateIndex("AnimGun", "Instant"), true);
   EXPECT_EQ(instance->threadPos(thread), 0.0f);
   EXPECT_EQ(instance->threadSpeed(thread), 1.0f);

   // A flash state holds one frame and plays "fire_vis" once over its 0.25 s.
   shape->enterImageState(0, stateIndex("AnimGun", "Flash"), true);
   EXPECT_EQ(instance->threadSpeed(thread), 0.0f);
   EXPECT_GE(instance->threadPos(thread), 0.0f);
   EXPECT_LT(instance->threadPos(thread), 1.0f);
   EXPECT_EQ(sequenceOf(shape, is.flashThreads[0]), "fire_vis");
   EXPECT_EQ(instance->threadPos(is.flashThreads[0]), 0.0f);
   EXPECT_FLOAT_EQ(instance->threadSpeed(is.flashThreads[0]), 4.0f);

   // A transition in blends; "never transition" starts the sequence outright.
   shape->enterImageState(0, stateIndex("AnimGun", "Blend"), true);
   EXPECT_EQ(VL2Test::lowerCase(sequenceOf(shape, thread)), "b");
   EXPECT_TRUE(instance->threadInTransition(thread));
   shape->enterImageState(0, stateIndex("AnimGun", "Cut"), true);
   EXPECT_EQ(VL2Test::lowerCase(sequenceOf(shape, thread)), "c");
   EXPECT_FALSE(instance->threadInTransition(thread));
}

TEST_F(ShapeBaseImageEffectsTest, AClientAnimatesBothShapesOnlyWhileAConnectionControlsIt)
{
   mountOnBoth("AnimGun");
   EXPECT_FALSE(ghost->images[0].animateAllShapesNow);
   ghost->assignControllingConnection(client);
   EXPECT_TRUE(ghost->images[0].animateAllShapesNow);
   ghost->assignControllingConnection(nullptr);
   EXPECT_FALSE(ghost->images[0].animateAllShapesNow);
   // The server's object never does, unless the server forces it.
   shape->assignControllingConnection(server);
   EXPECT_FALSE(shape->images[0].animateAllShapesNow);
   shape->assignControllingConnection(nullptr);
   // An empty slot animates nothing, forced or not.
   ghost->images[1].forceAnimateAllShapes = true;
   ghost->refreshAnimateAllShapes(1);
   EXPECT_FALSE(ghost->images[1].animateAllShapesNow);
}

TEST_F(ShapeBaseImageEffectsTest, AScriptPrefixReachingAClientBlendsToThePrefixedSequence)
{
   mountOnBoth("AnimGun");
   shape->enterImageState(0, stateIndex("AnimGun", "Cut"), true);
   ghost->enterImageState(0, stateIndex("AnimGun", "Cut"), true);
   TSThread* thread = ghost->images[0].stateThreads[0];
   TSShapeInstance* instance = ghost->images[0].shapeInstances[0];
   ASSERT_EQ(VL2Test::lowerCase(sequenceOf(ghost, thread)), "c");

   NetStringRef prefix;
   prefix.intern("ready");
   shape->setImageScriptAnimPrefix(0, prefix.handle());
   passes(2);
   EXPECT_STREQ(ghost->images[0].scriptAnimPrefix.text(), "ready");
   EXPECT_EQ(VL2Test::lowerCase(sequenceOf(ghost, thread)), "ready_c");
   EXPECT_TRUE(instance->threadInTransition(thread));
   // The same prefix sent again changes nothing.
   ghost->images[0].shapeInstances[0]->clearTransition(thread);
   shape->setImageScriptAnimPrefix(0, prefix.handle());
   passes(2);
   EXPECT_FALSE(instance->threadInTransition(thread));
}

TEST_F(ShapeBaseImageEffectsTest, StateSoundsKeepToOneMoreThanTheLimitAndALoopStopsWhenLeft)
{
   mountOnBoth("SoundGun");
   ShapeBase::ImageSlot& is = ghost->images[0];
   // Three sound states in a row with a limit of 1: two play.
   for (const char* state : {"Shot", "Shot2", "Shot"})
      ghost->enterImageState(0, stateIndex("SoundGun", state), true);
   ASSERT_EQ(is.activeSounds.size(), 2u);
   for (SFXSource* source : is.activeSounds)
      EXPECT_TRUE(source->isPlaying());
   // Servers play nothing.
   EXPECT_EQ(shape->images[0].activeSounds.size(), 0u);

   // A stopped sound leaves at the next frame; the others follow the shape.
   is.activeSounds[0]->stop();
   MatrixF moved;
   moved.setPosition(Point3F(0.0f, 0.0f, 4.0f));
   ghost->applyRenderTransform(moved);
   ghost->advanceImageSlot(0, 0.01f);
   ASSERT_EQ(is.activeSounds.size(), 1u);
   EXPECT_EQ(is.activeSounds[0]->getTransform().getPosition(), Point3F(0.0f, 0.0f, 4.0f));

   // Leaving the looping hum stops every sound of the slot; leaving a one-shot state does not.
   ghost->enterImageState(0, stateIndex("SoundGun", "Hum"), true);
   ASSERT_EQ(is.activeSounds.size(), 2u);
   ghost->enterImageState(0, stateIndex("SoundGun", "Quiet"), true);
   EXPECT_EQ(is.activeSounds.size(), 0u);

   // Without a limit every sound plays; an unmount deletes them.
   ghost->mountImageWithState(1, image("LoudGun"), 0, true, false, false, false, false, false, false, false,
                              false, false);
   for (S32 i = 0; i < 4; i++)
      ghost->enterImageState(1, stateIndex("LoudGun", "Shot"), true);
   ASSERT_EQ(ghost->images[1].activeSounds.size(), 4u);
   SimObjectPtr<SFXSource> first = ghost->images[1].activeSounds[0];
   ghost->clearImageSlot(1);
   EXPECT_EQ(ghost->images[1].activeSounds.size(), 0u);
   EXPECT_TRUE(first.isNull());
}

TEST_F(ShapeBaseImageEffectsTest, ThreeEmittersRunAtOnceAndTheOneWithLeastTimeGivesWay)
{
   mountOnBoth("SmokeGun");
   ShapeBase::ImageSlot& is = ghost->images[0];
   auto emitterOf = [&](S32 entry) { return is.stateEmitters[entry].emitterObject.get(); };
   auto dataOf = [&](S32 entry)
   { return emitterOf(entry) ? emitterOf(entry)->emitterData()->getName() : ""; };

   // Each takes the last free entry.
   for (const char* state : {"A", "B", "C"})
      ghost->enterImageState(0, stateIndex("SmokeGun", state), true);
   EXPECT_STREQ(dataOf(2), "SmokeA");
   EXPECT_STREQ(dataOf(1), "SmokeB");
   EXPECT_STREQ(dataOf(0), "SmokeC");
   EXPECT_EQ(shape->images[0].stateEmitters[2].emitterObject.get(), nullptr);

   // Re-running SmokeA only lengthens its emission.
   ParticleEmitter* a = emitterOf(2);
   ghost->enterImageState(0, stateIndex("SmokeGun", "A2"), true);
   EXPECT_EQ(emitterOf(2), a);
   EXPECT_FLOAT_EQ(is.stateEmitters[2].emitTimeLeft, 0.4f);

   // A fourth takes the entry with the least time left (C, 0.2 s); C, which has no particles
   // yet, goes at once.
   SimObjectPtr<ParticleEmitter> c = emitterOf(0);
   ghost->enterImageState(0, stateIndex("SmokeGun", "D"), true);
   EXPECT_STREQ(dataOf(0), "SmokeD");
   EXPECT_STREQ(dataOf(1), "SmokeB");
   EXPECT_TRUE(c.isNull());

   // Each frame emits from the image; an entry whose time is up (B) lets its emitter go.
   SimObjectPtr<ParticleEmitter> b = emitterOf(1);
   ghost->advanceImageSlot(0, 0.35f);
   EXPECT_GT(a->particleCount(), 0);
   EXPECT_EQ(emitterOf(1), nullptr);
   ASSERT_FALSE(b.isNull());
   EXPECT_TRUE(b->willDeleteWhenEmpty());
   EXPECT_EQ(emitterOf(2), a);
   SimObjectPtr<ParticleEmitter> d = emitterOf(0);
   ghost->clearImageSlot(0);
   EXPECT_EQ(emitterOf(0), nullptr);
   EXPECT_EQ(emitterOf(2), nullptr);
   ASSERT_FALSE(d.isNull());
   EXPECT_TRUE(d->willDeleteWhenEmpty());
}

TEST_F(ShapeBaseImageEffectsTest, AnEmitterTakesTheNodeOfTheShapeNowShown)
{
   mountOnBoth("SmokeGun");
   ShapeBase::ImageSlot& is = ghost->images[0];
   ghost->enterImageState(0, stateIndex("SmokeGun", "D"), true);
   ShapeBase::ImageEmitterEntry& entry = is.stateEmitters[2];
   ASSERT_NE(entry.emitterObject.get(), nullptr);
   ASSERT_EQ(ghost->imageShapeIndexFor(0), 0u);
   // Node 0 of the box in place of the state's own (none): kept while the same shape shows, and
   // the state's node of the shown shape again once another shape showed last frame.
   const struct
   {
      U32 shownBefore;
      S32 nodeAfter;
   } rows[] = {{0, 0}, {1, is.currentState->emitterNodeIndex[0]}};
   for (const auto& row : rows)
   {
      entry.emitNode = 0;
      is.activeShapeIndex = row.shownBefore;
      ghost->advanceImageSlot(0, 0.032f);
      EXPECT_EQ(entry.emitNode, row.nodeAfter) << row.shownBefore;
      EXPECT_EQ(is.activeShapeIndex, 0u) << row.shownBefore;
   }
   ASSERT_NE(is.currentState->emitterNodeIndex[0], 0);
}

TEST_F(ShapeBaseImageEffectsTest, LightsFollowTheirKind)
{
   RecordingLightManager manager;
   const U32 now = Sim::currentTime();
   const struct
   {
      const char* gun;
      U32 startsAgo;
      bool lit;
      F32 brightness;
      S32 type;
   } rows[] = {
       {"ConstantLightGun", 0, true, 1.0f, LightInfo::Point},
       {"SpotLightGun", 0, true, 1.0f, LightInfo::Spot},
       {"FireLightGun", 0, true, 2.0f, LightInfo::Point},
       // Half-way through its 200 ms the fire light is at half its brightness of 2.
       {"FireLightGun", 100, true, 1.0f, LightInfo::Point},
       {"FireLightGun", 201, false, 0.0f, 0},
       {"DarkGun", 0, false, 0.0f, 0},
       // A duration of 0 lights no fire and pulses at full brightness.
       {"BriefFireLightGun", 0, false, 0.0f, 0},
       {"BriefPulseLightGun", 0, true, 1.0f, LightInfo::Point},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(std::string(row.gun) + " " + std::to_string(row.startsAgo));
      ghost->mountImageWithState(1, image(row.gun), 0, true, false, false, false, false, false, false, false,
                                 false, false);
      ghost->images[1].lightStartTime = now - row.startsAgo;
      manager.unregisterAllLights();
      ghost->registerImageLights(&manager, false);
      ASSERT_EQ(manager.registeredLights().size(), row.lit ? 1u : 0u);
      if (!row.lit)
         continue;
      const LightInfo* light = manager.registeredLights()[0];
      EXPECT_EQ(light, ghost->images[1].lightRecord);
      EXPECT_FLOAT_EQ(light->mBrightness, row.brightness);
      EXPECT_EQ(light->mType, row.type);
      EXPECT_EQ(light->mColor, ColorF(1.0f, 0.5f, 0.25f, 1.0f));
      EXPECT_EQ(light->mRange, Point3F(6.0f, 6.0f, 6.0f));
      if (row.type == LightInfo::Spot)
      {
         EXPECT_EQ(light->mInnerConeAngle, 15.0f);
         EXPECT_EQ(light->mOuterConeAngle, 40.0f);
      }
      MatrixF at;
      ghost->renderImageTransform(1, false, &at);
      EXPECT_EQ(light->getPosition(), at.getPosition());
   }

   // The pulse swings within [0.15, 1], its phase set by the start time added to the angle; static
   // lighting registers nothing.
   ghost->mountImageWithState(1, image("PulseLightGun"), 0, true, false, false, false, false, false, false,
                              false, false, false);
   for (U32 start : {0u, 1u, 2u, 1000u})
   {
      ghost->images[1].lightStartTime = start;
      manager.unregisterAllLights();
      ghost->registerImageLights(&manager, false);
      ASSERT_EQ(manager.registeredLights().size(), 1u);
      const F32 angle = F32(now) * F32(M_PI) / 200.0f + F32(start);
      EXPECT_NEAR(manager.registeredLights()[0]->mBrightness, (std::sin(angle) * 0.5f + 0.5f) * 0.85f + 0.15f,
                  1e-5f);
   }
   manager.unregisterAllLights();
   ghost->registerImageLights(&manager, true);
   EXPECT_EQ(manager.registeredLights().size(), 0u);

   // A fire light past its time leaves the other slots lit.
   ghost->mountImageWithState(2, image("FireLightGun"), 0, true, false, false, false, false, false, false,
                              false, false, false);
   ghost->images[2].lightStartTime = now - 500;
   ghost->mountImageWithState(3, image("ConstantLightGun"), 0, true, false, false, false, false, false, false,
                              false, false, false);
   manager.unregisterAllLights();
   ghost->registerImageLights(&manager, false);
   ASSERT_EQ(manager.registeredLights().size(), 2u);
   EXPECT_EQ(manager.registeredLights()[0], ghost->images[1].lightRecord);
   EXPECT_EQ(manager.registeredLights()[1], ghost->images[3].lightRecord);
}
TEST_F(ShapeBaseImageEffectsTest, EachReplayedFireThrowsAShellPlaysItsSoundAndLights)
{
   mountOnBoth("LoudShellGun");
   RecordingLightManager manager;
   const U32 shellsBefore = EffectCounts::get().debris;
   shape->setImageTrigger(0, true);
   passes(2);
   for (U32 fire = 1; fire <= 3; fire++)
   {
      SCOPED_TRACE(fire);
      ASSERT_STREQ(ghost->imageStateName(0), "Fire");
      EXPECT_EQ(ghost->images[0].activeSounds.size(), fire);
      EXPECT_EQ(EffectCounts::get().debris - shellsBefore, fire);
      manager.unregisterAllLights();
      ghost->registerImageLights(&manager, false);
      ASSERT_EQ(manager.registeredLights().size(), 1u);
      // Within a second of the fire the light is still bright.
      EXPECT_GT(manager.registeredLights()[0]->mBrightness, 0.5f);
      ghost->stepImageState(0, 0.1f);
      for (S32 tick = 0; tick < 3; tick++)
         shape->tick(nullptr);
      passes(2);
   }
   EXPECT_EQ(shape->images[0].activeSounds.size(), 0u);

   // The shells' spread comes from the image code's own generator: a throw on the client leaves
   // the platform's sequence, which the match and the level generator draw from, where it was.
   Platform::setRandomSeed(5);
   const F32 first = Platform::randomUnitFloat();
   Platform::setRandomSeed(5);
   const U32 thrown = EffectCounts::get().debris;
   ghost->spawnImageShell(0);
   EXPECT_EQ(EffectCounts::get().debris, thrown + 1);
   EXPECT_EQ(Platform::randomUnitFloat(), first);
}
} // namespace
