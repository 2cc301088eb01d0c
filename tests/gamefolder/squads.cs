// Run by headlessScript.sh with "vl2 -seed 7 -headless -exec" this file: squads of every size the
// game takes and some it refuses. For each, whether the match starts, with how many units a side,
// or the reason it does not; the smallest and the largest squad then play a turn.

$Squads::row[0] = "Rifleman";
$Squads::row[1] = "Rifleman Marksman Breacher";
$Squads::row[2] = "Rifleman Marksman Breacher Grenadier";
$Squads::row[3] = "Rifleman Marksman Breacher Grenadier Rifleman";
$Squads::row[4] = "Rifleman Marksman Breacher Grenadier Rifleman Marksman Breacher Grenadier";
$Squads::row[5] = "Rifleman Marksman Breacher Grenadier Rifleman Marksman Breacher Grenadier Rifleman";
$Squads::row[6] = "";
$Squads::row[7] = "Rifleman Sapper";
$Squads::rows = 8;

/// Starts the match of %squad; plays a turn when %play is set.
function Squads::try(%squad, %play)
{
   $Game::Squad = %squad;
   %kinds = getWordCount(%squad) @ (getWordCount(%squad) == 1 ? " kind" : " kinds");
   if (!TurnFlow::newMatch($Game::Seed, 1))
      return TurnFlow::say(%kinds @ ": refused: " @ $TurnFlow::error);
   TurnFlow::say(%kinds @ ": dealt " @ getNStartingUnitsForTeam(1) @ " and " @
                 getNStartingUnitsForTeam(2));
   if (%play && TurnFlow::saveTurnStart() && TurnFlow::planSide(2) && TurnFlow::planSide(1) && TurnFlow::playTurn())
      TurnFlow::say("   " @ TurnFlow::turnLine());
   else if (%play)
      TurnFlow::say("   the turn did not play: " @ $TurnFlow::error);
}

for (%i = 0; %i < $Squads::rows; %i++)
   Squads::try($Squads::row[%i], %i == 0 || %i == 4);
quit();
