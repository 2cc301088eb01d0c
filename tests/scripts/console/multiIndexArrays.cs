// Array elements of two and three indices, local and global, read and stored by the interpreter
// and by loops: their values, the joined names scripts see (isDefined, export, deleteVariables)
// and the messages of missing ones.

function fill(%n)
{
   for (%i = 0; %i < %n; %i++)
      for (%k = 0; %k < %n; %k++)
         %m[%i, %k] = %i * 10 + %k;
   %sum = 0;
   for (%i = 0; %i < %n; %i++)
      for (%k = 0; %k < %n; %k++)
         %sum += %m[%i, %k] * %m[%k, %i];
   echo("fill" SPC %n SPC %sum SPC %m[2, 3] SPC %m2_3 SPC %m[%n - 1, 0]);
   // The same element by its joined name, by eval and by a text index.
   %m2_3 = "text";
   echo("joined" SPC %m[2, 3] SPC eval("return %m2_3;") SPC %m["2", "3"] SPC %m[2 @ "", 3]);
   // Indices that are not whole numbers join as their texts.
   %m[1.5, 2] = "half";
   %m["007", 2] = "padded";
   %m[-1, 2] = "negative";
   echo("texts" SPC %m["1.5", 2] SPC %m007_2 SPC %m["-1", 2] SPC %m[-1, 2]);
   // Three indices, and a constant among them.
   for (%i = 0; %i < 3; %i++)
      %c[%i, 1, %i] = %i + 100;
   echo("three" SPC %c[0, 1, 0] SPC %c[2, 1, 2] SPC %c2_1_2 SPC %c[1, 1, 2] @ "|");
   // A float store and an integer read in a loop.
   %f = 0;
   for (%i = 0; %i < 4; %i++)
   {
      %g[%i, 0] = %i / 4;
      %f += %g[%i, 0];
   }
   echo("floats" SPC %f SPC %g[1, 0] SPC %g[3, 0] % 2);
   return %sum;
}

function globals(%n)
{
   for (%i = 0; %i < %n; %i++)
      for (%k = 0; %k < %n; %k++)
         $grid[%i, %k] = %i * %k;
   %total = 0;
   for (%i = 0; %i < %n; %i++)
      for (%k = 0; %k < %n; %k++)
         %total += $grid[%k, %i];
   echo("grid" SPC %total SPC $grid[3, 4] SPC $grid3_4 SPC isDefined("$grid3_4") SPC isDefined("$grid3_9"));
   $grid[2, 2] = "two";
   echo("grid text" SPC $grid2_2 SPC $grid[2, 2]);
}

function missing()
{
   %s = 0;
   for (%i = 0; %i < 2; %i++)
      %s += %none[%i, 7];
   $none[1, 2] = 1;
   echo("missing" SPC %s SPC %none[0, 7] @ "|" SPC $none[1, 3] @ "|" SPC $none[1, 2]);
}

// Indices that are a local's number with a constant added or taken off, in loops: edit distances
// in a table of two indices, neighbours of one index, and sums that are not whole numbers, are
// negative or write with an exponent, which join as their texts.
function stepped(%n)
{
   for (%i = 0; %i < %n; %i++)
   {
      %x[%i] = (%i * 7) % 3;
      %y[%i] = (%i * 5) % 3;
   }
   for (%i = 0; %i <= %n; %i++)
      %t[%i, 0] = %i;
   for (%j = 0; %j <= %n; %j++)
      %t[0, %j] = %j;
   for (%i = 1; %i <= %n; %i++)
      for (%j = 1; %j <= %n; %j++)
      {
         %best = %t[%i - 1, %j - 1] + (%x[%i - 1] != %y[%j - 1]);
         %up = %t[%i - 1, %j] + 1;
         %left = %t[%i, %j - 1] + 1;
         %t[%i, %j] = %up < %best ? %up : (%left < %best ? %left : %best);
      }
   echo("distance" SPC %t[%n, %n] SPC %t[2, 3] SPC %t2_3 SPC %t[%n - 0, %n + 0]);
   %s = "";
   for (%i = 0; %i < 3; %i++)
   {
      %h = %i + 0.5;
      %t[%h - 1, %i + 1] = "h" @ %i;
      %s = %s SPC %t[%h - 1, %i + 1] @ %t[%i - 2, 1 + %i] @ %y[%i - 1] @ "|";
      %e = 999998 + %i;
      %t[%e + 1, 2] = "e" @ %i;
      %t[%i, %e - 999997] = %t[%i, %e - 999997] + 1;
   }
   %big = 1000000000;
   for (%i = 0; %i < 2; %i++)
      %t[%big - %i, 1] = "big" @ %i;
   echo("steps" @ %s SPC %t["-0.5", 1] SPC %t["1.5", 3] SPC %t1000000_2 SPC %t999999_2 SPC %t[2, 3] SPC
        %t["1e+09", 1] SPC %t[%big - 0, 1]);
   %v = "05";
   %w = 2.5;
   echo("operands" SPC %t[%v - 1, %w + 0.5] SPC %t4_3 SPC %x[%v - 4] SPC %x[%w - 1.5]);
}

echo("result" SPC fill(6));
stepped(7);
$Con::warnUndefinedVariables = true;
missing();
$Con::warnUndefinedVariables = false;
globals(5);
export("$grid1_*");
deleteVariables("$grid2_*");
echo("deleted" SPC isDefined("$grid2_1") SPC isDefined("$grid1_1") SPC $grid[2, 3] @ "|" SPC $grid[1, 3]);
// Top-level code: the interpreter selects them.
%t[1, 2] = 5;
echo("top" SPC %t[1, 2] SPC %t1_2 SPC %t[1, 3] @ "|");
$case[1, 2] = "a";
echo("case" SPC $CASE[1, 2] SPC $Case1_2);
quit();
