// Messaging from scripts: queues and script listeners (newest first, a false answer stops the
// dispatch), queues made by their first listener, forwarders, message objects, and event managers
// with subscriptions, custom methods, removal during delivery and case rules.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "messaging";

function log(%what)
{
   $log = $log @ %what @ ";";
}

// --- queues and script listeners ---------------------------------------------------------------

function MsgListener::onMessageReceived(%this, %queue, %event, %data)
{
   log(%this.getName() @ ":" @ %queue @ ":" @ %event @ ":" @ %data);
   return %this.answer;
}

function MsgListener::onAddToQueue(%this, %queue)
{
   log(%this.getName() @ "+" @ %queue);
}

function MsgListener::onRemoveFromQueue(%this, %queue)
{
   log(%this.getName() @ "-" @ %queue);
}

function MsgListener::onMessageObjectReceived(%this, %queue, %message)
{
   log(%this.getName() @ ":" @ %queue @ ":" @ %message.getType() @ ":" @ %message.note);
   return true;
}

new ScriptMsgListener(ListenerA) { class = "MsgListener"; answer = true; };
new ScriptMsgListener(ListenerB) { class = "MsgListener"; answer = true; };

// The first listener makes the queue; the same listener twice is refused.
check(!isQueueRegistered(MsgOrder), "MsgOrder exists before its first listener");
$log = "";
check(registerMessageListener(MsgOrder, ListenerA), "register A");
check(isQueueRegistered(MsgOrder), "the first listener made the queue");
check(!registerMessageListener(MsgOrder, ListenerA), "A registered twice");
check(registerMessageListener(MsgOrder, ListenerB), "register B");
check($log $= "ListenerA+MsgOrder;ListenerB+MsgOrder;", "listeners told of the queue: " @ $log);

// Listeners added A then B hear B first; B answering false stops the dispatch before A.
$log = "";
check(dispatchMessage(MsgOrder, "ping", "x"), "dispatch to both");
check($log $= "ListenerB:MsgOrder:ping:x;ListenerA:MsgOrder:ping:x;", "newest first: " @ $log);
ListenerB.answer = false;
$log = "";
check(!dispatchMessage(MsgOrder, "ping", "y"), "a false answer stops the dispatch");
check($log $= "ListenerB:MsgOrder:ping:y;", "A heard a stopped dispatch: " @ $log);
ListenerB.answer = true;

// A message object reaches the listeners with its class and fields.
%message = new Message() { class = "MsgNote"; note = "hello"; };
check(%message.getType() $= "MsgNote", "message type " @ %message.getType());
$log = "";
dispatchMessageObject(MsgOrder, %message);
check($log $= "ListenerB:MsgOrder:MsgNote:hello;ListenerA:MsgOrder:MsgNote:hello;",
      "message object: " @ $log);
check(isObject(%message), "dispatching does not delete the message");
%message.delete();
check(!dispatchMessageObject(MsgOrder, ListenerA), "a listener is not a message");

// A forwarder passes texts and message objects on to its queue before its own callback.
function MsgForwarder::onMessageReceived(%this, %queue, %event, %data)
{
   log("forwarder");
   return true;
}
new MessageForwarder(Forwarder) { class = "MsgForwarder"; toQueue = "MsgTarget"; };
registerMessageListener(MsgTarget, ListenerA);
registerMessageListener(MsgSource, Forwarder);
$log = "";
dispatchMessage(MsgSource, "fwd", "d");
check($log $= "ListenerA:MsgTarget:fwd:d;forwarder;", "forwarding order: " @ $log);
%message = new Message() { note = "passed"; };
$log = "";
dispatchMessageObject(MsgSource, %message);
check(strstr($log, "ListenerA:MsgTarget:Message:passed;") == 0, "forwarded object: " @ $log);
%message.delete();

// Unregistering a queue tells its listeners; a deleted listener leaves its queues.
$log = "";
unregisterMessageQueue(MsgTarget);
check($log $= "ListenerA-MsgTarget;", "unregistering the queue: " @ $log);
check(!isQueueRegistered(MsgTarget), "MsgTarget still registered");
ListenerB.delete();
$log = "";
check(dispatchMessage(MsgOrder, "ping", "z"), "dispatch after B left");
check($log $= "ListenerA:MsgOrder:ping:z;", "after deleting B: " @ $log);
unregisterMessageListener(MsgOrder, ListenerA);
Forwarder.delete();

// --- event managers ------------------------------------------------------------------------------

function EvListener::onEvPing(%this, %data)
{
   log(%this.getName() @ ":" @ %data);
}

function EvListener::custom(%this, %data)
{
   log("custom:" @ %data);
}

function EvQuitter::onEvPing(%this, %data)
{
   log("quit:" @ %data);
   EvManager.remove(%this, "EvPing");
}

new ScriptObject(EvA) { class = "EvListener"; };
new ScriptObject(EvB) { class = "EvListener"; };
new ScriptObject(EvQ) { class = "EvQuitter"; };
new EventManager(EvManager) { queue = "EvQueue"; };
check(EvManager.registerEvent("EvPing"), "register EvPing");
check(!EvManager.registerEvent("evping"), "event names ignore case");
check(EvManager.isRegisteredEvent("EVPING"), "isRegisteredEvent ignores case");

// Subscribers are called in order, with the event's method or their own.
check(EvManager.subscribe(EvA, "EvPing"), "subscribe A");
check(EvManager.subscribe(EvB, "EvPing", "custom"), "subscribe B with its own method");
$log = "";
check(EvManager.postEvent("EvPing", "hello"), "post");
check($log $= "EvA:hello;custom:hello;", "delivery: " @ $log);

// A subscriber removing itself during delivery runs once; the others still hear the event.
check(EvManager.subscribe(EvQ, "EvPing"), "subscribe the quitter");
$log = "";
EvManager.postEvent("EvPing", 1);
check($log $= "EvA:1;custom:1;quit:1;", "the quitter's delivery: " @ $log);
$log = "";
EvManager.postEvent("EvPing", 2);
check($log $= "EvA:2;custom:2;", "after the quitter left: " @ $log);

// Subscriber lists are kept under the exact name; unknown events and listeners are refused.
$log = "";
EvManager.postEvent("EVPING", 3);
check($log $= "", "a post in another case reached " @ $log);
check(!EvManager.subscribe(EvA, "EvNope"), "subscribing to an unknown event");
check(!EvManager.subscribe(EvNobody, "EvPing"), "subscribing a missing listener");

// remove takes one subscription; a deleted subscriber is dropped; removeAll empties the lists.
EvManager.remove(EvA, "EvPing");
EvB.delete();
$log = "";
EvManager.postEvent("EvPing", 4);
check($log $= "", "after removal: " @ $log);
EvManager.subscribe(EvA, "EvPing");
EvManager.removeAll(EvA);
$log = "";
EvManager.postEvent("EvPing", 5);
check($log $= "", "after removeAll: " @ $log);

// Other listeners of the manager's queue see the posts first and can stop them.
function EvSpy::onMessageReceived(%this, %queue, %event, %data)
{
   log("spy:" @ %event);
   return %data;
}
new ScriptMsgListener(EvSpy);
registerMessageListener(EvQueue, EvSpy);
EvManager.subscribe(EvA, "EvPing");
$log = "";
check(EvManager.postEvent("EvPing", 1), "a post the spy lets through");
check($log $= "spy:EvPing;EvA:1;", "spy then subscriber: " @ $log);
$log = "";
check(!EvManager.postEvent("EvPing", 0), "a post the spy stops");
check($log $= "spy:EvPing;", "the stopped post: " @ $log);

EvSpy.delete();
EvManager.delete();
EvA.delete();
EvQ.delete();
ListenerA.delete();

if (!$failed)
   quit();
