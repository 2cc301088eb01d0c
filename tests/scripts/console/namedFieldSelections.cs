// Fields read and stored through locals holding the texts that select objects: names in any case,
// ids' texts, paths, and texts that select nothing. Each read finds the object the text names at
// that moment, so renames, deletions and objects made again under a name show at once.

// The method calls keep readHp and hurt with the interpreter whatever runs describe.
function readHp(%who)
{
   %size = NamedSquad.getCount();
   return %who.hp;
}

function hurt(%who, %by)
{
   %size = NamedSquad.getCount();
   %who.hp -= %by;
   %who.hits++;
   return %who.hp SPC %who.hits;
}

function describe(%who)
{
   if (%who.kind $= "scout")
      return "scout:" @ %who.hp;
   if (%who.kind $= "tank")
      return "tank:" @ %who.hp;
   return "other:" @ %who.hp @ ":" @ %who.x;
}

new SimGroup(NamedSquad);
NamedSquad.add(new ScriptObject(NamedAlpha) { hp = 50; kind = "scout"; });
NamedSquad.add(new ScriptObject(NamedBravo) { hp = 80; kind = "tank"; });
%bravoId = NamedBravo.getId();

// The texts a local may hold, each read, stored and compared through.
%texts = "NamedAlpha" TAB "namedALPHA" TAB %bravoId TAB "NamedSquad/NamedAlpha" TAB "0" TAB "" TAB
         "NamedNobody" TAB "3 4 5";
for (%i = 0; %i < getFieldCount(%texts); %i++)
{
   %t = getField(%texts, %i);
   %shown = %t $= %bravoId ? "<bravo id>" : %t;
   echo(%shown @ ": read " @ readHp(%t) @ ", hurt " @ hurt(%t, 5) @ ", " @ describe(%t));
}

// The same name finds whatever object holds it when each read is made.
%name = "NamedAlpha";
echo("before " @ readHp(%name));
NamedAlpha.setName("NamedCharlie");
echo("renamed away " @ readHp(%name) @ " / " @ readHp("NamedCharlie"));
NamedCharlie.setName("NamedAlpha");
echo("renamed back " @ readHp(%name));
NamedAlpha.delete();
echo("deleted " @ readHp(%name));
new ScriptObject(NamedAlpha) { hp = 7; kind = "tank"; };
echo("made again " @ readHp(%name) @ " " @ describe(%name));
NamedBravo.setName("NamedAlpha");
echo("a second of the name " @ readHp(%name));
NamedAlpha.delete();
echo("the second deleted " @ readHp(%name));

// A loop reading and storing through names that change between turns.
%sum = 0;
for (%k = 0; %k < 6; %k++)
{
   %n = "NamedAlpha";
   %sum = %sum * 3 + readHp(%n);
   hurt(%n, 1);
   if (%k == 2)
   {
      NamedAlpha.delete();
      new ScriptObject(NamedAlpha) { hp = 100; };
   }
}
echo("loop " @ %sum);
NamedAlpha.delete();
NamedSquad.delete();
quit();
