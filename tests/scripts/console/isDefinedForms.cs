// isDefined on each form of name it reads: an object path followed field by field, a local of the
// running function, a global, a plain object name; the names it refuses print one error line
// each (the .out file), as does a local asked for from a scheduled call, which runs outside every
// script frame. ocall with fewer than two arguments calls the dotted name as a function.

new ScriptObject(IdfHead) { link = "IdfTail"; };
new ScriptObject(IdfTail) { value = 7; };

echo("paths:" SPC isDefined("IdfHead.link.value") SPC isDefined("IdfHead.link.none", 4) SPC
     IdfTail.none SPC isDefined("IdfHead.link.none") SPC isDefined("IdfHead.missing.value") SPC
     isDefined("IdfNobody.value") SPC isDefined("IdfHead."));

function idfLocals()
{
   %seen = 1;
   %before = isDefined("%seen") SPC isDefined("%made", 5);
   return %before SPC %made SPC isDefined("%made");
}
echo("locals:" SPC idfLocals());

echo("objects:" SPC isDefined("IdfHead") SPC isDefined(IdfHead.getId()) SPC isDefined("0") SPC
     isDefined("IdfNobody"));
echo("refused:" SPC isDefined("") SPC isDefined("IdfNobody", 3) SPC isObject("IdfNobody"));

function IdfHead::pair(%this, %a, %b) { return %a @ "+" @ %b; }
echo("ocall:" SPC ocall("IdfHead.pair", 1, 2) SPC "[" @ ocall("IdfHead.pair", 1) @ "]");

IdfHead.delete();
IdfTail.delete();
// Events run in the order of their times: the frameless call, then the end of the run. The first
// frame's warm-up call may come before or after them, so it says nothing here.
function onGameWarmedUp() {}
schedule(1, 0, "isDefined", "%late");
schedule(2, 0, "quit");
