// b44_wordbreak.cs: the ways to split run-together texts into known syllables, by a recursion on
// the rest of the text memoised in a global array keyed by that text, cleared between texts.
function waysToSplit(%text)
{
   if (%text $= "")
      return 1;
   %known = $splitMemo[%text];
   if (%known !$= "")
      return %known;
   %ways = 0;
   %length = strlen(%text);
   for (%take = 1; %take <= 4 && %take <= %length; %take++)
   {
      if ($isSyllable[getSubStr(%text, 0, %take)])
         %ways = (%ways + waysToSplit(getSubStr(%text, %take, %length - %take))) % 65521;
   }
   $splitMemo[%text] = %ways;
   return %ways;
}

// The longest syllable that starts the text and leaves a rest that can still be split, or "".
function firstSyllable(%text)
{
   %length = strlen(%text);
   for (%take = 4; %take >= 1; %take--)
   {
      if (%take <= %length && $isSyllable[getSubStr(%text, 0, %take)] &&
          waysToSplit(getSubStr(%text, %take, %length - %take)) > 0)
         return getSubStr(%text, 0, %take);
   }
   return "";
}

function main()
{
   %start = getRealTime();
   %syllables = "a an na ka kan ank nak ra ran ar ta tan ant rak kar";
   %count = getWordCount(%syllables);
   for (%i = 0; %i < %count; %i++)
      $isSyllable[getWord(%syllables, %i)] = true;
   %check = 0;
   %seed = 11;
   %longest = 0;
   %lastSplit = "";
   for (%round = 0; %round < 2500; %round++)
   {
      // A text of 12 to 27 syllables run together, with now and then a letter that spoils it.
      %text = "";
      %parts = 12 + %round % 16;
      for (%p = 0; %p < %parts; %p++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         %text = %text @ getWord(%syllables, %seed % %count);
      }
      if (%round % 9 == 4)
         %text = %text @ "z";
      %ways = waysToSplit(%text);
      if (%ways > 0)
      {
         // Read one split back, longest syllable first, as words.
         %split = "";
         %rest = %text;
         while (%rest !$= "")
         {
            %head = firstSyllable(%rest);
            %split = %split $= "" ? %head : %split SPC %head;
            %rest = getSubStr(%rest, strlen(%head), strlen(%rest) - strlen(%head));
         }
         %words = getWordCount(%split);
         if (%words > %longest)
            %longest = %words;
         %lastSplit = %split;
      }
      %check = (%check * 31 + %ways + strlen(%text)) % 65521;
      deleteVariables("$splitMemo*");
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %longest SPC getWordCount(%lastSplit) SPC getWord(%lastSplit, 0) SPC
        getWord(%lastSplit, 3));
   echo("time_ms" SPC %time);
}
main();
quit();
