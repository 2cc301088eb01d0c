// The convex shape editor with real input, driven by editorByInput.sh with "-editor -seed 3" and this
// file. F8 opens it over the level; Alt + drag on the ground draws a box's base, the mouse raises
// it and a click finishes it: a brush stands there on screen, in the level's objects and in the
// saved level. A click selects it, a second click its top face, and a drag of the gizmo's axis
// lifts the face: the brush grows taller. Shift at the start of that drag extrudes a new brush off
// the face; the palette splits the face, Delete removes the new face, Hollow turns the brush into
// six slabs. Each is one undo step; Ctrl+Z takes them all back to the level without a brush, on
// screen and in the saved file, and Ctrl+Y brings them again.

$Input::name = "convexEditor";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

/// The window point where the convex editor's view shows the world point %world.
function Convex::pointOf(%world)
{
   %p = EConvexEditor.project(%world);
   return mFloor(getWord(%p, 0)) SPC mFloor(getWord(%p, 1));
}

/// The level's brushes, as many as there are.
function Convex::count()
{
   %count = 0;
   for (%i = 0; %i < LevelObjects.getCount(); %i++)
      if (LevelObjects.getObject(%i).getClassName() $= "ConvexShape")
         %count++;
   return %count;
}

function Convex::brush(%n)
{
   for (%i = 0; %i < LevelObjects.getCount(); %i++)
      if (LevelObjects.getObject(%i).getClassName() $= "ConvexShape")
      {
         if (%n == 0)
            return LevelObjects.getObject(%i);
         %n--;
      }
   return 0;
}

/// Whether the client's camera stands where the editor put the game's camera.
function Convex::cameraPlaced()
{
   %client = ServerConnection.getControlObject();
   return isObject(%client) && VectorDist(getWords(%client.getTransform(), 0, 2), getWords(GameCamera.getTransform(), 0, 2)) < 0.01;
}

function Convex::start()
{
   $Convex::undoBase = EUndoManager.getUndoCount();
   Input::say("key F8");
   Input::when("$Editor::active $= \"ConvexEditor\" && EConvexEditor.isVisible() && Convex::cameraPlaced()", "Convex::opened", 50);
}

function Convex::opened()
{
   Input::sync("Convex::shotEmpty");
}

function Convex::shotEmpty()
{
   Input::check(strstr($ConvexEditor::info, "ALT + Click-Drag") >= 0, "the status bar says " @ $ConvexEditor::info);
   Input::shot("empty", "Convex::sketch");
}

/// The base: Alt held while the mouse is pressed and dragged 120 pixels right and 60 down.
function Convex::sketch()
{
   %centre = EConvexEditor.getGlobalCenter();
   $Convex::from = VectorAdd(%centre SPC 0, "-80 20 0");
   $Convex::to = VectorAdd($Convex::from, "140 60 0");
   Input::say("keydown alt");
   Input::drag($Convex::from, $Convex::to);
   Input::say("keyup alt");
   Input::sync("Convex::raise");
}

function Convex::raise()
{
   Input::say("move " @ mFloor(getWord($Convex::to, 0)) SPC mFloor(getWord($Convex::to, 1)) - 60);
   Input::sync("Convex::finish");
}

function Convex::finish()
{
   Input::click(mFloor(getWord($Convex::to, 0)) SPC mFloor(getWord($Convex::to, 1)) - 60);
   Input::when("Convex::count() == 1", "Convex::sketched", 50);
}

function Convex::sketched()
{
   $Convex::brush = Convex::brush(0);
   $Convex::box = $Convex::brush.getObjectBox();
   Input::note("brush box " @ $Convex::box);
   Input::check(EUndoManager.getUndoCount() == $Convex::undoBase + 1, "the sketch made " @
                EUndoManager.getUndoCount() - $Convex::undoBase @ " undo steps");
   Input::check(EUndoManager.getNextUndoName() $= "Create ConvexShape", "the sketch is undone as " @
                EUndoManager.getNextUndoName());
   // About as wide as dragged, standing on the floor and raised.
   %world = $Convex::brush.getWorldBox();
   Input::check(getWord($Convex::box, 3) - getWord($Convex::box, 0) > 4 && mAbs(getWord(%world, 2)) < 0.2 &&
                getWord(%world, 5) > 1, "the sketched brush spans " @ %world);
   Input::check($ConvexEditor::shape == $Convex::brush.getId() && $ConvexEditor::face == -1,
                "the new brush is not selected whole: " @ $ConvexEditor::shape SPC $ConvexEditor::face);
   Input::check(EWorldEditor.getSelectionSize() == 1 && EWorldEditor.getSelectedObject(0) == $Convex::brush.getId(),
                "the world editor does not select the new brush");
   // The brush's top, a little off its middle where the gizmo stands, was floor before.
   Convex::compare("sketched", "differs", "empty", Convex::pointOf(Convex::at($Convex::brush, 0.25, 0.3, 1)), 4, 24);
   Input::shot("sketched", "Convex::pickFace");
}

/// The world point of the brush at fractions %fx, %fy, %fz of its own box.
function Convex::at(%brush, %fx, %fy, %fz)
{
   %box = %brush.getObjectBox();
   %point = "";
   for (%i = 0; %i < 3; %i++)
   {
      %f = %i == 0 ? %fx : (%i == 1 ? %fy : %fz);
      %point = %point SPC getWord(%box, %i) + (getWord(%box, %i + 3) - getWord(%box, %i)) * %f;
   }
   return MatrixMulPoint(%brush.getTransform(), trim(%point));
}

/// The top face, clicked near a corner (the gizmo's handles reach out from the middle).
function Convex::pickFace()
{
   Input::click(Convex::pointOf(Convex::at($Convex::brush, 0.1, 0.15, 1)));
   Input::when("$ConvexEditor::face >= 0", "Convex::lift", 50);
}

/// The gizmo stands on the face, its z axis the face's normal: with Ctrl held (the gizmo then moves
/// a face along its normal only), pressed on that axis and dragged 40 pixels further up, the face
/// rises.
function Convex::lift()
{
   $Convex::topFace = $ConvexEditor::face;
   Input::check(strstr($ConvexEditor::info, "Move face.") == 0, "with a face selected the status bar says " @
                $ConvexEditor::info);
   %top = Convex::at($Convex::brush, 0.5, 0.5, 1);
   $Convex::grip = Convex::alongAxis(%top, "0 0 1", 30);
   $Convex::pull = Convex::alongAxis(%top, "0 0 1", 70);
   $Convex::undos = EUndoManager.getUndoCount();
   Input::say("keydown ctrl");
   Input::when("(EGizmoProfile.flags & 4096) == 0", "Convex::hoverAxis", 50);
}

/// The gizmo takes Ctrl's handles at its next frame, and the handle under the mouse as it moves.
function Convex::hoverAxis()
{
   Input::say("move " @ mFloor(getWord($Convex::grip, 0)) SPC mFloor(getWord($Convex::grip, 1)));
   Input::sync("Convex::pull");
}

function Convex::pull()
{
   Input::drag($Convex::grip, $Convex::pull);
   Input::say("keyup ctrl");
   Input::when("EUndoManager.getUndoCount() == " @ $Convex::undos + 1 @ " && !EConvexEditor.isMouseLocked()",
               "Convex::lifted", 50);
}

/// Asks for the capture %shot to be %kind ("same" or "differs") as %other within %reach pixels of
/// the window point %point.
function Convex::compare(%shot, %kind, %other, %point, %reach, %tolerance)
{
   %x = getWord(%point, 0);
   %y = getWord(%point, 1);
   Input::say("pixels " @ %shot SPC %kind SPC %other SPC %x - %reach SPC %y - %reach SPC %x + %reach SPC %y + %reach SPC
              %tolerance);
}

/// The window point %pixels along the screen direction of %axis from the world point %at.
function Convex::alongAxis(%at, %axis, %pixels)
{
   %a = Convex::pointOf(%at);
   %b = Convex::pointOf(VectorAdd(%at, %axis));
   %d = VectorNormalize(VectorSub(%b SPC 0, %a SPC 0));
   return VectorAdd(%a SPC 0, VectorScale(%d, %pixels));
}

function Convex::lifted()
{
   %box = $Convex::brush.getObjectBox();
   Input::check(EUndoManager.getNextUndoName() $= "Modified a ConvexShape", "the face's drag is undone as " @
                EUndoManager.getNextUndoName());
   %same = true;
   for (%i = 0; %i < 5; %i++)
      %same = %same && mAbs(getWord(%box, %i) - getWord($Convex::box, %i)) < 0.01;
   Input::check(%same && getWord(%box, 5) > getWord($Convex::box, 5) + 0.5,
                "the face's drag left the brush's box at " @ %box @ ", was " @ $Convex::box);
   Input::note("lifted to " @ %box);
   // Above the old top's far edge the brush now covers what lay behind it.
   %edge = Convex::pointOf(Convex::at($Convex::brush, 0.3, 1, 0.95));
   Convex::compare("lifted", "differs", "sketched", %edge, 3, 8);
   Input::shot("lifted", "Convex::save");
}

/// Ctrl+S asks for the level's file the first time; Return takes the one it offers.
function Convex::save()
{
   Input::say("key ctrl+s");
   Input::when("isObject(EditorSaveDialog) && EditorSaveDialog.isVisible()", "Convex::saveName", 50);
}

function Convex::saveName()
{
   $Convex::file = trim(EditorSaveName.getText());
   Input::say("key Return");
   Input::when("$Editor::levelFile !$= \"\" && strstr($Editor::statusText, \"Saved\") == 0", "Convex::saved", 50);
}

/// The saved level's objects file: how many brushes, how many surfaces.
function Convex::inFile()
{
   %text = Steps::readLines(LevelFile::objectsFile($Editor::levelFile));
   %brushes = 0;
   %surfaces = 0;
   for (%at = strstr(%text, "new ConvexShape("); %at >= 0; %at = strpos(%text, "new ConvexShape(", %at + 1))
      %brushes++;
   for (%at = strstr(%text, "surface = \""); %at >= 0; %at = strpos(%text, "surface = \"", %at + 1))
      %surfaces++;
   return %brushes SPC %surfaces;
}

function Convex::saved()
{
   Input::check(Convex::inFile() $= "1 6", "the saved level holds brushes and surfaces " @ Convex::inFile());
   // The extrusion below starts from the selected face: saving keeps the selection.
   Input::check($ConvexEditor::shape == $Convex::brush.getId() && $ConvexEditor::face == $Convex::topFace,
                "after saving the selection is " @ $ConvexEditor::shape SPC $ConvexEditor::face @ ", not face " @
                $Convex::topFace @ " of brush " @ $Convex::brush.getId());
   Convex::extrude();
}

/// Shift at the start of the face's drag: a new brush grows off the face and follows the drag. Only
/// the normal's handle raises the new brush, and from this camera the y axis's handle covers the
/// same pixels, so the press comes as in the lift: Ctrl held, the mouse resting on the handle until
/// the gizmo has tested it. The drag's first step makes the brush and the steps after it give it
/// its height, so the driver waits for the brush before it moves on (on a loaded machine all of one
/// drag's moves can reach a single frame).
function Convex::extrude()
{
   %top = Convex::at($Convex::brush, 0.5, 0.5, 1);
   $Convex::lifted = $Convex::brush.getWorldBox();
   $Convex::undos = EUndoManager.getUndoCount();
   // As for the lift: Ctrl takes the planes' handles away, the mouse rests on the normal's handle
   // until the gizmo has tested it, and only then does the press come.
   $Convex::grip = Convex::alongAxis(%top, "0 0 1", 30);
   Input::say("keydown ctrl");
   Input::when("(EGizmoProfile.flags & 4096) == 0", "Convex::hoverNormal", 50);
}

function Convex::hoverNormal()
{
   Convex::dragStep("move", $Convex::grip);
   Input::sync("Convex::extrudeDrag");
}

function Convex::extrudeDrag()
{
   %top = Convex::at($Convex::brush, 0.5, 0.5, 1);
   Input::say("keydown shift");
   Convex::dragStep("press", $Convex::grip);
   Convex::dragStep("move", Convex::alongAxis(%top, "0 0 1", 35));
   Input::when("Convex::count() == 2", "Convex::thicken", 50);
}

function Convex::dragStep(%input, %point)
{
   Input::say(%input SPC mFloor(getWord(%point, 0)) SPC mFloor(getWord(%point, 1)));
}

function Convex::thicken()
{
   %top = Convex::at($Convex::brush, 0.5, 0.5, 1);
   for (%pixels = 40; %pixels <= 60; %pixels += 5)
      Convex::dragStep("move", Convex::alongAxis(%top, "0 0 1", %pixels));
   Input::say("release");
   Input::say("keyup shift");
   Input::say("keyup ctrl");
   Input::when("!EConvexEditor.isMouseLocked()", "Convex::extruded", 50);
}

function Convex::extruded()
{
   $Convex::slab = Convex::brush(1);
   Input::check(EUndoManager.getUndoCount() == $Convex::undos + 1 && EUndoManager.getNextUndoName() $= "Create ConvexShape",
                "the extrusion made " @ EUndoManager.getUndoCount() - $Convex::undos @ " undo steps, the last " @
                EUndoManager.getNextUndoName());
   Input::check($ConvexEditor::shape == $Convex::slab.getId(), "the extrusion is not selected");
   Input::check(getWord($Convex::slab.getWorldBox(), 2) > getWord($Convex::lifted, 5) - 0.01,
                "the extrusion does not stand on the face: " @ $Convex::slab.getWorldBox() @ " (slab at " @
                   $Convex::slab.getTransform() @ ", brush at " @ $Convex::brush.getTransform() @ ", face top " @
                   getWord($Convex::lifted, 5) @ ")");
   Input::check(getWord($Convex::slab.getWorldBox(), 5) - getWord($Convex::slab.getWorldBox(), 2) > 0.5,
                "the extrusion has no height: " @ $Convex::slab.getWorldBox());
   Input::check($Convex::brush.getWorldBox() $= $Convex::lifted, "the extrusion moved the brush it grew from");
   Input::clickControl(ConvexEditorSplit);
   Input::when("EUndoManager.getUndoCount() == " @ $Convex::undos + 2, "Convex::split", 50);
}

/// The split selects the new face beside the selected one; Delete takes that face away again.
function Convex::split()
{
   Input::check(EUndoManager.getNextUndoName() $= "Modified a ConvexShape", "the split is undone as " @
                EUndoManager.getNextUndoName());
   Input::check($ConvexEditor::face == 6, "the split selects face " @ $ConvexEditor::face @ ", not the new seventh");
   EConvexEditor.makeFirstResponder(true);
   Input::say("key Delete");
   Input::when("EUndoManager.getUndoCount() == " @ $Convex::undos + 3, "Convex::faceDeleted", 50);
}

function Convex::faceDeleted()
{
   Input::check($ConvexEditor::face == -1 && $ConvexEditor::shape == $Convex::slab.getId(),
                "after the face's deletion the selection is " @ $ConvexEditor::shape SPC $ConvexEditor::face);
   Input::clickControl(ConvexEditorHollow);
   Input::when("EUndoManager.getUndoCount() == " @ $Convex::undos + 4, "Convex::hollowed", 50);
}

function Convex::hollowed()
{
   Input::check(EUndoManager.getNextUndoName() $= "Hollow ConvexShape", "the hollow is undone as " @
                EUndoManager.getNextUndoName());
   Input::check(Convex::count() == 7 && !isObject($Convex::slab), "hollowing left " @ Convex::count() @ " brushes");
   $Convex::end = Convex::state();
   $Convex::steps = EUndoManager.getUndoCount() - $Convex::undoBase;
   Input::shot("hollowed", "Convex::undoAll");
}

/// The brushes as text: each one's box to a hundredth, in text order (a redone hollow makes its
/// slabs in another order).
function Convex::state()
{
   %count = Convex::count();
   for (%i = 0; %i < %count; %i++)
   {
      %box = Convex::brush(%i).getWorldBox();
      %line = "";
      for (%w = 0; %w < 6; %w++)
         %line = %line SPC mFloatLength(getWord(%box, %w), 2);
      for (%at = %i; %at > 0 && strcmp($Convex::lines[%at - 1], %line) > 0; %at--)
         $Convex::lines[%at] = $Convex::lines[%at - 1];
      $Convex::lines[%at] = %line;
   }
   %text = "";
   for (%i = 0; %i < %count; %i++)
      %text = %text @ $Convex::lines[%i] @ ";";
   return %text;
}

function Convex::undoAll()
{
   if (EUndoManager.getUndoCount() == $Convex::undoBase)
      return Convex::undone();
   %count = EUndoManager.getUndoCount();
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == " @ %count - 1, "Convex::undoAll", 50);
}

function Convex::undone()
{
   Input::check(Convex::count() == 0, "undoing every step left " @ Convex::count() @ " brushes");
   Input::shot("undone", "Convex::saveUndone");
}

function Convex::saveUndone()
{
   %view = EConvexEditor.getGlobalPosition();
   %x = getWord(%view, 0);
   %y = getWord(%view, 1) + 30;
   Input::say("pixels undone same empty " @ %x SPC %y SPC %x + getWord(EConvexEditor.getExtent(), 0) - 1 SPC
              %y + getWord(EConvexEditor.getExtent(), 1) - 40 SPC 12);
   Input::say("key ctrl+s");
   Input::when("strstr($Editor::statusText, \"Saved\") == 0 && Convex::inFile() $= \"0 0\"", "Convex::redoAll", 50);
}

function Convex::redoAll()
{
   if (EUndoManager.getRedoCount() == 0)
      return Convex::redone();
   %count = EUndoManager.getRedoCount();
   Input::say("key ctrl+y");
   Input::when("EUndoManager.getRedoCount() == " @ %count - 1, "Convex::redoAll", 50);
}

function Convex::redone()
{
   Input::check(EUndoManager.getUndoCount() - $Convex::undoBase == $Convex::steps, "redoing made " @
                EUndoManager.getUndoCount() - $Convex::undoBase @ " steps of " @ $Convex::steps);
   Input::check(Convex::state() $= $Convex::end, "redoing every step left\n" @ Convex::state() @ "\nnot\n" @ $Convex::end);
   Input::say("key F8");
   Input::when("$Editor::active $= \"WorldTool\" && EWorldEditor.isVisible()", "Convex::back", 50);
}

function Convex::back()
{
   Input::check(VectorDist(getWords(GameCamera.getTransform(), 0, 2), getWords($ConvexEditor::camera, 0, 2)) < 0.001,
                "the world editor's camera is not back: " @ GameCamera.getTransform());
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Convex::start", 300);

