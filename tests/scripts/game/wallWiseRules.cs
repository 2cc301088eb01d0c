// The two wall-wise dealers under one name keep their own rules: the encounter's method takes any
// wall whose diagonal passes 40 (a building's 8-thick wall too), the global function only walls wider
// and deeper than 20, so it refuses a level of thin walls with its "not enough walls" line and deals
// nobody.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "wallWiseRules";

new DedavudeZozoroz(TestManager);
new GamePlayerData(thinWallGuard);

/// A level of four long thin walls (8 thick) across a game zone: units beside different walls
/// cannot see each other.
function thinWalls(%name)
{
   %e = new ScriptEncounter(%name);
   %e.newEncounter();
   %e.addTrigger(0, 0, 2000, 2000, "gameZone");
   for (%y = 400; %y <= 1600; %y += 400)
      %e.addWall(100, %y, 1800, 8, false);
   return %e;
}

setRandomSeed(3);
%method = thinWalls(byMethod);
check(%method.spawnUnitsWallWise(-1, 1, thinWallGuard, thinWallGuard), "the method deals along thin walls");
check(%method.getNUnitsForTeam(1) == 1 && %method.getNUnitsForTeam(2) == 1, "one unit a side");

setRandomSeed(3);
%global = thinWalls(byFunction);
%global.actuallyLoad();
spawnUnitsWallWise(-1, 1, thinWallGuard, thinWallGuard);
check(getNUnitsForTeam(1) == 0 && getNUnitsForTeam(2) == 0, "the function dealt along thin walls");
echo("-- done");
if (!$failed)
   quit();
