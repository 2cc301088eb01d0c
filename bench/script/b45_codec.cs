// b45_codec.cs: texts packed two ways and unpacked again: by a phrase coder (each new phrase a
// known phrase and one more letter, the phrases numbered in a global array keyed by their text,
// the packed text a word per phrase) and by run lengths ("3a1b2c"); each unpacked text is checked
// against the original.
function packPhrases(%text)
{
   deleteVariables("$phraseCode*");
   %next = 1;
   %packed = "";
   %phrase = "";
   %length = strlen(%text);
   for (%i = 0; %i < %length; %i++)
   {
      %letter = getSubStr(%text, %i, 1);
      %longer = %phrase @ %letter;
      if ($phraseCode[%longer] !$= "")
      {
         %phrase = %longer;
         continue;
      }
      %code = %phrase $= "" ? 0 : $phraseCode[%phrase];
      %packed = %packed $= "" ? %code @ %letter : %packed SPC %code @ %letter;
      $phraseCode[%longer] = %next;
      %next++;
      %phrase = "";
   }
   // A phrase left at the end goes out with "." for its letter.
   if (%phrase !$= "")
      %packed = %packed SPC $phraseCode[%phrase] @ ".";
   return %packed;
}

function unpackPhrases(%packed)
{
   deleteVariables("$phraseText*");
   %text = "";
   %count = getWordCount(%packed);
   for (%w = 0; %w < %count; %w++)
   {
      %word = getWord(%packed, %w);
      %last = strlen(%word) - 1;
      %code = getSubStr(%word, 0, %last);
      %letter = getSubStr(%word, %last, 1);
      if (%letter $= ".")
         %letter = "";
      %phrase = (%code == 0 ? "" : $phraseText[%code]) @ %letter;
      $phraseText[%w + 1] = %phrase;
      %text = %text @ %phrase;
   }
   return %text;
}

function packRuns(%text)
{
   %packed = "";
   %length = strlen(%text);
   %i = 0;
   while (%i < %length)
   {
      %letter = getSubStr(%text, %i, 1);
      %run = 1;
      while (%i + %run < %length && getSubStr(%text, %i + %run, 1) $= %letter)
         %run++;
      %packed = %packed @ %run @ %letter;
      %i += %run;
   }
   return %packed;
}

function unpackRuns(%packed)
{
   %text = "";
   %length = strlen(%packed);
   %run = 0;
   for (%i = 0; %i < %length; %i++)
   {
      %c = getSubStr(%packed, %i, 1);
      if (strpos("0123456789", %c) >= 0)
      {
         %run = %run * 10 + %c;
         continue;
      }
      for (%k = 0; %k < %run; %k++)
         %text = %text @ %c;
      %run = 0;
   }
   return %text;
}

function main()
{
   %start = getRealTime();
   %letters = "abcdefgh";
   %seed = 7;
   %check = 0;
   %phraseWords = 0;
   %runLength = 0;
   %wrong = 0;
   for (%round = 0; %round < 5000; %round++)
   {
      // A text of runs of a few letters, the runs longer in some rounds than in others.
      %text = "";
      %pieces = 40 + %round % 50;
      %spread = 1 + %round % 4;
      for (%p = 0; %p < %pieces; %p++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         %letter = getSubStr(%letters, %seed % 8, 1);
         %seed = (%seed * 75 + 74) % 65537;
         %run = 1 + %seed % %spread;
         for (%k = 0; %k < %run; %k++)
            %text = %text @ %letter;
      }
      %phrases = packPhrases(%text);
      if (unpackPhrases(%phrases) !$= %text)
         %wrong++;
      %runs = packRuns(%text);
      if (unpackRuns(%runs) !$= %text)
         %wrong++;
      %phraseWords += getWordCount(%phrases);
      %runLength += strlen(%runs);
      %check = (%check * 7 + strlen(%phrases) + strlen(%runs) * 3 + strlen(%text)) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %phraseWords SPC %runLength SPC %wrong SPC getWord(%phrases, 5) SPC
        getSubStr(%runs, 0, 12));
   echo("time_ms" SPC %time);
}
main();
quit();
