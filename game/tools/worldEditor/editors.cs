// The editors of the editor screen: the world editor and the specialised editors (terrain, roads,
// rivers, decals, the mission area, ...), each a view over the same level and camera with its own
// tool palette. View > Editors and one key each switch between them; one is active at a time.
//
// An editor is a script namespace registered with Editor::addEditor; the screen calls its functions:
//    TOOL::build()          once, before its first activation: makes its view, palette and panel in
//                           EditorGui (Editor::viewRect and Editor::panelRect place them)
//    TOOL::activate()       it becomes the active editor: shows its controls
//    TOOL::deactivate()     another editor takes over, or the editor screen closes: hides them
// and, when the namespace defines them:
//    TOOL::afterUndo()      an undo or redo changed the level
//    TOOL::deleteSelection() the Delete key
//    TOOL::view()           its view, which takes the world editor's zoom when it is activated

$Editor::editorCount = 0;
$Editor::active = "";

/// Registers the editor %tool under %title, switched to with the key %key (an action map's key text,
/// "ctrl 2", which the menu shows beside the title; "" for none).
function Editor::addEditor(%tool, %title, %key)
{
   for (%i = 0; %i < $Editor::editorCount; %i++)
      if ($Editor::editor[%i] $= %tool)
         return;
   %i = $Editor::editorCount;
   $Editor::editorCount++;
   $Editor::editor[%i] = %tool;
   $Editor::editorTitle[%i] = %title;
   $Editor::editorKey[%i] = %key;
   $Editor::editorBuilt[%i] = false;
   if (%key !$= "")
      EditorKeys.bindCmd(keyboard, %key, "Editor::switchTo(\"" @ %tool @ "\");", "");
}

function Editor::editorIndex(%tool)
{
   for (%i = 0; %i < $Editor::editorCount; %i++)
      if ($Editor::editor[%i] $= %tool)
         return %i;
   return -1;
}

/// The menu item id of the editor at %index in View > Editors.
function Editor::editorMenuId(%index)
{
   return 350 + %index;
}

/// Makes %tool the active editor; the one active before leaves.
function Editor::switchTo(%tool)
{
   %index = Editor::editorIndex(%tool);
   if (!$Editor::open || %index < 0 || $Editor::active $= %tool)
      return;
   Editor::leaveActive();
   if (!$Editor::editorBuilt[%index])
   {
      eval(%tool @ "::build();");
      $Editor::editorBuilt[%index] = true;
   }
   $Editor::active = %tool;
   if (isMethod(%tool, "view"))
   {
      %view = eval("return " @ %tool @ "::view();");
      %view.setDisplayType(EWorldEditor.getDisplayType());
      %view.setOrthoFOV(EWorldEditor.getOrthoFOV());
   }
   // The title first: the editor's activate may say more in the status line.
   Editor::status($Editor::editorTitle[%index] @ ".");
   eval(%tool @ "::activate();");
   EditorMenuBar.setSubmenuItemChecked("View", "Editors", $Editor::editorTitle[%index], true);
}

/// The active editor leaves (the screen closes, or another editor takes over).
function Editor::leaveActive()
{
   %tool = $Editor::active;
   $Editor::active = "";
   if (%tool !$= "")
      eval(%tool @ "::deactivate();");
}

/// The Delete key and Edit > Delete: the active editor deletes what it has selected.
function Editor::deleteInActive()
{
   Editor::toActive("deleteSelection");
}

/// Runs the active editor's function %name when it has one; true when it had.
function Editor::toActive(%name)
{
   %tool = $Editor::active;
   if (%tool $= "" || !isMethod(%tool, %name))
      return false;
   eval(%tool @ "::" @ %name @ "();");
   return true;
}

/// Where an editor's view goes on the editor screen: "x y width height".
function Editor::viewRect()
{
   return EWorldEditor.getPosition() SPC EWorldEditor.getExtent();
}

/// Where an editor's panel goes: the right panel's place.
function Editor::panelRect()
{
   return EditorPanel.getPosition() SPC EditorPanel.getExtent();
}

/// Puts an editor's view %view (made with its profile and gizmo profile) on the editor screen in the
/// world editor's place, hidden until the editor is activated.
function Editor::placeView(%view)
{
   %rect = Editor::viewRect();
   %view.horizSizing = "width";
   %view.vertSizing = "height";
   %view.setVisible(false);
   EditorGui.add(%view);
   %view.resize(getWord(%rect, 0), getWord(%rect, 1), getWord(%rect, 2), getWord(%rect, 3));
   return %view;
}

/// An editor's palette %name in the right panel's place, hidden, with %title along its top.
function Editor::addPalette(%name, %title)
{
   %rect = Editor::panelRect();
   %palette = new GuiControl(%name)
   {
      profile = EditorPanelProfile;
      horizSizing = "left";
      vertSizing = "height";
      visible = false;
   };
   EditorGui.add(%palette);
   %palette.resize(getWord(%rect, 0), getWord(%rect, 1), getWord(%rect, 2), getWord(%rect, 3));
   %palette.add(Screens::label(%name @ "Title", %title, 6, 4, getWord(%rect, 2) - 12, 20));
   return %palette;
}

/// Adds View > Editors to the menu bar %bar: an item for each editor, the active one marked.
function Editor::addEditorsMenu(%bar)
{
   %bar.addMenuItem("View", "-", 0, "");
   %bar.addMenuItem("View", "Editors", 305, "");
   %bar.setMenuItemSubmenuState("View", "Editors", true);
   for (%i = 0; %i < $Editor::editorCount; %i++)
   {
      %id = Editor::editorMenuId(%i);
      %bar.addSubmenuItem("View", "Editors", $Editor::editorTitle[%i], %id, $Editor::editorKey[%i], 3);
      $Editor::menuCommand[%id] = "Editor::switchTo(\"" @ $Editor::editor[%i] @ "\");";
   }
}

// --- the world editor as one of the editors ---------------------------------------------------------------

function WorldTool::build()
{
}

function WorldTool::view()
{
   return EWorldEditor;
}

/// The other editors may have added or removed objects: the tree and the inspector are made again.
function WorldTool::activate()
{
   EWorldEditor.setVisible(true);
   EditorPanel.setVisible(true);
   EWorldEditor.makeFirstResponder(true);
   WorldTool::afterUndo();
}

function WorldTool::deactivate()
{
   Editor::cancelDrop();
   EWorldEditor.setVisible(false);
   EditorPanel.setVisible(false);
}

function WorldTool::afterUndo()
{
   EditorTree.buildVisibleTree(true);
   Editor::inspect(EWorldEditor.getSelectionSize() > 0 ? EWorldEditor.getSelectedObject(0) : "");
}

function WorldTool::deleteSelection()
{
   Editor::deleteSelection();
}

Editor::addEditor("WorldTool", "World editor", "ctrl 1");
