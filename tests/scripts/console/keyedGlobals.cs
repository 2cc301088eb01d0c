// Globals selected by a base and a text key (`$a[%name]` with a name that ends in no digit): counts
// kept and read by key, keys differing in letter case, keys of two bases, removals by pattern while
// the keys are in use, more keys than are remembered at once, long keys, keys alike up to their
// last byte, whole numbers copied out into locals, missing reads with their warning and a listing
// (the same lines come out with the compiled form off).

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "keyedGlobals";

function kgCount(%name, %n)
{
   if ($kgCount[%name] $= "")
   {
      $kgKeys[$kgKeyCount] = %name;
      $kgKeyCount++;
      $kgCount[%name] = 0;
   }
   $kgCount[%name] += %n;
   return $kgCount[%name];
}

function kgRead(%name)
{
   %value = $kgCount[%name];
   return %value;
}

function kgBefore(%a, %b)
{
   %countA = $kgCount[%a];
   %countB = $kgCount[%b];
   if (%countA != %countB)
      return %countA > %countB;
   return strcmp(%a, %b) < 0;
}

function kgReset()
{
   deleteVariables("$kgCount*");
   $kgKeyCount = 0;
}

kgReset();
echo(kgCount("sword", 2) SPC kgCount("Sword", 3) SPC kgCount("SWORD", 1) SPC $kgKeyCount);
echo(getVariable("$kgCountsword") SPC kgRead("sWord") SPC isDefined("$kgCountSword"));
$kgOther["sword"] = "other";
echo($kgOther["Sword"] SPC kgRead("sword") SPC kgBefore("sword", "shield"));
kgCount("shield", 6);
echo(kgBefore("sword", "shield") SPC kgBefore("shield", "sword") SPC kgBefore("axe", "bow"));

// The keys go while in use and come back empty; those left keep their counts.
deleteVariables("$kgCountsw*");
echo(kgRead("sword") @ "|" SPC isDefined("$kgCountsword") SPC kgRead("shield"));
echo(kgCount("sword", 4) SPC kgCount("shield", 1));
kgReset();
echo(kgRead("shield") @ "|" SPC kgCount("shield", 9) SPC $kgCount["shield"]);

// More keys than are remembered at once, read back in another order; and long keys.
kgReset();
for (%i = 0; %i < 6000; %i++)
   kgCount("item" @ %i @ "x", %i % 7 + 1);
%sum = 0;
for (%i = 5999; %i >= 0; %i--)
   %sum += kgRead("ITEM" @ %i @ "X") * (%i % 5 + 1);
echo($kgKeyCount SPC %sum SPC kgRead("item17x") SPC kgRead("item5999x"));
%long = "a key far longer than the short names most tables are keyed by";
echo(kgCount(%long, 5) SPC kgCount(%long @ "!", 1) SPC kgRead(%long) SPC getVariable("$kgCount" @ %long));

// Keys alike up to their last byte, of lengths about each eight bytes up to the longest key kept and
// past it, and keys of bytes above 127.
kgReset();
%stem = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
%line = "";
for (%length = 7; %length <= 35; %length++)
{
   %same = getSubStr(%stem, 0, %length - 1);
   kgCount(%same @ "y", %length);
   kgCount(%same @ "z", 100 + %length);
}
for (%length = 7; %length <= 35; %length++)
{
   %same = getSubStr(%stem, 0, %length - 1);
   %line = %line SPC kgRead(%same @ "y") @ "/" @ kgRead(%same @ "z");
}
echo($kgKeyCount @ %line);
echo(kgCount("\xe9p\xe9e", 2) SPC kgCount("\xe9p\xe9E", 3) SPC kgCount("ep\xe9e", 4) SPC kgRead("\xe9p\xe9e") SPC
     $kgKeyCount);

// Whether a variable holds anything, of numbers of each kind, texts and nothing.
function kgEmpty(%kind)
{
   %int = 0;
   %float = 2.5;
   %negative = 0 * -1.5;
   %text = "0";
   %empty = "";
   switch$ (%kind)
   {
      case "int": %v = %int;
      case "float": %v = %float;
      case "negative": %v = %negative;
      case "text": %v = %text;
      case "empty": %v = %empty;
   }
   %r = %v $= "";
   if (%v $= "")
      %r = %r @ "e";
   if (%v !$= "")
      %r = %r @ "n";
   return %r;
}
echo(kgEmpty("int") SPC kgEmpty("float") SPC kgEmpty("negative") SPC kgEmpty("text") SPC kgEmpty("empty") SPC
     kgEmpty("unset"));
$kgCount["num"] = 3;
$kgCount["num"] += 0.5;
echo(($kgCount["num"] $= "") SPC ($kgCount["num"] !$= "") SPC ($kgCount["none"] $= ""));

// Tallies by key in a loop and in a function of its own: whether a key's element is empty, and
// sums and differences kept by key. Keys alike but for case, keys ending in digits (joined to the
// base they name elements of other arrays: "ab7" is element 7 of "$kgTallyab"), and the empty key
// (the base itself).
function kgTallyLoop(%count, %rounds)
{
   %fresh = 0;
   %seen = 0;
   for (%i = 0; %i < %count * %rounds; %i++)
   {
      %key = $kgTallyKey[%i % %count];
      if ($kgTally[%key] $= "")
         %fresh++;
      if ($kgTally[%key] !$= "")
         %seen++;
      $kgTally[%key] += %i % 3 + 1;
   }
   return %fresh SPC %seen;
}

function kgTallyOne(%key, %n)
{
   %was = $kgTally[%key] $= "";
   $kgTally[%key] -= %n;
   return %was;
}

function kgTallyShow()
{
   %line = "";
   for (%i = 0; %i < $kgTallyKeys; %i++)
      %line = %line SPC $kgTallyKey[%i] @ "=" @ getVariable("$kgTally" @ $kgTallyKey[%i]);
   return %line;
}

%keys = "ab Ab aB ab7 ab07 x7 X";
$kgTallyKeys = getWordCount(%keys) + 1;
for (%i = 0; %i < $kgTallyKeys - 1; %i++)
   $kgTallyKey[%i] = getWord(%keys, %i);
$kgTallyKey[$kgTallyKeys - 1] = "";
$kgTallyab[7] = 10;
$kgTallyx[7] = "seven";
echo(kgTallyLoop($kgTallyKeys, 3) SPC $kgTallyab[7] SPC $kgTallyx7 SPC $kgTally);
echo(kgTallyOne("ab", 2) SPC kgTallyOne("AB", 1) SPC kgTallyOne("new", 4) SPC kgTallyOne("new", 1) SPC
     kgTallyOne("ab7", 3) SPC kgTallyOne("", 5) SPC $kgTallyNEW SPC $kgTallyab7);
echo(kgTallyShow());
$kgTallyab[7] = "";
echo(kgTallyLoop(2, 2) SPC $kgTallyAB SPC $kgTallyab7);

// A whole number copied from a keyed element or a numbered one into a local, then used as a
// number, as a text, as an index, grown by a join and counted on; the local held a long text first.
function kgWholeUse(%key, %slot)
{
   %v = "a text longer than a local keeps in its own room, so it is held elsewhere";
   %v = $kgCount[%key];
   %w = $kgWhole[%slot];
   %line = %v + 1 SPC %v * 0.5 SPC (%v == %w) SPC (%v $= %w) SPC strlen(%v) SPC getSubStr(%v, 1, 2);
   %line = %line SPC $kgWhole[%v] SPC (%v < 0) SPC %w - %v;
   %w++;
   %v = %v @ "x";
   return %line SPC %v SPC %w SPC %v + 0;
}
kgReset();
foreach$ (%n in "0 7 -42 123456 -999999 2147483")
{
   $kgCount["k" @ %n] = %n;
   $kgWhole[getWordCount(%kgSeen)] = %n;
   $kgWhole[%n] = "at" @ %n;
   echo(kgWholeUse("k" @ %n, getWordCount(%kgSeen)));
   %kgSeen = %kgSeen SPC %n;
}

// A key read before it is set warns with the name it joins, as written, in a loop too.
$Con::warnUndefinedVariables = true;
echo(kgRead("MissingKey") @ "|");
$kgTallyKey[0] = "missingOne";
$kgTallyKey[1] = "missingtwo";
echo(kgTallyLoop(2, 1) SPC kgTallyOne("missing3", 1));
// A call's result stored by a whole index, and the next whole index read before it is set.
function kgTwice(%n)
{
   return %n * 2;
}
function kgStoreCalled(%i)
{
   $kgCalled[%i] = kgTwice(%i);
   $kgCalled[%i, 2] = kgTwice(%i + 1);
   %next = $kgCalled[%i + 1];
   %beside = $kgCalled[%i, 3];
   return $kgCalled[%i] * 100 + $kgCalled[%i, 2] + %next + %beside;
}
echo(kgStoreCalled(4) SPC $kgCalled4 SPC $kgCalled4_2);
$Con::warnUndefinedVariables = false;

kgReset();
kgCount("bow", 3);
kgCount("Axe", 1);
export("$kgCount*");
quit();
