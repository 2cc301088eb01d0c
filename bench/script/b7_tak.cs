// b7_tak.cs: a three-argument recursion.
function tak(%x, %y, %z)
{
   if (%y < %x)
      return tak(tak(%x - 1, %y, %z), tak(%y - 1, %z, %x), tak(%z - 1, %x, %y));
   return %z;
}
function main()
{
   %start = getRealTime();
   %sum = 0;
   for (%r = 0; %r < 400; %r++)
      %sum += tak(18, 12, 6);
   %time = getRealTime() - %start;
   echo("result" SPC %sum);
   echo("time_ms" SPC %time);
}
main();
quit();
