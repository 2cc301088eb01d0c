// Scheduled events as the main loop advances sim time by "$timeAdvance" (50 ms) each pass: events
// fire at their own times in time order, equal times first in first out, also when queued while
// another event fires; the schedule queries and cancel; a schedule on a missing object; a method
// of an object deleted before its time never runs; "Ns::fn" names call the namespace function; an
// event firing inside a pass sees how far the pass still goes.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "events";

$timeAdvance = 50;
$order = "";

function record(%what)
{
   $order = trim($order SPC %what @ "@" @ getSimTime());
}

// Queued at 50 while the pass to 50 fires: 80 falls in the pass to 100, 120 in the next one.
function chain()
{
   record("chain");
   schedule(30, 0, "record", "due");
   schedule(70, 0, "record", "later");
   $doomed.delete();
}

function EventsClass::hit(%this, %what)
{
   record(%what);
}

function EventsNs::run(%what)
{
   record("EventsNs::run:" @ %what);
   // Fired at 70 in the pass that goes to 100.
   check(getSimTargetTimeDelta() == 30, "target time delta at 70: " @ getSimTargetTimeDelta());
}

// At 100 the pending event has 900 ms left of its 1000; cancelling it answers 0 everywhere.
function queries()
{
   record("queries");
   check(isEventPending($pending), "pending at 100");
   check(getEventTimeLeft($pending) == 900, "time left " @ getEventTimeLeft($pending));
   check(getScheduleDuration($pending) == 1000, "duration " @ getScheduleDuration($pending));
   check(getTimeSinceStart($pending) == 100, "time since start " @ getTimeSinceStart($pending));
   cancel($pending);
   check(!isEventPending($pending), "pending after cancel");
   check(getEventTimeLeft($pending) == 0, "time left after cancel");
   check(getScheduleDuration($pending) == 0, "duration after cancel");
   check(getTimeSinceStart($pending) == 0, "time since start after cancel");
}

function finish()
{
   %expected = "chain@50 same1@60 same2@60 same3@60 kept@60 EventsNs::run:x@70 due@80 queries@100"
               SPC "later@120";
   check($order $= %expected, "order: " @ $order);
   if (!$failed)
      quit();
}

schedule(50, 0, "chain");
schedule(60, 0, "record", "same1");
schedule(60, 0, "record", "same2");
schedule(60, 0, "record", "same3");
schedule(70, 0, "EventsNs::run", "x");
schedule(100, 0, "queries");
schedule(200, 0, "finish");

$pending = schedule(1000, 0, "record", "cancelled");
check(isEventPending($pending), "pending at 0");
check(getSimTargetTimeDelta() == 0, "target time delta outside a pass: " @ getSimTargetTimeDelta());
check(getEventTimeLeft($pending) == 1000, "time left at 0: " @ getEventTimeLeft($pending));
check(schedule(100, 999999, "record", "nobody") == 0, "a schedule on a missing object");

%kept = new ScriptObject() { class = "EventsClass"; };
%kept.schedule(60, "hit", "kept");
$doomed = new ScriptObject() { class = "EventsClass"; };
$doomed.schedule(60, "hit", "doomed");
