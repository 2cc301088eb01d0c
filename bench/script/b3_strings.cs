// b3_strings.cs: string building, word loops and string functions.
function main()
{
   %start = getRealTime();
   %s = "0";
   for (%i = 1; %i <= 30000; %i++)
      %s = %s SPC %i;
   %total = 0;
   %count = 0;
   foreach$ (%w in %s)
   {
      %total = (%total + %w) % 65521;
      %count++;
   }
   %t = strreplace(%s, " ", ",");
   %time = getRealTime() - %start;
   echo("result" SPC %total SPC %count SPC strlen(%s) SPC strlen(%t) SPC getWordCount(%s));
   echo("time_ms" SPC %time);
}
main();
quit();
