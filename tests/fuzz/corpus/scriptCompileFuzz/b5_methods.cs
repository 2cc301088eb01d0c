// b5_methods.cs: method dispatch with one Parent:: call.
function CounterBase::inc(%this, %n)
{
   %this.count = %this.count + %n;
   return %this.count;
}
function Counter::inc(%this, %n)
{
   return Parent::inc(%this, %n * 2);
}
function main()
{
   linkNamespaces("CounterBase", "ScriptObject");
   linkNamespaces("Counter", "CounterBase");
   %c = new ScriptObject() { class = "Counter"; count = 0; };
   for (%i = 0; %i < 1000000; %i++)
      %r = %c.inc(1);
   echo(%r);
   %c.delete();
}
main();
