// A client on the local connection records 200 ticks while the server grows its control object
// every tick and hands control to a second object half-way. Each tick's state of the client's
// control object and the client's callbacks go to a log beside the demo; demoPlayback.cs plays
// the demo in a fresh process and compares. CTest runs both in one user data folder.

$failed = false;
function check(%condition, %what)
{
   if (%condition || $failed)
      return;
   $failed = true;
   error("demoRecord: " @ %what);
   quitWithErrorMessage("demoRecord: " @ %what);
}

// One pass of the main loop is one tick.
$timeAdvance = 32;
$dir = getUserDataDirectory() @ "/demoRoundTrip";
createPath($dir @ "/");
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

new GameBase(MoverA);
new GameBase(MoverB);
%error = new GameConnection(Player).connectLocal();
check(%error $= "", "the local connection: " @ %error);
LocalClientConnection.setControlObject(MoverA);
LocalClientConnection.activateGhosting();

// The server's side of each pass: both objects grow.
$growth = 1;
function grow()
{
   $growth += 0.25;
   MoverA.setScale($growth SPC 1 SPC 1);
   MoverB.setScale(1 SPC $growth SPC 1);
   if ($tick == 100)
      LocalClientConnection.setControlObject(MoverB);
   schedule(0, 0, "grow");
}

// The recording starts once the client has its control object.
$waits = 0;
function startDemo()
{
   if (!isObject(Player.getControlObject()))
   {
      $waits++;
      check($waits < 500, "the client has its control object");
      schedule(0, 0, "startDemo");
      return;
   }
   Player.startRecording($dir @ "/run.dem");
   check(Player.isDemoRecording(), "the recording starts");
   $recording = true;
   schedule(0, 0, "logTick");
}

// The client's control object as this tick left it.
function logTick()
{
   $tick++;
   // Playback ends with the demo's last block: one more tick is recorded than is logged, so the
   // last logged tick can be seen played back.
   if ($tick == $ticks + 1)
   {
      schedule(0, 0, "logTick");
      return;
   }
   if ($tick > $ticks)
   {
      Player.stopRecording();
      %file = new FileObject();
      check(%file.openForWrite($dir @ "/live.log"), "the log opens");
      %file.writeLine(trim($log));
      %file.close();
      %file.delete();
      echo("demoRecord: " @ $ticks @ " ticks recorded");
      if (!$failed)
         quit();
      return;
   }
   %control = Player.getControlObject();
   note("tick " @ $tick @ " control " @ (isObject(%control) ? %control.getScale() SPC %control.getPosition() : "none"));
   schedule(0, 0, "logTick");
}

schedule(0, 0, "grow");
schedule(0, 0, "startDemo");
