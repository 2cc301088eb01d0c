// b56_cache.cs: a cache of worked-out texts keyed by name, kept to its size by dropping the least
// recently used entry: the entries in $cache[%key], their order of use a doubly linked list through
// $cacheOlder[%key] and $cacheNewer[%key] (the empty text ends it); the keys asked for follow a
// skewed pattern, so hits, misses and evictions are all common, the size changes every round and
// some entries are dropped on purpose.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function workOut(%key)
{
   %sum = 0;
   %length = strlen(%key);
   for (%i = 0; %i < %length; %i++)
      %sum = (%sum * 31 + strpos("abcdefghijklmnopqrstuvwxyz0123456789_", getSubStr(%key, %i, 1))) % 10007;
   return %key @ ":" @ %sum;
}

function unlink(%key)
{
   %older = $cacheOlder[%key];
   %newer = $cacheNewer[%key];
   if (%older $= "")
      $cacheOldest = %newer;
   else
      $cacheNewer[%older] = %newer;
   if (%newer $= "")
      $cacheNewest = %older;
   else
      $cacheOlder[%newer] = %older;
}

function pushNewest(%key)
{
   $cacheOlder[%key] = $cacheNewest;
   $cacheNewer[%key] = "";
   if ($cacheNewest $= "")
      $cacheOldest = %key;
   else
      $cacheNewer[$cacheNewest] = %key;
   $cacheNewest = %key;
}

function forget(%key)
{
   unlink(%key);
   $cache[%key] = "";
   $cacheSize--;
}

function fetch(%key)
{
   %value = $cache[%key];
   if (%value !$= "")
   {
      $hits++;
      if ($cacheNewest !$= %key)
      {
         unlink(%key);
         pushNewest(%key);
      }
      return %value;
   }
   $misses++;
   %value = workOut(%key);
   while ($cacheSize >= $cacheLimit)
   {
      forget($cacheOldest);
      $evictions++;
   }
   $cache[%key] = %value;
   pushNewest(%key);
   $cacheSize++;
   return %value;
}

function drop(%key)
{
   if ($cache[%key] $= "")
      return false;
   forget(%key);
   return true;
}

function pickKey()
{
   if (rand(10) < 8)
      %n = rand(40);
   else
      %n = rand(3000);
   %kind = rand(3);
   switch (%kind)
   {
   case 0:
      return "unit" @ %n;
   case 1:
      return "tile_" @ %n % 50 @ "_" @ %n;
   default:
      return "sound_" @ %n @ "_loop";
   }
}

function main()
{
   %start = getRealTime();
   $seed = 5;
   $cacheSize = 0;
   $cacheOldest = "";
   $cacheNewest = "";
   $hits = 0;
   $misses = 0;
   $evictions = 0;
   %dropped = 0;
   %check = 0;
   for (%round = 0; %round < 200; %round++)
   {
      $cacheLimit = 20 + %round % 4 * 25;
      for (%ask = 0; %ask < 2000; %ask++)
      {
         %key = pickKey();
         %value = fetch(%key);
         %check = (%check * 3 + getSubStr(%value, strlen(%key) + 1, 8)) % 65521;
         if (%ask % 16 == 0 && drop(pickKey()))
            %dropped++;
      }
   }
   %newest = 0;
   for (%key = $cacheNewest; %key !$= ""; %key = $cacheOlder[%key])
      %newest++;
   %time = getRealTime() - %start;
   echo("result" SPC $hits SPC $misses SPC $evictions SPC %dropped SPC %check SPC %newest SPC $cache[$cacheNewest]);
   echo("time_ms" SPC %time);
}
main();
quit();
