// The GUI editor: F10 on any screen of the game edits that screen's controls in place, F10 again
// shows the screen as edited. A click selects a control (Ctrl adds to the selection, Shift + drag
// selects in a rectangle), a drag moves it (Alt + drag moves a copy), the handles around it size it;
// with Ctrl held the edges snap to other controls and to the guides dragged out of the rulers, and
// Grid snaps to a 10 pixel grid; Place (placeDialog.cs) moves and sizes the selected control within
// its parent with rectangle handles. The list on the right adds a control of its class, the inspector
// below it edits the selected control's fields. Every edit is a step of GuiEditorUndo (Ctrl+Z,
// Ctrl+Y); Save (Ctrl+S) writes the screen to "gui/NAME.gui" in the user's data folder, which the
// game loads in place of the screen it builds from then on.
//
//    0,0   palette (26 high)                                    | list of controls and inspector,
//    0,26  corner | top ruler (18 high)                         | $GuiEditor::panelWidth wide
//    0,44  left ruler (18 wide) | the screen, scrolled          |
//    status line (24 high)                                      |

$GuiEditor::panelWidth = 240;
$GuiEditor::open = false;

if (!isObject(GuiEditorUndo))
   new UndoManager(GuiEditorUndo) { numLevels = 200; };

// The classes the list adds, each with the fields a new one starts with.
$GuiEditor::classCount = 0;
function GuiEditor::addClass(%class, %fields)
{
   $GuiEditor::class[$GuiEditor::classCount] = %class;
   $GuiEditor::classFields[$GuiEditor::classCount] = %fields;
   $GuiEditor::classCount++;
}
GuiEditor::addClass("GuiButtonCtrl", "profile = GameButtonProfile; extent = \"160 36\"; text = \"Button\";");
GuiEditor::addClass("GuiTextCtrl", "profile = GameLabelProfile; extent = \"160 24\"; text = \"Label\";");
GuiEditor::addClass("GuiCheckBoxCtrl", "profile = GuiCheckBoxProfile; extent = \"140 24\"; text = \"Check box\";");
GuiEditor::addClass("GuiTextEditCtrl", "profile = GuiTextEditProfile; extent = \"160 24\";");
GuiEditor::addClass("GuiBitmapCtrl", "extent = \"64 64\";");
GuiEditor::addClass("GuiControl", "profile = GamePanelProfile; extent = \"200 120\";");
GuiEditor::addClass("GuiSeparatorCtrl", "profile = EditorSeparatorProfile; extent = \"200 8\";");
GuiEditor::addClass("GuiFadeinBitmapCtrl", "extent = \"128 64\"; fadeInTime = 500; fadeOutTime = 500;");

function GuiEditor::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %p = $GuiEditor::panelWidth;
   %screen = new GuiControl(GuiEditorGui)
   {
      profile = EditorPanelProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   %palette = new GuiControl(GuiEditorPalette)
   {
      profile = EditorPaletteProfile;
      position = "0 0";
      extent = %w SPC 26;
      horizSizing = "width";
   };
   %palette.nextX = 4;
   %screen.add(%palette);
   EditorGui::paletteLabel(%palette, GuiEditorTitle, "", 170);
   EditorGui::paletteGap(%palette);
   EditorGui::paletteButton(%palette, GuiEditorSave, "Save", 44, "GuiEditor::save();");
   EditorGui::paletteButton(%palette, GuiEditorUndoButton, "Undo", 44, "GuiEditor::undo();");
   EditorGui::paletteButton(%palette, GuiEditorRedoButton, "Redo", 44, "GuiEditor::redo();");
   EditorGui::paletteButton(%palette, GuiEditorDelete, "Delete", 52, "GuiEditor::deleteSelection();");
   EditorGui::paletteGap(%palette);
   EditorGui::paletteCheck(%palette, GuiEditorGrid, "Grid", 50, "GuiEditor::toggleGrid();");
   EditorGui::paletteButton(%palette, GuiEditorFront, "To front", 62, "GuiEditorCtrl.bringToFront();");
   EditorGui::paletteButton(%palette, GuiEditorBack, "To back", 58, "GuiEditorCtrl.pushToBack();");
   EditorGui::paletteButton(%palette, GuiEditorPlace, "Place", 48, "GuiPlace::open();");

   %viewW = %w - %p - 18;
   %viewH = %h - 26 - 18 - 24;
   %scroll = new GuiScrollCtrl(GuiEditorScroll)
   {
      profile = GuiScrollProfile;
      position = 18 SPC 44;
      extent = %viewW SPC %viewH;
      horizSizing = "width";
      vertSizing = "height";
      hScrollBar = "dynamic";
      vScrollBar = "dynamic";
   };
   %scroll.add(new GuiEditCtrl(GuiEditorCtrl)
   {
      profile = EditorViewProfile;
      position = "0 0";
      extent = %w SPC %h;
      snapSensitivity = 4;
   });
   %screen.add(%scroll);
   %screen.add(new GuiEditorRuler(GuiEditorRulerTop)
   {
      profile = EditorPanelProfile;
      position = "18 26";
      extent = %viewW SPC 18;
      horizSizing = "width";
      refCtrl = "GuiEditorScroll";
      editCtrl = "GuiEditorCtrl";
   });
   %screen.add(new GuiEditorRuler(GuiEditorRulerLeft)
   {
      profile = EditorPanelProfile;
      position = "0 44";
      extent = 18 SPC %viewH;
      vertSizing = "height";
      refCtrl = "GuiEditorScroll";
      editCtrl = "GuiEditorCtrl";
   });
   %screen.add(new GuiTextCtrl(GuiEditorStatus)
   {
      profile = EditorStatusProfile;
      position = 0 SPC %h - 24;
      extent = %w - %p SPC 24;
      horizSizing = "width";
      vertSizing = "top";
   });

   %panel = new GuiControl(GuiEditorPanel)
   {
      profile = EditorPanelProfile;
      position = %w - %p SPC 26;
      extent = %p SPC %h - 26;
      horizSizing = "left";
      vertSizing = "height";
   };
   %listH = 20 + $GuiEditor::classCount * 16 + 8;
   %panel.add(EditorGui::label(GuiEditorListLabel, "Add (click a class)", 0, %p));
   %panel.add(EditorGui::scroll(GuiEditorListScroll, 20, %p, %listH, new GuiTextListCtrl(GuiEditorClassList)
   {
      profile = EditorTreeProfile;
      position = "0 0";
      extent = %p - 20 SPC 16;
      horizSizing = "width";
      fitParentWidth = true;
   }));
   for (%i = 0; %i < $GuiEditor::classCount; %i++)
      GuiEditorClassList.addRow(%i, $GuiEditor::class[%i]);
   %y = 20 + %listH + 4;
   %panel.add(EditorGui::label(GuiEditorInspectorLabel, "Inspector", %y, %p));
   %panel.add(EditorGui::scroll(GuiEditorInspectorScroll, %y + 20, %p, %h - 26 - %y - 20 - 4,
                                new GuiInspector(GuiEditorInspector)
                                {
                                   profile = GuiInspectorFieldProfile;
                                   position = "0 0";
                                   extent = %p - 20 SPC 20;
                                   horizSizing = "width";
                                   dividerMargin = 5;
                                   showCustomFields = true;
                                }));
   %screen.add(%panel);
}

// --- opening and closing --------------------------------------------------------------------------------

/// F10: the screen shown goes into the editor, or back onto the canvas as edited.
function GuiEditor::toggle()
{
   if ($GuiEditor::open && Canvas.getContent() == GuiEditorGui.getId())
      return GuiEditor::close();
   // The game moved on to another screen while the editor was open: that one is edited now.
   if ($GuiEditor::open)
      GuiEditor::forget();
   // A dialog open over the screen (the options over the main menu) is the one edited: the dialogs
   // come off the canvas, which setting the editor as its content would drop, and go back with it.
   %screen = Canvas.getContent();
   $GuiEditor::below = "";
   $GuiEditor::dialogs = "";
   %top = Canvas.getCount() > 1 ? Canvas.getObject(Canvas.getCount() - 1) : 0;
   if (isObject(%top) && %top.isMemberOfClass("GuiControl") && %top.getName() !$= "" && isObject(%screen) &&
       %screen.getName() !$= "GuiEditorGui")
   {
      $GuiEditor::below = %screen;
      for (%i = 1; %i < Canvas.getCount() - 1; %i++)
         $GuiEditor::dialogs = $GuiEditor::dialogs SPC Canvas.getObject(%i).getId();
      %screen = %top;
   }
   if (!isObject(%screen) || %screen.getName() $= "GuiEditorGui")
      return;
   if (%screen.getName() $= "")
      return error("GuiEditor::open - the screen shown has no name, so it cannot be saved");
   if (!isObject(GuiEditorGui))
      GuiEditor::build();
   // The shield of a screen just shown is no control of the screen's own.
   if (isObject(ScreenShield) && ScreenShield.getParent() == %screen.getId())
   {
      ScreenShield.setVisible(false);
      RootGroup.add(ScreenShield);
   }
   $GuiEditor::screen = %screen;
   $GuiEditor::open = true;
   Canvas.setContent(GuiEditorGui);
   GuiEditorCtrl.resize(0, 0, getWord(%screen.getExtent(), 0), getWord(%screen.getExtent(), 1));
   GuiEditorCtrl.add(%screen);
   %screen.setPosition(0, 0);
   GuiEditorCtrl.setContentControl(%screen);
   GuiEditorCtrl.clearGuides();
   GuiEditorCtrl.readGuides(%screen);
   GuiEditorCtrl.setSnapToGrid(GuiEditorGrid.getValue() ? 10 : 0);
   GuiEditorTitle.setText(%screen.getName() @ " (F10)");
   GuiEditorInspector.inspect(0);
   GuiEditorKeys.push();
   GuiEditor::status("Editing " @ %screen.getName() @ ". F10 shows it as edited.");
}

function GuiEditor::close()
{
   %screen = $GuiEditor::screen;
   GuiEditor::forget();
   if (!isObject(%screen))
      return;
   if (!isObject($GuiEditor::below))
   {
      Canvas.setContent(%screen);
      return;
   }
   // An edited dialog goes back over the screen it was open on, above the dialogs it was above.
   Canvas.setContent($GuiEditor::below);
   %count = getWordCount($GuiEditor::dialogs);
   for (%i = 0; %i < %count; %i++)
      if (isObject(getWord($GuiEditor::dialogs, %i)))
         Canvas.pushDialog(getWord($GuiEditor::dialogs, %i));
   Canvas.pushDialog(%screen);
   $GuiEditor::below = "";
   $GuiEditor::dialogs = "";
}

/// The editor lets go of the screen it edited (its guides kept on the screen).
function GuiEditor::forget()
{
   GuiEditorCtrl.clearSelection();
   GuiEditorInspector.inspect(0);
   GuiEditorKeys.pop();
   $GuiEditor::open = false;
   if (isObject($GuiEditor::screen))
      GuiEditorCtrl.writeGuides($GuiEditor::screen);
}

function GuiEditor::status(%text)
{
   $GuiEditor::statusText = %text;
   GuiEditorStatus.setText(" " @ %text);
}

// --- the selection --------------------------------------------------------------------------------------

function GuiEditorCtrl::onSelect(%this, %control)
{
   GuiEditorInspector.inspect(%control);
   GuiEditor::status(%control.getClassName() SPC GuiEditor::nameOf(%control) @ " at " @ %control.getPosition() @
                     ", " @ %control.getExtent() @ ".");
}

function GuiEditorCtrl::onAddSelected(%this, %control)
{
   GuiEditor::status(%this.getNumSelected() @ " controls selected.");
}

function GuiEditorCtrl::onClearSelected(%this)
{
   GuiEditorInspector.inspect(0);
}

function GuiEditor::nameOf(%control)
{
   return %control.getName() !$= "" ? %control.getName() : %control.getId();
}

// --- undoable edits -------------------------------------------------------------------------------------

/// The place of each control of %set: its parent and its rectangle, one record a tab-separated field.
function GuiEditor::placesOf(%set)
{
   %text = "";
   for (%i = 0; %i < %set.getCount(); %i++)
   {
      %control = %set.getObject(%i);
      %text = %text @ (%i > 0 ? "\t" : "") @ %control.getId() SPC %control.getParent() SPC %control.getPosition() SPC
              %control.getExtent();
   }
   return %text;
}

/// A move or a resize begins: the selection's places before it.
function GuiEditorCtrl::onPreEdit(%this, %selection)
{
   $GuiEditor::before = GuiEditor::placesOf(%selection);
   $GuiEditor::editKind = %this.getMouseMode() $= "SizingSelection" ? "Resize" : "Move";
}

function GuiEditorCtrl::onPostEdit(%this, %selection)
{
   GuiEditor::recordPlaces($GuiEditor::editKind, $GuiEditor::before, GuiEditor::placesOf(%selection));
}

function GuiEditorCtrl::onPreSelectionNudged(%this, %selection)
{
   $GuiEditor::before = GuiEditor::placesOf(%selection);
}

function GuiEditorCtrl::onPostSelectionNudged(%this, %selection)
{
   GuiEditor::recordPlaces("Nudge", $GuiEditor::before, GuiEditor::placesOf(%selection));
}

/// One undo step that puts the controls back from %after to %before; none when nothing moved.
function GuiEditor::recordPlaces(%name, %before, %after)
{
   if (%before $= %after)
      return;
   %action = new UndoScriptAction()
   {
      class = GuiEditorPlaces;
      actionName = %name;
      before = %before;
      after = %after;
   };
   %action.addToManager(GuiEditorUndo);
   GuiEditor::edited(%name);
}

function GuiEditorPlaces::undo(%this)
{
   GuiEditorPlaces::apply(%this.before);
}

function GuiEditorPlaces::redo(%this)
{
   GuiEditorPlaces::apply(%this.after);
}

function GuiEditorPlaces::apply(%places)
{
   %count = getFieldCount(%places);
   for (%i = 0; %i < %count; %i++)
   {
      %place = getField(%places, %i);
      %control = getWord(%place, 0);
      %parent = getWord(%place, 1);
      if (!isObject(%control) || !isObject(%parent))
         continue;
      if (%control.getParent() != %parent)
         %parent.add(%control);
      %control.resize(getWord(%place, 2), getWord(%place, 3), getWord(%place, 4), getWord(%place, 5));
   }
}

/// A control of the list's class %index, added to the screen where the selection is (the screen
/// itself when nothing is selected), near the top left of what the view shows.
function GuiEditorClassList::onSelect(%this, %id, %text)
{
   %this.clearSelection();
   if (!$GuiEditor::open)
      return;
   %control = eval("return new " @ $GuiEditor::class[%id] @ "() { " @ $GuiEditor::classFields[%id] @ " };");
   if (!isObject(%control))
      return GuiEditor::status("GuiEditor::add - a " @ $GuiEditor::class[%id] @ " cannot be made.");
   %parent = GuiEditorCtrl.getCurrentAddSet();
   %at = %parent.getGlobalPosition();
   %view = GuiEditorScroll.getGlobalPosition();
   %x = getMax(getWord(%view, 0) - getWord(%at, 0), 0) + 20;
   %y = getMax(getWord(%view, 1) - getWord(%at, 1), 0) + 20;
   %control.setPosition(%x, %y);
   GuiEditorCtrl.addNewCtrl(%control);
}

function GuiEditorCtrl::onAddNewCtrl(%this, %control)
{
   GuiEditor::recordAdded("Add " @ %control.getClassName(), %control.getId());
}

/// An Alt + drag copied the selection: the copies are added controls.
function GuiEditorCtrl::onSelectionCloned(%this, %selection)
{
   %controls = "";
   for (%i = 0; %i < %selection.getCount(); %i++)
      %controls = %controls SPC %selection.getObject(%i).getId();
   GuiEditor::recordAdded("Copy", trim(%controls));
}

/// The controls %controls came into the screen: undone they go to the editor's trash, redone they
/// come back to their parents.
function GuiEditor::recordAdded(%name, %controls)
{
   %places = "";
   foreach$ (%control in %controls)
      %places = %places @ (%places $= "" ? "" : "\t") @ %control SPC %control.getParent() SPC
                %control.getParent().getObjectIndex(%control);
   %action = new UndoScriptAction()
   {
      class = GuiEditorAdded;
      actionName = %name;
      places = %places;
   };
   %action.addToManager(GuiEditorUndo);
   GuiEditor::edited(%name);
}

function GuiEditorAdded::undo(%this)
{
   GuiEditor::trash(%this.places);
}

function GuiEditorAdded::redo(%this)
{
   GuiEditor::restore(%this.places);
}

/// The Delete key or the palette's Delete: the editor moves the selection to its trash, from
/// which an undo brings the controls back where they were in their parents' order.
function GuiEditorCtrl::onTrashSelection(%this, %selection)
{
   %places = "";
   for (%i = 0; %i < %selection.getCount(); %i++)
   {
      %control = %selection.getObject(%i);
      %places = %places @ (%i > 0 ? "\t" : "") @ %control.getId() SPC %control.getParent() SPC
                %control.getParent().getObjectIndex(%control);
   }
   %action = new UndoScriptAction()
   {
      class = GuiEditorDeleted;
      actionName = "Delete";
      places = %places;
   };
   %action.addToManager(GuiEditorUndo);
   GuiEditor::edited("Delete");
}

function GuiEditorDeleted::undo(%this)
{
   GuiEditor::restore(%this.places);
}

function GuiEditorDeleted::redo(%this)
{
   GuiEditor::trash(%this.places);
}

function GuiEditor::deleteSelection()
{
   if (GuiEditorCtrl.getNumSelected() == 0)
      return GuiEditor::status("Nothing is selected.");
   GuiEditorCtrl.deleteSelection();
}

function GuiEditor::trash(%places)
{
   GuiEditorCtrl.clearSelection();
   for (%i = getFieldCount(%places) - 1; %i >= 0; %i--)
   {
      %control = getWord(getField(%places, %i), 0);
      if (isObject(%control))
         GuiEditorCtrl.getTrash().add(%control);
   }
}

/// The controls back in their parents, each at its index there (the first first, so that the
/// later indices hold).
function GuiEditor::restore(%places)
{
   GuiEditorCtrl.clearSelection();
   %count = getFieldCount(%places);
   for (%i = 0; %i < %count; %i++)
   {
      %place = getField(%places, %i);
      %control = getWord(%place, 0);
      %parent = getWord(%place, 1);
      %index = getWord(%place, 2);
      if (!isObject(%control) || !isObject(%parent))
         continue;
      %parent.add(%control);
      if (%index < %parent.getCount() - 1)
         %parent.reorderChild(%control, %parent.getObject(%index));
   }
}

function GuiEditorInspector::onInspectorFieldModified(%this, %object, %field, %index, %old, %new)
{
   GuiEditor::recordField(%object, %field, %index, %old, %new);
}

function GuiEditorInspector::onInspectorDynamicFieldModified(%this, %object, %field, %old, %new)
{
   GuiEditor::recordField(%object, %field, "(null)", %old, %new);
}

function GuiEditor::recordField(%object, %field, %index, %old, %new)
{
   if (%old $= %new)
      return;
   %action = new InspectorFieldUndoAction()
   {
      actionName = "Change " @ %field;
      inspectorGui = GuiEditorInspector;
      objectId = %object;
      fieldName = %field;
      fieldValue = %old;
      arrayIndex = %index;
   };
   %action.addToManager(GuiEditorUndo);
   GuiEditor::edited("Change " @ %field);
}

function GuiEditor::edited(%name)
{
   $GuiEditor::dirty = true;
   GuiEditor::status(%name @ ". Ctrl+Z undoes it.");
}

function GuiEditor::undo()
{
   if (GuiEditorUndo.getUndoCount() == 0)
      return GuiEditor::status("Nothing to undo.");
   %name = GuiEditorUndo.getNextUndoName();
   GuiEditorUndo.undo();
   GuiEditor::afterUndo("Undid " @ %name @ ".");
}

function GuiEditor::redo()
{
   if (GuiEditorUndo.getRedoCount() == 0)
      return GuiEditor::status("Nothing to redo.");
   %name = GuiEditorUndo.getNextRedoName();
   GuiEditorUndo.redo();
   GuiEditor::afterUndo("Redid " @ %name @ ".");
}

function GuiEditor::afterUndo(%text)
{
   if (GuiEditorInspector.getNumInspectObjects() > 0)
      GuiEditorInspector.refresh();
   GuiEditor::status(%text);
}

// --- grid, saving ---------------------------------------------------------------------------------------

function GuiEditor::toggleGrid()
{
   GuiEditorCtrl.setSnapToGrid(GuiEditorGrid.getValue() ? 10 : 0);
}

/// Writes the screen with its guides; a save that fails keeps the file as it was.
function GuiEditor::save()
{
   %screen = $GuiEditor::screen;
   %file = Screens::editedFile(%screen.getName());
   createPath(filePath(%file) @ "/");
   GuiEditorCtrl.writeGuides(%screen);
   // The writer keeps what an old file holds outside the screen and reads it first: a new file
   // is made empty for it, and goes again when the save fails.
   %had = isFile(%file);
   if (!isWriteableFileName(%file) || (!%had && !LevelFile::makeEmpty(%file)) || !%screen.save(%file))
   {
      if (!%had && isFile(%file))
         fileDelete(%file);
      return GuiEditor::status("Not saved: " @ %file @ " cannot be written.");
   }
   $GuiEditor::dirty = false;
   GuiEditor::status("Saved " @ %file @ ".");
}

new ActionMap(GuiEditorKeys);
GuiEditorKeys.bindCmd(keyboard, "ctrl z", "GuiEditor::undo();", "");
GuiEditorKeys.bindCmd(keyboard, "ctrl y", "GuiEditor::redo();", "");
GuiEditorKeys.bindCmd(keyboard, "ctrl s", "GuiEditor::save();", "");
GuiEditorKeys.bindCmd(keyboard, "left", "GuiEditorCtrl.moveSelection(-1, 0);", "");
GuiEditorKeys.bindCmd(keyboard, "right", "GuiEditorCtrl.moveSelection(1, 0);", "");
GuiEditorKeys.bindCmd(keyboard, "up", "GuiEditorCtrl.moveSelection(0, -1);", "");
GuiEditorKeys.bindCmd(keyboard, "down", "GuiEditorCtrl.moveSelection(0, 1);", "");

GlobalActionMap.bind(keyboard, "f10", "guiEditorToggleKey");
function guiEditorToggleKey(%down)
{
   if (%down)
      GuiEditor::toggle();
}
