// b51_elimination.cs: linear systems over the integers modulo the prime 251, each made from a known
// answer and solved again by Gauss-Jordan elimination in a two-index local array %m[%i, %j]: a pivot
// searched down its column, rows swapped, the pivot row scaled by an inverse found by repeated
// squaring, the other rows cleared; the determinant is kept along the way and the answer checked.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function inverseOf(%a)
{
   %result = 1;
   %base = %a;
   for (%e = 249; %e > 0; %e = %e >> 1)
   {
      if (%e & 1)
         %result = (%result * %base) % 251;
      %base = (%base * %base) % 251;
   }
   return %result;
}

function solveSystem(%n)
{
   for (%j = 0; %j < %n; %j++)
      %answer[%j] = rand(251);
   for (%i = 0; %i < %n; %i++)
   {
      %sum = 0;
      for (%j = 0; %j < %n; %j++)
      {
         // Sparse rows now and then, so that some systems are singular.
         %m[%i, %j] = rand(5) == 0 ? 0 : rand(251);
         %sum = (%sum + %m[%i, %j] * %answer[%j]) % 251;
      }
      %m[%i, %n] = %sum;
   }
   %det = 1;
   for (%col = 0; %col < %n; %col++)
   {
      %pivot = %col;
      while (%pivot < %n && %m[%pivot, %col] == 0)
         %pivot++;
      if (%pivot == %n)
         return "singular";
      if (%pivot != %col)
      {
         for (%j = %col; %j <= %n; %j++)
         {
            %t = %m[%col, %j];
            %m[%col, %j] = %m[%pivot, %j];
            %m[%pivot, %j] = %t;
         }
         %det = (251 - %det) % 251;
      }
      %det = (%det * %m[%col, %col]) % 251;
      %scale = inverseOf(%m[%col, %col]);
      for (%j = %col; %j <= %n; %j++)
         %m[%col, %j] = (%m[%col, %j] * %scale) % 251;
      for (%i = 0; %i < %n; %i++)
      {
         %factor = %m[%i, %col];
         if (%i == %col || %factor == 0)
            continue;
         for (%j = %col; %j <= %n; %j++)
            %m[%i, %j] = (%m[%i, %j] + (251 - %factor) * %m[%col, %j]) % 251;
      }
   }
   %wrong = 0;
   %text = "";
   for (%j = 0; %j < %n; %j++)
   {
      if (%m[%j, %n] != %answer[%j])
         %wrong++;
      %text = %text SPC %m[%j, %n];
   }
   return %det SPC %wrong @ %text;
}

function main()
{
   %start = getRealTime();
   $seed = 41;
   %singular = 0;
   %wrong = 0;
   %check = 0;
   %last = "";
   for (%round = 0; %round < 3000; %round++)
   {
      for (%n = 3; %n <= 12; %n++)
      {
         %outcome = solveSystem(%n);
         if (%outcome $= "singular")
         {
            %singular++;
            continue;
         }
         %wrong += getWord(%outcome, 1);
         %check = (%check * 7 + getWord(%outcome, 0)) % 65521;
         %last = %outcome;
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %singular SPC %wrong SPC %last);
   echo("time_ms" SPC %time);
}
main();
quit();
