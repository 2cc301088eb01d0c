// The number instructions at their edges, on values only known when the script runs (so that no
// constant folding stands in for them). A float that is not a number compares unequal to
// everything, and as a condition it counts as true, but it is not 0 to the float "not". Shift counts
// are taken modulo 64, right shifts keep the sign, and a remainder takes the sign of its left
// operand and is 0 for a divisor of 0. A made text turned into an integer, or an object's field
// read as one, is the 32-bit value taken unsigned, while a variable is read signed: seen through a
// float, the text -1 is then 4294967295, a variable's -1 stays -1, and as text both are -1 again.
%zero = 0;
%nan = %zero / %zero;
echo("nan ==" SPC (%nan == %nan) SPC "!=" SPC (%nan != %nan) SPC "<" SPC (%nan < 1) SPC ">" SPC (%nan > 1)
     SPC "<=" SPC (%nan <= 1) SPC ">=" SPC (%nan >= 1));
if (%zero / %zero)
   echo("nan as a condition: true");
else
   echo("nan as a condition: false");
echo("not nan:" SPC !(%zero / %zero) SPC "not 0.0:" SPC !(%zero * 0.5));
%count = 65;
%minus = -8;
echo("shifts:" SPC (1 << %count) SPC (%minus >> %count) SPC (%minus >> 1) SPC (1 << 64 + %zero));
%seven = 7;
echo("remainders:" SPC (-%seven % 2) SPC (%seven % -2) SPC (%seven % %zero));
%one = 1;
%holder = new ScriptObject() { f = -1; };
%minusOne = -1;
echo("unsigned texts:" SPC ((("-" @ %one) | 0) / 1) SPC ((%holder.f | 0) / 1) SPC ((%minusOne | 0) / 1)
     SPC (("-" @ %one) | 0));
%holder.delete();
quit();
