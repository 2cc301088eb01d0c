// b21_words.cs: texts built a word at a time: sentences grown word by word, then read back word by
// word, and a report built line by line.
function main()
{
   %start = getRealTime();
   %words = "the quick brown fox jumps over a lazy dog while seven small birds sing near old stone walls";
   %wordCount = getWordCount(%words);
   %check = 0;
   %longest = 0;
   for (%round = 0; %round < 12000; %round++)
   {
      %sentence = "";
      for (%i = 0; %i < 60; %i++)
      {
         %word = getWord(%words, (%i * 7 + %round) % %wordCount);
         if (%sentence $= "")
            %sentence = %word;
         else
            %sentence = %sentence SPC %word;
      }
      %report = "";
      %count = getWordCount(%sentence);
      for (%i = 0; %i < %count; %i += 3)
      {
         %report = %report @ %i @ ":" @ getWord(%sentence, %i) @ "," @ strlen(getWord(%sentence, %i + 1)) @ ";";
      }
      %check = (%check + strlen(%sentence) * 3 + strlen(%report)) % 1000003;
      if (strlen(%report) > %longest)
         %longest = strlen(%report);
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %longest SPC getWord(%sentence, 59) SPC getSubStr(%report, 0, 24));
   echo("time_ms" SPC %time);
}
main();
quit();
