// The headless match: both sides planned by the planner, one line a turn and the result, then vl2
// exits.

function Headless::run(%seed, %turns)
{
   if (!TurnFlow::newMatch(%seed, %turns))
      return Headless::stop(1);
   while (!$TurnFlow::over)
   {
      if (!TurnFlow::beginTurn() || !TurnFlow::planSide(2) || !TurnFlow::planSide(1) || !TurnFlow::playTurn())
         return Headless::stop(1);
      TurnFlow::say(TurnFlow::turnLine());
      TurnFlow::checkOver();
   }
   TurnFlow::say(TurnFlow::resultLine());
   Headless::stop(0);
}

function Headless::stop(%status)
{
   $Con::alwaysUseDebugOutput = true;
   if (%status == 0)
      quit();
   else
      Game::refuse("the headless match stopped: " @ $TurnFlow::error, false, 1);
}
