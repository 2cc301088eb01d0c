// b36_roster.cs: a roster of named units (ScriptObjects "Unit0" .. in a SimGroup) driven by orders
// kept as tab-separated records ("Unit12<TAB>hit<TAB>Unit40<TAB>7"): each record is read with
// getField, its unit found by its name, the verb chosen by switch$; fallen units are deleted and
// made again under their name at the end of the group, which is walked with getObject each round.
$units = 120;

function enlist(%name, %seed)
{
   %unit = new ScriptObject(%name) { x = %seed % 64; y = (%seed >> 6) % 64; hp = 60 + %seed % 41; kills = 0; };
   Roster.add(%unit);
   return %unit;
}

function order(%seed)
{
   %who = "Unit" @ %seed % $units;
   %kind = (%seed >> 3) % 8;
   if (%kind < 4)
      return %who TAB "move" TAB (%seed >> 5) % 3 - 1 TAB (%seed >> 7) % 3 - 1;
   if (%kind < 7)
      return %who TAB "hit" TAB "Unit" @ (%seed >> 4) % $units TAB 3 + (%seed >> 9) % 9;
   return %who TAB "rest" TAB 2 + (%seed >> 6) % 5;
}

function carryOut(%record, %seed)
{
   %name = getField(%record, 0);
   if (!isObject(%name))
      return 0;
   switch$ (getField(%record, 1))
   {
   case "move":
      %name.x = (%name.x + getField(%record, 2) + 64) % 64;
      %name.y = (%name.y + getField(%record, 3) + 64) % 64;
      return 1;
   case "hit":
      %target = getField(%record, 2);
      if (%target $= %name || !isObject(%target))
         return 0;
      %target.hp -= getField(%record, 3);
      if (%target.hp > 0)
         return 2;
      %name.kills++;
      %target.delete();
      enlist(%target, %seed);
      return 3;
   case "rest":
      if (%name.hp < 100)
         %name.hp += getField(%record, 2);
      return 4;
   }
   return 0;
}

function main()
{
   %start = getRealTime();
   new SimGroup(Roster);
   %seed = 7;
   for (%i = 0; %i < $units; %i++)
   {
      %seed = (%seed * 1103 + 12345) % 65536;
      enlist("Unit" @ %i, %seed);
   }
   %check = 0;
   for (%round = 0; %round < 6000; %round++)
   {
      %orders = "";
      for (%k = 0; %k < 40; %k++)
      {
         %seed = (%seed * 1103 + 12345) % 65536;
         %orders = %k ? %orders @ "\n" @ order(%seed) : order(%seed);
      }
      %count = getRecordCount(%orders);
      for (%k = 0; %k < %count; %k++)
      {
         %seed = (%seed * 1103 + 12345) % 65536;
         %check = (%check * 7 + carryOut(getRecord(%orders, %k), %seed)) % 1000003;
      }
      %sum = 0;
      for (%i = 0; %i < Roster.getCount(); %i++)
      {
         %unit = Roster.getObject(%i);
         %sum = (%sum * 3 + %unit.x * 64 + %unit.y + %unit.hp + %unit.kills) % 1000003;
      }
      %check = (%check + %sum) % 1000003;
   }
   %first = Roster.getObject(0).getName();
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %first SPC Roster.getCount());
   echo("time_ms" SPC %time);
}
main();
quit();
