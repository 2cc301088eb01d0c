// b37_paths.cs: shortest walks on a walled grid by breadth-first search, the frontier in global
// arrays and the visited marks in $seen[%x, %y] stamped with the search's number, each walk traced
// back through $from[%x, %y] to count its steps and turns; doors open where walks start and end.
function makeGrid(%seed)
{
   for (%y = 0; %y < $height; %y++)
   {
      for (%x = 0; %x < $width; %x++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         $wall[%x, %y] = %seed % 100 < 30;
      }
   }
   return %seed;
}

// The number of cells taken from the frontier until the goal was, or minus all of them if the
// goal cannot be reached.
function search(%sx, %sy, %gx, %gy, %stamp)
{
   $frontierX[0] = %sx;
   $frontierY[0] = %sy;
   $seen[%sx, %sy] = %stamp;
   %head = 0;
   %tail = 1;
   while (%head < %tail)
   {
      %x = $frontierX[%head];
      %y = $frontierY[%head];
      %head++;
      if (%x == %gx && %y == %gy)
         return %head;
      for (%d = 0; %d < 4; %d++)
      {
         %nx = %x + $stepX[%d];
         %ny = %y + $stepY[%d];
         if (%nx < 0 || %ny < 0 || %nx >= $width || %ny >= $height)
            continue;
         if ($wall[%nx, %ny] || $seen[%nx, %ny] == %stamp)
            continue;
         $seen[%nx, %ny] = %stamp;
         $from[%nx, %ny] = %d;
         $frontierX[%tail] = %nx;
         $frontierY[%tail] = %ny;
         %tail++;
      }
   }
   return -%head;
}

// "steps turns" of the walk found from the start to the goal.
function walkBack(%sx, %sy, %gx, %gy)
{
   %steps = 0;
   %turns = 0;
   %last = -1;
   %x = %gx;
   %y = %gy;
   while (%x != %sx || %y != %sy)
   {
      %d = $from[%x, %y];
      if (%d != %last)
         %turns++;
      %last = %d;
      %x -= $stepX[%d];
      %y -= $stepY[%d];
      %steps++;
   }
   return %steps SPC %turns;
}

function main()
{
   %start = getRealTime();
   $width = 64;
   $height = 40;
   $stepX[0] = 1;
   $stepY[0] = 0;
   $stepX[1] = 0;
   $stepY[1] = 1;
   $stepX[2] = -1;
   $stepY[2] = 0;
   $stepX[3] = 0;
   $stepY[3] = -1;
   %seed = makeGrid(11);
   %found = 0;
   %missed = 0;
   %explored = 0;
   %check = 0;
   for (%search = 1; %search <= 360; %search++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      %sx = %seed % $width;
      %sy = (%seed >> 6) % $height;
      %seed = (%seed * 75 + 74) % 65537;
      %gx = %seed % $width;
      %gy = (%seed >> 6) % $height;
      $wall[%sx, %sy] = false;
      $wall[%gx, %gy] = false;
      %taken = search(%sx, %sy, %gx, %gy, %search);
      if (%taken > 0)
      {
         %found++;
         %explored += %taken;
         %walk = walkBack(%sx, %sy, %gx, %gy);
         %check = (%check * 31 + getWord(%walk, 0) * 7 + getWord(%walk, 1)) % 1000003;
      }
      else
      {
         %missed++;
         %explored -= %taken;
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %found SPC %missed SPC %explored SPC %check);
   echo("time_ms" SPC %time);
}
main();
quit();
