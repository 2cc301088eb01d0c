// objects_made.cs: 100,000 ScriptObjects with four fields made, kept in a global array, then
// deleted; prints the milliseconds of each half ("made_ms", "deleted_ms").
function main(%count)
{
   %start = getRealTime();
   for (%i = 0; %i < %count; %i++)
   {
      %object = new ScriptObject();
      %object.index = %i;
      %object.label = "item" @ %i;
      %object.weight = %i % 17;
      %object.kind = "crate";
      $objects[%i] = %object;
   }
   %made = getRealTime() - %start;
   %check = 0;
   for (%i = 0; %i < %count; %i += 997)
      %check += $objects[%i].weight;
   %start = getRealTime();
   for (%i = 0; %i < %count; %i++)
      $objects[%i].delete();
   %deleted = getRealTime() - %start;
   echo("result" SPC %count SPC %check);
   echo("made_ms" SPC %made);
   echo("deleted_ms" SPC %deleted);
}
main(100000);
quit();
