// b59_craft.cs: crafting to order: each recipe is a text of counts and ingredients ("3 ingot 1
// grip") kept in $recipe[%item]; an order is met from the stock ($stock[%item]) or by crafting the
// missing pieces first, depth first, every change to the stock written to an undo log so that an
// order that cannot be met is rolled back whole; raw goods come in by random deliveries, and the
// stock is listed now and then as a line of "item=count" words.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function change(%item, %delta)
{
   $stock[%item] += %delta;
   $log[$logSize] = %item SPC %delta;
   $logSize++;
}

function take(%item, %count)
{
   %have = $stock[%item];
   if (%have >= %count)
   {
      change(%item, -%count);
      return true;
   }
   %recipe = $recipe[%item];
   if (%recipe $= "")
      return false;
   if (%have > 0)
      change(%item, -%have);
   %parts = getWordCount(%recipe);
   for (%made = %have; %made < %count; %made++)
   {
      for (%w = 0; %w < %parts; %w += 2)
         if (!take(getWord(%recipe, %w + 1), getWord(%recipe, %w)))
            return false;
      $crafted++;
   }
   return true;
}

function order(%item, %count)
{
   %mark = $logSize;
   if (take(%item, %count))
   {
      $logSize = 0;
      return true;
   }
   while ($logSize > %mark)
   {
      $logSize--;
      %entry = $log[$logSize];
      $stock[getWord(%entry, 0)] -= getWord(%entry, 1);
      $undone++;
   }
   return false;
}

function listStock(%items)
{
   %line = "";
   for (%i = 0; %i < getWordCount(%items); %i++)
   {
      %item = getWord(%items, %i);
      if ($stock[%item] > 0)
         %line = %line $= "" ? %item @ "=" @ $stock[%item] : %line SPC %item @ "=" @ $stock[%item];
   }
   return %line;
}

function main()
{
   %start = getRealTime();
   $seed = 29;
   %raw = "ore coal wood hide herb water";
   $recipe["ingot"] = "2 ore 1 coal";
   $recipe["plank"] = "2 wood";
   $recipe["leather"] = "2 hide";
   $recipe["grip"] = "1 leather 1 plank";
   $recipe["blade"] = "3 ingot";
   $recipe["sword"] = "1 blade 1 grip";
   $recipe["string"] = "1 hide";
   $recipe["bow"] = "3 plank 2 string";
   $recipe["arrows"] = "1 plank 1 ingot";
   $recipe["potion"] = "2 herb 1 water";
   $recipe["shield"] = "4 plank 2 ingot 1 leather";
   $recipe["armour"] = "5 leather 2 ingot 1 grip";
   $recipe["kit"] = "1 sword 1 shield 2 potion";
   $recipe["quiver"] = "1 bow 3 arrows 1 leather";
   %goods = "sword bow arrows potion shield armour kit quiver ingot grip";
   %items = %raw SPC "ingot plank leather grip blade sword string bow arrows potion shield armour kit quiver";
   for (%i = 0; %i < getWordCount(%items); %i++)
      $stock[getWord(%items, %i)] = 0;
   $logSize = 0;
   $crafted = 0;
   $undone = 0;
   %met = 0;
   %refused = 0;
   %check = 0;
   for (%day = 0; %day < 220000; %day++)
   {
      for (%d = 0; %d < 3; %d++)
         change(getWord(%raw, rand(6)), 1 + rand(5));
      for (%o = 0; %o < 2; %o++)
      {
         %want = getWord(%goods, rand(10));
         if (order(%want, 1 + rand(2)))
            %met++;
         else
            %refused++;
      }
      if (%day % 500 == 499)
      {
         %line = listStock(%items);
         %check = (%check * 7 + strlen(%line) + getWordCount(%line)) % 65521;
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %met SPC %refused SPC $crafted % 65521 SPC $undone % 65521 SPC %check SPC %line);
   echo("time_ms" SPC %time);
}
main();
quit();
