// The GUI editor's Place dialog: the selected control's parent drawn small, with the control's box in
// it between rectangle handles. Dragging the box's middle moves the control, an edge or a corner
// sizes it, on the screen as the drag goes; Done makes what changed one undo step ("Place"),
// Cancel puts the control back.

// The parent's picture (a panel of the parent's shape, scaled) fits in this many pixels.
$GuiPlace::width = 400;
$GuiPlace::height = 300;

function GuiPlace::build()
{
   %cw = getWord(Canvas.getExtent(), 0);
   %ch = getWord(Canvas.getExtent(), 1);
   %dialog = new GuiControl(GuiPlaceDialog)
   {
      profile = EditorDropProfile;
      position = "0 0";
      extent = %cw SPC %ch;
      horizSizing = "width";
      vertSizing = "height";
   };
   %w = $GuiPlace::width + 20;
   %h = $GuiPlace::height + 70;
   %panel = new GuiControl(GuiPlacePanel)
   {
      profile = EditorPaletteProfile;
      position = mFloor((%cw - %w) / 2) SPC mFloor((%ch - %h) / 2);
      extent = %w SPC %h;
   };
   %dialog.add(%panel);
   %panel.add(EditorGui::label(GuiPlaceTitle, "Place in parent", 4, %w));
   %panel.add(new GuiControl(GuiPlaceFrame) { profile = GamePanelProfile; position = "10 26"; extent = "10 10"; });
   GuiPlaceFrame.add(new GuiRectHandles(GuiPlaceHandles)
   {
      profile = EditorViewProfile;
      position = "0 0";
      extent = "10 10";
      handleSize = 6;
      useCustomColor = true;
      handleColor = "255 127 0 255";
   });
   %panel.add(new GuiButtonCtrl(GuiPlaceDone)
   {
      profile = EditorPaletteButtonProfile;
      position = mFloor(%w / 2) - 70 SPC %h - 32;
      extent = "64 22";
      text = "Done";
      command = "GuiPlace::close(true);";
   });
   %panel.add(new GuiButtonCtrl(GuiPlaceCancel)
   {
      profile = EditorPaletteButtonProfile;
      position = mFloor(%w / 2) + 6 SPC %h - 32;
      extent = "64 22";
      text = "Cancel";
      command = "GuiPlace::close(false);";
   });
}

/// The palette's Place: the dialog over the editor, on the one selected control.
function GuiPlace::open()
{
   if (GuiEditorCtrl.getNumSelected() != 1)
      return GuiEditor::status("Place works on one selected control.");
   %control = GuiEditorCtrl.getSelection().getObject(0);
   %parent = %control.getParent();
   %pw = getWord(%parent.getExtent(), 0);
   %ph = getWord(%parent.getExtent(), 1);
   if (%pw <= 0 || %ph <= 0)
      return GuiEditor::status("The control's parent has no size to place it in.");
   if (!isObject(GuiPlaceDialog))
      GuiPlace::build();
   $GuiPlace::control = %control;
   $GuiPlace::before = GuiEditor::placesOf(GuiEditorCtrl.getSelection());
   // The parent's shape, scaled to fit.
   %scale = getMin($GuiPlace::width / %pw, $GuiPlace::height / %ph);
   %fw = mFloor(%pw * %scale);
   %fh = mFloor(%ph * %scale);
   GuiPlaceFrame.resize(10 + mFloor(($GuiPlace::width - %fw) / 2), 26 + mFloor(($GuiPlace::height - %fh) / 2), %fw, %fh);
   GuiPlaceHandles.resize(0, 0, %fw, %fh);
   %at = %control.getPosition();
   %size = %control.getExtent();
   GuiPlaceHandles.handleRect = getWord(%at, 0) / %pw SPC getWord(%at, 1) / %ph SPC getWord(%size, 0) / %pw SPC
                                getWord(%size, 1) / %ph;
   Canvas.pushDialog(GuiPlaceDialog);
   GuiEditor::status("Drag the box's middle to move " @ GuiEditor::nameOf(%control) @ ", an edge or a corner to size it.");
}

/// Each drag step places the control as the box stands, in whole pixels of its parent.
function GuiPlaceHandles::onHandleRectChange(%this)
{
   %control = $GuiPlace::control;
   if (!isObject(%control))
      return;
   %parent = %control.getParent();
   %pw = getWord(%parent.getExtent(), 0);
   %ph = getWord(%parent.getExtent(), 1);
   %rect = %this.handleRect;
   %control.resize(mRound(getWord(%rect, 0) * %pw), mRound(getWord(%rect, 1) * %ph), getMax(mRound(getWord(%rect, 2) * %pw), 1),
                   getMax(mRound(getWord(%rect, 3) * %ph), 1));
}

function GuiPlace::close(%keep)
{
   Canvas.popDialog(GuiPlaceDialog);
   %set = GuiEditorCtrl.getSelection();
   if (!isObject($GuiPlace::control))
      return;
   if (%keep)
      GuiEditor::recordPlaces("Place", $GuiPlace::before, GuiEditor::placesOf(%set));
   else
      GuiEditorPlaces::apply($GuiPlace::before);
   if (GuiEditorInspector.getNumInspectObjects() > 0)
      GuiEditorInspector.refresh();
   $GuiPlace::control = "";
}
