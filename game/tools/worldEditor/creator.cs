// The creator: the objects a designer can place, by group. A click on an item arms it; the next click
// in the view drops a new one on the ground under the cursor, snapped to the grid when snapping is on,
// selected, and recorded as a creation the undo manager can take back. Each item's value is the
// declaration the object is made from.

// A datablock for the emitters' nodes: the particle effects are placed through it.
datablock ParticleEmitterNodeData(EditorEmitterNodeData)
{
   timeMultiple = 1;
};

/// Fills the creator: the lights, the shapes of the game's art, and an item for each datablock of a
/// kind that places an object.
function Editor::fillCreator()
{
   EditorCreator.clear();
   %lights = EditorCreator.addGroup(0, "Lights");
   EditorCreator.addItem(%lights, "Point light", "new PointLight() { radius = 10; brightness = 1; color = \"1 0.9 0.7 1\"; };");
   EditorCreator.addItem(%lights, "Spot light", "new SpotLight() { range = 20; brightness = 1; };");
   // The culling volumes, which the editor alone draws (while selected, or while the class's
   // $Zone::isRenderable or $Portal::isRenderable is set).
   %volumes = EditorCreator.addGroup(0, "Volumes");
   EditorCreator.addItem(%volumes, "Zone", "new Zone() { scale = \"12 12 6\"; };");
   EditorCreator.addItem(%volumes, "Portal", "new Portal() { scale = \"12 1 6\"; };");
   %shapes = EditorCreator.addGroup(0, "Shapes");
   for (%file = findFirstFile("art/shapes/*.dts"); %file !$= ""; %file = findNextFile("art/shapes/*.dts"))
      EditorCreator.addItem(%shapes, fileBase(%file), "new TSStatic() { shapeName = \"" @ %file @ "\"; };");
   %blocks = EditorCreator.addGroup(0, "Datablocks");
   %count = DataBlockGroup.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %block = DataBlockGroup.getObject(%i);
      %made = Editor::placedFrom(%block);
      if (%made !$= "")
         EditorCreator.addItem(EditorCreator.addGroup(%blocks, %block.getClassName()), %block.getName(), %made);
   }
}

/// The declaration of an object placed from datablock %block, or "" for a kind that places none.
function Editor::placedFrom(%block)
{
   %name = %block.getName();
   switch$ (%block.getClassName())
   {
      case "ParticleEmitterData":
         return "new ParticleEmitterNode() { dataBlock = EditorEmitterNodeData; emitter = " @ %name @ "; };";
      case "SFXProfile":
         return "new SFXEmitter() { track = " @ %name @ "; is3D = true; };";
      case "StaticShapeData":
         return "new StaticShape() { dataBlock = " @ %name @ "; };";
      case "ItemData":
         return "new Item() { dataBlock = " @ %name @ "; static = true; };";
   }
   return "";
}

/// A creator item was clicked: it is armed, and the view's next click drops it.
function Editor::creatorChosen()
{
   %id = EditorCreator.getSelected();
   if (%id < 0 || EditorCreator.isGroup(%id))
      return;
   $Editor::armed = EditorCreator.getValue(%id);
   $Editor::armedName = EditorCreator.getName(%id);
   EditorDropLayer.setVisible(true);
   Editor::status("Click in the view to place " @ $Editor::armedName @ ".");
}

function Editor::cancelDrop()
{
   $Editor::armed = "";
   EditorDropLayer.setVisible(false);
}

/// The drop is made at the release, so that the view under the layer takes neither half of the
/// click (a release alone would select what its last press picked).
function EditorDropLayer::onMouseUp(%this, %modifier, %point, %clicks)
{
   %declaration = $Editor::armed;
   Editor::cancelDrop();
   if (%declaration !$= "")
      Editor::dropAt(%declaration, Editor::groundUnder(%point));
}

function EditorDropLayer::onRightMouseDown(%this, %modifier, %point, %clicks)
{
   Editor::cancelDrop();
   Editor::status("Placing cancelled.");
}

/// The ground point under the canvas point %point of the editor's view, which looks straight down:
/// on a terrain there, as its collision has it after every edit; elsewhere at z 0.
function Editor::groundUnder(%point)
{
   %at = EWorldEditor.getGlobalPosition();
   %local = getWord(%point, 0) - getWord(%at, 0) SPC getWord(%point, 1) - getWord(%at, 1);
   %xy = getWords(EWorldEditor.unproject(%local SPC 0), 0, 1);
   %hit = containerRayCast(%xy SPC 10000, %xy SPC -10000, $TypeMasks::TerrainObjectType);
   return %xy SPC (%hit $= "0" || %hit $= "" ? 0 : getWord(%hit, 3));
}

/// Makes the object of %declaration at %position in the level's objects, selects it alone, snaps it
/// to the grid as the world editor snaps an offset, and records its creation.
function Editor::dropAt(%declaration, %position)
{
   %object = eval("return " @ %declaration);
   if (!isObject(%object))
   {
      error("Editor::dropAt - " @ $Editor::armedName @ " could not be made");
      return 0;
   }
   Editor::levelObjects().add(%object);
   %object.position = getWords(%position, 0, 2);
   EWorldEditor.clearSelection();
   EWorldEditor.selectObject(%object);
   EditorSelection.offset("0 0 0", EWorldEditor.gridSnap ? EWorldEditor.gridSize : 0);
   %action = new MECreateUndoAction() { actionName = "Create " @ %object.getClassName(); };
   %action.addObject(%object);
   %action.addToManager(EUndoManager);
   EWorldEditor.isDirty = true;
   EditorTree.buildVisibleTree(true);
   Editor::showSelected(%object);
   Editor::status("Placed " @ %object.getClassName() @ " " @ %object.getId() @ " at " @ %object.position @ ".");
   return %object;
}
