// Walks every screen of the shipped game in a window, as a player meets them, started by
// screenWalk.sh with "-seed 7 -turns 1 -exec" this file: the main menu, a new match, planning, the
// map screen, the planner's progress on the other side, "End turn" and the turn's playback, the end
// of the match, and the main menu showing the error of a level that will not generate and of a
// squad naming a unit kind that does not exist. Each screen is captured with the engine's
// screenshot; screenWalk.sh checks pixels in them. Every console error and warning line of the run
// up to the first of those errors goes to errors.log beside the shots.

$Walk::dir = getUserDataDirectory() @ "/screenWalk";
createPath($Walk::dir @ "/");
new ConsoleLogger(WalkErrors, $Walk::dir @ "/errors.log", false);
WalkErrors.level = "warning";

function Walk::say(%line)
{
   TurnFlow::say("walk: " @ %line);
}

function Walk::fail(%what)
{
   error("screenWalk: " @ %what);
   quitWithErrorMessage("screenWalk: " @ %what);
}

/// Captures the screen as %name and runs %step once the capture is written (the engine writes it at
/// the end of a frame).
function Walk::shot(%name, %step)
{
   %file = $Walk::dir @ "/" @ %name @ ".png";
   screenShot(%file, "PNG");
   Walk::when("isFile(\"" @ %file @ "\")", %step, 50);
}

/// Runs %step once %condition holds, asking every 100 ms, at most %tries times.
function Walk::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
   {
      schedule(300, 0, %step);
      return;
   }
   if (%tries <= 0)
      Walk::fail("never came: " @ %condition);
   else
      schedule(100, 0, "Walk::when", %condition, %step, %tries - 1);
}

function Walk::menu()
{
   // A canvas is as large as its window from the moment it is made.
   %mode = getWords(Canvas.getVideoMode(), 0, 1);
   if ($Screens::extentAtStart !$= %mode)
      Walk::fail("the canvas began at " @ $Screens::extentAtStart @ " in a window of " @ %mode);
   Walk::say("canvas " @ Canvas.getExtent());
   Walk::shot("menu", "Walk::toNewMatch");
}

function Walk::toNewMatch()
{
   MainMenuNewMatch.performClick();
   Walk::when("$Screens::current $= \"NewMatchGui\"", "Walk::newMatch", 20);
}

function Walk::newMatch()
{
   Walk::shot("newMatch", "Walk::start");
}

function Walk::start()
{
   NewMatchPlayer.performClick();
   Walk::when("$Screens::current $= \"PlanningGui\"", "Walk::planning", 100);
}

/// Planning: a unit of team 1 is selected and given two waypoints, as the plan view's clicks would
/// (the plan view's mouse call at the unit, then at the ground points under two screen points beside
/// it), once the planning camera shows the unit. "walk: waypoint X Y" names each screen point, where
/// screenWalk.sh looks for the waypoint drawn.
function Walk::planning(%tries)
{
   if (%tries $= "")
   {
      %tries = 50;
      // A wider view than the one planning opens with, round the unit: the checks look for both
      // teams' units and every floor and light tone.
      %pos = getUnitIdPos(getWord(getTeamUnitIdString(1, " "), 0));
      %x = getWord(%pos, 0);
      %y = getWord(%pos, 1);
      Planning::setArea(%x - 400 SPC %y - 400 SPC %x + 400 SPC %y + 400);
      // The screen points below come from the view's last drawn camera.
      schedule(300, 0, "Walk::planning", %tries);
      return;
   }
   %unit = getWord(getTeamUnitIdString(1, " "), 0);
   %at = getCameraPosOfPlayerWithId(%unit);
   %x = mFloor(getWord(%at, 0));
   %y = mFloor(getWord(%at, 1));
   if (%x < 20 || %y < 20 || %x > 480 || %y > 480)
   {
      if (%tries <= 0)
         Walk::fail("the plan view never showed unit " @ %unit @ " (at " @ %at @ ")");
      else
         schedule(100, 0, "Walk::planning", %tries - 1);
      return;
   }
   %pos = getUnitIdPos(%unit);
   leftMouseDown(getWord(%pos, 0), getWord(%pos, 1), 1);
   if (getSelectedPlayerId() != %unit)
      Walk::fail("unit " @ %unit @ " is not selected");
   foreach$ (%point in (%x + 60) @ "," @ %y SPC (%x + 60) @ "," @ (%y + 60))
   {
      %screen = strreplace(%point, ",", " ");
      %ground = cameraToWorldCoords(%screen);
      leftMouseDown(getWord(%ground, 0), getWord(%ground, 1), 1);
      Walk::say("waypoint " @ %screen);
   }
   if (getWordCount($Planning::waypoints) != 2)
      Walk::fail("the plan holds the waypoints " @ $Planning::waypoints);
   Walk::shot("planning", "Walk::toMap");
}

function Walk::toMap()
{
   MapScreen::open();
   // The map camera comes down to the zone's height and stops, then the markers go over the units:
   // the capture waits for them, however long the frames take to bring the camera down.
   Walk::when("$Screens::current $= \"MapScreenGui\" && $MapScreen::markers !$= \"\"", "Walk::map", 100);
}

/// The map shows the block the way up the plan view and the minimap show it: the game zone's top
/// left corner (the road's end) above and left of its bottom right corner.
function Walk::map()
{
   %zone = getGameZoneArea();
   %x = getWord(%zone, 0);
   %y = getWord(%zone, 1);
   %topLeft = MapScreenTSCtrl.project(ostrimCoordToKorvexCoord(%x SPC %y SPC 0));
   %bottomRight = MapScreenTSCtrl.project(ostrimCoordToKorvexCoord(%x + getWord(%zone, 2) SPC %y + getWord(%zone, 3) SPC 0));
   if (getWord(%topLeft, 0) >= getWord(%bottomRight, 0) || getWord(%topLeft, 1) >= getWord(%bottomRight, 1))
      Walk::fail("the map shows the game zone's corners at " @ %topLeft @ " and " @ %bottomRight);
   Walk::shot("map", "Walk::endTurn");
}

/// Back on the planning screen the planner's progress on the other side is shown. It is captured
/// before "End turn": a planner already done lets the click start the turn's playback at once.
function Walk::endTurn()
{
   MapScreen::close();
   Walk::when("$Screens::current $= \"PlanningGui\"", "Walk::plannerShown", 20);
}

function Walk::plannerShown()
{
   Walk::shot("planner", "Walk::pressEndTurn");
}

/// "End turn": the turn plays once the planner is done.
function Walk::pressEndTurn()
{
   PlanEndTurn.performClick();
   Walk::waitForPlayback();
}

function Walk::waitForPlayback()
{
   Walk::when("$Screens::current $= \"PlaybackGui\" && getOutcomePlaybackTime() > 500", "Walk::playback", 600);
}

function Walk::playback()
{
   Walk::shot("playback", "Walk::finish");
}

function Walk::finish()
{
   PlaybackContinue.performClick();
   Walk::when("$Screens::current $= \"EndOfMatchGui\"", "Walk::end", 50);
}

/// The end says the match is drawn (no unit falls in the walk's turn), with each side's units
/// standing of the four dealt and its kills.
function Walk::end()
{
   %want = "Draw|You (blue): 4 of 4 standing, 0 kills|The planner (orange): 4 of 4 standing, 0 kills";
   %got = EndOfMatchWinner.text @ "|" @ EndOfMatchSide1.text @ "|" @ EndOfMatchSide2.text;
   if (%got !$= %want)
      Walk::fail("the end of the match says \"" @ %got @ "\", not \"" @ %want @ "\"");
   if (PlanSideText.text !$= "You play blue (team 1)" || PlanSideText.profile.getName() !$= "GameTeam1LabelProfile")
      Walk::fail("planning says \"" @ PlanSideText.text @ "\" of the player's side");
   Walk::shot("end", "Walk::back");
}

function Walk::back()
{
   EndOfMatchMenu.performClick();
   Walk::when("$Screens::current $= \"MainMenuGui\"", "Walk::badLevel", 20);
}

/// A level that will not generate (no lots in the block): the error it meets is logged and shown on
/// the main menu, never a blank screen. From here errors are the walk's own doing: they are no
/// longer collected.
function Walk::badLevel()
{
   WalkErrors.detach();
   $Walk::lots = $City::Lots;
   $City::Lots = 0;
   MainMenuNewMatch.performClick();
   Walk::when("$Screens::current $= \"NewMatchGui\"", "Walk::startBadLevel", 20);
}

function Walk::startBadLevel()
{
   NewMatchPlayer.performClick();
   Walk::when("$Screens::current $= \"MainMenuGui\" && MainMenuError.text !$= \"\"", "Walk::badLevelShown", 50);
}

function Walk::badLevelShown()
{
   $City::Lots = $Walk::lots;
   if (strstr(MainMenuError.text, "$City::Lots") < 0)
      Walk::fail("the main menu shows \"" @ MainMenuError.text @ "\" for a level that does not generate");
   else
      Walk::shot("failed", "Walk::badSquad");
}

/// A squad naming a unit kind no datablock defines: the main menu names it.
function Walk::badSquad()
{
   $Walk::squad = $Game::Squad;
   $Game::Squad = "Rifleman Sapper";
   MainMenuNewMatch.performClick();
   Walk::when("$Screens::current $= \"NewMatchGui\"", "Walk::startBadSquad", 20);
}

function Walk::startBadSquad()
{
   NewMatchPlayer.performClick();
   Walk::when("$Screens::current $= \"MainMenuGui\" && MainMenuError.text !$= \"\"", "Walk::badSquadShown", 50);
}

function Walk::badSquadShown()
{
   $Game::Squad = $Walk::squad;
   if (strstr(MainMenuError.text, "\"Sapper\"") < 0)
      Walk::fail("the main menu shows \"" @ MainMenuError.text @ "\" for a squad of a missing unit kind");
   else
      Walk::again();
}

/// With the lots set again a new match starts, and the main menu no longer holds the old error.
function Walk::again()
{
   MainMenuNewMatch.performClick();
   Walk::when("$Screens::current $= \"NewMatchGui\"", "Walk::startAgain", 20);
}

function Walk::startAgain()
{
   NewMatchPlayer.performClick();
   Walk::when("$Screens::current $= \"PlanningGui\"", "Walk::startedAgain", 100);
}

function Walk::startedAgain()
{
   if (MainMenuError.text !$= "")
      Walk::fail("the main menu still shows \"" @ MainMenuError.text @ "\" after a match started");
   else
      Walk::done();
}

function Walk::done()
{
   Walk::say("done " @ $Walk::dir);
   quit();
}

Walk::when("$Screens::current $= \"MainMenuGui\"", "Walk::menu", 50);
