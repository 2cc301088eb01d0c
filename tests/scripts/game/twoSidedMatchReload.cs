// The final file of the five-turn match of twoSidedMatch.cs, loaded in a fresh process and
// re-simulated from 0: every tick, turn starts included, has the state hash the live match had.
// CTest runs it after that test, in that test's user data folder, where the file and hashes are.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "twoSidedMatchReload";

$dir = getUserDataDirectory() @ "/twoSidedMatchFinal";
$turns = 5;
$turnLength = 1600;

%log = new FileObject();
check(%log.openForRead($dir @ "/liveStates.txt"), "the live hashes of twoSidedMatch.cs are there");
%lines = 0;
while (!%log.isEOF())
{
   %line = %log.readLine();
   if (%line $= "")
      continue;
   $live[getWord(%line, 0)] = getWord(%line, 1);
   %lines++;
}
%log.close();
%log.delete();
check(%lines == $turns * $turnLength / 32, "one live hash per tick: " @ %lines);

new DedavudeZozoroz(Match);
Match.singlePlayer = true;
new GamePlayerData(sideWalker);
sideWalker.standRunSpeed = 3;
function testEndConditions(%stepsLeft, %onlyOnGameEnd)
{
   return Match.playbackTime >= Match.turnStartTime ? 1 : 0;
}
function execMPCommand(%command)
{
   return 1;
}

Match.activeTeam = 1;
Match.checkEndCons = true;
check(loadEncounterForActiveTeam($dir @ "/final.enc", 0), "the final file loads");
%compared = 0;
for (%i = 0; %i < 400 && Match.playbackTime < $turns * $turnLength; %i++)
{
   doTick();
   %t = Match.playbackTime;
   check(getTurnStateHash() $= $live[%t], "tick " @ %t @ " equals the live one in a fresh process");
   %compared++;
}
check(%compared == %lines, "every tick was compared: " @ %compared);
if (!$failed)
   quit();
