// Pasting a zone's content from a template encounter into the level: what is copied, moved and
// turned, what is cleared first, what dontPasteHere, noCivsHere and group zones keep out, the
// generator's records, and the dry run that predicts a paste.

#include "game/encounter/contentPaste.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/gameVariables.h"
#include "game/plans/order.h"
#include "game/world/encounterLight.h"
#include "game/world/objectBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

namespace ContentPasteTest
{
using LevelPrepTest::LevelFixture;

class ContentPaste : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      Con::evaluateScript(
          "$genId = 40; function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }");
      templateObject = new ScriptEncounter();
      ASSERT_TRUE(templateObject->registerWithSimNamed("pasteTemplate"));
      templateObject->newEncounter();
      source = templateObject->getEncounter();
   }
   void TearDown() override
   {
      gLaissezFairePasting = false;
      templateObject->deleteObject();
      LevelFixture::TearDown();
   }

   /// Both encounters empty again, the generator's records cleared.
   void reset()
   {
      gLaissezFairePasting = false;
      script->newEncounter();
      encounter = script->getEncounter();
      templateObject->newEncounter();
      source = templateObject->getEncounter();
      script->pasteRecords = ContentPasteRecords();
   }

   GameTrigger* sourceZone(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      GameTrigger* trigger = new GameTrigger(name, RectF(x, y, w, h));
      source->pushTrigger(trigger);
      return trigger;
   }
   WallBase* sourceWall(F32 x, F32 y, F32 w, F32 h)
   {
      WallBase* made = GameTest::makeBoxWall(x, y, w, h);
      source->terrain->walls.push_back(made);
      return made;
   }
   ObjectBase* mine(Encounter& into, F32 x, F32 y, S32 id = 7)
   {
      ObjectBase* made = createNewObjectOfType(OT_Mine);
      made->setRect(RectF(x - 2.0f, y - 2.0f, 4.0f, 4.0f));
      made->position.set(x, y);
      made->id = id;
      into.objects.push_back(made);
      return made;
   }
   EncounterLight* light(Encounter& into, F32 x, F32 y)
   {
      EncounterLight* made = new EncounterLight;
      made->position.set(x, y);
      into.terrain->lights.push_back(made);
      return made;
   }
   UnitEntry* sourceUnit(S32 team, const Point2F& from, const Point2F& to,
                         const char* text = "guard*10*enemy")
   {
      source->addUnit(from, team, nullptr, text, false);
      UnitEntry* entry = source->unitEntries.last();
      entry->plans.clear();
      StrongRefPtr<Plan> plan(GameTest::stayMoveStayPlan(from, to));
      plan->unitId = entry->unit->id;
      entry->plans.push_back(plan);
      return entry;
   }

   S32 paste(GameTrigger* zone, const Point2F& offset, bool rotate = false, F32 angle = 0.0f,
             const Point2F& pivot = Point2F(), bool copySource = false, const char* copyName = "",
             Encounter* into = nullptr, const char* tag = "")
   {
      return source->pasteTriggerContent(into ? into : encounter, *zone, offset, rotate, angle, pivot,
                                         copySource, copyName, false, 0.0f, script, gInternTable->intern(tag),
                                         false);
   }

   bool hasWallAt(const Encounter& in, F32 x, F32 y) const
   {
      for (const WallBase* wall : in.terrain->walls)
         if (std::fabs(wall->worldRect.point.x - x) < 0.01f && std::fabs(wall->worldRect.point.y - y) < 0.01f)
            return true;
      return false;
   }
   S32 countNamed(const Encounter& in, const char* prefix) const
   {
      Vector<GameTrigger*> found;
      in.findTriggersWithPrefix(prefix, found);
      return S32(found.size());
   }

   ScriptEncounter* templateObject = nullptr;
   Encounter* source = nullptr;
};

// The edge cases a paste must get right, one row each: the row builds both encounters, pastes and
// checks.
TEST_F(ContentPaste, EdgeCases)
{
   struct Row
   {
      const char* what;
      std::function<void()> run;
   } rows[] = {
       {"into itself with no move: contents doubled, originals of copied units marked",
        [&]
        {
           GameTrigger* s = sourceZone("room_a", 0, 0, 100, 100);
           sourceWall(10, 10, 10, 10);
           mine(*source, 50, 50);
           UnitEntry* original = sourceUnit(1, Point2F(30, 30), Point2F(40, 40));
           sourceUnit(1, Point2F(300, 300), Point2F(310, 310));
           EXPECT_EQ(paste(s, Point2F(), false, 0.0f, Point2F(), false, "", source), 2);
           EXPECT_EQ(source->terrain->walls.size(), 2u);
           ASSERT_EQ(source->objects.size(), 2u);
           EXPECT_EQ(source->objects[1]->position, Point2F(50, 50));
           EXPECT_NE(source->objects[1]->id, source->objects[0]->id);
           ASSERT_EQ(source->unitEntries.size(), 3u);
           EXPECT_EQ(original->copied, 1);
           EXPECT_EQ(source->unitEntries[1]->copied, 0);
           EXPECT_EQ(source->unitEntries[2]->startPosition(), Point2F(30, 30));
        }},
       {"a delHereBeforePasting zone clears the destination first; the pasted wall under it stays",
        [&]
        {
           GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
           sourceZone("delHereBeforePasting_a", 0, 0, 50, 50);
           sourceWall(10, 10, 10, 10);
           wall(1030, 1030, 5, 5);
           wall(1035, 1005, 5, 5)->keep = true;
           wall(1500, 1500, 10, 10);
           mine(*encounter, 1040, 1040, 3);
           paste(s, Point2F(1000, 1000));
           EXPECT_EQ(encounter->terrain->walls.size(), 3u);
           EXPECT_TRUE(hasWallAt(*encounter, 1010, 1010));
           EXPECT_TRUE(hasWallAt(*encounter, 1035, 1005)); // exempt from erasing
           EXPECT_TRUE(hasWallAt(*encounter, 1500, 1500));
           EXPECT_FALSE(hasWallAt(*encounter, 1030, 1030));
           EXPECT_TRUE(encounter->objects.empty());
           EXPECT_EQ(countNamed(*encounter, "delHereBeforePasting"), 1); // the zone itself is pasted
        }},
       {"a destination without terrain still has its objects cleared under delHereBeforePasting",
        [&]
        {
           GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
           sourceZone("delHereBeforePasting_a", 0, 0, 50, 50);
           encounter->terrain = nullptr;
           mine(*encounter, 1040, 1040, 3);
           mine(*encounter, 1500, 1500, 4);
           paste(s, Point2F(1000, 1000));
           ASSERT_EQ(encounter->objects.size(), 1u);
           EXPECT_EQ(encounter->objects[0]->id, 4);
        }},
       {"laissez-faire pasting lands walls, lights and objects on dontPasteHere, not zones or groups",
        [&]
        {
           gLaissezFairePasting = true;
           zone("dontPasteHere_a", 1000, 1000, 100, 100);
           GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
           sourceZone("room_x", 10, 10, 10, 10);
           sourceZone("extendedBoundingBox_g", 50, 50, 40, 40);
           sourceWall(10, 10, 10, 10);
           sourceWall(60, 60, 10, 10); // in the group, which lands on dontPasteHere
           light(*source, 20, 20);
           mine(*source, 30, 30);
           EXPECT_EQ(paste(s, Point2F(1000, 1000)), 2);
           EXPECT_TRUE(hasWallAt(*encounter, 1010, 1010));
           EXPECT_FALSE(hasWallAt(*encounter, 1060, 1060));
           EXPECT_EQ(encounter->terrain->lights.size(), 1u);
           EXPECT_EQ(encounter->objects.size(), 1u);
           EXPECT_EQ(countNamed(*encounter, "room_x"), 0);
           EXPECT_EQ(countNamed(*encounter, "extendedBoundingBox_g"), 1);
        }},
       {"a group reaching out of the source zone keeps its content out; its zone is still copied",
        [&]
        {
           GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
           sourceZone("extendedBoundingBox_g", 80, 80, 70, 70);
           sourceWall(85, 85, 10, 10);
           sourceWall(10, 10, 10, 10);
           light(*source, 90, 90);
           mine(*source, 88, 88);
           EXPECT_EQ(paste(s, Point2F(1000, 0)), 1);
           EXPECT_TRUE(hasWallAt(*encounter, 1010, 10));
           EXPECT_TRUE(encounter->terrain->lights.empty());
           EXPECT_TRUE(encounter->objects.empty());
           EXPECT_EQ(countNamed(*encounter, "extendedBoundingBox_g*"), 1);
        }},
       {"a team-3 unit whose plan leaves the zone is neither copied nor recorded",
        [&]
        {
           GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
           sourceUnit(3, Point2F(20, 20), Point2F(200, 20));
           paste(s, Point2F(1000, 0));
           EXPECT_TRUE(encounter->unitEntries.empty());
           EXPECT_TRUE(script->pasteRecords.metaPlanMoves.empty());
           EXPECT_TRUE(script->pasteRecords.pastedUnitIdMap.empty());
        }},
       {"fog and ai_ zones keep their names; other zones, the clearing copy and zone copies dropped on "
        "dontPasteHere each draw a level-generation number",
        [&]
        {
           zone("dontPasteHere_a", 0, 580, 20, 20);
           GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
           sourceZone("delHereBeforePasting_a", 0, 0, 5, 5);
           sourceZone("fogZone_a", 10, 10, 20, 20);
           sourceZone("ai_patrol", 40, 40, 10, 10);
           sourceZone("room_x", 5, 85, 10, 10);
           sourceZone("room_b", 60, 60, 20, 20);
           sourceZone("gameZone", 1, 1, 98, 98);
           Con::evaluateScript("$genId = 40;");
           paste(s, Point2F(0, 500));
           EXPECT_NE(encounter->findTrigger("delHereBeforePasting_a*41"), nullptr);
           EXPECT_NE(encounter->findTrigger("fogZone_a"), nullptr);
           EXPECT_NE(encounter->findTrigger("ai_patrol"), nullptr);
           EXPECT_EQ(countNamed(*encounter, "room_x"), 0);
           EXPECT_NE(encounter->findTrigger("room_b*43"), nullptr);
           EXPECT_EQ(countNamed(*encounter, "gameZone"), 0);
           EXPECT_EQ(encounter->triggers.size(), 5u);
        }},
       {"the copy of the source zone is never refused by a dontPasteHere zone",
        [&]
        {
           zone("dontPasteHere_a", 1000, 1000, 100, 100);
           GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
           sourceZone("room_c", 10, 10, 10, 10);
           paste(s, Point2F(1000, 1000), false, 0.0f, Point2F(), true, "pastedSrc");
           GameTrigger* copy = encounter->findTrigger("pastedSrc");
           ASSERT_NE(copy, nullptr);
           EXPECT_EQ(copy->rect, RectF(1000, 1000, 100, 100));
           EXPECT_EQ(countNamed(*encounter, "room_c"), 0);
           ASSERT_EQ(script->pasteRecords.lastPastedTriggers.size(), 1u);
           EXPECT_EQ(encounter->findTriggerBySerial(script->pasteRecords.lastPastedTriggers[0]), copy);
        }},
       {"asked for, a wall near the zone's edge is flagged as pasted over it; one well inside is not",
        [&]
        {
           GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
           sourceWall(85, 85, 10, 10);
           sourceWall(40, 40, 10, 10);
           for (const bool flag : {true, false})
           {
              const F32 x = flag ? 1000.0f : 2000.0f;
              EXPECT_EQ(source->pasteTriggerContent(encounter, *s, Point2F(x, 0), false, 0.0f, Point2F(),
                                                    false, "", false, 0.0f, script, gInternTable->intern(""),
                                                    flag),
                        2);
              for (const WallBase* w : encounter->terrain->walls)
              {
                 if (w->worldRect.point.x >= x)
                 {
                    EXPECT_EQ(bool(w->pastedOverEdge), flag && w->worldRect.point.x > x + 50.0f)
                        << flag << " " << w->worldRect.point.x;
                 }
              }
           }
           EXPECT_EQ(encounter->terrain->walls.size(), 4u);
        }},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      reset();
      row.run();
   }
}

// A turned paste: walls, lights, units and their plans turn about the pivot, and the unit's heading
// field takes the turn; the unit tag and the template's tags follow the unit.
TEST_F(ContentPaste, TurnedPasteMovesEveryKindOfContent)
{
   GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
   sourceWall(40, 10, 20, 10);
   light(*source, 50, 20);
   UnitEntry* entry = sourceUnit(1, Point2F(50, 30), Point2F(50, 40));
   entry->zoneTags.push_back(gInternTable->intern("earlier"));
   // Moved by (1000, 0), then a quarter turn counter-clockwise about (1050, 50).
   paste(s, Point2F(1000, 0), true, 90.0f, Point2F(1050, 50), false, "", nullptr, "fitgen_piece");
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   const RectF& r = encounter->terrain->walls[0]->worldRect;
   EXPECT_NEAR(r.point.x, 1080.0f, 0.01f);
   EXPECT_NEAR(r.point.y, 40.0f, 0.01f);
   EXPECT_NEAR(r.extent.x, 10.0f, 0.01f);
   EXPECT_NEAR(r.extent.y, 20.0f, 0.01f);
   ASSERT_EQ(encounter->terrain->lights.size(), 1u);
   EXPECT_NEAR(encounter->terrain->lights[0]->position.x, 1080.0f, 0.01f);
   EXPECT_NEAR(encounter->terrain->lights[0]->position.y, 50.0f, 0.01f);
   ASSERT_EQ(encounter->unitEntries.size(), 1u);
   UnitEntry* copy = encounter->unitEntries[0];
   EXPECT_NEAR(copy->startPosition().x, 1070.0f, 0.01f);
   EXPECT_NEAR(copy->startPosition().y, 50.0f, 0.01f);
   EXPECT_NEAR(copy->unit->getPosition().x, 1070.0f, 0.01f);
   const Point2F end = copy->plans[0]->edges.last()->getStartWaypoint().position;
   EXPECT_NEAR(end.x, 1060.0f, 0.01f);
   EXPECT_NEAR(end.y, 50.0f, 0.01f);
   EXPECT_STREQ(copy->unit->nameString, "guard*100*enemy");
   ASSERT_EQ(copy->zoneTags.size(), 2u);
   EXPECT_STREQ(copy->zoneTags[0], "earlier");
   EXPECT_STREQ(copy->zoneTags[1], "fitgen_piece");
   EXPECT_EQ(copy->plans[0]->unitId, copy->unit->id);
   ASSERT_EQ(script->pasteRecords.pastedUnitIdMap.size(), 1u);
   const PastedUnitId& id = script->pasteRecords.pastedUnitIdMap[0];
   EXPECT_EQ(id.sourceEncounter, source->serial);
   EXPECT_EQ(id.sourceUnitId, entry->unit->id);
   EXPECT_EQ(id.newUnitId, copy->unit->id);
}

// A civilian side unit whose pasted plan touches a noCivsHere zone is dropped again; its id record
// stays. Units of other sides go in. The dropped civilian counts as left behind: its stays inside
// the zone are recorded for the meta moves, the copied unit's are not.
TEST_F(ContentPaste, CiviliansStayOutOfNoCivsZones)
{
   zone("noCivsHerePlease_a", 1000, 0, 30, 100);
   GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
   UnitEntry* civilian = sourceUnit(2, Point2F(50, 50), Point2F(10, 50), "civ*0*sideUnitCiv");
   sourceUnit(1, Point2F(50, 50), Point2F(10, 50));
   paste(s, Point2F(1000, 0));
   ASSERT_EQ(encounter->unitEntries.size(), 1u);
   EXPECT_EQ(encounter->unitEntries[0]->unit->team, 1);
   EXPECT_EQ(script->pasteRecords.pastedUnitIdMap.size(), 2u);

   const Vector<MetaPlanMove>& moves = script->pasteRecords.metaPlanMoves;
   ASSERT_EQ(moves.size(), 2u);
   const S32 edges[2] = {0, 2};
   const Point2F points[2] = {Point2F(1050, 50), Point2F(1010, 50)};
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_EQ(moves[i].unitId, civilian->unit->id);
      EXPECT_EQ(moves[i].isOrder, 0);
      EXPECT_EQ(moves[i].edgeIndex, edges[i]);
      EXPECT_NEAR(moves[i].newPoint.x, points[i].x, 0.01f);
      EXPECT_NEAR(moves[i].newPoint.y, points[i].y, 0.01f);
   }
}

// Units that stay behind leave a record for each waypoint of a stay and each aimed order target
// inside the zone, carrying the transformed point.
TEST_F(ContentPaste, PlanPointsOfUnitsLeftBehindAreRecorded)
{
   GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
   UnitEntry* outside = sourceUnit(1, Point2F(300, 300), Point2F(50, 60));
   Order* fire = createOrderOfType(OT_IndirectFireOrder);
   ASSERT_NE(fire, nullptr);
   fire->targetPoint.set(20, 30);
   OrderStack* stack = new OrderStack();
   stack->orders.push_back(fire);
   outside->plans[0]->edges[0]->stacks.push_back(stack);
   Order* other = createOrderOfType(OT_IndirectFireOrder);
   other->targetPoint.set(500, 500); // outside: not recorded
   stack->orders.push_back(other);
   sourceUnit(3, Point2F(400, 400), Point2F(60, 60)); // team 3 is never recorded

   paste(s, Point2F(1000, 0), true, 90.0f, Point2F(1000, 0));
   EXPECT_TRUE(encounter->unitEntries.empty());
   const Vector<MetaPlanMove>& moves = script->pasteRecords.metaPlanMoves;
   ASSERT_EQ(moves.size(), 2u);
   // The order target of the first stay, then the last stay at (50, 60).
   EXPECT_EQ(moves[0].isOrder, 1);
   EXPECT_EQ(moves[0].edgeIndex, 0);
   EXPECT_EQ(moves[0].stackIndex, 0);
   EXPECT_EQ(moves[0].orderIndex, 0);
   EXPECT_NEAR(moves[0].newPoint.x, 970.0f, 0.01f);
   EXPECT_NEAR(moves[0].newPoint.y, 20.0f, 0.01f);
   EXPECT_EQ(moves[1].isOrder, 0);
   EXPECT_EQ(moves[1].planIndex, 0);
   EXPECT_EQ(moves[1].edgeIndex, 2);
   EXPECT_NEAR(moves[1].newPoint.x, 940.0f, 0.01f);
   EXPECT_NEAR(moves[1].newPoint.y, 50.0f, 0.01f);
   for (const MetaPlanMove& move : moves)
   {
      EXPECT_EQ(move.sourceEncounter, source->serial);
      EXPECT_EQ(move.unitId, outside->unit->id);
      EXPECT_EQ(move.reserved, -1);
   }
}

// The dry run predicts the paste: on 200 random windows of a template full of walls and mines, with
// a dontPasteHere zone in the destination, it counts what the paste places and sums its wall areas.
TEST_F(ContentPaste, MeasureEqualsThePasteItPredicts)
{
   for (S32 i = 0; i < 12; i++)
      for (S32 j = 0; j < 12; j++)
      {
         sourceWall(F32(i) * 80.0f + 5.0f, F32(j) * 80.0f + 5.0f, F32(10 + (i * j) % 30),
                    F32(8 + (i + j) % 20));
         if ((i + j) % 3 == 0)
            mine(*source, F32(i) * 80.0f + 60.0f, F32(j) * 80.0f + 60.0f, 100 + i * 12 + j);
      }
   MRandomLCG random(77);
   for (S32 k = 0; k < 200; k++)
   {
      SCOPED_TRACE(k);
      script->newEncounter();
      encounter = script->getEncounter();
      zone("dontPasteHere_a", 2000, 2000, 150, 120);
      GameTrigger window("temp", RectF(0, 0, 300, 250));
      window.setPosition(Point2F(random.randomUnit() * 700.0f, random.randomUnit() * 700.0f));
      const Point2F offset = Point2F(1900, 1900) - window.rect.point;
      F32 area = -1.0f;
      const S32 predicted =
          source->measureContentPaste(encounter, window, offset, false, -1.0f, Point2F(-1, -1), area);
      const S32 placed =
          source->pasteTriggerContent(encounter, window, offset, false, -1.0f, Point2F(-1, -1), false, "",
                                      false, 0.0f, script, gInternTable->emptyEntry(), false);
      EXPECT_EQ(predicted, placed);
      F32 pastedArea = 0.0f;
      for (const WallBase* wall : encounter->terrain->walls)
         pastedArea += wall->worldRect.extent.x * wall->worldRect.extent.y;
      EXPECT_NEAR(area, pastedArea, 0.01f);
      EXPECT_EQ(S32(encounter->terrain->walls.size() + encounter->objects.size()), placed);
   }
}

// A search measures many windows with the template's outlines worked out once: every window, also
// one whose sides run exactly along walls' sides, counts and sums what the measure without them
// does, for turned walls and objects too, and after the template changed under the outlines.
TEST_F(ContentPaste, MeasureWithOutlinesWorkedOutOnceEqualsTheMeasureWithout)
{
   Vector<WallBase*> walls;
   for (S32 i = 0; i < 10; i++)
      for (S32 j = 0; j < 10; j++)
      {
         WallBase* wall = sourceWall(F32(i) * 60.0f + 5.0f, F32(j) * 60.0f + 5.0f, F32(10 + (i * j) % 25),
                                     F32(8 + (i + j) % 15));
         if ((i + j) % 4 == 1)
         {
            wall->rotation = F32(15 * (i + j));
            wall->updateWorldRect();
         }
         walls.push_back(wall);
         if ((i + 2 * j) % 5 == 0)
            mine(*source, F32(i) * 60.0f + 40.0f, F32(j) * 60.0f + 40.0f, 300 + i * 10 + j);
      }
   zone("dontPasteHere_a", 2000, 2000, 80, 60);
   MRandomLCG random(5);
   auto compare = [&](const ContentOutlines& outlines, const char* what)
   {
      for (S32 k = 0; k < 160; k++)
      {
         SCOPED_TRACE(testing::Message() << what << " window " << k);
         GameTrigger window("temp", RectF(0, 0, 150, 120));
         if (k % 2)
         {
            // Corners on a wall's corner, the window's sides running along the wall's, or one unit
            // beyond them (the window's box is half open: a point on its far side is outside).
            U32 pick = std::min(U32(random.randomUnit() * F32(walls.size())), walls.size() - 1);
            while (walls[pick]->rotation != 0.0f)
               pick = (pick + 1) % walls.size();
            const RectF& r = walls[pick]->worldRect;
            const F32 beyond = k % 6 == 5 ? 1.0f : 0.0f;
            window.setPosition(k % 6 == 1 ? r.point
                                          : Point2F(r.point.x + r.extent.x - 150.0f + beyond,
                                                    r.point.y + r.extent.y - 120.0f + beyond));
         }
         else
            window.setPosition(Point2F(random.randomUnit() * 500.0f, random.randomUnit() * 500.0f));
         // Random windows land across the dontPasteHere zone, the others beside it.
         const Point2F offset = (k % 2 ? Point2F(1000, 1000) : Point2F(1950, 1950)) - window.rect.point;
         F32 plainArea = -1.0f, fastArea = -2.0f;
         const S32 plain =
             source->measureContentPaste(encounter, window, offset, false, 0.0f, Point2F(), plainArea);
         const S32 fast = source->measureContentPaste(encounter, window, offset, false, 0.0f, Point2F(),
                                                      fastArea, &outlines);
         EXPECT_EQ(fast, plain);
         EXPECT_EQ(fastArea, plainArea);
      }
   };
   ContentOutlines outlines;
   outlines.build(*source);
   compare(outlines, "unchanged");
   // A wall put in front and a mine taken out: the outlines no longer line up with the lists.
   source->terrain->walls.push_front(GameTest::makeBoxWall(100, 100, 30, 30));
   ObjectBase* taken = source->objects.last();
   source->objects.pop_back();
   compare(outlines, "changed");
   taken->deleteSelf();
}

// The dry run changes nothing and draws no level-generation number; without a destination it makes
// no dontPasteHere test.
TEST_F(ContentPaste, MeasureLeavesBothEncountersAlone)
{
   zone("dontPasteHere_a", 1000, 1000, 100, 100);
   GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
   sourceZone("room_a", 10, 10, 10, 10);
   sourceWall(10, 10, 10, 20);
   const std::string before = savedBytes();
   F32 area = 0.0f;
   EXPECT_EQ(source->measureContentPaste(encounter, *s, Point2F(1000, 1000), false, 0.0f, Point2F(), area),
             0);
   EXPECT_EQ(area, 0.0f);
   EXPECT_EQ(source->measureContentPaste(nullptr, *s, Point2F(1000, 1000), false, 0.0f, Point2F(), area), 1);
   EXPECT_EQ(area, 200.0f);
   EXPECT_EQ(savedBytes(), before);
   EXPECT_EQ(eval("$genId;"), "40");
}

// A paste needs a destination and a generator; a source zone that is not finite is refused. Each
// refusal prints a line and leaves the level unchanged.
TEST_F(ContentPaste, RefusalsChangeNothing)
{
   GameTrigger* s = sourceZone("src", 0, 0, 100, 100);
   sourceWall(10, 10, 10, 10);
   GameTrigger broken("src_broken", RectF(0, 0, 100, 100));
   broken.offset.x = std::nanf("");
   struct Row
   {
      const char* what;
      std::function<S32()> call;
      const char* line;
   } rows[] = {
       {"no generator",
        [&]
        {
           return source->pasteTriggerContent(encounter, *s, Point2F(), false, 0.0f, Point2F(), false, "",
                                              false, 0.0f, nullptr, gInternTable->emptyEntry(), false);
        },
        "pasteTriggerContent: no generator given"},
       {"no destination",
        [&]
        {
           return source->pasteTriggerContent(nullptr, *s, Point2F(), false, 0.0f, Point2F(), false, "",
                                              false, 0.0f, script, gInternTable->emptyEntry(), false);
        },
        "pasteTriggerContent: no destination given"},
       {"zone not finite", [&] { return paste(&broken, Point2F(5, 5)); },
        "pasteTriggerContent: zone src_broken"},
   };
   for (const Row& row : rows)
   {
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(row.call(), 0) << row.what;
      EXPECT_TRUE(console.contains(row.line)) << row.what;
      EXPECT_EQ(savedBytes(), before) << row.what;
   }
}

// Records name the source encounter by its serial: a template freed after a paste and a new one made
// at the very same address are told apart.
TEST_F(ContentPaste, RecordsTellApartEncountersAtTheSameAddress)
{
   alignas(Encounter) unsigned char storage[sizeof(Encounter)];
   Encounter* first = new (storage) Encounter();
   GameTrigger* s = new GameTrigger("src", RectF(0, 0, 100, 100));
   first->pushTrigger(s);
   first->addUnit(Point2F(50, 50), 1, nullptr, "a*0", false);
   first->addUnit(Point2F(500, 50), 1, nullptr, "b*0", false);
   // The second stays behind, its plan ending inside the zone.
   first->unitEntries[1]->plans[0] = GameTest::stayMoveStayPlan(Point2F(500, 50), Point2F(60, 60));
   first->pasteTriggerContent(encounter, *s, Point2F(1000, 0), false, 0.0f, Point2F(), false, "", false, 0.0f,
                              script, gInternTable->emptyEntry(), false);
   const U32 firstSerial = first->serial;
   first->~Encounter();

   Encounter* second = new (storage) Encounter();
   ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
   EXPECT_NE(second->serial, firstSerial);
   ASSERT_EQ(script->pasteRecords.pastedUnitIdMap.size(), 1u);
   EXPECT_EQ(script->pasteRecords.pastedUnitIdMap[0].sourceEncounter, firstSerial);
   ASSERT_FALSE(script->pasteRecords.metaPlanMoves.empty());
   for (const MetaPlanMove& move : script->pasteRecords.metaPlanMoves)
      EXPECT_EQ(move.sourceEncounter, firstSerial);

   // The new template's unit 2 is pasted: the freed template's move for its own unit 2 must not land
   // on the copy.
   GameTrigger* s2 = new GameTrigger("src", RectF(0, 0, 100, 100));
   second->pushTrigger(s2);
   second->addUnit(Point2F(500, 500), 1, nullptr, "c*0", false);
   second->addUnit(Point2F(50, 50), 1, nullptr, "d*0", false);
   second->unitEntries[1]->plans[0] = GameTest::stayMoveStayPlan(Point2F(50, 50), Point2F(70, 70));
   ASSERT_EQ(second->unitEntries[1]->unit->id, 2);
   second->pasteTriggerContent(encounter, *s2, Point2F(1000, 0), false, 0.0f, Point2F(), false, "", false,
                               0.0f, script, gInternTable->emptyEntry(), false);
   second->~Encounter();
   UnitEntry* copy = encounter->unitEntries.last();
   eval("prep.performMetaPlanMoves();");
   EXPECT_EQ(copy->plans[0]->edges[2]->getStartWaypoint().position, Point2F(1070, 70));
   EXPECT_TRUE(script->pasteRecords.metaPlanMoves.empty());
}

// A template unit copied by one paste takes along the plan points that a second paste of another
// region moved: its stay, the move into it and an aimed order's target.
TEST_F(ContentPaste, PlanMovesFollowAcrossPastes)
{
   GameTrigger* start = sourceZone("startArea", 0, 0, 100, 100);
   GameTrigger* goal = sourceZone("goalArea", 200, 0, 100, 100);
   UnitEntry* walker = sourceUnit(1, Point2F(50, 50), Point2F(250, 50));
   Order* fire = createOrderOfType(OT_IndirectFireOrder);
   fire->targetPoint.set(260, 60);
   OrderStack* stack = new OrderStack();
   stack->orders.push_back(fire);
   walker->plans[0]->edges[0]->stacks.push_back(stack);

   eval("prep.initMetaMissionStuff();");
   paste(start, Point2F(1000, 0));
   ASSERT_EQ(encounter->unitEntries.size(), 1u);
   paste(goal, Point2F(2000, 500)); // the walker stays behind: its stay and target are recorded
   ASSERT_EQ(script->pasteRecords.metaPlanMoves.size(), 2u);
   eval("prep.performMetaPlanMoves();");
   Plan& plan = *encounter->unitEntries[0]->plans[0];
   EXPECT_EQ(plan.edges[2]->getStartWaypoint().position, Point2F(2250, 550));
   EXPECT_EQ(plan.edges[1]->getEndWaypoint().position, Point2F(2250, 550));
   EXPECT_EQ(plan.edges[0]->getStartWaypoint().position, Point2F(1050, 50));
   EXPECT_EQ(plan.edges[0]->stacks[0]->orders[0]->targetPoint, Point2F(2260, 560));
   EXPECT_TRUE(script->pasteRecords.metaPlanMoves.empty());

   // Moves recorded before the meta-mission work starts are dropped by it.
   paste(goal, Point2F(3000, 0));
   eval("prep.initMetaMissionStuff();");
   eval("prep.performMetaPlanMoves();");
   EXPECT_EQ(plan.edges[2]->getStartWaypoint().position, Point2F(2250, 550));
}

// Without a level to apply them to, the recorded moves are kept for a later call.
TEST_F(ContentPaste, PlanMovesWaitForALevel)
{
   ScriptEncounter* bare = new ScriptEncounter();
   ASSERT_TRUE(bare->registerWithSimNamed("bareGenerator"));
   bare->pasteRecords.metaPlanMoves.push_back(MetaPlanMove());
   VL2Test::ConsoleCapture capture;
   eval("bareGenerator.performMetaPlanMoves();");
   EXPECT_TRUE(capture.contains("No encounter loaded"));
   EXPECT_EQ(bare->pasteRecords.metaPlanMoves.size(), 1u);
   bare->deleteObject();
}
// Moves for the level's own units take their id as it is; orders other than the two aimed kinds and
// indices that fit nothing are left alone.
TEST_F(ContentPaste, PlanMovesOfTheLevelsOwnUnitsAndMovesThatFitNothing)
{
   encounter->addUnit(Point2F(50, 50), 1, nullptr, "guard*10*enemy", false);
   UnitEntry* entry = encounter->unitEntries.last();
   const S32 id = entry->unit->id;
   entry->plans.clear();
   StrongRefPtr<Plan> plan(GameTest::stayMoveStayPlan(Point2F(50, 50), Point2F(250, 50)));
   plan->unitId = id;
   entry->plans.push_back(plan);
   OrderStack* stack = new OrderStack();
   const S32 kinds[] = {OT_IndirectFireOrder, OT_MoveAimFocusOrder, OT_DuckOrder};
   for (S32 kind : kinds)
   {
      Order* order = createOrderOfType(kind);
      order->targetPoint.set(1, 1);
      stack->orders.push_back(order);
   }
   plan->edges[1]->stacks.push_back(stack);

   // A map entry for the level's own unit would send the moves to a unit that is not there.
   PastedUnitId decoy;
   decoy.sourceEncounter = encounter->serial;
   decoy.sourceUnitId = id;
   decoy.newUnitId = 999;
   script->pasteRecords.pastedUnitIdMap.push_back(decoy);

   struct Row
   {
      S32 unit, planIndex, edgeIndex;
      F32 x;
      U8 isOrder;
      S32 stackIndex, orderIndex;
   };
   const Row rows[] = {
       {id, 0, 1, 60, 0, 0, 0},  {id, 0, 1, 300, 1, 0, 0}, {id, 0, 1, 310, 1, 0, 1},
       {id, 0, 1, 320, 1, 0, 2}, {id, 5, 1, 400, 0, 0, 0}, {id, 0, 9, 400, 0, 0, 0},
       {id, 0, 1, 400, 1, 3, 0}, {id, 0, 1, 400, 1, 0, 7}, {12345, 0, 1, 400, 0, 0, 0},
   };
   for (const Row& row : rows)
   {
      MetaPlanMove move;
      move.sourceEncounter = encounter->serial;
      move.unitId = row.unit;
      move.planIndex = row.planIndex;
      move.edgeIndex = row.edgeIndex;
      move.newPoint.set(row.x, row.x);
      move.isOrder = row.isOrder;
      move.stackIndex = row.stackIndex;
      move.orderIndex = row.orderIndex;
      script->pasteRecords.metaPlanMoves.push_back(move);
   }
   eval("prep.performMetaPlanMoves();");

   EXPECT_EQ(plan->edges[0]->getEndWaypoint().position, Point2F(60, 60));
   EXPECT_EQ(plan->edges[1]->getStartWaypoint().position, Point2F(60, 60));
   EXPECT_EQ(plan->edges[2]->getStartWaypoint().position, Point2F(60, 60));
   EXPECT_EQ(stack->orders[0]->targetPoint, Point2F(300, 300));
   EXPECT_EQ(stack->orders[1]->targetPoint, Point2F(310, 310));
   EXPECT_EQ(stack->orders[2]->targetPoint, Point2F(1, 1));
   EXPECT_TRUE(script->pasteRecords.metaPlanMoves.empty());
}
} // namespace ContentPasteTest
