// The player's squad in the planning view at its opening zoom, started by planningUnits.sh with
// "-seed N -turns 1 -exec" this file: the view is captured, and every unit of team 1 it shows is
// clicked on its model with xdotool, then on its marker (the square planningUnits.sh finds
// beside it in the capture), and must be the selected unit after each click (deselected between
// clicks). "input: unit SHOT ID X Y" names the capture and each unit's screen point, where
// planningUnits.sh measures the model drawn; at least one unit of the squad must be in view.

new ConsoleLogger(InputErrors, getUserDataDirectory() @ "/inputErrors.log", false);
InputErrors.level = "warning";

exec(filePath($Game::Exec) @ "/inputSteps.cs");
$Input::name = "planningUnits";

/// The units of team 1 the view shows, and the capture of it.
function Input::planning()
{
   $Input::shown = "";
   foreach$ (%id in getTeamUnitIdString(1, " "))
   {
      %at = Input::screenOf(%id);
      if (%at !$= "")
      {
         $Input::shown = trim($Input::shown SPC %id);
         $Input::point[%id] = %at;
      }
   }
   if ($Input::shown $= "")
      return Input::fail("the planning view shows none of team 1's units");
   $Input::file = getUserDataDirectory() @ "/planning.png";
   screenShot($Input::file, "PNG");
   Input::when("isFile($Input::file)", "Input::named", 50);
}

function Input::named()
{
   foreach$ (%id in $Input::shown)
      Input::say("unit " @ $Input::file SPC %id SPC $Input::point[%id]);
   $Input::next = 0;
   Input::clickNext();
}

/// Clicks the next shown unit on its model, once none is selected.
function Input::clickNext()
{
   if ($Input::next >= getWordCount($Input::shown))
   {
      $Input::next = 0;
      Input::clickNextMarker();
      return;
   }
   Planning::deselect();
   %id = getWord($Input::shown, $Input::next);
   $Input::next++;
   Input::say("click " @ $Input::point[%id]);
   Input::when("getSelectedPlayerId() == " @ %id, "Input::clickNext", 100);
}

/// Clicks the next shown unit on its marker, at the point planningUnits.sh found in the capture.
function Input::clickNextMarker()
{
   if ($Input::next >= getWordCount($Input::shown))
   {
      Input::say("done " @ getWordCount($Input::shown) @ " units selected by a click on the model and on the marker");
      quit();
      return;
   }
   %id = getWord($Input::shown, $Input::next);
   $Input::markerFile = getUserDataDirectory() @ "/marker" @ %id @ ".txt";
   Input::when("isFile($Input::markerFile)", "Input::clickMarker", 100);
}

function Input::clickMarker()
{
   %id = getWord($Input::shown, $Input::next);
   $Input::next++;
   %reader = new FileObject();
   %at = %reader.openForRead($Input::markerFile) ? trim(%reader.readLine()) : "";
   %reader.delete();
   if (getWordCount(%at) != 2)
      return Input::fail("no marker is drawn beside unit " @ %id @ " (" @ %at @ ")");
   Planning::deselect();
   Input::say("click " @ %at);
   Input::when("getSelectedPlayerId() == " @ %id, "Input::clickNextMarker", 100);
}

Input::when("$Screens::current $= \"MainMenuGui\"", "Input::menu", 100);
