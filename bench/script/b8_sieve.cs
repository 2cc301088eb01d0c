// b8_sieve.cs: a sieve of Eratosthenes over a local array.
function sieve(%n)
{
   for (%i = 2; %i <= %n; %i++)
      %f[%i] = 1;
   %count = 0;
   for (%i = 2; %i <= %n; %i++)
      if (%f[%i])
      {
         %count++;
         for (%j = %i * %i; %j <= %n; %j += %i)
            %f[%j] = 0;
      }
   return %count;
}
function main()
{
   %start = getRealTime();
   %sum = 0;
   for (%r = 0; %r < 90; %r++)
      %sum += sieve(100000);
   %time = getRealTime() - %start;
   echo("result" SPC %sum);
   echo("time_ms" SPC %time);
}
main();
quit();
