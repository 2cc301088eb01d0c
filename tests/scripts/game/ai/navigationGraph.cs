// The navigation graph from a script: building the main pather's nodes for the match's level,
// test queries around a wall, the copy to the AI pather, and a rebuild that is switched off.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "navigationGraph";

$fixtures = getWorkingDirectory() @ "/../../../fixtures/game";
$dir = getTemporaryDirectory() @ "/navigationGraph";
createPath($dir @ "/");
new DedavudeZozoroz(TestManager);
new GamePlayerData(rifle);

// A level with one square wall in the open, loaded into the match.
%e = new ScriptEncounter(NavLevel);
%e.loadEncounter($fixtures @ "/levelPrep.enc");
%e.addWall(400, 400, 100, 100, false);
%e.saveEncounter($dir @ "/nav.enc");
check(loadEncounter($dir @ "/nav.enc"), "the level loads into the match");

$gNeedToRedoNavNodesAndGrid = true;
echo("-- nodes");
calcNavNodes("false");
echo("-- queries");
check(testPather(300, 450, 350, 450), "a clear corridor");
check(testPather(300, 450, 600, 450), "round the wall");
check(!testPather(450, 450, 600, 450), "a start inside the wall");
copyPatherToAIPather();
navMeshHack();

echo("-- switched off");
$gNeedToRedoNavNodesAndGrid = false;
calcNavNodes(1);
echo("-- done");
if (!$failed)
   quit();
