// b25_dijkstra.cs: shortest paths over a road graph kept in global arrays, by Dijkstra's method
// with a plain search for the nearest open node, from several starts.
function buildGraph(%nodes)
{
   $nodeCount = %nodes;
   for (%n = 0; %n < %nodes; %n++)
      $degree[%n] = 0;
   for (%n = 0; %n < %nodes; %n++)
   {
      // A ring road joins every node to the next; each node also links to a few others. The links
      // run both ways.
      %weight = %n % 5 + 4;
      addEdge(%n, (%n + 1) % %nodes, %weight);
      addEdge((%n + 1) % %nodes, %n, %weight);
      for (%k = 1; %k <= 3; %k++)
      {
         %to = (%n * 7 + %k * 13 + %k * %k * 31) % %nodes;
         if (%to == %n)
            continue;
         %weight = (%n * 17 + %k * 29) % 23 + 1;
         addEdge(%n, %to, %weight);
         addEdge(%to, %n, %weight);
      }
   }
}

function addEdge(%from, %to, %weight)
{
   %d = $degree[%from];
   $edgeTo[%from, %d] = %to;
   $edgeWeight[%from, %d] = %weight;
   $degree[%from] = %d + 1;
}

function shortestPaths(%source)
{
   for (%n = 0; %n < $nodeCount; %n++)
   {
      $dist[%n] = 1000000;
      $done[%n] = 0;
   }
   $dist[%source] = 0;
   for (%round = 0; %round < $nodeCount; %round++)
   {
      %best = -1;
      %bestDist = 1000000;
      for (%n = 0; %n < $nodeCount; %n++)
         if (!$done[%n] && $dist[%n] < %bestDist)
         {
            %best = %n;
            %bestDist = $dist[%n];
         }
      if (%best < 0)
         break;
      $done[%best] = 1;
      %count = $degree[%best];
      for (%e = 0; %e < %count; %e++)
      {
         %to = $edgeTo[%best, %e];
         %through = %bestDist + $edgeWeight[%best, %e];
         if (%through < $dist[%to])
            $dist[%to] = %through;
      }
   }
}

function main()
{
   %start = getRealTime();
   buildGraph(300);
   %check = 0;
   %far = 0;
   for (%source = 0; %source < 300; %source += 5)
   {
      shortestPaths(%source);
      for (%n = 0; %n < $nodeCount; %n++)
      {
         %check = (%check + $dist[%n] * (%n % 11 + 1)) % 1000003;
         if ($dist[%n] > %far && $dist[%n] < 1000000)
            %far = $dist[%n];
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %far SPC $dist[299] SPC $degree[5]);
   echo("time_ms" SPC %time);
}
main();
quit();
