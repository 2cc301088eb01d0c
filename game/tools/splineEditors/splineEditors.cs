// The editors of the level's spline objects, each a view in View > Editors: the decal-road editor
// (Ctrl+4, roads painted on the terrain), the mesh-road editor (Ctrl+5, solid roads with depth and
// collision) and the river editor (Ctrl+6, water along a bed). In Add a click on the ground starts one
// and each further click adds a node; Return (or a double click) ends it. Insert puts a node into it,
// Remove takes one out, Move drags a node, Width drags sideways to widen it; Delete removes the
// selected node. The mesh-road and river palettes' Depth - and Depth + make the selected node a metre
// shallower or deeper (the top view's camera looks down the depth axis, so no drag reaches it).
// Each change is one undo step (the view records it); new objects join the level's objects and save
// with them.
//
// A spline tool is described by globals under $Spline::<tool>: its view's class and name, the mode
// names' prefix, the word for what it makes, whether its nodes have depth, and the method its view
// names its selection with.

function SplineTool::define(%tool, %class, %view, %title, %key, %prefix, %thing, %depth, %getSelected)
{
   $Spline::class[%tool] = %class;
   $Spline::view[%tool] = %view;
   $Spline::title[%tool] = %title;
   $Spline::prefix[%tool] = %prefix;
   $Spline::thing[%tool] = %thing;
   $Spline::depth[%tool] = %depth;
   $Spline::getSelected[%tool] = %getSelected;
   $Spline::tool[%view] = %tool;
   Editor::addEditor(%tool, %title, %key);
}

// The palette's modes: the button's text and the mode name's end; the view's modes are the prefix
// followed by it ("RoadEditorAddRoadMode").
$Spline::modeCount = 0;
function SplineTool::addMode(%text, %mode)
{
   $Spline::modeText[$Spline::modeCount] = %text;
   $Spline::mode[$Spline::modeCount] = %mode;
   $Spline::modeCount++;
}
SplineTool::addMode("Select", "Select");
SplineTool::addMode("Add", "Add*");
SplineTool::addMode("Insert", "InsertPoint");
SplineTool::addMode("Remove", "RemovePoint");
SplineTool::addMode("Move", "Move");
SplineTool::addMode("Width", "Scale");

/// The full mode name of the palette's mode %index for %tool (Add names what the tool makes).
function SplineTool::modeName(%tool, %index)
{
   return $Spline::prefix[%tool] @ strreplace($Spline::mode[%index], "*", $Spline::thing[%tool]) @ "Mode";
}

function SplineTool::build(%tool)
{
   %view = $Spline::view[%tool];
   eval("Editor::placeView(new " @ $Spline::class[%tool] @ "(" @ %view @ ") { profile = EditorViewProfile; " @
        "gizmoProfile = EGizmoProfile; DefaultWidth = 10; });");
   %palette = Editor::addPalette(%tool @ "Palette", $Spline::title[%tool]);
   %w = getWord(%palette.getExtent(), 0);
   %half = mFloor((%w - 18) / 2);
   for (%i = 0; %i < $Spline::modeCount; %i++)
      %palette.add(Screens::button(%tool @ "Mode" @ %i, $Spline::modeText[%i], 6 + (%i % 2) * (%half + 6), 30 + mFloor(%i / 2) * 34,
                                   %half, "SplineTool::setMode(" @ %tool @ ", " @ %i @ ");"));
   %row = 30 + mCeil($Spline::modeCount / 2) * 34 + 6;
   if ($Spline::depth[%tool])
   {
      %palette.add(Screens::button(%tool @ "DepthDown", "Depth -", 6, %row, %half, "SplineTool::changeDepth(" @ %tool @ ", -1);"));
      %palette.add(Screens::button(%tool @ "DepthUp", "Depth +", 12 + %half, %row, %half, "SplineTool::changeDepth(" @ %tool @ ", 1);"));
   }
   %palette.add(Screens::label(%tool @ "Node", "", 6, %row + 40, %w - 12, 20));
   SplineTool::setMode(%tool, 1);
}

function SplineTool::activate(%tool)
{
   $Spline::view[%tool].setVisible(true);
   (%tool @ "Palette").setVisible(true);
   $Spline::view[%tool].makeFirstResponder(true);
}

function SplineTool::deactivate(%tool)
{
   $Spline::view[%tool].setVisible(false);
   (%tool @ "Palette").setVisible(false);
}

function SplineTool::setMode(%tool, %index)
{
   %mode = SplineTool::modeName(%tool, %index);
   $Spline::view[%tool].setMode(%mode);
   SplineTool::markMode(%tool, %mode);
}

/// The palette marks the mode %mode (set from the palette or by the view itself).
function SplineTool::markMode(%tool, %mode)
{
   for (%i = 0; %i < $Spline::modeCount; %i++)
      (%tool @ "Mode" @ %i).setText((SplineTool::modeName(%tool, %i) $= %mode ? "> " : "") @ $Spline::modeText[%i]);
}

/// A new object lands in the mission's group: it joins the level's objects, which are saved.
function SplineTool::adopt(%tool)
{
   %object = eval("return " @ $Spline::view[%tool] @ "." @ $Spline::getSelected[%tool] @ "();");
   if (!isObject(%object) || %object.getGroup() == LevelObjects.getId())
      return;
   if (!isObject(LevelObjects))
      new SimGroup(LevelObjects);
   LevelObjects.add(%object);
   EWorldEditor.isDirty = true;
}

/// Makes the selected node %by metres deeper (the view clamps it and records the undo step).
function SplineTool::changeDepth(%tool, %by)
{
   %view = $Spline::view[%tool];
   %depth = %view.getNodeDepth();
   if ($Spline::node[%tool] < 0 || %depth <= 0)
      return Editor::status("Select a node to change its depth.");
   %view.setNodeDepth(%depth + %by);
   EWorldEditor.isDirty = true;
   SplineTool::showNode(%tool);
}

function SplineTool::showNode(%tool)
{
   %view = $Spline::view[%tool];
   %node = $Spline::node[%tool];
   %text = %node < 0 ? "" : "Node " @ %node @ ", width " @ %view.getNodeWidth();
   if (%node >= 0 && $Spline::depth[%tool])
      %text = %text @ ", depth " @ %view.getNodeDepth();
   (%tool @ "Node").setText(%text);
   if (%text !$= "")
      Editor::status(%text @ ".");
}

// --- the three editors -------------------------------------------------------------------------------

SplineTool::define(RoadTool, GuiRoadEditorCtrl, ERoadEditor, "Decal roads (Ctrl+4)", "ctrl 4", "RoadEditor", "Road", false,
                   "getSelectedRoad");
SplineTool::define(MeshRoadTool, GuiMeshRoadEditorCtrl, EMeshRoadEditor, "Mesh roads (Ctrl+5)", "ctrl 5", "MeshRoadEditor",
                   "Road", true, "getSelectedRoad");
SplineTool::define(RiverTool, GuiRiverEditorCtrl, ERiverEditor, "Rivers (Ctrl+6)", "ctrl 6", "RiverEditor", "River", true,
                   "getSelectedRiver");

function RoadTool::build() { SplineTool::build(RoadTool); }
function RoadTool::view() { return ERoadEditor; }
function RoadTool::activate() { SplineTool::activate(RoadTool); }
function RoadTool::deactivate() { SplineTool::deactivate(RoadTool); }
function RoadTool::deleteSelection() { ERoadEditor.deleteNode(); }
function ERoadEditor::paletteSync(%this, %mode) { SplineTool::markMode(RoadTool, %mode); }
function ERoadEditor::onRoadSelected(%this, %road) { SplineTool::adopt(RoadTool); }
function ERoadEditor::onNodeSelected(%this, %index, %width) { $Spline::node[RoadTool] = %index; SplineTool::showNode(RoadTool); }
function ERoadEditor::onNodeModified(%this, %index) { EWorldEditor.isDirty = true; SplineTool::showNode(RoadTool); }

function MeshRoadTool::build() { SplineTool::build(MeshRoadTool); }
function MeshRoadTool::view() { return EMeshRoadEditor; }
function MeshRoadTool::activate() { SplineTool::activate(MeshRoadTool); }
function MeshRoadTool::deactivate() { SplineTool::deactivate(MeshRoadTool); }
function MeshRoadTool::deleteSelection() { EMeshRoadEditor.deleteNode(); }
function EMeshRoadEditor::paletteSync(%this, %mode) { SplineTool::markMode(MeshRoadTool, %mode); }
function EMeshRoadEditor::onRoadSelected(%this, %road) { SplineTool::adopt(MeshRoadTool); }
function EMeshRoadEditor::onNodeSelected(%this, %index) { $Spline::node[MeshRoadTool] = %index; SplineTool::showNode(MeshRoadTool); }
function EMeshRoadEditor::onNodeModified(%this, %index) { EWorldEditor.isDirty = true; SplineTool::showNode(MeshRoadTool); }

function RiverTool::build() { SplineTool::build(RiverTool); }
function RiverTool::view() { return ERiverEditor; }
function RiverTool::activate() { SplineTool::activate(RiverTool); }
function RiverTool::deactivate() { SplineTool::deactivate(RiverTool); }
function RiverTool::deleteSelection() { ERiverEditor.deleteNode(); }
function ERiverEditor::paletteSync(%this, %mode) { SplineTool::markMode(RiverTool, %mode); }
function ERiverEditor::onRiverSelected(%this, %river) { SplineTool::adopt(RiverTool); }
function ERiverEditor::onNodeSelected(%this, %index) { $Spline::node[RiverTool] = %index; SplineTool::showNode(RiverTool); }
function ERiverEditor::onNodeModified(%this, %index) { EWorldEditor.isDirty = true; SplineTool::showNode(RiverTool); }

/// The river the view starts with a click: the engine's default water.
function ERiverEditor::createRiver(%this)
{
   return new River() { SegmentLength = 10; SubdivideLength = 1; };
}
