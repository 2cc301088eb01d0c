/*
 * Exercises TurnState through two fixtures. TurnStateTests builds small states by hand to check
 * the unit list and id map, keys read from trigger names, object cloning and the answers given to
 * script functions. TurnStateHashTests starts a harness match and works on its live state, using
 * stateHash to compare a state with what copyTo makes of it. The later tests build on that
 * equality: they change one field of a copy, save over a used state many times, and let a copy die
 * on another thread.
 */
#include "game/match/turnState.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/matchHarness.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <cmath>
#include <malloc.h>
#include <thread>

namespace
{
using SimTest::callFunction;

// Sets nothing but the id. A unit that a test takes out of its state again is deleted by that
// test.
GamePlayer* unitWithId(S32 id)
{
   GamePlayer* unit = new GamePlayer();
   unit->id = id;
   return unit;
}

class TurnStateTests : public GameTest::ManagerFixture
{
};

TEST_F(TurnStateTests, UnitMapKeepsOneNodePerIdAndSkipsNegativeIds)
{
   StrongRefPtr<TurnState> state(new TurnState());
   GamePlayer* first = unitWithId(4);
   GamePlayer* second = unitWithId(4);
   GamePlayer* unmapped = unitWithId(-2);
   state->addUnit(first);
   state->addUnit(second);
   state->addUnit(unmapped);
   // All three units are listed, but the second add takes over the entry for id 4 and the negative
   // id gets none, so the map holds one entry.
   EXPECT_EQ(state->units.size(), 3u);
   EXPECT_EQ(state->unitsById.size(), 1u);
   EXPECT_EQ(state->findUnit(4), second);
   EXPECT_EQ(state->findUnit(-2), nullptr);
   // A unit left out of the id map still gets its back reference.
   EXPECT_EQ(unmapped->turnState, state.get());

   // Removing by unit unmaps the id and unlists the first unit with it.
   state->removeUnit(second);
   EXPECT_EQ(state->findUnit(4), nullptr);
   ASSERT_EQ(state->units.size(), 2u);
   // The argument was second, yet first left the list, because the match is by id and first came
   // earlier. The list is now second, unmapped, which is why first is the one deleted below.
   EXPECT_EQ(state->units[0], second);
   delete first;

   // Removing by index keeps a unit still listed under the id findable, and leaves the removed
   // unit's back reference alone.
   GamePlayer* earlier = unitWithId(7);
   GamePlayer* later = unitWithId(7);
   state->addUnit(earlier);
   state->addUnit(later);
   // The list is second, unmapped, earlier, later, so index 3 is later and index 2, removed next,
   // is earlier.
   state->removeUnitAt(3);
   EXPECT_EQ(state->findUnit(7), earlier);
   EXPECT_EQ(later->turnState, state.get());
   state->removeUnitAt(2);
   EXPECT_EQ(state->findUnit(7), nullptr);
   EXPECT_EQ(state->units.size(), 2u);
   delete earlier;
   delete later;
}

TEST_F(TurnStateTests, MatchKeysComeFromTriggerNamesAndTheLastOneWins)
{
   struct Case
   {
      // Triggers are pushed in this order, which decides which of two names for the same key wins.
      std::vector<const char*> names;
      F32 score0, score1;
      // -1 stands for a key that no trigger name set.
      S32 phase, matchPhase;
      const char* formation1;
   };
   // In the second row "phase_x" has no number and reads as 0, not as the unset -1. In the third,
   // PHASE_5 replaces phase_2 despite its case, while matchPhase_4 leaves phase alone.
   const Case cases[] = {
       {{"score_3_7"}, 3.0f, 7.0f, -1, -1, nullptr},
       {{"phase_x"}, 0.0f, 0.0f, 0, -1, nullptr},
       {{"phase_2", "PHASE_5", "matchPhase_4"}, 0.0f, 0.0f, 5, 4, nullptr},
       {{"score_1_2", "score_0.5_9", "formation1_wedge"}, 0.5f, 9.0f, -1, -1, "wedge"},
   };
   for (const Case& c : cases)
   {
      StrongRefPtr<Encounter> encounter(new Encounter());
      for (const char* name : c.names)
         encounter->pushTrigger(new GameTrigger(name, RectF(0.0f, 0.0f, 30.0f, 40.0f)));
      StrongRefPtr<TurnState> state(new TurnState());
      state->readMatchKeys(encounter);
      SCOPED_TRACE(c.names[0]);
      EXPECT_EQ(state->score[0], c.score0);
      EXPECT_EQ(state->score[1], c.score1);
      EXPECT_EQ(state->phase, c.phase);
      EXPECT_EQ(state->matchPhase, c.matchPhase);
      // This compares pointers, not text, so the expected name has to go through the intern table
      // as well.
      EXPECT_EQ(state->formation1, c.formation1 ? gInternTable->intern(c.formation1) : nullptr);
   }
   StrongRefPtr<Encounter> encounter(new Encounter());
   encounter->pushTrigger(new GameTrigger("tileTemplate", RectF(5.0f, 5.0f, 30.0f, 40.0f)));
   StrongRefPtr<TurnState> state(new TurnState());
   state->readMatchKeys(encounter);
   // The values come from the last two numbers of the trigger's rectangle, 30 and 40; its position
   // of 5, 5 plays no part.
   EXPECT_EQ(state->tileTemplate[0], 30.0f);
   EXPECT_EQ(state->tileTemplate[1], 40.0f);
}

TEST_F(TurnStateTests, EncounterObjectsAreClonedInOrderWithoutTheirDisplayLinks)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   const struct
   {
      S32 type;
      S32 id;
   } placed[] = {{OT_DoorObject, 7}, {OT_SceneryObject, 3}, {OT_Panel, 12}};
   // Declared after the encounter, so it is destroyed first. The loop at the end clears the links
   // while it still exists.
   WeakRefBase display;
   for (const auto& row : placed)
   {
      ObjectBase* object = createNewObjectOfType(row.type);
      ASSERT_NE(object, nullptr) << row.type;
      object->id = row.id;
      object->displayLink = &display;
      encounter->objects.push_back(object);
   }
   // Taken before cloning, so that a change to the encounter's own list would show.
   const Vector<ObjectBase*> originals = encounter->objects;
   StrongRefPtr<TurnState> state(new TurnState());
   state->cloneEncounterObjects(*encounter);
   state->cloneEncounterObjects(*encounter);

   // Each call appends one copy of every placed object, in order; the encounter keeps its own.
   ASSERT_EQ(state->objects.size(), 6u);
   EXPECT_EQ(encounter->objects, originals);
   for (U32 i = 0; i < state->objects.size(); i++)
   {
      const ObjectBase* copy = state->objects[i];
      SCOPED_TRACE(i);
      EXPECT_FALSE(originals.contains(const_cast<ObjectBase*>(copy)));
      // The modulo maps both rounds of copies to the same rows: copy 4 is the second round's
      // scenery object with id 3.
      EXPECT_EQ(copy->objectType, placed[i % 3].type);
      EXPECT_EQ(copy->id, placed[i % 3].id);
      EXPECT_EQ(copy->displayLink.get(), nullptr);
      EXPECT_EQ(originals[i % 3]->displayLink.get(), &display);
   }
   for (ObjectBase* object : originals)
      object->displayLink = nullptr;
}

TEST_F(TurnStateTests, TheRunningTurnAnswersScripts)
{
   StrongRefPtr<TurnState> state(new TurnState());
   // The script functions take no state argument; they answer from the one set on the manager,
   // which is detached again at the end.
   manager->setTurnState(state);
   EXPECT_EQ(callFunction({"getCurrentPhase"}), "-1");
   EXPECT_EQ(callFunction({"getCurrentMatchPhase"}), "-1");
   EXPECT_EQ(callFunction({"getNTurnovers"}), "0");
   state->turnovers = 3;
   EXPECT_EQ(callFunction({"nextTurnoverEndsGame"}), "0");
   // The play is over at 10000000; the pretime answers 64 ms early.
   manager->playbackTime = 10000000.0f - 64.0f;
   // Playback stands at 9999936, a whole number that a 32-bit float holds exactly, so the 64 ms
   // edge is met without rounding.
   EXPECT_EQ(callFunction({"isPlayOverPretime"}), "1");
   EXPECT_EQ(callFunction({"isPlayOver"}), "0");

   EXPECT_EQ(callFunction({"hasThereBeenMissionEventCall", "Alarm"}), "0");
   callFunction({"addMissionEventCall", "alarm"});
   // Recorded as "alarm" and asked for as "ALARM": names match whatever their case.
   EXPECT_EQ(callFunction({"hasThereBeenMissionEventCall", "ALARM"}), "1");
   EXPECT_EQ(state->missionEventCallTimes[0], manager->playbackTime);
   callFunction({"addMissionEventCall", "gateOpened"});
   {
      // Each call on its own line, in call order, as the names are kept.
      VL2Test::ConsoleCapture printed;
      callFunction({"printAllMissionEventCalls"});
      ASSERT_EQ(printed.lines().size(), 2u);
      EXPECT_EQ(printed.lines()[0], std::string(state->missionEventCalls[0]));
      EXPECT_EQ(printed.lines()[1], std::string(state->missionEventCalls[1]));
      EXPECT_TRUE(printed.containsIgnoringCase("gateOpened"));
   }

   manager->getEncounter()->pushTrigger(new GameTrigger("doorSwitch1", RectF(0, 0, 10, 10)));
   VL2Test::ConsoleCapture capture;
   // The name asked for lacks the trailing 1 and differs in case, yet it finds doorSwitch1.
   callFunction({"interactWithTrigger", "DOORSWITCH"});
   EXPECT_EQ(state->interactedTriggers.size(), 1u);
   callFunction({"uninteractWithTrigger", "doorSwitch"});
   EXPECT_TRUE(state->interactedTriggers.empty());
   callFunction({"interactWithTrigger", "nothing"});
   EXPECT_TRUE(capture.contains("interactWithTrigger: couldn't find trigger: nothing"));
   manager->setTurnState(nullptr);
}

/// A harness match stepped a little, so units have moved and cursors advanced.
class TurnStateHashTests : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      GameTest::HarnessOptions options;
      options.levelPath = GameTest::harnessLevelPath();
      options.seed = 99;
      harness = new GameTest::MatchHarness(options);
      // A failed assertion here ends SetUp and skips the test body, but TearDown still runs and
      // deletes the harness.
      ASSERT_TRUE(harness->start()) << harness->error();
      for (S32 i = 0; i < 20; i++)
         harness->step();
   }
   void TearDown() override
   {
      // The harness goes before the base fixture is torn down, the reverse of SetUp.
      delete harness;
      SimTest::SimFixture::TearDown();
   }
   StrongRefPtr<TurnState> copyOf(const TurnState& source)
   {
      StrongRefPtr<TurnState> copy(new TurnState());
      source.copyTo(*copy);
      return copy;
   }

   GameTest::MatchHarness* harness = nullptr;
};

TEST_F(TurnStateHashTests, ACopyHashesAsItsSourceAndSharesNoUnit)
{
   TurnState& live = *harness->turnState();
   // This record and the spawner below are added before copying, so the copies have entries in
   // both lists to carry over.
   live.signalCounts[1].push_back(TurnSignalRecord{3, 2});
   live.spawners.push_back(TurnSpawnerRecord());
   StrongRefPtr<TurnState> copy = copyOf(live);
   // A second generation shows that a copy is itself a complete source.
   StrongRefPtr<TurnState> copyOfCopy = copyOf(*copy);
   EXPECT_EQ(copy->stateHash(), live.stateHash());
   EXPECT_EQ(copyOfCopy->stateHash(), live.stateHash());
   EXPECT_EQ(copy->signalCounts[1].size(), 1u);
   EXPECT_EQ(copy->spawners.size(), 1u);
   for (GamePlayer* unit : copyOfCopy->units)
   {
      EXPECT_FALSE(live.units.contains(unit));
      EXPECT_FALSE(copy->units.contains(unit));
      // The id map must lead to the copy's own units, not to those of its source.
      EXPECT_EQ(copyOfCopy->findUnit(unit->id), unit);
   }

   // Copying onto itself changes nothing.
   Vector<GamePlayer*> before = live.units;
   U64 hash = live.stateHash();
   live.copyTo(live);
   EXPECT_EQ(live.units, before);
   EXPECT_EQ(live.stateHash(), hash);
}

TEST_F(TurnStateHashTests, SimulatedFieldsChangeTheHashAndDisplayFieldsDoNot)
{
   const TurnState& live = *harness->turnState();
   U64 original = live.stateHash();
   struct Case
   {
      const char* what;
      // The lambdas capture nothing, which lets them convert to plain function pointers.
      void (*change)(TurnState&);
      // True if the change must alter the hash, false if the hash must ignore it.
      bool counts;
   };
   // The indices need a level with at least four units, three walls and one object, and a plan on
   // unit 0. The first case moves x by the smallest step a float allows, so a hash that rounded
   // positions would fail.
   const Case cases[] = {
       {"a position bit",
        [](TurnState& s) { s.units[1]->position.x = std::nextafter(s.units[1]->position.x, 1e9f); }, true},
       {"an exec-info cursor", [](TurnState& s) { s.units[0]->plans.execInfos[0].currentEdgeID++; }, true},
       {"a wall record", [](TurnState& s) { s.terrain->walls[2]->recordNumber++; }, true},
       {"a signal count",
        [](TurnState& s) {
           s.signalCounts[2].push_back(TurnSignalRecord{1, 1});
        },
        true},
       {"a unit's aim timer", [](TurnState& s) { s.units[3]->tta += 32.0f; }, true},
       {"the aim bar", [](TurnState& s) { s.units[0]->displayTta += 5.0f; }, false},
       {"what a side saw", [](TurnState& s) { s.units[2]->lastSeenTime = 1234.0f; }, false},
       {"the display stamp", [](TurnState& s) { s.objects[0]->displayStamp++; }, false},
   };
   for (const Case& c : cases)
   {
      // Each case gets a fresh copy, so changes never add up and the live state stays as it was.
      StrongRefPtr<TurnState> copy = copyOf(live);
      c.change(*copy);
      if (c.counts)
         EXPECT_NE(copy->stateHash(), original) << c.what;
      else
         EXPECT_EQ(copy->stateHash(), original) << c.what;
   }
}

TEST_F(TurnStateHashTests, ACopyIntoAnUsedStateReleasesWhatItHeld)
{
   DedavudeZozoroz* manager = harness->manager();
   // Warm up, then many saves of the turn start must neither queue units nor grow the heap.
   for (S32 i = 0; i < 10; i++)
      manager->saveTurnStartState();
   // The bytes malloc has handed out and not yet got back, read after the warm-up so that
   // first-time allocations are not counted.
   size_t before = mallinfo2().uordblks;
   for (S32 i = 0; i < 1000; i++)
      manager->saveTurnStartState();
   size_t after = mallinfo2().uordblks;
   EXPECT_TRUE(manager->deleteList().empty());
   // 64 KiB over 1000 saves is about 65 bytes a save, so even one small object left behind each
   // time would fail.
   EXPECT_LT(after, before + 64 * 1024) << "each copy leaves what it replaced behind";
   // The match has not stepped since the last save, so the saved state must still equal the live
   // one.
   EXPECT_EQ(manager->getTurnStartState()->stateHash(), harness->turnState()->stateHash());

   // A copy onto a used state holds exactly the source's units.
   StrongRefPtr<TurnState> small(new TurnState());
   small->addUnit(unitWithId(50));
   small->copyTo(*manager->getTurnStartState());
   EXPECT_EQ(manager->getTurnStartState()->units.size(), 1u);
   // The id map has to be replaced along with the list; 50 is the only id left.
   EXPECT_EQ(manager->getTurnStartState()->findUnit(1), nullptr);
}

TEST_F(TurnStateHashTests, ACopyDiesOnAWorkerThreadWithoutQueueingAnything)
{
   StrongRefPtr<TurnState> copy = copyOf(*harness->turnState());
   U64 hash = copy->stateHash();
   U64 workerHash = 0;
   std::thread worker(
       [&]()
       {
          // The worker takes its own reference before clearing the captured one, so the last
          // reference is dropped when the lambda returns, on the worker thread.
          StrongRefPtr<TurnState> mine = copy;
          copy = nullptr;
          workerHash = mine->stateHash();
       });
   // Both threads use copy and workerHash without a lock, so the main thread must not touch them
   // between starting the worker and this join.
   worker.join();
   EXPECT_EQ(workerHash, hash);
   EXPECT_TRUE(harness->manager()->deleteList().empty());
}
} // namespace
