// Finding zones by prefix and making zones from zones from a script: results, the failure lines
// and a level left as it was after each failure.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "zoneCreation";

new DedavudeZozoroz(TestManager);
%e = new ScriptEncounter();

echo("-- no encounter");
check(!%e.hasTriggerWithPrefix("lot"), "nothing found without an encounter");
check(%e.getNTriggersWithPrefix("lot") == 0, "no count without an encounter");
check(%e.pointInTrigger(0, 0, "lot"), "a point lies in a zone of no encounter");
%e.duplicateTrigger("lot", "copy");
%e.createTriggerOnEdgeOfOtherTrigger("lot", 0, 0, 0, 1, 10, 0, "strip");
%e.createTriggerSetOnRoadEdges("lot", 0, 10, 10, "road");
%e.importDeploymentsFromOtherEnc(%e, 1, "lot", 0, "police");
// The global forms read the match manager's encounter, which has no lots.
check(getPosRelativeToTriggerCenter(0, 0, "lot") $= "", "no lot in the current encounter");

%e.newEncounter();
%e.addTrigger(0, 0, 200, 100, "GameZone*main");
%e.addTrigger(10, 20, 30, 40, "lot_a");
%e.addTrigger(100, 0, 60, 60, "lot_b");

echo("-- lookups");
check(%e.hasTriggerWithPrefix("LOT"), "prefix in another case");
check(%e.getNTriggersWithPrefix("lot_") == 2, "two lots");
check(%e.getFirstTriggerNameWithPrefix("lot") $= "lot_a", "first by name");
check(%e.getFirstTriggerWithPrefixName("lot") $= "lot_a", "the other spelling");
check(%e.getFirstTriggerWithPrefix("lot") $= "10 20 30 40", "first rectangle");
check(%e.getNthTriggerNameWithPrefix("lot", 1) $= "lot_b", "second lot");
check(%e.getLargestTriggerWithPrefixName("lot") $= "lot_b", "largest lot");
check(%e.getMissionPosFromTriggerRelativePos(5, 5, "lot_a") $= "30 45", "centre plus offset");
check(!%e.pointInTrigger(50, 50, "lot_a"), "outside the lot");

echo("-- failures");
check(%e.getNthTriggerNameWithPrefix("lot", 2) $= "", "n past the end");
check(%e.pointInTrigger(0, 0, "lto"), "a misspelt zone holds every point");
%e.bisectTriggerIntoTwo("missing", "a", "b");
%e.createTriggerInRandomPlaceInZone("missing", "r", 1, 1, 0);
%e.duplicateTrigger("missing", "copy");
%e.shrinkZoneABit("missing");
%e.createTriggerOnEdgeOfOtherTrigger("lot", 0, 0, 0, 1, 5, 0, "strip");
%e.createExpandedTriggerOfBuilding(0, 10, "around");
%e.importDeploymentsFromOtherEnc(nobody, 1, "lot_a", 0, "police");
%e.importDeploymentsFromOtherEnc(%e, 1, "missing", 0, "police");
check(%e.getNTriggersWithPrefix("") == 3, "failures made nothing");

echo("-- making");
%e.bisectTriggerIntoTwo("GameZone*main", "half_a", "half_b");
check(%e.getFirstTriggerWithPrefix("half_a") $= "100 0 100 100", "the first half");
check(%e.getFirstTriggerWithPrefix("half_b") $= "0 0 100 100", "the second half");
%e.duplicateTriggersWithPrefix("lot", "lot_copy");
check(%e.getNTriggersWithPrefix("lot_copy") == 2, "each lot copied once");
%e.createTriggerOnEdgeOfOtherTrigger("lot_b", 130, -1, 0, -1, 10, 0, "strip");
check(%e.getFirstTriggerWithPrefix("strip") $= "100 -10 60 10", "a strip below the lot");
%e.removeTriggerByPrefix("lot_copy");
%e.removeTriggerByName("strip");
check(%e.getNTriggersWithPrefix("") == 5, "copies and strip removed");

echo("-- done");
%e.delete();
if (!$failed)
   quit();
