/*
 * Exercises the match manager as the holder of the running TurnState: loading it from an
 * Encounter, adding and deleting units, handing out ids, drawing random numbers and saving the
 * match. A test gives the manager a state through setTurnState, resetMatch or
 * loadTurnStateFromEncounter, acts on it, and then looks at the state, the returned values or the
 * captured console text. Deletion takes two steps, queueDelete and then processDeleteList. Saved
 * matches are read back into a fresh Encounter. Value tickers and the team and stadium definitions
 * are checked beside these.
 */
#include "console/dynamicTypes.h"
#include "console/scriptEval.h"
#include "core/gameVolume.h"
#include "core/stream/bitStream.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/gameTestSupport.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "math/mRandom.h"
#include "support/testSupport.h"
#include "util/valueTicker.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
/// A unit that tells when it is deleted.
class WatchedUnit : public GamePlayer
{
public:
   explicit WatchedUnit(bool* deleted) : mDeleted(deleted) {}
   void deleteSelf() override
   {
      *mDeleted = true;
      // Comes last because it may free this object, and mDeleted with it. The flag itself belongs
      // to the test and has to outlive the unit.
      GamePlayer::deleteSelf();
   }

private:
   bool* mDeleted;
};

GamePlayer* unitAt(S32 id, const Point2F& at)
{
   GamePlayer* unit = new GamePlayer();
   unit->id = id;
   unit->setPosition(at);
   return unit;
}

// Returns the entry so that a caller can append further plans. The one given here stays first, and
// the first plan is the one a loaded unit starts on.
UnitEntry* addEntry(Encounter& encounter, GamePlayer* unit, Plan* plan)
{
   UnitEntry* entry = new UnitEntry();
   entry->unit = unit;
   entry->plans.push_back(plan);
   encounter.unitEntries.push_back(entry);
   return entry;
}

class MatchManagerTests : public GameTest::ManagerFixture
{
protected:
   GamePlayerData* registerDatablock(const char* name)
   {
      GamePlayerData* data = new GamePlayerData();
      data->assignName(name);
      EXPECT_TRUE(data->registerWithSim());
      return SimTest::inRoot(data);
   }
};

TEST(MatchManagerLayout, AFileThatLaysTheManagerOutOtherwiseIsFound)
{
   // This file's layout is the manager's own file's (every file checks its own at start-up); one
   // of two fields fewer, or the game zone's place moved, is not.
   EXPECT_TRUE(matchManagerLayoutMatches(DedavudeZozoroz::layoutKey()));
   // Eight taken off at bit 40 plays the part of the two missing fields, and flipping bit 3 in the
   // low bits that of the moved game zone.
   EXPECT_FALSE(matchManagerLayoutMatches(DedavudeZozoroz::layoutKey() - (U64(8) << 40)));
   EXPECT_FALSE(matchManagerLayoutMatches(DedavudeZozoroz::layoutKey() ^ 8));
}

TEST_F(MatchManagerTests, ASecondManagerComplainsAndTheFirstStaysTheInstance)
{
   VL2Test::ConsoleCapture capture;
   DedavudeZozoroz* second = new DedavudeZozoroz();
   EXPECT_TRUE(second->registerWithSim());
   EXPECT_TRUE(capture.contains("Error: TWO PSYCHOFF MANAGERS OMFG"));
   EXPECT_EQ(DedavudeZozoroz::instance(), manager);
   // The instance pointer belongs to the first manager. A second one that cleared it while being
   // deleted would leave the game without a manager.
   second->deleteObject();
   EXPECT_EQ(DedavudeZozoroz::instance(), manager);
}

TEST_F(MatchManagerTests, AnObjectQueuedTwiceIsQueuedOnce)
{
   DoorObject* door = new DoorObject();
   VL2Test::ConsoleCapture capture;
   EXPECT_TRUE(manager->queueDelete(door));
   EXPECT_FALSE(manager->queueDelete(door));
   EXPECT_TRUE(capture.contains("deleting an object already on the delete list"));
   // One entry and not two: an object listed twice would be deleted a second time after its memory
   // was gone.
   EXPECT_EQ(manager->deleteList().size(), 1u);
   manager->processDeleteList();
   EXPECT_TRUE(manager->deleteList().empty());
}

TEST_F(MatchManagerTests, AQueuedUnitOfAnotherStateIsDeletedToo)
{
   // This state is empty, so the queued unit is not among its units. Processing must delete the
   // unit all the same and not pass over what it cannot find.
   manager->setTurnState(new TurnState());
   bool deleted = false;
   manager->queueDelete(new WatchedUnit(&deleted));
   manager->processDeleteList();
   EXPECT_TRUE(deleted);
}

TEST_F(MatchManagerTests, BulletsHomingOnADeletedUnitLoseTheirTarget)
{
   StrongRefPtr<TurnState> state(new TurnState());
   GamePlayer* doomed = unitAt(5, Point2F(0.0f, 0.0f));
   state->addUnit(doomed);
   state->addUnit(unitAt(6, Point2F(50.0f, 0.0f)));
   Bullet* atDoomed = new Bullet();
   atDoomed->targetId = 5;
   Bullet* atOther = new Bullet();
   atOther->targetId = 6;
   state->objects.push_back(atDoomed);
   state->objects.push_back(atOther);
   manager->setTurnState(state);

   manager->queueDelete(doomed);
   manager->processDeleteList();
   // Bullets aim by id and not by pointer. Without the reset to -1 this one would go on homing on
   // id 5, which no unit in the state has any more.
   EXPECT_EQ(atDoomed->targetId, -1);
   EXPECT_EQ(atOther->targetId, 6);
}

// The value is a function of the clock, the units and the number passed in. Equal inputs must give
// an equal value on any thread, and neither the global nor the match generator may move, so that
// asking for a value never disturbs later draws.
TEST_F(MatchManagerTests, DeterministicRandomDependsOnTheStateAloneAndMovesNoGenerator)
{
   StrongRefPtr<TurnState> state(new TurnState());
   state->addUnit(unitAt(1, Point2F(10.5f, 20.25f)));
   state->addUnit(unitAt(2, Point2F(300.0f, 40.0f)));
   manager->setTurnState(state);
   manager->playbackTime = 640.0f;
   manager->reseedRandom(77);
   S32 globalBefore = globalRandomGenerator.getSeed();
   S32 matchBefore = manager->random().getSeed();

   const F32 first = DedavudeZozoroz::deterministicRandom(state, 3);
   EXPECT_EQ(DedavudeZozoroz::deterministicRandom(state, 3), first);
   EXPECT_NE(DedavudeZozoroz::deterministicRandom(state, 4), first);
   F32 onWorker = -1.0f;
   std::thread worker([&]() { onWorker = DedavudeZozoroz::deterministicRandom(state, 3); });
   worker.join();
   EXPECT_EQ(onWorker, first);
   EXPECT_EQ(globalRandomGenerator.getSeed(), globalBefore);
   EXPECT_EQ(manager->random().getSeed(), matchBefore);

   // A copy draws by its own clock and units: what the live match does meanwhile changes nothing.
   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   EXPECT_EQ(DedavudeZozoroz::deterministicRandom(copy, 3), first);
   // One tick of 32 later the running state gives another value, since it follows the manager's
   // clock. The copy took its time of 640 along and keeps giving the first value, even after a
   // unit of the original moves.
   manager->playbackTime = 672.0f;
   EXPECT_NE(DedavudeZozoroz::deterministicRandom(state, 3), first);
   state->units[1]->setPosition(Point2F(301.0f, 40.0f));
   EXPECT_EQ(DedavudeZozoroz::deterministicRandom(copy, 3), first);
   // The clock returns to 640 so that the moved unit is the only difference left. Putting the unit
   // back then restores the first value.
   manager->playbackTime = 640.0f;
   EXPECT_NE(DedavudeZozoroz::deterministicRandom(state, 3), first);
   state->units[1]->setPosition(Point2F(300.0f, 40.0f));
   EXPECT_EQ(DedavudeZozoroz::deterministicRandom(state, 3), first);
   copy->setNow(672.0f);
   EXPECT_NE(DedavudeZozoroz::deterministicRandom(copy, 3), first);
   manager->setTurnState(nullptr);
}

TEST_F(MatchManagerTests, AIRecordsKeepTheLastPlanAndEffectsRegisterOnce)
{
   StrongRefPtr<Plan> first(new Plan());
   StrongRefPtr<Plan> second(new Plan());
   manager->getOrCreateAIRecord(5, first);
   // The same unit id finds the record made above, and the new plan replaces the old one instead
   // of joining it.
   UnitAIRecord* record = manager->getOrCreateAIRecord(5, second);
   ASSERT_EQ(manager->aiRecords().size(), 1u);
   ASSERT_EQ(record->plans.size(), 1u);
   EXPECT_EQ(record->plans[0].get(), second.get());

   S32 index = manager->precacheEffectFile("sparks");
   // Names are matched without regard to case, so this request gets the existing index and adds no
   // second entry.
   EXPECT_EQ(manager->precacheEffectFile("SPARKS"), index);
   EXPECT_NE(manager->precacheEffectFile("smoke"), index);
}

TEST_F(MatchManagerTests, LoadingAnEncounterPlacesUnitsOnTheirPlans)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   GamePlayer* mover = unitAt(3, Point2F(10.0f, 10.0f));
   // The unit stands at (10, 10) but its first plan begins at (50, 60), so loading has to move it
   // there. The base plan is appended second and must not become the current one.
   addEntry(*encounter, mover, GameTest::stayMoveStayPlan(Point2F(50.0f, 60.0f), Point2F(90.0f, 60.0f)))
       ->plans.push_back(DedavudeZozoroz::makeBasePlan(Point2F(1.0f, 1.0f)));
   GamePlayer* broken = unitAt(7, Point2F(20.0f, 30.0f));
   // A plan without edges has no start waypoint to place the unit on. The unit is kept where it
   // stood and the fault is printed.
   addEntry(*encounter, broken, new Plan());
   DoorObject* door = new DoorObject();
   door->id = 9;
   encounter->objects.push_back(door);
   encounter->pushTrigger(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 500.0f, 400.0f)));
   // The phase is read from the trigger's name: "phase_2" sets the state's phase to 2.
   encounter->pushTrigger(new GameTrigger("phase_2", RectF(0.0f, 0.0f, 5.0f, 5.0f)));

   VL2Test::ConsoleCapture capture;
   TurnState* state = manager->loadTurnStateFromEncounter(encounter);
   ASSERT_NE(state, nullptr);
   EXPECT_EQ(mover->getPosition(), Point2F(50.0f, 60.0f));
   EXPECT_EQ(mover->plans.size(), 2u);
   EXPECT_EQ(mover->plans.current, 0);
   EXPECT_EQ(broken->getPosition(), Point2F(20.0f, 30.0f));
   EXPECT_TRUE(capture.contains("massive error: zero edge plan loaded.  BREAKS"));
   EXPECT_EQ(state->findUnit(7), broken);
   EXPECT_EQ(state->phase, 2);
   // The objects are handed over to the running state and not shared, so that they do not have two
   // holders.
   EXPECT_TRUE(encounter->objects.empty());
   manager->recomputeNextObjectId();
   // The highest id in use is the door's 9, above units 3 and 7, so objects count towards the next
   // id as well as units.
   EXPECT_EQ(manager->peekNextObjectId(), 10);

   // A level without a game zone keeps the one the manager had.
   GameTrigger* zone = manager->gameZoneTrigger();
   EXPECT_EQ(zone->rect.extent.x, 500.0f);
   StrongRefPtr<Encounter> bare(new Encounter());
   StrongRefPtr<Encounter> keepFirst = encounter;
   manager->loadTurnStateFromEncounter(bare);
   EXPECT_EQ(manager->gameZoneTrigger(), zone);
   manager->setEncounter(keepFirst);
   manager->setTurnState(nullptr);
   manager->recomputeNextObjectId();
   // With no state there are no ids in use, and numbering begins at 1.
   EXPECT_EQ(manager->peekNextObjectId(), 1);
}

TEST_F(MatchManagerTests, TheNextObjectIdStopsAtTheLargestId)
{
   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   // One more than this id would overflow a signed integer. The counter stays at the largest value
   // instead and hands it out repeatedly, so ids are no longer unique once it is reached.
   state->addUnit(unitAt(S32_MAX, Point2F(10.0f, 10.0f)));
   manager->recomputeNextObjectId();
   EXPECT_EQ(manager->nextObjectId(), S32_MAX);
   EXPECT_EQ(manager->nextObjectId(), S32_MAX);
   EXPECT_EQ(manager->peekNextObjectId(), S32_MAX);
   manager->setTurnState(nullptr);
}

TEST_F(MatchManagerTests, ATurnStartStateHasItsWallGeometryRebuilt)
{
   // The display rebuilds the merged walls when it meets a new revision; each wall gets a new
   // display value. The working copy starts from the rebuilt start state.
   StrongRefPtr<TurnState> start(new TurnState());
   GameTerrain& terrain = *start->terrain;
   terrain.walls.push_back(GameTest::makeBoxWall(0.0f, 0.0f, 50.0f, 10.0f));
   terrain.walls.push_back(GameTest::makeBoxWall(100.0f, 0.0f, 50.0f, 10.0f));
   const U32 before = terrain.revision;
   // The given state becomes the turn start and the working state is copied from it. Equal
   // revisions in both show that the copy was taken after the rebuild; a copy made earlier would
   // still carry the old revision and display values.
   manager->resetMatch(true, start);
   EXPECT_NE(terrain.revision, before);
   EXPECT_NE(terrain.walls[0]->displayValue, terrain.walls[1]->displayValue);
   ASSERT_NE(manager->getTurnState(), nullptr);
   EXPECT_EQ(manager->getTurnState()->terrain->revision, terrain.revision);
   ASSERT_EQ(manager->getTurnState()->terrain->walls.size(), 2u);
   EXPECT_EQ(manager->getTurnState()->terrain->walls[1]->displayValue, terrain.walls[1]->displayValue);

   // Clearing the walls answers the revision it took.
   const U32 cleared = terrain.clearWalls();
   EXPECT_EQ(cleared, terrain.revision);
   EXPECT_NE(cleared, before);
   manager->setTurnState(nullptr);
   manager->setTurnStartState(nullptr);
}

TEST_F(MatchManagerTests, AddingUnitsAndDatablocks)
{
   Con::evaluateScript("$addedData = 0; function addPlayerData(%name) { $addedData++; return %name; }");
   GamePlayerData* rifle = registerDatablock("rifleData");
   manager->addPlayerData(rifle);
   EXPECT_EQ(Con::readIntVariable("$addedData", -1), 1);
   EXPECT_EQ(manager->playerDataList().size(), 1u);
   // The same datablock again is registered once and told to the script once.
   manager->addPlayerData(rifle);
   EXPECT_EQ(Con::readIntVariable("$addedData", -1), 1);
   EXPECT_EQ(manager->playerDataList().size(), 1u);
   // Console functions outlive the test that defines them, so the counting version is replaced by
   // an empty one before units are added.
   Con::evaluateScript("function addPlayerData(%name) {}");

   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(manager->addPlayer(Point2F(5.0f, 5.0f), 1, "noSuchData", false, nullptr, ""), nullptr);
   EXPECT_TRUE(capture.contains("AddPlayer:: no playerData with that name: noSuchData"));

   manager->setTurnState(new TurnState());
   GamePlayer* unit = manager->addPlayer(Point2F(40.0f, 70.0f), 3, "rifleData", false, nullptr, "");
   ASSERT_NE(unit, nullptr);
   EXPECT_TRUE(unit->civilianSideUnit);
   Plan* plan = unit->plans.getCurrentPlan();
   ASSERT_NE(plan, nullptr);
   // No plan was given, so the unit gets a base plan with a single edge that starts where the unit
   // was placed.
   EXPECT_EQ(plan->name, gInternTable->intern("BasePlan"));
   ASSERT_EQ(plan->edges.size(), 1u);
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, Point2F(40.0f, 70.0f));
   ASSERT_EQ(manager->aiRecords().size(), 1u);
   EXPECT_EQ(manager->aiRecords()[0]->unitId, unit->id);
   Point3F start;
   EXPECT_TRUE(manager->turnStartPosition(unit->id, start));
   EXPECT_EQ(start.x, 40.0f);
   // The unit has its timeline, found by its id, and the ball's timeline exists.
   ASSERT_NE(manager->getTimelineById(unit->id), nullptr);
   EXPECT_EQ(manager->getTimelineById(unit->id)->unitId, unit->id);
   // The ball's timeline is kept apart from this list: with one unit added the count is 1,
   // although ballTimeline answers too.
   EXPECT_EQ(manager->timelines().size(), 1u);
   EXPECT_NE(manager->ballTimeline(), nullptr);
   // Added at the turn start, a unit's display object is asked for.
   GamePlayer* second = manager->addPlayer(Point2F(90.0f, 70.0f), 1, "rifleData", true, nullptr, "");
   ASSERT_NE(second, nullptr);
   EXPECT_NE(manager->getTimelineById(second->id), nullptr);
   EXPECT_EQ(manager->timelines().size(), 2u);
   EXPECT_TRUE(manager->replicationQueue().contains(second));
   manager->setTurnState(nullptr);
}

TEST_F(MatchManagerTests, ReRegisteredTickerDataKeepsTickersRunning)
{
   TickerValueData<float>* first = new TickerValueData<float>();
   first->values = {1.0f, 2.0f, 3.0f};
   manager->registerTickerData("fade", first);
   ValueTicker<float>* ticker = manager->addValueTicker("fade");
   ASSERT_NE(ticker, nullptr);
   TickerValueData<float>* second = new TickerValueData<float>();
   second->values = {10.0f, 20.0f, 30.0f};
   manager->registerTickerData("fade", second);
   EXPECT_TRUE(manager->isTickerRunning(ticker));
   EXPECT_EQ(ticker->source.get(), second);
   // The ticker began at index 0 of the first table, value 1. Registering the name again swaps its
   // source but keeps its place, so one step leads to index 1 of the new table, which is 20. A
   // ticker left on the replaced table would show 2.
   manager->advanceValueTickers();
   EXPECT_EQ(ticker->value(), 20.0f);
   manager->removeValueTicker(ticker);
}

// A ticker starts only over a table of floats of the same name; anything else gives none and leaves
// the running list as it was. An order made without its fade-in table has no fade-in.
TEST_F(MatchManagerTests, TickersStartOnlyOverAFloatTableOfTheirName)
{
   StrongRefPtr<TickerValueData<float>> other(new TickerValueData<float>());
   other->values = {1.0f, 2.0f};
   manager->registerTickerData("other", other.get());
   StrongRefPtr<TickerValueData<S32>> whole(new TickerValueData<S32>());
   whole->values = {1, 2};
   manager->registerTickerData("whole", whole.get());
   struct Row
   {
      const char* name;
      bool starts;
   };
   // Names match without regard to case, so "OTHER" finds the table. "whole" exists but holds
   // integers, and a float ticker over it would read their bits as floats, so none is started.
   const Row rows[] = {{"other", true}, {"OTHER", true}, {"missing", false}, {"whole", false}, {"", false}};
   for (const Row& row : rows)
   {
      ValueTicker<float>* ticker = manager->addValueTicker(row.name);
      EXPECT_EQ(ticker != nullptr, row.starts) << row.name;
      if (!ticker)
         continue;
      EXPECT_EQ(ticker->source.get(), other.get());
      EXPECT_TRUE(manager->isTickerRunning(ticker));
      manager->removeValueTicker(ticker);
   }
   std::unique_ptr<Order> order(createOrderOfType(OT_SuicideOrder));
   EXPECT_EQ(order->fadeInTicker, nullptr);
}

TEST_F(MatchManagerTests, SavingTheMatchAndReadingItBack)
{
   registerDatablock("rifleData");
   manager->addPlayerData(static_cast<GamePlayerData*>(Sim::lookupObject("rifleData")));
   StrongRefPtr<Encounter> encounter(new Encounter());
   GamePlayer* unit = new GamePlayer(manager->findPlayerData("rifleData"), "Bob*90");
   unit->id = 4;
   unit->team = 2;
   addEntry(*encounter, unit, GameTest::stayMoveStayPlan(Point2F(50.0f, 60.0f), Point2F(90.0f, 60.0f)));
   encounter->pushTrigger(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 500.0f, 400.0f)));
   encounter->pushTrigger(new GameTrigger("score_2_5", RectF(0.0f, 0.0f, 5.0f, 5.0f)));
   encounter->terrain->walls.push_back(GameTest::makeBoxWall(100.0f, 100.0f, 50.0f, 10.0f));
   encounter->turnStarts = {0, 3000};
   manager->firstSeed = 4321;
   manager->loadTurnStateFromEncounter(encounter);
   manager->turnStartTime = 3000.0f;
   // The file keeps the start and the length of the turn and not its end: 8000 less 3000 is the
   // 5000 read back below.
   manager->turnEndTime = 8000.0f;

   GameVolume volume(false);
   std::string path = "game:/saved.enc";
   EXPECT_TRUE(manager->saveEncounter(path.c_str(), "saved match", false));
   EXPECT_EQ(manager->playbackTime, 0.0f);

   // A fresh Encounter is filled, so nothing left over in the original can pass for data that came
   // from the file.
   StrongRefPtr<Encounter> read(new Encounter());
   ASSERT_TRUE(read->loadFrom(path.c_str(), false, true));
   EXPECT_EQ(read->header, gInternTable->intern("saved match"));
   ASSERT_EQ(read->unitEntries.size(), 1u);
   EXPECT_EQ(read->unitEntries[0]->unit->id, 4);
   EXPECT_EQ(read->unitEntries[0]->unit->team, 2);
   ASSERT_EQ(read->unitEntries[0]->plans.size(), 1u);
   EXPECT_EQ(read->unitEntries[0]->plans[0]->edges.size(), 3u);
   ASSERT_EQ(read->triggers.size(), 2u);
   EXPECT_EQ(read->triggers[1]->name, gInternTable->intern("score_2_5"));
   EXPECT_EQ(read->terrain->walls.size(), 1u);
   EXPECT_EQ(read->randomSeed, 4321.0f);
   EXPECT_EQ(read->turnStart, 3000.0f);
   EXPECT_EQ(read->turnLength, 5000.0f);
   EXPECT_EQ(read->turnStarts, encounter->turnStarts);
   // The running state still owns its unit.
   EXPECT_EQ(manager->findUnit(4), unit);

   // During playback the save steps back to the turn start and returns to where the match stood.
   manager->saveTurnStartState();
   manager->stepTicks(10);
   manager->playing = true;
   // The clock alone could be right while units were left at the turn start. Comparing the hash
   // from before the save with the one after it covers the state itself.
   U64 hash = manager->getTurnState()->stateHash();
   EXPECT_TRUE(manager->saveEncounter(path.c_str(), "saved match", false));
   EXPECT_EQ(manager->playbackTime, 320.0f);
   EXPECT_TRUE(manager->playing);
   EXPECT_EQ(manager->getTurnState()->stateHash(), hash);

   // A file that cannot be made is reported as a failure.
   VL2Test::ConsoleCapture capture;
   EXPECT_FALSE(manager->saveEncounter("nowhere:/saved.enc", "", false));
   manager->setTurnState(nullptr);
}

TEST_F(MatchManagerTests, SavingWithoutTerrainKeepsOnlyTheMissionItems)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   DoorObject* door = new DoorObject();
   door->id = 30;
   encounter->objects.push_back(door);
   MissionItem* item = new MissionItem();
   item->id = 31;
   item->setPosition(Point2F(20.0f, 30.0f));
   encounter->objects.push_back(item);
   encounter->terrain->walls.push_back(GameTest::makeBoxWall(100.0f, 100.0f, 50.0f, 10.0f));
   // Loading moves the door and the item out of the encounter into the running state, so a save
   // has to gather them from there.
   manager->loadTurnStateFromEncounter(encounter);

   GameVolume volume(false);
   struct Case
   {
      bool noTerrain;
      U32 objects;
      U32 walls;
   };
   // Both saves come from the same running state. The full one writes two objects and a wall; the
   // one without terrain drops the door and the wall. The item was pushed last, so last() finds it
   // in either file.
   for (const Case& c : {Case{false, 2, 1}, Case{true, 1, 0}})
   {
      SCOPED_TRACE(c.noTerrain);
      ASSERT_TRUE(manager->saveEncounter("game:/items.enc", "", c.noTerrain));
      StrongRefPtr<Encounter> read(new Encounter());
      ASSERT_TRUE(read->loadFrom("game:/items.enc", false, true));
      ASSERT_EQ(read->objects.size(), c.objects);
      EXPECT_EQ(read->objects.last()->objectType, S32(OT_MissionItem));
      EXPECT_EQ(read->objects.last()->id, 31);
      EXPECT_EQ(read->terrain->walls.size(), c.walls);
   }
   manager->setTurnState(nullptr);
}

TEST_F(MatchManagerTests, Definitions)
{
   // The first thirteen colours travel as bytes; the other nine keep what the receiver had.
   ColorF TeamDef::*const fields[] = {&TeamDef::ColorA,
                                      &TeamDef::ColorB,
                                      &TeamDef::ColorC,
                                      &TeamDef::GradientAmbientStart,
                                      &TeamDef::GradientAmbientEnd,
                                      &TeamDef::PlanElementSelected,
                                      &TeamDef::PlanElementTeamSelected,
                                      &TeamDef::PlanElement,
                                      &TeamDef::MouseOverPlayerHighlightColour,
                                      &TeamDef::SelectedPlayerHighlightColour,
                                      &TeamDef::mHudColour,
                                      &TeamDef::mHoloColour,
                                      &TeamDef::mHoloFaceColour,
                                      &TeamDef::mLightColour,
                                      &TeamDef::ALMTint1,
                                      &TeamDef::ALMTint2,
                                      &TeamDef::WaypointColor,
                                      &TeamDef::WaypointOtherColor,
                                      &TeamDef::WaypointLineColor,
                                      &TeamDef::WaypointOtherLineColor,
                                      &TeamDef::SameTeamMouseOverColor,
                                      &TeamDef::OtherTeamMouseOverColor};
   TeamDef* reds = new TeamDef();
   TeamDef* received = new TeamDef();
   for (U32 i = 0; i < 22; i++)
   {
      // Green carries the field's index on the sending side and alpha carries it on the receiving
      // side. A colour written or read out of order, or one overwritten that should have been
      // kept, therefore shows up in its own row.
      reds->*fields[i] = ColorF(0.3f, F32(i) / 100.0f, 0.5f, 1.0f);
      received->*fields[i] = ColorF(0.9f, 0.8f, 0.7f, F32(i) / 50.0f);
   }
   U8 buffer[512] = {};
   BitStream stream(buffer, sizeof(buffer));
   reds->packData(&stream);
   stream.setBitPosition(0);
   received->unpackData(&stream);
   for (U32 i = 0; i < 22; i++)
   {
      const ColorF& got = received->*fields[i];
      if (i < TeamDef::kTransferredColours)
      {
         // A channel travels as a rounded byte: 0.3 times 255 is 76.5, which becomes 77, so the
         // colour received is 77/255 and not exactly 0.3.
         EXPECT_EQ(got.red, 77.0f / 255.0f) << i;
         EXPECT_EQ(got.green, std::round(F32(i) / 100.0f * 255.0f) / 255.0f) << i;
         EXPECT_EQ(got.alpha, 1.0f) << i;
      }
      else
      {
         EXPECT_EQ(got, ColorF(0.9f, 0.8f, 0.7f, F32(i) / 50.0f)) << i;
      }
   }
   // A definition's channels beyond 0..1, or not numbers ("nan" in a mod's definitions), travel
   // as the nearest byte, 0 for not a number.
   reds->ColorA = ColorF(std::nanf(""), 2.0f, -1.0f, 0.5f);
   stream.setBitPosition(0);
   reds->packData(&stream);
   stream.setBitPosition(0);
   received->unpackData(&stream);
   // Red was not a number and becomes 0, green 2 is cut to 1, blue -1 is raised to 0, and alpha
   // 0.5 becomes 127.5, rounded to byte 128.
   EXPECT_EQ(received->ColorA, ColorF(0.0f, 1.0f, 0.0f, 128.0f / 255.0f));
   delete reds;
   delete received;

   // The class text says what a team definition is and shows one.
   const Namespace* teamClass = Con::namespaceByName("TeamDef");
   ASSERT_NE(teamClass, nullptr);
   ASSERT_NE(teamClass->mUsage, nullptr);
   for (const char* part : {"properties of a team", "datablock TeamDef(", "ColorA", "GradientAmbientEnd"})
      EXPECT_NE(std::strstr(teamClass->mUsage, part), nullptr) << part;

   StadiumDef* arena = SimTest::make<StadiumDef>("Arena");
   manager->setCurrentStadium(arena);
   // The manager does not own the stadium, so its reference must turn null when the object goes
   // and not dangle.
   arena->deleteObject();
   EXPECT_EQ(manager->getCurrentStadium(), nullptr);

   // A team-definition field set to an object of another class holds nothing.
   StadiumDef* other = SimTest::make<StadiumDef>("NotATeam");
   ConsoleBaseType* type = ConsoleBaseType::lookupByName("TypeTeamDef");
   ASSERT_NE(type, nullptr);
   TeamDef* blues = SimTest::make<TeamDef>("Blues");
   // Starts on a valid team and not on null. A null after the first parse then proves that the
   // name of the wrong class cleared the field, and not that the parse left it untouched.
   TeamDef* holder = blues;
   const char* otherName = "NotATeam";
   type->parseInto(&holder, 1, &otherName, nullptr, 0);
   EXPECT_EQ(holder, nullptr);
   const char* name = "Blues";
   type->parseInto(&holder, 1, &name, nullptr, 0);
   EXPECT_EQ(holder, blues);
   other->deleteObject();
   blues->deleteObject();
}
} // namespace
