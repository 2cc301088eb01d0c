// A script notify control tells its script about its children and its own size, each callback only
// while its switch is on: a child added (once, not again for a child it holds), removed or resized,
// its own resize (a change of extent, not a move), and its parent's resize (even when its own sizing
// rules leave it as it was).

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "notifyControl";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Screen) { extent = "800 600"; };
Canvas.setContent(Screen);
new GuiControl(Holder) { extent = "400 300"; };
Screen.add(Holder);
// Right and bottom sizing: a resize of the holder leaves the watcher where and as it is.
new GuiScriptNotifyCtrl(Watcher) { extent = "200 100"; };
Holder.add(Watcher);

$heard = "";
function Watcher::onChildAdded(%this, %id, %child)
{
   $heard = $heard SPC "added:" @ (%id == %this.getId()) @ ":" @ %child.getName();
}
function Watcher::onChildRemoved(%this, %id, %child)
{
   $heard = $heard SPC "removed:" @ (%id == %this.getId()) @ ":" @ %child.getName();
}
function Watcher::onChildResized(%this, %id, %child)
{
   $heard = $heard SPC "childResized:" @ (%id == %this.getId()) @ ":" @ %child.getName();
}
function Watcher::onResize(%this, %id)
{
   $heard = $heard SPC "resized:" @ (%id == %this.getId());
}
function Watcher::onParentResized(%this, %id)
{
   $heard = $heard SPC "parentResized:" @ (%id == %this.getId());
}
function heard()
{
   %got = trim($heard);
   $heard = "";
   return %got;
}

// The same steps with every switch off, then with every switch on.
function steps()
{
   %child = new GuiControl(Child) { extent = "20 20"; };
   Watcher.addGuiControl(%child);
   Watcher.addGuiControl(%child);
   %child.setExtent(30, 30);
   Watcher.setPosition(5, 5);
   Watcher.setExtent(200, 100);
   Watcher.setExtent(210, 110);
   Holder.setExtent(450, 320);
   Watcher.remove(%child);
   %child.delete();
}

steps();
check(heard() $= "", "with every switch off nothing is heard, not:" SPC heard());
check(Watcher.getPosition() $= "5 5" && Watcher.getExtent() $= "210 110", "the steps moved and sized it");

Watcher.setPosition(0, 0);
Watcher.setExtent(200, 100);
Holder.setExtent(400, 300);
Watcher.onChildAdded = true;
Watcher.onChildRemoved = true;
Watcher.onChildResized = true;
Watcher.onResize = true;
Watcher.onParentResized = true;
steps();
%want = "added:1:Child childResized:1:Child resized:1 parentResized:1 removed:1:Child";
%got = heard();
check(%got $= %want, "every switch on:" SPC %got);
check(Watcher.getExtent() $= "210 110", "the parent's resize left the watcher's extent, not" SPC Watcher.getExtent());

quit();
