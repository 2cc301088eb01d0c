// liveObjects.cs: the time per object of registering, naming, grouping, removing and deleting script
// objects while 10,000, 100,000 and 400,000 others are alive. Run it with vl2:
//
//    build/run/vl2 bench/console/liveObjects.cs
//
// For each count it prints one line: making the live objects (each a ScriptObject with four fields,
// in a group), then 20,000 rounds of a fresh object made with four fields and a name, put in a
// group and a set, taken out of the set, then deleted together with one live object picked at
// random (made again in its place), and finally deleting the live objects; each figure is
// microseconds per object. Flat figures down a column are constant time.

function makeLive(%group, %i)
{
   %o = new ScriptObject();
   %o.kind = "live";
   %o.index = %i;
   %o.weight = %i * 3 % 17;
   %o.label = "item" @ %i;
   %group.add(%o);
   return %o;
}

function measure(%count)
{
   %group = new SimGroup();
   %start = getRealTime();
   for (%i = 0; %i < %count; %i++)
      $live[%i] = makeLive(%group, %i);
   %made = getRealTime() - %start;

   %rounds = 20000;
   %set = new SimSet();
   %side = new SimGroup();
   %seed = 12345;
   %start = getRealTime();
   for (%r = 0; %r < %rounds; %r++)
   {
      %o = new ScriptObject("Churned" @ %r);
      %o.kind = "churn";
      %o.index = %r;
      %o.weight = %r % 13;
      %o.label = "round" @ %r;
      %side.add(%o);
      %set.add(%o);
      %set.remove(%o);
      %o.delete();
      %seed = (%seed * 1103515245 + 12345) % 2147483648;
      %pick = %seed % %count;
      $live[%pick].delete();
      $live[%pick] = makeLive(%group, %pick);
   }
   %churned = getRealTime() - %start;
   %set.delete();
   %side.delete();

   %start = getRealTime();
   for (%i = 0; %i < %count; %i++)
      $live[%i].delete();
   %deleted = getRealTime() - %start;
   %group.delete();
   deleteVariables("$live*");

   echo(%count SPC "live: make" SPC mFloatLength(%made * 1000 / %count, 2) SPC "us, churn"
        SPC mFloatLength(%churned * 1000 / %rounds, 2) SPC "us, delete" SPC mFloatLength(%deleted * 1000 / %count, 2)
        SPC "us per object");
}

measure(10000);
measure(100000);
measure(400000);
quit();
