// b62_turns.cs: a turn scheduler: the units of two sides (ScriptObjects of the classes Knight,
// Archer and Healer under a shared Unit namespace) sit in a SimSet kept in initiative order. Every
// turn each unit's initiative is rolled again from its speed and its wounds, the set is sorted by
// a hand-written insertion sort (getObject, reorderChild), hasted units are brought to the front
// and stunned ones pushed to the back; then the units act in the set's order through their
// class's method, and the fallen leave for a second set.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function Unit::firstEnemy(%this, %set)
{
   %count = %set.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %other = %set.getObject(%i);
      if (%other.team != %this.team && %other.hp > 0)
         return %other;
   }
   return 0;
}

function Unit::lastEnemy(%this, %set)
{
   for (%i = %set.getCount() - 1; %i >= 0; %i--)
   {
      %other = %set.getObject(%i);
      if (%other.team != %this.team && %other.hp > 0)
         return %other;
   }
   return 0;
}

function Unit::weakestAlly(%this, %set)
{
   %best = 0;
   %count = %set.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %other = %set.getObject(%i);
      if (%other.team == %this.team && %other.hp > 0 && (!%best || %other.hp < %best.hp))
         %best = %other;
   }
   return %best;
}

function Unit::hurt(%this, %damage)
{
   %this.hp -= %damage;
   %this.wounds++;
   $hits++;
}

function Knight::act(%this, %set)
{
   %target = %this.firstEnemy(%set);
   if (!%target)
      return 0;
   %target.hurt(3 + rand(4));
   return 1;
}

function Archer::act(%this, %set)
{
   %target = %this.lastEnemy(%set);
   if (!%target)
      return 0;
   %target.hurt(2 + rand(3));
   if (rand(5) == 0)
   {
      %target.stunned = 2;
      $stuns++;
   }
   return 2;
}

function Healer::act(%this, %set)
{
   %ally = %this.weakestAlly(%set);
   if (!%ally || %ally.hp >= 16)
      return 0;
   %ally.hp += 4;
   if (%ally.wounds > 0)
      %ally.wounds--;
   %ally.haste = 1;
   $heals++;
   return 3;
}

function rollInitiative(%set)
{
   %count = %set.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %unit = %set.getObject(%i);
      %unit.initiative = %unit.speed * 2 + rand(6) - %unit.wounds;
   }
}

// Highest initiative first; units of equal initiative keep their order.
function sortByInitiative(%set)
{
   %count = %set.getCount();
   for (%i = 1; %i < %count; %i++)
   {
      %unit = %set.getObject(%i);
      %j = %i;
      while (%j > 0 && %set.getObject(%j - 1).initiative < %unit.initiative)
         %j--;
      if (%j != %i)
      {
         %set.reorderChild(%unit, %set.getObject(%j));
         $moves++;
      }
   }
}

// The hasted go first and the stunned last, each group in the order it had.
function applyStates(%set)
{
   %hasted = 0;
   %stunned = 0;
   %count = %set.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %unit = %set.getObject(%i);
      if (%unit.stunned > 0)
      {
         %stunnedUnit[%stunned] = %unit;
         %stunned++;
      }
      else if (%unit.haste > 0)
      {
         %hastedUnit[%hasted] = %unit;
         %hasted++;
         %unit.haste--;
      }
   }
   for (%i = %hasted - 1; %i >= 0; %i--)
      %set.bringToFront(%hastedUnit[%i]);
   for (%i = 0; %i < %stunned; %i++)
      %set.pushToBack(%stunnedUnit[%i]);
}

function sidesLeft(%set)
{
   %count = %set.getCount();
   %first = %set.getObject(0).team;
   for (%i = 1; %i < %count; %i++)
   {
      if (%set.getObject(%i).team != %first)
         return 2;
   }
   return 1;
}

function removeFallen(%set)
{
   for (%i = %set.getCount() - 1; %i >= 0; %i--)
   {
      %unit = %set.getObject(%i);
      if (%unit.hp <= 0)
      {
         %set.remove(%unit);
         $fallen.add(%unit);
      }
   }
}

function makeArmies(%set, %round)
{
   %classes = "Knight Archer Knight Healer Archer";
   for (%i = 0; %i < 24; %i++)
   {
      %unit = new ScriptObject()
      {
         class = getWord(%classes, (%i + %round) % 5);
      };
      %unit.tag = %i;
      %unit.team = %i % 2;
      %unit.speed = 1 + rand(5);
      %unit.hp = 14 + rand(8);
      %unit.wounds = 0;
      %unit.haste = 0;
      %unit.stunned = 0;
      %set.add(%unit);
   }
}

function main()
{
   %start = getRealTime();
   $seed = 11;
   $hits = 0;
   $stuns = 0;
   $heals = 0;
   $moves = 0;
   %check = 0;
   %turns = 0;
   linkNamespaces("Unit", "ScriptObject");
   linkNamespaces("Knight", "Unit");
   linkNamespaces("Archer", "Unit");
   linkNamespaces("Healer", "Unit");
   %set = new SimSet();
   $fallen = new SimSet();
   for (%round = 0; %round < 3000; %round++)
   {
      makeArmies(%set, %round);
      for (%turn = 0; %turn < 40 && sidesLeft(%set) == 2; %turn++)
      {
         rollInitiative(%set);
         sortByInitiative(%set);
         applyStates(%set);
         for (%i = 0; %i < %set.getCount(); %i++)
         {
            %unit = %set.getObject(%i);
            if (%unit.stunned > 0)
               %unit.stunned--;
            else if (%unit.hp > 0)
               %check = (%check * 31 + %unit.tag * 4 + %unit.act(%set)) % 65521;
         }
         removeFallen(%set);
         %turns++;
      }
      %check = (%check * 7 + %set.getObject(0).tag + %set.getCount() * 5 + $fallen.getCount()) % 65521;
      while (%set.getCount() > 0)
         %set.getObject(0).delete();
      while ($fallen.getCount() > 0)
         $fallen.getObject(0).delete();
   }
   %time = getRealTime() - %start;
   echo("result" SPC $hits SPC $stuns SPC $heals SPC $moves SPC %turns SPC %check);
   %set.delete();
   $fallen.delete();
   echo("time_ms" SPC %time);
}
main();
quit();
