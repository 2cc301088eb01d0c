// The shape preview with real input, driven by editorByInput.sh with "-editor -seed 3" and this file.
// A soldier dropped from the creator and selected, F9 shows it alone in the preview, its first
// sequence playing on one thread, drawn on the timeline. Pause holds it still; a drag with the right button turns the
// camera round it and the wheel brings it nearer, both seen on screen. The sequence button plays
// the next sequence, Add thread a second one beside it. Nodes and Bounds draw the skeleton and the
// box; a click on the hand's node selects it and Mount hangs another shape there. Export writes
// the shape to a COLLADA file that loads back as a shape as large as the soldier. F9 again returns
// to the world editor with the level as it was.

$Input::name = "shapePreview";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Preview::start()
{
   Steps::dropFromCreator("Shapes", "soldier", Steps::viewPoint(260, -160), "Preview::dropped");
}

function Preview::dropped()
{
   $Preview::soldier = LevelObjects.getObject(LevelObjects.getCount() - 1);
   // F9 with nothing selected says what it needs.
   Input::say("key Escape");
   Input::click(Steps::viewPoint(40, -40));
   Input::when("EWorldEditor.getSelectionSize() == 0", "Preview::noShape", 50);
}

function Preview::noShape()
{
   Input::say("key F9");
   Input::when("strstr($Editor::statusText, \"Select a shape\") == 0", "Preview::select", 50);
}

function Preview::select()
{
   Input::check($Editor::active $= "WorldTool", "F9 without a shape opened " @ $Editor::active);
   Input::click(Input::viewPointOf(Steps::boxCentreOf($Preview::soldier)));
   Input::when("EWorldEditor.getSelectionSize() == 1 && EWorldEditor.getSelectedObject(0) == " @
               $Preview::soldier.getId(), "Preview::open", 50);
}

function Preview::open()
{
   $Preview::undos = EUndoManager.getUndoCount();
   $Preview::objects = Steps::describeObjects();
   Input::say("key F9");
   Input::when("$Editor::active $= \"ShapePreview\" && EShapePreview.isVisible()", "Preview::opened", 50);
}

/// The first sequence plays: the thread's place moves on from frame to frame.
function Preview::opened()
{
   Input::check(EShapePreview.getThreadCount() == 1 && EShapePreview.getThreadSequence() $= $ShapePreview::sequence[0],
                "the preview opens with " @ EShapePreview.getThreadCount() @ " threads playing " @
                EShapePreview.getThreadSequence());
   Input::check($ShapePreview::sequences > 3, "the soldier shows " @ $ShapePreview::sequences @ " sequences");
   Input::check(ShapePreviewSequence.getText() $= $ShapePreview::sequence[0], "the sequence button says " @
                ShapePreviewSequence.getText());
   $Preview::pos = $ShapePreview::threadPos;
   Input::when("$ShapePreview::fitted && $ShapePreview::threadPos != $Preview::pos", "Preview::pause", 50);
}

function Preview::pause()
{
   Input::clickControl(ShapePreviewPlay);
   Input::when("EShapePreview.threadDirection == 0", "Preview::paused", 50);
}

function Preview::paused()
{
   Input::check(ShapePreviewPlay.getText() $= "Play", "the paused thread's button says " @ ShapePreviewPlay.getText());
   Input::sync("Preview::shotFront");
}

/// The timeline drew the frames the thread played, in its orange.
function Preview::shotFront()
{
   %at = ShapePreviewTimeline.getGlobalPosition();
   %size = ShapePreviewTimeline.getExtent();
   Input::expect("front", "has", getWord(%at, 0) + 1, getWord(%at, 1) + 1, getWord(%at, 0) + getWord(%size, 0) - 2,
                 getWord(%at, 1) + getWord(%size, 1) - 2, "255 127 0", 12);
   $Preview::side = EShapePreview.project("0.5 0 0.9");
   Input::shot("front", "Preview::orbit");
}

/// The right button dragged 80 pixels across turns the camera about the shape: a point beside
/// the shape's middle moves on screen.
function Preview::orbit()
{
   %from = VectorAdd(EShapePreview.getGlobalCenter() SPC 0, "-40 60 0");
   Input::drag(%from, VectorAdd(%from, "80 0 0"), 3);
   Input::when("VectorDist(EShapePreview.project(\"0.5 0 0.9\"), $Preview::side) > 4", "Preview::turned", 50);
}

function Preview::turned()
{
   Preview::compareView("turned", "differs", "front");
   Input::shot("turned", "Preview::wheel");
}

/// Asks for the capture %shot to be %kind as %other over the view below the palette.
function Preview::compareView(%shot, %kind, %other)
{
   %at = EShapePreview.getGlobalPosition();
   %size = EShapePreview.getExtent();
   Input::say("pixels " @ %shot SPC %kind SPC %other SPC getWord(%at, 0) SPC getWord(%at, 1) + 30 SPC
              getWord(%at, 0) + getWord(%size, 0) - 1 SPC getWord(%at, 1) + getWord(%size, 1) - 1 SPC 16);
}

function Preview::wheel()
{
   $Preview::distance = EShapePreview.orbitDist;
   Input::click(EShapePreview.getGlobalCenter(), 4);
   Input::when("EShapePreview.orbitDist < $Preview::distance", "Preview::nearer", 50);
}

/// The second sequence, and a thread playing the third beside it.
function Preview::nearer()
{
   Input::clickControl(ShapePreviewSequence);
   Input::when("EShapePreview.getThreadSequence() $= $ShapePreview::sequence[1]", "Preview::secondSequence", 50);
}

function Preview::secondSequence()
{
   Input::check(EShapePreview.threadDirection == 1 && ShapePreviewSequence.getText() $= $ShapePreview::sequence[1],
                "the second sequence does not play: direction " @ EShapePreview.threadDirection @ ", button " @
                ShapePreviewSequence.getText());
   Input::clickControl(ShapePreviewAddThread);
   Input::when("EShapePreview.getThreadCount() == 2", "Preview::secondThread", 50);
}

function Preview::secondThread()
{
   Input::check(EShapePreview.activeThread == 1 && EShapePreview.getThreadSequence() $= $ShapePreview::sequence[2],
                "the new thread is " @ EShapePreview.activeThread @ " playing " @ EShapePreview.getThreadSequence());
   Input::check(ShapePreviewThread.getText() $= "Thread 2 of 2", "the thread button says " @ ShapePreviewThread.getText());
   // Both threads held, so that the next captures differ by what is drawn alone.
   EShapePreview.threadDirection = 0;
   Input::clickControl(ShapePreviewThread);
   Input::when("EShapePreview.activeThread == 0", "Preview::firstAgain", 50);
}

function Preview::firstAgain()
{
   Input::check(EShapePreview.getThreadSequence() $= $ShapePreview::sequence[1], "the first thread plays " @
                EShapePreview.getThreadSequence());
   EShapePreview.threadDirection = 0;
   Input::sync("Preview::shotPlain");
}

function Preview::shotPlain()
{
   Input::shot("plain", "Preview::nodes");
}

function Preview::nodes()
{
   Input::clickControl(ShapePreviewNodes);
   Input::when("EShapePreview.renderNodes", "Preview::shotNodes", 50);
}

function Preview::shotNodes()
{
   Preview::compareView("nodes", "differs", "plain");
   Input::shot("nodes", "Preview::pickNode");
}

/// A click on the hand's node, where the preview draws it, selects it.
function Preview::pickNode()
{
   %hand = getWords($ShapePreview::constructor.getNodeTransform("U_B_Handpos_R", true), 0, 2);
   $Preview::hand = $ShapePreview::constructor.getNodeIndex("U_B_Handpos_R");
   Input::click(EShapePreview.project(%hand));
   Input::when("EShapePreview.selectedNode == $Preview::hand", "Preview::nodePicked", 50);
}

function Preview::nodePicked()
{
   Input::check(strstr($Editor::statusText, "Node U_B_Handpos_R selected") == 0, "the status line says " @
                $Editor::statusText);
   Input::clickControl(ShapePreviewNodes);
   Input::clickControl(ShapePreviewBounds);
   Input::when("!EShapePreview.renderNodes && EShapePreview.renderBounds", "Preview::shotBounds", 50);
}

function Preview::shotBounds()
{
   Preview::compareView("bounds", "differs", "plain");
   Input::shot("bounds", "Preview::mount");
}

function Preview::mount()
{
   $Preview::ownBounds = EShapePreview.computeShapeBounds();
   Input::clickControl(ShapePreviewMount);
   Input::when("EShapePreview.getMountThreadDir(0) == 1", "Preview::mounted", 50);
}

function Preview::mounted()
{
   Input::check(strstr($Editor::statusText, "Mounted ") == 0 && strstr($Editor::statusText, " on U_B_Handpos_R.") > 0,
                "the status line says " @ $Editor::statusText);
   Input::check($ShapePreview::mounted !$= "" && $ShapePreview::mounted !$= $Preview::soldier.shapeName,
                "the mounted shape is " @ $ShapePreview::mounted);
   $Preview::file = ShapePreview::exportFile();
   if (isFile($Preview::file))
      fileDelete($Preview::file);
   Input::clickControl(ShapePreviewExport);
   Input::when("strstr($Editor::statusText, \"Exported to \") == 0", "Preview::exported", 50);
}

/// The exported file loads as a shape that holds the soldier, the middle of its bounds at the origin.
function Preview::exported()
{
   Input::check(isFile($Preview::file), "no file " @ $Preview::file);
   %back = new GuiShapeEdPreview() { gizmoProfile = EGizmoProfile; };
   %loads = %back.setModel($Preview::file);
   Input::check(%loads, "the exported " @ $Preview::file @ " does not load");
   if (%loads)
   {
      %box = %back.computeShapeBounds();
      // The soldier as it stands, moved by the middle of the shape's bounds to the origin, lies
      // inside it, whatever is mounted.
      %bounds = $ShapePreview::constructor.getBounds();
      %inside = true;
      for (%i = 0; %i < 3; %i++)
      {
         %centre = (getWord(%bounds, %i) + getWord(%bounds, %i + 3)) / 2;
         %inside = %inside && getWord(%box, %i) < getWord($Preview::ownBounds, %i) - %centre + 0.01 &&
                   getWord(%box, %i + 3) > getWord($Preview::ownBounds, %i + 3) - %centre - 0.01;
      }
      Input::check(%inside, "the exported shape spans " @ %box @ ", the soldier " @ $Preview::ownBounds);
   }
   %back.delete();
   Input::say("key F9");
   Input::when("$Editor::active $= \"WorldTool\" && EWorldEditor.isVisible()", "Preview::back", 50);
}

/// The preview changed nothing in the level.
function Preview::back()
{
   Input::check(EUndoManager.getUndoCount() == $Preview::undos, "the preview made " @
                EUndoManager.getUndoCount() - $Preview::undos @ " undo steps");
   Input::check(Steps::describeObjects() $= $Preview::objects, "the level's objects changed:\n" @ Steps::describeObjects());
   Input::check(EWorldEditor.getSelectedObject(0) == $Preview::soldier.getId(), "the soldier is no longer selected");
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Preview::start", 300);
