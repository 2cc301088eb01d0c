// b16_objects.cs: script objects in a set, stepped through their methods, with dynamic fields and
// array fields, one deleted and another made in its place every round.
function Mover::step(%this)
{
   %this.x = (%this.x + %this.speed) % 1000;
   %this.hits++;
   %this.trail[%this.hits % 4] = %this.x;
   return %this.x;
}

function Mover::score(%this)
{
   return %this.hits + %this.trail[0] + %this.trail[1] + %this.trail[2] + %this.trail[3];
}

function spawnMover(%set, %slot, %seed)
{
   %mover = new ScriptObject() { class = "Mover"; };
   %mover.x = %seed % 1000;
   %mover.speed = %seed % 7 + 1;
   %mover.hits = 0;
   %mover.trail[0] = 0;
   %mover.trail[1] = 0;
   %mover.trail[2] = 0;
   %mover.trail[3] = 0;
   %set.add(%mover);
   $movers[%slot] = %mover;
}

function main()
{
   %start = getRealTime();
   %set = new SimSet();
   for (%i = 0; %i < 300; %i++)
      spawnMover(%set, %i, %i * 31);
   %total = 0;
   for (%round = 0; %round < 6000; %round++)
   {
      %count = %set.getCount();
      for (%k = 0; %k < %count; %k++)
         %total = (%total + %set.getObject(%k).step()) % 1000003;
      %slot = (%round * 37) % 300;
      %total = (%total + $movers[%slot].score()) % 1000003;
      $movers[%slot].delete();
      spawnMover(%set, %slot, %round);
   }
   %total = (%total + %set.getCount()) % 1000003;
   %set.deleteAllObjects();
   %set.delete();
   %time = getRealTime() - %start;
   echo("result" SPC %total);
   echo("time_ms" SPC %time);
}
main();
quit();
