// Plays back the demo demoRecord.cs recorded, in a fresh process without a server: every tick
// leaves the client's control object as the live run saw it, the callbacks come at the same
// ticks, and the end of the demo runs "demoPlaybackComplete".

$failed = false;
function check(%condition, %what)
{
   if (%condition || $failed)
      return;
   $failed = true;
   error("demoPlayback: " @ %what);
   quitWithErrorMessage("demoPlayback: " @ %what);
}

$timeAdvance = 32;
$dir = getUserDataDirectory() @ "/demoRoundTrip";
// The ticks demoRecord.cs logged; its demo holds a tick more and may end with blocks after it.
$ticks = 200;
$tick = 0;
$recording = false;
$log = "";

function note(%line)
{
   if ($recording)
      $log = $log @ %line @ "\n";
}

function GameConnection::onControlObjectChange(%this)
{
   note("tick " @ $tick @ " onControlObjectChange");
}

// The live run started recording in the pass before its first logged tick, ahead of that pass's
// client tick (whose move is the demo's first block), and a played-back tick acts on its blocks
// after the pass's events: what the live run logged at its tick k, playback shows two passes on.
$passes = 0;
function logTick()
{
   if (!isObject(Player))
      return;
   $passes++;
   if ($passes > 2 && $tick < $ticks)
   {
      $recording = true;
      $tick++;
      %control = Player.getControlObject();
      note("tick " @ $tick @ " control " @ (isObject(%control) ? %control.getScale() SPC %control.getPosition() : "none"));
   }
   schedule(0, 0, "logTick");
}

function demoPlaybackComplete()
{
   %file = new FileObject();
   check(%file.openForRead($dir @ "/live.log"), "the live log of demoRecord.cs is there");
   %live = "";
   while (!%file.isEOF())
      %live = %live @ %file.readLine() @ "\n";
   %file.close();
   %file.delete();
   %played = $log;
   %lines = 0;
   while (%live !$= "" || %played !$= "")
   {
      %live = nextToken(%live, "want", "\n");
      %played = nextToken(%played, "got", "\n");
      check(%want $= %got, "line " @ %lines @ ": live [" @ %want @ "], played back [" @ %got @ "]");
      %lines++;
   }
   check(%lines > $ticks, "lines compared: " @ %lines);
   check(!isObject(Player), "the playback connection is gone");
   echo("demoPlayback: " @ %lines @ " lines as recorded");
   if (!$failed)
      quit();
}

%player = new GameConnection(Player);
check(%player.playDemo($dir @ "/run.dem"), "the demo opens");
check(GameConnection::getServerConnection() == %player.getId(), "playback is the connection to the server");
schedule(0, 0, "logTick");
