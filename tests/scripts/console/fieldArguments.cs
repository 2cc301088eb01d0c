// Object fields handed straight to calls: whatever the field holds, the callee sees its text as
// the field gives it, and a field holding an object's id finds that object.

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
quit();
