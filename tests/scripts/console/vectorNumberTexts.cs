// The numbers a vector function writes come out as printf writes them each time a loop writes them
// again: -0, whole numbers, short fractions, six digits, huge and tiny values, the infinities and NaN;
// their words are taken as getWord finds them.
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
      %w0 = getWord(%d, 1);
      %w1 = getWord(%f, 2);
      %w2 = getWord(%c, 0);
      %w3 = getWord(%h, 2);
      %w4 = getWord(%a, 1);
      %w5 = getWord(%g, 3);
   }
   return %texts SPC "|" SPC %z SPC "|" SPC %w0 @ "," @ %w1 @ "," @ %w2 @ "," @ %w3 @ "," @ %w4 @ "," @ %w5 @ ".";
}

// A word stored into the variable that held its list, or into another, from lists short and long
// (held in the variable itself, or apart): each word ends where it does, and reads as its number.
function ownWords(%rounds)
{
   for (%i = 0; %i < %rounds; %i++)
   {
      %s0 = VectorScale("1 2 3", 1.2345678);
      %s0 = getWord(%s0, 0);
      %s1 = VectorScale("1 2 3", 1.2345678);
      %s1 = getWord(%s1, 1);
      %l1 = VectorScale("1 2 3", -1.2345678);
      %l1 = getWord(%l1, 1);
      %l2 = VectorScale("1 2 3", -1.2345678);
      %l2 = getWord(%l2, 2);
      %l = VectorScale("1 2 3", -1.2345678);
      %m = getWord(%l, 0);
      %sum = %s0 + %s1 + %l1 + %l2 + %m;
   }
   return "[" @ %s0 @ "][" @ %s1 @ "][" @ %l1 @ "][" @ %l2 @ "][" @ %m @ "][" @ %l @ "]" SPC %sum;
}
echo(writeAgain(1));
echo(writeAgain(50));
echo(ownWords(1));
echo(ownWords(50));
quit();
