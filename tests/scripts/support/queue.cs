// A queue of ScriptObjects linked through their next fields, for the scripts that walk or drain
// one: queuePush adds a job of the weight given at the tail.
function queuePush(%queue, %weight)
{
   %job = new ScriptObject();
   %job.weight = %weight;
   if (%queue.tail $= "")
      %queue.head = %job;
   else
      %queue.tail.next = %job;
   %queue.tail = %job;
}
