// b26_queue.cs: a work queue of script objects in a linked list: each job taken from the front
// may add two smaller jobs at the back and is then deleted, while a few named jobs wait in groups.
function enqueue(%queue, %size, %seed)
{
   %job = new ScriptObject();
   %job.size = %size;
   %job.seed = %seed;
   if (%queue.tail $= "")
      %queue.head = %job;
   else
      %queue.tail.next = %job;
   %queue.tail = %job;
   %queue.count++;
}

function runQueue(%queue)
{
   %sum = 0;
   while (%queue.head !$= "")
   {
      %job = %queue.head;
      %queue.head = %job.next;
      if (%queue.head $= "")
         %queue.tail = "";
      %queue.count--;
      %sum = (%sum * 31 + %job.seed + %job.size) % 1000003;
      if (%job.size > 1)
      {
         enqueue(%queue, %job.size - 1, (%job.seed * 7 + 3) % 10007);
         enqueue(%queue, %job.size - 2, (%job.seed * 5 + 1) % 10007);
      }
      %job.delete();
   }
   return %sum;
}

function main()
{
   %start = getRealTime();
   %total = 0;
   %jobs = 0;
   for (%round = 0; %round < 40; %round++)
   {
      %group = new SimGroup("Waiting" @ %round);
      for (%i = 0; %i < 50; %i++)
         %group.add(new ScriptObject("Held" @ %round @ "_" @ %i) { weight = %i; });
      %queue = new ScriptObject() { count = 0; };
      enqueue(%queue, 16, %round + 1);
      %total = (%total + runQueue(%queue)) % 1000003;
      %held = 0;
      for (%i = 0; %i < 50; %i++)
         %held += ("Held" @ %round @ "_" @ %i).weight;
      %total = (%total + %held + %group.getCount()) % 1000003;
      %queue.delete();
      %group.delete();
   }
   %time = getRealTime() - %start;
   echo("result" SPC %total);
   echo("time_ms" SPC %time);
}
main();
quit();
