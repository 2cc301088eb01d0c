// b38_events.cs: an event bus: listeners of several classes subscribe to named events, kept per event
// in script arrays, and are called by their method's name with %obj.call; handlers post further
// events (a hit may bring a heal or a death), and listeners drop out and come back as play goes on.
function Listener::note(%this, %a)
{
   %this.heard++;
   %this.sum = (%this.sum * 7 + %a) % 100003;
}

function Tracker::onHit(%this, %who, %amount)
{
   %this.note(%amount);
   $hp[%who] -= %amount;
   if ($hp[%who] <= 0)
   {
      $hp[%who] = 100;
      post("death", %who, %this.tag);
   }
   else if ($hp[%who] < 35)
      post("heal", %who, 40 - $hp[%who]);
}

function Scorer::onHit(%this, %who, %amount)
{
   %this.note(%who);
   %this.total += %amount;
   if (%amount > %this.best)
      %this.best = %amount;
}

function Scorer::onDeath(%this, %who, %by)
{
   %this.note(%who);
   %this.kills++;
}

function Medic::onHeal(%this, %who, %amount)
{
   %this.note(%amount);
   if (%this.charges <= 0)
      return;
   %this.charges--;
   $hp[%who] += %amount;
   if ($hp[%who] > 100)
      $hp[%who] = 100;
}

function Medic::onMove(%this, %who, %where)
{
   %this.note(%where);
   if (%where % 5 == 0)
      %this.charges += 2;
}

function Logger::onAny(%this, %who, %what)
{
   %this.note(strlen(%what));
   %this.last = %who @ ":" @ %what;
}

function subscribe(%event, %obj, %method)
{
   %n = $listenerCount[%event];
   $listener[%event, %n] = %obj;
   $listenerMethod[%event, %n] = %method;
   $listenerCount[%event] = %n + 1;
}

// Takes the object off the event's list, keeping the others' order; false if it was not on it.
function unsubscribe(%event, %obj)
{
   %n = $listenerCount[%event];
   for (%i = 0; %i < %n; %i++)
   {
      if ($listener[%event, %i] == %obj)
      {
         for (%j = %i + 1; %j < %n; %j++)
         {
            $listener[%event, %j - 1] = $listener[%event, %j];
            $listenerMethod[%event, %j - 1] = $listenerMethod[%event, %j];
         }
         $listenerCount[%event] = %n - 1;
         return true;
      }
   }
   return false;
}

function post(%event, %a, %b)
{
   $posted++;
   %n = $listenerCount[%event];
   for (%i = 0; %i < %n; %i++)
      $listener[%event, %i].call($listenerMethod[%event, %i], %a, %b);
}

function makeListener(%class, %tag, %event, %method)
{
   %obj = new ScriptObject()
   {
      class = %class;
      tag = %tag;
      event = %event;
      method = %method;
      heard = 0;
      sum = 0;
      charges = 3;
   };
   subscribe(%event, %obj, %method);
   $pool[$poolSize] = %obj;
   $poolSize++;
   return %obj;
}

function main()
{
   %start = getRealTime();
   linkNamespaces("Listener", "ScriptObject");
   linkNamespaces("Tracker", "Listener");
   linkNamespaces("Scorer", "Listener");
   linkNamespaces("Medic", "Listener");
   linkNamespaces("Logger", "Listener");
   $eventName[0] = "hit";
   $eventName[1] = "heal";
   $eventName[2] = "death";
   $eventName[3] = "move";
   for (%e = 0; %e < 4; %e++)
      $listenerCount[$eventName[%e]] = 0;
   $posted = 0;
   $poolSize = 0;
   %units = 24;
   for (%u = 0; %u < %units; %u++)
      $hp[%u] = 100;
   makeListener("Tracker", "t0", "hit", "onHit");
   for (%k = 0; %k < 3; %k++)
   {
      makeListener("Scorer", "s" @ %k, "hit", "onHit");
      makeListener("Scorer", "k" @ %k, "death", "onDeath");
      makeListener("Medic", "m" @ %k, "heal", "onHeal");
      makeListener("Medic", "w" @ %k, "move", "onMove");
   }
   for (%e = 0; %e < 4; %e++)
      makeListener("Logger", "l" @ %e, $eventName[%e], "onAny");
   %seed = 5;
   %moves = 0;
   for (%step = 0; %step < 200000; %step++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      %who = %seed % %units;
      %kind = (%seed >> 5) % 10;
      if (%kind < 7)
         post("hit", %who, 3 + (%seed >> 3) % 17);
      else if (%kind < 9)
      {
         %moves++;
         post("move", %who, %moves);
      }
      else
         post("heal", %who, 10);
      if (%step % 97 == 96)
      {
         // One listener other than the tracker drops out, or comes back at the end of its list.
         %obj = $pool[1 + (%seed >> 7) % ($poolSize - 1)];
         if (!unsubscribe(%obj.event, %obj))
            subscribe(%obj.event, %obj, %obj.method);
      }
   }
   %check = 0;
   %heard = 0;
   for (%k = 0; %k < $poolSize; %k++)
   {
      %obj = $pool[%k];
      %heard += %obj.heard;
      %check = (%check * 31 + %obj.sum + %obj.total + %obj.kills * 3 + %obj.charges) % 1000003;
   }
   %hp = 0;
   for (%u = 0; %u < %units; %u++)
      %hp += $hp[%u];
   %last = $pool[$poolSize - 1].last;
   for (%k = $poolSize - 1; %k >= 0; %k--)
      $pool[%k].delete();
   %time = getRealTime() - %start;
   echo("result" SPC $posted SPC %heard SPC %hp SPC %check SPC %last);
   echo("time_ms" SPC %time);
}
main();
quit();
