// The level's floors in the shipped game's planning view, started by floors.sh with "-seed 7
// -turns 1 -exec" this file: the rooms' wood, the foyer space's tiles between the rooms, the
// walkable ground (the road and the lots) and the no-go ground around it; run from floorsYards.cs,
// in a level whose buildings have yards cut out of them, the yards' floor too. The planning view
// is captured as $Floors::shotName; "floors: SHOT" names the capture, and floors.pixels checks it.
// Every console error line of the run goes to the log SHOTErrors.log beside it.

if ($Floors::shotName $= "")
   $Floors::shotName = "planning";
// Every console error line of the run goes to a log beside the capture.
new ConsoleLogger(FloorsErrors, getUserDataDirectory() @ "/" @ $Floors::shotName @ "Errors.log", false);
FloorsErrors.level = "error";

function Floors::fail(%what)
{
   error("floors: " @ %what);
   quitWithErrorMessage("floors: " @ %what);
}

/// Runs %step once %condition holds, asking every 100 ms, at most %tries times.
function Floors::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
   {
      schedule(300, 0, %step);
      return;
   }
   if (%tries <= 0)
      Floors::fail("never came: " @ %condition);
   else
      schedule(100, 0, "Floors::when", %condition, %step, %tries - 1);
}

function Floors::start()
{
   MainMenuNewMatch.performClick();
   Floors::when("$Screens::current $= \"NewMatchGui\"", "Floors::newMatch", 20);
}

function Floors::newMatch()
{
   NewMatchPlayer.performClick();
   Floors::when("$Screens::current $= \"PlanningGui\"", "Floors::planning", 100);
}

function Floors::planning()
{
   // The whole block in view: the planning view opens close on the player's squad.
   Planning::setArea("0 -100 1700 1050");
   schedule(300, 0, "Floors::capture");
}

function Floors::capture()
{
   $Floors::shot = getUserDataDirectory() @ "/" @ $Floors::shotName @ ".png";
   screenShot($Floors::shot, "PNG");
   Floors::when("isFile($Floors::shot)", "Floors::done", 50);
}

function Floors::done()
{
   TurnFlow::say("floors: " @ $Floors::shot);
   quit();
}

Floors::when("$Screens::current $= \"MainMenuGui\"", "Floors::start", 50);
