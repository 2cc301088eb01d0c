// b35_initiative.cs: a turn order kept as a binary heap of unit ids in a global array, keyed by each
// unit's next turn. Units are ScriptObjects of the classes Rifleman, Medic and Scout under Unit; each
// acts through its class's method, which calls Parent::act and looks up others on a grid of cells
// ($cell[%x, %y] holding ids): riflemen shoot the nearest enemy in their row, medics heal a friend
// beside them, scouts move. Fallen units leave the grid and the heap and are replaced.
$size = 16;

function Unit::act(%this, %now)
{
   %this.next = %now + %this.speed;
   %this.turns++;
}

function Unit::step(%this, %dx, %dy)
{
   %x = (%this.x + %dx + $size) % $size;
   %y = (%this.y + %dy + $size) % $size;
   if ($cell[%x, %y] != 0)
      return false;
   $cell[%this.x, %this.y] = 0;
   $cell[%x, %y] = %this;
   %this.x = %x;
   %this.y = %y;
   return true;
}

function Rifleman::act(%this, %now)
{
   for (%d = 1; %d < $size; %d++)
   {
      %other = $cell[(%this.x + %d) % $size, %this.y];
      if (%other != 0 && %other.side != %this.side)
      {
         %other.hp -= 9 - (%d >> 1);
         break;
      }
   }
   Parent::act(%this, %now);
}

function Medic::act(%this, %now)
{
   %best = 0;
   for (%dy = -1; %dy <= 1; %dy++)
   {
      %other = $cell[%this.x, (%this.y + %dy + $size) % $size];
      if (%other != 0 && %other.side == %this.side && %other.hp < 40 && (%best == 0 || %other.hp < %best.hp))
         %best = %other;
   }
   if (%best != 0)
      %best.hp += 6;
   Parent::act(%this, %now);
}

function Scout::act(%this, %now)
{
   %way = (%now + %this.turns) % 4;
   if (%way == 0)
      %this.step(1, 0);
   else if (%way == 1)
      %this.step(0, 1);
   else if (%way == 2)
      %this.step(-1, 0);
   else
      %this.step(0, -1);
   Parent::act(%this, %now);
}

function before(%a, %b)
{
   if (%a.next != %b.next)
      return %a.next < %b.next;
   return %a.getId() < %b.getId();
}

function push(%unit)
{
   %at = $heapCount;
   $heapCount++;
   while (%at > 0)
   {
      %up = (%at - 1) >> 1;
      if (!before(%unit, $heap[%up]))
         break;
      $heap[%at] = $heap[%up];
      %at = %up;
   }
   $heap[%at] = %unit;
}

function pop()
{
   %top = $heap[0];
   $heapCount--;
   %last = $heap[$heapCount];
   %at = 0;
   while (true)
   {
      %child = %at * 2 + 1;
      if (%child >= $heapCount)
         break;
      if (%child + 1 < $heapCount && before($heap[%child + 1], $heap[%child]))
         %child++;
      if (!before($heap[%child], %last))
         break;
      $heap[%at] = $heap[%child];
      %at = %child;
   }
   $heap[%at] = %last;
   return %top;
}

function enlist(%seed, %now)
{
   %kind = %seed % 3;
   %x = (%seed >> 2) % $size;
   %y = (%seed >> 6) % $size;
   while ($cell[%x, %y] != 0)
   {
      %x = (%x + 1) % $size;
      if (%x == 0)
         %y = (%y + 1) % $size;
   }
   if (%kind == 0)
      %class = "Rifleman";
   else if (%kind == 1)
      %class = "Medic";
   else
      %class = "Scout";
   %unit = new ScriptObject()
   {
      class = %class;
      side = (%seed >> 10) % 2;
      hp = 30 + %seed % 20;
      speed = 3 + %kind * 2 + %seed % 3;
      x = %x;
      y = %y;
      turns = 0;
   };
   $cell[%x, %y] = %unit;
   %unit.next = %now + %unit.speed;
   push(%unit);
}

function main()
{
   %start = getRealTime();
   linkNamespaces("Unit", "ScriptObject");
   linkNamespaces("Rifleman", "Unit");
   linkNamespaces("Medic", "Unit");
   linkNamespaces("Scout", "Unit");
   for (%x = 0; %x < $size; %x++)
      for (%y = 0; %y < $size; %y++)
         $cell[%x, %y] = 0;
   $heapCount = 0;
   %seed = 5;
   for (%i = 0; %i < 120; %i++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      enlist(%seed, 0);
   }
   %fallen = 0;
   %check = 0;
   for (%turn = 0; %turn < 150000; %turn++)
   {
      %unit = pop();
      %now = %unit.next;
      if (%unit.hp <= 0)
      {
         $cell[%unit.x, %unit.y] = 0;
         %check = (%check * 31 + %unit.turns) % 1000003;
         %unit.delete();
         %fallen++;
         %seed = (%seed * 75 + 74) % 65537;
         enlist(%seed, %now);
         continue;
      }
      %unit.act(%now);
      push(%unit);
   }
   %hp = 0;
   for (%i = 0; %i < $heapCount; %i++)
      %hp += $heap[%i].hp;
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %fallen SPC %hp);
   echo("time_ms" SPC %time);
}
main();
quit();
