// The main road: the arguments reach scripts, the first time event ends warm-up, scheduled events
// fire in time order (first in, first out at equal times) as "$timeAdvance" drives sim time, and
// quitting runs onQuit, onPreExit and onExit in that order.

echo("argc=" @ $Game::argc);
for (%i = 0; %i < $Game::argc; %i++)
   echo("argv" @ %i @ "=[" @ $Game::argv[%i] @ "]");

// Every time event advances sim time by exactly 10 ms, however fast the passes run.
$timeAdvance = 10;
$order = "";
$warmUps = 0;

function record(%what)
{
   $order = trim($order SPC %what);
   echo("event " @ %what @ " at " @ getSimTime());
}

function onGameWarmedUp()
{
   $warmUps++;
   record("warm");
}

function queueFromEvent()
{
   record("outer");
   schedule(5, 0, "record", "inner");
}

function finish()
{
   record("last");
   quit();
}

function onQuit()
{
   echo("onQuit");
}

function onPreExit()
{
   echo("onPreExit");
}

function onExit()
{
   echo("onExit warmUps=" @ $warmUps);
   echo("order: " @ $order);
}

schedule(40, 0, "record", "same1");
schedule(40, 0, "record", "same2");
schedule(40, 0, "record", "same3");
schedule(20, 0, "record", "earlier");
schedule(30, 0, "queueFromEvent");
schedule(50, 0, "finish");
