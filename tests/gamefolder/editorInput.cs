// What the editor drivers share (byInput.sh runs them): the input lines, the waits for what an input
// did, the captures and the points of the editor's screen. $Input::name names the run: its console
// errors and warnings go to <user data>/<name>.log. A screen just shown ignores the mouse for a
// moment (Screens::takesPresses): every wait for a screen waits for that too.

new ConsoleLogger(InputErrors, getUserDataDirectory() @ "/" @ $Input::name @ ".log", false);
InputErrors.level = "warning";

function Input::say(%line)
{
   TurnFlow::say("input: " @ %line);
}

function Input::note(%line)
{
   TurnFlow::say($Input::name @ ": " @ %line);
}

function Input::fail(%what)
{
   screenShot(getUserDataDirectory() @ "/failed.png", "PNG");
   Input::say("failed " @ %what);
   quitWithErrorMessage($Input::name @ ": " @ %what);
}

function Input::check(%condition, %what)
{
   if (!%condition)
      Input::fail(%what);
   return %condition;
}

// F12 counts the syncs byInput.sh sends: once the count comes, every input before it is in.
$Input::syncs = 0;
$Input::syncsAsked = 0;
GlobalActionMap.bind(keyboard, "f12", "inputSyncKey");
// With a modifier held down ("keydown ctrl") the sync comes with it.
GlobalActionMap.bind(keyboard, "ctrl f12", "inputSyncKey");
GlobalActionMap.bind(keyboard, "shift f12", "inputSyncKey");
function inputSyncKey(%down)
{
   if (%down)
      $Input::syncs++;
}

/// Runs %step once every input named so far has reached the window.
function Input::sync(%step)
{
   $Input::syncsAsked++;
   Input::say("sync");
   Input::when("$Input::syncs >= " @ $Input::syncsAsked, %step, 100);
}

/// Runs %step once %condition holds, asking every 100 ms, at most %tries times as many times as
/// $Input::patience says (4: the sanitizer's build draws and plans several times slower; a wait
/// ends as soon as its condition holds, so a long one costs nothing when all goes well).
$Input::patience = 4;
function Input::when(%condition, %step, %tries)
{
   Input::waitFor(%condition, %step, %tries * $Input::patience);
}

function Input::waitFor(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
   {
      schedule(200, 0, %step);
      return;
   }
   if (%tries <= 0)
      Input::fail("never came: " @ %condition);
   else
      schedule(100, 0, "Input::waitFor", %condition, %step, %tries - 1);
}

function Input::done()
{
   InputErrors.detach();
   Input::say("done " @ $Input::name);
   quit();
}

function Input::click(%point, %button)
{
   Input::say("click " @ mFloor(getWord(%point, 0)) SPC mFloor(getWord(%point, 1)) SPC %button);
}

function Input::clickControl(%control)
{
   Input::click(%control.getGlobalCenter());
}

function Input::drag(%from, %to, %button)
{
   Input::say("drag " @ mFloor(getWord(%from, 0)) SPC mFloor(getWord(%from, 1)) SPC mFloor(getWord(%to, 0)) SPC
              mFloor(getWord(%to, 1)) SPC %button);
}

/// Captures the window as <user data>/%name.png once the frame is drawn; the step %next runs when
/// the file is there.
function Input::shot(%name, %next)
{
   %file = getUserDataDirectory() @ "/" @ %name @ ".png";
   if (isFile(%file))
      fileDelete(%file);
   screenShot(%file, "PNG");
   Input::when("isFile(\"" @ %file @ "\")", %next, 100);
   return %file;
}

/// The window point where the editor view shows the world point %world.
function Input::viewPointOf(%world)
{
   %p = EWorldEditor.project(%world);
   return mFloor(getWord(%p, 0)) SPC mFloor(getWord(%p, 1));
}

/// The window point where the plan view shows the world point %world: the view looks straight down,
/// so its corners' ground points place every other point between them.
function Input::planPointOf(%world)
{
   %w = getWord(PlanGui.getExtent(), 0);
   %h = getWord(PlanGui.getExtent(), 1);
   %a = Editor::worldOfGame(cameraToWorldCoords("0 0"));
   %b = Editor::worldOfGame(cameraToWorldCoords(%w SPC %h));
   %x = (getWord(%world, 0) - getWord(%a, 0)) / (getWord(%b, 0) - getWord(%a, 0)) * %w;
   %y = (getWord(%world, 1) - getWord(%a, 1)) / (getWord(%b, 1) - getWord(%a, 1)) * %h;
   return mFloor(%x) SPC mFloor(%y);
}

/// Asks byInput.sh to check the capture %shot (its name) at the end of the run: KIND is "at" (the
/// pixel %x1 %y1), "has" or "lacks" (some pixel, or none, of the rectangle to %x2 %y2) the colour
/// %rgb within %tolerance a channel (pixels.py).
function Input::expect(%shot, %kind, %x1, %y1, %x2, %y2, %rgb, %tolerance)
{
   %at = mFloor(%x1) SPC mFloor(%y1);
   if (%kind !$= "at")
      %at = %at SPC mFloor(%x2) SPC mFloor(%y2);
   Input::say("pixels " @ %shot SPC %kind SPC %at SPC %rgb SPC %tolerance);
}
