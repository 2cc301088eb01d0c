// The texts of float numbers in scripts. A float literal is read in single precision, so its text
// is that of the nearest single: 1234567.8 is 1234567.75 and 0.1 is 0.100000001 when turned into text
// directly ("%.9g"). A float stored into a variable is kept as a single and reads back as its short
// text ("%g"), so the same values read 1.23457e+06 and 0.1 from a variable.
echo(1234567.8 SPC 0.1 SPC 1.5e-3 SPC 2.5);
echo(1234567.8 + 0 SPC 0.1 * 1 SPC -0.1);
%big = 1234567.8;
%small = 0.1;
%half = 2.5;
echo(%big SPC %small SPC %half);
// Arithmetic on the variables uses the single each holds, not its short text.
echo(%big + 0 SPC %small + 0 SPC %big - 1234567.8);
// A number given as text is read the same way.
echo("1234567.8" + 0 SPC "0.1" + 0);
quit();
