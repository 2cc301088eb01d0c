// A five-turn match of two sides of three units, played in one process as both players play it:
// each round both sides load the collated file, re-simulate to its last turn start, play the turn
// (none in the first round, planned at time 0), edit their own team's plans at the new turn start
// and save; the two files are collated into the next round's file. Every tick's hashes are logged
// and compared: both sides play alike, and the final file re-simulated from 0 meets every live
// tick, turn starts included, with the same hashes and hooks.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "twoSidedMatch";

// twoSidedPeerMatch.cs sets $twoSidedAgainstPeer and runs this script as a match against a peer.
$dir = getTemporaryDirectory() @ "/twoSidedMatch" @ ($twoSidedAgainstPeer ? "Peer" : "");
createPath($dir @ "/");
$turnLength = 1600;
$turns = 5;

new DedavudeZozoroz(Match);
Match.singlePlayer = !$twoSidedAgainstPeer;
new GamePlayerData(sideWalker);
sideWalker.standRunSpeed = 3;

// --- hooks: the turn ends at the planning time; commands and a tick hook are counted ---------------
function testEndConditions(%stepsLeft, %onlyOnGameEnd)
{
   return Match.playbackTime >= Match.turnStartTime ? 1 : 0;
}

function execMPCommand(%command)
{
   $commands[Match.activeTeam] = $commands[Match.activeTeam] @ %command @ ";";
   return 1;
}

// Every tick and plan hook notes its name under the tick it ran in, while a phase is being logged.
$hookPhase = "";
function noteHook(%name)
{
   if ($hookPhase !$= "")
      $hooks[$hookPhase, Match.playbackTime] = $hooks[$hookPhase, Match.playbackTime] @ %name @ " ";
}
function debugScriptTickStatePreTicks() { noteHook("pre"); }
function debugScriptTickStatePostTicks() { noteHook("post"); }
function debugScriptOnEnterNewTurn() { noteHook("newTurn"); }
function debugScriptPlanAlreadyFinished(%team, %number) { noteHook("finished" @ %number); }
function debugScriptPlanNotFollowingPlan(%team, %number) { noteHook("notFollowing" @ %number); }
function debugScriptPlanTickStart(%team, %number) { noteHook("plan" @ %number); }
function debugScriptEdgeFinished(%team, %number) { noteHook("edgeDone" @ %number); }
function debugScriptEdgeDidntFinish(%team, %number) { noteHook("edgeOn" @ %number); }
function debugScriptFinishedPlanTick(%team, %number) { noteHook("planDone" @ %number); }
function debugScriptStartTimeEdge(%team, %number) { noteHook("stay" @ %number); }
function debugScriptStartPosEdge(%team, %number) { noteHook("walk" @ %number); }
Match.mDebugCallScriptTickState = true;

// --- the level: both teams facing each other, plans with a waypoint, a wait, an aim and a reaction --
new ScriptEncounter(Level);
Level.newEncounter();
Level.addTrigger(0, 0, 2000, 2000, "gameZone");
for (%team = 1; %team <= 2; %team++)
   for (%i = 0; %i < 3; %i++)
   {
      %x = 300 + 250 * %i;
      %y = %team == 1 ? 300 : 1100;
      %id = Level.addUnit(%x, %y, "", %team, "sideWalker", "side" @ %team @ "unit" @ %i);
      check(%id >= 0, "unit added");
      $units = $units SPC %id;
      $unitTeam[%id] = %team;
      Level.addReactionOrderAtPlanStart(%id, $RT_TimePassed, "", "", "", false, 600 + 200 * %i, $SRA_None, "",
                                        0, 0);
      planAddWaypoint("Level", %id, %x + 40 * %i, %y + (%team == 1 ? 120 : -120), "ABSOLUTE");
      planAddOrder("Level", %id, false, "WaitOrder", 200 + 100 * %i);
      planAddOrder("Level", %id, false, "MoveAimOrder2", %x, %team == 1 ? 1100 : 300);
      planAddWaypoint("Level", %id, %x + 60, %y + (%team == 1 ? 400 : -400), "ABSOLUTE");
   }
$units = trim($units);
Level.setTurnStartAndLength(0, $turnLength);

// --- one side's turn: load, re-simulate, play live, plan, save --------------------------------------
function resimulate()
{
   %i = 0;
   while (%i < 200 && !Match.stsStep())
      %i++;
}

function playSide(%side, %turn)
{
   Match.activeTeam = %side;
   Match.checkEndCons = true;
   check(loadEncounterForActiveTeam($dir @ "/turn" @ %turn @ ".enc", 0), "side " @ %side @ " loads turn " @ %turn);
   resimulate();
   $startHash[%side, %turn] = getMatchHash();
   $startTime[%side, %turn] = Match.playbackTime;
   // The turn is played from its collated file stepped to its start: the live state of the turn
   // start (the tick that ended the turn before ran before the boundary orders existed).
   $liveState[%side, Match.playbackTime] = getTurnStateHash();
   %last = getWordCount(getTurnStartTimes(true)) - 1;
   check(getTurnLenFor(%last) == $turnLength, "turn length stays " @ $turnLength @ ": " @ getTurnLenFor(%last));
   $hookPhase = "live" @ %side;
   for (%i = 0; %i < 200 && Match.playbackTime < Match.turnStartTime; %i++)
   {
      tickOneFrame();
      %t = Match.playbackTime;
      $live[$run, %side, %t] = getMatchHash();
      $liveState[%side, %t] = getTurnStateHash();
   }
   $hookPhase = "";
   check(Match.playbackTime == Match.turnStartTime, "side " @ %side @ " stops on the turn start");
   $planTime[%turn + 1] = Match.playbackTime;
   turnBoundaryStuff();
   // Each side plans its own team: one more waypoint, and a wait for the second unit.
   %n = getWordCount($units);
   for (%u = 0; %u < %n; %u++)
   {
      %id = getWord($units, %u);
      if ($unitTeam[%id] != %side)
         continue;
      planAddWaypoint("", %id, 20 + 10 * %turn, %side == 1 ? 60 : -60, "RELATIVE");
      if (%u % 3 == 1)
         planAddOrder("", %id, false, "WaitOrder", 100);
   }
   if (%side == 1)
      pushMPCommand("fromOne" @ %turn);
   // Saving goes back to 0 and plays to here again, with the end conditions asked: the turn that
   // ended here ends no second time.
   %starts = getTurnStartTimes(true);
   check(saveEncounter($dir @ "/side" @ %side @ "turn" @ %turn @ ".enc", "turn"), "side " @ %side @ " saves");
   check(getTurnStartTimes(true) $= %starts, "saving starts no turn: " @ getTurnStartTimes(true) @ " / " @ %starts);
}

// Round 0 plans the first turn at time 0; rounds 1 to 5 each play a turn and plan the next.
function playRounds()
{
   Level.saveEncounter($dir @ "/turn0.enc");
   check(isFile($dir @ "/turn0.enc"), "the level file is written");
   for (%turn = 0; %turn <= $turns; %turn++)
   {
      playSide(1, %turn);
      playSide(2, %turn);
      check($startHash[1, %turn] $= $startHash[2, %turn], "both sides re-simulate turn " @ %turn @ " alike");
      for (%t = $startTime[1, %turn] + 32; %t <= $planTime[%turn + 1]; %t += 32)
         check($live[$run, 1, %t] !$= "" && $live[$run, 1, %t] $= $live[$run, 2, %t],
               "both sides play tick " @ %t @ " alike");
      %next = %turn + 1;
      check(collateTurnFiles($dir @ "/side1turn" @ %turn @ ".enc", $dir @ "/side2turn" @ %turn @ ".enc",
                             $dir @ "/turn" @ %next @ ".enc", 1),
            "turn " @ %turn @ " collated");
   }
}
$run = 1;
playRounds();

// --- the final file, re-simulated from 0, meets every live tick --------------------------------------
Match.activeTeam = 1;
%final = $turns + 1;
check(loadEncounterForActiveTeam($dir @ "/turn" @ %final @ ".enc", 0), "the final file loads");
%starts = getTurnStartTimes(true);
check(getWordCount(%starts) == $turns + 1, "one turn start per turn: " @ %starts);
for (%k = 0; %k <= $turns; %k++)
   check(getWord(%starts, %k) == %k * $turnLength, "turn start " @ %k @ ": " @ %starts);
check(getTurnLenFor($turns) == $turnLength, "the turn length stays after five turns: " @ getTurnLenFor($turns));
check(Match.turnStartTime == ($turns + 1) * $turnLength, "the next planning time is one turn on: " @
      Match.turnStartTime);
// The last turn start as the next turn would be played from it: the final file stepped to it.
resimulate();
$liveState[1, $turns * $turnLength] = getTurnStateHash();
check(loadEncounterForActiveTeam($dir @ "/turn" @ %final @ ".enc", 0), "the final file loads again");
$hookPhase = "again";
for (%i = 0; %i < 400 && Match.playbackTime < $turns * $turnLength; %i++)
{
   doTick();
   %t = Match.playbackTime;
   if ($liveState[1, %t] !$= "")
   {
      $compared++;
      check($liveState[1, %t] $= getTurnStateHash(), "re-simulated tick " @ %t @ " equals the live one");
      check($hooks["again", %t] $= $hooks["live1", %t], "the hooks of tick " @ %t @ " ran as live: " @
            $hooks["again", %t] @ "/ " @ $hooks["live1", %t]);
   }
}
$hookPhase = "";
check($compared == $turns * $turnLength / 32, "every live tick was compared: " @ $compared);
// The final file and the live hashes, one line per tick, for twoSidedMatchReload.cs, which replays
// the file in a fresh process (CTest gives it this test's user data folder).
$shared = getUserDataDirectory() @ "/twoSidedMatchFinal";
createPath($shared @ "/");
check(pathCopy($dir @ "/turn" @ %final @ ".enc", $shared @ "/final.enc", false), "the final file is shared");
%log = new FileObject();
check(%log.openForWrite($shared @ "/liveStates.txt"), "the live hashes are written");
for (%t = 32; %t <= $turns * $turnLength; %t += 32)
   %log.writeLine(%t SPC $liveState[1, %t]);
%log.close();
%log.delete();
check(Match.playbackTime == $turns * $turnLength, "the re-simulation reaches the last turn start");

// A saved and reloaded match saves again byte for byte.
check(saveEncounter($dir @ "/final1.enc", "turn"), "saved");
check(loadEncounter($dir @ "/final1.enc"), "reloaded");
resimulate();
check(saveEncounter($dir @ "/final2.enc", "turn"), "saved again");
check(getFileCRC($dir @ "/final1.enc") == getFileCRC($dir @ "/final2.enc"), "a second save changes no byte");

// Side 1's commands reach side 2 once each.
%expected = "";
for (%turn = 0; %turn < $turns; %turn++)
   %expected = %expected @ "fromOne" @ %turn @ ";";
check($commands[2] $= %expected, "side 1's commands reach side 2 once each: " @ $commands[2]);

// The same match played again from the same level gives the same match at every tick, and the
// same final file.
%firstFinal = $dir @ "/turn" @ %final @ ".enc";
$run = 2;
$dir = $dir @ "Again";
createPath($dir @ "/");
playRounds();
for (%t = 32; %t <= $turns * $turnLength; %t += 32)
   check($live[2, 1, %t] $= $live[1, 1, %t], "the second match plays tick " @ %t @ " as the first");
check(getFileCRC($dir @ "/turn" @ %final @ ".enc") == getFileCRC(%firstFinal), "the second match's file is the same");

if (!$failed)
   quit();
