// b41_ranks.cs: unit records kept as tab-separated texts (name, team, health, speed) in a global
// array, sorted again and again by an insertion sort given its comparator's name (call(%cmp, ...));
// between sorts the records change through getField and setField.
function byHealth(%a, %b)
{
   return getField(%a, 2) - getField(%b, 2);
}

function bySpeedThenName(%a, %b)
{
   %diff = getField(%b, 3) - getField(%a, 3);
   if (%diff != 0)
      return %diff;
   return strcmp(getField(%a, 0), getField(%b, 0));
}

function byTeamThenHealth(%a, %b)
{
   %teamA = getField(%a, 1);
   %teamB = getField(%b, 1);
   if (%teamA !$= %teamB)
      return strcmp(%teamA, %teamB);
   return byHealth(%b, %a);
}

function sortRecords(%count, %cmp)
{
   for (%i = 1; %i < %count; %i++)
   {
      %record = $record[%i];
      %j = %i - 1;
      while (%j >= 0 && call(%cmp, $record[%j], %record) > 0)
      {
         $record[%j + 1] = $record[%j];
         %j--;
      }
      $record[%j + 1] = %record;
   }
}

function main()
{
   %start = getRealTime();
   %count = 160;
   %teams = "red blue green gold";
   %seed = 5;
   for (%i = 0; %i < %count; %i++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      %name = "unit" @ (%seed % 1000);
      %team = getWord(%teams, %i % 4);
      $record[%i] = %name TAB %team TAB (20 + %seed % 80) TAB (%seed >> 4) % 12;
   }
   %order = "byHealth bySpeedThenName byTeamThenHealth";
   %check = 0;
   for (%round = 0; %round < 42; %round++)
   {
      %cmp = getWord(%order, %round % 3);
      sortRecords(%count, %cmp);
      %sum = 0;
      for (%i = 0; %i < %count; %i++)
         %sum = (%sum + (%i + 1) * getField($record[%i], 2) + strlen(getField($record[%i], 0))) % 65521;
      %check = (%check * 31 + %sum) % 65521;
      // A turn of play: every fifth unit is hit or healed, every seventh changes speed.
      for (%i = 0; %i < %count; %i += 5)
      {
         %seed = (%seed * 75 + 74) % 65537;
         %health = getField($record[%i], 2) + %seed % 21 - 10;
         if (%health < 1)
            %health = 100;
         $record[%i] = setField($record[%i], 2, %health);
      }
      for (%i = 3; %i < %count; %i += 7)
         $record[%i] = setField($record[%i], 3, (getField($record[%i], 3) + %round) % 12);
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC getField($record[0], 0) SPC getField($record[%count - 1], 0) SPC
        getField($record[80], 2));
   echo("time_ms" SPC %time);
}
main();
quit();
