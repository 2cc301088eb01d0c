// Methods of the engine that only read their object, called from loops on objects of several
// namespaces in turn: a class of script objects defines one of them in script, a package defining
// another is activated and then deactivated between runs of the same loop, some calls name an
// object by a text, by a name, or not at all (a deleted object), and a nested call's object is now
// and then one whose class defines the method in script.

function Tagged::getName(%this)
{
   return "tagged" @ %this.n;
}

package Renamed
{
   function ScriptObject::getClassName(%this)
   {
      return "renamed";
   }
};

function namesOf(%a, %b, %c, %d, %e, %f, %turns)
{
   %list[0] = %a;
   %list[1] = %b;
   %list[2] = %c;
   %list[3] = %d;
   %list[4] = %e;
   %list[5] = %f;
   %n = %f $= "" ? (%e $= "" ? 4 : 5) : 6;
   %text = "";
   for (%t = 0; %t < %turns; %t++)
   {
      %o = %list[%t % %n];
      %text = %text SPC %o.getName() @ ":" @ %o.getClassName();
   }
   return %text;
}

function countsOf(%sets, %n, %turns)
{
   %sum = 0;
   for (%t = 0; %t < %turns; %t++)
      %sum = %sum * 3 + %sets.getObject(%t % %n).getCount();
   return %sum;
}

function Counted::getCount(%this)
{
   return 7;
}

function main()
{
   // Plain script objects, a class defining getName in script, a set and a group, one by name.
   %list[0] = new ScriptObject(ReadingFirst) { n = 0; };
   %list[1] = new ScriptObject() { class = "Tagged"; n = 1; };
   %list[2] = new SimSet(ReadingSet);
   %list[3] = new ScriptObject() { class = "Tagged"; n = 3; };
   %list[4] = new SimGroup(ReadingGroup);
   %list[5] = new ScriptObject(ReadingLast) { n = 5; };
   echo("names:" @ namesOf(%list[0], %list[1], %list[2], %list[3], %list[4], %list[5], 12));
   activatePackage(Renamed);
   echo("renamed:" @ namesOf(%list[0], %list[1], %list[2], %list[3], %list[4], %list[5], 12));
   deactivatePackage(Renamed);
   echo("back:" @ namesOf(%list[0], %list[1], %list[2], %list[3], %list[4], %list[5], 6));

   // By name and by an id written as a text, then a deleted object among them.
   %named[0] = "ReadingFirst";
   %named[1] = %list[1].getId() @ "";
   %named[2] = "ReadingSet";
   %named[3] = "NoSuchReading";
   echo("texts:" @ namesOf(%named[0], %named[1], %named[2], %named[3], "", "", 8));
   %gone = new ScriptObject(ReadingGone);
   %named[4] = "ReadingGone";
   %gone.delete();
   echo("deleted:" @ namesOf(%named[0], %named[1], %named[2], %named[3], %named[4], "", 10));

   // A set's members read through a nested call on each.
   %sets = new SimSet();
   for (%i = 0; %i < 4; %i++)
   {
      %member = new SimSet();
      for (%j = 0; %j < %i; %j++)
         %member.add(%list[%j]);
      %sets.add(%member);
   }
   %counted = new ScriptObject() { class = "Counted"; };
   %sets.add(%counted);
   echo("counts: " @ countsOf(%sets, 4, 12));
   echo("with an object: " @ countsOf(%sets, 5, 10));

   while (%sets.getCount() > 0)
   {
      %member = %sets.getObject(0);
      %sets.remove(%member);
      %member.delete();
   }
   %sets.delete();
   for (%i = 0; %i < 6; %i++)
      %list[%i].delete();
}
main();
quit();
