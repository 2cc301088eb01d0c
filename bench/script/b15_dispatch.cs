// b15_dispatch.cs: a command dispatcher: records split with getField and getWord, cases chosen by
// switch$ on the command word, texts changed with strreplace, getSubStr and strlen.
function main()
{
   %start = getRealTime();
   %program = "add 17" TAB "mul 3" TAB "cat xy" TAB "rep xy yx" TAB "len" TAB "sub 5" TAB "cat abc" TAB
              "word 3" TAB "rep b bb" TAB "mul 7" TAB "cut 12" TAB "word 5" TAB "add 101" TAB "rep yxa q";
   %sentence = "the quick brown fox jumps over the lazy dog";
   %count = getFieldCount(%program);
   %acc = 1;
   %text = "";
   for (%step = 0; %step < 150000; %step++)
   {
      %record = getField(%program, %step % %count);
      %arg = getWord(%record, 1);
      switch$ (getWord(%record, 0))
      {
      case "add":
         %acc = (%acc + %arg) % 65521;
      case "sub":
         %acc = (%acc - %arg + 65521) % 65521;
      case "mul":
         %acc = (%acc * %arg) % 65521;
      case "cat":
         %text = getSubStr(%arg @ %text, 0, 24);
      case "rep":
         %text = strreplace(%text, %arg, getWord(%record, 2));
      case "len":
         %acc = (%acc + strlen(%text)) % 65521;
      case "word":
         %acc = (%acc + strlen(getWord(%sentence, (%acc + %arg) % 9))) % 65521;
      case "cut":
         %text = getSubStr(%text, 0, %arg);
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %acc SPC %text);
   echo("time_ms" SPC %time);
}
main();
quit();
