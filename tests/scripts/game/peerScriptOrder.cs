// A peer's turn file whose plan holds the script order "quit();", in a fresh process with game
// scripts that evaluate what a script order hands them. Against the peer the text never reaches
// the scripts, nothing quits and the match plays its turn to the end; played alone, the same
// file runs the order (so the order is reached), which is checked last as it asks to quit.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "peerScriptOrder";

$fixtures = getWorkingDirectory() @ "/../../fixtures/game";
$dir = getTemporaryDirectory() @ "/peerScriptOrder";
createPath($dir @ "/");
new DedavudeZozoroz(TestManager);
new GamePlayerData(trialWalker);
trialWalker.standRunSpeed = 3;
TestManager.activeTeam = 1;

function evalFromScriptOrder(%text)
{
   $handed = $handed @ %text @ ";";
   eval(%text);
}
function onQuit()
{
   $quits++;
}

// Collates, loads, re-simulates to the turn start and plays the turn.
function playPeerFile(%singlePlayer)
{
   $handed = "";
   $quits = 0;
   TestManager.singlePlayer = %singlePlayer;
   check(collateTurnFiles($fixtures @ "/turnSide1.enc", $fixtures @ "/turnSide2Script.enc", $dir @ "/turn.enc", 2),
         "collated");
   check(loadEncounterForActiveTeam($dir @ "/turn.enc", 0), "loaded");
   %i = 0;
   while (%i < 100 && !TestManager.stsStep())
      %i++;
   for (%i = 0; %i < 200 && TestManager.playbackTime < TestManager.turnEndTime; %i++)
      doTick();
   check(TestManager.playbackTime == TestManager.turnEndTime, "the turn played to its end: " @
         TestManager.playbackTime);
}

playPeerFile(false);
check($handed $= "", "against a peer no script text is handed over: " @ $handed);
check($quits == 0, "nothing quits against a peer");

playPeerFile(true);
check($handed $= "quit();;", "played alone the order runs once: " @ $handed);
check($quits == 1, "played alone the order's text ran");

// A later quit() would replace the failure's exit code.
if (!$failed)
   quit();
