// Script calls reuse their frames: what one call leaves in its frame (locals made by name, array
// elements, texts, fields of its object) is gone for the next call, and what a call shows while it
// runs (its locals to eval, trace lines, errors, the depth limit, packages) stays as it was.

function plain(%a, %b)
{
   %sum = %a + %b;
   return %sum SPC %made SPC %extra[1];
}

function makesByName(%a, %name)
{
   eval("%" @ %name @ " = %a * 2;");
   %extra[%a] = "e" @ %a;
   return eval("return %" @ %name @ ";") SPC %extra[1];
}

function readsByName(%name, %index)
{
   return "[" @ eval("return %" @ %name @ ";") @ "|" @ eval("return %" @ %name @ "[" @ %index @ "];") @ "]";
}

function longText(%n)
{
   %text = "";
   for (%i = 0; %i < %n; %i++)
      %text = %text @ "word" @ %i @ " ";
   return strlen(%text);
}

echo("plain:" SPC plain(1, 2));
echo("byName:" SPC makesByName(1, "made"));
echo("plain after:" SPC plain(3, 4));
echo("read after:" SPC readsByName("made", 1) SPC readsByName("extra", 1));
echo("byName again:" SPC makesByName(2, "made"));
echo("plain again:" SPC plain(5, 6) SPC readsByName("made", 2) SPC readsByName("extra", 2));
echo("long:" SPC longText(200) SPC longText(3) SPC plain(7, 8));

// Recursion: each level's locals are its own.
function sumDown(%n, %acc)
{
   %here = %n;
   if (%n <= 0)
      return %acc;
   %r = sumDown(%n - 1, %acc + %n);
   return %here == %n ? %r : "lost" SPC %here SPC %n;
}
echo("sumDown:" SPC sumDown(50, 0));
// Deep enough that the string stack's saved offsets outgrow their first room while calls are open.
echo("deep:" SPC sumDown(900, 0) SPC sumDown(900, "0.5"));

// Methods keep their object through nested calls of their own.
function Walker::down(%this, %n)
{
   if (%n <= 0)
      return %this.label;
   %inner = %this.down(%n - 1);
   return %this.label @ "/" @ %inner;
}
new ScriptObject(WalkerA) { class = Walker; label = "a"; };
echo("method:" SPC WalkerA.down(3));
WalkerA.delete();

// A call that meets an unknown function goes on with an empty result, and so does its caller.
function callsMissing(%x)
{
   %before = %x + 1;
   %got = noSuchFunctionHere(%x);
   return %before SPC "[" @ %got @ "]";
}
echo("missing:" SPC callsMissing(4) SPC plain(1, 1));

// The depth limit stops a call that never ends; calls work as before afterwards.
function endless(%n)
{
   return endless(%n + 1);
}
endless(0);
echo("after limit:" SPC plain(2, 2) SPC sumDown(5, 0));

// A package that overrides a function while that function runs takes the calls made after it.
function switched(%n)
{
   if (%n == 0)
      activatePackage(SwitchedPackage);
   if (%n < 2)
      return "base" @ %n SPC switched(%n + 1);
   return "base" @ %n;
}
package SwitchedPackage
{
   function switched(%n)
   {
      return "pkg" @ %n SPC Parent::switched(%n + 1);
   }
};
echo("switched:" SPC switched(0));
deactivatePackage(SwitchedPackage);
echo("switched off:" SPC switched(1));

// Results of calls kept as the arguments of the call around them: a place that held a text holds a
// number next, and the other way round, in script calls and in a native call's arguments.
function textOf(%i)
{
   return "t" @ %i;
}
function numberOf(%i)
{
   return %i * 3 + 0.5;
}
function wholeOf(%i)
{
   return %i * 7;
}
function three(%a, %b, %c)
{
   return %a @ "/" @ %b @ "/" @ %c;
}
function keptResults(%n)
{
   %out = "";
   for (%i = 0; %i < %n; %i++)
   {
      %out = %out SPC three(textOf(%i), wholeOf(%i), numberOf(%i));
      %out = %out SPC three(wholeOf(%i), numberOf(%i), textOf(%i));
      %out = %out SPC three(numberOf(%i), textOf(%i), wholeOf(%i));
      %out = %out SPC strreplace(textOf(%i), "t", wholeOf(%i));
   }
   return %out;
}
echo("kept:" @ keptResults(3));

// Parameters that all take numbers worked out by the caller: whole, fractions, too large to write
// as whole numbers, more arguments than parameters.
function numbers(%a, %b)
{
   %c = %a * 2 - %b;
   return %a SPC %b SPC %c;
}
function numberPair(%i)
{
   return numbers(%i * 0.5, %i * 1000000000) @ "," @ numbers(%i + 1, -%i - 0.25, %i * 2);
}
function numberSum(%i)
{
   return numbers(%i * 0.5, %i * 1000000000) + numbers(%i + 1, -%i - 0.25, %i * 2);
}
echo("numbers:" SPC numberPair(0) SPC numberPair(1) SPC numberPair(3) SPC numberSum(3));

// Trace lines name each call with its arguments and result.
trace(true);
sumDown(2, 0);
trace(false);
quit();
