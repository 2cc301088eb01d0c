// The terrain editor as its scripts drive it, on a canvas of the null device: attaching the
// level's blocks (and the errors of a missing mission group and an unknown name), the action list,
// brush shape and slope settings, scripted actions that find nothing to work on, the material list
// edited with undo, the readouts of a frame and a block deleted behind the editor.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "terrainEditor";

function ETerrainEditor::onGuiUpdate(%this, %text)
{
   $readout = %text;
}

function ETerrainEditor::onBrushChanged(%this)
{
   $brushChanges++;
}

function ETerrainEditor::onMaterialUndo(%this)
{
   $materialUndos++;
}

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GizmoProfile(TerrainGizmoProfile);
new GuiControl(TerrainScreen) {
   extent = "640 480";
   new TerrainEditor(ETerrainEditor) { extent = "320 240"; gizmoProfile = TerrainGizmoProfile; };
};
Canvas.setContent(TerrainScreen);
check(isObject(ETerrainEditor), "the editor is added with a gizmo profile");

// Without a mission group nothing attaches.
ETerrainEditor.attachTerrain();
check(ETerrainEditor.getTerrainBlockCount() == 0, "nothing attached without a mission group");

$Client::MissionFile = getTemporaryDirectory() @ "/terrainEditor/levels/editing.mis";
new SimGroup(MissionGroup);
foreach$ (%name in "Grass Rock Sand")
   new TerrainMaterial() { internalName = %name; };
TerrainBlock::createNew("Ground", 64, "Grass", false);
check(isObject(Ground), "a flat block is made");
new UndoManager(EUndoManager);

ETerrainEditor.attachTerrain(Nowhere);
ETerrainEditor.attachTerrain();
ETerrainEditor.attachTerrain(Ground);
check(ETerrainEditor.getTerrainBlockCount() == 1, "the block is attached once");
check(ETerrainEditor.getActiveTerrain() == Ground.getId(), "and active");
echo("terrainEditor: under the point " @ (ETerrainEditor.getTerrainUnderWorldPoint("10 10 " @ (getTerrainHeight("10 10") + 100)) == Ground.getId()));
ETerrainEditor.getTerrainUnderWorldPoint(10, 10);
check(getTerrainUnderWorldPoint("10 10 " @ (getTerrainHeight("10 10") + 100)) == Ground.getId(),
      "the block under a point");
check(getTerrainUnderWorldPoint(10, 10) == 0, "x and y alone name no point");
check(getTerrainHeightBelowPosition(10, 10) == 0, "nor a point to read the height below");

// Actions and brushes.
echo("terrainEditor: " @ ETerrainEditor.getNumActions() @ " actions, first " @ ETerrainEditor.getActionName(0)
     @ ", last " @ ETerrainEditor.getActionName(17));
ETerrainEditor.setAction("SETHEIGHT");
check(ETerrainEditor.getCurrentAction() $= "setHeight", "actions chosen without regard to case");
ETerrainEditor.setBrushType("ellipse");
ETerrainEditor.setBrushSize(100);
echo("terrainEditor: brush " @ ETerrainEditor.getBrushType() @ " " @ ETerrainEditor.getBrushSize());
ETerrainEditor.setBrushType("box");
ETerrainEditor.setBrushSize(3, 1);
ETerrainEditor.setSlopeLimitMaxAngle(30);
echo("terrainEditor: slopes " @ ETerrainEditor.setSlopeLimitMinAngle(45) SPC ETerrainEditor.getSlopeLimitMaxAngle());

// A frame without a camera draws nothing 3D: the readouts still come, the brush holds nothing.
Canvas.repaint();
echo("terrainEditor: readout " @ $readout);
check($brushChanges >= 1, "the brush change is announced");

// With nothing selected a scripted action changes nothing and records nothing; neither does the
// empty brush.
%before = getTerrainHeight("0 0");
ETerrainEditor.processAction("setHeight");
ETerrainEditor.processUsesBrush = true;
ETerrainEditor.processAction();
ETerrainEditor.processAction("fly");
check(getTerrainHeight("0 0") == %before, "nothing changes");
check(EUndoManager.getUndoCount() == 0 && !ETerrainEditor.isDirty, "nothing recorded");
ETerrainEditor.processUsesBrush = false;

// The material list.
ETerrainEditor.addMaterial("Rock");
ETerrainEditor.addMaterial("Sand");
echo("terrainEditor: materials " @ strreplace(ETerrainEditor.getMaterials(), "\n", " "));
ETerrainEditor.reorderMaterial(0, 2);
echo("terrainEditor: reordered " @ strreplace(ETerrainEditor.getMaterials(), "\n", " "));
ETerrainEditor.reorderMaterial(0, 7);
ETerrainEditor.removeMaterial(1);
echo("terrainEditor: removed " @ strreplace(ETerrainEditor.getMaterials(), "\n", " ") @ "index of grass "
     @ ETerrainEditor.getMaterialIndex("GRASS"));
EUndoManager.undo();
EUndoManager.undo();
EUndoManager.undo();
echo("terrainEditor: undone " @ strreplace(ETerrainEditor.getMaterials(), "\n", " ") @ "after " @ $materialUndos
     @ " callbacks");
ETerrainEditor.getMaterialName(9);

// The block deleted: the editor lets go of it.
Ground.delete();
check(ETerrainEditor.getTerrainBlockCount() == 0 && ETerrainEditor.getActiveTerrain() == 0, "the block is let go");
ETerrainEditor.processAction();
Canvas.repaint();

if (!$failed)
   quit();
