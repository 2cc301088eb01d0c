// The game's variables and constants exist before any script sets them; scripts make the match
// manager, a stadium and team colours, and query the running turn's bookkeeping.

// The first failed check ends the run with an error; a later quit() must not turn it into success.
$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "matchSetup";

check($gMaxLongTurnLength == 20000, "gMaxLongTurnLength: " @ $gMaxLongTurnLength);
check(!$gUsePlanningCam, "gUsePlanningCam starts false");
check($PE::CustomColor == 31, "PE::CustomColor: " @ $PE::CustomColor);
check($RT_EndOfTurn == 15, "RT_EndOfTurn: " @ $RT_EndOfTurn);
check($SRA_GoToAI == 2, "SRA_GoToAI: " @ $SRA_GoToAI);
check($Plan::MouseoverIconScale == 3, "Plan::MouseoverIconScale: " @ $Plan::MouseoverIconScale);
check($gShieldDefaultOffset $= "2.5 10 32", "gShieldDefaultOffset: " @ $gShieldDefaultOffset);
check($gRenderPlanStuff, "gRenderPlanStuff starts true");

new DedavudeZozoroz(Match);
check(Match.team1Name $= "Team 1", "team1Name: " @ Match.team1Name);
check(Match.explosiveBloodRate == 25 && Match.sniperBloodRate == 7, "blood rates");
Match.explosiveBloodRate = 40;
check(Match.explosiveBloodRate == 40 && Match.shotgunBloodRate == 10, "one blood rate changes alone");
check(getCurrentPhase() == -1, "a new match has no phase");

new StadiumDef(Arena);
check(Arena.sceneryDB $= "core/art/scenery/scenery.json", "default scenery database");
datablock TeamDef(Reds) { ColorC = "0.3 0 0 1"; };
check(Reds.ColorC $= "0.3 0 0 1", "TeamDef colour: " @ Reds.ColorC);
check(Reds.WaypointColor $= "0 1 0 1", "TeamDef default: " @ Reds.WaypointColor);
if (!$failed)
   quit();
