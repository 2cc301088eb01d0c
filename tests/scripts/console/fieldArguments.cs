// Object fields handed straight to calls and read into variables, and variables stored into
// fields: whatever the field holds, the callee or the variable sees its text as the field gives
// it, and a field holding an object's id finds that object.

function show(%x)
{
   return "[" @ %x @ "]";
}

function twice(%x)
{
   return %x * 2;
}

function Node::sum(%this)
{
   if (%this.left $= "")
      return %this.weight;
   return %this.weight + %this.left.sum() + sumOf(%this.right);
}

function sumOf(%node)
{
   return %node.sum();
}

function walk(%node, %depth)
{
   if (%depth == 0)
      return %node.weight;
   return walk(%node.left, %depth - 1) @ "," @ walk(%node.right, %depth - 1);
}

%o = new ScriptObject();
// Numbers stored as numbers and as texts, texts that look like numbers but are not written as
// whole numbers are, and values too long for one.
%o.a = 12;
%o.b = "12";
%o.c = 3 * 4;
%o.d = "007";
%o.e = "-0";
%o.f = "+5";
%o.g = " 5";
%o.h = "1e3";
%o.i = "12345678901";
%o.j = -999999999;
%o.k = "2.50";
%o.l = 2.5;
%o.v[2] = 41;
%o.v["x"] = "y";
echo(show(%o.a) @ show(%o.b) @ show(%o.c) @ show(%o.d) @ show(%o.e) @ show(%o.f) @ show(%o.g));
echo(show(%o.h) @ show(%o.i) @ show(%o.j) @ show(%o.k) @ show(%o.l) @ show(%o.v[2]) @ show(%o.vx));
echo(show(%o.missing) @ show(%o.v[3]) @ twice(%o.a) SPC twice(%o.d) SPC twice(%o.k));
// Native functions read them as texts and as numbers.
echo(strlen(%o.a) SPC strlen(%o.d) SPC getWord(%o.i, 0) SPC mAbs(%o.j) SPC %o.a + %o.b);
// A static field, and an object's own id and name through its fields.
%o.setName("FieldHolder");
echo(show(%o.name) SPC show(%o.getId() == %o.getId()));

// Ids of objects kept in fields find their objects in method calls and in calls that call methods.
function make(%depth, %weight)
{
   %node = new ScriptObject() { class = "Node"; };
   %node.weight = %weight;
   if (%depth > 0)
   {
      %node.left = make(%depth - 1, %weight * 2);
      %node.right = make(%depth - 1, %weight * 2 + 1);
   }
   return %node;
}
%tree = make(3, 1);
%holder = new ScriptObject();
%holder.tree = %tree;
echo(sumOf(%holder.tree) SPC %holder.tree.sum() SPC walk(%holder.tree, 3));
// A field naming a deleted object hands its id on; the call finds no object.
%holder.gone = new ScriptObject();
%holder.gone.delete();
echo(show(isObject(%holder.gone)) SPC show(sumOf(%holder.tree.left.left)));
// The same fields read into variables, in a function and outside one, into a global, an element,
// as the value of the store, and into a variable that held a long text of its own.
function readInto(%o)
{
   %a = %o.a; %b = %o.b; %c = %o.c; %d = %o.d; %e = %o.e; %f = %o.f; %g = %o.g;
   %h = %o.h; %i = %o.i; %j = %o.j; %k = %o.k; %l = %o.l; %m = %o.missing; %w = %o.v[2];
   echo(show(%a) @ show(%b) @ show(%c) @ show(%d) @ show(%e) @ show(%f) @ show(%g) @ show(%h) @ show(%i));
   echo(show(%j) @ show(%k) @ show(%l) @ show(%m) @ show(%w) SPC strlen(%a) SPC strlen(%d) SPC strlen(%m));
   echo(%a + 1 SPC %b * 2 SPC %c - 1 SPC %d + 1 SPC %e * 2 SPC %f + 1 SPC %g + 1 SPC %h + 1 SPC %i + 1);
   echo(%j - 1 SPC %k + 1 SPC %l * 2 SPC %m + 1 SPC %w + 1 SPC (%a == 12) SPC (%d == 7) SPC (%m == 0));
   echo((%a $= "12") SPC (%b $= "12") SPC (%d $= "007") SPC (%d $= "7") SPC (%e $= "-0") SPC (%m $= ""));
   %a = %a @ "z";
   %d = %d @ "z";
   %j = %j SPC %j;
   %long = "a text longer than a variable keeps in its own entry, so that it holds a copy of it";
   %long = %o.j;
   $fieldGlobal = %o.a;
   return %a SPC %d SPC %j SPC show(%long - 1) SPC show($fieldGlobal) SPC show(%y = %o.b) SPC %y;
}
echo(readInto(%o));
%t = %o.a;
$fieldGlobal = %o.j;
%e[%t] = %o.v[2];
%long = "a text longer than a variable keeps in its own entry, so that it holds a copy of it";
%long = %o.a;
echo(show(%t) SPC show($fieldGlobal) SPC show(%e[12]) SPC show(%z = %o.c) SPC show(%z) SPC show(%long + 1));

// The same fields compared as texts, with a branch on the test, its result kept, and negated.
function compare(%o)
{
   %text = (%o.a $= "12") @ (%o.b $= "12") @ (%o.c $= "12.0") @ (%o.d $= "7") @ (%o.d $= "007");
   %text = %text @ (%o.e $= "0") @ (%o.g $= "5") @ (%o.missing $= "") @ (%o.v[2] $= "41");
   %text = %text @ (%o.name $= "fieldholder") @ (%o.name !$= "FieldHolder") @ (%o.k !$= "2.5");
   if (%o.missing $= "")
      %text = %text SPC "missing";
   if (%o.a !$= "")
      %text = %text SPC "a";
   if (%o.a $= "" || %o.h $= "1E3")
      %text = %text SPC "h";
   switch$ (%o.d)
   {
   case "7": %text = %text SPC "seven";
   case "007": %text = %text SPC "double-oh";
   }
   return %text;
}
echo(compare(%o));

// Results of calls stored into fields: whole numbers (from functions the interpreter runs and from
// number work), texts and other numbers, into plain, indexed and static fields, and through a
// field's object and a text naming the object.
function give(%v)
{
   %w = %v;
   return %w;
}
function sum3(%a, %b)
{
   return %a + %b;
}
function results(%p)
{
   %p.a = give(12);
   %p.b = give("007");
   %p.c = give("");
   %p.d = sum3(-2, -3);
   %p.e = sum3(1, 1.5);
   %p.f = sum3(999999999, 1);
   %p.g[3] = give(41);
   %p.internalName = give(5);
   %p.inner = new ScriptObject();
   %p.inner.h = give(6);
   %named = "" @ %p.getId();
   %named.i = give(7);
   %text = show(%p.a) @ show(%p.b) @ show(%p.c) @ show(%p.d) @ show(%p.e) @ show(%p.f) @ show(%p.g[3]);
   %text = %text @ show(%p.internalName) @ show(%p.inner.h) @ show(%p.i) SPC %p.a + 1 SPC %p.d * 2;
   %p.inner.delete();
   return %text;
}
%r = new ScriptObject();
echo(results(%r));
%r.top = give(8);
echo(show(%r.top) SPC show(%r.top + 1));
%r.delete();

// The same fields copied into fields of another object, plain, indexed and static, and into a
// field of their own object.
function copies(%o, %p)
{
   %p.a = %o.a; %p.b = %o.b; %p.c = %o.c; %p.d = %o.d; %p.e = %o.e; %p.f = %o.f; %p.g = %o.g;
   %p.h = %o.h; %p.i = %o.i; %p.j = %o.j; %p.k = %o.k; %p.l = %o.l; %p.m = %o.missing;
   %p.w[2] = %o.v[2];
   %p.internalName = %o.j;
   %o.copy = %o.a;
   %text = show(%p.a) @ show(%p.b) @ show(%p.c) @ show(%p.d) @ show(%p.e) @ show(%p.f) @ show(%p.g);
   %text = %text @ show(%p.h) @ show(%p.i) @ show(%p.j) @ show(%p.k) @ show(%p.l) @ show(%p.m);
   return %text @ show(%p.w2) @ show(%p.internalName) @ show(%o.copy) SPC %p.a + %p.w[2] SPC %p.d + 1;
}
%c = new ScriptObject();
echo(copies(%o, %c));
%c.delete();

// Fields and whole numbers joined into texts beside field selections, which no store takes.
function joins(%o, %n)
{
   %t = %n @ %o.a;
   %u = %o.a @ %o.b;
   %o.joined = %o.a @ %o.b;
   %o.numbered = %n @ %o.b;
   %o.called = give(%n) @ %o.a;
   %o.spaced = %o.a SPC %o.b;
   return %t SPC %u SPC %o.joined SPC %o.numbered SPC %o.called SPC %o.spaced;
}
echo(joins(%o, 5));

// Ids of objects read from fields find their objects: a queue walked from its head.
exec(getWorkingDirectory() @ "/../support/queue.cs");
function drain(%queue)
{
   %text = "";
   while (%queue.head !$= "")
   {
      %job = %queue.head;
      %queue.head = %job.next;
      %text = %text @ %job.weight @ (%job.getId() == %job ? "" : "!") @ " ";
      %job.weight++;
      %last = %job;
      %job.delete();
   }
   return %text @ isObject(%last);
}
%queue = new ScriptObject();
for (%i = 0; %i < 5; %i++)
   queuePush(%queue, %i * 3);
echo(drain(%queue));

// Whole numbers kept in variables stored into fields, plain and indexed, and a number's text:
// the field reads back the number's text, as a number and as a text; a store through a variable
// naming no object, or naming one by its text, and into a static field.
function keep(%p, %n)
{
   %p.n = %n;
   %p.m[%n] = %n;
   %p.internalName = %n;
   %t = "" @ %n;
   %p.t = %t;
   return show(%p.n) SPC show(%p.n + 1) SPC show(%p.m[%n]) SPC show(%p.internalName) SPC (%p.n $= %n) SPC
          show(%p.t + 1);
}
%p = new ScriptObject();
foreach$ (%n in "0 7 -5 999999999 -999999999 1000000000 -2147483648")
   echo(keep(%p, %n | 0) SPC keep(%p, %n));
%byText = "" @ %p.getId();
%n = 17;
%byText.n = %n;
%none = 999999;
%none.n = %n;
%count = 4;
%p.count = %count;
%p.count += %count;
echo(show(%p.n) SPC show(%none.n) SPC show(%p.count));
%p.delete();
%queue.delete();
quit();
