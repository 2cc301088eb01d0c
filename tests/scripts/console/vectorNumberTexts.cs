// The numbers a vector function writes come out as printf writes them each time a loop writes them
// again: -0, whole numbers, short fractions, six digits, huge and tiny values, the infinities and NaN.
function writeAgain(%rounds)
{
   %texts = "";
   for (%i = 0; %i < %rounds; %i++)
   {
      %a = VectorScale("1 -1 0", 0);
      %b = VectorScale("1 -1 0", -0);
      %c = VectorScale("1 2 3", 1.2345678);
      %d = VectorScale("1 -1 0.5", 1e30);
      %e = VectorScale("1 -1 2", 1e-30);
      %f = VectorScale("1 0 -1", "inf");
      %g = VectorAdd("0.125 -0.375 64", "0.5 0.25 -0.5");
      %h = VectorScale("999999.5 1000000 0.0001", 1);
      %texts = %a SPC "|" SPC %b SPC "|" SPC %c SPC "|" SPC %d SPC "|" SPC %e SPC "|" SPC %f SPC "|" SPC %g SPC "|" SPC %h;
      %z = getWord(%b, 0) + getWord(%g, 1);
   }
   return %texts SPC "|" SPC %z;
}
echo(writeAgain(1));
echo(writeAgain(50));
quit();
