// The same seed builds the same city block in a fresh process: a road with roadside zones snapped
// together, two lots made into buildings with doors, windows, a wall style, floor textures and
// lights, the walkable ground and a lot border. The saved level's checksum for each seed must match
// the checked-in lines; seed 1 again, after other objects have taken the heap, gives the same.

function check(%condition, %what)
{
   if (%condition)
      return;
   error("buildingHashes: " @ %what);
   $failed = true;
   quitWithErrorMessage("buildingHashes: " @ %what);
}

function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }
function getComplexRecurseRoomId() { $roomId++; return $roomId; }
function getCurrentCalcingCornerId() { return 0; }
function fillSubGenZone(%enc, %name, %pass) { }
function declareExternalCutInZone(%enc, %name) { }

new DedavudeZozoroz(TestManager);
$dir = getTemporaryDirectory() @ "/buildingHashes";
createPath($dir @ "/");

new RoomLightProfile(BlockLights)
{
   minNLights = 1;
   maxNLights = 3;
   lightingType = "edge";
};
new RoomLightProfile(BlockCornerLights)
{
   chance = 0.5;
   isOutsideCornerLight = true;
};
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
   externalWallStyleChance = 0.3;
   externalWallStyle = "brick";
   doorEdgeSpace = 10;
   allBackgroundSubgen = "yard";
};
BlockSettings.buildingFloorTextures[0] = "wood";
BlockSettings.buildingFloorTextureChance[0] = 1;
BlockSettings.roomLightProfiles[0] = "BlockLights";
BlockSettings.roomLightProfiles[1] = "BlockCornerLights";

function generate(%seed)
{
   $genId = 1;
   $roomId = 0;
   setRandomSeed(%seed);
   %e = new ScriptEncounter();
   %e.newEncounter();
   %e.addTrigger(-500, -500, 3500, 2000, "gameZone");
   %e.addTrigger(500, 0, 1200, 100, "mml_roadLot_1");
   for (%lot = 0; %lot < 2; %lot++)
   {
      %x = 700 + %lot * 700;
      %e.startAddComplexTrigger();
      %e.complexTriggerAddVert(%x, 400);
      %e.complexTriggerAddVert(%x + 500, 400);
      %e.complexTriggerAddVert(%x + 500, 800);
      %e.complexTriggerAddVert(%x, 800);
      %e.finishAddComplexTrigger("buildingLotZone_active" @ %lot, "");
   }
   %e.lookForRoadsideZonesAround("mml_roadLot_1");
   %e.postProcessRoadsideZones();
   check(%e.hasTriggerWithPrefix("roadSideZone_"), "roadside zones");
   %e.getCombinationRoadTriggers();
   check(%e.hasTriggerWithPrefix("mainRoadsZone"), "the main road");
   for (%lot = 0; %lot < 2; %lot++)
   {
      %name = "buildingLotZone_active" @ %lot;
      %e.initComplexRecurse(%name);
      %lens = %e.findMaxTriggerSubdivideEdgeLens(%name, 0, 1, 100, 250, 6);
      check(%lens !$= "", "a corner fits in lot " @ %lot);
      %e.subDivideTriggerFromVert(%name, 0, getWord(%lens, 0), getWord(%lens, 1), 1, "complexRecurseRoom");
      %e.subDivideTriggerFromVert(%name, 2, 150, 150, 0, "complexRecurseRoom");
      %e.complexRecurseCreateGeometry(%name, BlockSettings, true, "", false, false);
      %e.finishedComplexRecurseTriggerGenStage(%name);
   }
   check(%e.hasTriggerWithPrefix("gen_building_2_"), "both buildings");
   %e.constructEntireLevelZone("mml_roadLot_1", false);
   check(%e.hasTriggerWithPrefix("overallCombined"), "the walkable ground");
   %e.doBordersForZone("buildingLotZone_active0", "HighWall", 0, 300, 200, 50, "", 2);
   %file = $dir @ "/block" @ %seed @ ".enc";
   %e.saveEncounter(%file);
   %e.delete();
   return "seed " @ %seed @ " block " @ getFileCRC(%file) @ " next " @ getRandom(0, 1000000);
}

for (%seed = 1; %seed <= 3; %seed++)
{
   $line[%seed] = generate(%seed);
   echo($line[%seed]);
}
check($line[1] !$= $line[2], "seeds 1 and 2 differ");
// Objects and strings of other sizes now hold the heap the first run used.
for (%i = 0; %i < 300; %i++)
{
   $ballast[%i] = new ScriptObject() { text = strrepeat("x", %i); };
}
%again = generate(1);
check(%again $= $line[1], "seed 1 again: " @ %again);
for (%i = 0; %i < 300; %i++)
   $ballast[%i].delete();
echo("-- done");
if (!$failed)
   quit();
