// b33_squads.cs: units as ScriptObjects moved between squads kept as SimSets; every so often each
// squad's strength is summed over its members, the weakest squad's members are hurt, and units
// that fall are deleted (leaving their squad) and replaced by new recruits.
function recruit(%index, %seed)
{
   %unit = new ScriptObject()
   {
      hp = 50 + %seed % 50;
      rank = %seed % 4;
   };
   $unit[%index] = %unit;
   %squad = $squad[%seed % $squadCount];
   %squad.add(%unit);
   %unit.squad = %squad;
   return %unit;
}

function strength(%squad)
{
   %sum = 0;
   %count = %squad.getCount();
   for (%k = 0; %k < %count; %k++)
   {
      %unit = %squad.getObject(%k);
      %sum += %unit.hp * (%unit.rank + 1);
   }
   return %sum;
}

function main()
{
   %start = getRealTime();
   $squadCount = 8;
   %units = 400;
   for (%s = 0; %s < $squadCount; %s++)
      $squad[%s] = new SimSet();
   %seed = 3;
   for (%i = 0; %i < %units; %i++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      recruit(%i, %seed);
   }
   %check = 0;
   %fallen = 0;
   for (%step = 0; %step < 60000; %step++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      %unit = $unit[%seed % %units];
      %to = $squad[(%seed >> 4) % $squadCount];
      if (%unit.squad != %to)
      {
         %unit.squad.remove(%unit);
         %to.add(%unit);
         %unit.squad = %to;
      }
      if (%step % 200 == 199)
      {
         %weakest = 0;
         %least = -1;
         for (%s = 0; %s < $squadCount; %s++)
         {
            %value = strength($squad[%s]);
            %check = (%check * 31 + %value) % 1000003;
            if (%least < 0 || %value < %least)
            {
               %least = %value;
               %weakest = %s;
            }
         }
         %squad = $squad[%weakest];
         for (%k = %squad.getCount() - 1; %k >= 0; %k--)
            %squad.getObject(%k).hp -= 7;
         for (%i = 0; %i < %units; %i++)
         {
            if ($unit[%i].hp <= 0)
            {
               $unit[%i].delete();
               %seed = (%seed * 75 + 74) % 65537;
               recruit(%i, %seed);
               %fallen++;
            }
         }
      }
   }
   %sizes = "";
   for (%s = 0; %s < $squadCount; %s++)
      %sizes = %sizes SPC $squad[%s].getCount();
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %fallen @ %sizes);
   echo("time_ms" SPC %time);
}
main();
quit();
