// The terrain editor (View > Editors, Ctrl+2): a view over the level and the editors' camera in which
// the level's terrain block is sculpted and painted with a brush. Its palette picks the action
// (raise, lower, flatten, smooth, set height, paint), the brush's size, pressure and softness and
// the soft brush's fall-off curve; its status bar reads the brush's heights; the terrain preview
// sits in its panel. Each stroke is one undo step (the view records it in EUndoManager).
//
// File > New Terrain adds a terrain block to the level: its size (grid samples a side) and height
// come from a dialog; its terrain file is written under art/terrains/ and saved with the level.

// The palette's actions: the button's text, then the terrain editor's action.
$TerrainTool::actionCount = 0;
function TerrainTool::addAction(%text, %action)
{
   $TerrainTool::actionText[$TerrainTool::actionCount] = %text;
   $TerrainTool::action[$TerrainTool::actionCount] = %action;
   $TerrainTool::actionCount++;
}
TerrainTool::addAction("Raise", "raiseHeight");
TerrainTool::addAction("Lower", "lowerHeight");
TerrainTool::addAction("Flatten", "flattenHeight");
TerrainTool::addAction("Smooth", "smoothHeight");
TerrainTool::addAction("Set height", "setHeight");
TerrainTool::addAction("Paint", "paintMaterial");

// The materials a new terrain is painted with, the first one covering it at first.
new TerrainMaterial(EditorTerrainGround)
{
   internalName = "ground";
   diffuseMap = "tools/terrainEditor/images/ground";
};
new TerrainMaterial(EditorTerrainGrass)
{
   internalName = "grass";
   diffuseMap = "tools/terrainEditor/images/grass";
};

// The surfaces that ray hits on the terrain report, one a layer, found by the layers' images.
new Material(EditorTerrainGroundSurface)
{
   mapTo = "ground";
   diffuseMap[0] = "tools/terrainEditor/images/ground";
};
new Material(EditorTerrainGrassSurface)
{
   mapTo = "grass";
   diffuseMap[0] = "tools/terrainEditor/images/grass";
};

function TerrainTool::build()
{
   Editor::placeView(new TerrainEditor(ETerrainEditor)
   {
      profile = EditorViewProfile;
      gizmoProfile = EGizmoProfile;
      renderBorder = false;
      renderSolidBrush = false;
      adjustHeightVal = 10;
      setHeightVal = 20;
      smoothFactor = 0.5;
   });
   %palette = Editor::addPalette(TerrainPalette, "Terrain (Ctrl+2)");
   %w = getWord(%palette.getExtent(), 0);
   for (%i = 0; %i < $TerrainTool::actionCount; %i++)
   {
      %button = Screens::button("TerrainAction" @ %i, $TerrainTool::actionText[%i], 6 + (%i % 2) * mFloor((%w - 6) / 2),
                                30 + mFloor(%i / 2) * 34, mFloor((%w - 18) / 2), "TerrainTool::setAction(" @ %i @ ");");
      %palette.add(%button);
   }
   %row = 30 + mCeil($TerrainTool::actionCount / 2) * 34 + 6;
   %palette.add(Screens::label(TerrainBrushLabel, "", 6, %row, %w - 12, 20));
   %half = mFloor((%w - 18) / 2);
   %palette.add(Screens::button(TerrainBrushSmaller, "Smaller", 6, %row + 24, %half, "TerrainTool::brushSize(-2);"));
   %palette.add(Screens::button(TerrainBrushLarger, "Larger", 12 + %half, %row + 24, %half, "TerrainTool::brushSize(2);"));
   %palette.add(Screens::button(TerrainPressureLess, "Softer push", 6, %row + 58, %half, "TerrainTool::pressure(-0.25);"));
   %palette.add(Screens::button(TerrainPressureMore, "Harder push", 12 + %half, %row + 58, %half, "TerrainTool::pressure(0.25);"));
   %palette.add(Screens::button(TerrainSoftBrush, "Soft brush", 6, %row + 92, %half, "TerrainTool::toggleSoft();"));
   %palette.add(Screens::button(TerrainBoxBrush, "Box brush", 12 + %half, %row + 92, %half, "TerrainTool::toggleShape();"));
   // The soft brush's fall-off from its centre (left) to its rim (right): a point dragged up or
   // down reshapes the weights of the brush's samples.
   %palette.add(Screens::label(TerrainBrushCurveLabel, "Soft brush's fall-off", 6, %row + 128, %w - 12, 20));
   %palette.add(new GuiFilterCtrl(TerrainBrushCurve)
   {
      profile = EditorViewProfile;
      position = 6 SPC %row + 150;
      extent = %w - 12 SPC 64;
      controlPoints = 7;
      command = "TerrainTool::curveChanged();";
   });
   TerrainBrushCurve.setValue(ETerrainEditor.softSelectFilter);
   // The preview of the terrain under the camera, in what room is left.
   %top = %row + 222;
   %side = getMax(getMin(%w - 12, getWord(%palette.getExtent(), 1) - %top - 6), 32);
   %palette.add(new GuiTerrPreviewCtrl(TerrainPreview)
   {
      profile = EditorViewProfile;
      position = 6 SPC %top;
      extent = %side SPC %side;
   });
   ETerrainEditor.setBrushSize(9, 9);
   ETerrainEditor.setBrushPressure(0.5);
   ETerrainEditor.setBrushSoftness(1);
   TerrainTool::setAction(0);
}

function TerrainTool::view()
{
   return ETerrainEditor;
}

function TerrainTool::activate()
{
   ETerrainEditor.attachTerrain();
   ETerrainEditor.setVisible(true);
   TerrainPalette.setVisible(true);
   ETerrainEditor.makeFirstResponder(true);
   if (!isObject(ETerrainEditor.getActiveTerrain()))
      Editor::status("The level has no terrain: File > New Terrain adds one.");
   TerrainTool::showBrush();
}

function TerrainTool::deactivate()
{
   ETerrainEditor.setVisible(false);
   TerrainPalette.setVisible(false);
}

/// An undo may have taken a new terrain away: the view attaches what there is now.
function TerrainTool::afterUndo()
{
   ETerrainEditor.attachTerrain();
}

function TerrainTool::setAction(%index)
{
   ETerrainEditor.setAction($TerrainTool::action[%index]);
   $TerrainTool::current = %index;
   for (%i = 0; %i < $TerrainTool::actionCount; %i++)
      ("TerrainAction" @ %i).setText((%i == %index ? "> " : "") @ $TerrainTool::actionText[%i]);
   // Painting lays the level's second material: the first covers a new terrain.
   if ($TerrainTool::action[%index] $= "paintMaterial")
      ETerrainEditor.paintIndex = ETerrainEditor.getMaterialCount() > 1 ? 1 : 0;
}

function TerrainTool::brushSize(%step)
{
   %size = getWord(ETerrainEditor.getBrushSize(), 0) + %step;
   ETerrainEditor.setBrushSize(%size, %size);
   TerrainTool::showBrush();
}

function TerrainTool::pressure(%step)
{
   ETerrainEditor.setBrushPressure(ETerrainEditor.getBrushPressure() + %step);
   TerrainTool::showBrush();
}

/// Soft (the curve's full fall-off) or hard (the least softness the editor takes, 0.01).
function TerrainTool::toggleSoft()
{
   ETerrainEditor.setBrushSoftness(TerrainTool::isSoft() ? 0.01 : 1);
   TerrainTool::showBrush();
}

function TerrainTool::toggleShape()
{
   ETerrainEditor.setBrushType(ETerrainEditor.getBrushType() $= "box" ? "ellipse" : "box");
   TerrainTool::showBrush();
}

function TerrainTool::isSoft()
{
   return ETerrainEditor.getBrushSoftness() > 0.5;
}

/// The curve dragged: the brush takes it, and is made again with it where it stands.
function TerrainTool::curveChanged()
{
   ETerrainEditor.softSelectFilter = trim(TerrainBrushCurve.getValue());
   ETerrainEditor.setBrushPos(ETerrainEditor.getBrushPos());
}

function TerrainTool::showBrush()
{
   TerrainBrushLabel.setText("Brush " @ getWord(ETerrainEditor.getBrushSize(), 0) @ ", push " @
                             ETerrainEditor.getBrushPressure() @ (TerrainTool::isSoft() ? ", soft" : ", hard") @
                             ", " @ ETerrainEditor.getBrushType());
}

/// The status bar: the brush's samples and heights, each frame ($TerrainTool::readout keeps the
/// view's readout: the sample count, the lowest, average and highest height under the brush).
function ETerrainEditor::onGuiUpdate(%this, %text)
{
   // Said again only when it changes, so that a message (a save, an undo) stays until the brush moves.
   if (%text $= $TerrainTool::readout)
      return;
   $TerrainTool::readout = %text;
   if ($Editor::active !$= "TerrainTool")
      return;
   %count = getWord(%text, 0);
   if (%count == 0)
      return Editor::status("Terrain: move the brush over the terrain.");
   Editor::status("Terrain: " @ %count @ " samples under the brush, heights " @ mFloatLength(getWord(%text, 1), 1) @ " to " @
                  mFloatLength(getWord(%text, 3), 1) @ " (average " @ mFloatLength(getWord(%text, 2), 1) @ ")");
}

function ETerrainEditor::onBrushChanged(%this)
{
   TerrainTool::showBrush();
}

// --- File > New Terrain ----------------------------------------------------------------------------------

function TerrainTool::newTerrain()
{
   if (!isObject(EditorTerrainDialog))
      TerrainTool::buildDialog();
   EditorTerrainName.setText("Terrain");
   EditorTerrainSize.setText("256");
   EditorTerrainHeight.setText("0");
   EditorGui.pushToBack(EditorTerrainDialog);
   EditorTerrainDialog.setVisible(true);
   EditorTerrainSize.makeFirstResponder(true);
}

function TerrainTool::buildDialog()
{
   %w = getWord(EditorGui.getExtent(), 0);
   %h = getWord(EditorGui.getExtent(), 1);
   EditorGui.add(new GuiControl(EditorTerrainDialog)
   {
      profile = GamePanelProfile;
      visible = false;
      position = mFloor(%w / 2) - 200 SPC mFloor(%h / 2) - 90;
      extent = "400 180";
   });
   %fields = "Name EditorTerrainName\tSize (samples a side) EditorTerrainSize\tHeight EditorTerrainHeight";
   for (%i = 0; %i < 3; %i++)
   {
      %field = getField(%fields, %i);
      %name = getWord(%field, getWordCount(%field) - 1);
      EditorTerrainDialog.add(Screens::label(%name @ "Label", getWords(%field, 0, getWordCount(%field) - 2), 10, 10 + %i * 34,
                                             180, 24));
      EditorTerrainDialog.add(new GuiTextEditCtrl(%name)
      {
         profile = GameEditProfile;
         position = 200 SPC 10 + %i * 34;
         extent = "190 24";
         altCommand = "TerrainTool::dialogDone(true);";
      });
   }
   EditorTerrainDialog.add(Screens::button(EditorTerrainOk, "Create", 180, 134, 100, "TerrainTool::dialogDone(true);"));
   EditorTerrainDialog.add(Screens::button(EditorTerrainCancel, "Cancel", 290, 134, 100, "TerrainTool::dialogDone(false);"));
}

function TerrainTool::dialogDone(%create)
{
   EditorTerrainDialog.setVisible(false);
   if (%create)
      TerrainTool::create(trim(EditorTerrainName.getText()), trim(EditorTerrainSize.getText()), trim(EditorTerrainHeight.getText()));
}

/// Adds a terrain block named %name of %size samples a side at the height %height, as one undo step,
/// and switches to the terrain editor on it. A bad value says so and makes nothing.
function TerrainTool::create(%name, %size, %height)
{
   if (!isObject(LevelObjects))
      new SimGroup(LevelObjects);
   if (%name $= "" || stripChars(%name, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !$= "" ||
       isObject(%name))
      return Editor::status("A terrain needs a new name of letters, digits and _.");
   if (%size !$= mFloor(%size) || %size < 2 || %size > 4096 || (%size & (%size - 1)) != 0)
      return Editor::status("A terrain's size is a power of two from 2 to 4096 samples.");
   if (%height $= "" || stripChars(%height, "0123456789.-") !$= "")
      return Editor::status("A terrain's height is a number.");
   // The new block's file goes under art/terrains/, named after the terrain.
   %mission = $Client::MissionFile;
   $Client::MissionFile = "levels/" @ %name @ ".mis";
   %block = TerrainBlock::createNew(%name, %size, EditorTerrainGround.getInternalName(), false);
   $Client::MissionFile = %mission;
   if (!isObject(%block))
      return Editor::status("The terrain " @ %name @ " could not be made.");
   %block.setTransform("0 0 " @ %height @ " 1 0 0 0");
   LevelObjects.add(%block);
   // The block and its second material are one step.
   EUndoManager.pushCompound("New terrain " @ %name);
   %action = new UndoScriptAction()
   {
      class = TerrainCreation;
      actionName = "New terrain " @ %name;
      block = %block;
   };
   %action.addToManager(EUndoManager);
   Editor::switchTo("TerrainTool");
   ETerrainEditor.attachTerrain();
   ETerrainEditor.addMaterial(EditorTerrainGrass.getInternalName());
   EUndoManager.popCompound();
   EWorldEditor.isDirty = true;
   Editor::status("New terrain " @ %name @ ", " @ %size @ " samples a side.");
}

// The creation undone hides the block from the level (it goes back into it on redo), so that the
// strokes recorded on it stay valid.
function TerrainCreation::undo(%this)
{
   if (!isObject(EditorTakenOut))
      new SimGroup(EditorTakenOut);
   %this.block.setHidden(true);
   EditorTakenOut.add(%this.block);
}

function TerrainCreation::redo(%this)
{
   %this.block.setHidden(false);
   LevelObjects.add(%this.block);
}

// --- saved with the level -------------------------------------------------------------------------------

/// Writes each terrain block of the level to its terrain file; false when one cannot be written.
function TerrainTool::saveTerrains()
{
   if (!isObject(LevelObjects))
      return true;
   for (%i = 0; %i < LevelObjects.getCount(); %i++)
   {
      %object = LevelObjects.getObject(%i);
      if (%object.getClassName() $= "TerrainBlock" && !%object.save(%object.terrainFile))
         return false;
   }
   return true;
}

Editor::addEditor("TerrainTool", "Terrain editor", "ctrl 2");
