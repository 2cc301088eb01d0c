// A level script builds a small city block: a road and two lots, each lot cut into corner rooms and
// made a building, the walkable ground joined, lot borders raised; then it hands out the rooms and
// grows a zone around a generated building.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "buildingMaker";

$genId = 1;
function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }
$roomId = 0;
function getComplexRecurseRoomId() { $roomId++; return $roomId; }
function getCurrentCalcingCornerId() { return 0; }
$filled = 0;
function fillSubGenZone(%enc, %name, %pass) { $filled++; }
$cutIns = 0;
function declareExternalCutInZone(%enc, %name) { $cutIns++; }

new DedavudeZozoroz(TestManager);
setRandomSeed(3);
%e = new ScriptEncounter();
%e.newEncounter();
%e.addTrigger(-500, -500, 3500, 2000, "gameZone");
%e.addTrigger(600, 0, 1500, 100, "mml_roadLot_1");

new LevelGenSettings(BlockSettings)
{
   internalWallWidth = 6;
   internalDoorChance = 0.5;
   internalDoorLength = 40;
   foyerWallWidth = 6;
   foyerDoorChance = 0.5;
   foyerDoorLength = 40;
   externalWallWidth = 8;
   externalWindowChance = 0.5;
   externalWindowLength = 40;
   doorEdgeSpace = 10;
   allBackgroundSubgen = "yard";
};

// Two lots above the road, each made into a building. The corner search probes in the lot's own
// frame at the origin, so the lots stand clear of it.
for (%lot = 0; %lot < 2; %lot++)
{
   %x = 700 + %lot * 700;
   %e.startAddComplexTrigger();
   %e.complexTriggerAddVert(%x, 100);
   %e.complexTriggerAddVert(%x + 500, 100);
   %e.complexTriggerAddVert(%x + 500, 500);
   %e.complexTriggerAddVert(%x, 500);
   %name = "buildingLotZone_active" @ %lot;
   %e.finishAddComplexTrigger(%name, "");
   %e.initComplexRecurse(%name);
   %lens = %e.findMaxTriggerSubdivideEdgeLens(%name, 0, 1, 100, 250, 6);
   check(%lens !$= "", "a corner fits in lot " @ %lot);
   %made = %e.subDivideTriggerFromVert(%name, 0, getWord(%lens, 0), getWord(%lens, 1), 1, "complexRecurseRoom");
   check(getFieldCount(%made) >= 2, "the corner cut made pieces");
   %e.subDivideTriggerFromVert(%name, 2, 150, 150, 0, "complexRecurseRoom");
   %e.complexRecurseCreateGeometry(%name, BlockSettings, true, "", false, false);
   %e.finishedComplexRecurseTriggerGenStage(%name);
}
check(%e.hasTriggerWithPrefix("gen_building_1_"), "the first building's zone");
check(%e.hasTriggerWithPrefix("gen_building_2_"), "the second building's zone");
check(%e.getNTriggersWithPrefix("room") >= 2, "room zones");
check($filled > 0, "background zones were filled");

echo("-- expanded building");
%e.createExpandedTriggerOfBuilding(0, 0, "aroundBuilding");
%first = %e.getFirstTriggerWithPrefix("gen_building_2_0");
check(%e.getFirstTriggerWithPrefix("aroundBuilding") $= %first, "margin 0 is the building's rectangle");
%e.createExpandedTriggerOfBuilding(0, 5, "wideBuilding");
%wide = %e.getFirstTriggerWithPrefix("wideBuilding");
for (%i = 0; %i < 4; %i++)
{
   // x and y move out by the margin, width and height grow by twice it.
   %grow = %i < 2 ? -5 : 10;
   check(mAbs(getWord(%wide, %i) - getWord(%first, %i) - %grow) < 0.01, "margin 5 grows word " @ %i);
}
%e.createExpandedTriggerOfBuilding(-1, 0, "bad");
%e.createExpandedTriggerOfBuilding(99, 0, "bad");

echo("-- rooms");
%e.setupWorkingRoomsList();
%n = %e.getNRooms();
check(%n >= 2, "generated rooms to hand out");
%largest = %e.getLargestRoomAndRemove();
check(%largest $= "room" || strstr(%largest, "complexRecurseRoom") == 0, "a room name");
check(%e.getNRooms() == %n - 1, "the pick removed it");

echo("-- ground");
%e.constructEntireLevelZone("mml_roadLot_1", false);
check(%e.hasTriggerWithPrefix("overallCombined"), "the walkable ground");
%e.doBordersForZone("buildingLotZone_active0", "HighWall", 0, 300, 200, 50, "", 2);
check(%e.hasTriggerWithPrefix("delWallsHere"), "openings in the border");

echo("-- done");
%e.delete();
BlockSettings.delete();
if (!$failed)
   quit();
