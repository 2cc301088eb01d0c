// Callbacks that no script defines cost nothing, and they run as soon as a script defines them:
// onAdd and onRemove of script objects and groups, and onObjectAdded and onObjectRemoved of sets
// and groups, each defined only after many objects of its namespace were made, added and deleted
// without it, then removed again, with objects of two namespaces taking turns.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "lateCallbacks";

function record(%what)
{
   $events = trim($events SPC %what);
}

// Many objects in a run, none of them with a callback defined yet.
function churn(%class, %count)
{
   for (%i = 0; %i < %count; %i++)
   {
      %made = new ScriptObject() { class = %class; };
      LateSet.add(%made);
      LateGroup.add(%made);
      %made.delete();
   }
}

new SimSet(LateSet) { class = "LateSetClass"; };
new SimGroup(LateGroup) { class = "LateGroupClass"; };
$events = "";
churn("LateA", 100);
churn("LateB", 100);
check($events $= "", "callbacks ran before any was defined: " @ $events);

// Defined now, for objects of LateA only: objects of LateB, taking turns with them, call none.
eval("function LateA::onAdd(%this) { record(\"add\"); }");
eval("function LateA::onRemove(%this) { record(\"remove\"); }");
eval("function LateSetClass::onObjectAdded(%this, %o) { record(\"setAdd\"); }");
eval("function LateGroupClass::onObjectRemoved(%this, %o) { record(\"groupRemove\"); }");
$events = "";
%a = new ScriptObject() { class = "LateA"; };
%b = new ScriptObject() { class = "LateB"; };
LateSet.add(%a);
LateSet.add(%b);
LateGroup.add(%a);
%a.delete();
%b.delete();
check($events $= "add setAdd setAdd remove groupRemove",
      "the callbacks defined later ran as: " @ $events);

// Three namespaces by turns at each callback site, only one of them with callbacks, over and over:
// each object calls exactly its own namespace's callbacks, wherever the sites keep their answers.
$events = "";
%expected = "";
for (%i = 0; %i < 30; %i++)
{
   %class = getWord("LateB LateA LateC", %i % 3);
   %made = new ScriptObject() { class = %class; };
   LateSet.add(%made);
   LateGroup.add(%made);
   %made.delete();
   %expected = trim(%expected SPC (%class $= "LateA" ? "add setAdd remove groupRemove" : "setAdd groupRemove"));
}
check($events $= %expected, "by turns, the callbacks ran as: " @ $events);

// A script group's own callbacks, defined after one was made, run at its removal.
%group = new ScriptGroup() { class = "LateScriptGroup"; };
eval("function LateScriptGroup::onRemove(%this) { record(\"scriptGroupRemove\"); }");
$events = "";
%group.delete();
check($events $= "scriptGroupRemove", "a script group's later onRemove ran as: " @ $events);

// Taken away again (redefined to nothing recorded), then defined once more.
eval("function LateA::onAdd(%this) { }");
$events = "";
churn("LateA", 10);
%expected = "";
for (%i = 0; %i < 10; %i++)
   %expected = trim(%expected SPC "setAdd remove groupRemove");
check($events $= %expected, "after onAdd went quiet: " @ $events);
eval("function LateA::onAdd(%this) { record(\"again\"); }");
$events = "";
%again = new ScriptObject() { class = "LateA"; };
check($events $= "again", "onAdd defined again ran as: " @ $events);
%again.delete();

// A package that brings onAdd and onObjectAdded, activated after many objects of the namespace were
// made without them, then deactivated again.
package LatePackage
{
   function LateB::onAdd(%this) { record("packageAdd"); }
   function LateSetClass::onObjectAdded(%this, %o) { record("packageSetAdd"); }
};
churn("LateB", 10);
activatePackage(LatePackage);
$events = "";
%packaged = new ScriptObject() { class = "LateB"; };
LateSet.add(%packaged);
check($events $= "packageAdd packageSetAdd", "the package's callbacks ran as: " @ $events);
%packaged.delete();
deactivatePackage(LatePackage);
$events = "";
%unpackaged = new ScriptObject() { class = "LateB"; };
LateSet.add(%unpackaged);
check($events $= "setAdd", "after the package went: " @ $events);
%unpackaged.delete();

LateSet.delete();
LateGroup.delete();
if (!$failed)
   quit();
