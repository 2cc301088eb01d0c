// Keyboard focus on a canvas of the null device, as scripts reach it: the first tab stop a tree
// takes when it wakes and when it is set as the content or pushed as a dialog (hidden stops passed over,
// inactive ones not), focus given and taken by script, and focus lost by hiding and deactivating.
// (The tab key itself arrives as window input; the canvas's input tests drive it.)

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "focus";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiControlProfile(StopProfile) { tab = true; canKeyFocus = true; modal = true; };
new GuiControlProfile(FocusOnlyProfile) { canKeyFocus = true; modal = true; };

$log = "";
function GuiControl::onGainFirstResponder(%this)
{
   $log = $log SPC "+" @ %this.getName();
}
function GuiControl::onLoseFirstResponder(%this)
{
   $log = $log SPC "-" @ %this.getName();
}
function takeLog()
{
   %taken = $log;
   $log = "";
   return %taken;
}
function responder()
{
   %first = Canvas.getFirstResponder();
   return isObject(%first) ? %first.getName() : "none";
}

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Form) {
   new GuiControl(Hidden) { profile = StopProfile; visible = false; };
   new GuiControl(Group) {
      new GuiControl(Inactive) { profile = StopProfile; active = false; };
      new GuiControl(Name) { profile = StopProfile; };
   };
   new GuiControl(City) { profile = StopProfile; };
   new GuiControl(Plain) { profile = FocusOnlyProfile; };
   new GuiControl(Deaf);
};

// Waking, each control remembers the first tab stop below it: depth first, the hidden stop passed
// over, the inactive one taken. New content is looked at for its first stop before it is attached,
// while it sleeps, so it gets no focus; set again, awake, its first stop gets the focus.
check(Form.getFirstResponder() $= "", "asleep, nothing is remembered");
Canvas.setContent(Form);
check(Group.getFirstResponder() == Inactive.getId(), "group: " @ Group.getFirstResponder());
check(Form.getFirstResponder() == Inactive.getId(), "form: " @ Form.getFirstResponder());
check(responder() $= "none", "new content: " @ responder());
Canvas.setContent(Form);
check(responder() $= "Inactive" && Inactive.isFirstResponder(), "content again: " @ responder());
check(takeLog() $= " +Inactive", "gained once");

// Focus by script: any control whose profile allows key focus, tab stop or not; every ancestor
// remembers it. A profile without key focus refuses it.
Name.makeFirstResponder(true);
check(responder() $= "Name" && !Inactive.isFirstResponder(), "name: " @ responder());
check(Form.getFirstResponder() == Name.getId() && Group.getFirstResponder() == Name.getId(), "links follow");
Plain.setFirstResponder();
check(responder() $= "Plain", "a focus-only control: " @ responder());
Deaf.makeFirstResponder(true);
check(responder() $= "Plain", "no key focus: " @ responder());
Hidden.setFirstResponder();
check(responder() $= "Plain", "a hidden control takes no focus: " @ responder());
takeLog();

// Clearing: by script, by deactivating, by hiding a parent.
Plain.makeFirstResponder(false);
check(responder() $= "none" && takeLog() $= " -Plain", "cleared by script");
Name.setFirstResponder();
Name.setActive(false);
check(responder() $= "none", "deactivated: " @ responder());
Name.setActive(true);
City.setFirstResponder();
Group.setVisible(false);
check(responder() $= "City", "hiding a parent leaves others' focus alone: " @ responder());
Group.setVisible(true);
Name.setFirstResponder();
Group.setVisible(false);
check(responder() $= "none", "hiding the parent takes the child's focus: " @ responder());
Group.setVisible(true);
takeLog();

// A dialog gets its first tab stop focused; content with no stop leaves the focus alone.
new GuiControl(Dialog) {
   new GuiControl(Blank) { visible = false; profile = StopProfile; };
   new GuiControl(Field) { profile = StopProfile; };
};
Canvas.pushDialog(Dialog);
check(responder() $= "Field" && takeLog() $= " +Field", "dialog focus: " @ responder());
new GuiControl(Empty);
Canvas.popDialog(Dialog);
Canvas.setContent(Empty);
check(Empty.getFirstResponder() $= "", "no stop, no link");

// A notify control with its focus switches on hears its own callbacks with its id as well; a script
// that defines the lose callback is called twice, once without and once with the id.
new GuiScriptNotifyCtrl(Watcher) {
   profile = StopProfile;
   onLoseFirstResponder = true;
   onGainFirstResponder = true;
};
function Watcher::onGainFirstResponder(%this, %id)
{
   $log = $log SPC "+Watcher(" @ %id @ ")";
}
function Watcher::onLoseFirstResponder(%this, %id)
{
   $log = $log SPC "-Watcher(" @ %id @ ")";
}
Empty.addGuiControl(Watcher);
takeLog();
Watcher.setFirstResponder();
%id = Watcher.getId();
%got = takeLog();
check(%got $= " +Watcher() +Watcher(" @ %id @ ")", "notify gain: " @ %got);
Watcher.makeFirstResponder(false);
%got = takeLog();
check(%got $= " -Watcher() -Watcher(" @ %id @ ")", "notify lose, twice: " @ %got);

// Focus on a child of the notify control is not the control's own: it only loses focus.
new GuiControl(Inner) { profile = StopProfile; };
Watcher.addGuiControl(Inner);
Watcher.setFirstResponder();
takeLog();
Inner.setFirstResponder();
%got = takeLog();
check(responder() $= "Inner" && strstr(%got, "+Watcher") == -1, "child focus, watcher quiet: " @ %got);
check(strstr(%got, "+Inner") != -1, "the child hears its own gain: " @ %got);

// With its switches off a notify control hears only the plain callbacks, once each.
new GuiScriptNotifyCtrl(Quiet) { profile = StopProfile; };
Empty.addGuiControl(Quiet);
takeLog();
Quiet.setFirstResponder();
Quiet.makeFirstResponder(false);
%got = takeLog();
check(strstr(%got, "+Quiet") != -1 && strstr(%got, "-Quiet") != -1, "plain callbacks still fire: " @ %got);
check(strstr(%got, "+Quiet +Quiet") == -1 && strstr(%got, "-Quiet -Quiet") == -1, "switches off: " @ %got);

Dialog.delete();
Form.delete();
Empty.delete();
Canvas.delete();

if (!$failed)
   quit();
