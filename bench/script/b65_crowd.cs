// b65_crowd.cs: a crowd of units of two sides on a 160 x 160 field, kept in a grid of 10 x 10 cells:
// the units' places, sides and health in global arrays, each cell's units in $cellUnit[%cx, %cy, %k]
// with its count in $cellCount[%cx, %cy] (a unit leaving a cell is replaced by the cell's last).
// Every turn each unit finds its neighbours within reach in the nine cells around it, counts friends
// and foes, strikes the nearest foe next to it or steps towards it, or else marches on; the fallen
// come back at their side's edge.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function gridAdd(%u)
{
   %cx = mFloor($ux[%u] / 10);
   %cy = mFloor($uy[%u] / 10);
   %k = $cellCount[%cx, %cy];
   $cellUnit[%cx, %cy, %k] = %u;
   $slot[%u] = %k;
   $cellCount[%cx, %cy] = %k + 1;
}

function gridRemove(%u)
{
   %cx = mFloor($ux[%u] / 10);
   %cy = mFloor($uy[%u] / 10);
   %last = $cellCount[%cx, %cy] - 1;
   %moved = $cellUnit[%cx, %cy, %last];
   $cellUnit[%cx, %cy, $slot[%u]] = %moved;
   $slot[%moved] = $slot[%u];
   $cellCount[%cx, %cy] = %last;
}

function moveTo(%u, %x, %y)
{
   if (%x < 0)
      %x = 0;
   else if (%x > 159)
      %x = 159;
   if (%y < 0)
      %y = 0;
   else if (%y > 159)
      %y = 159;
   if (mFloor(%x / 10) == mFloor($ux[%u] / 10) && mFloor(%y / 10) == mFloor($uy[%u] / 10))
   {
      $ux[%u] = %x;
      $uy[%u] = %y;
      return;
   }
   gridRemove(%u);
   $ux[%u] = %x;
   $uy[%u] = %y;
   gridAdd(%u);
   $cellChanges++;
}

function placeAtEdge(%u)
{
   if ($team[%u] == 0)
      $ux[%u] = rand(20);
   else
      $ux[%u] = 140 + rand(20);
   $uy[%u] = rand(160);
   $hp[%u] = 10;
}

function step(%u)
{
   %x = $ux[%u];
   %y = $uy[%u];
   %cx = mFloor(%x / 10);
   %cy = mFloor(%y / 10);
   %friends = 0;
   %foes = 0;
   %target = -1;
   %best = 101;
   for (%gx = %cx - 1; %gx <= %cx + 1; %gx++)
   {
      if (%gx < 0 || %gx > 15)
         continue;
      for (%gy = %cy - 1; %gy <= %cy + 1; %gy++)
      {
         if (%gy < 0 || %gy > 15)
            continue;
         %count = $cellCount[%gx, %gy];
         for (%k = 0; %k < %count; %k++)
         {
            %other = $cellUnit[%gx, %gy, %k];
            if (%other == %u)
               continue;
            %dx = $ux[%other] - %x;
            %dy = $uy[%other] - %y;
            %d2 = %dx * %dx + %dy * %dy;
            if (%d2 > 100)
               continue;
            if ($team[%other] == $team[%u])
               %friends++;
            else
            {
               %foes++;
               if (%d2 < %best)
               {
                  %best = %d2;
                  %target = %other;
               }
            }
         }
      }
   }
   $seen += %friends + %foes;
   if (%target < 0)
   {
      // No foe in reach: march on towards the other side, drifting a little.
      if ($team[%u] == 0)
         %ahead = 1;
      else
         %ahead = -1;
      moveTo(%u, %x + %ahead, %y + rand(3) - 1);
      return 0;
   }
   if (%best <= 2)
   {
      $hp[%target] -= 1 + rand(3) + (%friends > %foes);
      $hits++;
      if ($hp[%target] <= 0)
      {
         $falls[$team[%target]]++;
         gridRemove(%target);
         placeAtEdge(%target);
         gridAdd(%target);
      }
      return 1;
   }
   // Close in, unless badly outnumbered: then fall back.
   %sx = 0;
   %sy = 0;
   %dx = $ux[%target] - %x;
   %dy = $uy[%target] - %y;
   if (%dx > 0)
      %sx = 1;
   else if (%dx < 0)
      %sx = -1;
   if (%dy > 0)
      %sy = 1;
   else if (%dy < 0)
      %sy = -1;
   if (%foes > %friends + 3)
   {
      %sx = -%sx;
      %sy = -%sy;
      $retreats++;
   }
   moveTo(%u, %x + %sx, %y + %sy);
   return 2;
}

function main()
{
   %start = getRealTime();
   $seed = 7;
   $seen = 0;
   $hits = 0;
   $retreats = 0;
   $cellChanges = 0;
   $falls[0] = 0;
   $falls[1] = 0;
   %check = 0;
   %units = 240;
   for (%cx = 0; %cx < 16; %cx++)
      for (%cy = 0; %cy < 16; %cy++)
         $cellCount[%cx, %cy] = 0;
   for (%u = 0; %u < %units; %u++)
   {
      $team[%u] = %u % 2;
      placeAtEdge(%u);
      gridAdd(%u);
   }
   for (%turn = 0; %turn < 500; %turn++)
   {
      for (%u = 0; %u < %units; %u++)
         %check = (%check * 3 + step(%u)) % 65521;
      %check = (%check * 7 + $cellCount[8, 8] + $ux[%turn % %units]) % 65521;
   }
   %time = getRealTime() - %start;
   echo("result" SPC $seen SPC $hits SPC $retreats SPC $cellChanges SPC $falls[0] SPC $falls[1] SPC %check);
   echo("time_ms" SPC %time);
}
main();
quit();
