// The steps the xdotool tests' scripts share (turnByInput.cs, doubleClick.cs): each names on a line
// "input: ..." what inputDriver.sh does with xdotool, then waits for what it did. $Input::name names
// the test in its failure.

function Input::say(%line)
{
   TurnFlow::say("input: " @ %line);
}

function Input::fail(%what)
{
   Input::say("failed " @ %what);
   quitWithErrorMessage($Input::name @ ": " @ %what);
}

function Input::clickControl(%control)
{
   Input::say("click " @ %control.getGlobalCenter());
}

function Input::doubleClickControl(%control)
{
   Input::say("double " @ %control.getGlobalCenter());
}

/// Runs %step %delay ms (200 when not given) after %condition holds and the screen shown takes the
/// mouse, asking every 100 ms, at most %tries times.
function Input::when(%condition, %step, %tries, %delay)
{
   if (eval("return " @ %condition @ ";") && Screens::takesPresses())
   {
      schedule(%delay $= "" ? 200 : %delay, 0, %step);
      return;
   }
   if (%tries <= 0)
      Input::fail("never came: " @ %condition @ " (outcome at " @ getOutcomePlaybackTime() @ " ms, playing " @
                  Match.playing @ ", match at " @ Match.playbackTime @ " ms)");
   else
      schedule(100, 0, "Input::when", %condition, %step, %tries - 1, %delay);
}

/// The unit's screen point in the plan view, or "" when the view shows no such point.
function Input::screenOf(%id)
{
   %at = getCameraPosOfPlayerWithId(%id);
   %x = getWord(%at, 0);
   %y = getWord(%at, 1);
   %w = getWord(PlanGui.getExtent(), 0);
   %h = getWord(PlanGui.getExtent(), 1);
   if (%x < 20 || %y < 20 || %x > %w - 80 || %y > %h - 80)
      return "";
   return mFloor(%x) SPC mFloor(%y);
}

/// Clicks the first unit of team 1 ($Input::unit, at the screen point $Input::at) once the plan view
/// has drawn it (asking every 100 ms, at most %tries times), then runs %next once it is selected.
function Input::selectUnit(%next, %tries)
{
   if (%tries $= "")
      %tries = 50;
   $Input::unit = getWord(getTeamUnitIdString(1, " "), 0);
   $Input::at = Input::screenOf($Input::unit);
   if ($Input::at $= "" && %tries > 0)
   {
      schedule(100, 0, "Input::selectUnit", %next, %tries - 1);
      return;
   }
   if ($Input::at $= "")
   {
      Input::fail("the plan view shows unit " @ $Input::unit @ " at " @ getCameraPosOfPlayerWithId($Input::unit) @
                  ", outside the view");
      return;
   }
   Input::say("click " @ $Input::at);
   Input::when("getSelectedPlayerId() == " @ $Input::unit, %next, 100);
}

/// Clicks "New match" in the main menu, then the player's match, and runs Input::planning once
/// the planning screen shows (600 ms on, so that the plan view has drawn its units).
function Input::menu()
{
   Input::clickControl(MainMenuNewMatch);
   Input::when("$Screens::current $= \"NewMatchGui\"", "Input::newMatch", 100);
}

function Input::newMatch()
{
   Input::clickControl(NewMatchPlayer);
   Input::when("$Screens::current $= \"PlanningGui\"", "Input::planning", 200, 600);
}
