// The five-turn match of two sides (twoSidedMatch.cs) played as two players play it against each
// other: neither side is single play, so the rules for peer matches (turn-boundary target lists,
// team sight, skipped script orders) run on both sides, which must still play every tick alike.
$twoSidedAgainstPeer = true;
exec(getWorkingDirectory() @ "/twoSidedMatch.cs");
