// Levels filled from template encounters are the same for the same seed in a fresh process: for
// each seed a level is filled corner on corner, from the fullest cut-out window, from a select zone,
// with a fitgen import, a carried zone, a wall-style wall and a wall-wise spawn, then saved; the
// file's checksum must match the checked-in lines, and seed 1 run again after the others gives the
// same. The refusals print their lines.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "templateFillHashes";

function getAndIncrementNextLevelGenId() { $genId++; return $genId - 1; }
function fillSubGenZone(%enc, %name) { }

exec(getWorkingDirectory() @ "/../../../fixtures/game/levelgen/templates.cs");

new DedavudeZozoroz(TemplateManager);
new GamePlayerData(fillGuard);
$dir = getTemporaryDirectory() @ "/templateFillHashes";
createPath($dir @ "/");
templatesMake($dir);

function generate(%seed)
{
   setRandomSeed(%seed);
   $genId = 1;
   %level = new ScriptEncounter();
   %level.newEncounter();
   %level.addTrigger(0, 0, 3000, 2000, "gameZone");
   %level.addTrigger(100, 100, 500, 400, "lotA");
   %level.addTrigger(800, 100, 400, 300, "lotB");
   %level.addTrigger(1400, 100, 700, 500, "lotC");
   %level.addTrigger(100, 800, 800, 600, "lotD");
   %level.addTrigger(1400, 900, 500, 400, "lotE");
   %level.fillTriggerFromOtherEnc(TplBlock, "house", "lotA", false, 0, 0, 0, true);
   %pasted = %level.cutoutContentFromOtherEncRandomPos(TplBlock, "lotB", false);
   check(%pasted > 0, "cut-out pasted nothing");
   %level.selectContentFromZoneSet(TplBlock, "lotC");
   check(%level.importFitGenV2("lotD", TplFitgen, false, 0, -1), "fitgen pieces outside the lot");
   %level.transformZoneToOtherZone("house", "lotE", TplBlock, "random", "carried", "");
   %level.addWallStyleWall(TplStyle, 100, 1600, 900, 1600, false, 8, 0);
   %level.addToSpawnTrigger("lotA");
   %level.addUnitToSpawn(fillGuard, 1, false, "guard*0");
   %level.addUnitToSpawn(fillGuard, 2, true, "guard*0");
   %level.spawnUnitsSystemDoWallwise(-1);
   %file = $dir @ "/level" @ %seed @ ".enc";
   %level.saveEncounter(%file);
   %line = "seed " @ %seed @ " level " @ getFileCRC(%file) @ " units " @ %level.getNTemplateUnits();
   %level.delete();
   return %line;
}

for (%seed = 1; %seed <= 3; %seed++)
{
   $line[%seed] = generate(%seed);
   echo($line[%seed]);
}
%again = generate(1);
check(%again $= $line[1], "seed 1 again: " @ %again);

%level = new ScriptEncounter();
%level.newEncounter();
%level.addTrigger(0, 0, 100, 100, "lot");
%level.fillTriggerFromOtherEnc("nobody", "house", "lot", false, 0, 0, 0, false);
%level.fillTriggerFromOtherEnc(TplBlock, "nothing", "lot", false, 0, 0, 0, false);
%level.fillTriggerFromOtherEncWithCutout(TplFitgen, 0, "lot", false, 0, 0, 0, true);
%level.selectContentFromZoneSet(TplFitgen, "lot");
%level.importFitGenV2("nothing", TplFitgen, false, 0, -1);
%level.addWallStyleWall(TplBlock, 0, 0, 100, 0, false, 8, 0);
%level.transformZoneToOtherZone("nothing", "lot", TplBlock, "center", "c", "");
%level.spawnUnitsSystemDoWallwise(-1);
%level.delete();
echo("-- done");
if (!$failed)
   quit();
