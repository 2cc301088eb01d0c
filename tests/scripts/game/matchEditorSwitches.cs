// The match's editor switches, trigger lists and selection calls from a script, without a level:
// switches flip and answer, the interface's trigger list is cleared, and calls that need units or
// walls do nothing.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "matchEditorSwitches";

function clearTriggerList()
{
   $listCleared++;
}

new DedavudeZozoroz(Match);
// The order display's variables come with the match, at their defaults, and take what scripts set.
check($gAimIconTextrureScrollStartDist == 2 && $gAimIconTextrureScrollEndDist == 20 &&
      $gAimIconTextrureScrollLimit == -0.48, "aim icon scroll defaults");
check($gValidThrowColor $= "1 1 1 1" && $gInvalidThrowColor $= "1 0 0 1",
      "throw colours: " @ $gValidThrowColor @ " / " @ $gInvalidThrowColor);
$gInvalidThrowColor = "0.5 0 0 1";
check($gInvalidThrowColor $= "0.5 0 0 1", "a throw colour set by a script");
check(toggleViewAllSplits() && !toggleViewAllSplits(), "view-all-splits switch");
check(tutFlipSelTimeHandle() && !tutFlipSelTimeHandle(), "time-handle flip");
redoScriptLists();
Match.initialiseGame();
check($listCleared == 2, "the trigger list is cleared on each rebuild: " @ $listCleared);
check(Match.encounterPositionToWorldPosition(12.5, -4) $= "12.5 -4 0", "position without an encounter view");
Match.addCameraShake(80, "1 2");
suspendGraphicsRefresh();
unsuspendGraphicsRefresh();
selectOneOfMyUnits();
selectPlayerById(3);
selectUnitByNumber(1);
cutOffAtEI();
setCoopPingLocation(true, 1, 2);
deleteNonGlobalPlayerDBs();
deformBox(0, 0, 10, 10);
addLight(5, 5);
addSceneryObject(0, 1, 2, 0, 0);
crash2();
// Entering the editor says so in the log with the script calls that asked.
function enterTheEditor()
{
   startEditor();
}
enterTheEditor();
stopEditor();
if (!$failed)
   quit();
