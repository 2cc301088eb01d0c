// The unit models in the shipped game's own views, started by unitModels.sh with "-seed 7 -turns 1
// -exec" this file: in the planning view and in the turn's playback (paused at the turn's start),
// a unit of each team that stands inside a building is drawn there, at its unit's world point, in
// its team's colour. For each shot "models: SHOT X1 Y1 X2 Y2" names the capture and the screen
// points of team 1's and team 2's unit; unitModels.sh checks the pixels round them.

$Models::dir = getUserDataDirectory() @ "/unitModels";
createPath($Models::dir @ "/");

function Models::fail(%what)
{
   error("unitModels: " @ %what);
   quitWithErrorMessage("unitModels: " @ %what);
}

/// Runs %step once %condition holds, asking every 100 ms, at most %tries times.
function Models::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
   {
      schedule(300, 0, %step);
      return;
   }
   if (%tries <= 0)
      Models::fail("never came: " @ %condition);
   else
      schedule(100, 0, "Models::when", %condition, %step, %tries - 1);
}

/// True when game point %at lies inside a building of the city block, 10 units clear of its walls.
function Models::inBuilding(%at)
{
   %x = getWord(%at, 0);
   %y = getWord(%at, 1);
   %in = $City::BuildingInset + 10;
   for (%lot = 0; %lot < $City::Lots; %lot++)
   {
      %left = $City::Margin + %lot * ($City::LotWidth + $City::LotGap);
      if (%x > %left + %in && %x < %left + $City::LotWidth - %in && %y > $City::LotTop + %in &&
          %y < $City::LotTop + $City::LotDepth - %in)
         return true;
   }
   return false;
}

/// The first unit of %team standing inside a building at the turn's start.
function Models::unitInside(%team)
{
   %ids = getTeamUnitIdString(%team, " ");
   for (%i = 0; %i < getWordCount(%ids); %i++)
   {
      %id = getWord(%ids, %i);
      if (Models::inBuilding(getUnitIdPos(%id)))
         return %id;
   }
   Models::fail("no unit of team " @ %team @ " stands inside a building");
   return "";
}

/// The screen point of the unit's body in %view: its game position a little above the floor,
/// turned into the world by the engine's own conversion.
function Models::screenPoint(%view, %at)
{
   %world = ostrimCoordToKorvexCoord(getWord(%at, 0) SPC getWord(%at, 1) SPC 4);
   %screen = %view.project(%world);
   return mFloor(getWord(%screen, 0)) SPC mFloor(getWord(%screen, 1));
}

/// Captures the screen as %name with the two units' points in %view, then runs %step.
function Models::shot(%name, %view, %step)
{
   %file = $Models::dir @ "/" @ %name @ ".png";
   $Models::line = "models: " @ %file SPC Models::screenPoint(%view, $Models::at[1]) SPC
                   Models::screenPoint(%view, $Models::at[2]);
   screenShot(%file, "PNG");
   Models::when("isFile(\"" @ %file @ "\")", %step, 50);
}

function Models::start()
{
   MainMenuNewMatch.performClick();
   Models::when("$Screens::current $= \"NewMatchGui\"", "Models::newMatch", 20);
}

function Models::newMatch()
{
   NewMatchPlayer.performClick();
   Models::when("$Screens::current $= \"PlanningGui\"", "Models::planning", 100);
}

function Models::planning()
{
   for (%team = 1; %team <= 2; %team++)
   {
      %id = Models::unitInside(%team);
      $Models::at[%team] = getUnitIdPos(%id);
      TurnFlow::say("unitModels: team " @ %team @ " unit " @ %id @ " inside a building");
   }
   // The whole block in view: the planning view opens on the player's squad, which need not hold
   // both units.
   Planning::setArea("0 -100 1700 1050");
   schedule(300, 0, "Models::shot", "planning", PlanGui, "Models::endTurn");
}

function Models::endTurn()
{
   TurnFlow::say($Models::line);
   PlanEndTurn.performClick();
   Models::when("$Screens::current $= \"PlaybackGui\" && getOutcomePlaybackTime() > 200", "Models::playback",
                600);
}

/// Back at the turn's start, paused: the units stand where they stood while planning.
function Models::playback()
{
   Outcome::toStart();
   schedule(500, 0, "Models::shot", "playback", PlaybackView, "Models::done");
}

function Models::done()
{
   TurnFlow::say($Models::line);
   quit();
}

Models::when("$Screens::current $= \"MainMenuGui\"", "Models::start", 50);
