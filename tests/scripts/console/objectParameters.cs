// Functions and methods of two and three object parameters called from loops: on objects of
// several classes in turn (more sets of them than a function keeps verdicts for), on a deleted
// object, and on texts that name no object or name one otherwise than by its id. Each call reads
// the fields of the objects its arguments name, or the empty texts where none is named.

function Crate::weight(%this)
{
   return %this.mass * 2;
}

function Barrel::weight(%this)
{
   return %this.mass * 3 + 1;
}

function Cask::weight(%this)
{
   return %this.mass + 40;
}

function heavier(%a, %b)
{
   if (%a.weight() != %b.weight())
      return %a.weight() > %b.weight();
   return %a.tag > %b.tag;
}

function spread(%a, %b, %c)
{
   return %a.mass - %b.mass * 2 + %c.mass * 3 + %c.tag;
}

function Crate::against(%this, %other, %last)
{
   return %this.mass - %other.mass + %last.tag;
}

// Crate's reads the other object, Barrel's does not: a call's verdict asks about one object or two
// as the first is of one class or the other.
function Crate::load(%this, %other)
{
   return %other.mass + %this.tag;
}

function Barrel::load(%this, %other)
{
   return %this.tag;
}

function loadOf(%a, %b)
{
   return %a.load(%b);
}

function cargo(%tag)
{
   %class = getWord("Crate Barrel Cask", %tag % 3);
   return new ScriptObject() { class = %class; mass = (%tag * 37 + 11) % 23; tag = %tag; };
}

function main()
{
   // Pairs of the three classes compared by heavier(), which calls a method on each.
   %n = 12;
   for (%i = 0; %i < %n; %i++)
      %list[%i] = cargo(%i);
   %heavier = 0;
   for (%t = 0; %t < 144; %t++)
      %heavier += heavier(%list[%t % %n], %list[(%t * 5 + 3) % %n]) * (%t % 7 + 1);
   echo("heavier" SPC %heavier);

   // Three objects, a plain one and a set among them, and a method taking two past its own.
   %k[0] = new ScriptObject() { class = "Crate"; mass = 3; tag = 50; };
   %k[1] = %list[1];
   %k[2] = %list[2];
   %k[3] = new ScriptObject() { mass = 5; tag = 100; };
   %k[4] = new SimSet() { mass = 7; tag = 200; };
   %sum = 0;
   for (%j = 0; %j < 40; %j++)
      %sum += spread(%k[%j % 5], %k[(%j * 3 + 1) % 5], %k[(%j * 7 + 2) % 5]);
   %crate = 0;
   for (%j = 0; %j < 40; %j++)
      %crate += %k[0].against(%k[(%j + 1) % 5], %k[(%j * 2) % 5]);
   echo("spread" SPC %sum SPC %crate);

   // One of them deleted halfway: its id names no object after.
   %sum = 0;
   for (%j = 0; %j < 20; %j++)
   {
      if (%j == 10)
         %k[3].delete();
      %sum += spread(%k[(%j + 3) % 5], %k[1], %k[%j % 5]);
      echo("after" SPC %j SPC %sum);
   }

   // Texts in place of an object's id, each on a turn of its own between calls on objects.
   %named = new ScriptObject(Cargo7) { class = "Barrel"; mass = 9; tag = 7; };
   %id = %k[0];
   %odd[0] = "";
   %odd[1] = "0";
   %odd[2] = "987654";
   %odd[3] = "Cargo7";
   %odd[4] = "cargo7";
   %odd[5] = "0" @ %id;
   %odd[6] = %id @ ".0";
   %odd[7] = "+" @ %id;
   %odd[8] = " " @ %id;
   %odd[9] = %id @ " ";
   %odd[10] = %id SPC %id;
   %odd[11] = %named.getId();
   for (%j = 0; %j < 24; %j++)
   {
      if (%j % 2)
         %r = spread(%k[1], %odd[%j >> 1], %k[2]) SPC %k[0].against(%k[2], %odd[%j >> 1]);
      else
         %r = spread(%k[1], %k[0], %k[2]) SPC %k[0].against(%k[2], %k[1]);
      echo("odd" SPC %j SPC %r);
   }

   // The same function on a Crate and a Barrel in turn, outside loops.
   for (%j = 0; %j < 4; %j++)
      echo("load" SPC %j SPC loadOf(%list[0], %list[2]) SPC loadOf(%list[1], %list[2]));

   for (%i = 0; %i < %n; %i++)
      %list[%i].delete();
   %k[4].delete();
   %named.delete();
   %k[0].delete();
}

main();
quit();
