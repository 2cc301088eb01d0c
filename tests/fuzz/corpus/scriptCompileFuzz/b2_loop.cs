// b2_loop.cs: a numeric loop over local variables.
function main()
{
   %sum = 0;
   for (%i = 0; %i < 10000000; %i++)
      %sum = (%sum + %i * %i) % 1000003;
   echo(%sum);
}
main();
