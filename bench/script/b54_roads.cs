// b54_roads.cs: the cheapest roads joining towns, by Kruskal's method: random roads put in buckets
// by their cost (two-index global arrays), then taken cheapest first while a union-find over the
// towns (parents in a global array, found by a recursive find that shortens the paths, joined by
// size) says they join two groups; between the cheap and the dear roads the groups are asked about.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function find(%town)
{
   %parent = $parent[%town];
   if (%parent == %town)
      return %town;
   %root = find(%parent);
   $parent[%town] = %root;
   return %root;
}

function join(%a, %b)
{
   %a = find(%a);
   %b = find(%b);
   if (%a == %b)
      return false;
   if ($groupSize[%a] < $groupSize[%b])
   {
      %t = %a;
      %a = %b;
      %b = %t;
   }
   $parent[%b] = %a;
   $groupSize[%a] += $groupSize[%b];
   return true;
}

function planRoads(%towns, %roadsPerTown, %dearest)
{
   for (%cost = 1; %cost <= %dearest; %cost++)
      $bucketCount[%cost] = 0;
   for (%town = 0; %town < %towns; %town++)
   {
      $parent[%town] = %town;
      $groupSize[%town] = 1;
      for (%r = 0; %r < %roadsPerTown; %r++)
      {
         %cost = 1 + rand(%dearest);
         %k = $bucketCount[%cost];
         $bucketFrom[%cost, %k] = %town;
         $bucketTo[%cost, %k] = rand(%towns);
         $bucketCount[%cost] = %k + 1;
      }
   }
   %total = 0;
   %used = 0;
   %asked = 0;
   for (%cost = 1; %cost <= %dearest; %cost++)
   {
      for (%k = 0; %k < $bucketCount[%cost]; %k++)
         if (join($bucketFrom[%cost, %k], $bucketTo[%cost, %k]))
         {
            %total += %cost;
            %used++;
         }
      if (%cost == %dearest / 2)
         for (%q = 0; %q < %towns; %q++)
            if (find(rand(%towns)) == find(rand(%towns)))
               %asked++;
   }
   %largest = 0;
   for (%town = 0; %town < %towns; %town++)
      if (find(%town) == %town && $groupSize[%town] > %largest)
         %largest = $groupSize[%town];
   return %total SPC %used SPC %towns - %used SPC %largest SPC %asked;
}

function main()
{
   %start = getRealTime();
   $seed = 3;
   %check = 0;
   %groups = 0;
   for (%round = 0; %round < 3000; %round++)
   {
      %plan = planRoads(150 + %round % 5 * 50, 1 + %round % 3, 40);
      %check = (%check * 5 + getWord(%plan, 0) + getWord(%plan, 4)) % 65521;
      %groups += getWord(%plan, 2);
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %groups SPC %plan);
   echo("time_ms" SPC %time);
}
main();
quit();
