// b58_effects.cs: damage and status effects in a skirmish of two teams: each unit (a ScriptObject)
// holds its effects (ScriptObjects of the classes Poison, Burning, Regen, Shield and Brittle) in a
// SimSet of its own; the effects' hooks are run by name with %effect.call(%hook, ...) where
// %effect.isMethod(%hook) says the class has one: every turn each effect acts, every hit passes
// through the target's effects to be changed, effects run out and are deleted, the units hurt in a
// turn are gathered in a SimSet (isMember), and fallen units are deleted and replaced.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function Poison::onTurn(%this, %unit)
{
   %unit.health -= %this.power;
   return %this.power;
}

function Burning::onTurn(%this, %unit)
{
   %unit.health -= %this.power * 2;
   if (%this.power > 1)
      %this.power--;
   return %this.power * 2;
}

function Burning::onHit(%this, %unit, %amount)
{
   return %amount + 1;
}

function Regen::onTurn(%this, %unit)
{
   %unit.health = %unit.health + %this.power > 60 ? 60 : %unit.health + %this.power;
   return 0;
}

function Shield::onHit(%this, %unit, %amount)
{
   if (%amount <= %this.power)
   {
      %this.power -= %amount;
      return 0;
   }
   %amount -= %this.power;
   %this.power = 0;
   %this.turns = 0;
   return %amount;
}

function Brittle::onHit(%this, %unit, %amount)
{
   return mFloor(%amount * 3 / 2);
}

function Brittle::onEnd(%this, %unit)
{
   %unit.armour++;
}

function runHook(%unit, %hook, %amount)
{
   %effects = %unit.effects;
   for (%i = 0; %i < %effects.getCount(); %i++)
   {
      %effect = %effects.getObject(%i);
      if (%effect.isMethod(%hook))
         %amount = %effect.call(%hook, %unit, %amount);
   }
   return %amount;
}

function putOn(%unit, %kind, %turns, %power)
{
   %effects = %unit.effects;
   for (%i = 0; %i < %effects.getCount(); %i++)
   {
      %effect = %effects.getObject(%i);
      if (%effect.class $= %kind)
      {
         %effect.turns = %turns;
         %effect.power += 1;
         return;
      }
   }
   %effects.add(new ScriptObject() { class = %kind; turns = %turns; power = %power; });
}

function endTurn(%unit)
{
   %effects = %unit.effects;
   for (%i = %effects.getCount() - 1; %i >= 0; %i--)
   {
      %effect = %effects.getObject(%i);
      %effect.turns--;
      if (%effect.turns <= 0)
      {
         if (%effect.isMethod("onEnd"))
            %effect.call("onEnd", %unit);
         %effect.delete();
         $expired++;
      }
   }
}

function makeUnit(%team)
{
   %unit = new ScriptObject() { team = %team; health = 40 + rand(20); armour = rand(3); };
   %unit.effects = new SimSet();
   return %unit;
}

function removeUnit(%unit)
{
   %effects = %unit.effects;
   while (%effects.getCount() > 0)
      %effects.getObject(0).delete();
   %effects.delete();
   %unit.delete();
}

function hit(%target, %amount)
{
   %amount = runHook(%target, "onHit", %amount - %target.armour);
   if (%amount > 0)
   {
      %target.health -= %amount;
      $dealt = ($dealt + %amount) % 65521;
      if (!$hurt.isMember(%target))
         $hurt.add(%target);
   }
}

function main()
{
   %start = getRealTime();
   $seed = 23;
   $expired = 0;
   $dealt = 0;
   %kinds = "Poison Burning Regen Shield Brittle";
   $hurt = new SimSet();
   for (%t = 0; %t < 2; %t++)
   {
      $team[%t] = new SimSet();
      for (%i = 0; %i < 12; %i++)
         $team[%t].add(makeUnit(%t));
   }
   %fallen = 0;
   %ticked = 0;
   %hurtCount = 0;
   for (%turn = 0; %turn < 52000; %turn++)
   {
      %side = $team[%turn % 2];
      %foes = $team[1 - %turn % 2];
      for (%i = 0; %i < %side.getCount(); %i++)
      {
         %unit = %side.getObject(%i);
         %ticked += runHook(%unit, "onTurn", 0);
         %target = %foes.getObject(rand(%foes.getCount()));
         hit(%target, 4 + rand(8));
         %roll = rand(10);
         if (%roll < 5)
            putOn(%target, getWord(%kinds, %roll), 2 + rand(4), 1 + rand(3));
         else if (%roll < 7)
            putOn(%unit, getWord(%kinds, %roll - 3), 3, 2 + rand(4));
      }
      %hurtCount += $hurt.getCount();
      $hurt.clear();
      for (%i = 0; %i < %side.getCount(); %i++)
         endTurn(%side.getObject(%i));
      for (%t = 0; %t < 2; %t++)
         for (%i = $team[%t].getCount() - 1; %i >= 0; %i--)
         {
            %unit = $team[%t].getObject(%i);
            if (%unit.health <= 0)
            {
               removeUnit(%unit);
               $team[%t].add(makeUnit(%t));
               %fallen++;
            }
         }
   }
   %health = 0;
   %worn = 0;
   for (%t = 0; %t < 2; %t++)
      for (%i = 0; %i < $team[%t].getCount(); %i++)
      {
         %unit = $team[%t].getObject(%i);
         %health = (%health * 3 + %unit.health) % 65521;
         %worn += %unit.effects.getCount();
      }
   %time = getRealTime() - %start;
   echo("result" SPC %fallen SPC %ticked SPC %hurtCount SPC $dealt SPC $expired SPC %health SPC %worn);
   echo("time_ms" SPC %time);
   for (%t = 0; %t < 2; %t++)
   {
      while ($team[%t].getCount() > 0)
         removeUnit($team[%t].getObject(0));
      $team[%t].delete();
   }
   $hurt.delete();
}
main();
quit();
