// b46_checksum.cs: checksums over generated lines of words: a bitwise CRC of each line (eight
// shifts and exclusive-ors per letter, the letters' values their places in an alphabet), a rolling
// hash kept to 24 bits by a mask, and a pair of running sums by `%`; lines are put in buckets by
// their hash and the clashes counted.
function letterValue(%c)
{
   return strpos($alphabet, %c) + 1;
}

function crcOf(%line)
{
   %crc = 65535;
   %length = strlen(%line);
   for (%i = 0; %i < %length; %i++)
   {
      %crc = %crc ^ letterValue(getSubStr(%line, %i, 1));
      for (%bit = 0; %bit < 8; %bit++)
      {
         if (%crc & 1)
            %crc = (%crc >> 1) ^ 40961;
         else
            %crc = %crc >> 1;
      }
   }
   return %crc;
}

function rollingHash(%line)
{
   %hash = 5381;
   %length = strlen(%line);
   for (%i = 0; %i < %length; %i++)
      %hash = ((%hash << 5) + %hash + letterValue(getSubStr(%line, %i, 1))) & 16777215;
   return %hash;
}

function sumsOf(%line)
{
   %a = 1;
   %b = 0;
   %length = strlen(%line);
   for (%i = 0; %i < %length; %i++)
   {
      %a = (%a + letterValue(getSubStr(%line, %i, 1))) % 65521;
      %b = (%b + %a) % 65521;
   }
   return (%b << 8 | %a & 255) ^ (%a >> 8);
}

function main()
{
   %start = getRealTime();
   $alphabet = "abcdefghijklmnopqrstuvwxyz ";
   %wordList = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike";
   %wordCount = getWordCount(%wordList);
   %seed = 3;
   %crcs = 0;
   %hashes = 0;
   %sums = 0;
   %clashes = 0;
   for (%round = 0; %round < 200; %round++)
   {
      for (%n = 0; %n < 200; %n++)
      {
         %line = "";
         %length = 3 + (%round + %n) % 6;
         for (%w = 0; %w < %length; %w++)
         {
            %seed = (%seed * 75 + 74) % 65537;
            %line = %line $= "" ? getWord(%wordList, %seed % %wordCount) :
                                  %line SPC getWord(%wordList, %seed % %wordCount);
         }
         %crc = crcOf(%line);
         %hash = rollingHash(%line);
         %crcs = (%crcs + %crc) % 1000003;
         %hashes = %hashes ^ %hash;
         %sums = (%sums * 3 + sumsOf(%line)) % 1000003;
         %bucket = %hash % 509;
         if (%bucketHash[%bucket] !$= "" && %bucketHash[%bucket] != %hash)
            %clashes++;
         %bucketHash[%bucket] = %hash;
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %crcs SPC %hashes SPC %sums SPC %clashes SPC %crc SPC %hash);
   echo("time_ms" SPC %time);
}
main();
quit();
