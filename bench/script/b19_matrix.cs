// b19_matrix.cs: the product of two 100 x 100 matrices kept in two-index arrays, a few times over.
function main()
{
   %start = getRealTime();
   %n = 100;
   for (%i = 0; %i < %n; %i++)
      for (%k = 0; %k < %n; %k++)
      {
         %a[%i, %k] = (%i * 7 + %k * 3) % 10 - 4;
         %b[%i, %k] = (%i * 5 + %k * 11) % 9 - 4;
      }
   %check = 0;
   for (%round = 0; %round < 3; %round++)
   {
      for (%i = 0; %i < %n; %i++)
         for (%j = 0; %j < %n; %j++)
         {
            %sum = 0;
            for (%k = 0; %k < %n; %k++)
               %sum += %a[%i, %k] * %b[%k, %j];
            %c[%i, %j] = %sum;
         }
      for (%i = 0; %i < %n; %i++)
         for (%j = 0; %j < %n; %j++)
            %check = (%check + (%c[%i, %j] + 1000) * ((%i + %j) % 7 + 1)) % 65521;
      // The next round multiplies the product's pattern again.
      %b[%round, %round] = %b[%round, %round] + 1;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %c[0, 0] SPC %c[99, 99] SPC %c[17, 42]);
   echo("time_ms" SPC %time);
}
main();
quit();
