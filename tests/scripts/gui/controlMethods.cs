// The script methods of controls and of the canvas that scripts call for geometry, the cursor, the
// window and dialogs, each through its script form: the answers and the changes a script sees.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "controlMethods";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Screen) {
   new GuiControl(Panel) {
      position = "100 50";
      extent = "300 200";
      new GuiControl(Leaf) { position = "10 10"; extent = "51 25"; minExtent = "20 10"; };
   };
};
Canvas.setContent(Screen);

// --- the control tree and geometry ---------------------------------------------------------------
check(Screen.controlIsChild(Panel), "a direct child is a child");
check(Screen.controlIsChild(Leaf), "a child's child is a child");
check(!Panel.controlIsChild(Screen), "a parent is no child");
check(!Leaf.controlIsChild(Leaf), "a control is not its own child");
check(!Screen.controlIsChild(NoSuchControl), "a name that finds nothing is no child");

check(Panel.getAspect() == 1.5, "300 by 200 has the aspect 1.5, not" SPC Panel.getAspect());
check(Leaf.getMinExtent() $= "20 10", "the minimum extent reads back, not" SPC Leaf.getMinExtent());

// Halves are whole pixels: 51 by 25 centred at (30, 30) starts at (5, 18).
Leaf.setCenter(30, 30);
check(Leaf.getPosition() $= "5 18", "setCenter puts the corner at 5 18, not" SPC Leaf.getPosition());
check(Leaf.getCenter() $= "30 30", "the centre reads back as 30 30, not" SPC Leaf.getCenter());

// A position given against the canvas takes off the parents' positions.
Leaf.setPositionGlobal(0, 0);
check(Leaf.getPosition() $= "-100 -50", "setPositionGlobal(0, 0) inside (100, 50) gives -100 -50, not" SPC
   Leaf.getPosition());
check(Leaf.getGlobalPosition() $= "0 0", "the global position reads back, not" SPC Leaf.getGlobalPosition());
Leaf.setPositionGlobal(130, 70);
check(Leaf.getPosition() $= "30 20", "setPositionGlobal(130, 70) gives 30 20, not" SPC Leaf.getPosition());

// --- a profile measures text in its font ---------------------------------------------------------
%empty = GuiDefaultProfile.getStringWidth("");
%two = GuiDefaultProfile.getStringWidth("ab");
%three = GuiDefaultProfile.getStringWidth("abc");
check(%empty == 0, "an empty text is 0 pixels wide, not" SPC %empty);
check(%two > 0 && %three > %two, "a longer text is wider:" SPC %two SPC %three);

// --- the cursor ----------------------------------------------------------------------------------
check(Canvas.isCursorOn() && Canvas.isCursorShown(), "a new canvas has its cursor on and shown");
Canvas.hideCursor();
check(!Canvas.isCursorShown() && Canvas.isCursorOn(), "hideCursor stops the drawing and leaves it on");
Canvas.showCursor();
check(Canvas.isCursorShown(), "showCursor draws it again");

// The control under the cursor (at the canvas's corner, over the screen only) is found again on
// request; turning the cursor off forgets it.
Canvas.refreshMouseControl();
check(Canvas.getMouseControl() == Screen.getId(), "the screen is under the cursor, not" SPC
   Canvas.getMouseControl());
Canvas.cursorOff();
check(!Canvas.isCursorOn(), "cursorOff turns the cursor off");
check(Canvas.getMouseControl() == 0, "with the cursor off no control is under it");
Canvas.cursorOn();
check(Canvas.isCursorOn(), "cursorOn turns it on again");

// A control follows the cursor until the attachment stops; the control stays named.
Canvas.attachControlToCursor(Leaf);
check(Canvas.mAttachControlToCursor && Canvas.mAttachControl == Leaf.getId(), "the leaf is attached");
Canvas.stopAttachControlToCursor();
check(!Canvas.mAttachControlToCursor && Canvas.mAttachControl == Leaf.getId(),
   "stopping keeps the control but no longer follows");
Canvas.attachControlToCursor(NoSuchControl);
check(!Canvas.mAttachControlToCursor, "a name that finds nothing attaches nothing");

// --- the window ----------------------------------------------------------------------------------
Canvas.setWindowPosition("30 40");
check(Canvas.getWindowPosition() $= "30 40", "the window moved to 30 40, not" SPC Canvas.getWindowPosition());
%screen = Canvas.clientToScreen("5 6");
check(%screen $= "35 46", "the client point 5 6 is 35 46 on the screen, not" SPC %screen);
check(Canvas.screenToClient(%screen) $= "5 6", "and back, not" SPC Canvas.screenToClient(%screen));

// Touches are ignored, so none is ever modified.
new GameTouch(Touch);
check(!Canvas.isTouchModified(Touch), "no touch is modified on a canvas that ignores touches");
check(Canvas.getModifiedTouches(0) $= "" && Canvas.getActiveTouches(Screen) $= "", "no touches listed");

// --- dialogs -------------------------------------------------------------------------------------
new GuiControl(Dialog) { extent = "101 30"; };
Canvas.pushDialog(Dialog, 0, "TRUE");
check(Dialog.getPosition() $= "350 285", "a dialog centred on 800 by 600 is at 350 285, not" SPC
   Dialog.getPosition());
Canvas.popDialog(Dialog);
Dialog.setPosition(0, 0);
Canvas.pushDialog(Dialog, 0, 0);
check(Dialog.getPosition() $= "0 0", "a dialog not centred stays at 0 0, not" SPC Dialog.getPosition());
Canvas.popDialog();
check(!Dialog.isAwake() && Canvas.getContent() == Screen.getId(), "popDialog() takes the top dialog");
// With no dialog left, the content is the topmost child of layer 0.
Canvas.popDialog();
check(Canvas.getContent() == -1 && !Screen.isAwake(), "popDialog() on the content alone removes it");

// --- a control off the canvas, and the arguments scripts may leave out ----------------------------
new GuiControl(Lone) { position = "10 10"; extent = "5 5"; };
check(Lone.getRoot() $= "", "a control on no canvas has no root, not" SPC Lone.getRoot());
check(Lone.getCenter() $= "12 12", "5 by 5 at 10 10 has its centre at 12 12, not" SPC Lone.getCenter());
check(Lone.findHitControl(1, 1) == Lone.getId(), "without children the control hits itself");
check(Lone.findHitControls(100, 100, 5, 5) $= "", "an empty area hits nothing, not" SPC
   Lone.findHitControls(100, 100, 5, 5));
Lone.setVisible(false);
Lone.setVisible();
check(Lone.isVisible(), "setVisible() shows the control");
Lone.setActive(false);
Lone.setActive();
check(Lone.isActive(), "setActive() activates the control");
Lone.delete();

// --- a forced highlight --------------------------------------------------------------------------
// A forced button is inactive until the force is released. The icon button has the method in its
// own namespace as well: a script that redefines the plain button's leaves the icon button's alone.
new GuiButtonCtrl(Plain);
new GuiIconButtonCtrl(Iconic);
Plain.setForceHighlight(1);
check(!Plain.isActive(), "setForceHighlight(1) makes the button inactive");
Plain.setForceHighlight("true");
check(Plain.isActive(), "the text true reads as 0 and releases the force");
function GuiButtonCtrl::setForceHighlight(%this, %force)
{
   $scriptForced = %this;
}
Iconic.setForceHighlight(1);
check(!Iconic.isActive() && $scriptForced $= "", "the icon button keeps its own setForceHighlight");
Plain.delete();
Iconic.delete();

quit();
