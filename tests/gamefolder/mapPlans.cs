// The map screen over a plan, started by mapPlans.sh with "-seed N -turns 1 -exec" this file: in
// the player's planning the view is zoomed in by %wheel steps of the mouse wheel, the squad's first
// unit selected and given two waypoints, and the map opened; once its markers stand the map is
// captured. "map: shot ZOOM FILE" names the capture of each zoom (0 steps, then 7), "map: zone ZOOM
// X1 Y1 X2 Y2 X3 Y3 X4 Y4" the screen points of the game zone's corners, "map: plan ZOOM X Y ..."
// those of the unit and its two waypoints, "map: marker ZOOM X Y" each marker's centre, and
// "map: fault ..." what went wrong.

$MapPlans::zooms = "0 7";

function MapPlans::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
      schedule(300, 0, %step);
   else if (%tries <= 0)
      MapPlans::fault("never came: " @ %condition);
   else
      schedule(50, 0, "MapPlans::when", %condition, %step, %tries - 1);
}

function MapPlans::fault(%what)
{
   TurnFlow::say("map: fault " @ %what);
   quit();
}

function MapPlans::start()
{
   MainMenuNewMatch.performClick();
   MapPlans::when("$Screens::current $= \"NewMatchGui\"", "MapPlans::newMatch", 40);
}

function MapPlans::newMatch()
{
   NewMatchPlayer.performClick();
   $MapPlans::next = 0;
   MapPlans::when("$Screens::current $= \"PlanningGui\"", "MapPlans::planning", 4000);
}

/// The next zoom: the wheel steps, the first unit's plan, then the map.
function MapPlans::planning()
{
   if ($MapPlans::next >= getWordCount($MapPlans::zooms))
      return quit();
   $MapPlans::zoom = getWord($MapPlans::zooms, $MapPlans::next);
   $MapPlans::next++;
   for (%i = 0; %i < $MapPlans::zoom; %i++)
      mouseWheelUp();
   $MapPlans::unit = getWord(getTeamUnitIdString(1, " "), 0);
   selectPlayerById($MapPlans::unit);
   Planning::showUnit();
   %at = getUnitIdPos($MapPlans::unit);
   $MapPlans::points = getWord(%at, 0) SPC getWord(%at, 1);
   if ($MapPlans::next == 1)
   {
      // Two waypoints, to the east and then to the south-east of the unit, once.
      for (%i = 1; %i <= 2; %i++)
         addWaypointHere(getWord(%at, 0) + 60 * %i, getWord(%at, 1) + 40 * (%i - 1) * %i, false);
   }
   $MapPlans::points = $MapPlans::points SPC getWord(%at, 0) + 60 SPC getWord(%at, 1);
   $MapPlans::points = $MapPlans::points SPC getWord(%at, 0) + 120 SPC getWord(%at, 1) + 80;
   schedule(300, 0, "MapScreen::open");
   MapPlans::when("$Screens::current $= \"MapScreenGui\" && $MapScreen::markers !$= \"\"", "MapPlans::map", 200);
}

/// The screen point of game point (%x, %y) on the map.
function MapPlans::onMap(%x, %y)
{
   %screen = MapScreenTSCtrl.project(ostrimCoordToKorvexCoord(%x SPC %y SPC 0));
   return mFloor(getWord(%screen, 0)) SPC mFloor(getWord(%screen, 1));
}

function MapPlans::map()
{
   %file = getUserDataDirectory() @ "/map" @ $MapPlans::zoom @ ".png";
   screenShot(%file, "PNG");
   %zone = getGameZoneArea();
   %x1 = getWord(%zone, 0);
   %y1 = getWord(%zone, 1);
   %x2 = %x1 + getWord(%zone, 2);
   %y2 = %y1 + getWord(%zone, 3);
   TurnFlow::say("map: zone " @ $MapPlans::zoom SPC MapPlans::onMap(%x1, %y1) SPC MapPlans::onMap(%x2, %y1) SPC
                 MapPlans::onMap(%x2, %y2) SPC MapPlans::onMap(%x1, %y2));
   %plan = "";
   for (%i = 0; %i < 3; %i++)
      %plan = %plan SPC MapPlans::onMap(getWord($MapPlans::points, 2 * %i), getWord($MapPlans::points, 2 * %i + 1));
   TurnFlow::say("map: plan " @ $MapPlans::zoom @ %plan);
   foreach$ (%id in $MapScreen::markers)
      TurnFlow::say("map: marker " @ $MapPlans::zoom SPC ("MapMarker" @ %id).getGlobalCenter());
   MapPlans::when("isFile(\"" @ %file @ "\")", "MapPlans::shot", 100);
   $MapPlans::file = %file;
}

function MapPlans::shot()
{
   TurnFlow::say("map: shot " @ $MapPlans::zoom SPC $MapPlans::file);
   MapScreen::close();
   MapPlans::when("$Screens::current $= \"PlanningGui\"", "MapPlans::planning", 100);
}

MapPlans::when("$Screens::current $= \"MainMenuGui\"", "MapPlans::start", 100);
