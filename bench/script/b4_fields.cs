// b4_fields.cs: object field reads and writes with indexed dynamic fields.
function main()
{
   %o = new ScriptObject();
   %start = getRealTime();
   %o.x = 0;
   %o.y = 0;
   for (%i = 0; %i < 4000000; %i++)
   {
      %o.x = %o.x + 1;
      %o.y = %o.x * 2;
      %o.v[%i % 100] = %i % 1000;
   }
   %s = 0;
   for (%k = 0; %k < 100; %k++)
      %s += %o.v[%k];
   %time = getRealTime() - %start;
   echo("result" SPC %o.x SPC %o.y SPC %s);
   echo("time_ms" SPC %time);
   %o.delete();
}
main();
quit();
