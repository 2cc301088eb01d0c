// Object statements of every shape: the class named in another case or by an expression, unknown
// and overlong class names, no name, an empty name and a given one, constructor arguments, a parent
// to copy, statements nested in a field block and field values that make objects and long texts
// while their statement is open; the plain statements of a function, with the callbacks and
// namespaces their fields give.

function describe(%label, %object)
{
   if (!isObject(%object))
   {
      echo(%label @ ": none");
      return;
   }
   echo(%label @ ": " @ %object.getClassName() SPC "name=" @ %object.getName() SPC "a=" @ %object.a SPC
        "group=" @ %object.getGroup().getName());
}

// Makes and deletes objects and answers a text longer than any class name.
function busyValue(%count)
{
   %text = "";
   for (%i = 0; %i < %count; %i++)
   {
      %made = new ScriptObject() { b = %i; };
      %text = %text @ "value" @ %made.b @ "_";
      %made.delete();
   }
   return %text;
}

describe("plain", new ScriptObject());
describe("fields", new ScriptObject() { a = 1; });
describe("lower case", new scriptobject() { a = 2; });
%class = "Script" @ "Object";
describe("by expression", new (%class)() { a = 3; });
describe("empty name", new ScriptObject("") { a = 4; });
%none = "";
describe("empty name by expression", new ScriptObject(%none) { a = 5; });
describe("named", new ScriptObject(StatementsNamed) { a = 6; });
describe("copy of a parent", new ScriptObject(: StatementsNamed));
describe("named copy", new ScriptObject(StatementsCopy : StatementsNamed) { b = 7; });
// A missing parent refuses the statement: reported while $Con::objectCopyFailures is -1, else
// counted there without a word.
describe("missing parent", new ScriptObject(StatementsOrphan : StatementsNoSuchParent) { a = 10; });
$Con::objectCopyFailures = 0;
describe("missing parent, counted", new ScriptObject(StatementsOrphan : StatementsNoSuchParent));
echo("copy failures counted: " @ $Con::objectCopyFailures);
$Con::objectCopyFailures = -1;
datablock ScriptObject(StatementsNotData) { a = 11; };
describe("datablock of a plain class", StatementsNotData);
describe("argument refused", new ScriptObject("", "extra"));
describe("unknown class", new StatementsNoSuchClass() { a = 8; });
%long = "StatementsClassNameLongerThanAnyClassNameOfTheEngineStatementsClassName";
describe("unknown long class", new (%long)() { a = 9; });
describe("busy fields", new ScriptObject() { a = busyValue(40); });
// An identifier among the constructor's arguments is no class.
describe("identifier argument", new ScriptObject("", ScriptObject, ""));
describe("named, identifier argument", new ScriptObject(StatementsArguments, ScriptObject, ""));

function StatementsCounted::onAdd(%this)
{
   echo("onAdd" SPC %this.kind SPC %this.getClassName() SPC isObject(%this));
}
function StatementsCounted::onRemove(%this)
{
   echo("onRemove" SPC %this.kind);
}
function StatementsCounted::kindTwice(%this)
{
   return %this.kind @ %this.kind;
}
function makeCounted()
{
   %first = new ScriptObject() { class = "StatementsCounted"; kind = "a"; };
   %second = new ScriptObject() { class = "StatementsCounted"; kind = "b"; };
   %third = new ScriptObject();
   %missing = new StatementsNoSuchClass();
   echo("ids in order:" SPC %second - %first SPC %third - %second SPC "missing=" @ %missing);
   echo("methods:" SPC %first.kindTwice() SPC %second.kindTwice());
   %first.delete();
   %second.delete();
   echo("deleted:" SPC isObject(%first) SPC isObject(%second) SPC isObject(%third));
   %third.delete();
}
makeCounted();

new SimGroup(StatementsOuter)
{
   new ScriptObject() { a = "inner"; };
   new ScriptObject(StatementsInnerNamed) { a = busyValue(3); };
   new SimGroup()
   {
      new ScriptObject() { a = "deep"; };
   };
};
for (%i = 0; %i < StatementsOuter.getCount(); %i++)
   describe("member " @ %i, StatementsOuter.getObject(%i));
describe("deep member", StatementsOuter.getObject(2).getObject(0));
quit();
