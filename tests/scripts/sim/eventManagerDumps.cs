// An event manager's dumps: dumpEvents lists the queue's events, dumpSubscribers lists under the
// queue's heading each event with the objects that listen to it. eventManagerDumps.out holds both.

function onGameWarmedUp() {}

new EventManager(DumpManager) { queue = "DumpQueue"; };
DumpManager.registerEvent("DumpPing");
DumpManager.registerEvent("DumpPong");
new ScriptObject(DumpListener);
DumpManager.subscribe(DumpListener, "DumpPing");
DumpManager.subscribe(DumpListener, "DumpPong", "heard");

DumpManager.dumpEvents();
DumpManager.dumpSubscribers();
DumpManager.dumpSubscribers("DumpPong");

DumpManager.delete();
DumpListener.delete();
quit();
