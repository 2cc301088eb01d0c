// A turn's preparation in the shipped game, from "End turn" to the first frame of its playback,
// at turn 10 against turn 1: both sides' files collated, the turn's file loaded and stepped to the
// turn's start (from the newest turn-start snapshot it leaves valid), and its outcome prepared
// (testSignalling, from the played turn's snapshot). Seed 7 is played ten turns by the planner on
// both sides; each turn's preparation is repeated five times and the median taken (the timer counts
// whole milliseconds). Prints each turn's median and its parts, turn 10 over turn 1 (the goal is at
// most 1.3), and the same ratio with the stepping taken out.
//
//   build/run/vl2 -headless -exec $PWD/bench/game/turnPreparation.cs

exec(filePath(makeFullPath($Con::File)) @ "/median5.cs");

/// The turn's preparation five times: its collation, the file's load, the load's stepping and the
/// outcome, timed apart. A precision timer counts the milliseconds: the script's numbers hold the
/// machine's uptime in milliseconds only to a few.
function Bench::prepare()
{
   %totals = "";
   %collations = "";
   %loads = "";
   %steps = "";
   %outcomes = "";
   %rest = "";
   for (%run = 0; %run < 5; %run++)
   {
      %timer = startPrecisionTimer();
      if (!TurnFlow::loadTurn())
         return "";
      %loaded = peekPrecisionTimer(%timer);
      testSignalling();
      %done = stopPrecisionTimer(%timer);
      %totals = trim(%totals SPC %done);
      %collations = trim(%collations SPC $TurnFlow::collationTime);
      %loads = trim(%loads SPC %loaded - $TurnFlow::collationTime - $TurnFlow::steppingTime);
      %steps = trim(%steps SPC $TurnFlow::steppingTime);
      %outcomes = trim(%outcomes SPC %done - %loaded);
      %rest = trim(%rest SPC %done - $TurnFlow::steppingTime);
   }
   return median5(%totals) SPC median5(%collations) SPC median5(%loads) SPC median5(%steps) SPC median5(%outcomes) SPC
          median5(%rest);
}

$Bench::turns = 10;
if (!TurnFlow::newMatch(7, $Bench::turns))
   quitWithErrorMessage("turnPreparation: " @ $TurnFlow::error);
for (%turn = 1; %turn <= $Bench::turns && !$TurnFlow::over; %turn++)
{
   if (!TurnFlow::beginTurn() || !TurnFlow::planSide(2) || !TurnFlow::planSide(1))
      quitWithErrorMessage("turnPreparation: " @ $TurnFlow::error);
   %times = Bench::prepare();
   if (%times $= "")
      quitWithErrorMessage("turnPreparation: " @ $TurnFlow::error);
   $Bench::time[%turn] = getWord(%times, 0);
   $Bench::unstepped[%turn] = getWord(%times, 5);
   TurnFlow::say("turn " @ %turn @ ": preparation " @ getWord(%times, 0) @ " ms (collation " @ getWord(%times, 1) @
                 " ms, file load " @ getWord(%times, 2) @ " ms, re-simulation " @ getWord(%times, 3) @ " ms, outcome " @
                 getWord(%times, 4) @ " ms)");
   TurnFlow::finishTurn();
   TurnFlow::checkOver();
}
if ($Bench::time[$Bench::turns] $= "")
   quitWithErrorMessage("turnPreparation: the match ended before turn " @ $Bench::turns);
TurnFlow::say("turn " @ $Bench::turns @ " over turn 1: " @ mFloatLength($Bench::time[$Bench::turns] / $Bench::time[1], 2) @
              " (goal at most 1.3)");
TurnFlow::say("turn " @ $Bench::turns @ " over turn 1 without the re-simulation: " @
              mFloatLength($Bench::unstepped[$Bench::turns] / $Bench::unstepped[1], 2));
quit();
