// A turn planned through the planning screen's commands on a small level (a game zone, a wall, a
// panel, a team-2 exit zone, a trigger to ignore, a team-1 deploy zone with mud, two units a
// side): orders at points, enemies, zones and signals land in the selected plan, waypoints only
// through the panel command, the selection cycles and steps, the exit-zone question answers by team
// and position, and a unit is deployed (refused in a "navZone", silent before the turn start, the
// plan's start moved to the point). Every callback the editor raises is a stub that logs
// "name(args)".

$failed = false;
exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "planningCommands";

$log = "";
function stub(%name, %args) { $log = $log @ %name @ "(" @ %args @ ") "; }
function scriptPlayerSelected(%n, %db, %active, %pn, %pt) { stub("scriptPlayerSelected", %n); }
function scriptOnAddWaypointFailed() { stub("scriptOnAddWaypointFailed", ""); }
function scriptOnNewWaypoint() { stub("scriptOnNewWaypoint", ""); }
function tawExistingError() { stub("tawExistingError", ""); }
function tawNotBaseError() { stub("tawNotBaseError", ""); }
function zoomToSelectedUnit() { stub("zoomToSelectedUnit", ""); }
function citStepCall(%step) { stub("citStepCall", %step); }
function updateDeployMessage(%text) { stub("updateDeployMessage", %text); }
function drawDeployUnitsList() { stub("drawDeployUnitsList", ""); }
function onPlayerDeployChanged() { stub("onPlayerDeployChanged", ""); }
function takeLog()
{
   %text = trim($log);
   $log = "";
   return %text;
}

$dir = getTemporaryDirectory() @ "/planningCommands";
createPath($dir @ "/");
new DedavudeZozoroz(Match);
new GamePlayerData(planWalker);
planWalker.standRunSpeed = 3;
new ScriptEncounter(Level);
Level.newEncounter();
Level.addTrigger(0, 0, 2000, 2000, "gameZone");
Level.addTrigger(1500, 1500, 300, 300, "exitZone*2");
Level.addTrigger(400, 400, 100, 100, "ignoreMe");
Level.addTrigger(0, 0, 350, 350, "move1Start");
Level.addTrigger(200, 200, 40, 40, "navZoneMud");
$blue1 = Level.addUnit(100, 100, "", 1, "planWalker", "blueOne");
$blue2 = Level.addUnit(300, 100, "", 1, "planWalker", "blueTwo");
$red1 = Level.addUnit(1600, 1600, "", 2, "planWalker", "redOne");
$red2 = Level.addUnit(150, 180, "", 2, "planWalker", "redTwo");
planAddWaypoint("Level", $red1, 1000, 1000, "ABSOLUTE");
Level.setTurnStartAndLength(0, 1600);
Level.saveEncounter($dir @ "/level.enc");
Match.activeTeam = 1;
check(loadEncounterForActiveTeam($dir @ "/level.enc", 0), "the level loads");

// --- orders at the selection ----------------------------------------------------------------------
selectPlayerById($blue1);
check(getSelectedPlayerId() == $blue1, "the first blue unit is selected");
check(takeLog() $= "scriptPlayerSelected(1)", "the selection is told");
addCheckLocationOrder(120, 140);
addTargetEnemyOrder(150, 170);
addIgnoreZoneOrder("ignoreMe");
addIgnoreZoneOrder("nowhere");
addTAWOrder(2, 1, 0);
addTAWOrder(2, 0, 1);
// The move-aim command takes a third argument it ignores: with two it is refused.
addMoveAimOrder(10, 20);
addMoveAimOrder(10, 20, 0);
AddSplitOrder("none");
// The orders of the selected unit's plan, printed.
printOutPlan();
check(takeLog() $= "tawExistingError()", "one signal order per signal: " @ $log);
check(getTimeOnLatestWP() == 0, "the plan ends in a stay");
check(getLastWPOnSelectedPlan() $= "100 100", "no waypoint was added");
check(!isEnemyHere(900, 900) && isEnemyHere(150, 170), "the enemy pick");

// --- cycling and stepping ---------------------------------------------------------------------------
cycleAllPlayers(0);
check(getSelectedPlayerId() == $red2, "left to right over both teams: " @ getSelectedPlayerId());
cyclePlayers2(0);
check(getSelectedPlayerId() == $red1, "then the next of the team: " @ getSelectedPlayerId());
takeLog();

// --- the exit zone answers for team 2 inside it only --------------------------------------------------
check(isCurrentPlanPosInExitZone(), "a team-2 unit planned inside its exit zone");
// Each step stops where an edge ends: off the first stay, then to the end of the walk.
incrementSelection(5000);
incrementSelection(5000);
check(!isCurrentPlanPosInExitZone(), "the same unit's plan end outside it");
selectPlayerById($blue1);
check(!isCurrentPlanPosInExitZone(), "a team-1 unit is not in a team-2 exit zone");
check(wrongTeamSanityCheck(), "the second blue unit has no plan yet");

// --- individual mode on a one-edge plan says why it cannot ---------------------------------------------
cToggleIndivMode();
check(!Match.indivMode, "a one-edge plan has no sections");

// --- deployment: the unit's own spot is tested, the point moves the plan's start ---------------------------
selectPlayerById($blue2);
takeLog();
// Before the turn start the check says nothing; the loaded level's phase ends here.
startDeployingUnit();
checkCanDropHere(210, 210);
c_doDeploySelectedUnitHere(210, 210);
check(takeLog() $= "", "no message before the turn start: " @ $log);
Match.loadingPhaseFinished = true;
check($gWaitingToDeployUnit && Match.disableMostOrders, "a deployment starts");
checkCanDropHere(210, 210);
c_doDeploySelectedUnitHere(210, 210);
check(takeLog() $= "updateDeployMessage(WARNING: Unit cannot navigate here.)", "a spot in the mud: " @ $log);
check($gWaitingToDeployUnit, "the deployment goes on");
checkCanDropHere(120, 260);
c_doDeploySelectedUnitHere(130, 250);
check(takeLog() $= "updateDeployMessage() updateDeployMessage() drawDeployUnitsList() onPlayerDeployChanged()",
      "a good spot: " @ $log);
check(!$gWaitingToDeployUnit && !Match.disableMostOrders, "the deployment ends");
check(getPosOfPlayerWithId($blue2) $= "120 260", "the unit stays where it was tested");
check(getStartingPosOfPlayerWithId($blue2) $= "130 250", "the plan starts at the point");

// --- the console's boundary check splits the first unit's plan at 5555 -----------------------------
testTurnBoundaryOrder();
// Team 1's first unit is numbered 1; no unit of team 1 is numbered 3.
printOutPlanByStupidMethod(1, 1);
printOutPlanByStupidMethod(1, 3);

if (!$failed)
   quit();
