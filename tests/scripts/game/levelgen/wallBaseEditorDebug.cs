// The wall editor's console checks on a block and two zones made through the editor: a wall's
// points, winding and area, its edges and box, a zone's vertices and whether a zone holds a wall.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "wallBaseEditorDebug";

new DedavudeZozoroz(TestManager);
$dir = getTemporaryDirectory() @ "/wallBaseEditorDebug";
createPath($dir @ "/");
%level = new ScriptEncounter();
%level.newEncounter();
%level.addTrigger(0, 0, 1000, 1000, "gameZone");
%level.saveEncounter($dir @ "/level.enc");
check(loadEncounter($dir @ "/level.enc"), "the level loads");

new GizmoProfile(WallEdProfile);
new WallBaseEditor(wallEd) { gizmoProfile = WallEdProfile; };
setActiveEditor(wallEd);
check(wallEd.isActive(), "the editor is active");

echo("-- nothing selected");
wallEd.debugWall();
wallEd.printEdges();
wallEd.printSelTriggerVerts();
wallEd.printDoesSelTriggerContainWall();

echo("-- a block");
wallEd.createNewBlock(10, 20, 30, 40);
wallEd.debugWall();
wallEd.printEdges();

echo("-- a zone beside it");
wallEd.createNewTrigger(100, 100, 50, 50, "fixtureZone");
wallEd.printSelTriggerVerts();
wallEd.printDoesSelTriggerContainWall();
echo("-- a zone around it");
wallEd.createNewTrigger(0, 0, 200, 200, "bigZone");
wallEd.printDoesSelTriggerContainWall();
echo("-- done");
setActiveEditor(0);
quit();
