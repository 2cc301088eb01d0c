// b22_calls.cs: many small functions of six to eight arguments that return texts.
function describeUnit(%name, %team, %x, %y, %health, %armor)
{
   return %name @ "/" @ %team @ "@" @ %x @ "," @ %y @ " hp" @ %health @ " ar" @ %armor;
}

function rankOf(%kills, %shots, %hits, %turns, %bonus, %penalty, %level)
{
   %score = %kills * 10 + %hits * 2 - %shots + %bonus - %penalty + %level * %turns;
   if (%score > 200)
      return "elite";
   if (%score > 100)
      return "veteran";
   if (%score > 40)
      return "regular";
   return "recruit";
}

function joinEight(%a, %b, %c, %d, %e, %f, %g, %h)
{
   return %a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g SPC %h;
}

function pickText(%which, %first, %second, %third, %fourth, %fifth)
{
   switch (%which % 5)
   {
   case 0:
      return %first;
   case 1:
      return %second;
   case 2:
      return %third;
   case 3:
      return %fourth;
   }
   return %fifth;
}

function main()
{
   %start = getRealTime();
   %check = 0;
   %ranks = "";
   for (%i = 0; %i < 200000; %i++)
   {
      %unit = describeUnit("u" @ %i % 50, %i % 2, %i % 64, (%i * 7) % 64, 100 - %i % 100, %i % 5);
      %rank = rankOf(%i % 23, %i % 17 + 5, %i % 11, %i % 9, %i % 4, %i % 3, %i % 6);
      %line = joinEight(%rank, %unit, %i % 10, "x", "y", %i % 3, "z", %rank);
      %text = pickText(%i, %unit, %rank, %line, "none", %i);
      %check = (%check + strlen(%text) + strlen(%line) * 2) % 1000003;
      if (%i % 50000 == 0)
         %ranks = %ranks @ getWord(%line, 0) @ ";";
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %ranks SPC %text);
   echo("time_ms" SPC %time);
}
main();
quit();
