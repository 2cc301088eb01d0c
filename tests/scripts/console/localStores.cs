// Stores into a function's locals: each store finds the local the function's reads, eval in its
// frame and later calls see, whether the store makes it, replaces a value of another kind, follows
// an object's field selection or comes after eval made the local by name. Every function here also
// makes an object, so it runs in the interpreter as well as on the compiled form.

function firstStores(%n)
{
   %holder = new ScriptObject();
   %holder.delete();
   %text = "t" @ %n;
   %whole = %n * 3;
   %float = %n / 4;
   %list = %text SPC %whole;
   return %text SPC %whole SPC %float SPC %list;
}

function kindsReplaced(%n)
{
   %holder = new ScriptObject();
   %holder.delete();
   %v = %n + 1;
   %v = %v @ "x";
   %v = strlen(%v) * 2.5;
   %v = %v - 0.5;
   %w = %v;
   %w++;
   return %v SPC %w;
}

function afterFieldSelection(%n)
{
   %o = new ScriptObject() { pos = "1 2 3"; };
   %o.count = %n;
   %p = "4 5 6";
   %p.y = %o.count;
   %q = %o.pos;
   %q.z = 9;
   %r = %o.pos SPC "|" SPC %p SPC "|" SPC %q;
   %o.delete();
   return %r;
}

function madeByEval(%n)
{
   %holder = new ScriptObject();
   %holder.delete();
   eval("%late = " @ %n @ ";");
   %late = %late + 10;
   %early = %n * 2;
   eval("%early = %early + 1;");
   return %late SPC %early SPC eval("return %late + %early;");
}

function storesInRecursion(%n)
{
   %holder = new ScriptObject();
   %holder.delete();
   %mine = "level" @ %n;
   if (%n > 0)
      %below = storesInRecursion(%n - 1);
   return %mine @ "(" @ %below @ ")";
}

function storesInLoop(%n)
{
   %holder = new ScriptObject();
   %holder.delete();
   %sum = 0;
   %words = "";
   for (%i = 0; %i < %n; %i++)
   {
      %sum = %sum + %i;
      %last = %i;
      %words = %words @ %last;
   }
   return %sum SPC %last SPC %words;
}

for (%k = 0; %k < 2; %k++)
{
   echo("first:" SPC firstStores(%k + 2));
   echo("kinds:" SPC kindsReplaced(%k + 7));
   echo("fields:" SPC afterFieldSelection(%k + 5));
   echo("eval:" SPC madeByEval(%k + 1));
   echo("recursion:" SPC storesInRecursion(%k + 2));
   echo("loop:" SPC storesInLoop(%k + 4));
}
quit();
