// b39_save.cs: a save and load round trip: units (ScriptObjects) written one line each, their fields
// joined with tabs in the order of a field list, the lines read back with getFieldCount and getField
// into new objects (the old ones deleted), checked against a second save, then played on: hit,
// moved, their kit lists grown and cut word by word, their health shown as a rounded percentage.
$fieldList = "callsign team hp most pos kit";

function saveUnit(%obj)
{
   %count = getWordCount($fieldList);
   %line = %obj.getFieldValue(getWord($fieldList, 0));
   for (%k = 1; %k < %count; %k++)
      %line = %line TAB %obj.getFieldValue(getWord($fieldList, %k));
   return %line;
}

function loadUnit(%line)
{
   %obj = new ScriptObject();
   %count = getFieldCount(%line);
   for (%k = 0; %k < %count; %k++)
      %obj.setFieldValue(getWord($fieldList, %k), getField(%line, %k));
   return %obj;
}

function play(%obj, %seed)
{
   %obj.hp -= %seed % 9;
   if (%obj.hp <= 0)
      %obj.hp = %obj.most;
   %x = getWord(%obj.pos, 0) + %seed % 5 - 2;
   %y = getWord(%obj.pos, 1) + (%seed >> 3) % 5 - 2;
   %obj.pos = %x SPC %y;
   if (%seed % 3 == 0)
      %obj.kit = %obj.kit SPC $itemName[(%seed >> 4) % 6];
   if (getWordCount(%obj.kit) > 5)
      %obj.kit = removeWord(%obj.kit, 0);
   %obj.health = mRound(%obj.hp * 100 / %obj.most) @ "%";
}

function main()
{
   %start = getRealTime();
   $itemName[0] = "rope";
   $itemName[1] = "medkit";
   $itemName[2] = "flare";
   $itemName[3] = "grenade";
   $itemName[4] = "radio";
   $itemName[5] = "ration";
   %units = 300;
   %seed = 9;
   for (%i = 0; %i < %units; %i++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      $unit[%i] = new ScriptObject()
      {
         callsign = "unit" @ %i;
         team = %seed % 2 ? "red" : "blue";
         hp = 60 + %seed % 80;
         most = 140;
         pos = %seed % 50 SPC (%seed >> 6) % 50;
         kit = $itemName[%seed % 6];
      };
   }
   %same = 0;
   %length = 0;
   for (%round = 0; %round < 100; %round++)
   {
      for (%i = 0; %i < %units; %i++)
      {
         $save[%i] = saveUnit($unit[%i]);
         %length = (%length + strlen($save[%i])) % 1000003;
         $unit[%i].delete();
      }
      for (%i = 0; %i < %units; %i++)
      {
         $unit[%i] = loadUnit($save[%i]);
         if (saveUnit($unit[%i]) $= $save[%i])
            %same++;
      }
      for (%i = 0; %i < %units; %i++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         play($unit[%i], %seed);
      }
   }
   %check = 0;
   %red = 0;
   for (%i = 0; %i < %units; %i++)
   {
      %unit = $unit[%i];
      %check = (%check * 31 + %unit.hp + getWord(%unit.pos, 0) * 3 + getWordCount(%unit.kit)) % 1000003;
      if (%unit.team $= "red")
         %red++;
   }
   %last = $unit[%units - 1].health SPC getWord($unit[%units - 1].kit, 0);
   for (%i = 0; %i < %units; %i++)
      $unit[%i].delete();
   %time = getRealTime() - %start;
   echo("result" SPC %same SPC %length SPC %red SPC %check SPC %last);
   echo("time_ms" SPC %time);
}
main();
quit();
