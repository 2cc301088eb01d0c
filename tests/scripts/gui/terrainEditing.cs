// Terrain editing from script: a whole block smoothed in one undoable step through the editor's
// undo manager, the smoothing refused for an object that is no terrain, and the terrain preview's
// stored points and its refusal to exist without the terrain editor.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "terrainEditing";

$Client::MissionFile = getTemporaryDirectory() @ "/terrainEditing/levels/smoothing.mis";
new SimGroup(MissionGroup);
new GuiControlProfile(GuiDefaultProfile) {};
new GuiControlProfile(GuiTooltipProfile) {};
%block = TerrainBlock::createNew("Ground", 64, "Grass", true);
check(isObject(Ground), "the noise terrain is made");
new UndoManager(EUndoManager);

// Heights of a row of points across the block, as one text.
function heightsAt()
{
   %text = "";
   for (%x = 4; %x < 60; %x += 7)
      %text = %text @ getTerrainHeight(%x SPC 20) @ " ";
   return %text;
}

%before = heightsAt();
%smooth = new TerrainSmoothAction();
%smooth.smooth(Ground, 1, 50);
%smooth.addToManager(EUndoManager);
%after = heightsAt();
check(%after !$= %before, "smoothing changes the heights");
EUndoManager.undo();
check(heightsAt() $= %before, "undo restores every height: " @ heightsAt() @ " / " @ %before);
EUndoManager.redo();
check(heightsAt() $= %after, "redo smooths again: " @ heightsAt() @ " / " @ %after);

// An object that is no terrain block is not smoothed, and the action then does nothing.
new ScriptObject(NotTerrain);
%idle = new TerrainSmoothAction();
%idle.smooth(NotTerrain, 1, 1);
%idle.undo();
%idle.redo();
check(heightsAt() $= %after, "an action without a terrain changes nothing");

// The preview binds to the terrain editor by name: without one it is not made.
%lonely = new GuiTerrPreviewCtrl();
check(!isObject(%lonely), "no preview without ETerrainEditor");
new ScriptObject(ETerrainEditor);
new GuiTerrPreviewCtrl(Preview);
check(isObject(Preview), "a preview once ETerrainEditor exists");
Preview.setOrigin(10, 20);
check(Preview.getOrigin() $= "10 20", "origin: " @ Preview.getOrigin());
Preview.setRoot();
check(Preview.getRoot() $= "10 20" && Preview.getOrigin() $= "0 0", "root takes the origin");
Preview.setValue("1 2 3 4");
check(Preview.getValue() $= "1 2 3 4", "value: " @ Preview.getValue());
Preview.setValue("7");
check(Preview.getValue() $= "7 0 0 0", "missing numbers are 0: " @ Preview.getValue());
Preview.reset();
check(Preview.getValue() $= "0 0 0 0", "reset: " @ Preview.getValue());

if (!$failed)
   quit();
