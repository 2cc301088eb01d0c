// The minimap's frame round the planning camera's view, started by minimapFrame.sh with
// "-seed N -turns 1 -exec" this file: in the player's planning the camera's view is put in the
// middle of the game zone, across its left and right edges and over two corners, and each view is
// captured. "mf: box X Y W H" gives the minimap's screen rectangle, "mf: shot NAME FILE VIEW" a
// capture with the camera's view as it was, "mf: fault ..." what went wrong.

function MinimapFrame::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
      schedule(500, 0, %step);
   else if (%tries <= 0)
      MinimapFrame::fault("never came: " @ %condition);
   else
      schedule(50, 0, "MinimapFrame::when", %condition, %step, %tries - 1);
}

function MinimapFrame::fault(%what)
{
   TurnFlow::say("mf: fault " @ %what);
   quit();
}

function MinimapFrame::start()
{
   MainMenuNewMatch.performClick();
   MinimapFrame::when("$Screens::current $= \"NewMatchGui\"", "MinimapFrame::newMatch", 40);
}

function MinimapFrame::newMatch()
{
   NewMatchPlayer.performClick();
   MinimapFrame::when("$Screens::current $= \"PlanningGui\"", "MinimapFrame::planning", 4000);
}

function MinimapFrame::planning()
{
   TurnFlow::say("mf: box " @ PlanMinimap.getGlobalPosition() SPC PlanMinimap.getExtent());
   %zone = getGameZoneArea();
   %x0 = getWord(%zone, 0);
   %y0 = getWord(%zone, 1);
   %x1 = %x0 + getWord(%zone, 2);
   %y1 = %y0 + getWord(%zone, 3);
   %cx = (%x0 + %x1) / 2;
   %cy = (%y0 + %y1) / 2;
   // Views as a player reaches them by panning (the camera may go a zone's size past the zone).
   $MinimapFrame::count = 0;
   MinimapFrame::add("middle", %cx, %cy, 300);
   MinimapFrame::add("left", %x0, %cy, 300);
   MinimapFrame::add("right", %x1, %cy, 300);
   MinimapFrame::add("topLeft", %x0, %y0, 400);
   MinimapFrame::add("bottomRight", %x1 + 200, %y1 + 200, 400);
   MinimapFrame::view(0);
}

/// A view of 2 x %half game units round (%x, %y).
function MinimapFrame::add(%name, %x, %y, %half)
{
   %n = $MinimapFrame::count;
   $MinimapFrame::name[%n] = %name;
   $MinimapFrame::view[%n] = %x - %half SPC %y - %half SPC %x + %half SPC %y + %half;
   $MinimapFrame::count = %n + 1;
}

function MinimapFrame::view(%i)
{
   if (%i >= $MinimapFrame::count)
   {
      quit();
      return;
   }
   %v = $MinimapFrame::view[%i];
   setCurrentCameraArea(getWord(%v, 0), getWord(%v, 1), getWord(%v, 2), getWord(%v, 3));
   $MinimapFrame::at = %i;
   schedule(500, 0, "MinimapFrame::capture");
}

function MinimapFrame::capture()
{
   %i = $MinimapFrame::at;
   %file = getUserDataDirectory() @ "/frame" @ %i @ ".png";
   screenShot(%file, "PNG");
   $MinimapFrame::file = %file;
   $MinimapFrame::shown = getCurrentCameraArea();
   MinimapFrame::when("isFile(\"" @ %file @ "\")", "MinimapFrame::shot", 100);
}

function MinimapFrame::shot()
{
   %i = $MinimapFrame::at;
   TurnFlow::say("mf: shot " @ $MinimapFrame::name[%i] SPC $MinimapFrame::file SPC
                 strreplace($MinimapFrame::shown, ",", ""));
   MinimapFrame::view(%i + 1);
}

MinimapFrame::when("$Screens::current $= \"MainMenuGui\"", "MinimapFrame::start", 100);
