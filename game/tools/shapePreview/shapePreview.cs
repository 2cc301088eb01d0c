// The shape preview (F9 in the world editor with a shape selected, F9 again back): the selected
// shape alone in the view's place, lit by its own sun. The right button drags the camera round the
// shape, the middle button pans, the wheel (or + and -) zooms. The palette plays the shape's
// sequences on one or more threads (the timeline at the bottom left follows the active one), shows
// its nodes (a click on one selects it) and its bounds, mounts another of the game's shapes on the
// selected node and exports the shape with what is mounted on it to a COLLADA file in the user's
// "shapes" folder. The preview changes nothing in the level.

new GuiControlProfile(ShapePreviewTimelineProfile)
{
   border = 1;
   borderColor = "60 64 72 255";
   category = "Editor";
};

function ShapePreview::build()
{
   Editor::placeView(new GuiShapeEdPreview(EShapePreview)
   {
      profile = EditorViewProfile;
      gizmoProfile = EGizmoProfile;
      renderGrid = true;
      renderMounts = true;
      gridDimension = "10 10";
   });
   // The shape's name is in the status line: the palette's buttons fill the view's width.
   %palette = EditorGui::palette(ShapePreviewPalette);
   EditorGui::paletteButton(%palette, ShapePreviewSequence, "", 70, "ShapePreview::nextSequence();");
   EditorGui::paletteButton(%palette, ShapePreviewPlay, "Pause", 46, "ShapePreview::togglePlay();");
   EditorGui::paletteButton(%palette, ShapePreviewThread, "", 78, "ShapePreview::nextThread();");
   EditorGui::paletteButton(%palette, ShapePreviewAddThread, "Add thread", 66, "ShapePreview::addThread();");
   EditorGui::paletteGap(%palette);
   EditorGui::paletteCheck(%palette, ShapePreviewNodes, "Nodes", 54, "ShapePreview::showNodes();");
   EditorGui::paletteCheck(%palette, ShapePreviewBounds, "Bounds", 60, "ShapePreview::showBounds();");
   EditorGui::paletteGap(%palette);
   EditorGui::paletteButton(%palette, ShapePreviewMount, "Mount", 48, "ShapePreview::mountNext();");
   EditorGui::paletteButton(%palette, ShapePreviewExport, "Export", 50, "ShapePreview::export();");
   // The timeline: the active thread's place in its sequence, frame by frame, over the view's
   // bottom left corner.
   %view = EShapePreview.getPosition();
   %timeline = new GuiGraphCtrl(ShapePreviewTimeline)
   {
      profile = ShapePreviewTimelineProfile;
      position = getWord(%view, 0) + 8 SPC getWord(%view, 1) + getWord(EShapePreview.getExtent(), 1) - 56;
      extent = "200 48";
      vertSizing = "top";
      visible = false;
   };
   %timeline.setPlotColour(0, 1, 0.5, 0);
   EditorGui.add(%timeline);
   EditorGui.pushToBack(EditorMenuBar);
}

/// F9: the selected shape in the preview, or back to the world editor.
function ShapePreview::toggle()
{
   if (!$Editor::open)
      return;
   if ($Editor::active $= "ShapePreview")
      return Editor::switchTo("WorldTool");
   if (ShapePreview::selectedShape() $= "")
      return Editor::status("Select a shape to preview it (F9).");
   Editor::switchTo("ShapePreview");
}

/// The shape file of the object selected in the world editor, "" when that is no shape.
function ShapePreview::selectedShape()
{
   %object = EWorldEditor.getSelectionSize() > 0 ? EWorldEditor.getSelectedObject(0) : 0;
   return isObject(%object) && %object.isMemberOfClass("TSStatic") ? %object.shapeName : "";
}

/// The shape selected in the world editor, or (opened from View > Editors with none selected) the
/// one shown last.
function ShapePreview::activate()
{
   EShapePreview.setVisible(true);
   ShapePreviewPalette.setVisible(true);
   ShapePreviewTimeline.setVisible(true);
   EditorPanel.setVisible(true);
   EShapePreview.makeFirstResponder(true);
   %file = ShapePreview::selectedShape();
   if (%file $= "")
      %file = $ShapePreview::file;
   if (%file $= "")
      return Editor::status("Select a shape in the world editor to preview it (F9).");
   if (!EShapePreview.setModel(%file))
      return Editor::status("ShapePreview::activate - the shape " @ %file @ " does not load.");
   $ShapePreview::file = %file;
   ShapePreview::readSequences(%file);
   $ShapePreview::mounted = "";
   EShapePreview.selectedNode = -1;
   EShapePreview.setDisplayType(6);
   EShapePreview.addThread();
   EShapePreview.activeThread = 0;
   ShapePreview::playSequence(0);
   // The camera fits the shape once the view has drawn a frame and knows its projection: at the
   // active thread's first step, or shortly for a shape without sequences.
   $ShapePreview::fitted = false;
   if ($ShapePreview::sequences == 0)
      EShapePreview.schedule(100, "fitToShape");
   ShapePreview::showThread();
   Editor::status("Previewing " @ fileBase(%file) @ " (F9 returns). Right button: turn, middle: pan, wheel: zoom.");
}

function ShapePreview::deactivate()
{
   EShapePreview.setVisible(false);
   ShapePreviewPalette.setVisible(false);
   ShapePreviewTimeline.setVisible(false);
   EditorPanel.setVisible(false);
}

/// The shape's sequences and nodes by name, from its shape constructor (made for it when the game
/// has none).
function ShapePreview::readSequences(%file)
{
   %constructor = ShapePreview::constructorOf(%file);
   $ShapePreview::sequences = %constructor.getSequenceCount();
   for (%i = 0; %i < $ShapePreview::sequences; %i++)
      $ShapePreview::sequence[%i] = %constructor.getSequenceName(%i);
   $ShapePreview::constructor = %constructor;
}

function ShapePreview::constructorOf(%file)
{
   %path = makeFullPath(%file);
   if (isObject(TSShapeConstructorGroup))
      for (%i = 0; %i < TSShapeConstructorGroup.getCount(); %i++)
      {
         %constructor = TSShapeConstructorGroup.getObject(%i);
         if (makeFullPath(%constructor.baseShape) $= %path)
            return %constructor;
      }
   return new TSShapeConstructor() { baseShape = %file; };
}

// --- threads ------------------------------------------------------------------------------------------

/// The active thread plays sequence %index (of the shape's, in order) from its start.
function ShapePreview::playSequence(%index)
{
   if ($ShapePreview::sequences == 0)
   {
      ShapePreviewSequence.setText("no sequence");
      return;
   }
   $ShapePreview::playing[EShapePreview.activeThread] = %index;
   EShapePreview.setThreadSequence($ShapePreview::sequence[%index], 0, 0, false);
   EShapePreview.threadDirection = 1;
   ShapePreviewTimeline.clear();
   ShapePreview::showThread();
}

function ShapePreview::nextSequence()
{
   if ($ShapePreview::sequences > 0)
      ShapePreview::playSequence(($ShapePreview::playing[EShapePreview.activeThread] + 1) % $ShapePreview::sequences);
}

/// Pauses the active thread, or plays it on.
function ShapePreview::togglePlay()
{
   EShapePreview.threadDirection = EShapePreview.threadDirection == 0 ? 1 : 0;
   ShapePreview::showThread();
}

/// A new thread becomes the active one, playing the sequence after the one the last played.
function ShapePreview::addThread()
{
   %last = $ShapePreview::playing[EShapePreview.activeThread];
   EShapePreview.addThread();
   EShapePreview.activeThread = EShapePreview.getThreadCount() - 1;
   ShapePreview::playSequence(($ShapePreview::sequences > 0 ? (%last + 1) % $ShapePreview::sequences : 0));
}

function ShapePreview::nextThread()
{
   EShapePreview.activeThread = (EShapePreview.activeThread + 1) % EShapePreview.getThreadCount();
   ShapePreviewTimeline.clear();
   ShapePreview::showThread();
}

function ShapePreview::showThread()
{
   if ($ShapePreview::sequences > 0)
      ShapePreviewSequence.setText(EShapePreview.getThreadSequence());
   ShapePreviewThread.setText("Thread " @ EShapePreview.activeThread + 1 @ " of " @ EShapePreview.getThreadCount());
   ShapePreviewPlay.setText(EShapePreview.threadDirection == 0 ? "Play" : "Pause");
}

/// The active thread moved on: its place, for the status line.
function EShapePreview::onThreadPosChanged(%this, %pos, %inTransition)
{
   $ShapePreview::threadPos = %pos;
   $ShapePreview::frames++;
   ShapePreviewTimeline.addDatum(0, $ShapePreview::frames, %pos);
   ShapePreviewTimeline.setPlotMaxesAndMins($ShapePreview::frames, $ShapePreview::frames - 200, 1, 0);
   if (!$ShapePreview::fitted)
   {
      $ShapePreview::fitted = true;
      %this.fitToShape();
   }
}

// --- what is shown ----------------------------------------------------------------------------------------

function ShapePreview::showNodes()
{
   EShapePreview.renderNodes = ShapePreviewNodes.getValue();
}

function ShapePreview::showBounds()
{
   EShapePreview.renderBounds = ShapePreviewBounds.getValue();
}

function EShapePreview::onNodeSelected(%this, %node)
{
   if (%node < 0)
      return Editor::status("No node selected.");
   Editor::status("Node " @ $ShapePreview::constructor.getNodeName(%node) @ " selected: Mount hangs a shape on it.");
}

/// Mounts the next of the game's other shapes on the selected node (at the shape's origin when no
/// node is selected); after the last, takes the mounted shape off again.
function ShapePreview::mountNext()
{
   %next = "";
   %passed = $ShapePreview::mounted $= "";
   for (%file = findFirstFile("art/shapes/*.dts"); %file !$= ""; %file = findNextFile("art/shapes/*.dts"))
   {
      if (makeFullPath(%file) $= makeFullPath($ShapePreview::file))
         continue;
      if (%passed)
      {
         %next = %file;
         break;
      }
      %passed = %file $= $ShapePreview::mounted;
   }
   EShapePreview.unmountAll();
   $ShapePreview::mounted = %next;
   if (%next $= "")
      return Editor::status("Nothing mounted.");
   %node = EShapePreview.selectedNode >= 0 ? $ShapePreview::constructor.getNodeName(EShapePreview.selectedNode) : "";
   if (!EShapePreview.mountShape(%next, %node, "Object", -1))
      return Editor::status("ShapePreview::mount - the shape " @ %next @ " does not load.");
   Editor::status("Mounted " @ fileBase(%next) @ (%node $= "" ? " at the origin." : " on " @ %node @ "."));
}

/// The file the shape is exported to: the user's shapes folder, under the shape's name.
function ShapePreview::exportFile()
{
   return getUserDataDirectory() @ "/shapes/" @ fileBase($ShapePreview::file) @ ".dae";
}

/// The shape as it stands, with what is mounted on it, as one mesh in a COLLADA file.
function ShapePreview::export()
{
   %file = ShapePreview::exportFile();
   createPath(filePath(%file) @ "/");
   EShapePreview.exportToCollada(%file);
   if (!isFile(%file))
      return Editor::status("Not exported: " @ %file @ " could not be written.");
   Editor::status("Exported to " @ %file @ ".");
}

function ShapePreview::zoom(%factor)
{
   EShapePreview.orbitDist *= %factor;
}

Editor::addEditor("ShapePreview", "Shape preview", "f9");
EditorKeys.bind(keyboard, "f9", "shapePreviewKey");
function shapePreviewKey(%down)
{
   if (%down)
      ShapePreview::toggle();
}
