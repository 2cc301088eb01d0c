// b61_orders.cs: each unit of a squad fight picks its order by score: the units are ScriptObjects
// of three classes linked under a shared Unit namespace (Parent:: calls) kept in a SimSet and walked with
// getCount and getObject; for each order named in a text the planner asks isFunction of
// "score" @ order and calls it by name with call(), takes the best, and runs "act" @ order the
// same way; the fallen leave the set for a second one, and every turn adds to a checksum.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function Unit::range(%this)
{
   return 3;
}

function Unit::power(%this)
{
   return 4 + %this.rank;
}

function Sniper::range(%this)
{
   return Parent::range(%this) + 4;
}

function Sniper::power(%this)
{
   return Parent::power(%this) * 2;
}

function Medic::power(%this)
{
   return 2;
}

function distance(%a, %b)
{
   return mAbs(%a.x - %b.x) + mAbs(%a.y - %b.y);
}

function nearestEnemy(%unit, %set)
{
   %best = 0;
   %bestDistance = 1000;
   %count = %set.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %other = %set.getObject(%i);
      if (%other.team != %unit.team)
      {
         %d = distance(%unit, %other);
         if (%d < %bestDistance)
         {
            %best = %other;
            %bestDistance = %d;
         }
      }
   }
   return %best;
}

function scoreShoot(%unit, %set)
{
   %enemy = nearestEnemy(%unit, %set);
   if (!%enemy || distance(%unit, %enemy) > %unit.range())
      return 0;
   return 10 + %unit.power() - %enemy.hp / 4;
}

function scoreAdvance(%unit, %set)
{
   %enemy = nearestEnemy(%unit, %set);
   if (!%enemy)
      return 0;
   return distance(%unit, %enemy) > %unit.range() ? 8 : 1;
}

function scoreHeal(%unit, %set)
{
   if (%unit.getClassName() !$= "ScriptObject" || %unit.class !$= "Medic")
      return 0;
   %count = %set.getCount();
   %worst = 100;
   for (%i = 0; %i < %count; %i++)
   {
      %other = %set.getObject(%i);
      if (%other.team == %unit.team && %other.hp < %worst)
         %worst = %other.hp;
   }
   return %worst < 12 ? 20 - %worst : 0;
}

function scoreRest(%unit, %set)
{
   return %unit.hp < 6 ? 9 : 2;
}

function actShoot(%unit, %set)
{
   %enemy = nearestEnemy(%unit, %set);
   %enemy.hp -= %unit.power() + rand(3);
   $shots++;
   if (%enemy.hp <= 0)
   {
      %set.remove(%enemy);
      $fallen.add(%enemy);
   }
}

function actAdvance(%unit, %set)
{
   %enemy = nearestEnemy(%unit, %set);
   if (%enemy.x != %unit.x)
      %unit.x += %enemy.x > %unit.x ? 1 : -1;
   else if (%enemy.y != %unit.y)
      %unit.y += %enemy.y > %unit.y ? 1 : -1;
   $steps++;
}

function actHeal(%unit, %set)
{
   %count = %set.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %other = %set.getObject(%i);
      if (%other.team == %unit.team && %other.hp < 12)
         %other.hp += 3;
   }
   $heals++;
}

function actRest(%unit, %set)
{
   %unit.hp += 1;
   $rests++;
}

function plan(%unit, %set)
{
   %best = "";
   %bestScore = -1;
   %count = getWordCount($orders);
   for (%o = 0; %o < %count; %o++)
   {
      %order = getWord($orders, %o);
      if (!isFunction("score" @ %order))
         continue;
      %score = call("score" @ %order, %unit, %set);
      if (%score > %bestScore)
      {
         %best = %order;
         %bestScore = %score;
      }
   }
   return %best;
}

function makeSquads(%set, %round)
{
   %classes = "Soldier Sniper Medic Soldier";
   for (%i = 0; %i < 20; %i++)
   {
      %unit = new ScriptObject()
      {
         class = getWord(%classes, (%i + %round) % 4);
      };
      %unit.team = %i % 2;
      %unit.x = %unit.team * 12 + rand(4);
      %unit.y = rand(16);
      %unit.hp = 12 + rand(8);
      %unit.rank = rand(3);
      %set.add(%unit);
   }
}

function main()
{
   %start = getRealTime();
   $seed = 7;
   $orders = "Shoot Advance Hide Heal Rest";
   $shots = 0;
   $steps = 0;
   $heals = 0;
   $rests = 0;
   %check = 0;
   %turns = 0;
   linkNamespaces("Unit", "ScriptObject");
   linkNamespaces("Soldier", "Unit");
   linkNamespaces("Sniper", "Unit");
   linkNamespaces("Medic", "Unit");
   %set = new SimSet();
   $fallen = new SimSet();
   for (%round = 0; %round < 300; %round++)
   {
      makeSquads(%set, %round);
      for (%turn = 0; %turn < 40 && %set.getCount() > 1; %turn++)
      {
         for (%i = 0; %i < %set.getCount(); %i++)
         {
            %unit = %set.getObject(%i);
            %order = plan(%unit, %set);
            call("act" @ %order, %unit, %set);
            %check = (%check * 17 + strlen(%order) + %unit.hp) % 65521;
         }
         %turns++;
      }
      %check = (%check + %set.getCount() * 5 + $fallen.getCount()) % 65521;
      while (%set.getCount() > 0)
         %set.getObject(0).delete();
      while ($fallen.getCount() > 0)
         $fallen.getObject(0).delete();
   }
   %time = getRealTime() - %start;
   echo("result" SPC $shots SPC $steps SPC $heals SPC $rests SPC %turns SPC %check);
   %set.delete();
   $fallen.delete();
   echo("time_ms" SPC %time);
}
main();
quit();
