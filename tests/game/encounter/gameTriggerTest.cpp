/*
 * Tests zones from their names to their geometry. A zone's name decides its kind flags and values;
 * its outline drives containment, overlap, growth, joining and splitting; and its record has to
 * bring both back. Outline corners are kept relative to the zone's offset, so tests that mean
 * placed corners read getWorldOutline. Tests that look up location types first give the manager an
 * encounter to search and take it away before their own reference ends. Those that count or repeat
 * random draws reseed the shared platform generator first.
 */
#include "game/encounter/gameTrigger.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <strings.h>
#include <vector>

namespace
{
class GameTriggers : public GameTest::ManagerFixture
{
protected:
   void TearDown() override
   {
      // The naming table changes both globals and naming reads them. FogPairsNeedFogOfWar counts
      // on finding the flag off.
      gcmFogOfWarEnabled = false;
      gDefaultFogZoneHeight = 150.0f;
      GameTest::ManagerFixture::TearDown();
   }
};

TEST_F(GameTriggers, NamingTable)
{
   gcmFogOfWarEnabled = true;
   // 77 differs from 150 so that the rows can tell two cases apart. A negative height, as in
   // fogZone*A*-2, takes this default, while fogZone*B, which gives no height, gets 150.
   gDefaultFogZoneHeight = 77.0f;
   const struct
   {
      const char* name;
      std::function<bool(const GameTrigger&)> check;
   } rows[] = {
       {"move1renderquiet",
        [](const GameTrigger& t) { return t.isMove1 && t.isMove1RenderQuiet && !t.isMove2; }},
       {"exitZone*2", [](const GameTrigger& t) { return t.isExit && t.isExitZone && t.exitZoneTeam == 2; }},
       {"exitZone", [](const GameTrigger& t) { return t.exitZoneTeam == 0 && t.effectFlag; }},
       {"targetBox 32 true", [](const GameTrigger& t) { return !t.isTargetBox; }},
       {"targetBox 5 0",
        [](const GameTrigger& t) { return t.isTargetBox && t.targetBoxId == 5 && !t.targetBoxFlag; }},
       {"targetBox 5 TRUE", [](const GameTrigger& t) { return t.isTargetBox && t.targetBoxFlag; }},
       // The direction is read in its letter case: a name spelt as no other test spells it, since the
       // process interns names with the first spelling it met.
       {"select*north*lowerCaseDirection",
        [](const GameTrigger& t) { return t.isSelect && t.selectDirection == 0; }},
       {"select*SouthEast", [](const GameTrigger& t) { return t.selectDirection == 8; }},
       {"scoreZone*10*2",
        [](const GameTrigger& t) {
           // A scoreZone fills in the points (10) and the value (2) but sets neither the bonus nor
           // the points flag.
           return !t.isBonusZone && !t.isPointsZone && t.zonePoints == 10.0f && t.zoneValue == 2 &&
                  t.isSmallZone;
        }},
       {"doorTrigger*12",
        [](const GameTrigger& t) { return t.isDoorTrigger && t.hasDoorId && t.doorId == 12; }},
       {"doorTrigger",
        [](const GameTrigger& t) { return t.isDoorTrigger && !t.hasDoorId && t.doorId == -1; }},
       {"spawngroup_3_alpha", [](const GameTrigger& t)
        { return t.isSpawnGroup && t.spawnId == 3 && !strcasecmp(t.spawnGroupName, "alpha"); }},
       {"hotspot*1*9", [](const GameTrigger& t) { return t.isHotspot && t.hotspotValue == 9; }},
       {"fogZone*A*-2",
        [](const GameTrigger& t) { return t.isFogZone && t.hasTexture && t.textureHeight == 77.0f; }},
       {"fogZone*B",
        [](const GameTrigger& t) { return t.textureHeight == 150.0f && !strcasecmp(t.fogName, "B"); }},
       {"fogZone*C*20*turnLenPost=3*unlockUnitPrefix=bob",
        [](const GameTrigger& t) { return t.turnLenPost == 3.0f && !strcasecmp(t.unlockUnitPrefix, "bob"); }},
       {"textureWithHeight*Grass*4", [](const GameTrigger& t)
        { return t.hasTexture && !strcasecmp(t.textureName, "Grass") && t.textureHeight == 4.0f; }},
       {"locationType*slt_smallroom*2", [](const GameTrigger& t)
        { return t.hasLocationType && t.locationType == 2 && t.locationValue == 2; }},
       {"callOnUnitEnter*fn*a*b", [](const GameTrigger& t)
        { return !strcasecmp(t.enterFunction, "fn") && !strcasecmp(t.enterArguments, "a*b"); }},
       {"overallCombined",
        [](const GameTrigger& t) { return t.isOverallCombined && t.effectFlag && t.effectAltFlag; }},
       {"dontPasteHere", [](const GameTrigger& t) { return t.dontPasteHere && t.noRecurseHere; }},
       {"fogUnlockZoneGenerated*F*T*turnLenPost=2",
        [](const GameTrigger& t)
        {
           // The name ends in a key=value pair. It must fill turnLenPost and leave the target as
           // plain T.
           return t.isFogUnlockZone && t.isFogUnlockGenerated && !t.fogUnlockHidden && t.hasTexture &&
                  !strcasecmp(t.textureName, "FogUnlockFloor") && !strcasecmp(t.fogUnlockTarget, "T") &&
                  t.turnLenPost == 2.0f;
        }},
   };
   for (const auto& row : rows)
   {
      // A capture of its own for each row keeps one row's message from satisfying another row.
      VL2Test::ConsoleCapture console;
      GameTrigger trigger(row.name, RectF(0, 0, 100, 100));
      EXPECT_TRUE(row.check(trigger)) << row.name;
      // An id of 32 is refused with a message and the zone does not become a target box, while the
      // rows with id 5 are accepted.
      if (std::string(row.name) == "targetBox 32 true")
      {
         EXPECT_TRUE(console.contains("targetbox id too high!"));
      }
   }
}

TEST_F(GameTriggers, FogPairsNeedFogOfWar)
{
   // With fog of war off the zone still counts as a fog zone, but the texture and the pairs after
   // the name are skipped, so turnLenPost keeps its default of -1.
   GameTrigger trigger("fogZone*A*20*turnLenPost=3", RectF(0, 0, 100, 100));
   EXPECT_TRUE(trigger.isFogZone);
   EXPECT_FALSE(trigger.hasTexture);
   EXPECT_EQ(trigger.turnLenPost, -1.0f);
   // The Quiet spelling sets the hidden flag, which the Generated spelling in the naming table
   // leaves clear.
   GameTrigger unlock("fogUnlockZoneQuiet*A*B", RectF(0, 0, 10, 10));
   EXPECT_TRUE(unlock.isFogUnlockZone);
   EXPECT_TRUE(unlock.fogUnlockHidden);
}

// Naming a trigger draws from no generator: reading a turn file, on any thread, moves neither the
// match's numbers nor the platform's.
TEST_F(GameTriggers, NamingDrawsFromNoGenerator)
{
   Platform::setRandomSeed(1234);
   manager->random().reseed(77);
   // The first draw after each seed is noted. Both generators are then seeded the same way again
   // and a trigger is named before drawing, so a single draw made by naming would shift the
   // sequence and change the numbers.
   const S32 platformFirst = Platform::randomIntBetween(0, 1000000);
   const U32 matchFirst = manager->random().next31();
   Platform::setRandomSeed(1234);
   manager->random().reseed(77);
   GameTrigger named("bonusZone*10*2", RectF(0, 0, 10, 10));
   EXPECT_EQ(named.randomFraction, 0.0f);
   EXPECT_EQ(named.randomPercent, 0);
   EXPECT_EQ(Platform::randomIntBetween(0, 1000000), platformFirst);
   EXPECT_EQ(manager->random().next31(), matchFirst);
}

TEST_F(GameTriggers, TargetZoneIsCachedUntilDestroyed)
{
   // No encounter holds this zone: constructing it under this name is enough for the manager to
   // find it. Its destruction must clear what the manager remembers, or the next lookup would
   // return a dangling pointer.
   GameTrigger* zone = new GameTrigger("targetZone1", RectF(0, 0, 10, 10));
   EXPECT_EQ(manager->targetZoneTrigger(), zone);
   delete zone;
   EXPECT_EQ(manager->targetZoneTrigger(), nullptr);
}

// The bytes of a zone's record, for reading back, cutting short or comparing with another record.
std::string recordOf(const GameTrigger& trigger)
{
   return GameTest::bytesOf([&](Stream& s) { trigger.writeRecord(s); });
}

TEST_F(GameTriggers, RecordRoundTrips)
{
   GameTrigger rect("deploy1", RectF(10, 20, 30, 40));
   rect.team = 1;
   rect.creationTag = -11.1f;
   GameTrigger outline("room*kitchen",
                       Vector<Point2F>{Point2F(0, 0), Point2F(50, 0), Point2F(60, 40), Point2F(0, 40)});
   outline.team = 2;
   outline.buildingIds.push_back(3);
   outline.buildingIds.push_back(35);

   // The two sources turn opposite ways. The rectangle's outline runs (0, 0), (0, 40), (30, 40),
   // (30, 0), the room's starts (0, 0), (50, 0). So one of them takes the path that reverses the
   // outline on reading and the other does not.
   for (GameTrigger* source : {&rect, &outline})
   {
      std::string bytes = recordOf(*source);
      std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
      GameTrigger read;
      ASSERT_TRUE(read.readRecord(*stream)) << source->name;
      EXPECT_EQ(read.name, source->name);
      EXPECT_EQ(read.creationTag, source->creationTag) << "the tag is read as the float written";
      // Names are interned, so comparing the pointers is enough to tell which source this is.
      EXPECT_EQ(read.team, source->name == rect.name ? 0 : 2) << "deploy zones store team 0";
      EXPECT_EQ(read.buildingIds.size(), source->buildingIds.size());
      // The rectangle is worked out again from the outline, so a tenth of a unit is allowed.
      EXPECT_NEAR(read.rect.extent.x, source->rect.extent.x, 0.1f);
      EXPECT_EQ(read.outline.size(), source->outline.size());
      bool positive = isPositiveWinding(source->outline);
      // A read outline that fails the winding test is reversed.
      EXPECT_EQ(read.outline[1] == source->outline[1], positive) << source->name;
      // Sizes are compared and not contents, because a reversed outline writes the same corners in
      // another order.
      EXPECT_EQ(recordOf(read).size(), bytes.size());
   }
   // Two record forms are in use: the room's contains the text "version" and the deploy zone's
   // does not. readRecord has to take both.
   EXPECT_EQ(recordOf(rect).find("version"), std::string::npos);
   EXPECT_NE(recordOf(outline).find("version"), std::string::npos);
}

// The level generator makes zones that enclose no area (the door zone of a door of length 0): the
// volume is empty and its bounding box has no finite extent. The record still reads back, so that
// the level file holding it loads.
TEST_F(GameTriggers, AZoneWithoutAreaReadsBack)
{
   VL2Test::ConsoleCapture console;
   // The four corners lie on two places, out along one line and back along it, so the area is
   // zero.
   GameTrigger flat("dontPasteHere*19",
                    Vector<Point2F>{Point2F(579.643f, 667.083f), Point2F(579.681f, 663.083f),
                                    Point2F(579.681f, 663.083f), Point2F(579.643f, 667.083f)});
   // This guards the test itself: with a finite extent the rest would no longer cover the case.
   ASSERT_FALSE(std::isfinite(flat.rect.extent.x));
   std::string bytes = recordOf(flat);
   std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
   GameTrigger read;
   ASSERT_TRUE(read.readRecord(*stream));
   EXPECT_STREQ(read.name, "dontPasteHere*19");
   EXPECT_EQ(read.outline.size(), 4u);
   // Comparing bytes covers the whole zone without comparing numbers that are not finite.
   EXPECT_EQ(recordOf(read), bytes);
}

// An older record stores the rectangle itself and no outline; naming still sees the default
// rectangle of a fresh trigger, so a wide points zone reads back as small.
TEST_F(GameTriggers, AnOlderRecordIsARectangleWithNoOutlineData)
{
   std::string bytes = GameTest::bytesOf(
       [](Stream& s)
       {
          // The fields are the team, one float, four floats for x, y, width and height, and the
          // name. No vertex count follows.
          s.writeU32(S32(2));
          s.writeF32(0.0f);
          for (F32 value : {10.0f, 20.0f, 300.0f, 200.0f})
             s.writeF32(value);
          s.writeShortString("pointsZone*5*1");
       });
   std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
   GameTrigger read;
   ASSERT_TRUE(read.readRecord(*stream));
   // The reader must stop exactly at the end of the record, since whatever follows in the same
   // stream is read from there.
   EXPECT_EQ(stream->tell(), U32(bytes.size()));
   EXPECT_EQ(read.team, 2);
   EXPECT_EQ(read.rect, RectF(10, 20, 300, 200));
   EXPECT_TRUE(read.isAxisAlignedRect);
   EXPECT_TRUE(read.isPointsZone);
   EXPECT_TRUE(read.isSmallZone);
}

TEST_F(GameTriggers, DamagedRecordsAreRefused)
{
   GameTrigger outline("area", Vector<Point2F>{Point2F(0, 0), Point2F(50, 0), Point2F(50, 40)});
   std::string bytes = recordOf(outline);
   // The last cut falls inside the final coordinate, so a record that is complete but for 3 bytes
   // is refused as well.
   for (size_t cut : {size_t(3), size_t(20), bytes.size() - 3})
   {
      std::string truncated = bytes.substr(0, cut);
      std::unique_ptr<MemStream> stream(GameTest::readerOf(truncated));
      GameTrigger read;
      EXPECT_FALSE(read.readRecord(*stream)) << cut;
   }
   // A vertex count far beyond the bytes left is refused before anything is allocated.
   std::string huge = bytes;
   // The record ends with a four-byte vertex count and three vertices of two floats, so the count
   // starts 3 * 8 + 4 = 28 bytes before the end.
   size_t countAt = bytes.size() - 3 * 8 - 4;
   // This is 2^28 vertices. At 8 bytes each they come to 2^31 bytes, one more than a signed 32-bit
   // number can hold, so a size worked out in that type would overflow.
   S32 count = 0x10000000;
   huge.replace(countAt, 4, reinterpret_cast<const char*>(&count), 4);
   std::unique_ptr<MemStream> stream(GameTest::readerOf(huge));
   GameTrigger read;
   EXPECT_FALSE(read.readRecord(*stream));
}

TEST_F(GameTriggers, AZoneWhosePlacedOutlineIsNotFiniteIsRefused)
{
   // Each number is finite; the placed outline is not (a scale of 1e30 on corners of 1e10).
   const Point2F scales[] = {Point2F(1e30f, 1e30f), Point2F(1e30f, 1.0f), Point2F(3e38f, 3e38f)};
   // 1e30 * 1e10 is 1e40, beyond the largest float of about 3.4e38, so the product becomes
   // infinite. The second row scales x alone: one bad axis is enough for a refusal.
   for (const Point2F& scale : scales)
   {
      GameTrigger zone("gameZone", Vector<Point2F>{Point2F(0, 0), Point2F(1e10f, 0), Point2F(1e10f, 1e10f)});
      // The scale is set after construction, so the zone is built from sound corners and the
      // trouble first appears when the record is read and placed.
      zone.scale = scale;
      std::string bytes = recordOf(zone);
      std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
      GameTrigger read;
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(read.readRecord(*stream)) << scale.x;
      EXPECT_TRUE(console.contains("GameTrigger::readRecord - zone 'gameZone' has no finite outline"))
          << scale.x;
   }
}

TEST_F(GameTriggers, OutlineGeometry)
{
   GameTrigger trigger("area",
                       Vector<Point2F>{Point2F(10, 20), Point2F(30, 20), Point2F(30, 50), Point2F(10, 50)});
   // The first corner becomes the offset and the outline is kept relative to it: (30, 50) is held
   // as (30 - 10, 50 - 20) = (20, 30).
   EXPECT_EQ(trigger.offset, Point2F(10, 20));
   EXPECT_EQ(trigger.outline[2], Point2F(20, 30));
   EXPECT_TRUE(trigger.isAxisAlignedRect);
   EXPECT_NEAR(trigger.rect.point.x, 10.0f, 0.1f);
   EXPECT_NEAR(trigger.rect.extent.y, 30.0f, 0.1f);
   EXPECT_TRUE(trigger.containsPoint(Point2F(20, 30)));
   // The rectangle starts inside but reaches x 35, past the zone's edge at 30. Overlapping is not
   // containing.
   EXPECT_FALSE(trigger.containsRect(RectF(25, 30, 10, 10)));
   EXPECT_EQ(trigger.getWorldOutline()[1], Point2F(30, 20));

   GameTrigger square("area",
                      Vector<Point2F>{Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)});
   // Each corner moves 10 along its bisector, which is 10 * sqrt(0.5) = 7.07 on each axis. The
   // sides therefore move out by 7.07 and not by 10.
   square.growOutward(10.0f);
   Vector<Point2F> grown = square.getWorldOutline();
   EXPECT_NEAR(grown[0].x, -7.0710678f, 1e-3f);
   EXPECT_NEAR(grown[0].y, -7.0710678f, 1e-3f);
   EXPECT_NEAR(grown[2].x, 107.0710678f, 1e-3f);

   GameTrigger bar("area", Vector<Point2F>{Point2F(0, 0), Point2F(100, 0), Point2F(100, 20), Point2F(0, 20)});
   Point2F p, q;
   // The line joins the middles of the two short ends: the bar is 20 high, so it runs at y 10 from
   // x 100 to x 0.
   bar.getInternalLongLine(p, q);
   EXPECT_EQ(p, Point2F(100, 10));
   EXPECT_EQ(q, Point2F(0, 10));
   EXPECT_FLOAT_EQ(bar.getLongestEdgeLength(), 100.0f);
   EXPECT_FLOAT_EQ(bar.getArea(), 2000.0f);

   // A copy under a new name keeps what its outline is: a diamond stays no upright rectangle.
   GameTrigger diamond("area",
                       Vector<Point2F>{Point2F(50, 0), Point2F(100, 50), Point2F(50, 100), Point2F(0, 50)});
   const GameTrigger copy("copy", diamond);
   EXPECT_FALSE(copy.isAxisAlignedRect);
   // The diamond fills half of its 100 by 100 bounding box. A copy made from the box would have an
   // area of 10000.
   EXPECT_NEAR(copy.getArea(), 5000.0f, 1.0f);
   EXPECT_TRUE(GameTrigger("copy", bar).isAxisAlignedRect);

   EdgeCrossing crossing;
   // The segment starts outside and ends inside the bar, so it crosses the outline once, on edge 0
   // from (0, 0) to (100, 0).
   ASSERT_TRUE(bar.findEdgeCrossing(Point2F(50, -10), Point2F(50, 10), crossing));
   EXPECT_EQ(crossing.edgeIndex, 0);
   EXPECT_EQ(crossing.crossing, Point2F(50, 0));
   SegmentHit hit;
   // The bar reaches from y 0 to 20: a segment at y 50 misses it, and one at y 10 runs through its
   // whole length.
   EXPECT_FALSE(bar.intersectSegment(Point2F(-10, 50), Point2F(110, 50), hit));
   EXPECT_TRUE(bar.intersectSegment(Point2F(-10, 10), Point2F(110, 10), hit));

   // A rotated trigger's single-vertex reads complain and go on unrotated.
   VL2Test::ConsoleCapture console;
   bar.rotation = 30.0f;
   bar.getWorldSpaceVert(0);
   EXPECT_TRUE(
       console.contains("getWorldSpaceVert should not be called without having called applyRotation"));
}

TEST_F(GameTriggers, OverlapTable)
{
   // Each shape is tried from every starting vertex and in both turning directions, and each pair
   // both ways round: the answer must not depend on which edges come first.
   auto box = [](F32 x, F32 y, F32 w, F32 h) {
      // The corners go round in order from (x, y), so edge i runs from corner i to the next one.
      return Vector<Point2F>{Point2F(x, y), Point2F(x + w, y), Point2F(x + w, y + h), Point2F(x, y + h)};
   };
   // In the first three rows no corner of one shape lies inside the other. A test that looked at
   // corners alone would call them apart, so edge crossings must count. The row with one square
   // inside the other is the reverse: no edges cross there.
   const struct
   {
      const char* name;
      Vector<Point2F> a, b;
      bool overlaps;
   } rows[] = {
       {"plus sign", box(0, 40, 100, 20), box(40, 0, 20, 100), true},
       {"long thin cross", box(-500, 0, 1000, 2), box(0, -500, 2, 1000), true},
       {"bar through a square", box(0, 0, 100, 100), box(-10, 40, 120, 20), true},
       {"diamond across a bar", box(0, 40, 100, 20),
        Vector<Point2F>{Point2F(50, -30), Point2F(80, 50), Point2F(50, 130), Point2F(20, 50)}, true},
       {"one inside the other", box(0, 0, 100, 100), box(10, 10, 20, 20), true},
       {"corners overlap", box(0, 0, 100, 100), box(90, 90, 50, 50), true},
       {"apart", box(0, 0, 100, 100), box(200, 0, 10, 10), false},
       {"bar beside a bar", box(0, 40, 100, 20), box(40, 70, 20, 100), false},
   };
   auto turned = [](const Vector<Point2F>& points, U32 start, bool reverse)
   {
      Vector<Point2F> out;
      for (U32 i = 0; i < points.size(); i++)
      {
         // k walks round from start and wraps at the end; reversing mirrors the index. With four
         // points and a start of 1, k is 1, 2, 3, 0, and the reversed order takes points 2, 1, 0,
         // 3.
         U32 k = (start + i) % points.size();
         out.push_back(points[reverse ? points.size() - 1 - k : k]);
      }
      return out;
   };
   for (const auto& row : rows)
      for (U32 start = 0; start < 4; start++)
         for (bool reverse : {false, true})
         {
            // The first shape keeps its listing while the second goes through 4 starts in 2
            // directions, giving 8 pairs for each row.
            GameTrigger a("a", row.a);
            GameTrigger b("b", turned(row.b, start, reverse));
            EXPECT_EQ(a.overlapsTrigger(b), row.overlaps) << row.name << " start " << start << " " << reverse;
            EXPECT_EQ(b.overlapsTrigger(a), row.overlaps) << row.name << " start " << start << " " << reverse;
         }
}

// A zone contains a prop by its outline, a wall by its outline points and anything else by its
// world rectangle; strict containment wants a margin of 20 round the outline.
TEST_F(GameTriggers, ObjectsAreContainedByTheirOwnShapes)
{
   // The prop, the wall and the door describe the same square from 0 to 100, so one table serves
   // the three of them. The prop's corners are given relative to its position.
   SceneryObject prop;
   prop.setPosition(Point2F(50, 50));
   prop.buildCollisionFrom({Point2F(-50, -50), Point2F(50, -50), Point2F(50, 50), Point2F(-50, 50)});
   std::unique_ptr<WallBase> wall(GameTest::makeBoxWall(0, 0, 100, 100));
   DoorObject door;
   door.worldRect = RectF(0, 0, 100, 100);
   door.setPosition(Point2F(50, 50));
   const struct
   {
      const char* zone;
      RectF rect;
      bool loose, strict;
   } rows[] = {
       {"round the middle only", RectF(20, 20, 60, 60), false, false},
       {"just round the shape", RectF(-5, -5, 110, 110), true, false},
       {"with a wide margin", RectF(-40, -40, 180, 180), true, true},
   };
   // The zone from -5 to 105 holds the shape with 5 units to spare, which passes the loose test
   // but not the margin of 20. The one from -40 to 140 leaves 40 and passes both.
   for (const auto& row : rows)
   {
      GameTrigger zone(row.zone, row.rect);
      // The casts give both pointers the common base type that the braced list needs.
      for (ObjectBase* object : {static_cast<ObjectBase*>(&prop), static_cast<ObjectBase*>(wall.get())})
      {
         EXPECT_EQ(zone.containsObject(*object, false), row.loose) << row.zone << " " << object->objectType;
         EXPECT_EQ(zone.containsObject(*object, true), row.strict)
             << row.zone << " strict " << object->objectType;
      }
      EXPECT_EQ(zone.containsScenery(prop, true), row.strict) << row.zone << " the prop's own test";
      EXPECT_EQ(zone.containsObject(door, false), row.loose) << row.zone << " door";
   }
}

TEST_F(GameTriggers, JoinNeighbourAndRings)
{
   GameTrigger left("area",
                    Vector<Point2F>{Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)});
   GameTrigger right("area",
                     Vector<Point2F>{Point2F(100, 0), Point2F(200, 0), Point2F(200, 100), Point2F(100, 100)});
   GameTrigger corner(
       "area", Vector<Point2F>{Point2F(100, 100), Point2F(200, 100), Point2F(200, 200), Point2F(100, 200)});
   GameTrigger shortEdges(
       "area", Vector<Point2F>{Point2F(100, 40), Point2F(120, 40), Point2F(120, 60), Point2F(100, 60)});
   // The refused neighbours come first, because a successful join changes the left zone itself.
   EXPECT_FALSE(left.joinNeighbour(corner)) << "a corner contact is no shared edge";
   EXPECT_FALSE(left.joinNeighbour(shortEdges)) << "edges under 30 units are ignored";
   ASSERT_TRUE(left.joinNeighbour(right));
   // The two squares share the edge at x 100 and become one zone of 200 by 100. The join goes
   // through polygon arithmetic, so small tolerances are allowed.
   EXPECT_NEAR(left.rect.extent.x, 200.0f, 0.1f);
   EXPECT_NEAR(left.getArea(), 20000.0f, 5.0f);

   Vector<Point2F> outer = {Point2F(0, 0), Point2F(10, 0), Point2F(10, 10)};
   Vector<Point2F> far = {Point2F(5000, 0), Point2F(5010, 0), Point2F(5010, 10)};
   // A ring thousands of units away is not joined, and the outer ring comes back with its own
   // three points.
   EXPECT_EQ(joinRingsAtClosestVertices(outer, far).size(), outer.size());
   Vector<Point2F> near = {Point2F(20, 0), Point2F(30, 0), Point2F(30, 10)};
   // The closest vertices are (10, 0) and (20, 0). The path crosses between them and returns,
   // which lists both a second time: 3 + 3 + 2 = 8 points.
   EXPECT_EQ(joinRingsAtClosestVertices(outer, near).size(), outer.size() + near.size() + 2);
}

TEST_F(GameTriggers, LocationTypes)
{
   const struct
   {
      const char* name;
      S32 value;
   } names[] = {{"SLT_Road", 0},     {"slt_smallroom", 2},    {"SLT_OutsideRocky", 6},
                {"SLT_Pavement", 7}, {"SLT_FallThrough", 10}, {"nonsense", 10}};
   // Letter case does not matter, and an unknown name gives the same 10 as SLT_FallThrough.
   for (const auto& row : names)
      EXPECT_EQ(parseLocationType(row.name), row.value) << row.name;
   // A number outside the table falls back to that name too, so printing a bad value is harmless.
   EXPECT_STREQ(locationTypeName(42), "SLT_FallThrough");
   EXPECT_TRUE(isRoomLocationType(3));
   EXPECT_FALSE(isRoomLocationType(10));

   StrongRefPtr<Encounter> encounter(new Encounter());
   manager->setEncounter(encounter);
   encounter->pushTrigger(new GameTrigger("locationType*SLT_OutsideNature*5", RectF(0, 0, 1000, 1000)));
   encounter->pushTrigger(new GameTrigger("locationType*SLT_SmallRoom*2*7", RectF(100, 100, 100, 100)));
   encounter->pushTrigger(new GameTrigger("locationType*SLT_LargeRoom*3", RectF(500, 500, 20, 20)));
   encounter->pushTrigger(new GameTrigger("locationType*SLT_CarPark*3", RectF(500, 500, 30, 30)));
   encounter->pushTrigger(new GameTrigger("locationType*SLT_Vehicle*3", RectF(600, 600, 30, 30)));
   encounter->pushTrigger(new GameTrigger("locationType*SLT_Road*3", RectF(600, 600, 30, 30)));
   // Several zones cover these points. At (150, 150) the small room is answered and not the nature
   // zone around it, and at (505, 505) the large room and not the bigger car park. Vehicle and
   // road share one rectangle at (605, 605), and road (0) is answered. A point in no zone gives
   // 10.
   const struct
   {
      Point2F point;
      S32 type;
   } points[] = {{Point2F(150, 150), 2},
                 {Point2F(50, 50), 4},
                 {Point2F(505, 505), 3},
                 {Point2F(605, 605), 0},
                 {Point2F(5000, 5000), 10}};
   for (const auto& row : points)
      EXPECT_EQ(locationTypeAt(row.point), row.type) << row.point.x;
   manager->setEncounter(nullptr);
}
} // namespace

namespace
{
class TriggerShapes : public GameTest::ManagerFixture
{
};

// Builds a square from an outline, with the caller owning the result. The corners start at (x, y)
// and go along x first, so edge 0 lies at y, edge 1 at x + side, edge 2 at y + side and edge 3 at
// x. The tests below count edges this way.
GameTrigger* squareZone(F32 x, F32 y, F32 side)
{
   return new GameTrigger("area", Vector<Point2F>{Point2F(x, y), Point2F(x + side, y),
                                                  Point2F(x + side, y + side), Point2F(x, y + side)});
}

TEST_F(TriggerShapes, UnionWithABridge)
{
   std::unique_ptr<GameTrigger> left(squareZone(0, 0, 100));
   std::unique_ptr<GameTrigger> right(squareZone(300, 0, 100));
   VL2Test::ConsoleCapture console;
   std::unique_ptr<GameTrigger> apart(squareZone(0, 0, 100));
   // The squares are 200 units apart, so their union is two polygons. A zone holds one outline,
   // and the call is refused with a message.
   EXPECT_FALSE(apart->envolopNeighboringZoneNew(*right, false, Point2F(), Point2F(), 0.0f));
   EXPECT_TRUE(console.contains("Error in envolopNeighboringZoneNew too many polies"));
   ASSERT_TRUE(left->envolopNeighboringZoneNew(*right, true, Point2F(50, 50), Point2F(350, 50), 0.0f));
   // The bridge runs along y 50 between the two centres. It covers (200, 50) but is narrower than
   // the squares, so (200, 90) stays outside.
   EXPECT_TRUE(left->containsPoint(Point2F(200, 50)));
   EXPECT_FALSE(left->containsPoint(Point2F(200, 90)));
   EXPECT_EQ(left->team, -1);
}

TEST_F(TriggerShapes, ChordsAndVertexDirections)
{
   std::unique_ptr<GameTrigger> zone(squareZone(0, 0, 100));
   GameTrigger cutter("area", Vector<Point2F>{Point2F(50, -10), Point2F(50, 110), Point2F(60, 110)});
   EdgeCrossing first, second;
   // The cutter's first edge is the line x 50, which passes right through the square. Its slanted
   // third edge crosses the square too, at about x 50.8 and 59.2, but the first edge is the one
   // reported.
   ASSERT_TRUE(zone->findCrossingChord(cutter, first, second));
   EXPECT_EQ(first.crossing, Point2F(50, 0));
   EXPECT_EQ(second.crossing, Point2F(50, 100));
   Vector<Point2F> a, b;
   zone->splitAlongChord(first, second, a, b);
   // Each half has two corners of the square and both crossings, so 4 + 4 points.
   EXPECT_EQ(a.size() + b.size(), 8u);

   std::unique_ptr<GameTrigger> bar(new GameTrigger(
       "area", Vector<Point2F>{Point2F(0, 0), Point2F(200, 0), Point2F(200, 40), Point2F(0, 40)}));
   EdgeCrossing n1, n2;
   bar->findNarrowestChord(n1, n2);
   // The shortest way across a bar of 200 by 40 is its height.
   EXPECT_NEAR((n1.crossing - n2.crossing).len(), 40.0f, 1e-3f);

   // At the first corner of the square (0,0) the edges run to (0,100) and (100,0).
   Point2F bisector = zone->getVertexBisector(0);
   // The bisector has length one, so both parts are sqrt(0.5). The signs are left open: the check
   // does not say whether it points in or out.
   EXPECT_NEAR(std::fabs(bisector.x), std::sqrt(0.5f), 1e-4f);
   EXPECT_NEAR(std::fabs(bisector.y), std::sqrt(0.5f), 1e-4f);
   EXPECT_EQ(zone->getOutlineBand(0.0f, 0.5f).size(), 4u);
   // A band of no width is the plain outline. Ten points are what two rings of four come to when
   // joined with two repeated vertices, as joinRingsAtClosestVertices does it.
   EXPECT_EQ(zone->getOutlineBand(1.0f, 0.5f).size(), 10u);

   // The path goes from (0, 0) to (100, 0) and straight back to (50, 0), so it turns round on
   // itself at the second vertex.
   EXPECT_TRUE(hasDoubledBackVertex({Point2F(0, 0), Point2F(100, 0), Point2F(50, 0), Point2F(50, 50)}));
   EXPECT_FALSE(hasDoubledBackVertex({Point2F(0, 0), Point2F(100, 0), Point2F(100, 100)}));
}

// A chord between neighbouring edges cuts off the corner they share: no side lists the rest of the
// outline a second time.
TEST_F(TriggerShapes, SplittingAlongAChordListsEachCornerOnce)
{
   std::unique_ptr<GameTrigger> zone(squareZone(0, 0, 100));
   const Point2F corners[4] = {Point2F(0, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100)};
   // Fills in a crossing by hand, as if an outline search had found it. The remainder makes edge 3
   // end at corner 0.
   auto crossingOn = [&corners](S32 edge, const Point2F& at)
   {
      EdgeCrossing crossing;
      crossing.edgeIndex = edge;
      crossing.edgeStart = corners[edge];
      crossing.nextIndex = (edge + 1) % 4;
      crossing.edgeEnd = corners[(edge + 1) % 4];
      crossing.crossing = at;
      return crossing;
   };
   const struct
   {
      S32 firstEdge;
      Point2F firstAt;
      S32 secondEdge;
      Point2F secondAt;
      Vector<Point2F> a, b;
   } rows[] = {
       {0,
        Point2F(50, 0),
        1,
        Point2F(100, 50),
        {Point2F(50, 0), Point2F(100, 0), Point2F(100, 50)},
        {Point2F(100, 50), Point2F(100, 100), Point2F(0, 100), Point2F(0, 0), Point2F(50, 0)}},
       {3,
        Point2F(0, 50),
        0,
        Point2F(50, 0),
        {Point2F(50, 0), Point2F(100, 0), Point2F(100, 100), Point2F(0, 100), Point2F(0, 50)},
        {Point2F(0, 50), Point2F(0, 0), Point2F(50, 0)}},
       {0,
        Point2F(50, 0),
        2,
        Point2F(50, 100),
        {Point2F(50, 0), Point2F(100, 0), Point2F(100, 100), Point2F(50, 100)},
        {Point2F(50, 100), Point2F(0, 100), Point2F(0, 0), Point2F(50, 0)}},
   };
   // Side a starts at the crossing on the lower-numbered edge, whichever was passed first: in the
   // second row the first crossing lies on edge 3, yet a begins at (50, 0) on edge 0. Both
   // crossings are listed on both sides, so each row comes to 4 corners + 4 = 8 points.
   for (const auto& row : rows)
   {
      SCOPED_TRACE(testing::Message() << "edges " << row.firstEdge << " and " << row.secondEdge);
      Vector<Point2F> a, b;
      zone->splitAlongChord(crossingOn(row.firstEdge, row.firstAt), crossingOn(row.secondEdge, row.secondAt),
                            a, b);
      // The vectors are compared in order, so a side with the right corners but another starting
      // point fails as well.
      EXPECT_EQ(std::vector<Point2F>(a.begin(), a.end()), std::vector<Point2F>(row.a.begin(), row.a.end()));
      EXPECT_EQ(std::vector<Point2F>(b.begin(), b.end()), std::vector<Point2F>(row.b.begin(), row.b.end()));
   }
}

// Reshaping a zone, and the containment questions asked with a margin of 20 or about a unit's
// outline (a prop stands in for a unit: both answer with their outline points).
TEST_F(TriggerShapes, ReshapingAndMarginQueries)
{
   // setRect lists its corners down the left side first; setOutline keeps the turning it is given.
   GameTrigger rect("area", RectF(10, 20, 30, 40));
   EXPECT_EQ(rect.outline[1], Point2F(0, 40));
   EXPECT_EQ(rect.outline[3], Point2F(30, 0));
   std::unique_ptr<GameTrigger> turned(new GameTrigger(
       "area", Vector<Point2F>{Point2F(0, 0), Point2F(0, 100), Point2F(100, 100), Point2F(100, 0)}));
   EXPECT_EQ(turned->outline[1], Point2F(0, 100));

   std::unique_ptr<GameTrigger> square(squareZone(0, 0, 100));
   // The centre is (50, 50), and a factor of 0.5 brings each corner from 50 units away to 25 on
   // both axes.
   square->scaleAboutCentre(0.5f);
   EXPECT_EQ(square->getWorldOutline()[0], Point2F(25, 25));
   EXPECT_EQ(square->getWorldOutline()[2], Point2F(75, 75));

   // A corner outside the other zone moves along the ray from the centre to the other's edge.
   std::unique_ptr<GameTrigger> wide(new GameTrigger(
       "area", Vector<Point2F>{Point2F(10, 10), Point2F(160, 10), Point2F(160, 90), Point2F(10, 90)}));
   std::unique_ptr<GameTrigger> box(squareZone(0, 0, 100));
   // The centre of the wide zone is (85, 50). The ray to (160, 10) goes 75 across and 40 up; it
   // meets x 100 after 15 / 75 = 0.2 of the way, at y 50 - 8 = 42. The corner at (160, 90) mirrors
   // this to 58, and the corners at x 10 lie inside and stay.
   wide->fitInside(*box);
   const Vector<Point2F> fitted = wide->getWorldOutline();
   EXPECT_EQ(fitted[0], Point2F(10, 10));
   EXPECT_NEAR(fitted[1].x, 100.0f, 1e-3f);
   EXPECT_NEAR(fitted[1].y, 42.0f, 1e-3f);
   EXPECT_NEAR(fitted[2].y, 58.0f, 1e-3f);
   EXPECT_EQ(fitted[3], Point2F(10, 90));

   std::unique_ptr<GameTrigger> odd(
       new GameTrigger("area", Vector<Point2F>{Point2F(0.7f, -0.7f), Point2F(10.6f, 0), Point2F(10.6f, 9.9f),
                                               Point2F(0.7f, 9.9f)}));
   // The offset and the relative corners are truncated separately. The offset (0.7, -0.7) becomes
   // zero, and the third corner, held as (9.9, 10.6), becomes (9, 10). Truncating the placed
   // corner (10.6, 9.9) would give (10, 9) instead.
   odd->snapToIntegers();
   EXPECT_EQ(odd->offset, Point2F(0, -0));
   EXPECT_EQ(odd->getWorldOutline()[2], Point2F(9, 10));

   // A zone without a volume is inside nothing; a ray finds the first edge it crosses; of equally
   // long edges the first is the longest.
   GameTrigger empty;
   EXPECT_TRUE(box->containsTrigger(empty)) << "a new zone is 32 square at the origin";
   // Both shapes are emptied, since the outline and the volume are held separately.
   empty.volume.clear();
   empty.outline.clear();
   EXPECT_FALSE(box->containsTrigger(empty));
   EdgeCrossing hit;
   // The edge is 50 units from the centre. The last argument limits the length of the ray, so 100
   // reaches it and the 40 used below does not.
   ASSERT_TRUE(box->castRay(Point2F(50, 50), Point2F(1, 0), hit, 100.0f));
   EXPECT_EQ(hit.edgeIndex, 1);
   EXPECT_EQ(hit.crossing, Point2F(100, 50));
   EXPECT_FALSE(box->castRay(Point2F(50, 50), Point2F(1, 0), hit, 40.0f));
   Point2F longestStart, longestEnd;
   box->getLongestEdge(longestStart, longestEnd);
   EXPECT_EQ(longestStart, Point2F(0, 0));
   EXPECT_EQ(longestEnd, Point2F(100, 0));
   // A zone without edges answers -1, which no real edge can have as its length.
   EXPECT_EQ(empty.getLongestEdgeLength(), -1.0f);

   // The shrunk zone needs only to fit inside once moved 20 towards its own centre.
   std::unique_ptr<GameTrigger> outer(squareZone(0, 0, 100));
   std::unique_ptr<GameTrigger> slightlyLarger(squareZone(-10, -10, 120));
   std::unique_ptr<GameTrigger> muchLarger(squareZone(-20, -20, 140));
   // Moving a corner 20 towards the centre of a square shifts it 14.14 on each axis. The corner at
   // -10 comes to 4.14 and fits, while the one at -20 comes to -5.86 and stays outside.
   EXPECT_TRUE(outer->containsShrunkTrigger(*slightlyLarger));
   EXPECT_FALSE(outer->containsShrunkTrigger(*muchLarger));

   // The unit is 20 wide, so at (115, 50) it spans x 105 to 125, 5 units clear of the edge at 100.
   // That is less than the margin of 20, so its own outline misses the zone while the grown one
   // reaches it. At (100, 50) it straddles the edge, which counts as overlapping but leaves its
   // core outside.
   const struct
   {
      const char* what;
      Point2F at;
      bool overlaps, grownOverlaps, shiftedClear, coreInside;
   } rows[] = {
       {"well inside", Point2F(50, 50), true, true, false, true},
       {"half out", Point2F(100, 50), true, true, true, false},
       {"a little way out", Point2F(115, 50), false, true, true, false},
       {"far away", Point2F(400, 50), false, false, true, false},
   };
   std::unique_ptr<GameTrigger> zone(squareZone(0, 0, 100));
   for (const auto& row : rows)
   {
      SceneryObject unit;
      unit.setPosition(row.at);
      unit.buildCollisionFrom({Point2F(-10, -10), Point2F(10, -10), Point2F(10, 10), Point2F(-10, 10)});
      // The outline is relative to the position and the rectangle is in world units. Both must
      // describe the same square, or the four questions could be answered about different shapes.
      unit.setRect(RectF(row.at.x - 10, row.at.y - 10, 20, 20));
      EXPECT_EQ(zone->overlapsUnit(unit), row.overlaps) << row.what;
      EXPECT_EQ(zone->unitOutlineGrownOverlaps(unit), row.grownOverlaps) << row.what;
      EXPECT_EQ(zone->unitOutlineShiftedClear(unit), row.shiftedClear) << row.what;
      EXPECT_EQ(zone->unitCoreInside(unit), row.coreInside) << row.what;
   }
}

TEST_F(TriggerShapes, RandomPointsInZones)
{
   std::unique_ptr<GameTrigger> zone(squareZone(0, 0, 100));
   // A fixed seed makes the same 20 points come up on each run, so a failure can be repeated.
   Platform::setRandomSeed(77);
   for (int i = 0; i < 20; i++)
   {
      Point2F p = randomPointInTrigger(*zone, 10.0f, false, nullptr);
      EXPECT_TRUE(p.x >= 10.0f && p.x <= 90.0f && p.y >= 10.0f && p.y <= 90.0f) << p.x << "," << p.y;
   }
   // A zone the margin shrinks to nothing: all 200 tries (two draws each) are made (naming the copy
   // draws nothing), and the last is returned. (Shrinking past the centre turns a square inside out
   // into a larger one, which is not "too small".)
   std::unique_ptr<GameTrigger> tiny(squareZone(0, 0, 10));
   Platform::setRandomSeed(5);
   randomPointInTrigger(*tiny, 5.0f, false, nullptr);
   // The next number after the call serves as a marker. Seeding again with 5 and drawing until the
   // marker turns up counts the draws the call made: 200 tries of two draws give 400.
   F32 after = Platform::randomUnitFloat();
   Platform::setRandomSeed(5);
   int draws = 0;
   // The limit of 1000 ends the loop if the marker does not come up.
   while (draws < 1000 && Platform::randomUnitFloat() != after)
      draws++;
   EXPECT_EQ(draws, 400);
}

TEST_F(TriggerShapes, ScriptFunctions)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   manager->setEncounter(encounter);
   encounter->pushTrigger(new GameTrigger("locationType*SLT_Pavement*1", RectF(0, 0, 50, 50)));
   VL2Test::ConsoleCapture console;
   // (10, 10) lies in the pavement zone, which reaches to 50, and (100, 100) lies in no zone, so
   // the second call prints the fall-through name.
   SimTest::callFunction({"c_locationTypeHere", "10", "10"});
   SimTest::callFunction({"c_locationTypeHere", "100", "100"});
   SimTest::callFunction({"testRect", "ignored"});
   EXPECT_TRUE(console.contains("This location type is: SLT_Pavement"));
   EXPECT_TRUE(console.contains("This location type is: SLT_FallThrough"));
   EXPECT_TRUE(console.contains("R1 contains r2 ? Y. R1 overlaps r2 ? Y"));
   // Two rectangles can overlap without one containing the other, so the two answers have to
   // differ in one of the printed cases.
   EXPECT_TRUE(console.contains("R1 contains r2 ? N. R1 overlaps r2 ? Y"));
   manager->setEncounter(nullptr);
}
} // namespace
