// b1_fib.cs: recursion and call overhead.
function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
function main()
{
   %start = getRealTime();
   %result = fib(35);
   %time = getRealTime() - %start;
   echo("result" SPC %result);
   echo("time_ms" SPC %time);
}
main();
quit();
