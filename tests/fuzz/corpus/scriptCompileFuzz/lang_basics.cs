function fact(%n)
{
   if (%n <= 1)
      return 1;
   return %n * fact(%n - 1);
}
function main()
{
   $greeting = "Hello";
   %name = "World";
   echo($greeting @ ", " @ %name @ "!");
   echo("fact(10) =" SPC fact(10));
   echo(1 + 2 @ 3);
   echo(10 / 4 SPC 7 % 3 SPC -7 % 2);
   echo(0.1 SPC 0.5);
   %f = 0.1;
   echo(%f);
   %a[1] = "one";
   %a[1, 2] = "onetwo";
   echo(%a1 SPC %a1_2);
   %s = "alpha beta gamma";
   echo(getWordCount(%s) SPC %s{1});
   %s{1} = "BETA";
   echo(%s);
   foreach$ (%w in %s)
      %initials = %initials @ strupr(getSubStr(%w, 0, 1));
   echo(%initials);
   %v = "1 2 3";
   %v.z = 9;
   echo(%v.y SPC %v);
   switch$ (%name)
   {
      case "world":
         echo("switch$ ignores case");
      default:
         echo("no match");
   }
   switch (5)
   {
      case 1 or 5:
         echo("one or five");
      default:
         echo("other");
   }
   for (%i = 0; %i < 3; %i++)
      %count = %count @ %i;
   echo(%count);
   %p = "abc";
   %q = "xyz";
   echo(("A" $= "a") SPC ("A" !$= "a") SPC (%p == %q));
}
main();
