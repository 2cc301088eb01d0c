// Tracers and sniper trails: a tracer's settings copy without its prefab, its fade to release, the
// object it followed handed to the deferred deletion when it follows another, and its debug quad
// (none without length) queued as two blue triangles and a white line; a sniper trail's lines (the
// start stored twice, only the inner points wobble), its removal after 50 updates, and the whizz
// only on real ticks.

#include "game/world/weaponTrails.h"
#include "console/scriptEval.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "gfx/sim/debugDrawer.h"
#include "support/testSupport.h"

#include <cmath>
#include <string>

namespace
{
// Tests here change two switches, the global gDebugWeaponFX and the manager's duringRealTick, and
// neither may leak into the next test.
class WeaponTrailsTest : public GameTest::ManagerFixture
{
protected:
   void TearDown() override
   {
      // Both switches are cleared before the base teardown, while the inherited manager can still
      // be used.
      gDebugWeaponFX = false;
      manager->duringRealTick = false;
      ManagerFixture::TearDown();
   }
};
} // namespace

// Counts calls to fade() until the tracer lets go of its object. The call that clears followed is
// counted too, so the release falls in the 201st call. The limit of 1000 ends the loop if the
// release never comes.
TEST_F(WeaponTrailsTest, ATracerFadesOutInAbout200Ticks)
{
   // Declared before the tracer, so it is destroyed after it and the tracer never points at a dead
   // object.
   ObjectBase bullet;
   Tracer tracer(&bullet);
   EXPECT_EQ(tracer.followed, &bullet);
   S32 ticks = 0;
   while (tracer.followed && ticks < 1000)
   {
      tracer.fade();
      ticks++;
   }
   EXPECT_EQ(ticks, 201);
   EXPECT_FALSE(tracer.instance.isAttached());

   // The copy takes the settings, never the prefab or the object.
   Tracer source;
   source.start = Point3F(1, 2, 3);
   source.end = Point3F(4, 5, 6);
   source.alpha = 0.5f;
   source.width = 2.0f;
   // Source and copy are attached with different values, 9 and 3. A detached copy at the end
   // therefore shows that copySettingsTo drops what the destination already held, besides leaving
   // out what the source holds.
   source.instance.attach(9, 1);
   Tracer copy;
   copy.instance.attach(3, 1);
   source.copySettingsTo(copy);
   EXPECT_EQ(copy.start, source.start);
   EXPECT_EQ(copy.end, source.end);
   EXPECT_EQ(copy.alpha, 0.5f);
   EXPECT_EQ(copy.width, 2.0f);
   EXPECT_FALSE(copy.instance.isAttached());
   EXPECT_EQ(copy.followed, nullptr);
}

// Follows ownership through three objects on the heap: the first goes to the manager's delete
// list, the second is refused by it, and the third is still followed at the end. The last two are
// deleted by the test itself.
TEST_F(WeaponTrailsTest, AttachingElsewhereQueuesTheOldObjectForDeletion)
{
   ObjectBase* first = new ObjectBase();
   ObjectBase* second = new ObjectBase();
   Tracer tracer(first);
   EXPECT_TRUE(manager->deleteList().empty()) << "a first attach queues nothing";
   tracer.attach(first);
   EXPECT_TRUE(manager->deleteList().empty()) << "the followed object is never deleted under the tracer";
   tracer.attach(second);
   EXPECT_EQ(tracer.followed, second);
   ASSERT_EQ(manager->deleteList().size(), 1u);
   EXPECT_EQ(manager->deleteList()[0], first);
   // Empties the list, so that the later check for an empty list speaks about the second object
   // alone.
   manager->processDeleteList();

   // An object that looks corrupt is refused by the deferred deletion.
   ObjectBase* third = new ObjectBase();
   // This value makes the object look corrupt. It is set while the tracer still follows the
   // object, because the check runs when the next attach hands it over.
   second->lastSeenTime = 1.0e9f;
   VL2Test::ConsoleCapture capture;
   tracer.attach(third);
   EXPECT_TRUE(capture.contains("massive error: deleting a dodgy object"));
   EXPECT_TRUE(manager->deleteList().empty());
   EXPECT_EQ(tracer.followed, third);
   // The refused object was never queued, so it still belongs to the test; the tracer already
   // follows the third.
   delete second;
   // The tracer has to let go before the delete, since it outlives the third object until the end
   // of the scope.
   tracer.reset();
   delete third;
}

// Takes away one condition at a time: first the switch is on without a length, then both are met,
// then the length stays and the switch goes off.
TEST_F(WeaponTrailsTest, TheDebugQuadNeedsTheSwitchAndALength)
{
   Tracer tracer;
   tracer.start = Point3F(0, 0, 0);
   tracer.end = Point3F(0, 0, 0);
   Point3F corners[4];
   gDebugWeaponFX = true;
   EXPECT_FALSE(tracer.debugQuad(corners));
   tracer.end = Point3F(100, 0, 0);
   EXPECT_TRUE(tracer.debugQuad(corners));
   // Half a unit to either side of the shot, at height 0.01.
   EXPECT_NEAR((corners[0] - corners[1]).len(), 1.0f * (corners[2] - corners[3]).len(), 1e-5f);
   EXPECT_EQ(corners[0].z, 0.01f);
   gDebugWeaponFX = false;
   EXPECT_FALSE(tracer.debugQuad(corners));
}

// The drawer's list runs from newest to oldest. The quad's two triangles are queued first and the
// line last, so the walk from newest() meets the line, the second triangle, the first triangle and
// then whatever was there before.
TEST_F(WeaponTrailsTest, TheDebugDrawQueuesTheQuadInBlueAndTheShotInWhite)
{
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_TRUE(drawer->isDrawing());
   Tracer tracer;
   tracer.start = Point3F(10, 20, 0);
   // Yellow, so that the blue and white found below cannot have come from the tracer's own colour.
   tracer.colour = ColorF(1, 1, 0, 1);
   const struct
   {
      bool debug;
      Point3F end;
      bool queues;
   } rows[] = {{false, Point3F(110, 20, 0), false},
               {true, Point3F(10, 20, 0), false},
               {true, Point3F(110, 20, 0), true}};
   for (const auto& row : rows)
   {
      gDebugWeaponFX = row.debug;
      tracer.end = row.end;
      // Marks the head of the list. If it is unchanged, nothing was queued; if it is found again
      // after three steps, exactly three primitives were.
      const DebugDrawer::DebugPrimitive* before = drawer->newest();
      tracer.debugDraw();
      const DebugDrawer::DebugPrimitive* line = drawer->newest();
      if (!row.queues)
      {
         EXPECT_EQ(line, before) << row.debug;
         continue;
      }
      Point3F corners[4];
      ASSERT_TRUE(tracer.debugQuad(corners));
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->kind, DebugDrawer::Line);
      EXPECT_TRUE(line->color == ColorF(1, 1, 1, 1));
      Point3F from = gameToWorldCoord(tracer.start, true), to = gameToWorldCoord(tracer.end, true);
      // The line is drawn flat at the quad's height, whatever height the conversion gives.
      from.z = to.z = 0.01f;
      EXPECT_NEAR((line->a - from).len(), 0.0f, 1e-5f);
      EXPECT_NEAR((line->b - to).len(), 0.0f, 1e-5f);
      const DebugDrawer::DebugPrimitive* second = line->next;
      ASSERT_NE(second, nullptr);
      const DebugDrawer::DebugPrimitive* first = second->next;
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first->next, before);
      // The corners run round the quad, so both triangles share the diagonal from corner 0 to
      // corner 2.
      const Point3F* wanted[2][3] = {{&corners[0], &corners[1], &corners[2]},
                                     {&corners[0], &corners[2], &corners[3]}};
      const DebugDrawer::DebugPrimitive* tris[2] = {first, second};
      for (S32 i = 0; i < 2; i++)
      {
         EXPECT_EQ(tris[i]->kind, DebugDrawer::Tri) << i;
         EXPECT_TRUE(tris[i]->color == ColorF(0, 0, 1, 1)) << i;
         EXPECT_EQ(tris[i]->a, *wanted[i][0]) << i;
         EXPECT_EQ(tris[i]->b, *wanted[i][1]) << i;
         EXPECT_EQ(tris[i]->c, *wanted[i][2]) << i;
      }
   }
}

// With a shot from x = 10 to x = 22, the points after the doubled start lie at 15 and 20, 5 apart,
// and the end closes the line after a last gap of 2.
TEST_F(WeaponTrailsTest, ATwelveUnitShotHasFivePointsAndOnlyTheInnerOnesWobble)
{
   const Point3F start(10, 20, 5), end(22, 20, 5);
   SniperTrail trail(start, end);
   ASSERT_EQ(trail.lineA.size(), 5u);
   ASSERT_EQ(trail.lineB.size(), 5u);
   const Point3F expected[5] = {start, start, Point3F(15, 20, 5), Point3F(20, 20, 5), end};
   for (S32 i = 0; i < 5; i++)
      EXPECT_EQ(trail.lineA[U32(i)], expected[i]);
   // The shot runs along +x, so the sideways direction is -y, and a wobble along it must leave x
   // untouched.
   EXPECT_NEAR((trail.side - Point3F(0, -1, 0)).len(), 0.0f, 1e-6f);

   S32 updates = 0;
   while (!trail.finished())
   {
      trail.update();
      updates++;
      ASSERT_LT(updates, 100);
   }
   EXPECT_EQ(updates, 50);
   // The end points never move; the inner ones moved along the side only, apart in the two lines.
   EXPECT_EQ(trail.lineA[0], start);
   EXPECT_EQ(trail.lineA[4], end);
   EXPECT_EQ(trail.lineB[4], end);
   bool moved = false;
   // Index 1 is the second copy of the start. It counts as an inner point and may move, while
   // index 0 holds the line to the shot's origin. One moved point among the three is enough.
   for (S32 i = 1; i <= 3; i++)
   {
      EXPECT_EQ(trail.lineA[U32(i)].x, expected[i].x);
      moved = moved || trail.lineA[U32(i)].y != expected[i].y;
      EXPECT_TRUE(std::isfinite(trail.lineB[U32(i)].y));
   }
   EXPECT_TRUE(moved);
   EXPECT_NE(trail.lineA[2].y, trail.lineB[2].y);
}

// A script function stands in for the sound call and logs its arguments in $whizz, so an empty log
// means that no sound was asked for.
TEST_F(WeaponTrailsTest, TheWhizzPlaysOnlyOnRealTicks)
{
   Con::evaluateScript("$whizz = \"\"; function sfxPlayWithPos(%sound, %x, %y)"
                       "{ $whizz = $whizz @ %sound @ \" \" @ %x @ \" \" @ %y @ \";\"; }");
   {
      SniperTrail quiet(Point3F(1, 2, 0), Point3F(50, 2, 0));
   }
   EXPECT_EQ(std::string(Con::evaluateScript("return $whizz;")), "");
   manager->duringRealTick = true;
   SniperTrail loud(Point3F(1.5f, 2, 0), Point3F(50, 2, 0));
   SniperTrail copy(loud);
   // Two equal entries: the copy constructor plays the whizz again, at the start point's x and y.
   EXPECT_EQ(std::string(Con::evaluateScript("return $whizz;")),
             "vl2Audio_level_sniper_whizz 1.5 2;vl2Audio_level_sniper_whizz 1.5 2;");
   EXPECT_EQ(copy.lineA.size(), loud.lineA.size());
   EXPECT_FALSE(copy.instance.isAttached());
}

// The second trail joins after 20 updates. Thirty more bring the first to 50 and the second to 30,
// so one is left; another 20 finish the second.
TEST_F(WeaponTrailsTest, AUnitsTrailListDropsFinishedTrailsAndCopiesEmpty)
{
   SniperTrailList list;
   list.add(Point3F(0, 0, 0), Point3F(30, 0, 0));
   for (S32 i = 0; i < 20; i++)
      list.update();
   list.add(Point3F(0, 0, 0), Point3F(0, 30, 0));
   const SniperTrailList copy(list);
   EXPECT_TRUE(copy.trails().empty());
   SniperTrailList assigned;
   // Gives the target a trail of its own, so its being empty after the assignment shows that it
   // lost that trail and took none from the list.
   assigned.add(Point3F(0, 0, 0), Point3F(5, 5, 0));
   assigned = list;
   EXPECT_TRUE(assigned.trails().empty());
   // The first is done after its 50th update, the second 20 updates later.
   for (S32 i = 0; i < 30; i++)
      list.update();
   ASSERT_EQ(list.trails().size(), 1u);
   // The end point tells the trails apart: the survivor is the one added later.
   EXPECT_EQ(list.trails()[0]->end, Point3F(0, 30, 0));
   for (S32 i = 0; i < 20; i++)
      list.update();
   EXPECT_TRUE(list.trails().empty());
}
