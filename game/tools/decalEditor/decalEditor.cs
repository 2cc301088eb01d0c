// The decal editor (View > Editors, Ctrl+7): the level's decals, flat marks projected on the ground.
// The palette lists the decal datablocks; in Add a click on the ground places one of the chosen kind
// and selects it; Select picks a decal with a click, Move, Rotate and Scale drag the selected one
// with the gizmo; Delete removes it. Each change is one undo step (the view records it); the decals
// save beside the level ("FILE.decals").

new Material(EditorMarkDecalMaterial)
{
   diffuseMap[0] = "tools/decalEditor/images/mark";
   translucent = true;
};

datablock DecalData(EditorMarkDecal)
{
   material = EditorMarkDecalMaterial;
   size = 6;
};

// The palette's modes: the button's text, then the view's mode.
$DecalTool::modeCount = 0;
function DecalTool::addMode(%text, %mode)
{
   $DecalTool::modeText[$DecalTool::modeCount] = %text;
   $DecalTool::mode[$DecalTool::modeCount] = %mode;
   $DecalTool::modeCount++;
}
DecalTool::addMode("Add", "AddDecalMode");
DecalTool::addMode("Select", "SelectDecalMode");
DecalTool::addMode("Move", "MoveDecalMode");
DecalTool::addMode("Rotate", "RotateDecalMode");
DecalTool::addMode("Scale", "ScaleDecalMode");

function DecalTool::build()
{
   Editor::placeView(new GuiDecalEditorCtrl(EDecalEditor)
   {
      profile = EditorViewProfile;
      gizmoProfile = EGizmoProfile;
   });
   %palette = Editor::addPalette(DecalPalette, "Decals (Ctrl+7)");
   %w = getWord(%palette.getExtent(), 0);
   %half = mFloor((%w - 18) / 2);
   for (%i = 0; %i < $DecalTool::modeCount; %i++)
      %palette.add(Screens::button("DecalMode" @ %i, $DecalTool::modeText[%i], 6 + (%i % 2) * (%half + 6), 30 + mFloor(%i / 2) * 34,
                                   %half, "DecalTool::setMode(" @ %i @ ");"));
   %row = 30 + mCeil($DecalTool::modeCount / 2) * 34 + 6;
   %palette.add(Screens::button(DecalDelete, "Delete", 12 + %half, %row - 34, %half, "EDecalEditor.deleteSelectedDecal();"));
   %palette.add(Screens::label(DecalListLabel, "Decal kinds", 6, %row, %w - 12, 20));
   %palette.add(new GuiTextListCtrl(DecalDataList)
   {
      profile = EditorTreeProfile;
      position = 6 SPC %row + 24;
      extent = %w - 12 SPC 120;
      command = "DecalTool::chooseData();";
   });
   for (%i = 0; %i < DataBlockGroup.getCount(); %i++)
   {
      %block = DataBlockGroup.getObject(%i);
      if (%block.getClassName() $= "DecalData")
         DecalDataList.addRow(%block.getId(), %block.getName());
   }
   %palette.add(Screens::label(DecalSelected, "", 6, %row + 150, %w - 12, 20));
   DecalDataList.setSelectedRow(0);
   DecalTool::chooseData();
   DecalTool::setMode(0);
}

function DecalTool::view()
{
   return EDecalEditor;
}

function DecalTool::activate()
{
   EDecalEditor.setVisible(true);
   DecalPalette.setVisible(true);
   EDecalEditor.makeFirstResponder(true);
}

function DecalTool::deactivate()
{
   EDecalEditor.setVisible(false);
   DecalPalette.setVisible(false);
}

function DecalTool::deleteSelection()
{
   EDecalEditor.deleteSelectedDecal();
}

function DecalTool::setMode(%index)
{
   EDecalEditor.setMode($DecalTool::mode[%index]);
   EDecalEditor.paletteSync($DecalTool::mode[%index]);
}

/// The kind the next decal is made of: the list's selected row.
function DecalTool::chooseData()
{
   %id = DecalDataList.getSelectedId();
   if (isObject(%id))
      EDecalEditor.currentDecalData = %id;
}

function EDecalEditor::paletteSync(%this, %mode)
{
   for (%i = 0; %i < $DecalTool::modeCount; %i++)
      ("DecalMode" @ %i).setText(($DecalTool::mode[%i] $= %mode ? "> " : "") @ $DecalTool::modeText[%i]);
}

function EDecalEditor::onCreateInstance(%this, %id, %name)
{
   EWorldEditor.isDirty = true;
   DecalTool::showDecal(%id);
}

function EDecalEditor::onSelectInstance(%this, %id, %name)
{
   DecalTool::showDecal(%id);
}

function EDecalEditor::onDeleteInstance(%this, %id, %name)
{
   EWorldEditor.isDirty = true;
   DecalSelected.setText("");
}

// The gizmo's drag, as the view reports it: the status line follows the decal.
function EDecalEditor::prepGizmoTransform(%this, %id, %state)
{
   $DecalTool::before = %state;
}

function EDecalEditor::completeGizmoTransform(%this, %id, %state)
{
   %action = new UndoScriptAction()
   {
      class = DecalTransform;
      actionName = "Transform decal";
      decal = %id;
      state = $DecalTool::before;
   };
   %action.addToManager(EUndoManager);
   EWorldEditor.isDirty = true;
   DecalTool::showDecal(%id);
}

function EDecalEditor::syncNodeDetails(%this)
{
}

// A gizmo drag undone puts the decal's position, tangent and size back (and redo the later ones).
function DecalTransform::undo(%this)
{
   %now = EDecalEditor.getDecalTransform(%this.decal);
   if (%now $= "")
      return;
   EDecalEditor.editDecalDetails(%this.decal, %this.state);
   %this.state = %now;
}

function DecalTransform::redo(%this)
{
   DecalTransform::undo(%this);
}

function DecalTool::showDecal(%id)
{
   %transform = EDecalEditor.getDecalTransform(%id);
   DecalSelected.setText("Decal " @ %id @ " (" @ EDecalEditor.getDecalLookupName(%id) @ ")");
   Editor::status("Decal " @ %id @ " at " @ mFloatLength(getWord(%transform, 0), 1) @ ", " @ mFloatLength(getWord(%transform, 1), 1) @
                  ", size " @ mFloatLength(getWord(%transform, 6), 2) @ ".");
}

// --- saved with the level -------------------------------------------------------------------------------

/// The decals' file beside the level file %file.
function DecalTool::decalsFile(%file)
{
   return %file @ ".decals";
}

Editor::addEditor("DecalTool", "Decal editor", "ctrl 7");
