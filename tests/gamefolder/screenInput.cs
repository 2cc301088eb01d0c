// The screens under a player's mouse and keys, started by screenInput.sh with "-seed 7 -turns 2
// -exec" this file; inputSteps.cs names each input and inputDriver.sh gives it with xdotool.
//
// No button is under a button of the screen before: for each button that opens another screen, no
// button, field or minimap of that screen lies under it (the views under a screen's first moment
// take no press). Then double clicks, each followed by a look at the screen it opened a second
// later: "New match" opens the new match screen and starts nothing; "Back" of the map screen, with
// a unit selected, gives the planning view no waypoint; "Continue" after the first turn's playback
// opens the second turn's planning, which neither ends the turn nor places a waypoint.
// Every console error and warning line of the run goes to inputErrors.log.

new ConsoleLogger(InputErrors, getUserDataDirectory() @ "/inputErrors.log", false);
InputErrors.level = "warning";

exec(filePath($Game::Exec) @ "/inputSteps.cs");
$Input::name = "screenInput";

// The button, and the screen it opens.
$Layout::step[0] = "MainMenuNewMatch NewMatchGui";
$Layout::step[1] = "NewMatchBack MainMenuGui";
$Layout::step[2] = "NewMatchPlayer PlanningGui";
$Layout::step[3] = "NewMatchWatch PlanningGui";
$Layout::step[4] = "PlanEndTurn PlaybackGui";
$Layout::step[5] = "PlanMapButton MapScreenGui";
$Layout::step[6] = "MapScreenBack PlanningGui";
$Layout::step[7] = "PlaybackContinue PlanningGui";
$Layout::step[8] = "PlaybackContinue EndOfMatchGui";
$Layout::step[9] = "EndOfMatchMenu MainMenuGui";

/// The controls of %control and below it that act on a press: buttons, text fields, the minimap.
function Layout::pressable(%control)
{
   %found = "";
   for (%i = 0; %i < %control.getCount(); %i++)
   {
      %child = %control.getObject(%i);
      %class = %child.getClassName();
      if (%class $= "GuiButtonCtrl" || %class $= "GuiTextEditCtrl" || %class $= "GuiMinimapCtrl")
         %found = trim(%found SPC %child.getId());
      %found = trim(%found SPC Layout::pressable(%child));
   }
   return %found;
}

function Layout::overlap(%a, %b)
{
   %ax = getWord(%a.getGlobalPosition(), 0);
   %ay = getWord(%a.getGlobalPosition(), 1);
   %bx = getWord(%b.getGlobalPosition(), 0);
   %by = getWord(%b.getGlobalPosition(), 1);
   return %ax < %bx + getWord(%b.getExtent(), 0) && %bx < %ax + getWord(%a.getExtent(), 0) &&
          %ay < %by + getWord(%b.getExtent(), 1) && %by < %ay + getWord(%a.getExtent(), 1);
}

function Input::layout()
{
   for (%i = 0; $Layout::step[%i] !$= ""; %i++)
   {
      %button = getWord($Layout::step[%i], 0);
      %screen = getWord($Layout::step[%i], 1);
      foreach$ (%control in Layout::pressable(%screen))
         if (Layout::overlap(%button, %control))
            Input::fail(%button.getName() @ " lies over " @ %control.getName() @ " of " @ %screen @ ", which it opens");
   }
   Input::say("layout checked, " @ %i @ " steps");
   Input::doubleClickControl(MainMenuNewMatch);
   Input::when("$Screens::current $= \"NewMatchGui\"", "Input::checkNewMatch", 100, 1200);
}

/// A second after the double click on "New match" its screen is open and no match started.
function Input::checkNewMatch()
{
   if ($Screens::current !$= "NewMatchGui" || $Game::Mode !$= "")
      Input::fail("a double click on New match went on to " @ $Screens::current @ " (mode \"" @ $Game::Mode @ "\")");
   Input::say("new match untouched");
   Input::clickControl(NewMatchPlayer);
   Input::when("$Screens::current $= \"PlanningGui\"", "Input::planning", 200);
}

function Input::planning()
{
   Input::selectUnit("Input::toMap");
}

function Input::toMap()
{
   Input::say("key m");
   Input::when("$Screens::current $= \"MapScreenGui\"", "Input::backFromMap", 100);
}

/// The map screen's "Back" lies over the plan view, where the selected unit would take a waypoint.
function Input::backFromMap()
{
   Input::doubleClickControl(MapScreenBack);
   Input::when("$Screens::current $= \"PlanningGui\"", "Input::checkAfterMap", 100, 1200);
}

function Input::checkAfterMap()
{
   if ($Screens::current !$= "PlanningGui" || $Planning::waypoints !$= "")
      Input::fail("a double click on the map's Back placed the waypoints \"" @ $Planning::waypoints @ "\" on " @
                  $Screens::current);
   Input::say("planning untouched by the map's back");
   Input::clickControl(PlanEndTurn);
   Input::when("$Screens::current $= \"PlaybackGui\" && $Outcome::reachedEnd && !Match.playing", "Input::pressContinue", 900);
}

function Input::pressContinue()
{
   Input::doubleClickControl(PlaybackContinue);
   Input::when("$Screens::current $= \"PlanningGui\" && $TurnFlow::turn == 1", "Input::checkAfterContinue", 300, 1200);
}

function Input::checkAfterContinue()
{
   if ($Screens::current !$= "PlanningGui" || $Planning::ended || $Planning::waypoints !$= "")
      Input::fail("a double click on Continue left the second turn's planning on " @ $Screens::current @ " (ended " @
                  $Planning::ended @ ", waypoints \"" @ $Planning::waypoints @ "\")");
   Input::say("second turn's planning untouched");
   InputErrors.detach();
   Input::say("done");
   // The planner may still plan the second turn: onExit stops its worker.
   quit();
}

Input::when("$Screens::current $= \"MainMenuGui\"", "Input::layout", 100);
