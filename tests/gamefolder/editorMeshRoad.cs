// The mesh-road editor's node edits with real input, driven by editorByInput.sh with "-editor -seed 3"
// and this file: over a new terrain, Ctrl+5 opens the mesh-road editor in Add, two clicks and Return
// lay a road whose collision a ray down finds between them and not past its end. Move (the
// palette's button), a click on the end node and a drag of the gizmo's x axis carry the node on:
// the ray past the old end now stands on the road; Ctrl+Z puts the node back, and the ray passes
// there again. Width, a click on the node and a drag of the scale gizmo's width handle widen it: a
// ray beside the road, beyond its old half width, finds it; Ctrl+Z narrows it again.

$Input::name = "editorMeshRoad";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Road::start()
{
   // Within the editor's reach (1000 units) of the top view's camera, as in editorSplines.
   TerrainTool::create("RoadTerrain", 256, 0);
   Input::say("key ctrl+5");
   Input::when("isObject(EMeshRoadEditor) && EMeshRoadEditor.isVisible() && " @
                  "EMeshRoadEditor.getMode() $= \"MeshRoadEditorAddRoadMode\"", "Road::first", 100);
}

function Road::first()
{
   // Laid in the view's upper half, leaving room below it for the width's drag.
   %centre = Steps::viewPoint(mFloor(getWord(EMeshRoadEditor.getExtent(), 0) / 2),
                              mFloor(getWord(EMeshRoadEditor.getExtent(), 1) / 2) - 150);
   $Road::a = VectorSub(%centre, "100 0");
   $Road::b = VectorAdd(%centre, "20 0");
   Input::click($Road::a);
   Input::when("isObject(EMeshRoadEditor.getSelectedRoad())", "Road::second", 50);
}

function Road::second()
{
   $Road::road = EMeshRoadEditor.getSelectedRoad();
   Input::say("move " @ $Road::b);
   Input::click($Road::b);
   Input::sync("Road::end");
}

function Road::end()
{
   Input::say("key Return");
   Input::when("EMeshRoadEditor.getMode() $= \"MeshRoadEditorAddRoadMode\"", "Road::laid", 50);
}

/// The world point (x y) under the window point %point.
function Road::groundOf(%point)
{
   %at = EMeshRoadEditor.getGlobalPosition();
   return getWords(EMeshRoadEditor.unproject(getWord(%point, 0) - getWord(%at, 0) SPC getWord(%point, 1) - getWord(%at, 1) SPC 0), 0, 1);
}

/// The object a ray straight down at the world point %xy meets among static shapes (mesh roads are),
/// 0 for none.
function Road::hitAt(%xy)
{
   %xy = getWords(%xy, 0, 1);
   %hit = containerRayCast(%xy SPC 5000, %xy SPC -5000, $TypeMasks::StaticShapeObjectType);
   return %hit $= "" ? 0 : getWord(%hit, 0);
}

/// The road's collision: on the road between the nodes, and nothing at $Road::past (beyond its end)
/// or at $Road::beside (off its side near the end node).
function Road::checkCollision(%when)
{
   Input::check(Road::hitAt($Road::middle) == $Road::road.getId(), %when @ ": a ray on the road between its nodes meets " @
                Road::hitAt($Road::middle));
   Input::check(Road::hitAt($Road::past) != $Road::road.getId(), %when @ ": a ray past the road's end meets it");
   Input::check(Road::hitAt($Road::beside) != $Road::road.getId(), %when @ ": a ray beside the road meets it");
}

function Road::laid()
{
   Input::check($Road::road.getGroup() == LevelObjects.getId(), "the mesh road is not in the level's objects");
   $Road::laidUndos = EUndoManager.getUndoCount();
   %a = Road::groundOf($Road::a);
   %b = Road::groundOf($Road::b);
   $Road::middle = VectorScale(VectorAdd(%a, %b), 0.5);
   // 5 units past the end; 1.5 units beyond the side, near the end node (the road is 10 wide).
   $Road::past = VectorAdd(%b, "5 0");
   $Road::beside = VectorAdd(%b, "-1" SPC -(EMeshRoadEditor.DefaultWidth / 2 + 1.5));
   Road::checkCollision("laid");
   // Move: the palette's fifth button.
   Input::clickControl(MeshRoadToolMode4);
   Input::when("EMeshRoadEditor.getMode() $= \"MeshRoadEditorMoveMode\"", "Road::pickEnd", 50);
}

/// A click on the end node selects it (it may be selected already: the view says nothing then);
/// %next runs then.
function Road::pickNode(%next)
{
   Input::click($Road::b);
   $Road::picked = %next;
   Input::sync("Road::picked");
}

function Road::picked()
{
   %at = getWords(EMeshRoadEditor.getNodePosition(), 0, 1);
   if (Input::check(VectorDist(%at SPC 0, Road::groundOf($Road::b) SPC 0) < 1, "the click on the end node selected the node at " @ %at))
      eval($Road::picked @ "();");
}

function Road::pickEnd()
{
   Road::pickNode("Road::drag");
}

/// The gizmo's x axis runs right from the node: pressed on it and dragged 80 pixels right.
function Road::drag()
{
   $Road::before = EMeshRoadEditor.getNodePosition();
   %from = VectorAdd($Road::b SPC 0, "40 0 0");
   Input::drag(%from, VectorAdd(%from, "80 0 0"));
   Input::when("EUndoManager.getUndoCount() == " @ $Road::laidUndos + 1 @ " && getWord(EMeshRoadEditor.getNodePosition(), 0) > " @
                  getWord($Road::before, 0) + 6, "Road::moved", 50);
}

function Road::moved()
{
   %after = EMeshRoadEditor.getNodePosition();
   Input::note("node moved from " @ $Road::before @ " to " @ %after);
   Input::check(mAbs(getWord(%after, 1) - getWord($Road::before, 1)) < 0.01, "the x axis drag moved the node off x: " @ %after);
   Input::check(Road::hitAt($Road::past) == $Road::road.getId(), "a ray where the node was carried to misses the road");
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == " @ $Road::laidUndos, "Road::movedBack", 50);
}

function Road::movedBack()
{
   Road::checkCollision("moved back");
   // Width: the palette's sixth button; the undo left no node selected.
   Input::clickControl(MeshRoadToolMode5);
   Input::when("EMeshRoadEditor.getMode() $= \"MeshRoadEditorScaleMode\"", "Road::pickAgain", 50);
}

function Road::pickAgain()
{
   Road::pickNode("Road::widen");
}

/// The scale gizmo stands in the node's frame, whose x axis (the width) lies across the road: on
/// screen, below the node. Its handle dragged 240 pixels outwards widens the node past the ray
/// beside it.
function Road::widen()
{
   $Road::width = EMeshRoadEditor.getNodeWidth();
   %from = VectorAdd($Road::b SPC 0, "0 40 0");
   Input::drag(%from, VectorAdd(%from, "0 240 0"));
   Input::when("EUndoManager.getUndoCount() == " @ $Road::laidUndos + 1 @ " && EMeshRoadEditor.getNodeWidth() > " @
                  $Road::width + 4, "Road::widened", 50);
}

function Road::widened()
{
   Input::note("width " @ $Road::width @ " to " @ EMeshRoadEditor.getNodeWidth());
   Input::check(Road::hitAt($Road::beside) == $Road::road.getId(), "a ray beside the widened node misses the road");
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == " @ $Road::laidUndos, "Road::narrowed", 50);
}

/// The undone road: its node as wide as before, picked again to read it.
function Road::narrowed()
{
   Road::pickNode("Road::checkNarrow");
}

function Road::checkNarrow()
{
   Input::check(EMeshRoadEditor.getNodeWidth() == $Road::width, "the undone node is " @ EMeshRoadEditor.getNodeWidth() @
                " wide, not " @ $Road::width);
   Road::checkCollision("narrowed");
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Road::start", 300);
