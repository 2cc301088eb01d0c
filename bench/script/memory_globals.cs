// memory_globals.cs: 200,000 global array entries, kept until the process ends (its peak memory is
// measured from outside).
for (%i = 0; %i < 200000; %i++)
   $memoryTable[%i] = %i;
echo("result" SPC $memoryTable[199999]);
quit();
