// A city block with template content, its mission elements and meta-mission zones is the same for
// the same seed in a fresh process: for each seed a select paste, fitgen pieces, a wall-style wall
// and wall-wise guards are added from template encounters, the block's buildings become patrol
// routes, stands, look and mine points (their windows and doors too) and road-edge zones, its lot
// is cut into the meta-mission location zones, and the level is saved; the file's checksum and the route count must match the checked-in lines, the level reads
// back and saves the same bytes each time after, and seed 1 run again after other objects have taken
// the heap gives the same.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "missionHashes";

exec(getWorkingDirectory() @ "/../../../fixtures/game/levelgen/cityBlock.cs");
// Open doorways: door looks and mine points see through them.
$cityBlockOpenDoors = true;
exec(getWorkingDirectory() @ "/../../../fixtures/game/levelgen/templates.cs");
new DedavudeZozoroz(TestManager);
new GamePlayerData(cityGuard);
$dir = getTemporaryDirectory() @ "/missionHashes";
createPath($dir @ "/");
templatesMake($dir);

function registerMMZone(%enc, %name, %group, %one)
{
   $registered++;
}

function generate(%seed)
{
   $registered = 0;
   %e = cityBlock(%seed);
   // Template content south of the lots: a select paste, fitgen pieces, a wall-style wall and
   // guards dealt to the walls.
   %e.addTrigger(100, 950, 700, 500, "selectLot");
   %e.addTrigger(900, 950, 800, 500, "fitLot");
   %e.selectContentFromZoneSet(TplBlock, "selectLot");
   check(%e.importFitGenV2("fitLot", TplFitgen, false, 0, -1), "seed " @ %seed @ ": fitgen pieces outside the lot");
   %e.addWallStyleWall(TplStyle, 100, 1480, 900, 1480, false, 8, 0);
   %e.addToSpawnTrigger("selectLot");
   %e.addUnitToSpawn(cityGuard, 1, false, "guard*0");
   %e.addUnitToSpawn(cityGuard, 2, true, "guard*0");
   %e.spawnUnitsSystemDoWallwise(-1);
   // The lot's corners turn through the outside, as the building maker's outlines do: its edges face
   // the road.
   %e.startAddComplexTrigger();
   %e.complexTriggerAddVert(600, 300);
   %e.complexTriggerAddVert(2100, 300);
   %e.complexTriggerAddVert(2100, 900);
   %e.complexTriggerAddVert(600, 900);
   %e.finishAddComplexTrigger("missionArea", "");
   %e.setConfluxNodeTrigger("missionArea");
   %e.preGenStage();
   %e.processForMissionElements();
   check(%e.nPatrolRoutes > 0, "seed " @ %seed @ ": no mission elements");
   check(%e.nScriptBuildings > 0, "seed " @ %seed @ ": no buildings published");
   // The buildings' windows and doors became elements too.
   %openings = "";
   foreach$ (%prefix in "windowLook_ windowDuckBehind_ doorLook_ externalDoorLook_ minePoint_")
      %openings = %openings SPC %prefix @ %e.getNPatrolRoutesWithPrefix(%prefix);
   $windowElements += %e.getNPatrolRoutesWithPrefix("windowLook_") + %e.getNPatrolRoutesWithPrefix("windowDuckBehind_");
   $doorElements += %e.getNPatrolRoutesWithPrefix("doorLook_") + %e.getNPatrolRoutesWithPrefix("minePoint_");
   %e.createAdvMetaMissionLocationZones("missionArea", 0, 0);
   check(%e.hasTriggerWithPrefix("mml_quadrant4"), "seed " @ %seed @ ": no quadrants");
   %file = $dir @ "/mission" @ %seed @ ".enc";
   %e.saveEncounter(%file);
   %line = "seed " @ %seed @ " mission " @ getFileCRC(%file) @ " routes " @ %e.nPatrolRoutes @ " rooms " @
           %e.nScriptRooms @ " registered " @ $registered @ " next " @ getRandom(0, 1000000) @ " units " @ %e.getNTemplateUnits() @ " openings" @ %openings;
   %e.delete();
   // The saved level reads back, and a level read back saves the same bytes each time. The first
   // file differs from the re-saved one by design: the reader turns zone outlines of negative
   // winding (as the generator makes them) into positive winding and a turn length of 0 into 5000.
   %back = new ScriptEncounter();
   %back.loadEncounter(%file);
   %once = $dir @ "/mission" @ %seed @ "once.enc";
   %back.saveEncounter(%once);
   %back.delete();
   %back = new ScriptEncounter();
   %back.loadEncounter(%once);
   %twice = $dir @ "/mission" @ %seed @ "twice.enc";
   %back.saveEncounter(%twice);
   check(%back.hasTriggerWithPrefix("mml_CentralZone"), "seed " @ %seed @ ": the zones did not read back");
   %back.delete();
   check(getFileCRC(%twice) == getFileCRC(%once), "seed " @ %seed @ ": the reloaded level saves differently");
   return %line;
}

for (%seed = 1; %seed <= 3; %seed++)
{
   $line[%seed] = generate(%seed);
   echo($line[%seed]);
}
check($line[1] !$= $line[2], "seeds 1 and 2 differ");
check($windowElements > 0, "no window elements");
check($doorElements > 0, "no door elements");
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
