// Zones given numbers that are not numbers, infinite or out of range: the zone is refused or left as
// it was with a message, and the terrain's cells built over the game zone stay defined (the sanitizer
// tree runs this too); a negative zero is zero.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "zoneNumbers";

new DedavudeZozoroz(TestManager);
%e = new ScriptEncounter(Enc);
%e.newEncounter();
%e.addTrigger(0, 0, 1000, 800, "gameZone");
%e.addWall(100, 100, 50, 10, false);

echo("-- growing the game zone");
%distances = "nan inf -inf 1e30 -1e30 -0 20";
for (%i = 0; %i < getWordCount(%distances); %i++)
{
   %d = getWord(%distances, %i);
   %before = %e.getTriggerByName("gameZone");
   %e.scaleTrigPev("gameZone", %d);
   %e.changeTriggerSize("gameZone", %d);
   %after = %e.getTriggerByName("gameZone");
   // The cells are built over the zone as it now is.
   %limit = getCastRayLimitFor(Enc, 10, 105, 1, 1);
   if (%d !$= "20")
      check(%after $= %before, "growing by " @ %d @ " leaves the zone: " @ %after);
   check(getWord(%limit, 1) == 100, "the wall still limits the cast after " @ %d @ ": " @ %limit);
}
check(%e.getTriggerByName("gameZone") !$= "0 0 1000 800", "a sound distance grows the zone");

echo("-- adding zones");
%rects = "0 0 nan 100" TAB "inf 0 10 10" TAB "0 -inf 10 10" TAB "0 0 1e30 10" TAB "900000 0 200000 10";
for (%i = 0; %i < getFieldCount(%rects); %i++)
{
   %r = getField(%rects, %i);
   %e.addTrigger(getWord(%r, 0), getWord(%r, 1), getWord(%r, 2), getWord(%r, 3), "zone" @ %i);
   check(%e.getTriggerByName("zone" @ %i) $= "", "refused: " @ %r);
}
%e.addTrigger("-0", "-0", 40, "-0", "flat");
check(%e.getTriggerByName("flat") $= "0 0 40 0", "a negative zero is zero: " @ %e.getTriggerByName("flat"));
check(%e.getNTriggers() == 2, "two zones: " @ %e.getNTriggers());
%e.delete();
if (!$failed)
   quit();
