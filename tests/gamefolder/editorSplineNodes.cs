// The spline editors' node edits with real input, driven by editorByInput.sh with "-editor -seed 3"
// and this file: over a new terrain, for each of the decal-road (Ctrl+4), mesh-road (Ctrl+5) and
// river (Ctrl+6) editors, two clicks and Return lay an object; Insert and a click on its middle put a
// node there (selected), Remove and a click on it take it out again; Move, a click on the end node
// and a drag of the gizmo's x axis carry the node on, Ctrl+Z puts it back; Width, a click on the node
// and a drag of the scale gizmo's width handle widen it, Ctrl+Z narrows it again. Each step is one
// undo step. In the mesh-road and river editors the palette's Depth + makes the node a metre deeper:
// the saved level holds the new depth, Ctrl+Z takes it back. (The scale gizmo's depth axis points at
// the top view's camera, so the palette is the mouse's way to the depth.)

$Input::name = "editorSplineNodes";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

// The editors: its key, its view, its mode names' prefix, its Add mode's end, the method naming the
// selected object, its tool, and the width's drag: where it starts from the node and how far it goes
// (in pixels, "x,y"). The decal road widens as the mouse goes right from the node; the others' scale
// gizmo stands in the node's frame, whose x axis (the width) lies across the spline: on screen,
// below the node.
$Nodes::count = 3;
$Nodes::tool[0] = "ctrl+4 ERoadEditor RoadEditor AddRoad getSelectedRoad RoadTool 0,0 120,0";
$Nodes::tool[1] = "ctrl+5 EMeshRoadEditor MeshRoadEditor AddRoad getSelectedRoad MeshRoadTool 0,40 0,120";
$Nodes::tool[2] = "ctrl+6 ERiverEditor RiverEditor AddRiver getSelectedRiver RiverTool 0,40 0,120";

function Nodes::start()
{
   TerrainTool::create("NodeTerrain", 256, 0);
   $Nodes::at = 0;
   Nodes::open();
}

function Nodes::field(%word)
{
   return getWord($Nodes::tool[$Nodes::at], %word);
}

function Nodes::mode(%name)
{
   return Nodes::field(2) @ %name @ "Mode";
}

function Nodes::open()
{
   if ($Nodes::at == $Nodes::count)
      return Input::done();
   $Nodes::view = Nodes::field(1);
   Input::say("key " @ Nodes::field(0));
   Input::when("isObject($Nodes::view) && $Nodes::view.isVisible() && $Nodes::view.getMode() $= \"" @ Nodes::mode(Nodes::field(3)) @
                  "\"", "Nodes::first", 100);
}

function Nodes::first()
{
   %view = $Nodes::view;
   // In the view's upper half, leaving room below for the width's drag.
   %centre = Steps::viewPoint(mFloor(getWord(%view.getExtent(), 0) / 2), mFloor(getWord(%view.getExtent(), 1) / 2) - 150);
   $Nodes::a = VectorSub(%centre, "100 0");
   $Nodes::b = VectorAdd(%centre, "20 0");
   $Nodes::middle = VectorSub(%centre, "40 0");
   Input::click($Nodes::a);
   Input::when("isObject(" @ %view @ "." @ Nodes::field(4) @ "())", "Nodes::second", 50);
}

function Nodes::second()
{
   Input::say("move " @ $Nodes::b);
   Input::click($Nodes::b);
   Input::sync("Nodes::end");
}

function Nodes::end()
{
   Input::say("key Return");
   Input::when("$Nodes::view.getMode() $= \"" @ Nodes::mode(Nodes::field(3)) @ "\"", "Nodes::laid", 50);
}

/// The world point (x y) under the window point %point.
function Nodes::groundOf(%point)
{
   %at = $Nodes::view.getGlobalPosition();
   return getWords($Nodes::view.unproject(getWord(%point, 0) - getWord(%at, 0) SPC getWord(%point, 1) - getWord(%at, 1) SPC 0), 0, 1);
}

/// Whether the selected node stands under the window point %point.
function Nodes::selectedAt(%point)
{
   return VectorDist(getWords($Nodes::view.getNodePosition(), 0, 1) SPC 0, Nodes::groundOf(%point) SPC 0) < 1;
}

/// The palette's mode button %index (Select, Add, Insert, Remove, Move, Width); %next once the view
/// is in %mode.
function Nodes::chooseMode(%index, %mode, %next)
{
   Input::clickControl(Nodes::field(5) @ "Mode" @ %index);
   Input::when("$Nodes::view.getMode() $= \"" @ Nodes::mode(%mode) @ "\"", %next, 50);
}

/// A click at %point, then %next once it is in.
function Nodes::clickThen(%point, %next)
{
   Input::click(%point);
   Input::sync(%next);
}

function Nodes::laid()
{
   $Nodes::undos = EUndoManager.getUndoCount();
   Nodes::chooseMode(2, "InsertPoint", "Nodes::insert");
}

function Nodes::insert()
{
   Nodes::clickThen($Nodes::middle, "Nodes::inserted");
}

function Nodes::inserted()
{
   Input::check(EUndoManager.getUndoCount() == $Nodes::undos + 1, Nodes::field(1) @ ": the insert made " @
                EUndoManager.getUndoCount() - $Nodes::undos @ " undo steps");
   Input::check(Nodes::selectedAt($Nodes::middle), Nodes::field(1) @ ": the inserted node stands at " @ $Nodes::view.getNodePosition() @
                ", not under the click");
   Nodes::chooseMode(3, "RemovePoint", "Nodes::remove");
}

function Nodes::remove()
{
   Nodes::clickThen($Nodes::middle, "Nodes::removed");
}

/// The middle has no node any more: in Move a click there selects none.
function Nodes::removed()
{
   Input::check(EUndoManager.getUndoCount() == $Nodes::undos + 2, Nodes::field(1) @ ": the removal made " @
                EUndoManager.getUndoCount() - $Nodes::undos - 1 @ " undo steps");
   Nodes::chooseMode(4, "Move", "Nodes::pickMiddle");
}

function Nodes::pickMiddle()
{
   Nodes::clickThen($Nodes::middle, "Nodes::middleEmpty");
}

function Nodes::middleEmpty()
{
   Input::check(!Nodes::selectedAt($Nodes::middle), Nodes::field(1) @ ": a node still stands in the middle");
   Nodes::clickThen($Nodes::b, "Nodes::drag");
}

/// The gizmo's x axis runs right from the node: pressed on it and dragged 80 pixels right.
function Nodes::drag()
{
   Input::check(Nodes::selectedAt($Nodes::b), Nodes::field(1) @ ": the click on the end node selected " @ $Nodes::view.getNodePosition());
   $Nodes::before = $Nodes::view.getNodePosition();
   %from = VectorAdd($Nodes::b SPC 0, "40 0 0");
   Input::drag(%from, VectorAdd(%from, "80 0 0"));
   Input::when("EUndoManager.getUndoCount() == " @ $Nodes::undos + 3 @ " && getWord($Nodes::view.getNodePosition(), 0) > " @
                  getWord($Nodes::before, 0) + 3, "Nodes::moved", 50);
}

/// Ctrl+Z takes the last edit back; the undo leaves no node selected, so once it is in a click on
/// the end node's old place selects it again and %next runs.
function Nodes::undoThen(%next)
{
   $Nodes::afterUndo = %next;
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == " @ $Nodes::undos + 2, "Nodes::pickAfterUndo", 50);
}

function Nodes::pickAfterUndo()
{
   Nodes::clickThen($Nodes::b, $Nodes::afterUndo);
}

function Nodes::moved()
{
   Nodes::undoThen("Nodes::movedBack");
}

function Nodes::movedBack()
{
   Input::check($Nodes::view.getNodePosition() $= $Nodes::before, Nodes::field(1) @ ": the undone node stands at " @
                $Nodes::view.getNodePosition() @ ", not " @ $Nodes::before);
   Nodes::chooseMode(5, "Scale", "Nodes::widen");
}

/// The width's drag of the editor's table row.
function Nodes::widen()
{
   $Nodes::width = $Nodes::view.getNodeWidth();
   %from = VectorAdd($Nodes::b SPC 0, strreplace(Nodes::field(6), ",", " ") SPC 0);
   Input::drag(%from, VectorAdd(%from, strreplace(Nodes::field(7), ",", " ") SPC 0));
   Input::when("EUndoManager.getUndoCount() == " @ $Nodes::undos + 3 @ " && $Nodes::view.getNodeWidth() > " @ $Nodes::width + 1,
               "Nodes::widened", 50);
}

function Nodes::widened()
{
   Input::note(Nodes::field(1) @ ": width " @ $Nodes::width @ " to " @ $Nodes::view.getNodeWidth());
   // The decal road's width follows the mouse: a drag of 120 pixels to the right adds at most the
   // ground those pixels span (the drag counts from its first step).
   if (Nodes::field(1) $= "ERoadEditor")
   {
      %drag = getWord(Nodes::groundOf(VectorAdd($Nodes::b, "120 0")), 0) - getWord(Nodes::groundOf($Nodes::b), 0);
      Input::check($Nodes::view.getNodeWidth() - $Nodes::width <= 1.05 * %drag, "a drag across " @ %drag @
                   " units took the decal road from " @ $Nodes::width @ " to " @ $Nodes::view.getNodeWidth() @ " wide");
   }
   Nodes::undoThen("Nodes::narrowed");
}

function Nodes::narrowed()
{
   Input::check($Nodes::view.getNodeWidth() == $Nodes::width, Nodes::field(1) @ ": the undone node is " @ $Nodes::view.getNodeWidth() @
                " wide, not " @ $Nodes::width);
   if (Nodes::field(1) $= "ERoadEditor")
      return Nodes::next();
   $Nodes::depth = $Nodes::view.getNodeDepth();
   Input::clickControl(Nodes::field(5) @ "DepthUp");
   Input::when("EUndoManager.getUndoCount() == " @ $Nodes::undos + 3 @ " && $Nodes::view.getNodeDepth() == " @ $Nodes::depth + 1,
               "Nodes::deepened", 50);
}

function Nodes::deepened()
{
   $Nodes::file = getUserDataDirectory() @ "/levels/depth" @ $Nodes::at @ ".enc";
   Steps::saveAs($Nodes::file, "Nodes::depthSaved");
}

/// The depth the saved objects file gives the node standing where the selected node stands ("" when
/// no saved node stands there with a depth).
function Nodes::savedDepth(%file)
{
   %at = getWords($Nodes::view.getNodePosition(), 0, 1) SPC 0;
   %depth = "";
   %in = new FileObject();
   if (%in.openForRead(%file))
   {
      while (!%in.isEOF())
      {
         %line = trim(%in.readLine());
         if (getSubStr(%line, 0, 8) !$= "Node = \"")
            continue;
         %node = strreplace(strreplace(getSubStr(%line, 8, strlen(%line) - 8), "\"", ""), ";", "");
         if (getWordCount(%node) > 4 && VectorDist(getWords(%node, 0, 1) SPC 0, %at) < 0.01 && getWord(%node, 4) == $Nodes::depth + 1)
            %depth = getWord(%node, 4);
      }
      %in.close();
   }
   %in.delete();
   return %depth;
}

function Nodes::depthSaved()
{
   %saved = Nodes::savedDepth(LevelFile::objectsFile($Nodes::file));
   Input::note(Nodes::field(1) @ ": depth " @ $Nodes::depth @ " to " @ $Nodes::view.getNodeDepth() @ ", saved " @ %saved);
   Input::check(%saved !$= "", Nodes::field(1) @ ": the saved level has no node at " @ $Nodes::view.getNodePosition() @ " with depth " @
                $Nodes::depth + 1);
   Nodes::undoThen("Nodes::shallow");
}

function Nodes::shallow()
{
   Input::check($Nodes::view.getNodeDepth() == $Nodes::depth, Nodes::field(1) @ ": the undone node is " @ $Nodes::view.getNodeDepth() @
                " deep, not " @ $Nodes::depth);
   Nodes::next();
}

function Nodes::next()
{
   $Nodes::at++;
   Nodes::open();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Nodes::start", 300);
