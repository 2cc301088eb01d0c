// b27_distance.cs: edit distances between pseudo-random words, each filled into a two-index table,
// and a table of running sums over a grid held in global arrays.
function main()
{
   %start = getRealTime();
   %n = 200;
   %seed = 7;
   for (%i = 0; %i < %n; %i++)
   {
      %seed = (%seed * 37 + 11) % 1024;
      %x[%i] = (%seed >> 4) % 4;
      %seed = (%seed * 37 + 11) % 1024;
      %y[%i] = (%seed >> 4) % 4;
   }
   %check = 0;
   for (%round = 0; %round < 8; %round++)
   {
      // The words shift by a round each time: the table is filled afresh.
      for (%i = 0; %i <= %n; %i++)
         %t[%i, 0] = %i;
      for (%j = 0; %j <= %n; %j++)
         %t[0, %j] = %j;
      for (%i = 1; %i <= %n; %i++)
      {
         %xi = %x[(%i - 1 + %round) % %n];
         for (%j = 1; %j <= %n; %j++)
         {
            %best = %t[%i - 1, %j - 1];
            if (%xi != %y[%j - 1])
               %best++;
            %up = %t[%i - 1, %j] + 1;
            if (%up < %best)
               %best = %up;
            %left = %t[%i, %j - 1] + 1;
            if (%left < %best)
               %best = %left;
            %t[%i, %j] = %best;
         }
      }
      %check = (%check * 31 + %t[%n, %n]) % 65521;
   }
   // A grid of values and the table of sums of the rectangles from its corner, kept as globals.
   %side = 150;
   for (%r = 0; %r < %side; %r++)
      for (%c = 0; %c < %side; %c++)
         $gridValue[%r, %c] = (%r * 13 + %c * 7) % 10;
   for (%pass = 0; %pass < 5; %pass++)
   {
      for (%c = 0; %c < %side; %c++)
         $gridSum[0, %c] = 0;
      for (%r = 1; %r < %side; %r++)
      {
         $gridSum[%r, 0] = 0;
         for (%c = 1; %c < %side; %c++)
            $gridSum[%r, %c] = $gridValue[%r, %c] + $gridSum[%r - 1, %c] + $gridSum[%r, %c - 1] -
                               $gridSum[%r - 1, %c - 1];
      }
      %check = (%check * 31 + $gridSum[%side - 1, %side - 1] + %pass) % 65521;
      $gridValue[%pass, %pass] = $gridValue[%pass, %pass] + 1;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %t[%n, %n] SPC %t[17, 42] SPC $gridSum[50, 60]);
   echo("time_ms" SPC %time);
}
main();
quit();
