// Controls on a canvas of the null device: waking from the leaves up, the sizing rules a child follows
// when its parent is resized, the minimum extent, pure moves, and docked containers laid out again in
// the frame after a change.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "layout";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

// --- waking -------------------------------------------------------------------------------------------
$woken = "";
function GuiControl::onWake(%this)
{
   $woken = $woken SPC %this.getName();
}

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Screen) {
   new GuiControl(Panel) {
      new GuiControl(First);
      new GuiControl(Hidden) {
         visible = false;
         new GuiControl(UnderHidden);
      };
      new GuiControl(Second);
   };
};
Canvas.setContent(Screen);
check($woken $= " First Second Panel Screen", "wake order: " @ $woken);
check(!Hidden.isAwake() && !UnderHidden.isAwake(), "hidden controls stay asleep");
Hidden.setVisible(true);
check(Hidden.isAwake() && UnderHidden.isAwake(), "showing wakes");
check(Screen.getExtent() $= Canvas.getExtent(), "the content fills the canvas: " @ Screen.getExtent());

// --- sizing rules ------------------------------------------------------------------------------------
// Each row: the child's sizing and rectangle, the parent's width before and after, the rectangle
// expected afterwards.
function sizingRow(%horiz, %rect, %before, %after, %expected, %minExtent)
{
   %parent = new GuiControl() { extent = %before SPC 100; };
   %child = new GuiControl() {
      horizSizing = %horiz;
      position = getWords(%rect, 0, 1);
      extent = getWords(%rect, 2, 3);
      minExtent = %minExtent;
   };
   %parent.addGuiControl(%child);
   %parent.setExtent(%after, 100);
   %got = %child.getPosition() SPC %child.getExtent();
   check(%got $= %expected, %horiz SPC %rect @ ": " @ %got @ " instead of " @ %expected);
   %parent.delete();
}
sizingRow("width", "10 0 20 10", 100, 150, "10 0 70 10", "0 0");
sizingRow("left", "10 0 20 10", 100, 150, "60 0 20 10", "0 0");
sizingRow("center", "10 0 20 10", 100, 150, "65 0 20 10", "0 0");
// An odd difference rounds towards minus infinity; a child wider than its parent goes negative.
sizingRow("center", "0 0 20 10", 100, 41, "10 0 20 10", "0 0");
sizingRow("center", "0 0 50 10", 100, 41, "-5 0 50 10", "0 0");
sizingRow("relative", "10 0 30 10", 100, 150, "15 0 45 10", "0 0");
sizingRow("right", "10 0 20 10", 100, 150, "10 0 20 10", "0 0");
sizingRow("windowRelative", "10 0 20 10", 100, 150, "10 0 20 10", "0 0");
// Shrinking below the minimum extent changes nothing at all.
sizingRow("width", "10 0 60 10", 100, 50, "10 0 60 10", "40 0");

// A resize below the minimum stores the minimum; a pure move is no resize.
%box = new GuiControl() { extent = "50 50"; minExtent = "30 30"; };
%box.resize(0, 0, 10, 10);
check(%box.getExtent() $= "30 30", "minimum extent: " @ %box.getExtent());
new GuiScriptNotifyCtrl(Watcher) { onResize = true; };
$resized = 0;
function Watcher::onResize(%this, %id)
{
   $resized++;
}
Watcher.setPosition(5, 5);
Watcher.setExtent(Watcher.getExtent());
check($resized == 0 && Watcher.getPosition() $= "5 5", "pure moves are no resize");
Watcher.setExtent(10, 20);
check($resized == 1, "a new extent is a resize");

// --- docking -------------------------------------------------------------------------------------------
new GuiContainer(Dock) {
   extent = "200 100";
   new GuiContainer(FirstBand) { docking = "Top"; extent = "10 20"; };
   new GuiContainer(ClientArea) { docking = "client"; };
   new GuiContainer(SecondBand) { docking = "TOP"; extent = "10 30"; };
   new GuiContainer(Unknown) { docking = "sideways"; extent = "7 7"; };
};
Screen.addGuiControl(Dock);
// The bands are laid out in the frame after the change.
Canvas.repaint();
function rectOf(%control)
{
   return %control.getPosition() SPC %control.getExtent();
}
check(rectOf(FirstBand) $= "0 0 200 20", "first band: " @ rectOf(FirstBand));
check(rectOf(SecondBand) $= "0 20 200 30", "second band: " @ rectOf(SecondBand));
check(rectOf(ClientArea) $= "0 50 200 50", "client area: " @ rectOf(ClientArea));
check(rectOf(Unknown) $= "0 0 7 7", "an unknown docking name docks nothing: " @ rectOf(Unknown));
check(SecondBand.docking $= "Top" && Unknown.docking $= "" && Dock.docking $= "", "docking names");

// Growing a band relays the others in the next frame.
SecondBand.setExtent(200, 40);
Canvas.repaint();
check(rectOf(ClientArea) $= "0 60 200 40", "client after growth: " @ rectOf(ClientArea));

// Each row: the container's padding, one band child (its docking, margin, visibility and rectangle),
// where the band child lands, and where a client child that starts at "1 1 7 7" lands from what is
// left. A client child that finds nothing left keeps its rectangle.
function dockRow(%padding, %docking, %margin, %visible, %rect, %expected, %clientExpected)
{
   %holder = new GuiContainer() {
      extent = "200 100";
      padding = %padding;
      new GuiContainer() { docking = "Client"; position = "1 1"; extent = "7 7"; minExtent = "0 0"; };
      new GuiContainer() {
         docking = %docking;
         margin = %margin;
         visible = %visible;
         position = getWords(%rect, 0, 1);
         extent = getWords(%rect, 2, 3);
         minExtent = "0 0";
      };
   };
   Screen.addGuiControl(%holder);
   Canvas.repaint();
   %band = rectOf(%holder.getObject(1));
   %client = rectOf(%holder.getObject(0));
   check(%band $= %expected && %client $= %clientExpected,
         %docking SPC %margin SPC %rect @ ": band " @ %band @ ", client " @ %client);
   %holder.delete();
}
// Margins are top, bottom, left, right.
dockRow("0 0 0 0", "Top", "1 2 3 4", true, "5 5 10 20", "3 1 193 20", "0 23 200 77");
dockRow("0 0 0 0", "Bottom", "1 2 3 4", true, "5 5 10 20", "3 78 193 20", "0 0 200 77");
dockRow("0 0 0 0", "Left", "1 2 3 4", true, "5 5 30 10", "3 1 30 97", "37 0 163 100");
dockRow("0 0 0 0", "Right", "1 2 3 4", true, "5 5 30 10", "166 1 30 97", "0 0 163 100");
// Padding insets the client area the bands are cut from.
dockRow("10 20 30 40", "Top", "0 0 0 0", true, "5 5 10 20", "30 10 130 20", "30 30 130 50");
// A band taller than what is left takes all of it, less its margins; nothing is left for the client.
dockRow("0 0 0 0", "Top", "5 5 0 0", true, "5 5 10 150", "0 5 200 90", "1 1 7 7");
// "None" and a hidden child take no band; neither is moved.
dockRow("0 0 0 0", "None", "1 2 3 4", true, "5 5 10 20", "5 5 10 20", "0 0 200 100");
dockRow("0 0 0 0", "Top", "0 0 0 0", false, "5 5 10 20", "5 5 10 20", "0 0 200 100");
// A second client child keeps its rectangle.
dockRow("0 0 0 0", "Client", "0 0 0 0", true, "5 5 10 20", "5 5 10 20", "0 0 200 100");
// Padding wider than the container leaves a client area of negative width: nothing is docked.
dockRow("0 0 150 150", "Top", "0 0 0 0", true, "5 5 10 20", "5 5 10 20", "1 1 7 7");

%margin = new GuiContainer() { margin = "1 2 3 4"; };
check(%margin.margin $= "1 2 3 4", "margin text: " @ %margin.margin);

if (!$failed)
   quit();
