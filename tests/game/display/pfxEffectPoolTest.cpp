// The effect pools: one lifecycle table (acquire, release, recycle, an emitter winding down, the
// particle-system filter) that reads the handles a holder kept after every step; kind codes and
// their pools; the team field written on instances; sources that are effect files, and a source
// looked up again once its prefab was deleted; and the effect registry's timed and persistent
// activations and its thread rule.

#include "game/display/pfxEffectPool.h"
#include "forkParticle.h"
#include "game/display/displayTestSupport.h"
#include "game/display/matchDisplayEffects.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/display/teamPlanElement.h"
#include "game/gameVariables.h"
#include "gameObjects/tsStatic.h"
#include "scene/objectTypes.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <functional>
#include <thread>

namespace
{
class PFXEffectPoolTest : public DisplayTest::DisplayFixture
{
protected:
   void TearDown() override
   {
      DisplayFixture::TearDown();
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
   }

   /// A prefab with a plain scene object and an emitter of the effect "spark" that waits for its
   /// particles when stopped.
   Prefab* sparkPrefab(const char* name)
   {
      writeEffect("spark", "psb 1\nrate 10\nlife 1\n");
      Prefab* prefab = makePrefab(name);
      addChild<SceneObject>(prefab);
      auto* emitter = addChild<ForkParticleEmitterNode>(prefab);
      emitter->setEffectName("spark");
      emitter->setWaitUntilStop(true);
      return prefab;
   }

   static StringTableEntry name(const char* text) { return gInternTable->intern(text); }
};

/// Starts every emitter of the instance (as an activation does).
void startEmitters(PFXInstance* instance)
{
   for (auto& emitter : instance->emitters)
   {
      emitter->restart();
      ASSERT_TRUE(emitter->startAtTransform());
   }
}
} // namespace

TEST_F(PFXEffectPoolTest, HeldHandlesFollowEachStepOfAPoolsLife)
{
   sparkPrefab("SparkPrefab");
   PFXEffectPool pool;
   pool.setSource(name("SparkPrefab"), 30);
   ASSERT_TRUE(pool.hasSource());
   ASSERT_EQ(pool.offsets.size(), 2u);

   PFXInstance* a = nullptr;
   PFXInstance* b = nullptr;
   PFXInstanceHandle heldA;
   PFXInstanceHandle heldB;
   struct Step
   {
      const char* what;
      std::function<void()> act;
      bool aHeld;
      bool bHeld;
      U32 inUse;
      U32 free;
   };
   const Step steps[] = {
       {"two acquires make two instances",
        [&]
        {
           a = pool.acquire(0);
           b = pool.acquire(0);
           ASSERT_NE(a, nullptr);
           ASSERT_NE(b, nullptr);
           EXPECT_NE(a, b);
           attachHandle(heldA, a);
           attachHandle(heldB, b);
           EXPECT_TRUE(a->shown);
           EXPECT_EQ(a->objects.size(), 2u);
           EXPECT_EQ(a->emitters.size(), 1u);
        },
        true, true, 2, 0},
       {"a release frees one and empties its handle", [&] { pool.release(b); }, true, false, 1, 1},
       {"the released instance comes back",
        [&]
        {
           EXPECT_EQ(pool.acquire(0), b);
           attachHandle(heldB, b);
        },
        true, true, 2, 0},
       {"a recycle keeps an instance whose emitter winds down",
        [&]
        {
           startEmitters(a);
           FrkParticleSystem::global(0)->update(0.5f);
           pool.recycle();
           EXPECT_TRUE(a->shown);
           EXPECT_FALSE(b->shown);
           EXPECT_FALSE(a->emitters[0]->particleSystem()->isEmitting());
        },
        true, false, 1, 1},
       {"once its particles have gone the next recycle frees it too",
        [&]
        {
           FrkParticleSystem::global(0)->update(1.0f);
           pool.recycle();
           EXPECT_FALSE(a->shown);
        },
        false, false, 0, 2},
       {"the most recently created free instance is taken first",
        [&]
        {
           EXPECT_EQ(pool.acquire(0), b);
           EXPECT_EQ(pool.acquire(0), a);
           attachHandle(heldA, a);
           pool.recycle();
        },
        false, false, 0, 2},
       {"particle system 1 takes no instance running in system 0",
        [&]
        {
           PFXInstance* c = pool.acquire(1);
           ASSERT_NE(c, nullptr);
           EXPECT_NE(c, a);
           EXPECT_NE(c, b);
           EXPECT_EQ(c->emitters[0]->particleZone(), 1);
           attachHandle(heldA, c);
        },
        true, false, 1, 2},
       {"an index beyond the systems takes any free instance",
        [&]
        {
           PFXInstance* any = pool.acquire(5);
           EXPECT_TRUE(any == a || any == b);
        },
        true, false, 2, 1},
       {"clearing the pool empties every handle", [&] { pool.clear(); }, false, false, 0, 0},
   };
   for (const Step& step : steps)
   {
      step.act();
      if (HasFatalFailure())
         return;
      EXPECT_EQ(PFXInstance::resolve(heldA) != nullptr, step.aHeld) << step.what;
      EXPECT_EQ(PFXInstance::resolve(heldB) != nullptr, step.bHeld) << step.what;
      EXPECT_EQ(pool.inUse.size(), step.inUse) << step.what;
      EXPECT_EQ(pool.free.size(), step.free) << step.what;
   }
}

TEST_F(PFXEffectPoolTest, KindCodesSelectTheirPoolsAndTheTeamField)
{
   const U32 kinds[kPFXPoolCount] = {11, 12, 21, 22, 1, 2, 30, 31};
   for (U32 i = 0; i < kPFXPoolCount; i++)
      EXPECT_EQ(pfxPoolOfKind(kinds[i]), S32(i));
   for (U32 other : {0u, 3u, 13u, 29u, 32u})
      EXPECT_EQ(pfxPoolOfKind(other), -1) << other;

   Prefab* prefab = makePrefab("IconPrefab");
   addChild<SceneObject>(prefab);
   for (U32 kind : kinds)
   {
      PFXEffectPool pool;
      pool.typeIndex = 77;
      pool.setSource(name("IconPrefab"), kind);
      PFXInstance* instance = pool.acquire(0);
      ASSERT_NE(instance, nullptr);
      const TeamPlanElement element = readTeamPlanElement(instance->objects[0]);
      if (kind == 30)
         EXPECT_EQ(element.kind, -1);
      else
      {
         EXPECT_EQ(element.kind, S32(kind));
         EXPECT_EQ(element.typeIndex, 77u);
      }
   }
   // The source itself never draws; the copies live in the holder inside the encounter group.
   EXPECT_FALSE(static_cast<SceneObject*>(prefab->childAt(0))->isRenderEnabled());
   SimGroup* holder = Sim::lookupObjectOf<SimGroup>("PlanElementHolder");
   ASSERT_NE(holder, nullptr);
   EXPECT_TRUE(holder->isWithinGroup(encounterGroup));
}

// Team colour changes find the instance of an object through the holder lookup, not by walking the
// pools: it names the one instance that made the object and forgets objects and instances that go.
TEST_F(PFXEffectPoolTest, AnObjectIsFoundInTheInstanceThatMadeIt)
{
   Prefab* prefab = makePrefab("PairPrefab");
   addChild<SceneObject>(prefab);
   addChild<SceneObject>(prefab);
   PFXEffectPool pools[2];
   PFXInstance* made[3] = {};
   for (PFXEffectPool& pool : pools)
      pool.setSource(name("PairPrefab"), 30);
   made[0] = pools[0].acquire(0);
   made[1] = pools[0].acquire(0);
   made[2] = pools[1].acquire(0);
   for (PFXInstance* instance : made)
   {
      ASSERT_NE(instance, nullptr);
      ASSERT_EQ(instance->objects.size(), 2u);
      for (const SimObjectPtr<SceneObject>& object : instance->objects)
         EXPECT_EQ(PFXInstance::holding(object), instance);
   }
   // The source's own children and objects of no pool belong to no instance.
   EXPECT_EQ(PFXInstance::holding(static_cast<SceneObject*>(prefab->childAt(0))), nullptr);
   EXPECT_EQ(PFXInstance::holding(nullptr), nullptr);

   // Recycling keeps the instances and what they hold.
   pools[0].recycle();
   EXPECT_EQ(PFXInstance::holding(made[1]->objects[1]), made[1]);

   // An object deleted under its instance is no longer found; its sibling still is.
   SceneObject* gone = made[0]->objects[0];
   SceneObject* sibling = made[0]->objects[1];
   gone->deleteObject();
   EXPECT_EQ(PFXInstance::holding(gone), nullptr);
   EXPECT_EQ(PFXInstance::holding(sibling), made[0]);

   // Clearing a pool deletes its instances: their objects are forgotten, the other pool's stay.
   const SceneObject* cleared = made[1]->objects[0];
   pools[0].clear();
   EXPECT_EQ(PFXInstance::holding(cleared), nullptr);
   EXPECT_EQ(PFXInstance::holding(made[2]->objects[0]), made[2]);
}

TEST_F(PFXEffectPoolTest, TheSameSourceIsKeptUnlessItsPrefabWasDeleted)
{
   Prefab* first = makePrefab("ReloadPrefab");
   addChild<SceneObject>(first);
   PFXEffectPool pool;
   pool.setSource(name("ReloadPrefab"), 30);
   ASSERT_EQ(pool.sourcePrefab(), first);
   PFXInstance* kept = pool.acquire(0);
   ASSERT_NE(kept, nullptr);
   pool.setSource(name("ReloadPrefab"), 30);
   EXPECT_EQ(pool.all.size(), 1u) << "an unchanged source keeps its instances";
   EXPECT_EQ(pool.inUse.size(), 1u);

   first->deleteObject();
   Prefab* second = makePrefab("ReloadPrefab");
   addChild<SceneObject>(second);
   addChild<SceneObject>(second);
   pool.setSource(name("ReloadPrefab"), 30);
   EXPECT_EQ(pool.sourcePrefab(), second) << "the prefab is looked up again";
   EXPECT_EQ(pool.offsets.size(), 2u);
   EXPECT_TRUE(pool.all.empty());
}

TEST_F(PFXEffectPoolTest, AHolderOutsideTheEncounterGroupMakesNoInstance)
{
   makePrefab("LonePrefab");
   SimTest::make<SimGroup>("PlanElementHolder");
   PFXEffectPool pool;
   pool.setSource(name("LonePrefab"), 30);
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(pool.acquire(0), nullptr);
   EXPECT_TRUE(
       capture.contains("Found PlanElementHolder in un-expected place, can't create plan element prefab"));
}

TEST_F(PFXEffectPoolTest, AnEffectFileIsASourceWithItsOwnEmitterNode)
{
   writeEffect("smoke", "psb 1\ntexture art/smoke.png\nrate 5\n");
   PFXEffectPool pool;
   pool.setSource(name("smoke"), 30);
   EXPECT_TRUE(pool.isParticleEffect);
   EXPECT_EQ(pool.textures.size(), 1u);
   EXPECT_EQ(pool.countParticleEmitters(), 1);
   PFXInstance* instance = pool.acquire(2);
   ASSERT_NE(instance, nullptr);
   ASSERT_EQ(instance->emitters.size(), 1u);
   EXPECT_STREQ(instance->emitters[0]->effectName(), "smoke");
   EXPECT_EQ(instance->emitters[0]->particleZone(), 2);

   // A bad file leaves a pool without source, and one line says why.
   writeEffect("broken", "psb 1\ntexture ../../outside.png\n");
   PFXEffectPool broken;
   VL2Test::ConsoleCapture capture;
   broken.setSource(name("broken"), 30);
   EXPECT_FALSE(broken.hasSource());
   EXPECT_EQ(broken.acquire(0), nullptr);
   EXPECT_TRUE(capture.containsIgnoringCase(
       "ForkParticleEmitterNode::loadEffect - core/art/ForkResourcesUni64/broken.psb: "
       "line 2: texture name refused"));
   // A missing file, and a name that would leave the effect folder, give nothing.
   broken.setSource(name("missing"), 30);
   EXPECT_FALSE(broken.hasSource());
   EXPECT_EQ(ForkParticleEmitterNode::loadEffect(name("../smoke")), nullptr);
}

TEST_F(PFXEffectPoolTest, TimedActivationsEndAfterTheirLifetimeAndPersistentOnesWhenReset)
{
   writeEffect("flash", "psb 1\nrate 0\nduration 0.0005\n");
   PFXEffectRegistry registry;
   const U32 index = registry.registerEffect(name("flash"), false);
   EXPECT_EQ(registry.registerEffect(name("flash"), true), index);
   EXPECT_EQ(registry.findEffect(name("flash")), index);
   EXPECT_EQ(registry.findEffect(name("none")), PFXEffectRegistry::NoEffect);
   EXPECT_EQ(registry.activateEffect(index + 1, 30, false, 0, MatrixF(), Point3F(1, 1, 1), -1.0f), nullptr);

   PFXInstance* timed = registry.activateEffect(index, 30, false, 0, MatrixF(), Point3F(1, 1, 1), 2.0f);
   ASSERT_NE(timed, nullptr);
   PFXInstanceHandle held;
   attachHandle(held, timed);
   PFXInstance* kept = registry.activateEffect(index, 30, true, 2, MatrixF(), Point3F(1, 1, 1), -1.0f);
   ASSERT_NE(kept, nullptr);
   // Elapsed 2.0 against a lifetime of 2.0 is kept; beyond it the instance goes back to its pool.
   registry.update(2.0f, 0.0f, 0.0f);
   EXPECT_EQ(registry.timed().size(), 1u);
   EXPECT_EQ(PFXInstance::resolve(held), timed);
   registry.update(0.01f, 0.0f, 0.0f);
   EXPECT_TRUE(registry.timed().empty());
   EXPECT_EQ(PFXInstance::resolve(held), nullptr);
   EXPECT_EQ(registry.persistent().size(), 1u);
   registry.reset(1);
   EXPECT_EQ(registry.persistent().size(), 1u);
   registry.reset(2);
   EXPECT_TRUE(registry.persistent().empty());
   // A lifetime of -1 takes the effect's duration, 0 for a file: the first update with time ends it.
   ASSERT_NE(registry.activateEffect(index, 30, false, 0, MatrixF(), Point3F(1, 1, 1), -1.0f), nullptr);
   registry.update(0.0f, 0.0f, 0.0f);
   EXPECT_EQ(registry.timed().size(), 1u);
   registry.update(0.001f, 0.0f, 0.0f);
   EXPECT_TRUE(registry.timed().empty());

   // A reset releases in list order, persistent ones first: the last released is the first reused.
   PFXInstance* firstTimed = registry.activateEffect(index, 30, false, 0, MatrixF(), Point3F(1, 1, 1), 5.0f);
   PFXInstance* lastTimed = registry.activateEffect(index, 30, false, 0, MatrixF(), Point3F(1, 1, 1), 5.0f);
   PFXInstance* firstKept = registry.activateEffect(index, 30, true, 0, MatrixF(), Point3F(1, 1, 1), -1.0f);
   ASSERT_TRUE(firstTimed && lastTimed && firstKept);
   registry.reset(-1);
   EXPECT_TRUE(registry.timed().empty() && registry.persistent().empty());
   for (PFXInstance* expected : {lastTimed, firstTimed, firstKept})
      EXPECT_EQ(registry.activateEffect(index, 30, true, 0, MatrixF(), Point3F(1, 1, 1), -1.0f), expected);
}

TEST_F(PFXEffectPoolTest, OnlyTheMainThreadActivatesEffects)
{
   writeEffect("flash", "psb 1\n");
   PFXEffectRegistry registry;
   const U32 index = registry.registerEffect(name("flash"), false);
   PFXInstance* fromWorker = reinterpret_cast<PFXInstance*>(1);
   std::thread worker(
       [&]
       { fromWorker = registry.activateEffect(index, 30, false, 0, MatrixF(), Point3F(1, 1, 1), -1.0f); });
   worker.join();
   EXPECT_EQ(fromWorker, nullptr);
   EXPECT_TRUE(registry.timed().empty());
   EXPECT_NE(registry.activateEffect(index, 30, false, 0, MatrixF(), Point3F(1, 1, 1), -1.0f), nullptr);
}

TEST_F(PFXEffectPoolTest, APrefabsDurationFieldTimesItsEffect)
{
   Prefab* prefab = sparkPrefab("TimedSpark");
   prefab->storeFieldValue(gInternTable->intern("duration"), nullptr, "1.5");
   PFXEffectRegistry registry;
   const U32 index = registry.registerEffect(name("TimedSpark"), false);
   EXPECT_FLOAT_EQ(registry.effectAt(index)->duration, 1.5f);
   EXPECT_EQ(registry.effectAt(index)->emitterCount, 1);
}

TEST_F(PFXEffectPoolTest, TheManagersEffectNamesAreTheRegistrysEffects)
{
   writeEffect("spark", "psb 1\n");
   writeEffect("smoke", "psb 1\n");
   EXPECT_EQ(eval("return precacheEffectFile(spark);"), "0");
   EXPECT_EQ(eval("return precacheEffectFile(smoke);"), "1");
   EXPECT_EQ(eval("return precacheEffectFile(spark);"), "0");
   PFXEffectRegistry& registry = *manager->effectRegistry();
   ASSERT_EQ(registry.effectCount(), 2u);
   EXPECT_EQ(registry.findEffect(name("smoke")), U32(manager->findEffect("smoke")));
   EXPECT_TRUE(registry.effectAt(0)->pools[6].isParticleEffect);
   // resetPFX ends every activation of every particle system.
   ASSERT_NE(registry.activateEffect(0, 30, true, 1, MatrixF(), Point3F(1, 1, 1), -1.0f), nullptr);
   ASSERT_NE(registry.activateEffect(1, 30, false, 2, MatrixF(), Point3F(1, 1, 1), -1.0f), nullptr);
   eval("resetPFX();");
   EXPECT_TRUE(registry.persistent().empty());
   EXPECT_TRUE(registry.timed().empty());
}

// An effect registered by name alone (a unit's muzzle effect) comes first in the registry: the
// manager's index of a later effect is still the registry's, so activating it starts that effect.
TEST_F(PFXEffectPoolTest, TheManagersEffectIndexIsTheRegistrysAfterADirectRegistration)
{
   writeEffect("flash", "psb 1\n");
   writeEffect("blood", "psb 1\n");
   PFXEffectRegistry& registry = *manager->effectRegistry();
   ASSERT_EQ(registry.registerEffect(name("flash"), false), 0u);
   EXPECT_EQ(manager->precacheEffectFile("blood"), 1);
   EXPECT_EQ(manager->precacheEffectFile("flash"), 0);
   EXPECT_EQ(manager->findEffect("blood"), 1);
   EXPECT_EQ(registry.effectCount(), 2u);
}

TEST_F(PFXEffectPoolTest, TheManagersFrameAdvanceEndsTimedActivations)
{
   writeEffect("blink", "psb 1\nrate 100\nlife 0.01\nduration 0.01\n");
   PFXEffectRegistry& registry = *manager->effectRegistry();
   const U32 index = registry.registerEffect(name("blink"), false);
   PFXInstance* instance = registry.activateEffect(index, 30, false, 0, MatrixF(), Point3F(1, 1, 1), 0.05f);
   ASSERT_NE(instance, nullptr);
   EXPECT_TRUE(instance->emitters[0]->particleSystem()->isEmitting());
   // Effects run on the frame's time at the turn start, however the match tick goes.
   manager->loadingPhaseFinished = true;
   const bool onlyWhenPlaying = gPlayEffectsOnlyWhenPlaying;
   gPlayEffectsOnlyWhenPlaying = false;
   manager->processTick();
   EXPECT_TRUE(instance->emitters[0]->particleSystem()->isEmitting()) << "a tick moves no particle";
   // One frame of 32 ms: the burst is over, the lifetime is not.
   manager->advanceTime(0.032f);
   EXPECT_EQ(registry.timed().size(), 1u);
   EXPECT_FALSE(instance->emitters[0]->particleSystem()->isEmitting());
   manager->advanceTime(0.032f);
   EXPECT_TRUE(registry.timed().empty());
   EXPECT_FALSE(instance->shown);
   gPlayEffectsOnlyWhenPlaying = onlyWhenPlaying;
}

// The start of a turn holds the particles moving for 2.5 s of paused frames, then they stand still.
TEST_F(PFXEffectPoolTest, TheTurnStartHoldRunsDownOnPausedFrames)
{
   const bool onlyWhenPlaying = gPlayEffectsOnlyWhenPlaying;
   gPlayEffectsOnlyWhenPlaying = true;
   manager->loadingPhaseFinished = true;
   manager->onStartOfTurn(true);
   ASSERT_EQ(manager->startOfTurnHold(), 2500);
   manager->advanceTime(1.0f);
   EXPECT_EQ(manager->startOfTurnHold(), 1500);
   EXPECT_NEAR(advanceParticleTime(*manager, 0.02f).seconds[0], 0.02f, 1e-6f) << "still held";
   manager->playing = true;
   manager->advanceTime(1.0f);
   EXPECT_EQ(manager->startOfTurnHold(), 1500) << "not while playing";
   manager->playing = false;
   manager->advanceTime(2.0f);
   EXPECT_LE(manager->startOfTurnHold(), 0);
   EXPECT_EQ(advanceParticleTime(*manager, 0.02f).seconds[0], 0.0f) << "paused particles stand";
   gPlayEffectsOnlyWhenPlaying = onlyWhenPlaying;
}

// The particle time of a frame by where the playback stands: past the turn start (or in the editor)
// the frame's time, still while paused when effects play only while playing unless the start of
// the turn is held; before it, what the playback advanced, the planning camera keeping the frame's
// time for the first and third systems.
TEST_F(PFXEffectPoolTest, TheParticleTimeOfAFrame)
{
   struct Row
   {
      const char* what;
      bool editor, loaded, pastStart, playing, onlyWhenPlaying, held, planningCam;
      F32 played;
      F32 expected[3];
   };
   const Row rows[] = {
       {"past the start, playing", false, true, true, true, true, false, false, 0.0f, {0.02f, 0.02f, 0.02f}},
       {"past the start, paused", false, true, true, false, true, false, false, 0.0f, {0.0f, 0.0f, 0.02f}},
       {"paused but the turn start held",
        false,
        true,
        true,
        false,
        true,
        true,
        false,
        0.0f,
        {0.02f, 0.02f, 0.02f}},
       {"paused with effects always on",
        false,
        true,
        true,
        false,
        false,
        false,
        false,
        0.0f,
        {0.02f, 0.02f, 0.02f}},
       {"the editor before the start",
        true,
        false,
        false,
        false,
        false,
        false,
        false,
        0.1f,
        {0.02f, 0.02f, 0.02f}},
       {"before the start", false, true, false, true, true, false, false, 0.064f, {0.064f, 0.064f, 0.064f}},
       {"still loading", false, false, true, true, true, false, false, 0.032f, {0.032f, 0.032f, 0.032f}},
       {"before the start, planning camera",
        false,
        true,
        false,
        true,
        true,
        false,
        true,
        0.064f,
        {0.02f, 0.064f, 0.02f}},
   };
   const bool onlyWhenPlaying = gPlayEffectsOnlyWhenPlaying;
   const bool planningCam = gUsePlanningCam;
   for (const Row& row : rows)
   {
      manager->mInEditor = row.editor;
      manager->loadingPhaseFinished = row.loaded;
      manager->turnStartTime = 1000.0f;
      manager->playbackTime = row.pastStart ? 1000.0f : 500.0f;
      manager->playing = row.playing;
      gPlayEffectsOnlyWhenPlaying = row.onlyWhenPlaying;
      gUsePlanningCam = row.planningCam;
      manager->takeParticleStepAccumulator();
      if (row.held)
         manager->onStartOfTurn(true);
      // The real ticks' playback, as the tick adds it.
      for (F32 t = 0.0f; t + 1e-4f < row.played; t += 0.032f)
         manager->addPlaybackToParticleTime(0.032f);
      const ParticleTimeStep step = advanceParticleTime(*manager, 0.02f);
      for (U32 i = 0; i < 3; i++)
         EXPECT_NEAR(step.seconds[i], row.expected[i], 1e-5f) << row.what << ", system " << i;
      EXPECT_EQ(manager->takeParticleStepAccumulator(), 0.0f) << row.what << ": handed on once";
   }
   manager->mInEditor = false;
   manager->playing = false;
   gPlayEffectsOnlyWhenPlaying = onlyWhenPlaying;
   gUsePlanningCam = planningCam;
}

namespace
{
// A shape copied from a plan-overlay prefab is an overlay rather than a static shape, by its type
// mask and its default one; from any other prefab the reverse.
TEST_F(PFXEffectPoolTest, CopiedShapesTakeTheirTypeFromThePrefabsOverlayMark)
{
   writeFile("shapes/cube.dts", TSShapeTest::writeShape(*TSShapeTest::makeCubeShape()));
   for (bool overlay : {true, false})
   {
      const char* prefabName = overlay ? "OverlayShapePrefab" : "PlainShapePrefab";
      Prefab* prefab = makePrefab(prefabName);
      prefab->storeFieldValue(gInternTable->intern("isPlanOverlay"), nullptr, overlay ? "1" : "0");
      auto* shape = new TSStatic();
      shape->storeFieldValue(gInternTable->intern("shapeName"), nullptr, "shapes/cube.dts");
      ASSERT_TRUE(shape->registerWithSim());
      prefab->addChild(shape);
      PFXEffectPool pool;
      pool.setSource(name(prefabName), 30);
      PFXInstance* instance = pool.acquire(0);
      ASSERT_NE(instance, nullptr);
      ASSERT_EQ(instance->objects.size(), 1u);
      SceneObject* copy = instance->objects[0];
      ASSERT_NE(dynamic_cast<TSStatic*>(copy), nullptr);
      const U32 mask = copy->getTypeMask();
      EXPECT_EQ((mask & StaticShapeObjectType) != 0, !overlay) << prefabName;
      EXPECT_EQ((mask & 0x4000000u) != 0, overlay) << prefabName;
      EXPECT_EQ(copy->getDefaultTypeMask(), mask) << prefabName;
      pool.clear();
   }
}
} // namespace
