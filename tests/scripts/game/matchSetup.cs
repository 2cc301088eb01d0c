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

// Every field that does not start at false, 0 or empty, with the text it reads back as.
%defaults = "activeTeam 1\tlastTurnStartTime -1\tturnEndTime 1000000\tsinglePlayer 1\t" @
   "simpleRendering 1\tteam2Name Team 2\tsymPoint -1\tspActionTime 1000\t" @
   "LowWallColor 0.298 0.73 1 1\tWallColor 0 0.243 0.905 1\tWallLineColor 0.2 0.6 1 1\t" @
   "WallTopColor 0.05 0.134 0.84 1\tLowWallTopColor 0.1 0.4 0.9 1\t" @
   "WallGlowColor 0.05 0.25 0.85 1\tBackgroundBoxTopColor 0 0.04 0.17 1\t" @
   "BackgroundBoxBotColor 0 0.01 0.04 1\tBackgroundColor 0.001 0.001 0.075 1\t" @
   "GameZoneLine 0.082 0.1875 0.9023 1\tGameZoneFill 0.25 0.53 0.86 0\t" @
   "GameZoneGlow 0.45 0.78 1 0\tSnakeColor 0 0.03 0.5 0.3\tLightColor 1 1 1 1\t" @
   "LightColor2 0.15 0.2 0.94 1\tLightColor3 0.35 0.4 1 1\tSpinnerColor 0 0 1 0.15\t" @
   "FloorGrid 0.28 0.59 1 1\tbaseOffsetMod 1\tbaseBloodRate 5\tbaseSpeedBoost 0.2\t" @
   "shotgunOffsetMod 3\tshotgunSpeedBoost 0.2\tsniperOffsetMod 0.3\tsniperSpeedBoost 1\t" @
   "explosiveOffsetMod 2.25\texplosiveSpeedBoost 3\tactiveCoopPlayer -1\t" @
   "noPlansExecuteAfterTimeTime -1\tdontTakeBallAfterTimeTime -1\tspecialHighlightPlayer -1\t" @
   "canOnlySelectPlayer -1\tgridPlaneSize 10\tgridPlaneColor 102 102 102 100\t" @
   "gridPlaneOriginColor 255 255 255 100\tgridPlaneMinorTickColor 51 51 51 100\t" @
   "gridPlaneMinorTicks 9\tgridPlaneSizePixelBias 10\tminimumWallEdgeWidth 2\t" @
   "maximumWallEdgeWidth 0.5";
for (%i = 0; %i < getFieldCount(%defaults); %i++)
{
   %row = getField(%defaults, %i);
   %name = getWord(%row, 0);
   %value = restWords(%row);
   %read = Match.getFieldValue(%name);
   if (strpos(%value, " ") < 0)
      check(%read == %value, %name @ " starts at " @ %read);
   else
      check(%read $= %value, %name @ " starts at " @ %read);
}

new StadiumDef(Arena);
check(Arena.sceneryDB $= "core/art/scenery/scenery.json", "default scenery database");
datablock TeamDef(Reds) { ColorC = "0.3 0 0 1"; };
check(Reds.ColorC $= "0.3 0 0 1", "TeamDef colour: " @ Reds.ColorC);
check(Reds.WaypointColor $= "0 1 0 1", "TeamDef default: " @ Reds.WaypointColor);
if (!$failed)
   quit();
