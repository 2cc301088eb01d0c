// b6_vectors.cs: vector texts through the vector functions.
function main()
{
   %start = getRealTime();
   %v = "0 0 0";
   %acc = 0;
   for (%i = 0; %i < 200000; %i++)
   {
      %v = VectorAdd(%v, "1 2 3");
      %w = VectorScale(%v, 2);
      %acc = (%acc + VectorDot(%w, "1 1 1")) % 65521;
      if (%i % 1000 == 999)
         %v = "0 0 0";
   }
   %time = getRealTime() - %start;
   echo("result" SPC %v SPC %acc SPC VectorLen("3 4 0"));
   echo("time_ms" SPC %time);
}
main();
quit();
