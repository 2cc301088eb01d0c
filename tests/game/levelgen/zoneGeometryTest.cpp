// Zone geometry as level scripts read and change it: vertices, edges, normals and corner angles,
// the rotation family, moving a zone with its contents, edge queries, extended walls and free spots.

#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/missionItem.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/world/angleGeometry.h"
#include "game/world/wallBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using LevelPrepTest::LevelFixture;

/// Zone rectangles are read back from the clipped volume, whose points lie on the clipper's grid.
const F32 kClipGrid = 0.05f;

// The tests work zones in two ways, through GameTrigger's own methods and through prep script
// calls, and compare both with coordinates worked out by hand. The fixture adds helpers but no
// state: zones, walls, items and units live in the base fixture's encounter. Outlines are stored
// relative to a zone's offset, so a test that sets scale, offset or outline points directly calls
// rebuildVolume() before it reads the zone. Vertices are compared exactly or closely, while
// rectangles that come from a turned zone get the wider kClipGrid tolerance.
class ZoneGeometry : public LevelFixture
{
protected:
   /// The number of captured lines that contain the text.
   static size_t countLines(const VL2Test::ConsoleCapture& capture, const std::string& text)
   {
      // Counts lines and not occurrences, over all that was captured since the capture began or
      // was last cleared. The totals in the tests therefore run on from call to call.
      return size_t(std::count_if(capture.lines().begin(), capture.lines().end(),
                                  [&](const std::string& line)
                                  { return line.find(text) != std::string::npos; }));
   }

   // Points are taken in the order given, and that order sets the vertex and edge numbers the
   // tests use. Most outlines here start at (0, 0) and go up first, like a rectangle zone. The
   // trigger is handed to the encounter.
   GameTrigger* polygon(const char* name, std::initializer_list<Point2F> points)
   {
      Vector<Point2F> list;
      for (const Point2F& p : points)
         list.push_back(p);
      GameTrigger* trigger = new GameTrigger(name, list);
      encounter->pushTrigger(trigger);
      return trigger;
   }

   static void expectNear(const Point2F& a, const Point2F& b, F32 tolerance = 0.01f)
   {
      EXPECT_NEAR(a.x, b.x, tolerance);
      EXPECT_NEAR(a.y, b.y, tolerance);
   }

   static std::string worldPointText(const WallBase& wall)
   {
      Vector<Point2F> points;
      // The cast is there because getOutlinePoints() can't be called on a const wall. Rounding to
      // whole units lets two outlines be compared as text in spite of tiny float differences.
      const_cast<WallBase&>(wall).getOutlinePoints(points);
      std::string text;
      for (const Point2F& p : points)
         text += std::to_string(S32(std::lround(p.x))) + "," + std::to_string(S32(std::lround(p.y))) + " ";
      return text;
   }
};

// --- reads ------------------------------------------------------------------------------------------------

TEST_F(ZoneGeometry, ScaledZoneReads)
{
   GameTrigger* lot = zone("lot", 0, 0, 10, 20);
   lot->scale = Point2F(2, 1);
   // Setting the scale field alone isn't enough; the volume has to be rebuilt before the reads.
   // Vertex 2 is (10, 20) in local space and (20, 20) once the x scale of 2 is applied.
   lot->rebuildVolume();
   EXPECT_EQ(lot->getWorldSpaceVert(2), Point2F(20, 20));
   EXPECT_EQ(lot->getLocalSpaceVert(2), Point2F(10, 20));
   // Script vertex reads leave the scale out; edge reads apply it.
   EXPECT_EQ(eval("prep.getTriggerVert(\"lot\", 2);"), "10 20");
   EXPECT_EQ(eval("prep.getTriggerEdge1(\"lot\", 2);"), "20 20");
   // Edge 3 is the closing edge, so its second end wraps round to vertex 0.
   EXPECT_EQ(eval("prep.getTriggerEdge2(\"lot\", 3);"), "0 0");
   EXPECT_EQ(eval("prep.getTriggerVertCount(\"lot\");"), "4");
   EXPECT_EQ(eval("prep.getTriggerEdgeCount(\"lot\");"), "4");

   EXPECT_EQ(lot->nextVertIndex(3), 0);
   EXPECT_EQ(lot->prevVertIndex(0), 3);
   // An edge vector runs from its vertex to the next, a back edge vector from its vertex to the
   // previous one. Edge 3 goes from (20, 0) to (0, 0), giving (-20, 0); the back edge of vertex 0
   // goes the other way, giving (20, 0).
   EXPECT_EQ(lot->getWorldEdgeVector(3), Point2F(-20, 0));
   EXPECT_EQ(lot->getWorldBackEdgeVector(0), Point2F(20, 0));
   EXPECT_EQ(lot->getLocalEdgeVector(1), Point2F(10, 0));
   EXPECT_EQ(lot->getLocalBackEdgeVector(1), Point2F(0, -20));
   // A rectangle zone runs clockwise: its right-hand normals point inward.
   EXPECT_EQ(lot->getEdgeNormal(0), Point2F(1, 0));
   EXPECT_EQ(lot->getEdgeNormal(1), Point2F(0, -1));
   // The back edge runs against the outline, so its normal is taken on the opposite hand and still
   // points inward: direction (20, 0) gives (0, 1).
   EXPECT_EQ(lot->getBackEdgeNormal(0), Point2F(0, 1));
   EXPECT_EQ(lot->worldCentre(), Point2F(10, 10));
}

TEST_F(ZoneGeometry, ReadsOfAnUnbakedRotationComplainOncePerVertex)
{
   GameTrigger* yard = zone("yard", 0, 0, 10, 20);
   // Sets the rotation without baking it into the outline. The reads below then return the corners
   // as if unturned, each with a complaint.
   yard->rotation = 30.0f;
   const std::string world =
       "getWorldSpaceVert should not be called without having called applyRotation on the "
       "trigger yard";
   const std::string local =
       "getLocalSpaceVert should not be called without having called applyRotation on the "
       "trigger yard";
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(yard->getWorldSpaceVert(2), Point2F(10, 20));
   EXPECT_EQ(countLines(capture, world), 1u);
   // An edge vector reads two vertices and so does a normal, which takes the total from 1 to 5.
   yard->getWorldEdgeVector(0);
   yard->getEdgeNormal(1);
   EXPECT_EQ(countLines(capture, world), 5u);
   yard->getLocalEdgeVector(0);
   EXPECT_EQ(countLines(capture, local), 2u);
   // Building the wall reads all four vertices, hence 9. The wall isn't added to the level, so the
   // caller has to delete it.
   delete yard->createWall(false, false, false);
   EXPECT_EQ(countLines(capture, world), 9u);
   // The script vertex read applies no rotation and makes no complaint.
   capture.clear();
   EXPECT_EQ(eval("prep.getTriggerVert(\"yard\", 2);"), "10 20");
   EXPECT_EQ(eval("prep.getTriggerEdge1(\"yard\", 2);"), "10 20");
   EXPECT_EQ(countLines(capture, world), 1u);
   // NaN is unequal to 0, so it counts as a rotation; a test for greater or less than 0 would let
   // it through in silence.
   yard->rotation = NAN;
   capture.clear();
   yard->getWorldSpaceVert(0);
   EXPECT_EQ(countLines(capture, world), 1u);
}

TEST_F(ZoneGeometry, CornerAngles)
{
   zone("box", 0, 0, 100, 50);
   // Vertex 1 lies on the straight run from (0, 0) to (0, 100), hence 180. At vertex 3 of the L
   // the two edges run along (0, 50) and (50, 0). The angle between two vectors never exceeds 180,
   // so a reflex corner reads as the smaller angle.
   polygon("run", {{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}});
   polygon("ell", {{0, 0}, {0, 100}, {50, 100}, {50, 50}, {100, 50}, {100, 0}});
   struct Row
   {
      const char* call;
      const char* result;
   } rows[] = {
       {"prep.getTriggerVertAngle(\"box\", 0);", "90"},
       {"prep.getTriggerVertAngle(\"run\", 1);", "180"},
       // The reflex corner of the L reads 90, not 270.
       {"prep.getTriggerVertAngle(\"ell\", 3);", "90"},
       {"prep.getTriggerVertAngle(\"ell\", 0);", "90"},
   };
   for (const Row& row : rows)
      EXPECT_EQ(eval(row.call), row.result) << row.call;
}

TEST_F(ZoneGeometry, FailureLines)
{
   zone("box", 0, 0, 100, 50);
   // The result after a failure depends on the kind of answer: an empty string for a point or an
   // edge, 0 for a count or a yes/no question, -1 for an angle. The box has vertices 0 to 3, so 4
   // is the first index refused. Index 0 of the longest edges fails because no call has stored one
   // yet. Some lines start with another name than the method called, as
   // moveTriggerAndContentsByAmount does.
   struct Row
   {
      const char* call;
      const char* result;
      const char* line;
   } rows[] = {
       {"prep.getTriggerVert(\"none\", 0);", "", "getTriggerVert: could not find trigger with name none"},
       {"prep.getTriggerVert(\"box\", 4);", "", "getTriggerVert: Not enough trigger points for 4"},
       {"prep.getTriggerVert(\"box\", -1);", "", "getTriggerVert: Not enough trigger points for -1"},
       {"prep.getTriggerVertCount(\"none\");", "0",
        "getTriggerVertCount: could not find trigger with name none"},
       {"prep.getTriggerVertAngle(\"none\", 0);", "-1",
        "getTriggerVertAngle: could not find trigger with name none"},
       {"prep.getTriggerVertAngle(\"box\", 9);", "-1",
        "getTriggerVertAngle: Not enough trigger points for 9"},
       {"prep.getTriggerEdge1(\"none\", 0);", "", "getTriggerEdge1: could not find trigger with name none"},
       {"prep.getTriggerEdge1(\"box\", 4);", "", "getTriggerEdge1: Not enough trigger points for 4"},
       {"prep.getTriggerEdge2(\"none\", 0);", "", "getTriggerEdge2: could not find trigger with name none"},
       {"prep.getTriggerEdge2(\"box\", 4);", "", "getTriggerEdge2: Not enough trigger points for 4"},
       {"prep.getTriggerEdgeCount(\"none\");", "0",
        "getTriggerEdgeCount: could not find trigger with name none"},
       {"prep.createWallFromTrigger(\"none\", 1);", "",
        "createWallFromTrigger: could not find trigger with name none"},
       {"prep.doesTriggerContainTrigger(\"none\", \"box\");", "0",
        "doesTriggerContainTrigger: couldn't find trigger: none"},
       {"prep.doesTriggerContainTrigger(\"box\", \"none\");", "0",
        "doesTriggerContainTrigger: couldn't find trigger: none"},
       {"prep.triggersIntersect(\"none\", \"box\");", "0", "triggersIntersect: couldn't find trigger: none"},
       {"prep.moveTriggerAndContentsByAmount(\"none\", 1, 2);", "",
        "moveTriggerAndContentsTo: couldn't find trigger: none"},
       {"prep.rotateTriggerByAngleAroundCenter(\"none\", 20);", "",
        "rotateTriggerByAngleAroundCenter: couldn't find trigger: none"},
       {"prep.rotateTriggerByAngleAroundPoint(\"none\", 20, 0, 0);", "",
        "rotateTriggerByAngleAroundPoint: couldn't find trigger: none"},
       {"prep.wriggleTriggerContentsWithinOtherTrigger(\"box\", \"none\");", "",
        "wriggleTriggerContentsWithinOtherTrigger: couldn't find trigger: none"},
       {"prep.calcFourLongestEdgesOfTrigger(\"none\", 1, 0);", "",
        "calcFourLongestEdgesOfTrigger: No trigger named: none"},
       {"prep.getTriggerEdgeOnSide(\"none\", 1, 0);", "", "getTriggerEdgeOnSide: No trigger named: none"},
       {"prep.getXLongestTriggerEdge(0);", "", "getXLongestTriggerEdge: id is too large: 0"},
       {"prep.getXLongestTriggerEdge(-1);", "", "getXLongestTriggerEdge: id is too large: -1"},
       {"prep.doExtendedWallsForZone(\"none\");", "", "doExtendedWallsForZone: no zone names none"},
   };
   // One snapshot serves all the rows: it is compared after the loop, so a mismatch says that some
   // row changed the level but not which.
   const std::string before = savedBytes();
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval(row.call), row.result) << row.call;
      EXPECT_TRUE(capture.contains(row.line)) << row.call;
   }
   EXPECT_EQ(savedBytes(), before);
   EXPECT_TRUE(encounter->terrain->walls.empty());
}

TEST_F(ZoneGeometry, WallsFromZones)
{
   zone("box", 0, 0, 100, 50);
   // The flag arrives as text: the word true in capitals and a number other than 0 both ask for a
   // low wall.
   const struct
   {
      const char* flag;
      bool low;
   } rows[] = {{"TRUE", true}, {"2", true}, {"0", false}, {"false", false}};
   for (const auto& row : rows)
   {
      eval(std::string("prep.createWallFromTrigger(\"box\", \"") + row.flag + "\");");
      // Each row appends one wall, so last() is the wall of this row and four rows leave four
      // walls.
      ASSERT_FALSE(encounter->terrain->walls.empty());
      EXPECT_EQ(encounter->terrain->walls.last()->lowWall, row.low) << row.flag;
   }
   EXPECT_EQ(encounter->terrain->walls.size(), 4u);
   // Compares the length of the text and not its content, so the wall may list the same corners
   // from another starting point.
   EXPECT_EQ(worldPointText(*encounter->terrain->walls[0]).size(),
             std::string("0,0 0,50 100,50 100,0 ").size());
   EXPECT_TRUE(encounter->terrain->walls[0]->containsPoint(Point2F(50, 25)));
}

// A wall from a zone keeps the clipping flag it is given; the local dump lists the stored outline.
TEST_F(ZoneGeometry, WallFlagsAndTheLocalDump)
{
   GameTrigger* box = zone("box", 5, 5, 10, 20);
   for (const bool skipClipping : {false, true})
   {
      // The new wall belongs to the caller until it is put in a level, so each pass deletes its
      // own.
      WallBase* wall = box->createWall(true, skipClipping, false);
      EXPECT_EQ(wall->clipExcluded, skipClipping);
      EXPECT_TRUE(wall->lowWall);
      delete wall;
   }
   VL2Test::ConsoleCapture capture;
   box->dumpLocalVerts();
   // The zone stands at (5, 5), yet the list starts at 0: stored points are relative to the zone's
   // offset. The whole capture is compared, so an extra line would fail too.
   const std::vector<std::string> expected = {
       "------",
       "   vert local: 0:  0.000000 0.000000",
       "   vert local: 1:  0.000000 20.000000",
       "   vert local: 2:  10.000000 20.000000",
       "   vert local: 3:  10.000000 0.000000",
       "------",
   };
   EXPECT_EQ(capture.lines(), expected);
}

// The script's corner angle reads the outline without the zone's scale: a corner of 45 degrees
// stays 45 however the zone is stretched.
TEST_F(ZoneGeometry, CornerAnglesLeaveTheScaleOut)
{
   GameTrigger* wedge = polygon("wedge", {{0, 0}, {0, 10}, {10, 0}});
   // With the scale applied, the edges at vertex 1 would run along (0, -10) and (30, -10) and the
   // angle would be about 71.6. Without it they run along (0, -10) and (10, -10), which gives 45.
   wedge->scale = Point2F(3, 1);
   wedge->rebuildVolume();
   EXPECT_NEAR(std::stof(eval("prep.getTriggerVertAngle(\"wedge\", 1);")), 45.0f, 1e-3f);
}

TEST_F(ZoneGeometry, ContainingPointSkipsTheExcepted)
{
   GameTrigger* a = zone("a", 0, 0, 100, 100);
   GameTrigger* b = zone("b", 50, 50, 100, 100);
   GameTrigger* found = nullptr;
   // The point lies in both zones and the first in list order wins; excepting that one makes the
   // search go on to b.
   EXPECT_TRUE(findTriggerContainingPoint(Point2F(75, 75), encounter->triggers, &found, nullptr));
   EXPECT_EQ(found, a);
   EXPECT_TRUE(findTriggerContainingPoint(Point2F(75, 75), encounter->triggers, &found, a));
   EXPECT_EQ(found, b);
   // Cleared first, because found still holds b from the call before and the last check would
   // otherwise prove nothing.
   found = nullptr;
   EXPECT_FALSE(findTriggerContainingPoint(Point2F(10, 10), encounter->triggers, &found, a));
   EXPECT_EQ(found, nullptr);
}

// --- the rotation family -----------------------------------------------------------------------------------

TEST_F(ZoneGeometry, EveryFormTurnsCounterClockwise)
{
   Point2F p(10, 0);
   // The function changes the point passed in and returns the result as well, so both are checked.
   expectNear(rotatePointAbout(p, Point2F(0, 0), 90.0f, false, 1.0f), Point2F(0, 10), 1e-5f);
   expectNear(p, Point2F(0, 10), 1e-5f);
   Point2F q(10, 0);
   // With the flag set, the scale stretches the distance from the pivot: 10 becomes 20. A point on
   // the pivot has distance 0 and stays put whatever the angle and scale.
   expectNear(rotatePointAbout(q, Point2F(0, 0), 90.0f, true, 2.0f), Point2F(0, 20), 1e-4f);
   Point2F atPivot(3, 4);
   expectNear(rotatePointAbout(atPivot, Point2F(3, 4), 45.0f, true, 3.0f), Point2F(3, 4), 1e-6f);

   const Point2F pivot(-20, 30);
   const F32 angle = 37.0f;
   GameTrigger* byOutline = zone("byOutline", 10, 20, 60, 30);
   GameTrigger* byTransform = zone("byTransform", 10, 20, 60, 30);
   // The two zones start from the same rectangle, so one copy of the corners serves both forms.
   const Vector<Point2F> before = byOutline->getWorldOutline();
   byOutline->rotateOutlineAbout(pivot, angle, false, 1.0f);
   byTransform->rotateAbout(pivot, angle, false, 1.0f);
   // The turn has been baked into the outline, so the zone's vertices can be read without the
   // complaint about an unapplied rotation.
   EXPECT_EQ(byTransform->rotation, 0.0f);
   const Vector<Point2F> outlineTurned = byOutline->getWorldOutline();
   const Vector<Point2F> transformTurned = byTransform->getWorldOutline();
   ASSERT_EQ(outlineTurned.size(), 4u);
   ASSERT_EQ(transformTurned.size(), 4u);
   // Compared index by index: turning must keep the order of the vertices as well as their places,
   // since edges are addressed by number.
   for (U32 i = 0; i < 4; i++)
   {
      Point2F expected = before[i];
      rotatePointAbout(expected, pivot, angle, false, 1.0f);
      expectNear(outlineTurned[i], expected);
      expectNear(transformTurned[i], expected);
   }
   // The outline form moves the origin to the outline's minimum corner (the rectangle comes from
   // the clipped volume, on the clipper's grid).
   expectNear(byOutline->offset, Point2F(byOutline->rect.point.x, byOutline->rect.point.y), kClipGrid);

   MissionItem* item = new MissionItem();
   item->setPosition(Point2F(10, 0));
   encounter->objects.push_back(item);
   rotateObjectAbout(*item, Point2F(0, 0), 90.0f, false, 1.0f);
   expectNear(item->position, Point2F(0, 10), 1e-4f);
   // The item's position turns by +90 while its own rotation falls by 90: the stored angle runs
   // opposite to the direction in which points turn.
   EXPECT_EQ(item->rotation, -90.0f);

   WallBase* turned = wall(100, 0, 20, 10);
   Vector<Point2F> wallBefore;
   turned->getOutlinePoints(wallBefore);
   rotateWallAbout(*turned, pivot, angle, false, 1.0f);
   Vector<Point2F> wallAfter;
   turned->getOutlinePoints(wallAfter);
   ASSERT_EQ(wallAfter.size(), wallBefore.size());
   for (U32 i = 0; i < wallAfter.size(); i++)
   {
      Point2F expected = wallBefore[i];
      rotatePointAbout(expected, pivot, angle, false, 1.0f);
      expectNear(wallAfter[i], expected);
   }
}

TEST_F(ZoneGeometry, TurningAboutTheBoxCentre)
{
   GameTrigger* lot = polygon("lot", {{0, 0}, {0, 40}, {60, 40}, {60, 0}});
   lot->offset = Point2F(100, 100);
   // Subtracting (-5, -5) moves each stored point by +5, so the outline no longer starts at the
   // offset. In world space the zone then covers (105, 105) to (165, 145).
   for (Point2F& p : lot->outline)
      p -= Point2F(-5, -5);
   lot->rebuildVolume();
   const Vector<Point2F> before = lot->getWorldOutline();
   // An angle of 0 rebuilds the zone from its world vertices.
   eval("prep.rotateTriggerByAngleAroundCenter(\"lot\", 0);");
   const Vector<Point2F> same = lot->getWorldOutline();
   for (U32 i = 0; i < 4; i++)
      expectNear(same[i], before[i]);
   // The rebuild has moved the 5 units from the outline into the offset: 100 + 5 = 105, with the
   // first point back at (0, 0) and the world corners unchanged.
   expectNear(lot->offset, Point2F(105, 105));
   EXPECT_EQ(lot->outline[0], Point2F(0, 0));

   eval("prep.rotateTriggerByAngleAroundCenter(\"lot\", 90);");
   // A quarter turn swaps the sides, 60 by 40 to 40 by 60, while the centre stays at (135, 125).
   EXPECT_NEAR(lot->rect.extent.x, 40.0f, kClipGrid);
   EXPECT_NEAR(lot->rect.extent.y, 60.0f, kClipGrid);
   expectNear(lot->rect.point + lot->rect.extent * 0.5f, Point2F(135, 125), kClipGrid);

   eval("prep.rotateTriggerByAngleAroundPoint(\"lot\", 90, 0, 0);");
   // About the origin (x, y) goes to (-y, x), so the centre (135, 125) lands at (-125, 135). The
   // box is 60 by 40 again, which puts its minimum corner at (-125 - 30, 135 - 20) = (-155, 115).
   expectNear(lot->rect.point + lot->rect.extent * 0.5f, Point2F(-125, 135), kClipGrid);
   expectNear(lot->offset, Point2F(-155, 115));
}

TEST_F(ZoneGeometry, ContainedWallsTurnAboutTheZoneCentre)
{
   GameTrigger* room = zone("room", 0, 0, 100, 100);
   WallBase* inside = wall(40, 10, 20, 10);
   WallBase* outside = wall(300, 10, 20, 10);
   const std::string outsideBefore = worldPointText(*outside);
   room->rotateContainedWalls(*encounter, 90.0f);
   // The wall's centre (50, 15) lies 35 below the room's centre (50, 50). A quarter turn
   // counter-clockwise brings it 35 to the right, to (85, 50). The room itself doesn't turn.
   EXPECT_TRUE(inside->containsPoint(Point2F(85, 50)));
   EXPECT_FALSE(inside->containsPoint(Point2F(50, 15)));
   EXPECT_EQ(worldPointText(*outside), outsideBefore);
   EXPECT_EQ(room->rect, RectF(0, 0, 100, 100));
}

TEST_F(ZoneGeometry, LongestEdgeRotationNeverTurnsBeyondFortyFive)
{
   // No multiple of 90 is in the list: such a lot already lies along an axis and its turn would be
   // 0, which the loop rejects. Any line is at most 45 degrees from the nearest axis: one at 60
   // needs 30 to stand upright, not 60 to lie flat.
   const F32 angles[] = {10, 30, 44, 45.5f, 46, 60, 80, 100, 135, 136, 170, -10, -45, -60, -100, -135, -170};
   for (F32 angle : angles)
   {
      SCOPED_TRACE(angle);
      GameTrigger* lot = zone("lot", 0, 0, 100, 20);
      lot->rotateOutlineAbout(Point2F(50, 10), angle, false, 1.0f);
      // An unlikely starting value shows whether the call wrote the centre. When no turn is needed
      // the argument must stay as it was, as the cases after the loop check.
      Point2F centre(-1, -1);
      const F32 turn = lot->longestEdgeRotation(centre);
      EXPECT_LE(std::fabs(turn), 45.0f);
      EXPECT_NE(turn, 0.0f);
      EXPECT_NE(centre, Point2F(-1, -1));
      // The longest edge now lies along an axis.
      Point2F start, end;
      lot->getLongestEdge(start, end);
      // The smaller of the two differences is 0 for a level edge and for an upright one, so either
      // axis is accepted.
      EXPECT_NEAR(std::min(std::fabs(end.x - start.x), std::fabs(end.y - start.y)), 0.0f, 0.01f);
      // The next pass makes a zone of the same name, so this one has to go first.
      encounter->deleteTriggersNamed("lot");
   }

   GameTrigger* straight = zone("straight", 0, 0, 100, 20);
   Point2F untouched(7, 7);
   EXPECT_EQ(straight->longestEdgeRotation(untouched), 0.0f);
   EXPECT_EQ(untouched, Point2F(7, 7));
   // Not a rectangle, but its longest edge runs along an axis already.
   GameTrigger* wedge = polygon("wedge", {{0, 0}, {0, 200}, {100, 150}, {100, 0}});
   const Vector<Point2F> before = wedge->getWorldOutline();
   EXPECT_EQ(wedge->longestEdgeRotation(untouched), 0.0f);
   EXPECT_EQ(untouched, Point2F(7, 7));
   EXPECT_EQ(wedge->getWorldOutline()[1], before[1]);
}

// --- moving a zone with its contents -----------------------------------------------------------------------

TEST_F(ZoneGeometry, MovingAZoneTakesWhatLiesInside)
{
   zone("yard", 0, 0, 200, 200);
   GameTrigger* shed = zone("shed", 10, 10, 20, 20);
   // Reaches from 190 to 240 and so sticks out of the yard, which ends at 200. A zone that is only
   // partly inside stays where it is.
   GameTrigger* across = zone("across", 190, 190, 50, 50);
   WallBase* insideWall = wall(50, 50, 10, 10);
   WallBase* outsideWall = wall(400, 50, 10, 10);
   MissionItem* box = new MissionItem();
   box->setRect(RectF(120, 120, 10, 10));
   box->setPosition(Point2F(120, 120));
   encounter->objects.push_back(box);
   UnitEntry* inside = unit(1, 100, 100);
   UnitEntry* outside = unit(2, 500, 500);
   // Copied before the move, so that the plan's start can be compared with its old value plus one
   // shift.
   const Point2F insidePlanStart = inside->startPosition();
   // A unit outside whose route passes through the yard.
   ASSERT_FALSE(outside->plans.empty());
   outside->plans[0]->addWaypoint(Point2F(150, 150), 1.0f);
   outside->plans[0]->addWaypoint(Point2F(600, 600), 1.0f);

   eval("prep.moveTriggerAndContentsByAmount(\"yard\", 30, 5);");

   GameTrigger* yard = encounter->findTrigger("yard");
   EXPECT_EQ(yard->rect, RectF(30, 5, 200, 200));
   EXPECT_EQ(shed->rect, RectF(40, 15, 20, 20));
   EXPECT_EQ(across->rect, RectF(190, 190, 50, 50));
   // The wall's centre (55, 55) shifts by (30, 5) to (85, 60). The old centre is checked as well,
   // so a wall that was stretched or doubled over both places would fail.
   EXPECT_TRUE(insideWall->containsPoint(Point2F(85, 60)));
   EXPECT_FALSE(insideWall->containsPoint(Point2F(55, 55)));
   EXPECT_TRUE(outsideWall->containsPoint(Point2F(405, 55)));
   EXPECT_EQ(box->getPosition(), Point2F(150, 125));
   // A unit inside moves once, plans and all.
   EXPECT_EQ(inside->unit->getPosition(), Point2F(130, 105));
   EXPECT_EQ(inside->startPosition(), insidePlanStart + Point2F(30, 5));
   EXPECT_EQ(outside->unit->getPosition(), Point2F(500, 500));
   // Only its waypoint inside the yard moved.
   std::vector<std::string> waypoints;
   // Lists both ends of each edge. Where one edge ends and the next begins the same waypoint
   // appears twice in a row, so removing equal neighbours is enough and no sorting is needed,
   // which would lose the order of the route.
   for (PlanEdge* edge : outside->plans[0]->edges)
      for (const Point2F& p : {edge->getStartWaypoint().position, edge->getEndWaypoint().position})
         waypoints.push_back(std::to_string(S32(p.x)) + "," + std::to_string(S32(p.y)));
   waypoints.erase(std::unique(waypoints.begin(), waypoints.end()), waypoints.end());
   EXPECT_EQ(waypoints, (std::vector<std::string>{"500,500", "180,155", "600,600"}));
}

TEST_F(ZoneGeometry, WrigglingEqualZonesLandsOnTheOther)
{
   zone("a", 0, 0, 50, 50);
   zone("b", 300, 400, 50, 50);
   // Zones of the same size leave no slack, so a single position keeps one within the other and
   // the outcome is exact.
   eval("prep.wriggleTriggerContentsWithinOtherTrigger(\"a\", \"b\");");
   EXPECT_EQ(encounter->findTrigger("a")->rect, RectF(300, 400, 50, 50));
}

TEST_F(ZoneGeometry, NoRecurseZonesAndContainment)
{
   // Asked before such a zone exists: an empty search must answer 0.
   EXPECT_EQ(eval("prep.doesRectCollideWithNoRecurseZone(0, 0, 10, 10);"), "0");
   zone("yard", 0, 0, 200, 200);
   zone("NORECURSEHERE*1", 100, 100, 50, 50);
   zone("shed", 10, 10, 20, 20);
   // This square reaches 110 and so overlaps the zone that starts at 100. The square in the next
   // call overlaps yard and shed alone, which shows that ordinary zones don't count.
   EXPECT_EQ(eval("prep.doesRectCollideWithNoRecurseZone(90, 90, 20, 20);"), "1");
   EXPECT_EQ(eval("prep.doesRectCollideWithNoRecurseZone(0, 0, 20, 20);"), "0");
   EXPECT_EQ(eval("prep.isPointInsideNoRecurseZone(120, 120);"), "1");
   EXPECT_EQ(eval("prep.isPointInsideNoRecurseZone(20, 20);"), "0");
   EXPECT_EQ(eval("prep.doesTriggerContainTrigger(\"yard\", \"shed\");"), "1");
   EXPECT_EQ(eval("prep.doesTriggerContainTrigger(\"shed\", \"yard\");"), "0");
   EXPECT_EQ(eval("prep.triggersIntersect(\"yard\", \"shed\");"), "1");
}

// --- edge queries ------------------------------------------------------------------------------------------

TEST_F(ZoneGeometry, LongEdgeFilter)
{
   // The expected indices fit one rule: keep each edge at least as long as the fourth longest. The
   // first pentagon has lengths 100, 100, 100, 50 and about 67, so edge 3 drops out. In the
   // second, edges 3 and 4 both measure about 58.3 and both stay, which gives five. Indices come
   // in outline order, not by length.
   struct Row
   {
      const char* what;
      std::initializer_list<Point2F> points;
      std::vector<S32> kept;
   } rows[] = {
       {"rectangle", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {0, 1, 2, 3}},
       {"pentagon with one short edge", {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {60, -30}}, {0, 1, 2, 4}},
       {"pentagon, fourth and fifth equal",
        {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {50, -30}},
        {0, 1, 2, 3, 4}},
       {"triangle", {{0, 0}, {0, 10}, {300, 0}}, {0, 1, 2}},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      GameTrigger* lot = polygon("lot", row.points);
      const Vector<S32> indices = lot->longestEdgeIndices();
      EXPECT_EQ(std::vector<S32>(indices.begin(), indices.end()), row.kept);
      Vector<TriggerEdge> edges;
      lot->calcFourLongestEdges(edges, false, 0, *encounter);
      ASSERT_EQ(edges.size(), U32(row.kept.size()));
      // With the street search off the edges come in the same order as the indices, so the two
      // lists can be compared side by side.
      for (U32 i = 0; i < edges.size(); i++)
         EXPECT_EQ(edges[i].start, lot->getWorldSpaceVert(row.kept[i]));
      encounter->deleteTriggersNamed("lot");
   }
}

TEST_F(ZoneGeometry, StreetSearch)
{
   // The lot at the origin; neighbours on its right and above. Its edges run left (0), top (1),
   // right (2) and bottom (3).
   GameTrigger* lot = zone("buildingLotZone_a", 0, 0, 100, 100);
   zone("buildingLotZone_b", 100, 0, 100, 100);
   zone("BUILDINGLOTZONE_c", 0, 100, 100, 100);
   // Names the edge the list begins with by matching its start against the lot's four corners. The
   // corners differ, so at most one fits; -1 means none did.
   auto startEdge = [&](S32 offset)
   {
      Vector<TriggerEdge> edges;
      lot->calcFourLongestEdges(edges, true, offset, *encounter);
      EXPECT_EQ(edges.size(), 4u);
      for (S32 i = 0; i < 4; i++)
         if (edges[0].start == lot->getWorldSpaceVert(i))
            return i;
      return -1;
   };
   // With the right and the top taken, the search begins at the left edge, 0, and the offset steps
   // backwards round the outline: the start is (0 - offset) modulo 4. Thus 1 gives 3, 5 gives 3
   // again and -9 gives 1, so large and negative offsets must wrap too.
   struct Row
   {
      S32 offset;
      S32 start;
   } open[] = {{0, 0}, {1, 3}, {2, 2}, {-1, 1}, {5, 3}, {-9, 1}};
   for (const Row& row : open)
      EXPECT_EQ(startEdge(row.offset), row.start) << row.offset;

   // Takes the left side as well, leaving the bottom edge as the one that touches no other lot.
   // The start moves to 3, and an offset of 1 steps back from there to 2.
   zone("buildingLotZone_d", -100, 0, 100, 100);
   EXPECT_EQ(startEdge(0), 3);
   EXPECT_EQ(startEdge(1), 2);
   Vector<TriggerEdge> clear;
   lot->edgesClearOfOtherLots(clear, *encounter);
   ASSERT_EQ(clear.size(), 1u);
   EXPECT_EQ(clear[0].start, Point2F(100, 0));
   EXPECT_EQ(clear[0].end, Point2F(0, 0));

   // Now all four sides have a neighbour; the search must still return four edges.
   zone("buildingLotZone_e", 0, -100, 100, 100);
   EXPECT_EQ(startEdge(2), 0);
}

TEST_F(ZoneGeometry, EdgeScriptsAppendAndLookUpByPrefix)
{
   zone("GameZone*lot", 0, 0, 100, 50);
   eval("prep.calcFourLongestEdgesOfTrigger(\"gamezone\", 0, 0);");
   // Appends to the stored list and doesn't replace it: entries 0 to 3 come from the first call
   // and 4 to 7 from this one. An offset of 1 starts at edge 3, so entry 4 is the bottom edge and
   // entry 7, after edges 0 and 1, is the right one.
   eval("prep.calcFourLongestEdgesOfTrigger(\"gamezone\", \"true\", 1);");
   EXPECT_EQ(levelGenStateOf(*script).longestTriggerEdges.size(), 8u);
   EXPECT_EQ(eval("prep.getXLongestTriggerEdge(0);"), "0 0 0 50");
   EXPECT_EQ(eval("prep.getXLongestTriggerEdge(4);"), "100 0 0 0");
   EXPECT_EQ(eval("prep.getXLongestTriggerEdge(7);"), "100 50 100 0");
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("prep.getXLongestTriggerEdge(8);"), "");
   EXPECT_TRUE(capture.contains("getXLongestTriggerEdge: id is too large: 8"));

   // The last two arguments are a direction: (1, 0) gives the edge of largest x and (0, 1) that of
   // largest y. Text that isn't a number reads as 0, and with (0, 0) the answer is edge 0.
   EXPECT_EQ(eval("prep.getTriggerEdgeOnSide(\"GAMEZONE\", 1, 0);"), "100 50 100 0");
   EXPECT_EQ(eval("prep.getTriggerEdgeOnSide(\"game\", 0, 1);"), "0 50 100 50");
   EXPECT_EQ(eval("prep.getTriggerEdgeOnSide(\"game\", \"x\", \"y\");"), "0 0 0 50");
}

TEST_F(ZoneGeometry, NearestEdge)
{
   GameTrigger* box = zone("box", 0, 0, 100, 100);
   // The flag is set near either end of an edge: (1, 1) is by the start of edge 0 and (99, 101) by
   // the end of edge 1. Point (1, 1) is equally far from edges 0 and 3, and the lower index wins.
   struct Row
   {
      Point2F point;
      S32 index;
      bool nearEnd;
   } rows[] = {{{50, 10}, 3, false}, {{1, 1}, 0, true}, {{101, 50}, 2, false}, {{99, 101}, 1, true}};
   for (const Row& row : rows)
   {
      // Starts as the opposite of the expected value, so a call that left the flag alone would
      // fail.
      bool nearEnd = !row.nearEnd;
      EXPECT_EQ(box->nearestEdgeIndex(row.point, nearEnd), row.index);
      EXPECT_EQ(nearEnd, row.nearEnd);
   }
   // Nothing closer than 1000: index 0 and the flag as it was.
   for (bool flag : {true, false})
   {
      bool nearEnd = flag;
      EXPECT_EQ(box->nearestEdgeIndex(Point2F(5000, 5000), nearEnd), 0);
      EXPECT_EQ(nearEnd, flag);
   }
   // The edge form leaves its argument alone when nothing is in reach, so a caller has to give it
   // a sensible value beforehand.
   TriggerEdge edge{Point2F(-1, -1), Point2F(-2, -2)};
   box->nearestEdge(Point2F(5000, 5000), edge);
   EXPECT_EQ(edge.start, Point2F(-1, -1));
   box->nearestEdge(Point2F(101, 50), edge);
   EXPECT_EQ(edge.start, Point2F(100, 100));
   EXPECT_EQ(edge.end, Point2F(100, 0));
}

TEST_F(ZoneGeometry, ExtendedWallsReachTheContainer)
{
   zone("room", 0, 0, 300, 100);
   GameTrigger* stretch = zone("createExtendedWall*1", 10, 40, 50, 10);
   polygon("createExtendedWall*tri", {{100, 10}, {120, 30}, {140, 10}});
   // Lies outside the room and must be passed over. The triangle is refused with a message, but
   // that must not stop the proper stretch from being built; one wall in all is the result.
   zone("createExtendedWall*elsewhere", 500, 40, 50, 10);

   VL2Test::ConsoleCapture capture;
   eval("prep.doExtendedWallsForZone(\"room\");");
   EXPECT_TRUE(
       capture.contains("doExtendedWallInZone requires zones only be 4 points createExtendedWall*tri"));
   // Vertices 2 and 3 started at x = 60 and now lie on the room's right side at 300, with their y
   // unchanged. The point checked next lies in the added part, so the zone's volume must have been
   // rebuilt too.
   EXPECT_EQ(stretch->getWorldSpaceVert(2), Point2F(300, 50));
   EXPECT_EQ(stretch->getWorldSpaceVert(3), Point2F(300, 40));
   EXPECT_TRUE(stretch->containsPoint(Point2F(250, 45)));
   // The wall is the level's now.
   ASSERT_EQ(encounter->terrain->walls.size(), 1u);
   EXPECT_TRUE(encounter->terrain->walls[0]->containsPoint(Point2F(250, 45)));
   EXPECT_FALSE(encounter->terrain->walls[0]->containsPoint(Point2F(250, 60)));
}

// A ray of 10000 units that meets no edge of the container leaves the zone as it was and builds
// no wall.
TEST_F(ZoneGeometry, AnExtendedWallOutOfReachStaysAsItWas)
{
   // The far side is at 30000, while a ray of 10000 from the zone's end at 60 gets no further than
   // 10060.
   zone("field", 0, 0, 30000, 100);
   GameTrigger* stretch = zone("createExtendedWall*far", 10, 40, 50, 10);
   Vector<Point2F> before;
   for (S32 i = 0; i < 4; i++)
      before.push_back(stretch->getWorldSpaceVert(i));
   eval("prep.doExtendedWallsForZone(\"field\");");
   for (S32 i = 0; i < 4; i++)
      EXPECT_EQ(stretch->getWorldSpaceVert(i), before[U32(i)]) << i;
   EXPECT_TRUE(encounter->terrain->walls.empty());
}

// --- shared helpers ----------------------------------------------------------------------------------------

TEST_F(ZoneGeometry, FreeSpotNear)
{
   zone("gameZone", -1000, -1000, 3000, 3000);
   const Point2F p(500, 500);
   // The first place tried is p + (25, 25). It is returned as it is while nothing stands in the
   // way.
   EXPECT_EQ(script->findFreeSpotNear(p), Point2F(525, 525));
   // A unit whose square meets that of p + (25, 25) but not that of p + (0, 25).
   unit(1, 522, 515);
   EXPECT_EQ(script->findFreeSpotNear(p), Point2F(500, 525));
   // This zone covers the whole neighbourhood, so the candidates are all refused and the answer
   // falls back to p + (2, 2). That point lies in the zone as well, so callers can't take the
   // result as proof of a free place.
   zone("noSpawn*all", 0, 0, 1000, 1000);
   EXPECT_EQ(script->findFreeSpotNear(p), Point2F(502, 502));
}

TEST_F(ZoneGeometry, ObstaclesOfAZone)
{
   GameTrigger* probe = zone("probe", 0, 0, 50, 50);
   EXPECT_FALSE(probe->overlapsObstacles(*encounter, true));
   // The unit stands 5 units outside the box, so a test of its position alone would miss it. Units
   // count only when the flag asks for them; items and walls count with the flag clear.
   unit(1, 55, 25);
   EXPECT_FALSE(probe->overlapsObstacles(*encounter, false));
   EXPECT_TRUE(probe->overlapsObstacles(*encounter, true));
   MissionItem* item = new MissionItem();
   item->setRect(RectF(40, 40, 20, 20));
   encounter->objects.push_back(item);
   EXPECT_TRUE(probe->overlapsObstacles(*encounter, false));
   // Clearing the list doesn't delete the item, so it is deleted by hand, after the list has let
   // go of it. With both it and the unit out of the question, the last check rests on the wall
   // alone.
   encounter->objects.clear();
   delete item;
   wall(45, -5, 10, 10);
   EXPECT_TRUE(probe->overlapsObstacles(*encounter, false));
}

TEST_F(ZoneGeometry, CloneUnderANewName)
{
   GameTrigger* source = polygon("room*1", {{0, 0}, {0, 40}, {60, 40}, {60, 0}});
   source->hiddenEdges.push_back(1);
   source->hiddenEdges.push_back(3);
   GameTrigger* copy = source->cloneAs("gameZone*copy");
   ASSERT_EQ(copy->hiddenEdges.size(), 2u);
   EXPECT_EQ(copy->hiddenEdges[0], 1);
   EXPECT_EQ(copy->hiddenEdges[1], 3);
   EXPECT_STREQ(copy->name, "gameZone*copy");
   // The kind of zone follows from the new name and isn't carried over, so the copy is a gameZone
   // although its source is not. Hidden edges and the outline are carried over.
   EXPECT_TRUE(copy->isGameZone);
   EXPECT_FALSE(source->isGameZone);
   EXPECT_EQ(copy->getWorldOutline()[2], Point2F(60, 40));
   // No rebuildVolume() is called here: the clone has to arrive with its volume ready.
   EXPECT_TRUE(copy->containsPoint(Point2F(30, 20)));
   // The clone isn't put into the encounter, so the caller owns it.
   delete copy;
}
} // namespace
