// The building maker's stage trace: the city block's first lot is built from seed 1 with the wall
// and consistency debug lines on. Between the lines "stageTrace: begin" and "stageTrace: end" it
// prints every console line of the build, then each zone of the saved level with its vertex count
// and the saved file's checksum. The test StageTrace.MatchesTheGolden compares that part of the
// output with tests/game/levelgen/golden/stageTrace.txt; to renew the golden after a change made on
// purpose, run from the source folder
//
//   VL2_LEVELGEN_GOLDEN_OUT=$PWD/tests/game/levelgen/golden build/tests/vl2_tests --gtest_filter='StageTrace.*'

exec(getWorkingDirectory() @ "/../../../fixtures/game/levelgen/cityBlock.cs");
new DedavudeZozoroz(TraceManager);
$dir = getTemporaryDirectory() @ "/stageTrace";
createPath($dir @ "/");

echo("stageTrace: begin");
$gDebugMissGenCRWalls = true;
$gDebugMissGenConsistancy = true;
%e = cityBlockOfLots(1, 1);
$gDebugMissGenCRWalls = false;
$gDebugMissGenConsistancy = false;
%file = $dir @ "/lot.enc";
%e.saveEncounter(%file);
%e.delete();

%back = new ScriptEncounter();
%back.loadEncounter(%file);
%count = %back.getNTriggers();
for (%i = 0; %i < %count; %i++)
{
   %name = %back.getNthTriggerNameWithPrefix("", %i);
   echo("zone " @ %name @ " " @ %back.getTriggerVertCount(%name));
}
%back.delete();
echo("saved " @ getFileCRC(%file));
echo("stageTrace: end");
quit();
