// Run by headlessScript.sh with "vl2 -headless -exec" this file. Two seeded matches are each played
// five turns twice: each turn's file loaded going on from the turn-start snapshots of the load
// before, then (the second play) stepped from time 0 ($Match::loadFromTimeZero). Each turn's load,
// outcome records and turn end must be the same both ways. Then a file whose earlier plans differ
// from what the snapshots were stepped with is loaded: it is stepped from 0, as the load from 0 is.

$LoadFromSnapshot::turns = 5;

/// The hashes of the match just loaded, of its outcome and of the match after the outcome.
function LoadFromSnapshot::loaded()
{
   %load = getMatchHash() SPC getTurnStateHash();
   testSignalling();
   return %load SPC getOutcomeRecordHash() SPC getMatchHash();
}

/// Plays the seed's match, keeping each turn's hashes and where its load stepped from under %way.
function LoadFromSnapshot::play(%seed, %way)
{
   $Match::loadFromTimeZero = %way $= "zero";
   if (!TurnFlow::newMatch(%seed, $LoadFromSnapshot::turns))
      quitWithErrorMessage("loadFromSnapshot: " @ $TurnFlow::error);
   for (%turn = 1; %turn <= $LoadFromSnapshot::turns && !$TurnFlow::over; %turn++)
   {
      if (!TurnFlow::beginTurn() || !TurnFlow::planSide(2) || !TurnFlow::planSide(1) || !TurnFlow::loadTurn())
         quitWithErrorMessage("loadFromSnapshot: " @ $TurnFlow::error);
      $LoadFromSnapshot::from[%seed, %way, %turn] = $Match::loadSteppedFrom;
      $LoadFromSnapshot::hashes[%seed, %way, %turn] = LoadFromSnapshot::loaded();
      TurnFlow::finishTurn();
      $LoadFromSnapshot::hashes[%seed, %way, %turn] = $LoadFromSnapshot::hashes[%seed, %way, %turn] SPC getMatchHash();
      TurnFlow::checkOver();
   }
   $Match::loadFromTimeZero = false;
   return %turn - 1;
}

/// "same", or which of the load, the outcome and the turn end differ.
function LoadFromSnapshot::compare(%a, %b)
{
   %said = "";
   if (getWords(%a, 0, 1) !$= getWords(%b, 0, 1))
      %said = %said @ " load differs";
   if (getWords(%a, 2, 3) !$= getWords(%b, 2, 3))
      %said = %said @ " outcome differs";
   if (getWord(%a, 4) !$= getWord(%b, 4))
      %said = %said @ " turn end differs";
   return %said $= "" ? "same" : trim(%said);
}

foreach$ (%seed in "7 11")
{
   %played = LoadFromSnapshot::play(%seed, "snapshot");
   if (LoadFromSnapshot::play(%seed, "zero") != %played)
      quitWithErrorMessage("loadFromSnapshot: the two plays of seed " @ %seed @ " lasted differently");
   for (%turn = 1; %turn <= %played; %turn++)
      TurnFlow::say("seed " @ %seed @ " turn " @ %turn @ ": stepped from " @ $LoadFromSnapshot::from[%seed, "snapshot", %turn] @
                    " (from " @ $LoadFromSnapshot::from[%seed, "zero", %turn] @ "), " @
                    LoadFromSnapshot::compare($LoadFromSnapshot::hashes[%seed, "snapshot", %turn],
                                              $LoadFromSnapshot::hashes[%seed, "zero", %turn]));
}

// The last turn's file again, after the plan a unit of team 1 runs has been renamed in the match: the
// snapshots now hold a plan the file does not.
%file = TurnFlow::turnFile($TurnFlow::turn - 1);
if (!TurnFlow::load(%file))
   quitWithErrorMessage("loadFromSnapshot: " @ $TurnFlow::error);
selectPlayerById(getRandomPlayerIdOnTeam(1));
if (getSelectedPlayerId() < 0)
   quitWithErrorMessage("loadFromSnapshot: no unit to rename a plan of");
changeSelectedPlanName("renamedSinceTheFile");
if (!TurnFlow::load(%file))
   quitWithErrorMessage("loadFromSnapshot: " @ $TurnFlow::error);
%changed = $Match::loadSteppedFrom SPC LoadFromSnapshot::loaded();
$Match::loadFromTimeZero = true;
if (!TurnFlow::load(%file))
   quitWithErrorMessage("loadFromSnapshot: " @ $TurnFlow::error);
%zero = $Match::loadSteppedFrom SPC LoadFromSnapshot::loaded();
$Match::loadFromTimeZero = false;
TurnFlow::say("a plan renamed since the file: stepped from " @ getWord(%changed, 0) @ ", " @
              (getWords(%changed, 1, 4) $= getWords(%zero, 1, 4) ? "same as from 0" : "differs from 0"));
quit();
