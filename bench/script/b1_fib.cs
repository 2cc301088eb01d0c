// b1_fib.cs: recursion and call overhead.
function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}
echo(fib(30));
