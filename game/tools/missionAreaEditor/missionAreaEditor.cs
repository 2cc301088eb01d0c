// The mission-area editor (View > Editors, Ctrl+3): the level's mission area, the rectangle the match
// is bounded by, on a map of the level's terrain seen from above. Drag inside the rectangle to move
// it, its edges and corners to size it; each drag is one undo step (the map records it). A level
// without a mission area gets one over its terrain when the editor opens, as an undo step too.

function MissionAreaTool::build()
{
   Editor::placeView(new GuiMissionAreaEditorCtrl(EMissionAreaEditor)
   {
      profile = EditorViewProfile;
      gizmoProfile = EGizmoProfile;
   });
   %palette = Editor::addPalette(MissionAreaPalette, "Mission area (Ctrl+3)");
   %w = getWord(%palette.getExtent(), 0);
   %palette.add(Screens::label(MissionAreaHint, "Drag the area, or its edges and corners", 6, 26, %w - 12, 20));
   %palette.add(new GuiMissionAreaCtrl(EMissionAreaMap)
   {
      profile = EditorViewProfile;
      position = "6 52";
      extent = %w - 12 SPC %w - 12;
      squareBitmap = true;
      handleBitmap = "tools/worldEditor/images/DefaultHandle";
      missionBoundsColor = "255 0 0 255";
      cameraColor = "255 128 0 255";
   });
   %palette.add(Screens::label(MissionAreaBounds, "", 6, %w - 12 + 58, %w - 12, 20));
}

function MissionAreaTool::view()
{
   return EMissionAreaEditor;
}

function MissionAreaTool::activate()
{
   EMissionAreaEditor.setVisible(true);
   MissionAreaPalette.setVisible(true);
   EMissionAreaEditor.makeFirstResponder(true);
   MissionAreaTool::attach();
}

function MissionAreaTool::deactivate()
{
   EMissionAreaEditor.setVisible(false);
   MissionAreaPalette.setVisible(false);
}

function MissionAreaTool::afterUndo()
{
   MissionAreaTool::attach();
}

/// The map shows the level's area (made when there is none and there is a terrain) over the terrain.
function MissionAreaTool::attach()
{
   %area = getMissionAreaServerObject();
   %terrain = MissionAreaTool::terrain();
   if (!isObject(%area) && isObject(%terrain))
      %area = MissionAreaTool::create(%terrain);
   EMissionAreaMap.updateTerrain();
   EMissionAreaMap.setMissionArea(isObject(%area) ? %area : "");
   EMissionAreaEditor.setSelectedMissionArea(isObject(%area) ? %area : "");
   MissionAreaTool::showBounds();
   if (!isObject(%area))
      Editor::status("The level has no terrain to lay a mission area on: File > New Terrain adds one.");
}

/// The level's first terrain block, or 0.
function MissionAreaTool::terrain()
{
   for (%i = 0; isObject(LevelObjects) && %i < LevelObjects.getCount(); %i++)
      if (LevelObjects.getObject(%i).getClassName() $= "TerrainBlock")
         return LevelObjects.getObject(%i);
   return 0;
}

/// A mission area over the middle half of the terrain %terrain, as one undo step.
function MissionAreaTool::create(%terrain)
{
   %size = mFloor(getWord(%terrain.getWorldBox(), 3) - getWord(%terrain.getWorldBox(), 0));
   %at = getWords(%terrain.getPosition(), 0, 1);
   %area = new MissionArea(LevelMissionArea)
   {
      area = mFloor(getWord(%at, 0) + %size / 4) SPC mFloor(getWord(%at, 1) + %size / 4) SPC mFloor(%size / 2) SPC mFloor(%size / 2);
   };
   if (!isObject(%area))
      return 0;
   if (!isObject(LevelObjects))
      new SimGroup(LevelObjects);
   LevelObjects.add(%area);
   %action = new UndoScriptAction()
   {
      class = MissionAreaCreation;
      actionName = "New mission area";
      area = %area;
      fields = %area.area;
   };
   %action.addToManager(EUndoManager);
   EWorldEditor.isDirty = true;
   return %area;
}

// The area undone is deleted (there is one area at a time), and made again on redo.
function MissionAreaCreation::undo(%this)
{
   if (isObject(%this.area))
   {
      %this.fields = %this.area.area;
      %this.area.delete();
   }
}

function MissionAreaCreation::redo(%this)
{
   %this.area = new MissionArea(LevelMissionArea) { area = %this.fields; };
   LevelObjects.add(%this.area);
}

function EMissionAreaMap::onMissionAreaModified(%this)
{
   EWorldEditor.isDirty = true;
   MissionAreaTool::showBounds();
}

function EMissionAreaMap::onUndo(%this)
{
   MissionAreaTool::showBounds();
}

function MissionAreaTool::showBounds()
{
   %area = getMissionAreaServerObject();
   MissionAreaBounds.setText(isObject(%area) ? "Area " @ %area.area : "No mission area");
   if (isObject(%area))
      Editor::status("Mission area " @ getWord(%area.area, 0) @ ", " @ getWord(%area.area, 1) @ ", " @ getWord(%area.area, 2) @
                     " by " @ getWord(%area.area, 3) @ ".");
}

Editor::addEditor("MissionAreaTool", "Mission area editor", "ctrl 3");
