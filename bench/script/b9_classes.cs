// b9_classes.cs: a class hierarchy with Parent:: calls and field updates.
function Shape::grow(%this, %d)
{
   %this.size = (%this.size + %d) % 1000;
   %this.grown = %this.grown + 1;
   return %this.size;
}
function Shape::area(%this)
{
   return %this.size;
}
function Square::grow(%this, %d)
{
   %r = Parent::grow(%this, %d * 2);
   %this.sides = 4;
   return %r;
}
function Square::area(%this)
{
   return (%this.size * %this.size) % 65521;
}
function Circle::area(%this)
{
   return (%this.size * 3) % 65521 + Parent::area(%this);
}
function main()
{
   linkNamespaces("Shape", "ScriptObject");
   linkNamespaces("Square", "Shape");
   linkNamespaces("Circle", "Shape");
   %a = new ScriptObject() { class = "Square"; size = 1; grown = 0; };
   %b = new ScriptObject() { class = "Circle"; size = 2; grown = 0; };
   %start = getRealTime();
   %sum = 0;
   for (%i = 0; %i < 1500000; %i++)
   {
      %a.grow(%i % 7);
      %b.grow(%i % 5);
      %sum = (%sum + %a.area() + %b.area()) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %sum SPC %a.grown SPC %b.size);
   echo("time_ms" SPC %time);
   %a.delete();
   %b.delete();
}
main();
quit();
