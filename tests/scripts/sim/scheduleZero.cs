// A function that schedules itself again with no delay fires once per pass of the main loop (each
// pass advances sim time by "$timeAdvance"), and a quit scheduled one second ahead still ends the
// run.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "scheduleZero";

$timeAdvance = 10;
$ticks = 0;
$lastTick = -1;

function tick()
{
   %now = getSimTime();
   check(%now != $lastTick, "two ticks in the pass at " @ %now);
   $lastTick = %now;
   $ticks++;
   schedule(0, 0, "tick");
}

function finish()
{
   check($ticks >= 95 && $ticks <= 105, "ticks in one second: " @ $ticks);
   if (!$failed)
      quit();
}

schedule(0, 0, "tick");
schedule(1000, 0, "finish");
