// b28_inventory.cs: item names made of syllables, counted in a global array keyed by the name, then
// the names sorted by count (ties by name) as a score table is.
function itemName(%seed)
{
   %name = getWord($syllables, %seed % 8) @ getWord($syllables, (%seed >> 3) % 8);
   if ((%seed >> 6) % 3 == 0)
      %name = %name @ getWord($syllables, (%seed >> 8) % 8);
   return %name;
}

function countItems(%picks, %seed)
{
   for (%i = 0; %i < %picks; %i++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      %name = itemName(%seed);
      if ($count[%name] $= "")
      {
         $keys[$keyCount] = %name;
         $keyCount++;
         $count[%name] = 0;
      }
      $count[%name] += %seed % 5 + 1;
   }
}

function before(%a, %b)
{
   %countA = $count[%a];
   %countB = $count[%b];
   if (%countA != %countB)
      return %countA > %countB;
   return strcmp(%a, %b) < 0;
}

function sortKeys()
{
   for (%i = 1; %i < $keyCount; %i++)
   {
      %key = $keys[%i];
      %j = %i - 1;
      while (%j >= 0 && before(%key, $keys[%j]))
      {
         $keys[%j + 1] = $keys[%j];
         %j--;
      }
      $keys[%j + 1] = %key;
   }
}

function main()
{
   %start = getRealTime();
   $syllables = "ka lo mi ra zu te vo ni";
   %check = 0;
   for (%round = 0; %round < 10; %round++)
   {
      deleteVariables("$count*");
      $keyCount = 0;
      countItems(20000 + %round * 1000, %round + 1);
      sortKeys();
      for (%i = 0; %i < $keyCount; %i++)
         %check = (%check * 7 + $count[$keys[%i]] * (%i + 1)) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC $keyCount SPC $keys[0] SPC $count[$keys[0]] SPC $keys[$keyCount - 1]);
   echo("time_ms" SPC %time);
}
main();
quit();
