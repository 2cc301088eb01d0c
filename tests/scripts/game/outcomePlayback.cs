// A turn's outcome driven by the playback console functions, as the playback screen drives it: a
// level of two against two is loaded, its first turn played to the planning time, the outcome
// prepared, and then every control of the outcome clock is called from a table of rows (the call,
// then the clock it moves and the value it must show). The preparation leaves the match as it
// stood; every unit has a timeline and a move program. The last rows play the outcome in the main
// loop: the outcome clock advances with the frames, a seek resets the effects once, and the
// camera's script calls run as their camera time is played.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "outcomePlayback";

$dir = getTemporaryDirectory() @ "/outcomePlayback";
createPath($dir @ "/");
$turnLength = 1600;

new DedavudeZozoroz(Match);
Match.singlePlayer = true;
new GamePlayerData(outcomeWalker);
outcomeWalker.standRunSpeed = 3;
function getOtherCamera()
{
   $otherCameraAsked++;
}
function testEndConditions(%stepsLeft, %onlyOnGameEnd)
{
   return Match.playbackTime >= Match.turnStartTime ? 1 : 0;
}

// --- the level: two units a side, each with a walk, a wait and an aim ------------------------------
new ScriptEncounter(Level);
Level.newEncounter();
Level.addTrigger(0, 0, 2000, 2000, "gameZone");
for (%team = 1; %team <= 2; %team++)
   for (%i = 0; %i < 2; %i++)
   {
      %x = 400 + 300 * %i;
      %y = %team == 1 ? 300 : 1100;
      %id = Level.addUnit(%x, %y, "", %team, "outcomeWalker", "side" @ %team @ "unit" @ %i);
      check(%id >= 0, "unit added");
      $units = $units SPC %id;
      planAddWaypoint("Level", %id, %x + 50 * %i, %y + (%team == 1 ? 200 : -200), "ABSOLUTE");
      planAddOrder("Level", %id, false, "WaitOrder", 200 + 100 * %i);
      planAddOrder("Level", %id, false, "MoveAimOrder2", %x, %team == 1 ? 1100 : 300);
   }
$units = trim($units);
Level.setTurnStartAndLength(0, $turnLength);
Level.saveEncounter($dir @ "/turn0.enc");

// --- two rounds: both sides load the collated file, play the turn to its end and save --------------
function resimulate()
{
   %i = 0;
   while (%i < 200 && !Match.stsStep())
      %i++;
}
function playSide(%side, %turn)
{
   Match.activeTeam = %side;
   Match.checkEndCons = true;
   check(loadEncounterForActiveTeam($dir @ "/turn" @ %turn @ ".enc", 0), "side " @ %side @ " loads turn " @ %turn);
   resimulate();
   for (%i = 0; %i < 200 && Match.playbackTime < Match.turnStartTime; %i++)
      tickOneFrame();
   turnBoundaryStuff();
   check(saveEncounter($dir @ "/side" @ %side @ "turn" @ %turn @ ".enc", "turn"), "side " @ %side @ " saves");
}
for (%turn = 0; %turn < 2; %turn++)
{
   playSide(1, %turn);
   playSide(2, %turn);
   check(collateTurnFiles($dir @ "/side1turn" @ %turn @ ".enc", $dir @ "/side2turn" @ %turn @ ".enc",
                          $dir @ "/turn" @ (%turn + 1) @ ".enc", 1), "turn " @ %turn @ " collated");
}

// --- the outcome of the second turn: the match stands at its start ----------------------------------
Match.activeTeam = 1;
check(loadEncounterForActiveTeam($dir @ "/turn2.enc", 0), "the second turn loads");
resimulate();
check(getTurnStartTimes(true) $= "0 " @ $turnLength, "two turn starts: " @ getTurnStartTimes(true));
check(Match.playbackTime == $turnLength, "the outcome starts at the turn's start: " @ Match.playbackTime);
check(Match.turnStartTime == 2 * $turnLength, "the planning time is a turn on: " @ Match.turnStartTime);
// Every unit has its timeline from the turn's set-up, in the state's order.
check(pmGetNTimelines() == 4, "one timeline a unit: " @ pmGetNTimelines());
for (%k = 0; %k < 4; %k++)
   check(pmGetPlayerIdForTimeline(%k) == getWord($units, %k), "timeline " @ %k @ " is unit " @ getWord($units, %k));

// --- the preparation is a display pass: the clock, the hash and the turn starts stay ----------------
%hash = getMatchHash();
testSignalling();
check(getMatchHash() $= %hash, "the preparation leaves the hash: " @ getMatchHash() @ " / " @ %hash);
check(Match.playbackTime == $turnLength, "and the clock: " @ Match.playbackTime);
check(getTurnStartTimes(true) $= "0 " @ $turnLength, "and the turn starts: " @ getTurnStartTimes(true));
for (%k = 0; %k < 4; %k++)
   check(pmGetNSignals(%k) > 0, "timeline " @ %k @ " has its events");
prepOutcome();
check($otherCameraAsked == 1, "the outcome view asks for the second camera");

// --- the controls, one row each --------------------------------------------------------------------
// A row: the script that sets the scene and makes the call, the expression read after it, and the
// number it must be (within a thousandth).
$frame = 32 / 1.48;
$rows = 0;
function row(%call, %read, %expected)
{
   eval(%call);
   %got = eval("return " @ %read @ ";");
   $rows++;
   check(mAbs(%got - %expected) < 0.001, %call @ " -> " @ %read @ " = " @ %got @ ", not " @ %expected);
}

// The outcome clock of the 3D view: the playback time through the outcome timeline, which shows
// the turn being watched (from its start at 1600 to the planning time) from outcome time 0.
$gUsePlanningCam = false;
row("", "playing3DOutcome()", 1);
row("doSetOutcomeTime(500);", "getOutcomePlaybackTime()", 500);
row("", "getNonDilatedWeirdOutcomeTime()", $turnLength + 500);
row("", "getDilatedOutcomeTime()", ($turnLength + 500) * 1.48);
row("", "getBasicDilatedTimeFor(1000)", 1480);
row("doPlayOneFrameOutcome();", "getOutcomePlaybackTime()", 500 + $frame);
row("doPlayOneFrameOutcome(\"ignored\");", "getOutcomePlaybackTime()", 500 + 2 * $frame);
row("doGoBackOneFrame(); doGoBackOneFrame();", "getOutcomePlaybackTime()", 500);
row("updatePlayerAnimationNoAdvance();", "getOutcomePlaybackTime()", 500);
// Guarded controls do nothing while playing is disabled; the frame forward is not guarded.
row("Match.disablePlaying = true; doGoBackOneFrame();", "getOutcomePlaybackTime()", 500);
row("doPlayOneFrameOutcome(); Match.disablePlaying = false;", "getOutcomePlaybackTime()", 500 + $frame);

// The planning view's clock: frame steps back across the turn start, the turn-start test.
$gUsePlanningCam = true;
row("", "playing3DOutcome()", 0);
row("setTimelinePlaybackTime(1610);", "getNonDilatedWeirdOutcomeTime()", 1610);
row("", "areWeAtStartOfCurrentOutcomeTurn()", 1);
row("doGoBackOneFrame();", "getNonDilatedOutcomeTime()", 1610 - $frame);
row("", "getOutcomeTurnThatWeAreIn()", 0);
row("", "areWeAtStartOfCurrentOutcomeTurn()", 0);
row("setTimelinePlaybackTime(20);", "areWeAtStartOfCurrentOutcomeTurn()", 1);
row("setTimelinePlaybackTime(1633);", "areWeAtStartOfCurrentOutcomeTurn()", 0);
row("doPlayOneFrameOutcome();", "getNonDilatedOutcomeTime()", 1633 + $frame);
row("setTimelinePlaybackTime(900); doGoToStartOfTurnOutcome();", "getNonDilatedOutcomeTime()", Match.turnStartTime);
row("", "isVelmoraPlaying()", 0);
row("goToStartOfPrevTurnOutcome();", "getNonDilatedOutcomeTime()", 0);
row("setTimelinePlaybackTime(700); doGoToBeginningOutcome();", "getNonDilatedOutcomeTime()", 0);
row("doSetOutcomeTime(1234);", "getDilatedOutcomeTime()", 1234 * 1.48);
row("Match.disablePlaying = true; doGoToBeginningOutcome(); doGoToStartOfTurnOutcome();",
    "getNonDilatedOutcomeTime()", 1234);
row("Match.disablePlaying = false;", "getCurrentOutcomeSimSpeed()", 0);
echo("outcomePlayback: " @ $rows @ " rows");

// A wrong number of arguments is refused by the console before the function runs.
doSetOutcomeTime();
getBasicDilatedTimeFor(1, 2);
camAddTimeFrame(1);
row("", "getNonDilatedOutcomeTime()", 1234);

// --- in the main loop: the outcome plays with the frames ---------------------------------------------
$gUsePlanningCam = false;
doSetOutcomeTime(0);
updatePlayerAnimationNoAdvance();
function noteCameraCall(%a, %b, %c, %d, %e)
{
   $cameraCalls = $cameraCalls @ %a @ %b @ %c @ %d @ %e @ " ";
}
camAddScriptCall(100, "noteCameraCall", "a", "b", "c", "d", "e");
camAddScriptCall(1000000, "noteCameraCall", "never", "", "", "", "");
$frames = 0;
function eventOnReachEndOfOutcomePlayback(%a, %b)
{
   $reachedEnd = %a @ %b;
}
function watchPlayback()
{
   $frames++;
   if ($frames == 1)
   {
      $startedAt = getOutcomePlaybackTime();
      Match.playing = true;
   }
   // The match steps behind the outcome, so it has run on once a fixed tick followed it.
   if ((getOutcomePlaybackTime() < 300 || Match.playbackTime <= $turnLength) && $frames < 2000)
   {
      schedule(16, 0, watchPlayback);
      return;
   }
   Match.playing = false;
   check(getOutcomePlaybackTime() > $startedAt, "the outcome advanced in the main loop");
   check(getCurrentOutcomeSimSpeed() > 0, "and measured its speed: " @ getCurrentOutcomeSimSpeed());
   check($cameraCalls $= "abcde ", "the camera's call at 100 ran once: " @ $cameraCalls);
   check(Match.playbackTime > $turnLength, "the match ran on from its turn start: " @ Match.playbackTime);
   // No further than the outcome shows (within one step): its shots and blasts come with the models.
   check(Match.playbackTime <= getNonDilatedWeirdOutcomeTime() + 32,
         "and no further than the outcome shows: " @ Match.playbackTime @ " at " @ getNonDilatedWeirdOutcomeTime());
   // Back a little (no seek), then a seek of more than 1800 dilated ms: the effects reset on the
   // next frame, once.
   doSetOutcomeTime(100);
   schedule(50, 0, seek);
}
function seek()
{
   doSetOutcomeTime(1500);
   schedule(50, 0, afterSeek);
}
function afterSeek()
{
   // The rest of the outcome played at once reaches its end.
   doSetOutcomeTime($turnLength);
   Match.playing = true;
   schedule(50, 0, atTheEnd);
}
function atTheEnd()
{
   Match.playing = false;
   check($reachedEnd $= "01", "the end of the outcome was reached: " @ $reachedEnd);
   echo("outcomePlayback: done");
   quit();
}
schedule(16, 0, watchPlayback);
