// b12_switch.cs: a dispatcher over texts with switch$.
function apply(%op, %a, %b)
{
   switch$ (%op)
   {
      case "add":
         return %a + %b;
      case "mul":
         return (%a * %b) % 65521;
      case "mod":
         return %a % (%b + 1);
      case "min":
         return %a < %b ? %a : %b;
      case "xor":
         return %a ^ %b;
      default:
         return %a + 2 * %b;
   }
}
function main()
{
   %ops[0] = "add";
   %ops[1] = "mul";
   %ops[2] = "mod";
   %ops[3] = "min";
   %ops[4] = "xor";
   %ops[5] = "max";
   %start = getRealTime();
   %acc = 1;
   for (%i = 0; %i < 8000000; %i++)
      %acc = apply(%ops[%i % 6], %acc, %i % 100) % 65521;
   %time = getRealTime() - %start;
   echo("result" SPC %acc);
   echo("time_ms" SPC %time);
}
main();
quit();
