// Objects deleted through locals that are no parameters: jobs taken from the head of a queue into a
// local set from a field, and objects made into a local with new, each deleted once the function is
// done with it. The queues are drained while nothing sees the deletes, while an onRemove method
// sees them, with a job in a set whose class sees what leaves it, a job of another class and a job
// named twice in the queue (deleted twice). Then deletes of an object another frame still holds
// (the function's own parameter, a caller's), and a made local read after a delete on some paths.

exec(getWorkingDirectory() @ "/../support/queue.cs");

function drain(%queue)
{
   %sum = 0;
   while (%queue.head !$= "")
   {
      %job = %queue.head;
      %queue.head = %job.next;
      %sum = %sum * 3 + %job.weight;
      %job.delete();
   }
   %queue.tail = "";
   return %sum;
}

function madeSum(%count)
{
   %sum = 0;
   for (%i = 0; %i < %count; %i++)
   {
      %made = new ScriptObject();
      %made.value = %i * 2;
      %sum += %made.value;
      %made.delete();
   }
   return %sum;
}

function madeRead(%drop)
{
   %made = new ScriptObject();
   %made.value = 5;
   if (%drop)
      %made.delete();
   return %made.value + 1;
}

function freeOwn(%holder)
{
   %self = %holder.me;
   %self.delete();
   return %holder.weight + 1;
}

function freeTarget(%link)
{
   %target = %link.target;
   %target.delete();
}

function freeHeld(%held, %link)
{
   freeTarget(%link);
   return %held.weight + 2;
}

package SeeRemoves
{
function ScriptObject::onRemove(%this)
{
   $removed += %this.weight + 1;
}
};

function Leaving::onObjectRemoved(%this, %object)
{
   $removed += 100;
}

function report(%what, %change)
{
   %queue = new ScriptObject();
   for (%round = 0; %round < 3; %round++)
   {
      for (%k = 0; %k < 6; %k++)
         queuePush(%queue, %k + %round);
      // A named object changes what the namespaces hold, as a program's named objects do.
      new ScriptObject("Mark" @ %round).delete();
      if (%change $= "watching set")
         LeavingSet.add(%queue.head.next.next);
      else if (%change $= "other class")
         %queue.tail.next = new SimObject() { weight = 40; };
      else if (%change $= "named twice")
      {
         %queue.head.next.setName("Twice");
         %queue.tail.next = "Twice";
      }
      echo(%what @ ": " @ drain(%queue) SPC madeSum(%round + 3) SPC madeRead(%round % 2) SPC
           $removed + 0 SPC LeavingSet.getCount() SPC isObject(Twice));
      $removed = 0;
   }
   %queue.delete();
}

new SimSet(LeavingSet) { class = "Leaving"; };
report("alone", "");
activatePackage(SeeRemoves);
report("seen by onRemove", "");
deactivatePackage(SeeRemoves);
report("in a watching set", "watching set");
report("another class", "other class");
report("named twice", "named twice");
report("alone again", "");
for (%round = 0; %round < 3; %round++)
{
   %holder = new ScriptObject() { weight = %round; };
   %holder.me = %holder;
   %held = new ScriptObject() { weight = %round * 10; };
   %link = new ScriptObject() { target = %held; };
   echo("held: " @ freeOwn(%holder) SPC isObject(%holder) SPC freeHeld(%held, %link) SPC isObject(%held));
   %link.delete();
}
LeavingSet.delete();
quit();

function onGameWarmedUp() {}
