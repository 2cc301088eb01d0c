// lang_errors.cs
function twoArgs(%a, %b) { return %a @ "-" @ %b; }
echo(twoArgs(1, 2, 3));
echo(twoArgs(1));
noSuchFunction(1);
%o = new ScriptObject();
%o.noSuchMethod();
strlen();
%z = "abc" + 1;
break;
echo(nameToID(NoSuchObject));
%r = echo("v");
echo("end");
