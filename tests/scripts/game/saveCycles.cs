// A player's saves at one planning time: the turn is played to its end, and six times the match is
// saved, loaded again, given the turn boundary again at the same planning time and edited. The
// boundary applied again changes no plan, and every save loads.
//
//    vl2 saveCycles.cs FOLDER         plays the cycles and writes cycle0.enc to cycle6.enc in FOLDER,
//                                      with what each gives when loaded and replayed (cycleN.txt)
//    vl2 saveCycles.cs FOLDER FILE    loads FILE in this fresh process, replays it and compares
//
// support/runWithReloads.sh runs the first, then the second for every save.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "saveCycles";

$dir = $Game::argv[2];
$reload = $Game::argv[3];
check($dir !$= "", "a folder is needed");
$work = $dir @ "/work";
createPath($work @ "/");
$turnLength = 1600;

new DedavudeZozoroz(Match);
Match.singlePlayer = true;
Match.activeTeam = 1;
new GamePlayerData(cycleWalker);
cycleWalker.standRunSpeed = 3;

function testEndConditions(%stepsLeft, %onlyOnGameEnd)
{
   return Match.playbackTime >= Match.turnStartTime ? 1 : 0;
}

function resimulate()
{
   %i = 0;
   while (%i < 200 && !Match.stsStep())
      %i++;
}

// Plays on from the turn start to the next planning time.
function playTurn()
{
   Match.checkEndCons = true;
   for (%i = 0; %i < 200 && Match.playbackTime < Match.turnStartTime; %i++)
      tickOneFrame();
   Match.checkEndCons = false;
}

// What a save gives when loaded: the state at its turn start and at the end of the next turn.
function replayed(%file)
{
   if (!loadEncounter(%file))
      return "";
   resimulate();
   %start = Match.playbackTime SPC getTurnStateHash();
   playTurn();
   return %start SPC Match.playbackTime SPC getTurnStateHash();
}

function writeText(%path, %text)
{
   %file = new FileObject();
   %file.openForWrite(%path);
   %file.writeLine(%text);
   %file.close();
   %file.delete();
}

function readText(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %text = %file.readLine();
   %file.close();
   %file.delete();
   return %text;
}

// --- a fresh process: one save loaded and replayed --------------------------------------------------
function replayInFreshProcess(%file)
{
   %name = fileBase(%file);
   %expected = readText($dir @ "/" @ %name @ ".txt");
   check(%expected !$= "", "what " @ %name @ " gives is known");
   %got = replayed(%file);
   check(%got $= %expected, %name @ " replays as in the process that saved it: " @ %got @ " / " @ %expected);
}

// The player's edit at the planning time: a waypoint for the first unit, a wait for the second.
function edit(%cycle)
{
   planAddWaypoint("", getWord($units, 0), 10 + %cycle, 20, "RELATIVE");
   planAddOrder("", getWord($units, 1), false, "WaitOrder", 100 + %cycle);
}

// --- the level: two units a side that see each other; one of each side still walks when the turn
// ends, the other stands on its last stay ------------------------------------------------------------
function playCycles()
{
   new ScriptEncounter(Level);
   Level.newEncounter();
   Level.addTrigger(0, 0, 2000, 2000, "gameZone");
   for (%team = 1; %team <= 2; %team++)
      for (%i = 0; %i < 2; %i++)
      {
         %x = 300 + 250 * %i;
         %y = %team == 1 ? 300 : 500;
         %id = Level.addUnit(%x, %y, "", %team, "cycleWalker", "cycle" @ %team @ "unit" @ %i);
         check(%id >= 0, "unit added");
         $units = $units SPC %id;
         %far = %i == 0 ? 60 : 900;
         planAddWaypoint("Level", %id, %x + 40, %y + (%team == 1 ? %far : -%far), "ABSOLUTE");
      }
   $units = trim($units);
   Level.setTurnStartAndLength(0, $turnLength);
   Level.saveEncounter($work @ "/level.enc");

   // The first turn is planned at 0 and played to its end.
   check(loadEncounterForActiveTeam($work @ "/level.enc", 0), "the level loads");
   resimulate();
   turnBoundaryStuff();
   check(saveEncounter($work @ "/planned.enc", "turn"), "the first turn saves");
   check(loadEncounter($work @ "/planned.enc"), "the first turn loads");
   resimulate();
   playTurn();
   $planningTime = Match.playbackTime;
   check($planningTime == $turnLength, "the turn ends at its planning time: " @ $planningTime);

   turnBoundaryStuff();
   edit(0);
   check(saveEncounter($dir @ "/cycle0.enc", "turn"), "cycle 0 saves");

   for (%cycle = 1; %cycle <= 6; %cycle++)
   {
      %previous = $dir @ "/cycle" @ (%cycle - 1) @ ".enc";
      check(loadEncounter(%previous), "cycle " @ (%cycle - 1) @ "'s save loads");
      resimulate();
      check(Match.playbackTime == $planningTime, "cycle " @ %cycle @ " stands at the planning time: " @
            Match.playbackTime);
      // Every earlier cycle's waypoint is kept, and nothing else was added.
      %edges = getNumberOfEdgesInPlan("", getWord($units, 0));
      if (%cycle == 1)
         %firstEdges = %edges;
      check(%edges == %firstEdges + 2 * (%cycle - 1), "cycle " @ %cycle @ ": " @ %edges @ " edges");
      // The boundary applied again at its planning time changes nothing: saved before and after, the
      // files are the same.
      check(saveEncounter($work @ "/before" @ %cycle @ ".enc", "turn"), "saved before the boundary");
      %hash = getTurnStateHash();
      turnBoundaryStuff();
      check(getTurnStateHash() $= %hash, "cycle " @ %cycle @ ": the boundary again keeps the state");
      check(saveEncounter($work @ "/after" @ %cycle @ ".enc", "turn"), "saved after the boundary");
      check(getFileCRC($work @ "/before" @ %cycle @ ".enc") == getFileCRC($work @ "/after" @ %cycle @ ".enc"),
            "cycle " @ %cycle @ ": the boundary again changes no plan");
      edit(%cycle);
      check(saveEncounter($dir @ "/cycle" @ %cycle @ ".enc", "turn"), "cycle " @ %cycle @ " saves");
   }

   // Every save loads and replays here; a fresh process must see the same.
   for (%cycle = 0; %cycle <= 6; %cycle++)
   {
      %got = replayed($dir @ "/cycle" @ %cycle @ ".enc");
      check(getWordCount(%got) == 4, "cycle " @ %cycle @ "'s save loads and replays: " @ %got);
      check(getWord(%got, 0) == $planningTime && getWord(%got, 2) == $planningTime + $turnLength,
            "cycle " @ %cycle @ " replays to the planning time and plays the next turn: " @ %got);
      writeText($dir @ "/cycle" @ %cycle @ ".txt", %got);
   }
   // The last cycle's waypoint is kept too.
   check(loadEncounter($dir @ "/cycle6.enc"), "the last save loads");
   resimulate();
   check(getNumberOfEdgesInPlan("", getWord($units, 0)) == %firstEdges + 12,
         "every cycle's waypoint is kept: " @ getNumberOfEdgesInPlan("", getWord($units, 0)));
}

if ($reload !$= "")
   replayInFreshProcess($reload);
else
   playCycles();
if (!$failed)
   quit();
