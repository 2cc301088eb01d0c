// The minimap's walls, started by minimapWalls.sh with "-seed N -turns 1 -verbose -exec" this file,
// in the player's planning or, with "-aivsai", in the planners' first turn that the player watches:
// the minimap is captured and "mm: box X Y W H" gives its screen rectangle, "mm: zone X Y W H" the
// game zone, each wall's outline goes to the console log (wallDump),
// "mm: shot FILE" the capture and "mm: fault ..." what went wrong.

function MinimapWalls::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
      schedule(500, 0, %step);
   else if (%tries <= 0)
      MinimapWalls::fault("never came: " @ %condition);
   else
      schedule(50, 0, "MinimapWalls::when", %condition, %step, %tries - 1);
}

function MinimapWalls::fault(%what)
{
   TurnFlow::say("mm: fault " @ %what);
   quit();
}

function MinimapWalls::start()
{
   MainMenuNewMatch.performClick();
   MinimapWalls::when("$Screens::current $= \"NewMatchGui\"", "MinimapWalls::newMatch", 40);
}

function MinimapWalls::newMatch()
{
   NewMatchPlayer.performClick();
   MinimapWalls::when("$Screens::current $= \"PlanningGui\"", "MinimapWalls::capture", 4000);
}

function MinimapWalls::capture()
{
   %file = getUserDataDirectory() @ "/minimap.png";
   screenShot(%file, "PNG");
   TurnFlow::say("mm: box " @ PlanMinimap.getGlobalPosition() SPC PlanMinimap.getExtent());
   TurnFlow::say("mm: zone " @ getGameZoneArea());
   wallDump(0);
   $MinimapWalls::file = %file;
   MinimapWalls::when("isFile(\"" @ %file @ "\")", "MinimapWalls::shot", 100);
}

function MinimapWalls::shot()
{
   TurnFlow::say("mm: shot " @ $MinimapWalls::file);
   quit();
}

if ($Game::AIvsAI)
   MinimapWalls::when("$Screens::current $= \"PlanningGui\"", "MinimapWalls::capture", 4000);
else
   MinimapWalls::when("$Screens::current $= \"MainMenuGui\"", "MinimapWalls::start", 100);
