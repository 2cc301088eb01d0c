// Zone reads and edits of the level generator from a script: failure lines, lookups by exact name
// and by prefix, edge queries and walls from zones.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "zoneQueries";

new DedavudeZozoroz(TestManager);
%e = new ScriptEncounter();

echo("-- no encounter");
check(%e.getTriggerVertCount("lot") == 0, "no count without an encounter");
%e.calcFourLongestEdgesOfTrigger("lot", 0, 0);
check(%e.getTriggerEdgeOnSide("lot", 1, 0) $= "", "no edge without an encounter");
check(!%e.doesTriggerContainTrigger("a", "b"), "no containment without an encounter");
// The moves and the second zone test say so too; the no-recurse tests and the turns stay silent.
check(!%e.triggersIntersect("a", "b"), "no overlap without an encounter");
%e.moveTriggerAndContentsByAmount("a", 1, 1);
%e.wriggleTriggerContentsWithinOtherTrigger("a", "b");
check(!%e.doesRectCollideWithNoRecurseZone(0, 0, 10, 10), "no collision without an encounter");
check(!%e.isPointInsideNoRecurseZone(5, 5), "no point inside without an encounter");
%e.rotateTriggerByAngleAroundCenter("a", 5);
%e.rotateTriggerByAngleAroundPoint("a", 5, 0, 0);

%e.newEncounter();
%e.addTrigger(0, 0, 100, 50, "GameZone*main");
%e.addTrigger(10, 10, 20, 20, "shed");

echo("-- lookups");
// Exact names only for the vertex reads; prefixes in any case for the edge queries.
check(%e.getTriggerVertCount("GameZone*main") == 4, "exact name");
check(%e.getTriggerVertCount("gamezone") == 0, "a prefix is not a name");
check(%e.getTriggerEdgeOnSide("gamezone", 1, 0) $= "100 50 100 0", "prefix in another case");
check(%e.getTriggerEdgeOnSide("GAME", 0, -1) $= "100 0 0 0", "shorter prefix");
check(%e.getTriggerVert("shed", "two") $= "10 10", "letters read as 0");
check(%e.getTriggerVertAngle("shed", 1) == 90, "corner angle");
check(%e.doesTriggerContainTrigger("GameZone*main", "shed"), "containment");

echo("-- dump");
// World corners, then the centre of the corners and of the bounding box, then the box itself.
%e.printTrigger("shed");

echo("-- failures");
%e.getTriggerVert("missing", 0);
%e.getTriggerVert("shed", 4);
%e.getTriggerVertAngle("shed", -1);
%e.getTriggerEdge1("missing", 0);
%e.getTriggerEdgeCount("missing");
%e.createWallFromTrigger("missing", 1);
%e.triggersIntersect("missing", "shed");
%e.moveTriggerAndContentsByAmount("missing", 1, 1);
%e.rotateTriggerByAngleAroundCenter("missing", 5);
%e.calcFourLongestEdgesOfTrigger("nothing", 1, 0);
%e.getTriggerEdgeOnSide("nothing", 1, 0);
%e.getXLongestTriggerEdge(0);
%e.doExtendedWallsForZone("nothing");

echo("-- edges");
%e.calcFourLongestEdgesOfTrigger("gameZone", "TRUE", 1);
check(%e.getXLongestTriggerEdge(0) $= "100 0 0 0", "the street edge's predecessor starts the list");
check(%e.getXLongestTriggerEdge(3) $= "100 50 100 0", "four edges");

echo("-- moves");
%e.moveTriggerAndContentsByAmount("GameZone*main", 5, -5);
check(%e.getTriggerVert("shed", 0) $= "15 5", "the inner zone moved along");
%e.rotateTriggerByAngleAroundCenter("shed", 90);
check(%e.getTriggerVertCount("shed") == 4, "still four corners");
%e.createWallFromTrigger("shed", "true");

echo("-- done");
%e.delete();
if (!$failed)
   quit();
