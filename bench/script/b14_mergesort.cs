// b14_mergesort.cs: a recursive merge sort and binary searches over global arrays.
function mergeSort(%lo, %hi)
{
   if (%hi - %lo < 2)
      return;
   %mid = (%lo + %hi) >> 1;
   mergeSort(%lo, %mid);
   mergeSort(%mid, %hi);
   %i = %lo;
   %j = %mid;
   %k = %lo;
   while (%i < %mid && %j < %hi)
   {
      if ($sortData[%j] < $sortData[%i])
      {
         $sortTemp[%k] = $sortData[%j];
         %j++;
      }
      else
      {
         $sortTemp[%k] = $sortData[%i];
         %i++;
      }
      %k++;
   }
   for (; %i < %mid; %i++)
   {
      $sortTemp[%k] = $sortData[%i];
      %k++;
   }
   for (; %j < %hi; %j++)
   {
      $sortTemp[%k] = $sortData[%j];
      %k++;
   }
   for (%k = %lo; %k < %hi; %k++)
      $sortData[%k] = $sortTemp[%k];
}

function lowerBound(%n, %key)
{
   %lo = 0;
   %hi = %n;
   while (%lo < %hi)
   {
      %mid = (%lo + %hi) >> 1;
      if ($sortData[%mid] < %key)
         %lo = %mid + 1;
      else
         %hi = %mid;
   }
   return %lo;
}

function main()
{
   %start = getRealTime();
   %n = 20000;
   %seed = 1;
   %total = 0;
   for (%r = 0; %r < 4; %r++)
   {
      for (%i = 0; %i < %n; %i++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         $sortData[%i] = %seed;
      }
      mergeSort(0, %n);
      for (%q = 0; %q < 20000; %q++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         %total = (%total + lowerBound(%n, %seed)) % 1000003;
      }
      %total = (%total + $sortData[%n >> 1]) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %total);
   echo("time_ms" SPC %time);
}
main();
quit();
