// What the GUI says when a script asks for what cannot be done, and that nothing changes then: a
// profile whose font cannot be made keeps text labels and panes asleep, a video mode past the list,
// a cursor, a scroll target or a core string table that is not one, a row divider out of order,
// and models an object view cannot load.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "guiRefusals";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiControlProfile(PlainProfile) { modal = true; };
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Screen);
Canvas.setContent(Screen);

// --- no font: the control stays asleep --------------------------------------------------------------
new GuiControlProfile(NoFontProfile) { fontType = "No Such Face At All"; fontSize = 0; };
new GuiTextCtrl(Label) { profile = NoFontProfile; text = "kept"; };
Screen.add(Label);
check(!Label.isAwake(), "a label without a font stays asleep");
check(Label.getValue() $= "kept", "and keeps its text, not" SPC Label.getValue());
new GuiPaneControl(Pane) { profile = NoFontProfile; };
Screen.add(Pane);
check(!Pane.isAwake(), "a pane without a font stays asleep");

// --- the canvas --------------------------------------------------------------------------------------
%mode = Canvas.getMode(Canvas.getModeCount());
check(%mode $= "", "a mode index past the list gives no mode, not" SPC %mode);
new GuiCursor(Pointer) { bitmapName = ""; };
Canvas.setCursor(Pointer);
Canvas.setCursor(NoSuchCursor);
check(Canvas.isCursorOn(), "a cursor name that finds nothing leaves the cursor on");

// --- a scroll control asked to show a control it does not hold ---------------------------------------
new GuiScrollCtrl(Scroller) { profile = PlainProfile; extent = "100 100"; };
Screen.add(Scroller);
Scroller.add(new GuiControl(Tall) { extent = "50 500"; });
Scroller.setScrollPosition(0, 40);
%before = Scroller.getScrollPosition();
new GuiControl(Outside);
Screen.add(Outside);
Scroller.scrollToObject(Outside);
check(Scroller.getScrollPosition() $= %before, "no scrolling for a control outside, at" SPC
   Scroller.getScrollPosition());
Scroller.scrollToObject(NoSuchControl);
check(Scroller.getScrollPosition() $= %before, "no scrolling for a name that finds nothing");

// --- frame set row dividers keep their order -------------------------------------------------------
new GuiFrameSetCtrl(Frames) { profile = PlainProfile; extent = "200 200"; };
Frames.addRow();
Frames.addRow();
%rows = Frames.getRowOffset(0) SPC Frames.getRowOffset(1) SPC Frames.getRowOffset(2);
check(%rows $= "0 68 136", "three rows share 200 pixels as 0 68 136, not" SPC %rows);
Frames.setRowOffset(1, 137);
check(Frames.getRowOffset(1) == 68, "a divider past the next one is refused");
Frames.setRowOffset(1, -1);
check(Frames.getRowOffset(1) == 68, "a divider before the previous one is refused");
Frames.setRowOffset(1, 136);
check(Frames.getRowOffset(1) == 136, "a divider on the next one is taken");

// --- the core string table ----------------------------------------------------------------------------
new LangTable(Strings);
setCoreLangTable(Strings);
setCoreLangTable(NoSuchTable);
check(getCoreLangTable() == Strings.getId(), "a name that finds nothing keeps the core table");
setCoreLangTable(Screen);
check(getCoreLangTable() == Strings.getId(), "an object that is no string table keeps the core table");

// --- an object view without the models it is given ---------------------------------------------------
new GuiObjectView(Viewer);
Viewer.setModel("noSuchModel.dts");
check(Viewer.getModel() $= "", "a model that does not load is not kept, not" SPC Viewer.getModel());
Viewer.setMount("noSuchMount.dts", 0);

quit();
