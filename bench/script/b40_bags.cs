// b40_bags.cs: an inventory of items of several script classes (weapons, armour, potions, junk) kept
// in bags (SimSets) inside a pack (a SimSet) beside loose items; walked with isMemberOfClass and
// getClassName to tell bags from items, priced through class methods with Parent:: calls, counted by
// class with switch$, potions used up and deleted, items moved between bags, sold and restocked.
function Item::price(%this)
{
   return %this.worth;
}

function Weapon::price(%this)
{
   return Parent::price(%this) + %this.damage * 2;
}

function Armor::price(%this)
{
   return Parent::price(%this) + %this.guard * 3;
}

function Potion::price(%this)
{
   return Parent::price(%this) * %this.charges;
}

function Potion::use(%this)
{
   %this.charges--;
   return %this.charges <= 0;
}

function makeItem(%seed)
{
   switch (%seed % 4)
   {
   case 0:
      %item = new ScriptObject() { class = "Weapon"; damage = 4 + %seed % 9; };
   case 1:
      %item = new ScriptObject() { class = "Armor"; guard = 1 + %seed % 5; };
   case 2:
      %item = new ScriptObject() { class = "Potion"; charges = 1 + %seed % 3; };
   default:
      %item = new ScriptObject() { class = "Junk"; };
   }
   %item.worth = 5 + (%seed >> 2) % 20;
   %item.weight = 1 + (%seed >> 5) % 6;
   return %item;
}

function weigh(%set)
{
   %sum = 0;
   %count = %set.getCount();
   for (%k = 0; %k < %count; %k++)
   {
      %obj = %set.getObject(%k);
      if (%obj.isMemberOfClass("SimSet"))
         %sum += weigh(%obj) + 1;
      else
         %sum += %obj.weight;
   }
   return %sum;
}

// Adds each item's price to $total and counts the items by class in $counted[name].
function appraise(%set)
{
   %count = %set.getCount();
   for (%k = 0; %k < %count; %k++)
   {
      %obj = %set.getObject(%k);
      if (%obj.getClassName() $= "SimSet")
      {
         appraise(%obj);
         continue;
      }
      switch$ (%obj.class)
      {
      case "Weapon" or "Armor":
         $counted["gear"]++;
      case "Potion":
         $counted["potion"]++;
      default:
         $counted["other"]++;
      }
      $total += %obj.price();
   }
}

// Uses every potion once, deleting those used up; returns how many were deleted.
function drink(%set)
{
   %gone = 0;
   for (%k = %set.getCount() - 1; %k >= 0; %k--)
   {
      %obj = %set.getObject(%k);
      if (%obj.isMemberOfClass("SimSet"))
         %gone += drink(%obj);
      else if (%obj.isMethod("use") && %obj.use())
      {
         %obj.delete();
         %gone++;
      }
   }
   return %gone;
}

function main()
{
   %start = getRealTime();
   linkNamespaces("Item", "ScriptObject");
   linkNamespaces("Weapon", "Item");
   linkNamespaces("Armor", "Item");
   linkNamespaces("Potion", "Item");
   linkNamespaces("Junk", "Item");
   %pack = new SimSet();
   %bags = 6;
   for (%b = 0; %b < %bags; %b++)
   {
      $bag[%b] = new SimSet();
      %pack.add($bag[%b]);
   }
   %seed = 17;
   for (%i = 0; %i < 240; %i++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      %item = makeItem(%seed);
      if (%seed % 7 == 0)
         %pack.add(%item);
      else
         $bag[(%seed >> 3) % %bags].add(%item);
   }
   %gold = 0;
   %drunk = 0;
   %check = 0;
   for (%round = 0; %round < 600; %round++)
   {
      // Items move from bag to bag.
      for (%m = 0; %m < 40; %m++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         %from = $bag[%seed % %bags];
         %to = $bag[(%seed >> 4) % %bags];
         if (%from.getCount() > 0 && %from != %to)
         {
            %item = %from.getObject((%seed >> 7) % %from.getCount());
            %from.remove(%item);
            %to.add(%item);
         }
      }
      $total = 0;
      $counted["gear"] = 0;
      $counted["potion"] = 0;
      $counted["other"] = 0;
      appraise(%pack);
      %weight = weigh(%pack);
      %check = (%check * 31 + $total * 7 + %weight + $counted["gear"] * 3 + $counted["potion"]) % 1000003;
      if (%round % 3 == 2)
         %drunk += drink(%pack);
      // The heaviest bag sells its dearest item; new items are bought while the pack is light.
      %heaviest = $bag[0];
      for (%b = 1; %b < %bags; %b++)
         if (weigh($bag[%b]) > weigh(%heaviest))
            %heaviest = $bag[%b];
      %dearest = 0;
      for (%k = 0; %k < %heaviest.getCount(); %k++)
      {
         %item = %heaviest.getObject(%k);
         if (%dearest == 0 || %item.price() > %dearest.price())
            %dearest = %item;
      }
      if (%dearest != 0)
      {
         %gold += %dearest.price();
         %dearest.delete();
      }
      while (weigh(%pack) < 700)
      {
         %seed = (%seed * 75 + 74) % 65537;
         $bag[(%seed >> 3) % %bags].add(makeItem(%seed));
      }
   }
   %loose = 0;
   for (%k = 0; %k < %pack.getCount(); %k++)
      if (!%pack.getObject(%k).isMemberOfClass("SimSet"))
         %loose++;
   %sizes = "";
   for (%b = 0; %b < %bags; %b++)
      %sizes = %sizes SPC $bag[%b].getCount();
   for (%b = 0; %b < %bags; %b++)
   {
      while ($bag[%b].getCount() > 0)
         $bag[%b].getObject(0).delete();
      $bag[%b].delete();
   }
   while (%pack.getCount() > 0)
      %pack.getObject(0).delete();
   %pack.delete();
   %time = getRealTime() - %start;
   echo("result" SPC %gold SPC %drunk SPC %loose SPC %check @ %sizes);
   echo("time_ms" SPC %time);
}
main();
quit();
