// A player's turn played with real input, started by turnByInput.sh with "-seed 7 -turns 1 -exec"
// this file. The driver names each point to click on a line "input: click X Y" (window
// coordinates); turnByInput.sh clicks it with xdotool and the driver waits for what the click does:
// "New match", "Play against the planner", a unit of team 1 in the plan view (the panel names it and
// its datablock), two waypoints beside it (the plan view captured before and after them:
// turnByInput.sh finds them drawn where they were clicked), M to the map screen and M back, "End turn". The planner plans team 2 on its worker from
// the moment planning opens: its progress bar is captured filled to its step while the player clicks
// and full once it is done, the steps it reports must rise, and the clicks must be taken meanwhile. Then the team's turn file must hold the unit's
// plan with the two waypoints, and at the end of the turn the unit stands within a unit's width of
// the last one, unless it died. The playback's controls are then used in turn (start of the turn,
// step, back, play, pause), "Continue" ends the one-turn match and "Main menu" leaves its end.
// Every console error and warning line of the run goes to inputErrors.log.

new ConsoleLogger(InputErrors, getUserDataDirectory() @ "/inputErrors.log", false);
InputErrors.level = "warning";

exec(filePath($Game::Exec) @ "/inputSteps.cs");
$Input::name = "turnByInput";

/// Captures the window as %name.png beside the run's data; the capture is written at the end of a
/// frame. turnByInput.sh reads it from the line "input: shot NAME FILE X1 Y1 X2 Y2" with the
/// clicked points.
function Input::shot(%name)
{
   %file = getUserDataDirectory() @ "/" @ %name @ ".png";
   screenShot(%file, "PNG");
   Input::say("shot " @ %name @ " " @ %file @ " " @ (getWord($Input::at, 0) + 60) SPC getWord($Input::at, 1) SPC
              (getWord($Input::at, 0) + 60) SPC (getWord($Input::at, 1) + 60));
   return %file;
}

// The planner's reported steps, in order, and the waypoints placed while its worker ran.
$Input::plannerSteps = "";
$Input::placedWhilePlanning = 0;
package InputPlannerSteps
{
   function showAIProgress(%step, %subStep, %atEndOfThreadableSteps)
   {
      Parent::showAIProgress(%step, %subStep, %atEndOfThreadableSteps);
      if ($Planning::open && getWord($Input::plannerSteps, getWordCount($Input::plannerSteps) - 1) !$= %step)
         $Input::plannerSteps = trim($Input::plannerSteps SPC %step);
   }
};
activatePackage(InputPlannerSteps);

/// Names the filled part of the planner's progress bar in the shot %name ("input: bar NAME X1 Y1 X2
/// Y2"): turnByInput.sh finds the bar's colour there.
function Input::barShot(%name)
{
   %at = PlannerProgress.getGlobalPosition();
   %filled = mFloor(PlannerProgress.getValue() * getWord(PlannerProgress.getExtent(), 0));
   if (%filled < 4)
      Input::fail("the planner's progress bar shows " @ PlannerProgress.getValue() @ " in the shot " @ %name);
   %y = getWord(%at, 1) + mFloor(getWord(PlannerProgress.getExtent(), 1) / 2);
   Input::say("bar " @ %name SPC getWord(%at, 0) + %filled - 3 SPC %y - 2 SPC getWord(%at, 0) + %filled - 1 SPC %y + 2);
}


function Input::menu()
{
   Input::clickControl(MainMenuNewMatch);
   Input::when("$Screens::current $= \"NewMatchGui\"", "Input::newMatch", 100);
}

function Input::newMatch()
{
   Input::clickControl(NewMatchPlayer);
   Input::when("$Screens::current $= \"PlanningGui\"", "Input::planning", 200);
}

function Input::planning()
{
   Input::selectUnit("Input::firstWaypoint");
}

function Input::firstWaypoint()
{
   // The planning panel names the clicked unit and its datablock.
   %shown = "Unit " @ $Input::unit @ " (" @ getDBOfPlayerWithId($Input::unit) @ ")";
   if (PlanUnitText.text !$= %shown)
   {
      Input::fail("the panel shows \"" @ PlanUnitText.text @ "\" for the clicked unit, not \"" @ %shown @ "\"");
      return;
   }
   Input::shot("selected");
   Input::barShot("selected");
   Input::say("click " @ (getWord($Input::at, 0) + 60) SPC getWord($Input::at, 1));
   Input::when("Input::placed(1)", "Input::secondWaypoint", 100);
}
/// The %n-th waypoint is placed; counts it when the planner's worker had not finished by then.
function Input::placed(%n)
{
   if (getWordCount($Planning::waypoints) < %n)
      return false;
   if (!TurnFlow::threadedPlannerDone() && $Input::placedWhilePlanning < %n)
      $Input::placedWhilePlanning = %n;
   return true;
}

function Input::secondWaypoint()
{
   Input::say("click " @ (getWord($Input::at, 0) + 60) SPC (getWord($Input::at, 1) + 60));
   Input::when("Input::placed(2)", "Input::shootWaypoints", 100);
}

/// The plan view with the two waypoints placed; turnByInput.sh looks for their markers at the
/// clicked points, which the shot taken before the first click lacks.
function Input::shootWaypoints()
{
   %file = Input::shot("waypoints");
   Input::when("isFile(\"" @ %file @ "\")", "Input::toMap", 50);
}

function Input::toMap()
{
   Input::say("key m");
   Input::when("$Screens::current $= \"MapScreenGui\"", "Input::fromMap", 100);
}

function Input::fromMap()
{
   Input::say("key m");
   Input::when("$Screens::current $= \"PlanningGui\"", "Input::endTurn", 100);
}

/// Once the planner's worker is done its bar is full; its reported steps rose one by one.
function Input::endTurn()
{
   Input::when("TurnFlow::threadedPlannerDone()", "Input::plannerReady", 600);
}
function Input::plannerReady()
{
   %steps = $Input::plannerSteps;
   for (%i = 1; %i < getWordCount(%steps); %i++)
      if (getWord(%steps, %i) <= getWord(%steps, %i - 1))
         Input::fail("the planner's steps do not rise: " @ %steps);
   if (getWordCount(%steps) < 3)
      Input::fail("the planner reported the steps " @ %steps @ " only");
   Input::say("planner steps " @ %steps @ "; waypoints placed while it planned: " @ $Input::placedWhilePlanning);
   Input::shot("ready");
   Input::barShot("ready");
   Input::when("isFile(\"" @ getUserDataDirectory() @ "/ready.png\")", "Input::clickEndTurn", 50);
}
function Input::clickEndTurn()
{
   Input::clickControl(PlanEndTurn);
   Input::when("$Screens::current $= \"PlaybackGui\"", "Input::checkFile", 600);
}

/// The team's turn file holds the unit's plan ending at the two clicked waypoints.
function Input::checkFile()
{
   %file = TurnFlow::sideFile(0, 1);
   %probe = new ScriptEncounter(InputProbe);
   %probe.loadEncounter(%file);
   %edges = getNumberOfEdgesInPlan("InputProbe", $Input::unit);
   // The plan's last stay starts at the last waypoint; each waypoint added a move and a stay.
   %last = getCurrentPlanPos("InputProbe", $Input::unit);
   %probe.delete();
   %want = strreplace(getWord($Planning::waypoints, 1), ",", " ");
   if (%edges < 4 || VectorDist(%last SPC 0, %want SPC 0) > 1)
      Input::fail("the turn file's plan of unit " @ $Input::unit @ " has " @ %edges @ " edges ending at " @ %last @
                  ", not the waypoints " @ $Planning::waypoints);
   Input::say("file " @ $Input::unit @ " " @ %edges @ " edges to " @ %last);
   // The match now plays the turn's file: the unit's plan there moves through both clicked
   // waypoints, in the order they were clicked.
   %ends = Input::moveEnds($Input::unit);
   %next = 0;
   for (%i = 0; %i < getWordCount(%ends) && %next < 2; %i++)
   {
      %want = strreplace(getWord($Planning::waypoints, %next), ",", " ");
      if (VectorDist(strreplace(getWord(%ends, %i), ",", " ") SPC 0, %want SPC 0) <= 1)
         %next++;
   }
   if (%next < 2)
      Input::fail("the plan of unit " @ $Input::unit @ " moves to " @ %ends @ ", not through the waypoints " @
                  $Planning::waypoints);
   Input::when("$Outcome::reachedEnd && !Match.playing", "Input::toStart", 300);
}

/// The points the moves of %unit's plans in the running match end at ("x,y" words, in order), read
/// from the plan's printout.
function Input::moveEnds(%unit)
{
   %file = getUserDataDirectory() @ "/plan" @ %unit @ ".txt";
   new ConsoleLogger(InputPlanLog, %file, false);
   InputPlanLog.level = "normal";
   printOutPlan(%unit);
   InputPlanLog.detach();
   InputPlanLog.delete();
   %ends = "";
   %reader = new FileObject();
   if (%reader.openForRead(%file))
      while (!%reader.isEOF())
      {
         // "POS EDGE: (x0, y0) -> (x1, y1)"
         %line = trim(%reader.readLine());
         %arrow = strstr(%line, "-> (");
         if (strstr(%line, "POS EDGE:") < 0 || %arrow < 0)
            continue;
         %to = strreplace(strreplace(getSubStr(%line, %arrow + 4, 200), ")", ""), ",", "");
         %ends = trim(%ends SPC getWord(%to, 0) @ "," @ getWord(%to, 1));
      }
   %reader.delete();
   return %ends;
}

// The playback's controls, each clicked and waited for by the outcome's playback time.
function Input::toStart()
{
   Input::clickControl(PlaybackStart);
   Input::when("getOutcomePlaybackTime() == 0 && !Match.playing", "Input::step", 100);
}

function Input::step()
{
   Input::clickControl(PlaybackStep);
   Input::when("getOutcomePlaybackTime() > 0", "Input::stepAgain", 100);
}

function Input::stepAgain()
{
   $Input::time = getOutcomePlaybackTime();
   Input::clickControl(PlaybackStep);
   Input::when("getOutcomePlaybackTime() > " @ $Input::time, "Input::back", 100);
}

function Input::back()
{
   $Input::time = getOutcomePlaybackTime();
   Input::clickControl(PlaybackBack);
   Input::when("getOutcomePlaybackTime() < " @ $Input::time, "Input::play", 100);
}

function Input::play()
{
   $Input::time = getOutcomePlaybackTime();
   Input::clickControl(PlaybackPlay);
   Input::when("Match.playing && getOutcomePlaybackTime() > " @ ($Input::time + 300), "Input::pause", 100);
}

function Input::pause()
{
   Input::clickControl(PlaybackPause);
   Input::when("!Match.playing", "Input::leavePlayback", 100);
}

function Input::leavePlayback()
{
   Input::say("playback controls " @ mFloor(getOutcomePlaybackTime()));
   Input::clickControl(PlaybackContinue);
   Input::when("$Screens::current $= \"EndOfMatchGui\"", "Input::endOfMatch", 100);
}

/// At the end of the turn (the match stands there once the playback is left) the unit stands at its
/// last waypoint, or it died on the way.
function Input::endOfMatch()
{
   %want = strreplace(getWord($Planning::waypoints, 1), ",", " ");
   %pos = getUnitIdPos($Input::unit);
   %alive = getUnitIdIsAlive($Input::unit);
   if (%alive && VectorDist(%pos SPC 0, %want SPC 0) > 20)
      Input::fail("unit " @ $Input::unit @ " ended the turn at " @ %pos @ ", not at its waypoint " @ %want);
   Input::say("outcome unit " @ $Input::unit @ (%alive ? " at " @ %pos : " died"));
   Input::clickControl(EndOfMatchMenu);
   Input::when("$Screens::current $= \"MainMenuGui\"", "Input::done", 100);
}

function Input::done()
{
   InputErrors.detach();
   Input::say("done unit " @ $Input::unit);
   quit();
}

Input::when("$Screens::current $= \"MainMenuGui\"", "Input::menu", 100);
