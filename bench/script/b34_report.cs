// b34_report.cs: a match's event log kept as text lines ("hit unit3 unit17 22"), read back word by
// word into per-unit tallies, a fixed-width report table built row by row (names padded, numbers
// right-aligned), names counted in it with strpos, and the misses rewritten as hits for the next
// round with strreplace.
$kinds = "move hit heal miss";
$units = 24;

function makeLog(%count, %seed)
{
   for (%i = 0; %i < %count; %i++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      %kind = getWord($kinds, %seed % 4);
      %from = "unit" @ (%seed >> 2) % $units;
      %to = "unit" @ (%seed >> 7) % $units;
      $log[%i] = %kind SPC %from SPC %to SPC %seed % 40 + 1;
   }
   return %seed;
}

function unitIndex(%name)
{
   return getSubStr(%name, 4, strlen(%name) - 4);
}

function tally(%count)
{
   for (%u = 0; %u < $units; %u++)
   {
      $dealt[%u] = 0;
      $taken[%u] = 0;
      $moves[%u] = 0;
      $healed[%u] = 0;
   }
   %misses = 0;
   for (%i = 0; %i < %count; %i++)
   {
      %line = $log[%i];
      %from = unitIndex(getWord(%line, 1));
      %amount = getWord(%line, 3);
      switch$ (firstWord(%line))
      {
         case "move":
            $moves[%from]++;
         case "hit":
            $dealt[%from] += %amount;
            $taken[unitIndex(getWord(%line, 2))] += %amount;
         case "heal":
            $healed[unitIndex(getWord(%line, 2))] += %amount;
         default:
            %misses++;
      }
   }
   return %misses;
}

function padRight(%text, %width)
{
   while (strlen(%text) < %width)
      %text = %text @ " ";
   return %text;
}

function padLeft(%text, %width)
{
   while (strlen(%text) < %width)
      %text = " " @ %text;
   return %text;
}

function report()
{
   %table = padRight("name", 8) @ padLeft("dealt", 7) @ padLeft("taken", 7) @ padLeft("healed", 7) @
            padLeft("moves", 6) @ "\n";
   for (%u = 0; %u < $units; %u++)
   {
      %row = padRight("unit" @ %u, 8) @ padLeft($dealt[%u], 7) @ padLeft($taken[%u], 7) @
             padLeft($healed[%u], 7) @ padLeft($moves[%u], 6);
      %table = %table @ %row @ "\n";
   }
   return %table;
}

function countOf(%text, %word)
{
   %found = 0;
   %at = strpos(%text, %word, 0);
   while (%at >= 0)
   {
      %found++;
      %at = strpos(%text, %word, %at + 1);
   }
   return %found;
}

function rewrite(%count)
{
   %changed = 0;
   for (%i = 0; %i < %count; %i++)
   {
      if (strpos($log[%i], "miss") == 0)
      {
         $log[%i] = strreplace($log[%i], "miss", "hit");
         %changed++;
      }
   }
   return %changed;
}

function main()
{
   %start = getRealTime();
   %lines = 4000;
   %seed = 11;
   %check = 0;
   for (%round = 0; %round < 40; %round++)
   {
      %seed = makeLog(%lines, %seed);
      for (%pass = 0; %pass < 3; %pass++)
      {
         %misses = tally(%lines);
         %table = report();
         %check = (%check * 31 + strlen(%table) + countOf(%table, "unit1") * 7 + %misses) % 1000003;
         %check = (%check + rewrite(%lines)) % 1000003;
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC getSubStr(%table, 0, 35));
   echo("time_ms" SPC %time);
}
main();
quit();
