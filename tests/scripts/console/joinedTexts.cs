// Texts joined in functions and stored into plain globals or compared with constants, with empty
// texts, numbers, long texts and a callee that joins itself (the same lines come out with the
// compiled form off).

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "joinedTexts";

function jtBox(%title, %text)
{
   $jtBox = %title @ "|" @ %text;
}

function jtStore(%a, %n)
{
   $jtJoined = %a SPC %n * 2 @ "|" @ %a;
   $jtTabbed = %n TAB strlen(%a);
   return $jtJoined;
}

function jtSame(%a, %n)
{
   %c = (%a @ %n) $= "x3";
   %d = (%a SPC "B") $= "x b";
   if ((%n @ getSubStr(%a, 0, 1)) $= "3x")
      %c = %c + 10;
   if ((%a NL %n) !$= ("x" NL "3"))
      %c = %c + 100;
   return %c SPC %d;
}

function jtWrap(%a)
{
   return "<" @ %a @ ">";
}

function jtOuter(%a, %b)
{
   $jtOuter = jtWrap(%a) @ jtWrap(%b);
   return (jtWrap(%a) @ %b) $= "<x>y";
}

%long = "";
for (%i = 0; %i < 20; %i++)
   %long = %long @ "word" @ %i @ " ";

jtBox("title", "a text longer than the sixteen letters a variable holds in itself");
check($jtBox $= "title|a text longer than the sixteen letters a variable holds in itself", $jtBox);
jtBox("", "");
check($jtBox $= "|", "empty parts: " @ $jtBox);
jtBox(7, 0.5);
check($jtBox $= "7|0.5", "numbers: " @ $jtBox);

echo(jtStore("x", 3) SPC $jtTabbed);
echo(jtStore("", 0) SPC $jtTabbed);
echo(jtStore("y", 0.5) SPC $jtTabbed);
check(jtStore(%long, 1) $= (%long SPC "2|" @ %long), "a long text joined into a global");

echo(jtSame("x", 3));
echo(jtSame("", 0));
echo(jtSame("X", "3"));
echo(jtSame(%long, 3));

echo(jtOuter("x", "y") SPC $jtOuter);
echo(jtOuter("", "") SPC $jtOuter);

quit();
