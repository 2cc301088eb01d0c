// Several field reads and stores on an object a local's text names, in one function: a read after
// another on the same local takes the object found there, so what comes between (a store of the
// local, another name joined into the same place, a call that deletes or renames, a branch that
// skips the first read) must show as the interpreter shows it.

function sumTwo(%a, %b)
{
   return ("Kept_" @ %a).hp + ("Kept_" @ %b).hp;
}

function dropIt(%who)
{
   %who.delete();
   return 0;
}

function readDropRead(%name)
{
   %who = %name;
   return %who.hp + dropIt(%who) + %who.hp;
}

function restore(%first, %second)
{
   %who = %first;
   %n = %who.hp;
   %who = %second;
   return %n SPC %who.hp;
}

function branches(%c, %a, %b)
{
   %x = %a;
   %y = %b;
   %v = %c ? %x.hp : %y.hp;
   return %v SPC %x.hp + %y.hp SPC %y.hp;
}

function stepAll(%set)
{
   %total = 0;
   for (%i = 0; %i < %set.getCount(); %i++)
   {
      %who = %set.getObject(%i);
      %who.hp += 1;
      if (%who.hp > 3)
         %who.hp -= 10;
      %total += %who.hp * 100 + %who.hp;
   }
   return %total;
}

function renamed(%name)
{
   %who = %name;
   %n = %who.hp;
   %who.setName("");
   return %n SPC %who.hp;
}

new ScriptObject(Kept_a) { hp = 1; };
new ScriptObject(Kept_b) { hp = 20; };
echo("two" SPC sumTwo("a", "b") SPC sumTwo("b", "b") SPC sumTwo("a", "none"));
echo("restore" SPC restore("Kept_a", "Kept_b") SPC restore("Kept_b", "Kept_none"));
echo("branches" SPC branches(1, "Kept_a", "Kept_b") SPC branches(0, "Kept_a", "Kept_b"));
new ScriptObject(Kept_gone) { hp = 7; };
echo("deleted" SPC readDropRead("Kept_gone") SPC isObject(Kept_gone));
new ScriptObject(Kept_named) { hp = 9; };
%renamedId = Kept_named.getId();
echo("renamed" SPC renamed("Kept_named"));
%renamedId.delete();

%set = new SimSet();
for (%k = 0; %k < 5; %k++)
   %set.add(new ScriptObject() { hp = %k; });
echo("stepped" SPC stepAll(%set) SPC stepAll(%set));
while (%set.getCount() > 0)
   %set.getObject(0).delete();
%set.delete();
Kept_a.delete();
Kept_b.delete();
quit();
