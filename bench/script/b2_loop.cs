// b2_loop.cs: a numeric loop over local variables (the counter is held at single precision, so
// the inner loop stays below 2^24).
function main()
{
   %start = getRealTime();
   %sum = 0;
   for (%r = 0; %r < 8; %r++)
      for (%i = 0; %i < 10000000; %i++)
         %sum = (%sum + %i * %i) % 1000003;
   %time = getRealTime() - %start;
   echo("result" SPC %sum);
   echo("time_ms" SPC %time);
}
main();
quit();
