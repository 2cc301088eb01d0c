// The convex shape editor (F8 in the world editor, F8 again back): the level seen in perspective
// from above and aside, where convex brushes (ConvexShape) are drawn and cut. Alt + drag on the
// ground or on a brush draws a box's base, the mouse then raises it and a click finishes it; a
// click selects a brush, a second click one of its faces, the gizmo moves, turns and scales either
// (Shift at the start of a drag duplicates the brush or extrudes the face into a new one, Ctrl on a
// face turn folds a new face off it); the palette splits the selected face, hollows, recentres and
// deletes. Every change is one step of EUndoManager. The brushes join the level's objects
// (LevelObjects), so File > Save writes them with the level.

// The brushes' default look: a grey tile with an orange grid, one tile a world unit, at its own
// brightness (the level's only light is its ambient one, which would leave every face as dark).
if (!isObject(Grid512_OrangeLines_Mat))
   new Material(Grid512_OrangeLines_Mat)
   {
      diffuseMap[0] = "tools/convexEditor/images/gridOrangeLines";
      emissive[0] = true;
      castShadows = false;
   };

// The camera looks down at the world editor's view centre at this pitch and turned by this yaw
// (radians, so that the three axes of a brush point three ways on screen), from this many times the
// world editor's half view height.
$ConvexEditor::pitch = 0.9;
$ConvexEditor::yaw = 0.6;
$ConvexEditor::distance = 1.6;

function ConvexEditor::build()
{
   Editor::placeView(new GuiConvexEditorCtrl(EConvexEditor)
   {
      profile = EditorViewProfile;
      gizmoProfile = EGizmoProfile;
      renderOrthoGrid = false;
      renderMissionArea = false;
   });
   %palette = EditorGui::palette(ConvexEditorPalette);
   EditorGui::paletteLabel(%palette, ConvexEditorTitle, "Convex shapes (F8)", 118);
   EditorGui::paletteGap(%palette);
   EditorGui::paletteButton(%palette, ConvexEditorMove, "Move", 46, "Editor::setGizmoMode(\"Move\");");
   EditorGui::paletteButton(%palette, ConvexEditorRotate, "Rotate", 50, "Editor::setGizmoMode(\"Rotate\");");
   EditorGui::paletteButton(%palette, ConvexEditorScale, "Scale", 46, "Editor::setGizmoMode(\"Scale\");");
   EditorGui::paletteGap(%palette);
   EditorGui::paletteButton(%palette, ConvexEditorSplit, "Split face", 70, "ConvexEditor::split();");
   EditorGui::paletteButton(%palette, ConvexEditorHollow, "Hollow", 54, "ConvexEditor::hollow();");
   EditorGui::paletteButton(%palette, ConvexEditorRecenter, "Recentre", 64, "ConvexEditor::recenter();");
   EditorGui::paletteButton(%palette, ConvexEditorDelete, "Delete", 52, "ConvexEditor::deleteSelection();");
   EditorGui::paletteGap(%palette);
   EditorGui::paletteButton(%palette, ConvexEditorZoomIn, "+", 22, "ConvexEditor::zoom(0.8);");
   EditorGui::paletteButton(%palette, ConvexEditorZoomOut, "-", 22, "ConvexEditor::zoom(1.25);");
   // The editor's status bar, over the world editor's status line: what the editor says of its tool
   // and the drag under way, and how many brushes are selected.
   %status = new GuiControl(EditorGuiStatusBar)
   {
      profile = EditorStatusProfile;
      position = EditorStatus.position;
      extent = EditorStatus.extent;
      horizSizing = "width";
      vertSizing = "top";
      visible = false;
   };
   %width = getWord(EditorStatus.extent, 0);
   %status.add(new GuiTextCtrl(EditorGuiStatusInfo)
   {
      profile = EditorStatusProfile;
      position = "0 0";
      extent = %width - 130 SPC 24;
      horizSizing = "width";
   });
   %status.add(new GuiTextCtrl(EditorGuiStatusSelection)
   {
      profile = EditorStatusProfile;
      position = %width - 130 SPC 0;
      extent = "130 24";
      horizSizing = "left";
   });
   EditorGui.add(%status);
}

function ConvexEditor::activate()
{
   $ConvexEditor::shape = "";
   $ConvexEditor::face = -1;
   $ConvexEditor::camera = GameCamera.getTransform();
   ConvexEditor::frame();
   EConvexEditor.setDisplayType(6);
   EConvexEditor.setVisible(true);
   ConvexEditorPalette.setVisible(true);
   EditorGuiStatusBar.setVisible(true);
   // The scene tree and the inspector show the brushes as they are drawn and cut.
   EditorPanel.setVisible(true);
   EConvexEditor.makeFirstResponder(true);
}

/// Another editor takes over: the world editor's camera as it was.
function ConvexEditor::deactivate()
{
   EConvexEditor.setVisible(false);
   ConvexEditorPalette.setVisible(false);
   EditorGuiStatusBar.setVisible(false);
   EditorPanel.setVisible(false);
   GameCamera.setTransform($ConvexEditor::camera);
}

/// The camera over the world editor's view centre, pitched down, far enough back to see what the
/// world editor's view showed.
function ConvexEditor::frame()
{
   %centre = getWords($ConvexEditor::camera, 0, 1) SPC 0;
   %back = EWorldEditor.getOrthoFOV() * $ConvexEditor::distance;
   $ConvexEditor::look = %centre;
   ConvexEditor::placeCamera(%back);
}

function ConvexEditor::placeCamera(%back)
{
   $ConvexEditor::back = %back;
   %turn = MatrixMultiply("0 0 0 0 0 1" SPC $ConvexEditor::yaw, "0 0 0 1 0 0" SPC $ConvexEditor::pitch);
   %at = VectorSub($ConvexEditor::look, VectorScale(MatrixMulVector(%turn, "0 1 0"), %back));
   GameCamera.setTransform(%at SPC getWords(%turn, 3, 6));
}

function ConvexEditor::zoom(%factor)
{
   if ($ConvexEditor::back * %factor >= 2 && $ConvexEditor::back * %factor <= 1000)
      ConvexEditor::placeCamera($ConvexEditor::back * %factor);
}

// --- the editor's calls -------------------------------------------------------------------------------

/// The selection changed: a new brush (drawn, duplicated, extruded, the slabs of a hollow) joins
/// the level's objects, and the tree and the inspector show the selection.
function EConvexEditor::onSelectionChanged(%this, %shape, %face)
{
   $ConvexEditor::shape = %shape;
   $ConvexEditor::face = %face;
   ConvexEditor::adoptNewShapes();
   EditorTree.buildVisibleTree(true);
   // The editor says so already while it is added, before its status bar is there.
   if (!isObject(EditorGuiStatusSelection))
      return;
   if (%shape $= "")
      EditorGuiStatusSelection.setText("");
   else
      EditorGuiStatusSelection.setText(%face < 0 ? "brush " @ %shape : "face " @ %face @ " of brush " @ %shape);
}

/// The editor puts what it makes in MissionGroup itself; the level's own objects are LevelObjects.
function ConvexEditor::adoptNewShapes()
{
   %level = Editor::levelObjects();
   for (%i = MissionGroup.getCount() - 1; %i >= 0; %i--)
   {
      %object = MissionGroup.getObject(%i);
      if (%object.getClassName() $= "ConvexShape")
         %level.add(%object);
   }
}

function EditorGuiStatusBar::setInfo(%this, %text)
{
   $ConvexEditor::info = %text;
   EditorGuiStatusInfo.setText(" " @ %text);
}

function EditorGuiStatusBar::setSelectionObjectsByCount(%this, %count)
{
   $ConvexEditor::selected = %count;
}

// --- the palette ----------------------------------------------------------------------------------------

function ConvexEditor::split()
{
   if ($ConvexEditor::face < 0)
      return Editor::status("Select a face to split (click a brush, then its face).");
   EConvexEditor.splitSelectedFace();
}

function ConvexEditor::hollow()
{
   if (!EConvexEditor.hasSelection())
      return Editor::status("Select a brush to hollow.");
   EConvexEditor.hollowSelection();
   ConvexEditor::adoptNewShapes();
   EditorTree.buildVisibleTree(true);
}

function ConvexEditor::recenter()
{
   if (!EConvexEditor.hasSelection())
      return Editor::status("Select a brush to recentre.");
   EConvexEditor.recenterSelection();
}

/// The palette's Delete and the Delete key: the selected face, or the whole brush.
function ConvexEditor::deleteSelection()
{
   if (!EConvexEditor.hasSelection())
      return Editor::status("Nothing is selected.");
   EConvexEditor.handleDelete();
   EditorTree.buildVisibleTree(true);
}

/// An undo or redo may have added or removed brushes.
function ConvexEditor::afterUndo()
{
   WorldTool::afterUndo();
}

// F8 switches to the convex editor and, from it, back to the world editor.
Editor::addEditor("ConvexEditor", "Convex shapes", "f8");
EditorKeys.bind(keyboard, "f8", "convexEditorKey");
function convexEditorKey(%down)
{
   if (%down)
      Editor::switchTo($Editor::active $= "ConvexEditor" ? "WorldTool" : "ConvexEditor");
}
