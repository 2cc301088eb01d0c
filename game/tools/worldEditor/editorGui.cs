// The world editor's screen: the menu bar along the top; the editor view ("EWorldEditor", a
// WorldEditor looking down on the level with its grid, gizmo and selection boxes) with a status line
// below it; on the right the scene tree of the level's objects, the creator of new ones and the
// inspector of the selected object. The edit manager ("EditorManager") switches edit mode on and off.
//
//    0,0  menu bar (20 high)                                        |
//    0,20 view (width - panel) x (height - 44)                       | panel, $Editor::panelWidth wide:
//    status line (24 high) under the view                            | scene, creator, inspector

$Editor::panelWidth = 260;

// The undo stack every editing action of the editors goes to, by this name.
if (!isObject(EUndoManager))
   new UndoManager(EUndoManager) { numLevels = 200; };

new GizmoProfile(EGizmoProfile)
{
   screenLength = 100;
   mode = "Move";
   alignment = "World";
   snapToGrid = false;
   gridSize = "1 1 1";
};

// What the world editor edits: the selection it shows.
new WorldEditorSelection(EditorSelection);

/// Builds the screen at its first opening, for the canvas as it is then.
function EditorGui::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %p = $Editor::panelWidth;
   %screen = new GuiControl(EditorGui)
   {
      profile = EditorPanelProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   %screen.add(new EditManager(EditorManager) { position = "0 0"; extent = "1 1"; });
   %screen.add(new WorldEditor(EWorldEditor)
   {
      profile = EditorViewProfile;
      position = "0 20";
      extent = %w - %p SPC %h - 44;
      horizSizing = "width";
      vertSizing = "height";
      gizmoProfile = EGizmoProfile;
      gridSize = 1;
      renderOrthoGrid = true;
      renderMissionArea = false;
      gridSnap = false;
      dropType = "atCentroid";
      objTextFormat = "$id$: $name|class$";
   });
   %screen.add(new GuiMouseEventCtrl(EditorDropLayer)
   {
      profile = EditorDropProfile;
      position = "0 20";
      extent = %w - %p SPC %h - 44;
      horizSizing = "width";
      vertSizing = "height";
      visible = false;
   });
   %screen.add(new GuiTextCtrl(EditorStatus)
   {
      profile = EditorStatusProfile;
      position = 0 SPC %h - 24;
      extent = %w - %p SPC 24;
      horizSizing = "width";
      vertSizing = "top";
      text = "";
   });
   %screen.add(EditorGui::panel(%w - %p, %p, %h));
   // The menu bar last: its drop-down lists open over the view.
   %screen.add(EditorGui::menuBar(%w));
}

/// The right panel: three labelled scroll views of the scene tree, the creator and the inspector.
function EditorGui::panel(%x, %p, %h)
{
   %panel = new GuiControl(EditorPanel)
   {
      profile = EditorPanelProfile;
      position = %x SPC 20;
      extent = %p SPC %h - 20;
      horizSizing = "left";
      vertSizing = "height";
   };
   %third = mFloor((%h - 20 - 3 * 22) / 3);
   %y = 0;
   %panel.add(EditorGui::label(EditorSceneLabel, "Scene", %y, %p));
   %panel.add(EditorGui::scroll(EditorTreeScroll, %y + 20, %p, %third, new GuiTreeViewCtrl(EditorTree)
   {
      profile = EditorTreeProfile;
      position = "0 0";
      extent = %p - 20 SPC 20;
      horizSizing = "width";
      showRoot = true;
      multipleSelections = false;
      deleteObjectAllowed = false;
      dragToItemAllowed = false;
      canRenameObjects = false;
      useInspectorTooltips = false;
      tooltipOnWidthOnly = false;
   }));
   %y += 22 + %third;
   %panel.add(EditorGui::label(EditorCreatorLabel, "Create (click, then click in the view)", %y, %p));
   %panel.add(EditorGui::scroll(EditorCreatorScroll, %y + 20, %p, %third, new CreatorTree(EditorCreator)
   {
      profile = EditorCreatorProfile;
      position = "0 0";
      extent = %p - 20 SPC 20;
      horizSizing = "width";
      command = "Editor::creatorChosen();";
   }));
   %y += 22 + %third;
   %panel.add(EditorGui::label(EditorInspectorLabel, "Inspector", %y, %p));
   %panel.add(EditorGui::scroll(EditorInspectorScroll, %y + 20, %p, %h - 20 - %y - 20, new GuiInspector(EditorInspector)
   {
      profile = GuiInspectorFieldProfile;
      position = "0 0";
      extent = %p - 20 SPC 20;
      horizSizing = "width";
      dividerMargin = 5;
      showCustomFields = true;
   }));
   return %panel;
}

function EditorGui::label(%name, %text, %y, %w)
{
   return new GuiTextCtrl(%name)
   {
      profile = EditorLabelProfile;
      position = 6 SPC %y + 2;
      extent = %w - 12 SPC 18;
      text = %text;
   };
}

function EditorGui::scroll(%name, %y, %w, %h, %content)
{
   %scroll = new GuiScrollCtrl(%name)
   {
      profile = GuiScrollProfile;
      position = 2 SPC %y;
      extent = %w - 4 SPC %h;
      horizSizing = "width";
      hScrollBar = "dynamic";
      vScrollBar = "dynamic";
   };
   %scroll.add(%content);
   return %scroll;
}

// The menus and their items' ids; each item runs the command Editor::menu looks up by its id.
function EditorGui::menuBar(%w)
{
   %bar = new GuiMenuBar(EditorMenuBar)
   {
      profile = EditorMenuBarProfile;
      position = "0 0";
      extent = %w SPC 20;
      horizSizing = "width";
   };
   %bar.addMenu("File", 1);
   %bar.addMenuItem("File", "Save", 101, "ctrl s");
   %bar.addMenuItem("File", "Save as", 103, "");
   %bar.addMenuItem("File", "Play", 102, "");
   %bar.addMenuItem("File", "-", 0, "");
   %bar.addMenuItem("File", "New Terrain", 104, "");
   %bar.addMenu("Edit", 2);
   %bar.addMenuItem("Edit", "Undo", 201, "ctrl z");
   %bar.addMenuItem("Edit", "Redo", 202, "ctrl y");
   %bar.addMenuItem("Edit", "-", 0, "");
   %bar.addMenuItem("Edit", "Delete", 203, "");
   %bar.addMenuItem("Edit", "Select none", 204, "");
   %bar.addMenu("View", 3);
   %bar.addMenuItem("View", "Snap to grid", 301, "", -1);
   %bar.addMenuItem("View", "Labels", 302, "", -1);
   %bar.addMenuItem("View", "Zoom in", 303, "");
   %bar.addMenuItem("View", "Zoom out", 304, "");
   %bar.setMenuItemChecked("View", "Labels", true);
   Editor::addEditorsMenu(%bar);
   %bar.addMenu("Object", 4);
   %bar.addMenuItem("Object", "Move", 401, "", 1);
   %bar.addMenuItem("Object", "Rotate", 402, "", 1);
   %bar.addMenuItem("Object", "Scale", 403, "", 1);
   %bar.addMenuItem("Object", "-", 0, "");
   %bar.addMenuItem("Object", "Reset rotation", 404, "");
   %bar.addMenuItem("Object", "Reset scale", 405, "");
   %bar.addMenuItem("Object", "Material", 406, "");
   %bar.setMenuItemChecked("Object", "Move", true);
   return %bar;
}

$Editor::menuCommand[101] = "Editor::save();";
$Editor::menuCommand[102] = "Editor::close();";
$Editor::menuCommand[103] = "Editor::saveAs();";
$Editor::menuCommand[104] = "TerrainTool::newTerrain();";
$Editor::menuCommand[201] = "Editor::undo();";
$Editor::menuCommand[202] = "Editor::redo();";
$Editor::menuCommand[203] = "Editor::deleteInActive();";
$Editor::menuCommand[204] = "Editor::selectNone();";
$Editor::menuCommand[301] = "Editor::toggleGridSnap();";
$Editor::menuCommand[302] = "Editor::toggleLabels();";
$Editor::menuCommand[303] = "Editor::zoom(0.5);";
$Editor::menuCommand[304] = "Editor::zoom(2);";
$Editor::menuCommand[401] = "Editor::setGizmoMode(\"Move\");";
$Editor::menuCommand[402] = "Editor::setGizmoMode(\"Rotate\");";
$Editor::menuCommand[403] = "Editor::setGizmoMode(\"Scale\");";
$Editor::menuCommand[404] = "EWorldEditor.resetSelectedRotation();";
$Editor::menuCommand[405] = "EWorldEditor.resetSelectedScale();";
$Editor::menuCommand[406] = "Editor::inspectMaterial();";

function EditorMenuBar::onMenuSelect(%this, %menuId, %menuText)
{
   $Editor::openedMenu = %menuText;
}

function EditorMenuBar::onMenuItemSelect(%this, %menuId, %menuText, %itemId, %itemText)
{
   if ($Editor::menuCommand[%itemId] !$= "")
      eval($Editor::menuCommand[%itemId]);
}

