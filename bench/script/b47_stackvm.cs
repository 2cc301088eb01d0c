// b47_stackvm.cs: a small stack machine: programs written as text lines with labels are assembled
// into a global array of instructions (labels resolved in a first pass), then run by a loop that
// reads each instruction's words and chooses its work by switch$, the stack in a local array and
// the machine's memory in $memory[].
function assemble(%source)
{
   deleteVariables("$label*");
   %lines = getRecordCount(%source);
   %pc = 0;
   for (%i = 0; %i < %lines; %i++)
   {
      %line = trim(getRecord(%source, %i));
      if (getSubStr(%line, strlen(%line) - 1, 1) $= ":")
         $label[getSubStr(%line, 0, strlen(%line) - 1)] = %pc;
      else if (%line !$= "")
         %pc++;
   }
   %pc = 0;
   for (%i = 0; %i < %lines; %i++)
   {
      %line = trim(getRecord(%source, %i));
      if (%line $= "" || getSubStr(%line, strlen(%line) - 1, 1) $= ":")
         continue;
      %op = getWord(%line, 0);
      if (%op $= "jump" || %op $= "jumpz" || %op $= "call")
         %line = %op SPC $label[getWord(%line, 1)];
      $code[%pc] = %line;
      %pc++;
   }
   $codeLength = %pc;
}

function runMachine(%input)
{
   %sp = 0;
   %rp = 0;
   %pc = 0;
   %steps = 0;
   %output = "";
   %stack[%sp] = %input;
   %sp++;
   while (%pc < $codeLength)
   {
      %ins = $code[%pc];
      %pc++;
      %steps++;
      switch$ (getWord(%ins, 0))
      {
      case "push":
         %stack[%sp] = getWord(%ins, 1);
         %sp++;
      case "load":
         %stack[%sp] = $memory[getWord(%ins, 1)];
         %sp++;
      case "store":
         %sp--;
         $memory[getWord(%ins, 1)] = %stack[%sp];
      case "dup":
         %stack[%sp] = %stack[%sp - 1];
         %sp++;
      case "drop":
         %sp--;
      case "swap":
         %top = %stack[%sp - 1];
         %stack[%sp - 1] = %stack[%sp - 2];
         %stack[%sp - 2] = %top;
      case "add":
         %sp--;
         %stack[%sp - 1] = (%stack[%sp - 1] + %stack[%sp]) % 1000000;
      case "sub":
         %sp--;
         %stack[%sp - 1] = %stack[%sp - 1] - %stack[%sp];
      case "mul":
         %sp--;
         %stack[%sp - 1] = (%stack[%sp - 1] * %stack[%sp]) % 1000000;
      case "mod":
         %sp--;
         %stack[%sp - 1] = %stack[%sp - 1] % %stack[%sp];
      case "less":
         %sp--;
         %stack[%sp - 1] = %stack[%sp - 1] < %stack[%sp];
      case "jump":
         %pc = getWord(%ins, 1);
      case "jumpz":
         %sp--;
         if (%stack[%sp] == 0)
            %pc = getWord(%ins, 1);
      case "call":
         %returnTo[%rp] = %pc;
         %rp++;
         %pc = getWord(%ins, 1);
      case "return":
         if (%rp == 0)
            break;
         %rp--;
         %pc = %returnTo[%rp];
      case "print":
         %sp--;
         %output = %output SPC %stack[%sp];
      default:
         error("unknown instruction " @ %ins);
         return "";
      }
   }
   return %steps @ %output;
}

function main()
{
   %start = getRealTime();
   // Counts the primes below the input by trial division, prints the count and the sum of the
   // primes' squares modulo a million, then the input's digit sum from a subroutine.
   %source = "   push 2" NL "   store n" NL "   push 0" NL "   store count" NL "   push 0" NL
      "   store squares" NL "   store limit" NL
      "next:" NL "   load n" NL "   load limit" NL "   less" NL "   jumpz done" NL
      "   push 2" NL "   store d" NL
      "trial:" NL "   load d" NL "   load d" NL "   mul" NL "   load n" NL "   swap" NL "   less" NL
      "   push 1" NL "   swap" NL "   sub" NL "   jumpz prime" NL
      "   load n" NL "   load d" NL "   mod" NL "   jumpz composite" NL
      "   load d" NL "   push 1" NL "   add" NL "   store d" NL "   jump trial" NL
      "prime:" NL "   load count" NL "   push 1" NL "   add" NL "   store count" NL
      "   load n" NL "   dup" NL "   mul" NL "   load squares" NL "   add" NL "   store squares" NL
      "composite:" NL "   load n" NL "   push 1" NL "   add" NL "   store n" NL "   jump next" NL
      "done:" NL "   load count" NL "   print" NL "   load squares" NL "   print" NL
      "   load limit" NL "   call digits" NL "   print" NL "   return" NL
      "digits:" NL "   store rest" NL "   push 0" NL "   store sum" NL
      "more:" NL "   push 0" NL "   load rest" NL "   less" NL "   jumpz last" NL
      "   load rest" NL "   push 10" NL "   mod" NL "   load sum" NL "   add" NL "   store sum" NL
      "   load rest" NL "   dup" NL "   push 10" NL "   mod" NL "   sub" NL "   store rest" NL
      "   load rest" NL "   push 0" NL "   less" NL "   jumpz cut" NL "   jump more" NL
      "cut:" NL "   load rest" NL "   push 10" NL "   call tenth" NL "   store rest" NL "   jump more" NL
      "tenth:" NL "   store step" NL "   store whole" NL "   push 0" NL "   store tens" NL
      "count:" NL "   load whole" NL "   jumpz counted" NL "   load whole" NL "   load step" NL "   sub" NL
      "   store whole" NL "   load tens" NL "   push 1" NL "   add" NL "   store tens" NL "   jump count" NL
      "counted:" NL "   load tens" NL "   return" NL
      "last:" NL "   load sum" NL "   return";
   assemble(%source);
   %check = 0;
   %steps = 0;
   for (%round = 0; %round < 25; %round++)
   {
      %out = runMachine(100 + %round * 37);
      %steps = (%steps + getWord(%out, 0)) % 1000000;
      %check = (%check * 13 + getWord(%out, 1) + getWord(%out, 2) + getWord(%out, 3)) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %steps SPC $codeLength SPC %out);
   echo("time_ms" SPC %time);
}
main();
quit();
