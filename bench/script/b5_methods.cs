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
   %start = getRealTime();
   for (%i = 0; %i < 8000000; %i++)
      %r = %c.inc(1);
   %time = getRealTime() - %start;
   echo("result" SPC %r);
   echo("time_ms" SPC %time);
   %c.delete();
}
main();
quit();
