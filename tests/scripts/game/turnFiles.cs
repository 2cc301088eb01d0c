// Turn files end to end in a fresh process: both sides' files are collated as side 1 does it, the
// result is loaded with the peer's command handed to the scripts once, the match is re-simulated
// to its turn start, and a saved and reloaded match saves again byte for byte.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "turnFiles";

$fixtures = getWorkingDirectory() @ "/../../fixtures/game";
$dir = getTemporaryDirectory() @ "/turnFiles";
createPath($dir @ "/");
new DedavudeZozoroz(TestManager);
new GamePlayerData(trialWalker);
trialWalker.standRunSpeed = 3;
TestManager.activeTeam = 1;

// --- collation ----------------------------------------------------------------------------------
check(collateTurnFiles($fixtures @ "/turnSide1.enc", $fixtures @ "/turnSide2.enc", $dir @ "/turn.enc", 2),
      "collated");
echo("-- missing side");
check(!collateTurnFiles($fixtures @ "/turnSide1.enc", $dir @ "/missing.enc", $dir @ "/none.enc"),
      "a missing side is refused");
check(!isFile($dir @ "/none.enc"), "nothing written for a missing side");

// --- loading: the command the peer sent reaches the scripts once ---------------------------------
$commands = "";
function execMPCommand(%command)
{
   $commands = $commands @ %command @ ";";
   return 1;
}
check(loadEncounterForActiveTeam($dir @ "/turn.enc", 0), "loaded");
check($commands $= "fromTwo;", "the peer's command, once: " @ $commands);
check(getNMPCommands() == 0, "the consumed command left the queue");

// --- re-simulation to the turn start --------------------------------------------------------------
function resimulate()
{
   %i = 0;
   while (%i < 100 && !TestManager.stsStep())
      %i++;
}
resimulate();
check(getTurnStartTimes(true) $= "0 3200", "one entry per turn: " @ getTurnStartTimes(true));
check(getTurnLenFor(0) == 3200 && getTurnLenFor(1) == 3200, "the turn length stays");
check(saveEncounter($dir @ "/a.enc", "turn"), "saved");
check(loadEncounter($dir @ "/a.enc"), "reloaded");
resimulate();
check(getTurnLenFor(1) == 3200, "the turn length stays after a save and a load");
check(saveEncounter($dir @ "/b.enc", "turn"), "saved again");
check(getFileCRC($dir @ "/a.enc") == getFileCRC($dir @ "/b.enc"), "a second save and reload change no byte");

// A later quit() would replace the failure's exit code.
if (!$failed)
   quit();
