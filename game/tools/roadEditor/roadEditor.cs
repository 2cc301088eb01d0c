// The decal-road editor (View > Editors, Ctrl+4): roads painted on the level's terrain along spline
// nodes. In Add road a click on the terrain starts a road and each further click adds a node; Return
// (or a double click) ends it. Insert puts a node into a road, Remove takes one out, Move drags a node
// and Width drags sideways to widen it; Delete removes the selected node. Each change is one undo
// step (the view records it); the roads save with the level's objects.

// The palette's modes: the button's text, then the view's mode.
$RoadTool::modeCount = 0;
function RoadTool::addMode(%text, %mode)
{
   $RoadTool::modeText[$RoadTool::modeCount] = %text;
   $RoadTool::mode[$RoadTool::modeCount] = %mode;
   $RoadTool::modeCount++;
}
RoadTool::addMode("Select", "RoadEditorSelectMode");
RoadTool::addMode("Add road", "RoadEditorAddRoadMode");
RoadTool::addMode("Insert", "RoadEditorInsertPointMode");
RoadTool::addMode("Remove", "RoadEditorRemovePointMode");
RoadTool::addMode("Move", "RoadEditorMoveMode");
RoadTool::addMode("Width", "RoadEditorScaleMode");

function RoadTool::build()
{
   Editor::placeView(new GuiRoadEditorCtrl(ERoadEditor)
   {
      profile = EditorViewProfile;
      gizmoProfile = EGizmoProfile;
      DefaultWidth = 10;
      materialName = "DefaultDecalRoadMaterial";
   });
   %palette = Editor::addPalette(RoadPalette, "Decal roads (Ctrl+4)");
   %w = getWord(%palette.getExtent(), 0);
   %half = mFloor((%w - 18) / 2);
   for (%i = 0; %i < $RoadTool::modeCount; %i++)
      %palette.add(Screens::button("RoadMode" @ %i, $RoadTool::modeText[%i], 6 + (%i % 2) * (%half + 6), 30 + mFloor(%i / 2) * 34,
                                   %half, "RoadTool::setMode(" @ %i @ ");"));
   %row = 30 + mCeil($RoadTool::modeCount / 2) * 34 + 6;
   %palette.add(Screens::button(RoadDeleteRoad, "Delete road", 6, %row, %half, "ERoadEditor.deleteRoad();"));
   %palette.add(Screens::label(RoadNodeLabel, "", 6, %row + 40, %w - 12, 20));
   RoadTool::setMode(1);
}

function RoadTool::view()
{
   return ERoadEditor;
}

function RoadTool::activate()
{
   ERoadEditor.setVisible(true);
   RoadPalette.setVisible(true);
   ERoadEditor.makeFirstResponder(true);
}

function RoadTool::deactivate()
{
   ERoadEditor.setVisible(false);
   RoadPalette.setVisible(false);
}

function RoadTool::deleteSelection()
{
   ERoadEditor.deleteNode();
}

function RoadTool::setMode(%index)
{
   ERoadEditor.setMode($RoadTool::mode[%index]);
   ERoadEditor.paletteSync($RoadTool::mode[%index]);
}

/// The view changed its mode itself (a double click, Return): the palette marks it.
function ERoadEditor::paletteSync(%this, %mode)
{
   for (%i = 0; %i < $RoadTool::modeCount; %i++)
      ("RoadMode" @ %i).setText(($RoadTool::mode[%i] $= %mode ? "> " : "") @ $RoadTool::modeText[%i]);
}

/// A new road joins the level's objects.
function ERoadEditor::onRoadCreation(%this)
{
   %road = %this.getSelectedRoad();
   if (!isObject(%road))
      return;
   if (!isObject(LevelObjects))
      new SimGroup(LevelObjects);
   LevelObjects.add(%road);
   EWorldEditor.isDirty = true;
}

function ERoadEditor::onNodeSelected(%this, %index, %width)
{
   RoadNodeLabel.setText(%index < 0 ? "" : "Node " @ %index @ ", width " @ %width);
   if (%index >= 0)
      Editor::status("Road " @ %this.getSelectedRoad() @ ": node " @ %index @ ", width " @ %width @ ".");
}

function ERoadEditor::onNodeModified(%this, %index)
{
   EWorldEditor.isDirty = true;
   RoadNodeLabel.setText("Node " @ %index @ ", width " @ %this.getNodeWidth());
}

Editor::addEditor("RoadTool", "Decal road editor", "ctrl 4");
