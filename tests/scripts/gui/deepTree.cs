// A tree of controls may be 1,000 levels deep, the canvas counted: at that depth it wakes, draws,
// answers hit tests, resizes, sleeps, saves and deletes (under the sanitizers too, where a deeper
// tree ran the stack out); an add that would make a tree deeper is refused with a message.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "deepTree";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

/// A chain of 'count' controls under 'top', named after it; the deepest one.
function chainUnder(%top, %count)
{
   %parent = %top;
   for (%i = 0; %i < %count; %i++)
   {
      %child = new GuiControl(%top.getName() @ "_" @ %i) { extent = "600 400"; horizSizing = "width"; };
      %parent.add(%child);
      if (%child.getParent() != %parent.getId())
         return %parent;
      %parent = %child;
   }
   return %parent;
}

function depthOf(%control)
{
   for (%depth = 0; isObject(%control); %control = %control.getParent())
      %depth++;
   return %depth;
}

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Screen) { extent = "640 480"; };
// The canvas, the screen and 998 controls: 1,000 levels.
%deepest = chainUnder(Screen, 998);
Canvas.setContent(Screen);
check(Canvas.getContent() == Screen.getId(), "the screen is the content");
check(depthOf(%deepest) == 1000, "1,000 levels: " @ depthOf(%deepest));
check(%deepest.isAwake(), "the deepest control wakes");
Canvas.repaint();
check(Screen.findHitControl(500, 300) == %deepest.getId(), "the deepest control is hit");
check(Screen.findHitControls(500, 300, 1, 1) == %deepest.getId(), "the search for hits reaches the deepest");
Screen.resize(0, 0, 700, 480);
check(getWord(%deepest.getExtent(), 0) == 660, "the width follows down the chain: " @ %deepest.getExtent());
new GuiControl(Other);
Canvas.setContent(Other);
check(!%deepest.isAwake(), "leaving the canvas puts the chain to sleep");
Canvas.setContent(Screen);
check(%deepest.isAwake(), "coming back wakes it again");
%file = getTemporaryDirectory() @ "/deepTree.gui";
check(Screen.save(%file), "save the tree");

echo("-- one level more");
%extra = new GuiControl(Extra);
%deepest.add(%extra);
check(%extra.getParent() == 0, "the 1,001st level is refused");
%extra.delete();
// A subtree whose own depth would take a tree past the limit.
%middle = %deepest.getParent().getParent();
%branch = new GuiControl(Branch);
chainUnder(%branch, 2);
%middle.add(%branch);
check(%branch.getParent() == 0, "a subtree that would lie too deep is refused");
%branch.delete();

echo("-- 20,000 asked");
new GuiControl(Tall);
%bottom = chainUnder(Tall, 20000);
check(depthOf(%bottom) == 1000, "a chain stops at the limit: " @ depthOf(%bottom));
// The content of a canvas adds the canvas's level.
Canvas.setContent(Tall);
check(!isObject(Canvas.getContent()), "a tree of 1,000 is no canvas's content");
Tall.delete();

Screen.delete();
exec(%file);
check(isObject(Screen) && depthOf(Screen.getObject(0)) == 2, "the saved tree loads");
%deepest = Screen;
while (%deepest.getCount() > 0)
   %deepest = %deepest.getObject(0);
check(depthOf(%deepest) == 999, "all of it: " @ depthOf(%deepest));
Screen.delete();
if (!$failed)
   quit();
