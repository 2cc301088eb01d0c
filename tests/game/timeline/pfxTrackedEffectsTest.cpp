// Tracked outcome effects over real effect pools: they follow their unit by id across turn states,
// follow the camera, keep emitter gains as asked, hand their emitters lifetimes and texts and drop
// dead entries only past ten.

#include "forkParticle.h"
#include "game/display/displayTestSupport.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/turnState.h"
#include "game/timeline/pfxTrackedEffects.h"
#include "game/world/gamePlayer.h"

#include <gtest/gtest.h>

namespace
{
class OutcomeTrackedEffects : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      writeEffect("spark", "psb 1\nrate 10\nlife 1\n");
      // The effect's text has to be written before the tests start it; they all share this one
      // index.
      effect = S32(manager->effectRegistry()->registerEffect(gInternTable->intern("spark"), false));
   }
   void TearDown() override
   {
      // The turn state is taken off the manager before the base fixture tears down.
      manager->setTurnState(nullptr);
      DisplayFixture::TearDown();
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
   }

   /// A turn state of its own holding one unit of that id at the position.
   StrongRefPtr<TurnState> stateWithUnit(S32 id, const Point2F& at)
   {
      StrongRefPtr<TurnState> state = new TurnState();
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->setPosition(at);
      state->addUnit(unit);
      // This replaces the state set before, so a test that then drops its own reference lets the
      // old state and its units go.
      manager->setTurnState(state);
      return state;
   }

   // Gives the position of the entry's first emitter. A dead or empty instance gives -999 on each
   // axis, which no test expects, so the comparison fails instead of a null pointer being
   // followed.
   static Point3F placeOf(const PFXTrackedEffects::Entry& entry)
   {
      PFXInstanceHandle handle = entry.handle;
      PFXInstance* instance = PFXInstance::resolve(handle);
      if (!instance || instance->emitters.empty() || !instance->emitters[0])
         return Point3F(-999, -999, -999);
      return instance->emitters[0]->transformRef().getPosition();
   }

   // The offset is added to the unit's position in game coordinates, before the conversion to
   // world coordinates: a unit at (100, 100) puts the effect at (110, 100, 5).
   PFXSpawnRequest request(bool trackUnit) const
   {
      PFXSpawnRequest ask;
      ask.effect = effect;
      ask.trackUnit = trackUnit ? 1 : 0;
      ask.offset = Point3F(10, 0, 5);
      return ask;
   }

   S32 effect = -1;
};
} // namespace

TEST_F(OutcomeTrackedEffects, AnEffectFollowsItsUnitByIdAcrossTurnStatesAndStaysWhenItIsGone)
{
   PFXTrackedEffects tracked(manager->effectRegistry());
   StrongRefPtr<TurnState> first = stateWithUnit(4, Point2F(100, 100));
   PFXSpawnRequest ask = request(true);
   // The slot is both returned and written back into the request, which is why the request is a
   // named variable.
   EXPECT_EQ(tracked.spawnOnUnit(first->findUnit(4), ask), 0);
   EXPECT_EQ(ask.unitSlot, 0);
   ASSERT_EQ(tracked.entries().size(), 1u);
   EXPECT_EQ(placeOf(tracked.entries()[0]), gameToWorldCoord(Point3F(110, 100, 5), false));

   // A rewind brings a new turn state: the old one and its units are gone, the id answers anew.
   StrongRefPtr<TurnState> second = stateWithUnit(4, Point2F(300, 200));
   // The old state is released before the update, so a unit pointer kept from the spawn would no
   // longer be valid. Looking up id 4 again finds the new unit at (300, 200), hence (310, 200, 5).
   first = nullptr;
   tracked.updateTransforms();
   EXPECT_EQ(placeOf(tracked.entries()[0]), gameToWorldCoord(Point3F(310, 200, 5), false));

   // Without the unit the effect stays where it was.
   StrongRefPtr<TurnState> third = stateWithUnit(9, Point2F(0, 0));
   second = nullptr;
   tracked.updateTransforms();
   tracked.advance();
   EXPECT_EQ(placeOf(tracked.entries()[0]), gameToWorldCoord(Point3F(310, 200, 5), false));
   // A second unit takes the next slot; the first keeps its own.
   PFXSpawnRequest other = request(false);
   // The slot belongs to the unit, not to the entry: unit 9 gets slot 1 and its id is listed
   // although its effect is not tracked.
   EXPECT_EQ(tracked.spawnOnUnit(third->findUnit(9), other), 1);
   EXPECT_EQ(tracked.entries().size(), 1u) << "neither tracked nor kept";
   EXPECT_EQ(tracked.unitIds().size(), 2u);
}

TEST_F(OutcomeTrackedEffects, CameraEffectsRideTheCameraAndGainsChangeOnlyWhenAsked)
{
   PFXTrackedEffects tracked(manager->effectRegistry());
   MatrixF camera;
   camera.setPosition(Point3F(5, 0, 0));
   // The camera is set before the spawn because the effect is placed from it at once: (5, 0, 0)
   // plus the offset (1, 2, 3) gives (6, 2, 3). Later moves show after updateTransforms().
   tracked.setCameraMatrix(camera);
   PFXSpawnRequest ask = request(false);
   ask.followCamera = 1;
   ask.keepTracked = 1;
   ask.offset = Point3F(1, 2, 3);
   // With no unit the slot is -1, yet the effect starts and is tracked, so -1 does not by itself
   // mean a failed start.
   EXPECT_EQ(tracked.spawnOnUnit(nullptr, ask), -1);
   ASSERT_EQ(tracked.entries().size(), 1u);
   EXPECT_EQ(placeOf(tracked.entries()[0]), Point3F(6, 2, 3));
   camera.setPosition(Point3F(0, 50, 0));
   tracked.setCameraMatrix(camera);
   tracked.updateTransforms();
   EXPECT_EQ(placeOf(tracked.entries()[0]), Point3F(1, 52, 3));

   // A gain of -1 asks for no change and leaves the emitter at 0. The last row shows that a
   // lifetime alone does not touch the gain. The gain 0.25 is exact in a float, so plain equality
   // holds.
   const struct
   {
      F32 gain;
      F32 lifetime;
      bool set;
      F32 expected;
   } cases[] = {{-1, -1, false, 0.0f}, {0.25f, -1, true, 0.25f}, {-1, 2, true, 0.0f}};
   for (const auto& c : cases)
   {
      PFXSpawnRequest gained = request(true);
      gained.emissionGain = c.gain;
      gained.lifetime = c.lifetime;
      tracked.spawnOnUnit(nullptr, gained);
      PFXInstanceHandle handle = tracked.entries().last().handle;
      PFXInstance* instance = PFXInstance::resolve(handle);
      ASSERT_NE(instance, nullptr);
      ASSERT_FALSE(instance->emitters.empty());
      EXPECT_EQ(instance->emitters[0]->emissionGain(), c.expected) << c.gain << " " << c.lifetime;
   }

   // An effect that does not start is neither changed nor tracked.
   PFXSpawnRequest missing = request(true);
   // SetUp registers a single effect, so index 99 names none. Both ways of spawning are tried with
   // it.
   missing.effect = 99;
   const U32 before = tracked.entries().size();
   EXPECT_EQ(tracked.spawnOnUnit(nullptr, missing), -1);
   EXPECT_EQ(missing.unitSlot, -1);
   tracked.spawnAt(MatrixF(), missing);
   EXPECT_EQ(tracked.entries().size(), before);
}

TEST_F(OutcomeTrackedEffects, PlacedEffectsAreTrackedForTextsAndDeadEntriesGoOnlyPastTen)
{
   PFXTrackedEffects tracked(manager->effectRegistry());
   MatrixF at;
   at.setPosition(Point3F(7, 8, 9));
   PFXSpawnRequest plain = request(false);
   tracked.spawnAt(at, plain);
   EXPECT_TRUE(tracked.entries().empty());
   PFXSpawnRequest texted = request(false);
   // The text alone gets the entry tracked, as keepTracked stays unset. This entry is number 0 and
   // has to survive the clean-up below.
   texted.text = gInternTable->intern("hello");
   tracked.spawnAt(at, texted);
   ASSERT_EQ(tracked.entries().size(), 1u);
   EXPECT_EQ(placeOf(tracked.entries()[0]), Point3F(7, 8, 9));

   for (U32 i = 0; i < 11; i++)
   {
      PFXSpawnRequest kept = request(false);
      kept.keepTracked = 1;
      tracked.spawnAt(at, kept);
   }
   ASSERT_EQ(tracked.entries().size(), 12u);
   // Ends the instance behind an entry but leaves the entry in the list, so the indices stay valid
   // until a clean-up runs.
   auto end = [&](U32 index) {
      PFXInstanceHandle handle = tracked.entries()[index].handle;
      manager->effectRegistry()->deactivate(PFXInstance::resolve(handle));
   };
   // Entries 1 to 10 are now dead. Ten is not past the limit, so all 12 entries stay through both
   // calls.
   for (U32 i = 1; i <= 10; i++)
      end(i);
   tracked.updateTransforms();
   tracked.advance();
   EXPECT_EQ(tracked.entries().size(), 12u);
   // The eleventh dead entry passes the limit, and the next update drops all eleven at once,
   // leaving only the texted one.
   end(11);
   tracked.updateTransforms();
   ASSERT_EQ(tracked.entries().size(), 1u);
   EXPECT_EQ(tracked.entries()[0].request.text, gInternTable->intern("hello"));
}

TEST_F(OutcomeTrackedEffects, EmittersGetTheLifetimeAndTextTheirStarterHandsThem)
{
   PFXTrackedEffects tracked(manager->effectRegistry());
   // Looks at the newest entry, so it has to be called right after a spawn that was tracked.
   auto emitterOf = [&](const PFXSpawnRequest& ask) -> ForkParticleEmitterNode*
   {
      if (tracked.entries().empty())
         return nullptr;
      PFXInstanceHandle handle = tracked.entries().last().handle;
      PFXInstance* instance = PFXInstance::resolve(handle);
      return instance && !instance->emitters.empty() ? instance->emitters[0].get() : nullptr;
   };
   // Reads the time limit that reached the particle system below the node. The value -99 stands
   // for no system or no emitters and matches no row, so such a case fails.
   auto kitLimitOf = [](const ForkParticleEmitterNode* node)
   {
      return node && node->particleSystem() && !node->particleSystem()->emitters().empty()
                 ? node->particleSystem()->emitters()[0].timeLimit()
                 : -99.0f;
   };
   // The node keeps the lifetime as asked, while the particle system shows 0 for a lifetime of -1
   // and the same number of seconds otherwise.
   struct Case
   {
      const char* what;
      bool onUnit;
      F32 lifetime;
      const char* text;
      F32 expected;
      F32 kitLimit;
   } cases[] = {
       {"on a unit without a lifetime: untouched", true, -1.0f, nullptr, -1.0f, 0.0f},
       {"on a unit with 2 s", true, 2.0f, nullptr, 2.0f, 2.0f},
       {"placed: always handed", false, -1.0f, "smoke", -1.0f, 0.0f},
       {"placed with 3 s and a text", false, 3.0f, "smoke", 3.0f, 3.0f},
   };
   MatrixF at;
   for (const Case& c : cases)
   {
      PFXSpawnRequest ask = request(false);
      // Without this the rows that have no text would leave no entry for emitterOf to find.
      ask.keepTracked = 1;
      ask.lifetime = c.lifetime;
      ask.text = c.text ? gInternTable->intern(c.text) : nullptr;
      if (c.onUnit)
         tracked.spawnOnUnit(nullptr, ask);
      else
         tracked.spawnAt(at, ask);
      ForkParticleEmitterNode* node = emitterOf(ask);
      ASSERT_NE(node, nullptr) << c.what;
      EXPECT_EQ(node->lifetime(), c.expected) << c.what;
      EXPECT_EQ(kitLimitOf(node), c.kitLimit) << c.what;
      // This compares pointers, which works because interning the same text gives the same
      // pointer.
      EXPECT_EQ(node->text(), ask.text) << c.what;
   }

   // A pooled node used again starts without its last use's lifetime and text.
   PFXSpawnRequest first = request(false);
   first.keepTracked = 1;
   first.lifetime = 2.0f;
   first.text = gInternTable->intern("smoke");
   manager->effectRegistry()->reset(-1);
   tracked.spawnAt(at, first);
   ForkParticleEmitterNode* used = emitterOf(first);
   ASSERT_NE(used, nullptr);
   PFXInstanceHandle handle = tracked.entries().last().handle;
   // Ending the instance gives its node back to the pool, so the next start of this effect can
   // take it.
   manager->effectRegistry()->deactivate(PFXInstance::resolve(handle));
   PFXSpawnRequest again = request(false);
   again.keepTracked = 1;
   // The spawn has to be on a unit: without a lifetime that path leaves the node untouched, so the
   // -1 below can only come from the pool clearing it. A placed spawn would hand over -1 itself
   // and hide a stale value.
   tracked.spawnOnUnit(nullptr, again);
   ForkParticleEmitterNode* reused = emitterOf(again);
   // If another node came back, the two checks below would prove nothing about reuse, so the test
   // stops here.
   ASSERT_EQ(reused, used) << "the pool hands out the same node";
   EXPECT_EQ(reused->lifetime(), -1.0f);
   EXPECT_EQ(reused->text(), nullptr);
}
