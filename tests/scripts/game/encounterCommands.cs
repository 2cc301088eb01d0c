// The encounter commands from a script: loading and saving encounter files (in this fresh process),
// headers, queries, the multiplayer command list, team operations, file rewrites and editing.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "encounterCommands";

$fixtures = getWorkingDirectory() @ "/../../fixtures/game";
$dir = getTemporaryDirectory() @ "/encounterCommands";
createPath($dir @ "/");
check(getActivatedArea() == -1, "no match manager: " @ getActivatedArea());
new DedavudeZozoroz(TestManager);
check(getActivatedArea() == 0, "no encounter in the match: " @ getActivatedArea());
new GamePlayerData(fixtureRifle);
new GamePlayerData(Civilian);

// --- files and headers --------------------------------------------------------------------------
check(readEncHeader($fixtures @ "/encounterV9.enc") $= "fixture v9", "header of a version 9 file");
echo("-- old header");
check(readEncHeader($fixtures @ "/encounterV4.enc") $= "", "no header before version 5");
check(pathCopy($fixtures @ "/encounterV9.enc", $dir @ "/v9.enc", false), "copy the version 9 file");
writeEncHeader($dir @ "/v9.enc", "new header");
check(readEncHeader($dir @ "/v9.enc") $= "new header", "header written back");
// A header keeps its spelling where the name table already holds the text in another case.
%namesake = new ScriptObject(nightraid);
writeEncHeader($dir @ "/v9.enc", "Night" @ "Raid");
check(strcmp(readEncHeader($dir @ "/v9.enc"), "Night" @ "Raid") == 0, "header spelling: " @ readEncHeader($dir @ "/v9.enc"));
%namesake.delete();

%e = new ScriptEncounter();
echo("-- no encounter");
%e.saveEncounter($dir @ "/none.enc");
%e.loadEncounter($fixtures @ "/encounterCommands.enc");
check(%e.getNTriggers() == 5, "five zones: " @ %e.getNTriggers());
// Round trip in this process: after one load the saved form is a fixed point.
%e.saveEncounter($dir @ "/a.enc");
%e.loadEncounter($dir @ "/a.enc");
%e.saveEncounter($dir @ "/b.enc");
%e.loadEncounter($dir @ "/b.enc");
%e.saveEncounter($dir @ "/c.enc");
check(fileSize($dir @ "/b.enc") > 0, "saved");
check(getFileCRC($dir @ "/b.enc") == getFileCRC($dir @ "/c.enc"), "save two equals save three");
check(readEncHeader($dir @ "/c.enc") $= "commands", "header kept");

// --- queries ------------------------------------------------------------------------------------
check(%e.getEPZCount() == 2, "two entry zones");
check(%e.getEPZ(1) $= "700 0 50 60", "entry zone 1: " @ %e.getEPZ(1));
echo("-- epz");
check(%e.getEPZ(2) $= "", "entry zone index equal to the count");
check(%e.getTriggerCenter("room1") $= "120 210", "centre: " @ %e.getTriggerCenter("room1"));
check(%e.getTriggerByName("room1") $= "100 200 40 20", "rectangle");
echo("-- no trigger");
check(%e.getTriggerByName("nothing") $= "", "unknown zone");
check(%e.getNUnitsForTeam(1) == 1 && %e.getNUnitsForTeam(2) == 1 && %e.getNUnitsForTeam(0) == 1, "units per team");
check(%e.getUnitValueForTeam(1) == 1, "unit value");

// --- a unit's datablock made by script ------------------------------------------------------------
function createDBForEncLoad(%text, %current)
{
   $dbAsked = %text @ "/" @ %current;
   return %text;
}
Civilian.multiplayerCost = 4;
%e.replaceDBTextForUnit(3, "Civilian");
check($dbAsked $= "Civilian/fixtureRifle", "asked with the text and the current datablock: " @ $dbAsked);
check(%e.getUnitValueForTeam(1) == 4, "unit 3 counts as a civilian: " @ %e.getUnitValueForTeam(1));
echo("-- unknown datablock");
%e.replaceDBTextForUnit(3, "nothing");
check(%e.getUnitValueForTeam(1) == 4, "an unknown datablock keeps the one the unit had");
$dbAsked = "";
%e.replaceDBTextForUnit(99, "fixtureRifle");
check($dbAsked $= "", "no unit 99, no datablock made");
%e.replaceDBTextForUnit(3, "fixtureRifle");
check(%e.getUnitValueForTeam(1) == 1, "back to the rifle");

// --- plans by unit id ---------------------------------------------------------------------------
check(getNumberOfEdgesInPlan(%e, 7) == 3, "three edges: " @ getNumberOfEdgesInPlan(%e, 7));
check(getCurrentPlanPos(%e, 7) $= "300 200", "start of the last edge: " @ getCurrentPlanPos(%e, 7));
check(getCurrentPlayerPos(%e, 99) $= "-1 -1", "no unit 99");
%e.planRemoveLastWaypoint(7);
check(getNumberOfEdgesInPlan(%e, 7) == 1, "the last move and stay are gone");
%e.planRemoveLastWaypoint(7);
check(getNumberOfEdgesInPlan(%e, 7) == 1, "a plan of one edge stays");
check(getPlayerIdPos(0, 1) $= "-1 -1", "number 0 in a team is nobody");
check(getUnitTargetId(%e, 7) == -1, "no target");

// --- multiplayer commands -----------------------------------------------------------------------
%e.pushMPCommand("A");
%e.pushMPCommand("B");
%e.pushMPCommand("C");
%e.removeMPCommand(0);
check(%e.getNMPCommands() == 2, "two left");
check(%e.getMPCommand(0) $= "C" && %e.getMPCommand(1) $= "B", "the last moves into the hole");
echo("-- bad index");
check(%e.getMPCommand(2) $= "", "index beyond the list");
%e.setMPCommand(-1, "X");
%e.removeMPCommand(512);
check(%e.getNMPCommands() == 2, "refused indices change nothing");
%e.setMPCommand(1, "D");
check(%e.getMPCommand(1) $= "D", "set");
%e.clearMPCommands();
check(%e.getNMPCommands() == 0, "cleared");
%e.pushMPCommand("E");
%e.resetSomeDataWhichMightFixMyProblem();
check(%e.getNMPCommands() == 0, "reset empties the command list");
%n = new ScriptEncounter();
echo("-- no encounter to reset or clear");
%n.resetSomeDataWhichMightFixMyProblem();
%n.clearMPCommands();
%n.delete();

// --- units and edits ----------------------------------------------------------------------------
// Units 3, 5 and 7 and the door 9: the next id is 10.
check(%e.addUnit(10, 10, "", 1, "fixtureRifle", "Dan*0") == 10, "next free id");
check(%e.getNUnitsForTeam(1) == 2, "added to team 1");
%f = new ScriptEncounter();
%f.newEncounter();
check(%f.addUnit(10, 10, "", 1, "fixtureRifle", "Dan*0") == 1, "first id of an empty encounter");
%e.makeTeamSideUnits(2);
check(getNumberOfEdgesInPlan(%e, 3) == 3 && getNumberOfEdgesInPlan(%e, 5) == 3, "three edges before the cuts");
%e.deletePlansForTeam(1);
check(getNumberOfEdgesInPlan(%e, 3) == 1, "team 1's plan cut back to its first edge");
check(getNumberOfEdgesInPlan(%e, 5) == 3, "other teams keep their plans");
%e.makeCivsInvulerableAndRemovePlans();
check(getNumberOfEdgesInPlan(%e, 5) == 1, "the civilian's plan cut back");
%e.saveEncounter($dir @ "/edited.enc");

function checkPlaced(%encounter, %id, %at)
{
   check(getCurrentPlayerPos(%encounter, %id) $= %at, "unit " @ %id @ " stands at " @ getCurrentPlayerPos(%encounter, %id));
   check(getCurrentPlanPos(%encounter, %id) $= %at, "unit " @ %id @ " plans from " @ getCurrentPlanPos(%encounter, %id));
}
// Units placed in start zones start their plans there too: the match puts each unit at the start
// of its first plan when it takes the encounter.
%p = new ScriptEncounter();
%p.newEncounter();
%p.addTrigger(0, 0, 60, 30, "start1a");
%p.addTrigger(500, 0, 30, 30, "start2a");
%u1 = %p.addUnit(900, 900, "", 1, "fixtureRifle", "Ann*0");
%u2 = %p.addUnit(900, 900, "", 1, "fixtureRifle", "Bea*0");
%u3 = %p.addUnit(900, 900, "", 2, "fixtureRifle", "Cid*0");
%p.putUnitsInStartZones();
checkPlaced(%p, %u1, "15 15");
checkPlaced(%p, %u2, "45 15");
checkPlaced(%p, %u3, "515 15");
%p.delete();

check(!rectCollide(0, 0, 10, 10, 10, 0, 10, 10), "sharing an edge is no collision");
check(rectCollide(0, 0, 10, 10, 9, 9, 10, 10), "overlap");

// --- file rewrites ------------------------------------------------------------------------------
copyEncounter($fixtures @ "/encounterCommands.enc", $dir @ "/copied.enc", "copied");
check(readEncHeader($dir @ "/copied.enc") $= "copied", "header given to the copy");
copyEncounter($fixtures @ "/encounterCommands.enc", $dir @ "/copiedAsIs.enc");
check(readEncHeader($dir @ "/copiedAsIs.enc") $= "commands", "header kept without one given");
reverseEncounter($fixtures @ "/encounterCommands.enc", $dir @ "/reversed.enc", "reversed");
%r = new ScriptEncounter();
%r.loadEncounter($dir @ "/reversed.enc");
check(readEncHeader($dir @ "/reversed.enc") $= "reversed", "header of the reversed file");
check(%r.getNUnitsForTeam(1) == 1 && %r.getNUnitsForTeam(0) == 1, "teams swapped, team 0 kept");
stripEncounter($fixtures @ "/encounterCommands.enc", $dir @ "/stripped.enc");
%r.loadEncounter($dir @ "/stripped.enc");
check(%r.getNTriggers() == 2, "game zone and power zone kept");
check(%r.getNUnitsForTeam(1) == 0 && %r.getNUnitsForTeam(0) == 0, "no units");
check(%r.getTriggerByName("power1") !$= "" && %r.getTriggerByName("gameZone1") !$= "", "kept zones");
check(%r.getFirstTriggerNameWithPrefix("") $= "power1", "kept zones in reverse order");

echo("-- damaged file");
%f = new FileObject();
%f.openForWrite($dir @ "/damaged.enc");
%f.writeLine("not an encounter");
%f.close();
%f.delete();
%r.loadEncounter($dir @ "/damaged.enc");
check(%r.getNTriggers() == 2, "a damaged file keeps the encounter loaded before");

echo("-- missing file");
%r.loadEncounter("missing.enc");
check(%r.getNTriggers() == 0 && %r.getEPZCount() == 0, "a missing file leaves an empty encounter");
// A later quit() would replace the failure's exit code.
if (!$failed)
   quit();
