// The same seed makes the same level in a fresh process: a small level is cut into a block, then for
// each seed the level is built again, gridded into bid zones and bid on, dealt units along its walls,
// given its mode zones and filled. The saved level (with a zone placed by the platform generator's
// next draws), the dealt units of the running turn and the global generator's next draw are
// printed and must match the checked-in lines; seed 1 run again
// after the others gives the same.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "generationHashes";

function initLevelGen()
{
}

new DedavudeZozoroz(TestManager);
new GamePlayerData(hashA);
new GamePlayerData(hashB);
$dir = getTemporaryDirectory() @ "/generationHashes";
createPath($dir @ "/");

function buildLevel()
{
   %level = new ScriptEncounter();
   %level.newEncounter();
   %level.addTrigger(0, 0, 1500, 1200, "gameZone");
   %level.addTrigger(1200, 900, 100, 100, "move2");
   %level.addTrigger(100, 700, 240, 240, "room");
   %level.addTrigger(500, 100, 200, 260, "room");
   %level.addTrigger(900, 500, 180, 180, "room");
   for (%i = 0; %i < 6; %i++)
      %level.addWall(60 + 200 * %i, 40 + 150 * (%i % 3), 90, 30, false);
   %level.actuallyLoad();
   return %level;
}

// The block comes from the level before any seed is set; the library keeps it for every run.
%source = buildLevel();
saveLevelSubsection(0, 0, 420, 420, $dir @ "/block.enc");
loadGenBlock($dir @ "/block.enc");
%source.delete();

/// Each unit of the running turn as "team:x y;". Ids are left out: the match manager numbers units
/// on from the last level it ran.
function dealtUnits()
{
   %ids = getAllUnitsString();
   %text = "";
   for (%i = 0; %i < getWordCount(%ids); %i++)
   {
      %id = getWord(%ids, %i);
      %text = %text @ getUnitIdTeam(%id) @ ":" @ getUnitIdPos(%id) @ ";";
   }
   return %text;
}

function generate(%seed)
{
   setRandomSeed(%seed);
   %level = buildLevel();
   %level.generateBidGrid(300);
   bidOnFarthestArea();
   spawnUnitsWallWise(-1, 1, hashA, hashB, hashB);
   // The mode zones measure walks over the level's own navigation graph.
   %level.preGenStage();
   %level.doBombDefusalZones();
   %level.doEndgameChargeZone();
   %level.fillArea(0, 0, 1500, 1200, 10, 40, 60, -1, 0, 0);
   // The probe's place is the platform generator's next two draws; it is saved with the level.
   %level.createTriggerInRandomPlaceInZone("gameZone", "probe", 10, 10, 0);
   check(%level.hasTriggerWithPrefix("probe"), "probe placed");
   check(%level.hasTriggerWithPrefix("bidzone_"), "bid zones made");
   check(%level.hasTriggerWithPrefix("spawnT2"), "charge zone made");
   check(%level.hasTriggerWithPrefix("bombZone"), "bomb sites made");
   %file = $dir @ "/level" @ %seed @ ".enc";
   %level.saveEncounter(%file);
   %line = "seed " @ %seed @ " level " @ getFileCRC(%file) @ " units " @ dealtUnits() @ " next " @
           getRandom(0, 1000000);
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
echo("-- done");
if (!$failed)
   quit();
