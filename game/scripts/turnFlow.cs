// One match, from its generated level to its end, as every screen and the headless mode play it,
// in the match manager's turn flow. Each turn: the turn boundary prepares every unit's plan for the
// next planning phase (turnBoundaryStuff, from the second turn on) and the turn start is saved;
// each side's plans are made (by the planner, or by the player on the planning screen) from that
// start and saved as the side's turn file; the two files are collated into the turn's file, which
// is loaded and re-simulated turn by turn to the turn's start (STSStep, one snapshot a turn start:
// seeks back go to a snapshot), then played one turn length on. A seed is a match: the level, the
// match's generator (firstSeed) and every planner pass are seeded from it, never from the clock.

/// Prints a line of the match on standard output, where a program reading the match finds it
/// alone, and in the console's log. The planner and the match log a great deal: only errors reach
/// standard error (the whole log still goes to the console and its log file) unless the game runs
/// with -verbose.
function TurnFlow::say(%line)
{
   $Con::alwaysUseDebugOutput = false;
   echo(%line);
   $Con::alwaysUseDebugOutput = $Game::Verbose;
   printToStdout(%line);
}

// The most unit kinds a squad holds: each side deals one unit of each.
$TurnFlow::maxSquad = 8;

// The planner searches in full; true asks its candidate generation to search less.
$TurnFlow::fastPlanner = false;

/// The folder the match's files are written to.
function TurnFlow::folder()
{
   return getTemporaryDirectory() @ "/vl2match";
}

function TurnFlow::startFile(%turn) { return TurnFlow::folder() @ "/turn" @ %turn @ "start.enc"; }
function TurnFlow::sideFile(%turn, %team) { return TurnFlow::folder() @ "/turn" @ %turn @ "team" @ %team @ ".enc"; }
function TurnFlow::turnFile(%turn) { return TurnFlow::folder() @ "/turn" @ %turn @ ".enc"; }

/// Keeps an error a script met for the screen (or the headless mode) that reports it.
function TurnFlow::fail(%what)
{
   $TurnFlow::error = %what;
   return false;
}

/// A new match for %seed of at most %turns turns: its level generated, saved and loaded. False,
/// with $TurnFlow::error set, when it cannot start.
function TurnFlow::newMatch(%seed, %turns)
{
   $TurnFlow::error = "";
   $TurnFlow::seed = %seed;
   $TurnFlow::turns = %turns;
   $TurnFlow::turn = 0;
   $TurnFlow::over = false;
   $TurnFlow::abandoned = false;
   $TurnFlow::planning = false;
   $TurnFlow::endAt = -1;
   $Con::alwaysUseDebugOutput = $Game::Verbose;
   createPath(TurnFlow::folder() @ "/");
   if (!isObject(Match))
      new DedavudeZozoroz(Match);
   Match.singlePlayer = true;
   // Neither side sees the other's plans; the planner's grid is rebuilt each turn.
   $gcmTeamWhichCanSeeOppPlans = 0;
   $gNeedToRedoNavNodesAndGrid = true;
   // The squad holds 1 to 8 unit kinds, each a datablock of data/units.cs; dealing a name that is
   // none would only fail for want of walls.
   %count = getWordCount($Game::Squad);
   if (%count < 1 || %count > $TurnFlow::maxSquad)
      return TurnFlow::fail("The squad ($Game::Squad) \"" @ $Game::Squad @ "\" holds " @ %count @ " unit kinds; a squad " @
                            "holds 1 to " @ $TurnFlow::maxSquad @ " (set $Game::Squad in data/units.cs).");
   foreach$ (%kind in $Game::Squad)
      if (!isObject(%kind) || %kind.getClassName() !$= "GamePlayerData")
         return TurnFlow::fail("The squad ($Game::Squad) names \"" @ %kind @ "\", which is no unit kind " @
                               "(a GamePlayerData of data/units.cs).");
   %level = TurnFlow::folder() @ "/level.enc";
   if (!Levels::make(%seed, %level))
   {
      $TurnFlow::error = $Levels::error;
      return false;
   }
   if (!TurnFlow::load(%level))
      return false;
   // Loading takes the match's generator seed (firstSeed) from the file, where a generated level
   // keeps 0 (read as 1). The match's seed is the level's: every turn file saved from here on
   // carries it.
   Match.firstSeed = %seed;
   // The units dealt to each side, for the end of the match.
   for (%team = 1; %team <= 2; %team++)
      $TurnFlow::dealt[%team] = getNStartingUnitsForTeam(%team);
   Match.activeTeam = 1;
   Match.turnStartTime = 0;
   Match.turnEndTime = $City::TurnLength;
   Match.checkEndCons = true;
   return true;
}

/// Loads the turn file %file into the match and re-simulates it to the turn it plays: every turn
/// start of the file is reached in turn and keeps a snapshot.
function TurnFlow::load(%file)
{
   if (!loadEncounter(%file))
      return TurnFlow::fail("The turn file " @ %file @ " does not load.");
   // The re-simulation's milliseconds are kept for the preparation benchmark (a precision timer:
   // the script's numbers hold the uptime's milliseconds only to a few).
   %timer = startPrecisionTimer();
   for (%i = 0; %i < 100000 && !Match.stsStep(); %i++)
   {
   }
   $TurnFlow::steppingTime = stopPrecisionTimer(%timer);
   return true;
}

/// Opens the turn's planning: after a turn played, the turn boundary prepares every unit's plan for
/// the next planning phase; the turn start is saved.
function TurnFlow::beginTurn()
{
   if ($TurnFlow::turn > 0)
      turnBoundaryStuff();
   return TurnFlow::saveTurnStart();
}

/// Saves the running turn start, which both sides plan from.
function TurnFlow::saveTurnStart()
{
   $TurnFlow::planningTime = Match.turnStartTime;
   %start = TurnFlow::startFile($TurnFlow::turn);
   if (!saveEncounter(%start))
      return TurnFlow::fail("cannot write " @ %start);
   return true;
}

/// Seeds one planner pass: a pass reads turn files, and reading zones draws from the platform's
/// generator, so each pass starts from a seed of its own on either route (stepped or threaded).
function TurnFlow::seedPlannerPass(%team)
{
   // Any seed of the command line keeps the pass's seed within the generator's whole numbers.
   setRandomSeed(($TurnFlow::seed % 1000000) * 1000 + $TurnFlow::turn * 2 + %team);
}

/// Plans %team's side by stepping the planner on this thread; its plans go to the side's file.
function TurnFlow::planSide(%team)
{
   // The planner plans the side that is not the active one.
   Match.activeTeam = 3 - %team;
   TurnFlow::seedPlannerPass(%team);
   $TurnFlow::planning = true;
   calcAITurn(TurnFlow::startFile($TurnFlow::turn), TurnFlow::sideFile($TurnFlow::turn, %team), true);
   return TurnFlow::stepPlannerToEnd(%team);
}

/// Starts the planner on %team's side on its worker thread while a player plans the other side:
/// the turn start is loaded for both, and the planner works on its own copy of it.
function TurnFlow::startThreadedPlanner(%team)
{
   Match.activeTeam = 3 - %team;
   TurnFlow::seedPlannerPass(%team);
   $TurnFlow::threadedStepsDone = false;
   $TurnFlow::planning = true;
   charonDoPreThreadSteps(TurnFlow::startFile($TurnFlow::turn), TurnFlow::sideFile($TurnFlow::turn, %team));
   charonDoThreadSteps();
}

function TurnFlow::threadedPlannerDone()
{
   return $TurnFlow::threadedStepsDone;
}

/// Saves the player's plans, made on the running match, as the side's turn file.
function TurnFlow::savePlayerSide(%team)
{
   %file = TurnFlow::sideFile($TurnFlow::turn, %team);
   if (!saveEncounter(%file))
      return TurnFlow::fail("cannot write " @ %file);
   return true;
}

/// The planner's steps after its worker, on this thread, begin: the turn start is loaded again for
/// its test runs. TurnFlow::plannerStep runs them.
function TurnFlow::beginPostThreadSteps(%team)
{
   Match.activeTeam = 3 - %team;
   charonInitPostThreadSteps(TurnFlow::startFile($TurnFlow::turn));
}

/// One of the planner's steps on this thread: "" while it plans on, "done" once it has written
/// %team's side file, "failed" (with $TurnFlow::error set) when it wrote none.
function TurnFlow::plannerStep(%team)
{
   Match.activeTeam = 3 - %team;
   if (!calcAIStep($TurnFlow::fastPlanner))
      return "";
   return TurnFlow::plannerFinished(%team) ? "done" : "failed";
}


/// Collates both sides' files into the turn's file and loads it: the match stands at the turn's
/// start, and the turn is to be played one turn length on (TurnFlow::finishTurn).
function TurnFlow::loadTurn()
{
   %turn = $TurnFlow::turn;
   Match.activeTeam = 1;
   %file = TurnFlow::turnFile(%turn);
   %timer = startPrecisionTimer();
   %collated = collateTurnFiles(TurnFlow::sideFile(%turn, 1), TurnFlow::sideFile(%turn, 2), %file, 1);
   // The collation's milliseconds, for the preparation benchmark.
   $TurnFlow::collationTime = stopPrecisionTimer(%timer);
   if (!%collated)
      return TurnFlow::fail("The turn files of turn " @ %turn @ " do not collate.");
   return TurnFlow::load(%file);
}

/// Plays the loaded turn from its start (a snapshot, when the match stands elsewhere) one turn
/// length on, where the turn ends.
function TurnFlow::finishTurn()
{
   %start = $TurnFlow::planningTime;
   if (Match.playbackTime != %start)
   {
      // A seek under the end conditions would re-simulate from the first turn start.
      Match.checkEndCons = false;
      doGoToTime(%start);
   }
   Match.checkEndCons = true;
   $TurnFlow::endAt = %start + $City::TurnLength;
   while (Match.playbackTime < $TurnFlow::endAt)
      doTick();
   $TurnFlow::endAt = -1;
   $TurnFlow::turn++;
}

/// Plays the turn planned by both sides: its file loaded, then played one turn length on.
function TurnFlow::playTurn()
{
   if (!TurnFlow::loadTurn())
      return false;
   TurnFlow::finishTurn();
   return true;
}

/// The turn %turn played again from its file, up to %time: the state the turn's play made.
function TurnFlow::replayTo(%turn, %time)
{
   if (!TurnFlow::load(TurnFlow::turnFile(%turn)))
      return false;
   Match.checkEndCons = true;
   $TurnFlow::endAt = %time;
   while (Match.playbackTime < %time)
      doTick();
   $TurnFlow::endAt = -1;
   return true;
}

/// The turn ends at its planned end; the playback and the planner's runs never end one.
function testEndConditions(%stepsLeft, %onlyOnGameEnd)
{
   return $TurnFlow::endAt >= 0 && Match.playbackTime >= $TurnFlow::endAt ? 1 : 0;
}

/// The line of the turn just played.
function TurnFlow::turnLine()
{
   return "turn " @ $TurnFlow::turn @ ": team 1 alive " @ getNUnitsForTeam(1) @ ", team 2 alive " @
          getNUnitsForTeam(2) @ ", hash " @ getMatchHash();
}

/// Whether the match is over after the turn just played, and its result.
function TurnFlow::checkOver()
{
   %one = getNUnitsForTeam(1);
   %two = getNUnitsForTeam(2);
   if (%one > 0 && %two > 0 && $TurnFlow::turn < $TurnFlow::turns)
      return false;
   $TurnFlow::over = true;
   $TurnFlow::winner = %one > %two ? 1 : (%two > %one ? 2 : 0);
   return true;
}

function TurnFlow::resultLine()
{
   %turns = $TurnFlow::turn @ ($TurnFlow::turn == 1 ? " turn" : " turns");
   if ($TurnFlow::winner == 0)
      return "result: draw after " @ %turns;
   return "result: team " @ $TurnFlow::winner @ " wins after " @ %turns;
}

// The planner's calls into the game. Its look-ahead plays turns on its own copy of the match and
// runs the match's script hooks meanwhile ("onStartOfCurrentTurn" among them), on its worker thread
// too; so the game defines none of those hooks, and these calls only note what they are told: the
// screens read the notes on their own ticks ($TurnFlow::planning says when the planner runs).
function showAIProgress(%step, %subStep, %atEndOfThreadableSteps)
{
   $TurnFlow::aiProgressStep = %step;
}
// The planner's strategy texts and its list of AI types: the game shows neither.
function redoAIStrategyStrings() { }
function aiTypeAdd(%name) { }
function getAITurnFinishedThreadedSteps()
{
   $TurnFlow::threadedStepsDone = true;
}
// The worker stopped because it was asked to: the game asks it only when it quits.
function onAIThreadStopped() { }

/// The player left the match: nothing of it goes on. A planner's worker still planning is let
/// finish (TurnFlow::plannerIdle says when); its plans are not used.
function TurnFlow::abandon()
{
   $TurnFlow::abandoned = true;
   $TurnFlow::over = true;
   $Planning::open = false;
   $Planning::ended = true;
}

/// Whether the planner's worker is not planning.
function TurnFlow::plannerIdle()
{
   return !$TurnFlow::planning || $TurnFlow::threadedStepsDone;
}

/// Stops the planner's worker if it still plans: it reads the units' datablocks, which the engine
/// deletes as it shuts down. For a game that quits during planning.
function TurnFlow::stopPlanner()
{
   if ($TurnFlow::planning && !$TurnFlow::threadedStepsDone)
      stopAIThreadTerminally();
}

/// Steps the planner on this thread until it has written %team's side file.
function TurnFlow::stepPlannerToEnd(%team)
{
   %finished = false;
   for (%i = 0; %i < 100000 && !%finished; %i++)
      %finished = calcAIStep($TurnFlow::fastPlanner);
   return TurnFlow::plannerFinished(%team);
}

/// The planner is done with %team's side: false (with $TurnFlow::error set) when it wrote no plans.
function TurnFlow::plannerFinished(%team)
{
   $TurnFlow::planning = false;
   Match.activeTeam = 1;
   if (!isFile(TurnFlow::sideFile($TurnFlow::turn, %team)))
      return TurnFlow::fail("The planner wrote no plans for team " @ %team @ ".");
   return true;
}
