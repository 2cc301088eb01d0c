// A dialog built from script on a canvas of the null device: push, toggle, radio and check buttons
// with their commands, callbacks and bound variables, a scroll view of many rows scrolled by its
// methods, and an OK button whose command closes and deletes the dialog it sits in.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "dialog";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiControlProfile(DialogButtonProfile) { modal = true; canKeyFocus = true; tab = true; };
new GuiControlProfile(DialogScrollProfile) { modal = true; borderThickness = 1; };

$log = "";
function Apply::onClick(%this)
{
   $log = $log @ "click ";
}

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Options) {
   extent = "640 480";
   new GuiButtonCtrl(Apply) {
      text = "Apply";
      position = "10 10";
      profile = DialogButtonProfile;
      command = "$log = $log @ \"apply:\" @ $ThisControl.getName() @ \" \";";
   };
   new GuiToggleButtonCtrl(Sound) {
      text = "Sound";
      position = "10 50";
      variable = "$pref::sound";
      profile = DialogButtonProfile;
   };
   // Radio controls draw from a bitmap array; with the plain profile they stay asleep (the wake
   // fails with its error line) and still act as a group.
   new GuiControl(Sizes) {
      position = "10 100";
      extent = "200 100";
      new GuiRadioCtrl(Small) { groupNum = 1; position = "0 0"; extent = "100 20"; };
      new GuiRadioCtrl(Large) { groupNum = 1; position = "0 30"; extent = "100 20"; };
   };
   new GuiScrollCtrl(List) {
      position = "300 10";
      extent = "200 302";
      hScrollBar = "alwaysOff";
      vScrollBar = "dynamic";
      profile = DialogScrollProfile;
      new GuiControl(Rows) { extent = "180 1000"; };
   };
   new GuiButtonCtrl(OkButton) {
      text = "OK";
      position = "10 300";
      profile = DialogButtonProfile;
      command = "Canvas.popDialog(Options); Options.delete(); $closed = true;";
   };
};

// Defaults of the button classes.
check(Apply.buttonType $= "PushButton", "push button by default: " @ Apply.buttonType);
check(Apply.getExtent() $= "140 30", "button extent: " @ Apply.getExtent());
check(Sound.buttonType $= "ToggleButton", "toggle type: " @ Sound.buttonType);
check(Small.buttonType $= "RadioButton", "radio type: " @ Small.buttonType);
check(new GuiCheckBoxCtrl().text $= "Button", "check box keeps the base text");
check(List.mouseWheelScrollSpeed == -1 && List.willFirstRespond, "scroll defaults");

$pref::sound = 1;
Canvas.pushDialog(Options);

// A click runs onClick, then the command with $ThisControl bound.
Apply.performClick();
check($log $= "click apply:Apply ", "click order: " @ $log);
check($ThisControl $= "", "$ThisControl cleared after the command");

// The toggle read its variable when it woke and writes it on each click.
check(Sound.getValue() $= "1", "toggle woke with its variable");
Sound.performClick();
check($pref::sound $= "0", "toggle wrote its variable: " @ $pref::sound);

// One radio of a group on at a time.
Small.performClick();
Large.performClick();
check(!Small.isStateOn() && Large.isStateOn(), "radio group");

// The scroll view: 1000 rows' worth in 300 pixels.
$scrolled = 0;
function List::onScroll(%this)
{
   $scrolled++;
}
List.computeSizes();
List.scrollToBottom();
check(List.getScrollPosition() $= "0 700", "bottom: " @ List.getScrollPosition());
List.setScrollPosition(0, 250);
check(List.getScrollPositionY() == 250 && List.getScrollPositionX() == 0, "set position");
List.scrollToTop();
check(List.getScrollPositionY() == 0, "top");
check($scrolled == 3, "onScroll per scroll: " @ $scrolled);

// OK closes and deletes its own dialog from its command.
OkButton.performClick();
check($closed && !isObject(Options), "the dialog closed itself");

if (!$failed)
   quit();
