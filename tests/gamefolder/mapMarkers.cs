// The map screen's unit markers, as a player uses them, started by mapMarkers.sh with
// "-seed N -turns 1 -exec" this file: from planning, M opens the map; once its markers stand the
// view is captured, and the marker of the first unit of team 1 is clicked with xdotool, after
// which that unit must be the selected one. "input: marker SHOT ID TEAM X Y" names the capture and
// each marker's centre, where mapMarkers.sh looks for the team's dot.

new ConsoleLogger(InputErrors, getUserDataDirectory() @ "/inputErrors.log", false);
InputErrors.level = "warning";

exec(filePath($Game::Exec) @ "/inputSteps.cs");
$Input::name = "mapMarkers";

function Input::planning()
{
   Planning::deselect();
   Input::say("key m");
   Input::when("$Screens::current $= \"MapScreenGui\" && $MapScreen::markers !$= \"\"", "Input::map", 100);
}

function Input::map()
{
   $Input::file = getUserDataDirectory() @ "/map.png";
   screenShot($Input::file, "PNG");
   Input::when("isFile($Input::file)", "Input::named", 50);
}

function Input::named()
{
   $Input::unit = "";
   foreach$ (%id in $MapScreen::markers)
   {
      %marker = "MapMarker" @ %id;
      %at = %marker.getGlobalCenter();
      Input::say("marker " @ $Input::file SPC %id SPC getUnitIdTeam(%id) SPC %at);
      if ($Input::unit $= "" && getUnitIdTeam(%id) == 1)
      {
         $Input::unit = %id;
         $Input::at = %at;
      }
   }
   if ($Input::unit $= "")
      return Input::fail("the map shows no marker of team 1's units");
   if (getSelectedPlayerId() == $Input::unit)
      return Input::fail("unit " @ $Input::unit @ " is selected before its marker is clicked");
   Input::say("click " @ $Input::at);
   Input::when("getSelectedPlayerId() == " @ $Input::unit, "Input::done", 100);
}

function Input::done()
{
   Input::say("done unit " @ $Input::unit @ " selected by a click on its marker");
   quit();
}

Input::when("$Screens::current $= \"MainMenuGui\"", "Input::menu", 100);
