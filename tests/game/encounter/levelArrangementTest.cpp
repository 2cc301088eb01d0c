// Baked blocks in their wiggle zones, the recursion bands handed to "advCsRecurse", nudge zones
// pushed out of walls, and the refusals that leave the encounter as it was.

#include "game/encounter/levelPrepFixture.h"

#include <algorithm>

namespace
{
using LevelPrepTest::LevelFixture;

class Arrangement : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      // The stub logs its calls in order as "x y w h flag;", where the flag is 1 if the id passed
      // is that of prep.
      Con::evaluateScript(
          "function advCsRecurse(%x, %y, %w, %h, %id) { $bands = $bands @ %x SPC %y SPC %w SPC %h "
          "SPC (%id $= prep.getId()) @ \";\"; }");
      // Script globals can outlive a test, so the log is emptied before each one.
      Con::evaluateScript("$bands = \"\";");
   }
   static std::string bands() { return eval("$bands;"); }
};

TEST_F(Arrangement, BakedEqualToWiggleStays)
{
   // Equal rectangles leave no space to shift, so the contents stay put, while the two block zones
   // themselves are removed.
   zone("BAKED_3", 0, 0, 10, 10);
   zone("WIGGLE_3", 0, 0, 10, 10);
   GameTrigger* inside = zone("room_a", 2, 2, 4, 4);
   eval("prep.doAdvancedImportStuff();");
   EXPECT_EQ(inside->rect.point, Point2F(2, 2));
   ASSERT_EQ(encounter->triggers.size(), 1u);
   EXPECT_EQ(encounter->triggers[0], inside);
   EXPECT_EQ(bands(), "");
}

TEST_F(Arrangement, BakedWithoutPartnersStaysAndAddsNoBand)
{
   zone("BAKED_1", 0, 0, 10, 10);
   // The only band logged is this zone's own rectangle, so the baked block contributed none.
   zone("RECURSE_4", 500, 600, 70, 80);
   eval("prep.doAdvancedImportStuff();");
   EXPECT_TRUE(encounter->triggers.empty());
   EXPECT_EQ(bands(), "500 600 70 80 1;");
}

TEST_F(Arrangement, RecursionBandsAroundTheBakedBlockInOrder)
{
   // Cutting the 20 by 20 block out of the 100 by 100 area leaves two full-width bands, y 0 to 40
   // and 60 to 100, then the left and right remainders for y 40 to 60. Together they cover 9600,
   // so none overlap.
   zone("RECBAKED_2", 0, 0, 100, 100);
   zone("BAKED_2", 40, 40, 20, 20);
   eval("prep.doAdvancedImportStuff();");
   EXPECT_EQ(bands(), "0 0 100 40 1;0 60 100 40 1;0 40 40 20 1;60 40 40 20 1;");
}

TEST_F(Arrangement, WiggledBlockCarriesItsContents)
{
   zone("BAKED_5", 0, 0, 40, 40);
   zone("WIGGLE_5", 200, 300, 100, 80);
   GameTrigger* room = zone("room_a", 10, 10, 10, 10);
   WallBase* inner = wall(20, 5, 15, 5);
   WallBase* outer = wall(500, 500, 50, 10);
   UnitEntry* entry = unit(1, 30, 30);
   eval("prep.doAdvancedImportStuff();");
   // Only the range of the shift is fixed: a 40 by 40 block in a 100 by 80 zone at (200, 300) can
   // start at x 200 to 260 and y 300 to 340. The wall and unit inside the block must move by the
   // same d as the room.
   const Point2F d = room->offset - Point2F(10, 10);
   EXPECT_GE(d.x, 200.0f);
   EXPECT_LE(d.x, 260.0f);
   EXPECT_GE(d.y, 300.0f);
   EXPECT_LE(d.y, 340.0f);
   EXPECT_EQ(inner->worldRect.point, Point2F(20, 5) + d);
   EXPECT_EQ(outer->worldRect.point, Point2F(500, 500));
   EXPECT_EQ(entry->unit->getPosition(), Point2F(30, 30) + d);
   EXPECT_EQ(entry->startPosition(), Point2F(30, 30) + d);
   ASSERT_EQ(encounter->triggers.size(), 1u);
}

TEST_F(Arrangement, BakedBiggerThanWiggleWarns)
{
   zone("BAKED_6", 0, 0, 50, 50);
   // One dimension is enough for the warning: the width of 50 exceeds 40, although the height of
   // 50 fits in 80.
   zone("WIGGLE_6", 0, 0, 40, 80);
   GameTrigger* room = zone("room_a", 10, 10, 10, 10);
   VL2Test::ConsoleCapture console;
   eval("prep.doAdvancedImportStuff();");
   EXPECT_TRUE(console.contains("WARNING, BAKED 6, baked is bigger than wiggle"));
   EXPECT_EQ(room->rect.point, Point2F(10, 10));
}

TEST_F(Arrangement, NudgeZonesLeaveWalls)
{
   zone("gameZone", 0, 0, 1000, 1000);
   wall(100, 100, 100, 100);
   // The zone covers x 195 to 225 and overlaps the wall, which ends at 200, by 5. The expected
   // shift of 10 puts its left edge at 205, and the room and unit inside go along.
   GameTrigger* stuck = zone("nudge", 195, 120, 30, 30);
   (void)stuck;
   GameTrigger* carried = zone("room_b", 200, 125, 10, 10);
   zone("nudge", 500, 500, 30, 30);
   GameTrigger* stays = zone("room_c", 505, 505, 10, 10);
   UnitEntry* entry = unit(1, 215, 140);
   eval("prep.doAdvancedImportStuff();");
   eval("prep.organiseNudgeZones();");
   EXPECT_EQ(carried->rect.point, Point2F(210, 125));
   EXPECT_EQ(entry->unit->getPosition(), Point2F(225, 140));
   EXPECT_EQ(stays->rect.point, Point2F(505, 505));
   for (const GameTrigger* trigger : encounter->triggers)
      EXPECT_FALSE(trigger->isNudge);
}

TEST_F(Arrangement, NudgeZonesMoveOnlyWhatIsStillInTheEncounter)
{
   zone("gameZone", 0, 0, 1000, 1000);
   wall(100, 100, 100, 100);
   zone("nudge", 195, 120, 30, 30);
   // Zones of the block arrangement inside the nudge zone go before the nudge moves.
   zone("RECURSE_1", 200, 125, 5, 5);
   zone("WIGGLE_2", 205, 130, 5, 5);
   GameTrigger* kept = zone("room_b", 200, 125, 10, 10);
   GameTrigger* taken = zone("room_c", 210, 135, 5, 5);
   eval("prep.doAdvancedImportStuff();");
   // A trigger taken out of the encounter between the two steps stays where it was.
   const U32 at = U32(std::find(encounter->triggers.begin(), encounter->triggers.end(), taken) -
                      encounter->triggers.begin());
   // If the trigger was not found, the index equals the size and the removal must not run.
   ASSERT_LT(at, encounter->triggers.size());
   // Removal does not delete the trigger, so the test owns it from here and can still read its
   // position after the nudge.
   encounter->removeTriggerAt(at);
   eval("prep.organiseNudgeZones();");
   EXPECT_EQ(kept->rect.point, Point2F(210, 125));
   EXPECT_EQ(taken->rect.point, Point2F(210, 135));
   delete taken;
}

TEST_F(Arrangement, RefusalsLeaveTheEncounterAsItWas)
{
   struct Row
   {
      const char* zoneName;
      const char* call;
      const char* line;
   } rows[] = {
       {"BAKED_200", "prep.doAdvancedImportStuff();", "outside 0 to 127"},
       {"WIGGLE_-1", "prep.doAdvancedImportStuff();", "outside 0 to 127"},
       {"nudge", "prep.organiseNudgeZones();", "organiseNudgeZones - no game zone"},
   };
   for (const Row& row : rows)
   {
      // A BAKED_200 left over from the first row could produce the text expected in the second, so
      // each row starts empty.
      encounter->clear();
      zone(row.zoneName, 10, 10, 20, 20);
      zone("room_x", 12, 12, 5, 5);
      // The wall overlaps the zone between 10 and 15, so the nudge row has something to push and
      // unchanged bytes mean the call really stopped.
      wall(0, 0, 15, 15);
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture console;
      eval(row.call);
      EXPECT_TRUE(console.contains(row.line)) << row.zoneName;
      EXPECT_EQ(savedBytes(), before) << row.zoneName;
   }
}
} // namespace
