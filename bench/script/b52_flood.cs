// b52_flood.cs: the open areas of a walled map found by a recursive flood fill over a two-index
// global array $cell[%x, %y], each area labelled with its number; the areas are counted and
// measured, the walls between two areas found, and every round some walls fall and others rise
// before the map is labelled again.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function fill(%x, %y, %label)
{
   if (%x < 0 || %y < 0 || %x >= $width || %y >= $height)
      return 0;
   if ($cell[%x, %y] != 0)
      return 0;
   $cell[%x, %y] = %label;
   return 1 + fill(%x + 1, %y, %label) + fill(%x - 1, %y, %label) + fill(%x, %y + 1, %label) +
          fill(%x, %y - 1, %label);
}

function labelAt(%x, %y)
{
   if (%x < 0 || %y < 0 || %x >= $width || %y >= $height)
      return -1;
   return $cell[%x, %y];
}

// A wall with different areas on two of its sides joins them when it falls.
function isDoorway(%x, %y)
{
   %first = -1;
   for (%side = 0; %side < 4; %side++)
   {
      %label = labelAt(%x + getWord("1 -1 0 0", %side), %y + getWord("0 0 1 -1", %side));
      if (%label <= 0)
         continue;
      if (%first == -1)
         %first = %label;
      else if (%label != %first)
         return true;
   }
   return false;
}

function labelMap()
{
   for (%y = 0; %y < $height; %y++)
      for (%x = 0; %x < $width; %x++)
         if ($cell[%x, %y] > 0)
            $cell[%x, %y] = 0;
   %areas = 0;
   %largest = 0;
   %squares = 0;
   for (%y = 0; %y < $height; %y++)
      for (%x = 0; %x < $width; %x++)
         if ($cell[%x, %y] == 0)
         {
            %areas++;
            %size = fill(%x, %y, %areas);
            if (%size > %largest)
               %largest = %size;
            %squares = (%squares + %size * %size) % 65521;
         }
   %doorways = 0;
   for (%y = 0; %y < $height; %y++)
      for (%x = 0; %x < $width; %x++)
         if ($cell[%x, %y] < 0 && isDoorway(%x, %y))
            %doorways++;
   return %areas SPC %largest SPC %squares SPC %doorways;
}

function main()
{
   %start = getRealTime();
   $seed = 7;
   $width = 24;
   $height = 16;
   for (%y = 0; %y < $height; %y++)
      for (%x = 0; %x < $width; %x++)
         $cell[%x, %y] = rand(100) < 45 ? -1 : 0;
   %check = 0;
   %areas = 0;
   for (%round = 0; %round < 6000; %round++)
   {
      %found = labelMap();
      %areas += getWord(%found, 0);
      %check = (%check * 3 + getWord(%found, 1) + getWord(%found, 2) + getWord(%found, 3)) % 65521;
      for (%k = 0; %k < 6; %k++)
      {
         %x = rand($width);
         %y = rand($height);
         $cell[%x, %y] = $cell[%x, %y] < 0 ? 0 : -1;
      }
   }
   %row = "";
   for (%x = 0; %x < $width; %x++)
      %row = %row @ ($cell[%x, 0] < 0 ? "#" : ($cell[%x, 0] == 0 ? "." : $cell[%x, 0] % 10));
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %areas SPC %found SPC %row);
   echo("time_ms" SPC %time);
}
main();
quit();
