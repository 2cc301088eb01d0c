// b23_vectors.cs: particles in a box, their positions and velocities kept as vector texts and
// moved by the vector functions; walls and the floor bounce them.
function main()
{
   %start = getRealTime();
   %count = 20;
   for (%p = 0; %p < %count; %p++)
   {
      %pos[%p] = (%p * 3) % 64 SPC (%p * 5) % 64 SPC 10 + %p % 7;
      %vel[%p] = (%p % 5) * 0.125 + 0.5 SPC (%p % 3) * 0.25 - 0.25 SPC 0;
   }
   %gravity = "0 0 -0.25";
   %check = 0;
   %bounces = 0;
   for (%step = 0; %step < 3000; %step++)
   {
      for (%p = 0; %p < %count; %p++)
      {
         %v = VectorAdd(%vel[%p], %gravity);
         %q = VectorAdd(%pos[%p], VectorScale(%v, 0.5));
         %x = getWord(%q, 0);
         %y = getWord(%q, 1);
         %z = getWord(%q, 2);
         if (%z < 0)
         {
            %q = %x SPC %y SPC -%z;
            %v = getWord(%v, 0) SPC getWord(%v, 1) SPC -getWord(%v, 2);
            %bounces++;
         }
         if (%x < 0 || %x > 64)
            %v = -getWord(%v, 0) SPC getWord(%v, 1) SPC getWord(%v, 2);
         if (%y < 0 || %y > 64)
            %v = getWord(%v, 0) SPC -getWord(%v, 1) SPC getWord(%v, 2);
         %pos[%p] = %q;
         %vel[%p] = %v;
         %check = (%check + VectorDot(%q, "1 2 3") * 16) % 65521;
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %bounces SPC %pos[0] SPC "|" SPC %vel[7]);
   echo("time_ms" SPC %time);
}
main();
quit();
