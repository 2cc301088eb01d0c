/*
 * Checks the script functions that answer AI questions about the game, and how AI types and
 * objectives are resolved, against worked values. Each test builds a small scene with the
 * fixture's helpers, then runs a script call or uses the C++ object directly, and reads back text,
 * fields or console lines. Scripts see the scene because the fixture gives its encounter to the
 * manager and puts units and items in the shared turn state. A test that lends the manager a local
 * trigger or turn state takes it back before it ends.
 */
#include "console/dynamicTypes.h"
#include "console/scriptEval.h"
#include "console/simSet.h"
#include "game/ai/pather.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/encounter/objectiveInfo.h"
#include "game/encounter/unitAIType.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

#include <algorithm>
#include <string>

namespace
{
class AIQueries : public GameTest::TurnFixture
{
protected:
   // The base fixture has to be set up first, since manager is used right after it.
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }

   // Scripts name units by id, so two units in play at once must not be given the same one.
   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = team;
      unit->setPosition(at);
      state->addUnit(unit);
      return unit;
   }

   // The item goes straight into the state's object list, where findObject can reach it by id.
   MissionItem* addItem(S32 id, const Point2F& at, bool carried = false)
   {
      MissionItem* item = new MissionItem();
      item->id = id;
      item->carried = carried;
      item->setPosition(at);
      state->objects.push_back(item);
      return item;
   }

   // Puts return before the text so that the call's value comes back as a string, which is why
   // numbers are compared as "1" or "-1". The text has to bring its own semicolon.
   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }

   Encounter* encounter = nullptr;
};

TEST_F(AIQueries, ThiefHaulAndLooseItems)
{
   GamePlayer* thief = addUnit(7, 2, Point2F(0, 0));
   addItem(100, Point2F(10, 0));
   addItem(101, Point2F(20, 0), true);
   EXPECT_EQ(eval("getHowManyItemsLieingAround();"), "1");

   // A haul is good with four items in hand while another still lies around, or with empty hands
   // once nothing is loose. Three items with one still loose are not enough.
   const struct
   {
      S32 carried;
      bool loose;
      const char* haul;
   } cases[] = {{3, true, "0"}, {4, true, "1"}, {0, false, "1"}};
   for (const auto& c : cases)
   {
      thief->carriedItemIds.clear();
      // Ids from 200 up match no object in the state, so the answer rests on how many ids the
      // thief holds.
      for (S32 i = 0; i < c.carried; i++)
         thief->carriedItemIds.push_back(200 + i);
      // Item 101 stays carried throughout, so this flag alone decides whether anything is loose.
      // The cast holds because addItem created object 100.
      static_cast<MissionItem*>(state->findObject(100))->carried = !c.loose;
      EXPECT_EQ(eval("thiefHasGoodHaul(7);"), c.haul) << c.carried << c.loose;
   }

   // An unknown id gives the same "0" as a poor haul; the log line is what tells them apart.
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("thiefHasGoodHaul(8);"), "0");
   EXPECT_TRUE(console.contains("thiefHasGoodHaul: could not find player with id 8"));
}

TEST_F(AIQueries, ClosestUnitToItemsAndExitChoice)
{
   // Without items there is nothing to be close to, so the answer is -1. Team 3 gets the same
   // below because it has no units.
   EXPECT_EQ(eval("getClosestTeamUnitToItems(1);"), "-1");
   addItem(100, Point2F(100, 100));
   addItem(101, Point2F(300, 100));
   addUnit(1, 1, Point2F(200, 500));
   // Unit 2 is about 112 from either item and unit 1 about 412, so unit 2 wins for team 1.
   addUnit(2, 1, Point2F(200, 150));
   // At 100 from both items this unit would beat unit 2, so the expected "2" shows that dead units
   // are passed over.
   GamePlayer* dead = addUnit(3, 1, Point2F(200, 100));
   dead->alive = false;
   GamePlayer* enemy = addUnit(4, 2, Point2F(900, 900));
   EXPECT_EQ(eval("getClosestTeamUnitToItems(1);"), "2");
   EXPECT_EQ(eval("getClosestTeamUnitToItems(2);"), "4");
   EXPECT_EQ(eval("getClosestTeamUnitToItems(3);"), "-1");

   // From the enemy at (900, 900) the zone centres are about 106, 1237 and 875 away, in the order
   // pushed. Team 1 still gets exitZone*1 and not the farthest, exitZone*2, so the digit after the
   // star keeps a zone from the other side.
   encounter->pushTrigger(new GameTrigger("exitZone*0", RectF(800, 800, 50, 50)));
   encounter->pushTrigger(new GameTrigger("exitZone*2", RectF(0, 0, 50, 50)));
   encounter->pushTrigger(new GameTrigger("exitZone*1", RectF(0, 900, 50, 50)));
   // Team 1 flees from team 2's unit: the far corner of the zones open to it.
   EXPECT_EQ(eval("getExitZoneIWouldGoFor(1);"), "exitZone*1");
   EXPECT_EQ(eval("getExitZoneIWouldGoFor(2);"), "exitZone*0");
   // Now team 1 has no living enemy to flee from and team 2 has no living unit to flee, and both
   // cases give an empty name.
   enemy->alive = false;
   EXPECT_EQ(eval("getExitZoneIWouldGoFor(1);"), "");
   EXPECT_EQ(eval("getExitZoneIWouldGoFor(2);"), "");
   EXPECT_EQ(eval("getMaxTeamLeftoverPlanDistance(1);"), "0");
   // Units without a plan and the unknown id 99 add nothing to the maximum.
   EXPECT_EQ(eval("getMaxLeftoverPlanDistance(1, 2, 99);"), "0");
}

TEST_F(AIQueries, LeftoverDistanceCountsTheMovesAfterTheCurrentEdge)
{
   // Moves of 50, 100 and 30 with a pause between the first two.
   GamePlayer* walker = addUnit(1, 1, Point2F(0, 0));
   Plan* plan = new Plan();
   plan->name = gInternTable->intern("leftoverPlan");
   plan->team = 1;
   // The first edge's start is left unset; no expected distance includes this edge, because the
   // edge being walked is not counted.
   PlanPosEdge* first = new PlanPosEdge();
   first->end.position = Point2F(30, 40);
   // The pause takes index 1, so the second and third moves are edges 2 and 3. It adds no distance
   // of its own.
   PlanTimeEdge* pause = new PlanTimeEdge();
   pause->start.position = Point2F(30, 40);
   pause->duration = 5.0f;
   PlanPosEdge* second = new PlanPosEdge();
   second->start.position = Point2F(30, 40);
   second->end.position = Point2F(30, 140);
   PlanPosEdge* third = new PlanPosEdge();
   third->start.position = Point2F(30, 140);
   third->end.position = Point2F(60, 140);
   // The list type is spelled out because the braces mix two kinds of edge pointer, from which no
   // common type could be deduced.
   for (PlanEdge* edge : std::initializer_list<PlanEdge*>{first, pause, second, third})
      plan->edges.push_back(edge);
   walker->addPlan(plan);
   // Unit 2 has no plan and shares the walker's side, so the walker's distance must win the
   // maximum. Unit 3 gives team 2 a member whose answer stays 0.
   addUnit(2, 1, Point2F(500, 500));
   addUnit(3, 2, Point2F(900, 900));

   // Writing to this record places the walker on a chosen edge without playing the turn. It exists
   // once the plan has been added.
   PlanExecInfo* info = walker->plans.getCurrentExecInfo();
   ASSERT_NE(info, nullptr);
   // On edge 0 the moves of 100 and 30 remain, giving 130; on edge 2 just the 30; on edge 3
   // nothing. A finished plan gives 0 even on edge 1, where 130 would otherwise be left.
   const struct
   {
      S32 edge;
      bool finished;
      const char* left;
   } cases[] = {{0, false, "130"}, {2, false, "30"}, {3, false, "0"}, {1, true, "0"}};
   for (const auto& c : cases)
   {
      info->currentEdgeID = c.edge;
      info->finishedPlan = c.finished;
      EXPECT_EQ(eval("getMaxLeftoverPlanDistance(1, 2);"), c.left) << c.edge;
      EXPECT_EQ(eval("getMaxTeamLeftoverPlanDistance(1);"), c.left) << c.edge;
      EXPECT_EQ(eval("getMaxTeamLeftoverPlanDistance(2);"), "0") << c.edge;
   }
   // A unit out of play does not count for its side.
   info->currentEdgeID = 0;
   info->finishedPlan = false;
   walker->alive = false;
   EXPECT_EQ(eval("getMaxTeamLeftoverPlanDistance(1);"), "0");
   // Asked for by id, the same dead unit still reports its 130; the check for being in play
   // belongs to the team query.
   EXPECT_EQ(eval("getMaxLeftoverPlanDistance(1);"), "130");
}

TEST_F(AIQueries, UnitAIClassesByName)
{
   // Names match in any case. Unknown and empty names fall back to class 0, which is also the
   // class of AI_Attack, so the log line is the one sign of a bad name.
   const struct
   {
      const char* name;
      S32 aiClass;
      bool logged;
   } cases[] = {
       {"AI_Attack", 0, false},     {"ai_stayoutside", 9, false}, {"AI_PrepareToBreach", 11, false},
       {"AI_DefendUnit", 4, false}, {"AI_Bogus", 0, true},        {"", 0, true},
   };
   for (const auto& c : cases)
   {
      // A fresh capture for each row keeps the log line of an earlier bad name from satisfying a
      // later one.
      VL2Test::ConsoleCapture console;
      UnitAIType* type = new UnitAIType();
      // The name has to be set before registering, because the class number is expected to be
      // ready straight afterwards.
      type->unitAIClass = gInternTable->intern(c.name);
      ASSERT_TRUE(type->registerWithSim());
      EXPECT_EQ(type->aiClass, c.aiClass) << c.name;
      EXPECT_EQ(console.contains("getUnitAIClassFromString called for an invalid class"), c.logged) << c.name;
      type->deleteObject();
   }

   // A unit takes a type only from a UnitAIType object of the name.
   UnitAIType* hide = new UnitAIType();
   hide->unitAIClass = gInternTable->intern("AI_Hide");
   ASSERT_TRUE(hide->registerWithSimNamed("fixtureHideAI"));
   Sim::rootGroup()->addObject(hide);
   // An object of this name does exist, so the "could not find" line below shows that the lookup
   // also checks the object's type.
   SimObject* impostor = new SimObject();
   ASSERT_TRUE(impostor->registerWithSimNamed("fixtureNotAnAI"));
   Sim::rootGroup()->addObject(impostor);
   GamePlayer unit;
   unit.setUnitAIType("fixtureHideAI");
   EXPECT_EQ(unit.unitAI.type.get(), hide);
   VL2Test::ConsoleCapture console;
   unit.setUnitAIType("fixtureNotAnAI");
   EXPECT_TRUE(console.contains("Could not find UnitAIType: fixtureNotAnAI"));

   // Fields of the type's console types hold only unit AI types; the reference shows the name.
   ConsoleBaseType* pointerType = ConsoleBaseType::lookupByName("TypeUnitAIType");
   ConsoleBaseType* refType = ConsoleBaseType::lookupByName("TypeUnitAITypeRef");
   ASSERT_NE(pointerType, nullptr);
   ASSERT_NE(refType, nullptr);
   // Starting from a valid pointer makes the null below meaningful: parsing a wrong object clears
   // the field and does not leave the old value.
   UnitAIType* held = hide;
   const char* notAnAI[] = {"fixtureNotAnAI"};
   pointerType->parseInto(&held, 1, notAnAI, nullptr, 0);
   EXPECT_EQ(held, nullptr);
   const char* hideName[] = {"fixtureHideAI"};
   // The value made by newValue is released with deleteValue, and the formatted text is compared
   // before that happens.
   void* ref = refType->newValue();
   refType->parseInto(ref, 1, hideName, nullptr, 0);
   EXPECT_STREQ(refType->formatFrom(ref, nullptr, 0), "fixtureHideAI");
   refType->deleteValue(ref);
}

TEST_F(AIQueries, BreachPointsNearestFirstWithinReach)
{
   // The query searches on a copy of the AI's pather: nodes another test left there would lead
   // round the wall below.
   Pather::aiPather()->clearNodes();
   // This trigger lives on the stack while the manager points at it, so the pointer is reset at
   // the end. The checks between use EXPECT, which does not return early and skip that reset.
   GameTrigger gameZone("gameZone", RectF(0, 0, 2000, 2000));
   manager->setGameZoneTrigger(&gameZone);
   addUnit(7, 1, Point2F(100, 100));
   // The centres (600, 100) and (300, 100) are 500 and 200 from the unit. The far one is pushed
   // first so that nearest-first order cannot come from the push order, and the near one's capital
   // B shows that the name prefix matches in any case.
   encounter->pushTrigger(new GameTrigger("breachEntryPointFar", RectF(590, 90, 20, 20)));
   encounter->pushTrigger(new GameTrigger("BreachEntryPointNear", RectF(290, 90, 20, 20)));
   // Behind a wall the path search cannot get round: no way in.
   encounter->pushTrigger(new GameTrigger("breachEntryPointWalled", RectF(90, 390, 20, 20)));
   state->terrain->walls.push_back(GameTest::makeBoxWall(0, 250, 400, 10));
   // The second argument is the reach: 0 admits nothing, 250 the near point alone and 1000 both,
   // joined by a tab. The walled point is 300 away in a straight line, so at 1000 it is missing
   // for want of a path and not for distance. Unit 8 does not exist and gets empty text.
   const struct
   {
      const char* call;
      const char* points;
   } cases[] = {
       {"getGoodBreachPointsForUnit(7, 0, false);", ""},
       {"getGoodBreachPointsForUnit(7, 250, false);", "300.0 100.0"},
       {"getGoodBreachPointsForUnit(7, 1000, false);", "300.0 100.0\t600.0 100.0"},
       {"getGoodBreachPointsForUnit(8, 1000, false);", ""},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval(c.call), c.points) << c.call;
   // With the last argument true the order is random, so either order passes, but both points must
   // be there.
   const std::string shuffled = eval("getGoodBreachPointsForUnit(7, 1000, true);");
   EXPECT_TRUE(shuffled == "300.0 100.0\t600.0 100.0" || shuffled == "600.0 100.0\t300.0 100.0") << shuffled;
   manager->setGameZoneTrigger(nullptr);
}

TEST_F(AIQueries, BreachPointTextStopsOnceLongerThan255Characters)
{
   Pather::aiPather()->clearNodes();
   GameTrigger gameZone("gameZone", RectF(0, 0, 2000, 2000));
   manager->setGameZoneTrigger(&gameZone);
   addUnit(7, 1, Point2F(100, 100));
   // Thirty points of "2x0.0 100.0", 11 characters and a tab each after the first.
   for (S32 i = 0; i < 30; i++)
      encounter->pushTrigger(new GameTrigger(("breachEntryPoint" + std::to_string(i)).c_str(),
                                             RectF(F32(190 + 10 * i), 90, 20, 20)));
   const std::string points = eval("getGoodBreachPointsForUnit(7, 1000, false);");
   // The length is tested after a point is added: 21 points make 251 characters, which is not over
   // 255, so a 22nd goes in and makes 263. The remaining eight points are dropped, although the
   // farthest is just 390 away.
   EXPECT_EQ(points.size(), 11u + 21u * 12u);
   EXPECT_EQ(std::count(points.begin(), points.end(), '\t'), 21);
   EXPECT_EQ(points.substr(0, 11), "200.0 100.0");
   // Point number 21, counted from 0, is centred on 190 + 210 + 10 = 410, and its tab makes the
   // tail 12 characters long.
   EXPECT_EQ(points.substr(points.size() - 12), "\t410.0 100.0");
   manager->setGameZoneTrigger(nullptr);
}

TEST_F(AIQueries, ObjectivesResolveTheirZonesAndUnits)
{
   manager->activeTeam = 1;
   // Zones are found by name prefix, so "vaul" finds vaultRoom. Units are found by id or by agent
   // name in any case, and one good target is enough, so "nobody" spoils nothing beside 12 and
   // Boss. A breach order reads its first two targets as x and y.
   const struct
   {
      const char* aiClass;
      S32 team;
      const char* targets[3];
      bool resolves;
      // Null means that the row makes no claim about the log, not that the log must be empty.
      const char* logged;
   } cases[] = {
       {"AI_PenetrateZone", 2, {"vault", "", ""}, true, nullptr},
       {"AI_DefendZone", 2, {"vaul", "", ""}, true, nullptr},
       {"AI_StayInZone",
        2,
        {"cellar", "", ""},
        false,
        "ObjectiveInfo::process: could not find trigger cellar"},
       {"AI_AttackUnit", 2, {"12", "Boss", "nobody"}, true, nullptr},
       {"AI_AttackUnit", 2, {"nobody", "99", ""}, false, nullptr},
       {"AI_DefendUnit", 2, {"12", "", ""}, true, nullptr},
       {"AI_DefendUnit", 1, {"12", "", ""}, false, nullptr},
       {"AI_TryToExit", 2, {"", "", ""}, false, "ObjectiveInfo::process: there are no exit zones"},
       {"AI_PrepareToBreach", 2, {"120.5", "300", ""}, true, nullptr},
   };
   encounter->pushTrigger(new GameTrigger("vaultRoom", RectF(0, 0, 100, 100)));
   addUnit(12, 1, Point2F(50, 50));
   GamePlayer* boss = addUnit(13, 1, Point2F(60, 60));
   boss->cityAgentName = gInternTable->intern("boss");
   for (const auto& c : cases)
   {
      UnitAIType* type = new UnitAIType();
      type->unitAIClass = gInternTable->intern(c.aiClass);
      ASSERT_TRUE(type->registerWithSim());
      // Id 20 is used again by each row, which is why the unit leaves the state at the end of the
      // loop body.
      GamePlayer* unit = addUnit(20, c.team, Point2F(500, 500));
      ObjectiveInfo info;
      info.aiType = type;
      info.targetName1 = gInternTable->intern(c.targets[0]);
      info.targetName2 = gInternTable->intern(c.targets[1]);
      info.targetName3 = gInternTable->intern(c.targets[2]);
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(info.process(*state, *unit), c.resolves) << c.aiClass << " " << c.targets[0];
      if (c.logged)
      {
         EXPECT_TRUE(console.contains(c.logged)) << c.aiClass;
      }
      if (type->aiClass == AIC_PenetrateZone || (type->aiClass == AIC_DefendZone && c.resolves))
      {
         EXPECT_TRUE(info.isInObjectiveZone(Point2F(50, 50))) << c.aiClass;
      }
      if (type->aiClass == AIC_AttackUnit && c.resolves)
      {
         // The ids follow the order of the target names, and the name that matched nobody leaves
         // no gap.
         EXPECT_EQ(info.targetUnitIds, Vector<S32>({12, 13}));
         EXPECT_TRUE(info.isTargetUnit(13));
         // Attack targets and escorted units are kept apart: unit 12 is a target here and yet not
         // escorted.
         EXPECT_FALSE(info.isEscortedUnit(12));
      }
      if (type->aiClass == AIC_DefendUnit && c.resolves)
      {
         EXPECT_TRUE(info.isEscortedUnit(12));
      }
      if (type->aiClass == AIC_PrepareToBreach)
      {
         EXPECT_EQ(info.breachPoint, Point2F(120.5f, 300.0f));
      }
      // The state has to let go of the unit before it is deleted, or it would keep a dangling
      // pointer into the next row.
      state->removeUnit(unit);
      delete unit;
      type->deleteObject();
   }
}

TEST_F(AIQueries, ObjectivesCollectStayOutZonesAndTheExitsOfTheirSide)
{
   manager->activeTeam = 1;
   GameTrigger* noGoA = new GameTrigger("NoGo_Roof", RectF(0, 0, 10, 10));
   GameTrigger* noGoB = new GameTrigger("nogo_cellar", RectF(20, 0, 10, 10));
   GameTrigger* other = new GameTrigger("goHere", RectF(40, 0, 10, 10));
   GameTrigger* anySide = new GameTrigger("exitNorth", RectF(0, 40, 10, 10));
   GameTrigger* ownSide = new GameTrigger("exitSouth", RectF(20, 40, 10, 10));
   GameTrigger* otherSide = new GameTrigger("exitWest", RectF(40, 40, 10, 10));
   // Exits are recognised by this flag. The first keeps its default side, which leaves it open to
   // everyone, while the other two are tied to teams 2 and 3.
   anySide->isExitZone = ownSide->isExitZone = otherSide->isExitZone = true;
   ownSide->exitZoneTeam = 2;
   otherSide->exitZoneTeam = 3;
   for (GameTrigger* trigger : {noGoA, noGoB, other, anySide, ownSide, otherSide})
      encounter->pushTrigger(trigger);
   UnitAIType* type = new UnitAIType();
   type->unitAIClass = gInternTable->intern("AI_TryToExit");
   type->stayOutOfTrigger = gInternTable->intern("NOGO_");
   ASSERT_TRUE(type->registerWithSim());
   GamePlayer* unit = addUnit(20, 2, Point2F(500, 500));
   ObjectiveInfo info;
   info.aiType = type;
   // An exit order takes its zones from the flagged triggers, so it resolves with all three
   // targets empty.
   info.targetName1 = gInternTable->intern("");
   info.targetName2 = info.targetName3 = info.targetName1;
   EXPECT_TRUE(info.process(*state, *unit));
   EXPECT_EQ(info.stayOutZones, Vector<GameTrigger*>({noGoA, noGoB})) << "a name prefix in any case";
   EXPECT_EQ(info.zones, Vector<GameTrigger*>({anySide, ownSide})) << "exits of no side or the unit's";
   EXPECT_TRUE(info.process(*state, *unit));
   EXPECT_EQ(info.stayOutZones.size(), 2u) << "each resolution starts from empty lists";
   EXPECT_EQ(info.zones.size(), 2u);
   type->deleteObject();
}

TEST_F(AIQueries, ForcingTheEndOfASideStatus)
{
   manager->activeTeam = 1;
   manager->playbackTime = 1000.0f;
   GamePlayer* side = addUnit(7, 1, Point2F(100, 100));
   side->sideStatus = 1;
   // The cancel order needs a current plan to go into, and the search below looks for it there.
   side->addPlan(DedavudeZozoroz::makeBasePlan(Point2F(100, 100)));
   GamePlayer* plain = addUnit(8, 2, Point2F(200, 100));
   eval("forceUnitCancelSideStatus(7);");
   eval("forceUnitCancelSideStatus(8);");
   // No unit has id 9; the call must simply leave the others as they are.
   eval("forceUnitCancelSideStatus(9);");
   EXPECT_EQ(side->sideStatus, 0);
   // The recorded time is 64 before the playback time of 1000.
   EXPECT_EQ(side->futureSideCancelTime, 936.0f);
   EXPECT_TRUE(side->friendlyAI);
   Vector<Order*> found;
   side->plans.getCurrentPlan()->findOrdersOfType(OT_CancelSideStatusAtTimeOrder, found, false, nullptr,
                                                  false, false, nullptr, false);
   // Exactly one order is expected, so a second one added by the same call would be caught.
   EXPECT_EQ(found.size(), 1u);
   EXPECT_EQ(plain->futureSideCancelTime, -1.0f) << "a unit without side status is left alone";
   EXPECT_FALSE(plain->friendlyAI);
}

TEST_F(AIQueries, ExplicitAIDetailsReachEveryKeptCopyOfTheUnit)
{
   UnitAIType* guard = new UnitAIType();
   guard->unitAIClass = gInternTable->intern("AI_DefendZone");
   ASSERT_TRUE(guard->registerWithSimNamed("fixtureGuardAI"));
   Sim::rootGroup()->addObject(guard);
   GamePlayer* live = addUnit(7, 1, Point2F(100, 100));
   GamePlayer* other = addUnit(8, 1, Point2F(200, 100));
   StrongRefPtr<TurnState> start = new TurnState();
   // The copy is taken before the call, so its unit 7 has no details yet and can get them only
   // from the call itself.
   state->copyTo(*start);
   manager->setTurnStartState(start);
   GamePlayer* entryUnit = new GamePlayer();
   entryUnit->id = 7;
   // The encounter's entry holds a third, separate object with id 7, outside both turn states.
   UnitEntry* entry = new UnitEntry();
   entry->unit = entryUnit;
   encounter->unitEntries.push_back(entry);

   const U64 before = state->stateHash();
   // The double space is deliberate: the stored text keeps it, while the split into arguments
   // skips it and makes no empty argument between vault and 12.
   eval("setUnitAIDetails(7, \"fixtureGuardAI vault  12\");");
   for (GamePlayer* unit : {live, start->findUnit(7), entryUnit})
   {
      ASSERT_NE(unit, nullptr);
      EXPECT_TRUE(unit->hasAIDetails);
      EXPECT_STREQ(unit->aiDetails, "fixtureGuardAI vault  12");
      EXPECT_EQ(unit->unitAI.type.get(), guard);
      EXPECT_STREQ(unit->unitAI.arguments[0], "vault");
      EXPECT_STREQ(unit->unitAI.arguments[1], "12");
      EXPECT_STREQ(unit->unitAI.arguments[2], "");
   }
   EXPECT_FALSE(other->hasAIDetails);
   EXPECT_FALSE(start->findUnit(8)->hasAIDetails);
   EXPECT_NE(state->stateHash(), before) << "the details are part of the state";
   // Equal hashes show that the live state and the turn-start copy received the same change.
   EXPECT_EQ(state->stateHash(), start->stateHash());

   // An unknown type falls back after its log line; an unknown unit changes nothing.
   VL2Test::ConsoleCapture console;
   eval("setUnitAIDetails(8, \"fixtureNoSuchAI\");");
   EXPECT_TRUE(console.contains("Could not find UnitAIType: fixtureNoSuchAI"));
   // The details are still marked as set when the type is unknown.
   EXPECT_TRUE(other->hasAIDetails);
   eval("setUnitAIDetails(99, \"fixtureGuardAI\");");
   manager->setTurnStartState(nullptr);
}

} // namespace
