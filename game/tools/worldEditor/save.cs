// File > Save: the level goes to its level file (the one given with -level, or the one last saved
// to); the first save of a generated level asks for a file name, with one in the user's levels
// folder filled in. A save that fails says so in the status line and keeps the old file.

function Editor::defaultLevelFile()
{
   return getUserDataDirectory() @ "/levels/seed" @ $Game::Seed @ ".enc";
}

function Editor::save()
{
   if ($Editor::levelFile $= "")
      $Editor::levelFile = $Game::LevelFile;
   if ($Editor::levelFile $= "")
      return Editor::askFileName();
   Editor::saveTo($Editor::levelFile);
}

function Editor::saveAs()
{
   Editor::askFileName();
}

/// Saves the level to %file; the status line tells how it went.
function Editor::saveTo(%file)
{
   LevelTools::commit();
   createPath(filePath(%file) @ "/");
   // The terrains' files first: the level names them.
   if (!TerrainTool::saveTerrains())
   {
      Editor::status("Not saved: a terrain file cannot be written.");
      return false;
   }
   if (!LevelFile::save(%file))
   {
      Editor::status("Not saved: " @ $LevelFile::error @ ".");
      return false;
   }
   // The decals beside it (written whole or not at all).
   decalManagerSave(DecalTool::decalsFile(%file));
   $Editor::levelFile = %file;
   EWorldEditor.isDirty = false;
   Editor::status("Saved " @ %file @ ".");
   return true;
}

function Editor::askFileName()
{
   if (!isObject(EditorSaveDialog))
      Editor::buildSaveDialog();
   EditorSaveName.setText($Editor::levelFile !$= "" ? $Editor::levelFile : Editor::defaultLevelFile());
   EditorGui.pushToBack(EditorSaveDialog);
   EditorSaveDialog.setVisible(true);
   EditorSaveName.makeFirstResponder(true);
}

/// The dialog stays in the editor's screen, hidden between saves.
function Editor::buildSaveDialog()
{
   %w = getWord(EditorGui.getExtent(), 0);
   %h = getWord(EditorGui.getExtent(), 1);
   EditorGui.add(new GuiControl(EditorSaveDialog)
   {
      profile = GamePanelProfile;
      visible = false;
      position = mFloor(%w / 2) - 250 SPC mFloor(%h / 2) - 60;
      extent = "500 120";
      new GuiTextCtrl(EditorSaveLabel)
      {
         profile = GameLabelProfile;
         position = "10 8";
         extent = "480 20";
         text = "Save the level as";
      };
      new GuiTextEditCtrl(EditorSaveName)
      {
         profile = GameEditProfile;
         position = "10 34";
         extent = "480 24";
         altCommand = "Editor::saveDialogDone(true);";
      };
   });
   EditorSaveDialog.add(Screens::button(EditorSaveOk, "Save", 280, 72, 100, "Editor::saveDialogDone(true);"));
   EditorSaveDialog.add(Screens::button(EditorSaveCancel, "Cancel", 390, 72, 100, "Editor::saveDialogDone(false);"));
}

function Editor::saveDialogDone(%save)
{
   %file = trim(EditorSaveName.getText());
   EditorSaveDialog.setVisible(false);
   if (%save && %file !$= "")
      Editor::saveTo(%file);
}
