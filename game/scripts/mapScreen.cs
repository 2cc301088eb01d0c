// The map screen: the whole block from above ("MapScreenGui" with its view "MapScreenTSCtrl"),
// opened with M from planning and closed with M or "Back". A marker stands over each living unit,
// its team's dot (the minimap's); a click on a marker of the player's squad selects the unit.

function MapScreen::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %screen = new GuiControl(MapScreenGui)
   {
      profile = GameBackdropProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   %screen.add(new MapTSCtrl(MapScreenTSCtrl)
   {
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   });
   %screen.add(Screens::button(MapScreenBack, "Back (M)", 10, 10, 120, "MapScreen::close();"));
   %screen.add(Screens::label(MapSideText, "", 140, 18, 300, 20));
}
MapScreen::build();

new ActionMap(MapScreenKeys);
// Action maps call global functions only.
MapScreenKeys.bind(keyboard, "m", "mapScreenKey");

function MapScreenGui::onWake(%this)
{
   MapScreenKeys.push();
}

function MapScreenGui::onSleep(%this)
{
   MapScreenKeys.pop();
}

/// Opens the map over the block: the map camera controller takes the view's camera straight above
/// the middle of the game zone, looking down with the world's y up the screen as in the plan view
/// and the minimap, and comes down until the zone fills the view with a margin (no lower than the
/// controller's own zoom floor, 180 up).
function MapScreen::open()
{
   if ($Screens::current !$= "PlanningGui")
      return;
   Screens::sayPlayerSide(MapSideText);
   Screens::show(MapScreenGui);
   $gCamConControllingCamera = true;
   // The map has no city text: the controller's zoom frames leave it alone.
   $cityTextDisabled = true;
   // A controller's reset puts the camera 100 beyond the target along the world's y and 300 above
   // it. A new controller's basis has its up along the world's y, so a tilt of 100 takes the camera
   // straight above the target at the same distance, where the controller keeps its top-down basis.
   if (isObject(MapCamera))
      MapCamera.delete();
   new CamCon(MapCamera);
   MapCamera.reset();
   MapCamera.tiltCameraMove(0, 100);
   %centre = MapScreen::blockCentre();
   MapCamera.lookAt2DPos(getWord(%centre, 0), getWord(%centre, 1));
   $MapScreen::height = MapScreen::zoneHeight();
   MapCamera.setCamZVel($MapScreen::height < 300 ? -$MapScreen::zoomSpeed : 0);
   cancel($MapScreen::markerSchedule);
   $MapScreen::markerSchedule = schedule(50, 0, "MapScreen::settle", 100);
}

/// How fast the map camera comes down, world units a second: slow enough that a long frame takes it
/// little below where it stops.
$MapScreen::zoomSpeed = 200;

/// The height above the ground from which the view, with the game camera's vertical field of view,
/// shows the whole game zone with a twentieth to spare on each side.
function MapScreen::zoneHeight()
{
   %zone = getGameZoneArea();
   %halfWidth = getWord(%zone, 2) * 0.1 / 2 * 1.1;
   %halfHeight = getWord(%zone, 3) * 0.1 / 2 * 1.1;
   %aspect = getWord(MapScreenTSCtrl.getExtent(), 0) / getWord(MapScreenTSCtrl.getExtent(), 1);
   %half = %halfWidth / %aspect > %halfHeight ? %halfWidth / %aspect : %halfHeight;
   %fov = mDegToRad(ServerConnection.getControlCameraFov());
   return %half / mTan(%fov / 2);
}

/// Stops the camera at the zone's height (asking every 50 ms, at most %tries times), then puts the
/// markers where the view shows the units once it has drawn from there.
function MapScreen::settle(%tries)
{
   if ($Screens::current !$= "MapScreenGui")
      return;
   %camera = ServerConnection.getControlObject();
   %z = isObject(%camera) ? getWord(%camera.getPosition(), 2) : 0;
   if (%tries > 0 && %z > $MapScreen::height && %z >= 180)
   {
      $MapScreen::markerSchedule = schedule(50, 0, "MapScreen::settle", %tries - 1);
      return;
   }
   MapCamera.setCamZVel(0);
   $MapScreen::markerSchedule = schedule(250, 0, "MapScreen::placeMarkers");
}

/// Puts a marker over each living unit at its point on the map: a 14-pixel dot of its team's colour
/// (team 1's blue, the others' orange, as on the minimap), a button that selects the unit when it
/// is one of the player's.
function MapScreen::placeMarkers()
{
   MapScreen::clearMarkers();
   if ($Screens::current !$= "MapScreenGui")
      return;
   $MapScreen::markers = "";
   foreach$ (%id in trim(getTeamUnitIdString(1, " ") SPC getTeamUnitIdString(2, " ")))
   {
      if (!getUnitIdIsAlive(%id))
         continue;
      %pos = getUnitIdPos(%id);
      %screen = MapScreenTSCtrl.project(ostrimCoordToKorvexCoord(getWord(%pos, 0) SPC getWord(%pos, 1) SPC 0));
      %depth = getWord(%screen, 2);
      if (%depth <= 0 || %depth >= 1)
         continue;
      %face = getUnitIdTeam(%id) == 1 ? "Green" : "Red";
      %marker = new GuiBitmapButtonCtrl("MapMarker" @ %id)
      {
         position = (mFloor(getWord(%screen, 0)) - 7) SPC (mFloor(getWord(%screen, 1)) - 7);
         extent = "14 14";
         bitmap = "core/art/VL2_Minimap/VL2_Minimap_Unit" @ %face;
         useStates = false;
         command = "MapScreen::pickUnit(" @ %id @ ");";
      };
      MapScreenGui.add(%marker);
      $MapScreen::markers = trim($MapScreen::markers SPC %id);
   }
}

function MapScreen::clearMarkers()
{
   foreach$ (%id in $MapScreen::markers)
      if (isObject("MapMarker" @ %id))
         ("MapMarker" @ %id).delete();
   $MapScreen::markers = "";
}

/// A click on unit %id's marker: one of the player's squad becomes the selected unit.
function MapScreen::pickUnit(%id)
{
   if (getUnitIdTeam(%id) == $Planning::team)
      selectPlayerById(%id);
}

/// The middle of the game zone in the world, where the view draws it: a tenth of the ground's units,
/// the ground's y running down from the zone's far edge.
function MapScreen::blockCentre()
{
   %zone = getGameZoneArea();
   %x = getWord(%zone, 0) + getWord(%zone, 2) / 2;
   %y = getWord(%zone, 3) / 2;
   return %x * 0.1 SPC %y * 0.1;
}

function MapScreen::close()
{
   if ($Screens::current !$= "MapScreenGui")
      return;
   // The planning camera takes the view back.
   cancel($MapScreen::markerSchedule);
   MapScreen::clearMarkers();
   $gCamConControllingCamera = false;
   Screens::show(PlanningGui);
}

function mapScreenKey(%down)
{
   if (%down)
      MapScreen::close();
}
