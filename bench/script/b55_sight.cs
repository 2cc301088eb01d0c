// b55_sight.cs: field of view on a tile map: units of two sides on a walled map kept in a two-index
// global array $tile[%x, %y] look at every cell within their range along stepped lines (walked a
// cell at a time, stopped by the first wall), the cells each side sees stamped in $seen[%x, %y];
// the enemies standing on seen cells are counted, and every unit steps to a free neighbour.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function makeMap(%width, %height)
{
   $mapWidth = %width;
   $mapHeight = %height;
   for (%y = 0; %y < %height; %y++)
      for (%x = 0; %x < %width; %x++)
      {
         if (%x == 0 || %y == 0 || %x == %width - 1 || %y == %height - 1 || rand(100) < 18)
            $tile[%x, %y] = "#";
         else
            $tile[%x, %y] = ".";
         $seen[%x, %y] = 0;
      }
}

function lineIsClear(%fromX, %fromY, %toX, %toY)
{
   %dx = mAbs(%toX - %fromX);
   %dy = -mAbs(%toY - %fromY);
   %stepX = %fromX < %toX ? 1 : -1;
   %stepY = %fromY < %toY ? 1 : -1;
   %err = %dx + %dy;
   %x = %fromX;
   %y = %fromY;
   while (%x != %toX || %y != %toY)
   {
      %twice = 2 * %err;
      if (%twice >= %dy)
      {
         %err += %dy;
         %x += %stepX;
      }
      if (%twice <= %dx)
      {
         %err += %dx;
         %y += %stepY;
      }
      if (%x == %toX && %y == %toY)
         return true;
      if ($tile[%x, %y] $= "#")
         return false;
   }
   return true;
}

function look(%unit, %range, %stamp)
{
   %ux = $unitX[%unit];
   %uy = $unitY[%unit];
   %fresh = 0;
   for (%y = %uy - %range; %y <= %uy + %range; %y++)
   {
      if (%y < 0 || %y >= $mapHeight)
         continue;
      for (%x = %ux - %range; %x <= %ux + %range; %x++)
      {
         if (%x < 0 || %x >= $mapWidth)
            continue;
         %offX = %x - %ux;
         %offY = %y - %uy;
         if (%offX * %offX + %offY * %offY > %range * %range || $seen[%x, %y] == %stamp)
            continue;
         if (lineIsClear(%ux, %uy, %x, %y))
         {
            $seen[%x, %y] = %stamp;
            %fresh++;
         }
      }
   }
   return %fresh;
}

function placeUnits(%count)
{
   $unitCount = %count;
   for (%unit = 0; %unit < %count; %unit++)
   {
      %x = 1 + rand($mapWidth - 2);
      %y = 1 + rand($mapHeight - 2);
      while ($tile[%x, %y] !$= ".")
      {
         %x = 1 + rand($mapWidth - 2);
         %y = 1 + rand($mapHeight - 2);
      }
      $unitX[%unit] = %x;
      $unitY[%unit] = %y;
      $unitSide[%unit] = %unit % 2;
   }
}

function stepUnit(%unit)
{
   %way = rand(4);
   %x = $unitX[%unit];
   %y = $unitY[%unit];
   switch (%way)
   {
   case 0:
      %x++;
   case 1:
      %x--;
   case 2:
      %y++;
   default:
      %y--;
   }
   if ($tile[%x, %y] $= ".")
   {
      $unitX[%unit] = %x;
      $unitY[%unit] = %y;
   }
}

function main()
{
   %start = getRealTime();
   $seed = 11;
   makeMap(48, 32);
   placeUnits(14);
   %stamp = 0;
   %cells = 0;
   %spotted = 0;
   for (%round = 0; %round < 2400; %round++)
   {
      for (%side = 0; %side < 2; %side++)
      {
         %stamp++;
         %range = 5 + %round % 3;
         for (%unit = 0; %unit < $unitCount; %unit++)
            if ($unitSide[%unit] == %side)
               %cells += look(%unit, %range, %stamp);
         for (%unit = 0; %unit < $unitCount; %unit++)
            if ($unitSide[%unit] != %side && $seen[$unitX[%unit], $unitY[%unit]] == %stamp)
               %spotted++;
      }
      for (%unit = 0; %unit < $unitCount; %unit++)
         stepUnit(%unit);
      if (%round % 50 == 49)
      {
         %x = 1 + rand($mapWidth - 2);
         %y = 1 + rand($mapHeight - 2);
         $tile[%x, %y] = $tile[%x, %y] $= "#" ? "." : "#";
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %cells % 65521 SPC %spotted SPC $unitX[0] SPC $unitY[0] SPC %stamp);
   echo("time_ms" SPC %time);
}
main();
quit();
