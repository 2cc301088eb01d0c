// b11_globals.cs: a table of global variables keyed by text.
function main()
{
   %start = getRealTime();
   for (%i = 0; %i < 1000; %i++)
      $benchTable["key" @ %i] = %i;
   %sum = 0;
   for (%r = 0; %r < 2000; %r++)
      for (%i = 0; %i < 1000; %i++)
      {
         %k = "key" @ (%i * 7 + %r) % 1000;
         $benchTable[%k] = ($benchTable[%k] + %r) % 65521;
         %sum = (%sum + $benchTable[%k]) % 1000003;
      }
   %time = getRealTime() - %start;
   echo("result" SPC %sum);
   echo("time_ms" SPC %time);
}
main();
quit();
