// A turn's outcome on screen, as the game plays it: a seeded city block with two units a side of
// the game's kinds (drawn with the soldier shape and its animation states), side 1 planned by
// plan-editor commands, side 2 by the planner, the two sides collated and played, then the turn
// replayed to its start and its outcome prepared. Every unit has a timeline whose move program
// has keys; the playback console functions set the outcome clock, and the model of the walking
// unit stands at two places at two outcome times: its body shows at the point the view projects
// it to and no longer at the first one once it has walked on.

$pref::Video::displayDevice = "OpenGL";
$pref::Video::mode = "320 240 false 32 60 0";
exec("core/scripts/defaults.cs");
exec("core/scripts/defaultMaterials.cs");
exec("core/scripts/shaders.cs");
exec("core/scripts/lighting.cs");
exec("core/scripts/guiProfiles.cs");
exec("core/scripts/renderPass.cs");
initRenderPass();
new GuiCanvas(Canvas) { showWhenCreated = true; };
exec("data/display.cs");

$Game::UnitShape = "art/shapes/soldier.dts";
// Only errors and the test's own lines reach the output (TurnFlow::say), as in the headless match.
$Game::Verbose = false;
new DedavudeZozoroz(Match);
applyDisplaySettings();
exec("data/units.cs");
exec("data/levelGen.cs");
exec("scripts/levels.cs");
exec("scripts/turnFlow.cs");

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "outcome";

// --- the level: the game's city block with a Rifleman and a Grenadier a side -----------------------
// The game deals four a side; this turn needs two.
function makeLevel(%seed, %file)
{
   $City::genId = 1;
   $City::roomId = 0;
   setRandomSeed(%seed);
   %e = new ScriptEncounter(CityLevel);
   %e.newEncounter();
   %width = $City::Lots * $City::LotWidth + ($City::Lots - 1) * $City::LotGap;
   %left = $City::Margin;
   %e.addTrigger(0, -100, %width + 2 * %left, $City::LotTop + $City::LotDepth + 100 + $City::Margin, "gameZone");
   %e.addTrigger(%left - 200, 0, %width + 400, 100, "mml_roadLot_1");
   for (%lot = 0; %lot < $City::Lots; %lot++)
   {
      %x = %left + %lot * ($City::LotWidth + $City::LotGap);
      Levels::addOutline(%e, "buildingLotZone_active" @ %lot, %x, $City::LotTop, $City::LotWidth, $City::LotDepth);
      %in = $City::BuildingInset;
      Levels::addOutline(%e, "buildingZone_" @ %lot, %x + %in, $City::LotTop + %in, $City::LotWidth - 2 * %in,
                         $City::LotDepth - 2 * %in);
   }
   %e.lookForRoadsideZonesAround("mml_roadLot_1");
   %e.postProcessRoadsideZones();
   %e.getCombinationRoadTriggers();
   for (%lot = 0; %lot < $City::Lots; %lot++)
      check(Levels::makeBuilding(%e, %lot), "building " @ %lot);
   %e.constructEntireLevelZone("mml_roadLot_1", false);
   %e.setTurnStartAndLength(0, $City::TurnLength);
   check(%e.spawnUnitsWallWise(-1, 2, "Rifleman", "Grenadier", "Rifleman", "Grenadier"), "the units are dealt");
   %e.saveEncounter(%file);
}

$seed = 7;
$TurnFlow::seed = $seed;
$TurnFlow::turn = 0;
$TurnFlow::endAt = -1;
createPath(TurnFlow::folder() @ "/");
Match.firstSeed = $seed;
Match.singlePlayer = true;
$gcmTeamWhichCanSeeOppPlans = 0;
$gNeedToRedoNavNodesAndGrid = true;
makeLevel($seed, TurnFlow::folder() @ "/level.enc");
check(loadEncounter(TurnFlow::folder() @ "/level.enc"), "the level loads");
Match.activeTeam = 1;
Match.turnStartTime = 0;
Match.turnEndTime = $City::TurnLength;
Match.checkEndCons = true;
$Con::alwaysUseDebugOutput = false;
TurnFlow::say("units a side: " @ getNUnitsForTeam(1) @ " " @ getNUnitsForTeam(2));

// --- the turn: side 2 by the planner, side 1 walks each unit 150 east ------------------------------
check(TurnFlow::saveTurnStart(), "the turn start saves");
check(TurnFlow::planSide(2), "the planner plans side 2");
check(loadEncounter(TurnFlow::startFile(0)), "the turn start loads");
Match.activeTeam = 1;
$walker = -1;
for (%id = 1; %id <= 4; %id++)
   if (getUnitIdTeam(%id) == 1)
   {
      %at = getUnitIdPos(%id);
      planAddWaypoint("", %id, getWord(%at, 0) + 150, getWord(%at, 1), "ABSOLUTE");
      if ($walker < 0)
         $walker = %id;
   }
check($walker >= 0, "side 1 has a unit");
check(TurnFlow::savePlayerSide(1), "side 1's plans save");
check(TurnFlow::playTurn(), "the turn plays");
TurnFlow::say(TurnFlow::turnLine());

// --- the outcome: replayed to the turn start and prepared -------------------------------------------
check(TurnFlow::replayTo(0, 0), "the turn replays to its start");
$TurnFlow::endAt = $City::TurnLength;
%hash = getMatchHash();
testSignalling();
check(getMatchHash() $= %hash, "the preparation leaves the match as it was");
TurnFlow::say("timelines: " @ pmGetNTimelines());
for (%k = 0; %k < pmGetNTimelines(); %k++)
{
   %id = pmGetPlayerIdForTimeline(%k);
   TurnFlow::say("unit " @ %id @ " team " @ getUnitIdTeam(%id) @ ": " @ pmGetNSignals(%k) @ " events");
}

// --- the outcome on screen ---------------------------------------------------------------------------
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
// The view frames the walker's path: from where it stands 150 on east, 250 wide.
%from = getUnitIdPos($walker);
centerCameraOn(getWord(%from, 0) + 75, getWord(%from, 1), 1, 250, true);

function rounded(%vector)
{
   for (%i = 0; %i < getWordCount(%vector); %i++)
      %out = %out SPC mFloor(getWord(%vector, %i) + 0.5);
   return trim(%out);
}

/// The outcome clock set by the playback functions, one frame played on, and the scene shot: where
/// each unit's model stands, and where the walker's body is on screen.
function shootAt(%time)
{
   doSetOutcomeTime(%time);
   doPlayOneFrameOutcome();
   $shot++;
   TurnFlow::say("shot " @ $shot @ " at outcome time " @ mFloor(getDilatedOutcomeTime()));
   for (%id = 1; %id <= 4; %id++)
      TurnFlow::say("   model of unit " @ %id @ " at " @ rounded(nameToID("PlayerInst-" @ %id).getPosition()));
   %body = VectorAdd(nameToID("PlayerInst-" @ $walker).getPosition(), "0 0 0.8");
   $screen[$shot] = rounded(getWords(PlanGui.project(%body), 0, 1));
   // The icon row is anchored 16 game units north of the unit (1.6 in the world); its mark in the
   // side's colour lies 11 pixels right of the anchor.
   %row = PlanGui.project(VectorAdd(nameToID("PlayerInst-" @ $walker).getPosition(), "0 1.6 0"));
   $icon[$shot] = rounded(getWord(%row, 0) + 11 SPC getWord(%row, 1));
   screenShot("outcome" @ $shot, "PNG");
}
// A shot is written once a frame has drawn: the next step waits for its file, however long that is.
function afterShot(%file, %next)
{
   if (isFile(%file))
      call(%next);
   else
      schedule(50, 0, afterShot, %file, %next);
}
function shoot()
{
   shootAt(200);
   afterShot("outcome1.png", shootAgain);
}
function shootAgain()
{
   shootAt(2500);
   afterShot("outcome2.png", finish);
}
function finish()
{
   // The walker's body where the view puts it at each time, and the ground where it was before or
   // will be: the model has moved across the screen between the shots.
   TurnFlow::say("PIXEL outcome1.png " @ $screen[1] @ " 38 102 255 40 the walker at the first time");
   TurnFlow::say("PIXEL outcome2.png " @ $screen[2] @ " 38 102 255 40 the walker at the second time");
   TurnFlow::say("PIXEL outcome2.png " @ $screen[1] @ " 0 0 0 0 where the walker was");
   TurnFlow::say("PIXEL outcome1.png " @ $screen[2] @ " 0 0 0 0 where the walker goes");
   // The walker's icon row stands with its model, in the side's colour, at each time; it is gone
   // from where the model was.
   TurnFlow::say("PIXEL outcome1.png " @ $icon[1] @ " 38 102 255 40 the walker's icons at the first time");
   TurnFlow::say("PIXEL outcome2.png " @ $icon[2] @ " 38 102 255 40 the walker's icons at the second time");
   TurnFlow::say("PIXEL outcome2.png " @ $icon[1] @ " 0 0 0 0 where the walker's icons were");
   TurnFlow::say("PIXEL outcome1.png 5 5 0 0 0 0 the background");
   quit();
}
function onGameWarmedUp()
{
   schedule(500, 0, shoot);
}
