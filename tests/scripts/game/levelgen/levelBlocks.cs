// Level blocks from a script: saving a rectangle of the running level (either corner order),
// loading block files into the match manager's library, what the fill pass calls and draws, the
// failure lines, and a level left as it was after each failure.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "levelBlocks";

function initLevelGen()
{
   $initLevelGenCalls++;
   echo("initLevelGen call " @ $initLevelGenCalls);
}

// Whether a fill of the rectangle drew from the global generator: the next value after it against
// the next value after the same seed alone.
function fillDraws(%encounter, %w, %h)
{
   setRandomSeed(5);
   %encounter.fillArea(0, 0, %w, %h, 0, 0, 0, 0, 0, 0);
   %after = getRandom(0, 1000000);
   setRandomSeed(5);
   return %after !$= getRandom(0, 1000000);
}

new DedavudeZozoroz(TestManager);
$dir = getTemporaryDirectory() @ "/levelBlocks";
createPath($dir @ "/");

echo("-- no encounter");
%empty = new ScriptEncounter();
%empty.fillArea(0, 0, 100, 100, 0, 0, 0, 0, 0, 0);

echo("-- a plain block");
// Walls spanning x 10 to 50 and y 20 to 60, no block zone: the extent is 42 x 42.
%plain = new ScriptEncounter();
%plain.newEncounter();
%plain.addTrigger(0, 0, 500, 500, "gameZone");
%plain.addWall(10, 20, 40, 10, false);
%plain.addWall(30, 50, 20, 10, false);
%plain.saveEncounter($dir @ "/plain.enc");
loadGenBlock($dir @ "/plain.enc");
%filler = new ScriptEncounter();
%filler.newEncounter();
check(!fillDraws(%filler, 42, 42), "a 42 x 42 block does not fit 42 x 42");
check(fillDraws(%filler, 43, 43), "a 42 x 42 block fits 43 x 43");

echo("-- saving a rectangle of the level");
%level = new ScriptEncounter();
%level.newEncounter();
%level.addTrigger(0, 0, 1000, 1000, "gameZone");
%level.addWall(0, 0, 10, 10, false);
%level.addWall(40, 40, 20, 20, false);
%level.addWall(90, 90, 20, 20, false);
%level.addTrigger(20, 20, 10, 10, "blockHole");
%level.actuallyLoad();
%level.saveEncounter($dir @ "/levelBefore.enc");
saveLevelSubsection(0, 0, 100, 100, $dir @ "/a.enc");
saveLevelSubsection(100, 100, 0, 0, $dir @ "/b.enc");
check(getFileCRC($dir @ "/a.enc") == getFileCRC($dir @ "/b.enc"), "either corner order saves the same");
%level.saveEncounter($dir @ "/levelAfter.enc");
check(getFileCRC($dir @ "/levelBefore.enc") == getFileCRC($dir @ "/levelAfter.enc"), "the level is untouched");
// The block zone makes the saved block 100 x 100: it joins the library for the trace below.
loadGenBlock($dir @ "/a.enc");

echo("-- failures");
%flat = new ScriptEncounter();
%flat.newEncounter();
%flat.addWall(0, 0, 10, 10, false);
%flat.addTrigger(0, 0, 0, 10, "blockZone");
%flat.saveEncounter($dir @ "/flat.enc");
loadGenBlock($dir @ "/flat.enc");
loadGenBlock($dir @ "/missing.enc");
%level.fillArea(0, 0, 100, 100, 0, 0, 0, 7, 0, 0);
%level.fillArea(0, 0, 100, "nan", 0, 0, 0, 0, 0, 0);
generateBidGrid(0);
%level.generateBidGrid(-1);
spawnUnitsWallWise(-1, 3, nobody);
spawnUnitsWallWiseWithZones(missingZone, gameZone, 0);
%level.doBombDefusalZones();
%level.saveEncounter($dir @ "/levelAfterFailures.enc");
check(getFileCRC($dir @ "/levelBefore.enc") == getFileCRC($dir @ "/levelAfterFailures.enc"),
      "failures leave the level as it was");

echo("-- fill trace");
// The pass places nothing; what it leaves is the one script call and the generators moved on.
for (%seed = 1; %seed <= 3; %seed++)
{
   $initLevelGenCalls = 0;
   setRandomSeed(%seed);
   %filler.fillArea(0, 0, 400, 300, 5, 20, 30, -1, 0, 0);
   echo("seed " @ %seed @ " global " @ getRandom(0, 1000000) @ " calls " @ $initLevelGenCalls);
}
$initLevelGenCalls = 0;
setRandomSeed(1);
%filler.fillArea(0, 0, 400, 300, 5, 20, 30, -1, 1, 0);
echo("boundary walls only: global " @ getRandom(0, 1000000) @ " calls " @ $initLevelGenCalls);

echo("-- done");
%empty.delete();
%plain.delete();
%filler.delete();
%flat.delete();
%level.delete();
if (!$failed)
   quit();
