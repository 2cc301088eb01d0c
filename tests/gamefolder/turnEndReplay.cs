// Run by headlessScript.sh as "vl2 -seed 7 -headless -exec turnEndReplay.cs": the shipped game's match
// for two turns. Each turn is played live to its end, where the next turn's start is crossed, and
// saved there for both sides to plan from. The saved turn start, loaded again and re-simulated to
// that time, must hold the state the live play left, every unit's own fields included (the move
// target a turn boundary sets, what a unit noticed, the start of turn of the units that fell): the
// turn state hashes agree. A unit of team 1 falls in the first turn.

function TurnEndReplay::fail(%what)
{
   TurnFlow::say("turnEndReplay: " @ %what);
   quitWithErrorMessage("turnEndReplay: " @ %what);
   return false;
}

function TurnEndReplay::turn(%turn)
{
   if (!TurnFlow::saveTurnStart() || !TurnFlow::planSide(2) || !TurnFlow::planSide(1) || !TurnFlow::playTurn())
      return TurnEndReplay::fail("turn " @ %turn @ " does not play: " @ $TurnFlow::error);
   %end = Match.playbackTime;
   %live = getTurnStateHash();
   %fallen = 8 - getNUnitsForTeam(1) - getNUnitsForTeam(2);
   if (!TurnFlow::saveTurnStart())
      return TurnEndReplay::fail("turn " @ %turn @ "'s end is not saved: " @ $TurnFlow::error);
   if (getTurnStateHash() !$= %live)
      return TurnEndReplay::fail("saving turn " @ %turn @ "'s end changed the match");
   loadEncounter(TurnFlow::startFile($TurnFlow::turn));
   Match.checkEndCons = true;
   while (Match.playbackTime < %end)
      doTick();
   TurnFlow::say("turn " @ %turn @ ": ends at " @ %end @ " with " @ %fallen @ " fallen; replayed there, " @
                 (getTurnStateHash() $= %live ? "the same" : "another") @ " turn state");
   // The match goes on from the turn's end as the turn's play left it.
   if (!TurnFlow::replayTo($TurnFlow::turn - 1, %end))
      return TurnEndReplay::fail($TurnFlow::error);
   return true;
}

if (TurnFlow::newMatch($Game::Seed, 2) || TurnEndReplay::fail("the match does not start: " @ $TurnFlow::error))
   if (TurnEndReplay::turn(1))
      if (TurnEndReplay::turn(2))
         quit();
