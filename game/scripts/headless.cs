// The headless match: both sides planned by the planner, one line a turn and the result, then vl2
// exits. The planner and the match log a great deal; only errors and these lines reach the debugger
// output (the whole log still goes to the console and its log file).

function Headless::say(%line)
{
   $Con::alwaysUseDebugOutput = true;
   echo(%line);
   $Con::alwaysUseDebugOutput = $Game::Verbose;
}

function Headless::run(%seed, %turns)
{
   $Con::alwaysUseDebugOutput = $Game::Verbose;
   if (!TurnFlow::newMatch(%seed, %turns, "1 2"))
      return Headless::stop(1);
   while (!$TurnFlow::over)
   {
      if (!TurnFlow::saveTurnStart() || !TurnFlow::planSide(2) || !TurnFlow::planSide(1) || !TurnFlow::playTurn())
         return Headless::stop(1);
      Headless::say(TurnFlow::turnLine());
      TurnFlow::checkOver();
   }
   Headless::say(TurnFlow::resultLine());
   Headless::stop(0);
}

function Headless::stop(%status)
{
   $Con::alwaysUseDebugOutput = true;
   if (%status == 0)
      quit();
   else
      quitWithErrorMessage("The headless match stopped: " @ $TurnFlow::error);
}
