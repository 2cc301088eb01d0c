// b13_heap.cs: Dijkstra on a weighted grid with a binary-heap priority queue kept in global arrays.
function heapPush(%key, %node)
{
   %i = $heapSize;
   $heapSize++;
   while (%i > 0)
   {
      %parent = (%i - 1) >> 1;
      if ($heapKey[%parent] <= %key)
         break;
      $heapKey[%i] = $heapKey[%parent];
      $heapNode[%i] = $heapNode[%parent];
      %i = %parent;
   }
   $heapKey[%i] = %key;
   $heapNode[%i] = %node;
}

function heapPop()
{
   %top = $heapNode[0];
   $heapTopKey = $heapKey[0];
   $heapSize--;
   %n = $heapSize;
   if (%n > 0)
   {
      %key = $heapKey[%n];
      %node = $heapNode[%n];
      %i = 0;
      while (1)
      {
         %child = %i * 2 + 1;
         if (%child >= %n)
            break;
         if (%child + 1 < %n && $heapKey[%child + 1] < $heapKey[%child])
            %child++;
         if ($heapKey[%child] >= %key)
            break;
         $heapKey[%i] = $heapKey[%child];
         $heapNode[%i] = $heapNode[%child];
         %i = %child;
      }
      $heapKey[%i] = %key;
      $heapNode[%i] = %node;
   }
   return %top;
}

function relax(%node, %d)
{
   %next = %d + $weight[%node];
   if (%next < $dist[%node])
   {
      $dist[%node] = %next;
      heapPush(%next, %node);
   }
}

function dijkstra(%size, %source)
{
   %count = %size * %size;
   for (%i = 0; %i < %count; %i++)
      $dist[%i] = 1000000000;
   $dist[%source] = 0;
   $heapSize = 0;
   heapPush(0, %source);
   while ($heapSize > 0)
   {
      %node = heapPop();
      %d = $heapTopKey;
      if (%d > $dist[%node])
         continue;
      %x = %node % %size;
      %y = (%node - %x) / %size;
      if (%x > 0)
         relax(%node - 1, %d);
      if (%x < %size - 1)
         relax(%node + 1, %d);
      if (%y > 0)
         relax(%node - %size, %d);
      if (%y < %size - 1)
         relax(%node + %size, %d);
   }
   %sum = 0;
   for (%i = 0; %i < %count; %i++)
      %sum += $dist[%i];
   return %sum;
}

function main()
{
   %start = getRealTime();
   %size = 60;
   for (%i = 0; %i < %size * %size; %i++)
      $weight[%i] = (%i * 7919 + 13) % 9 + 1;
   %total = 0;
   for (%r = 0; %r < 60; %r++)
      %total = (%total + dijkstra(%size, (%r * 977) % (%size * %size))) % 1000003;
   %time = getRealTime() - %start;
   echo("result" SPC %total);
   echo("time_ms" SPC %time);
}
main();
quit();
