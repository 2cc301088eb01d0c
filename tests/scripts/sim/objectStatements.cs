// Object statements of every shape: the class named in another case or by an expression, unknown
// and overlong class names, no name, an empty name and a given one, constructor arguments, a parent
// to copy, statements nested in a field block and field values that make objects and long texts
// while their statement is open.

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
describe("argument refused", new ScriptObject("", "extra"));
describe("unknown class", new StatementsNoSuchClass() { a = 8; });
%long = "StatementsClassNameLongerThanAnyClassNameOfTheEngineStatementsClassName";
describe("unknown long class", new (%long)() { a = 9; });
describe("busy fields", new ScriptObject() { a = busyValue(40); });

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
