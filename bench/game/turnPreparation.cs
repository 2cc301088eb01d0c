// A turn's preparation in the shipped game, from "End turn" to the first frame of its playback,
// at turn 10 against turn 1: both sides' files collated, the turn's file loaded and re-simulated to
// the turn's start (one snapshot a turn start), and its outcome prepared (testSignalling, whose
// signalling run goes over the whole match). Seed 7 is played ten turns by the planner on both
// sides; each turn's preparation is repeated five times and the median taken (the clock counts
// whole milliseconds). Prints each turn's median, its two parts and the load's re-simulation to
// the turn's start, turn 10 over turn 1 (the goal is at most 1.3), and the same ratio with the
// re-simulation taken out (what a load that stepped no earlier turn again would reach).
//
//   build/run/vl2 -headless -exec $PWD/bench/game/turnPreparation.cs

exec(filePath(makeFullPath($Con::File)) @ "/median5.cs");

/// The turn's preparation five times: its load and its outcome, timed apart.
function Bench::prepare()
{
   %loads = "";
   %outcomes = "";
   %totals = "";
   %steps = "";
   %rest = "";
   for (%run = 0; %run < 5; %run++)
   {
      %start = getRealTime();
      if (!TurnFlow::loadTurn())
         return "";
      %loaded = getRealTime();
      testSignalling();
      %done = getRealTime();
      %loads = trim(%loads SPC %loaded - %start);
      %outcomes = trim(%outcomes SPC %done - %loaded);
      %totals = trim(%totals SPC %done - %start);
      %steps = trim(%steps SPC $TurnFlow::steppingTime);
      %rest = trim(%rest SPC %done - %start - $TurnFlow::steppingTime);
   }
   return median5(%totals) SPC median5(%loads) SPC median5(%outcomes) SPC median5(%steps) SPC median5(%rest);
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
   $Bench::unstepped[%turn] = getWord(%times, 4);
   TurnFlow::say("turn " @ %turn @ ": preparation " @ getWord(%times, 0) @ " ms (load " @ getWord(%times, 1) @
                 " ms of which re-simulation " @ getWord(%times, 3) @ " ms, outcome " @ getWord(%times, 2) @ " ms)");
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
