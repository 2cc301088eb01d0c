// b10_words.cs: splitting and joining words with the word functions.
function main()
{
   %text = "the quick brown fox jumps over the lazy dog again and again";
   %start = getRealTime();
   %total = 0;
   for (%r = 0; %r < 20000; %r++)
   {
      %n = getWordCount(%text);
      %out = getWord(%text, %n - 1);
      for (%i = %n - 2; %i >= 0; %i--)
         %out = %out SPC getWord(%text, %i);
      %total = (%total + strlen(%out) + getWordCount(%out) + strlen(getWords(%out, 2, 4))) % 1000003;
      %text = setWord(%text, %r % %n, getWord(%out, %r % %n));
   }
   %time = getRealTime() - %start;
   echo("result" SPC %total SPC %text);
   echo("time_ms" SPC %time);
}
main();
quit();
