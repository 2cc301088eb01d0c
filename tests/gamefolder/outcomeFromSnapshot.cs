// Run by headlessScript.sh with "vl2 -seed 7 -headless -exec" this file: each turn's outcome is
// prepared three ways after its file is loaded, and each must leave the same records to play and
// the same match as the run from time 0:
//   loaded:  right after the load, going on from the played turn's start with what the load's
//            stepping recorded there;
//   zero:    the file loaded again and the run made from time 0 ($Match::signalFromTimeZero);
//   again:   prepared once more, going on from what the run from 0 recorded at that start.

/// Prepares the outcome; its run's start, its records' hash and the match's hash.
function OutcomeFromSnapshot::prepare()
{
   testSignalling();
   return $Match::signalRunStart SPC getOutcomeRecordHash() SPC getMatchHash() SPC getTurnStateHash();
}

/// "same" when the hashes of %a equal those of %b, what differs otherwise.
function OutcomeFromSnapshot::compare(%a, %b)
{
   %said = "";
   if (getWord(%a, 1) !$= getWord(%b, 1))
      %said = %said @ " records differ";
   if (getWord(%a, 2) !$= getWord(%b, 2) || getWord(%a, 3) !$= getWord(%b, 3))
      %said = %said @ " match differs";
   return %said $= "" ? "same" : trim(%said);
}

if (!TurnFlow::newMatch($Game::Seed, 5))
   quitWithErrorMessage("outcomeFromSnapshot: " @ $TurnFlow::error);
for (%turn = 1; %turn <= 5 && !$TurnFlow::over; %turn++)
{
   if (!TurnFlow::beginTurn() || !TurnFlow::planSide(2) || !TurnFlow::planSide(1) || !TurnFlow::loadTurn())
      quitWithErrorMessage("outcomeFromSnapshot: " @ $TurnFlow::error);
   %standing = Match.playbackTime;
   %loaded = OutcomeFromSnapshot::prepare();
   $Match::signalFromTimeZero = true;
   if (!TurnFlow::loadTurn())
      quitWithErrorMessage("outcomeFromSnapshot: " @ $TurnFlow::error);
   %zero = OutcomeFromSnapshot::prepare();
   $Match::signalFromTimeZero = false;
   %again = OutcomeFromSnapshot::prepare();
   TurnFlow::say("turn " @ %turn @ " standing at " @ %standing @ ": loaded from " @ getWord(%loaded, 0) @ " " @
                 OutcomeFromSnapshot::compare(%loaded, %zero) @ ", zero from " @ getWord(%zero, 0) @ ", again from " @
                 getWord(%again, 0) @ " " @ OutcomeFromSnapshot::compare(%again, %zero));
   TurnFlow::finishTurn();
   TurnFlow::checkOver();
}
quit();
