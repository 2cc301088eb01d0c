// b32_life.cs: Conway's life on a ring board kept as one text per row ("." and "#"): each cell's
// neighbours read with getSubStr, each new row built a character at a time.
function neighbours(%x, %y)
{
   %count = 0;
   for (%dy = -1; %dy <= 1; %dy++)
   {
      %row = $row[(%y + %dy + $height) % $height];
      for (%dx = -1; %dx <= 1; %dx++)
      {
         if ((%dx != 0 || %dy != 0) && getSubStr(%row, (%x + %dx + $width) % $width, 1) $= "#")
            %count++;
      }
   }
   return %count;
}

function step()
{
   for (%y = 0; %y < $height; %y++)
   {
      %old = $row[%y];
      %new = "";
      for (%x = 0; %x < $width; %x++)
      {
         %count = neighbours(%x, %y);
         if (%count == 3 || (%count == 2 && getSubStr(%old, %x, 1) $= "#"))
            %new = %new @ "#";
         else
            %new = %new @ ".";
      }
      $next[%y] = %new;
   }
   for (%y = 0; %y < $height; %y++)
      $row[%y] = $next[%y];
}

function population()
{
   %alive = 0;
   for (%y = 0; %y < $height; %y++)
      %alive += strlen(strreplace($row[%y], ".", ""));
   return %alive;
}

function main()
{
   %start = getRealTime();
   $width = 40;
   $height = 30;
   %seed = 7;
   for (%y = 0; %y < $height; %y++)
   {
      %row = "";
      for (%x = 0; %x < $width; %x++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         %row = %row @ (%seed % 3 == 0 ? "#" : ".");
      }
      $row[%y] = %row;
   }
   %check = 0;
   for (%generation = 0; %generation < 60; %generation++)
   {
      step();
      %check = (%check * 31 + population()) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC population() SPC $row[0]);
   echo("time_ms" SPC %time);
}
main();
quit();
