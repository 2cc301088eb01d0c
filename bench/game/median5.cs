// The median the game benchmarks take of five timed runs.

/// The middle of five numbers given as words.
function median5(%times)
{
   for (%i = 0; %i < 5; %i++)
      %t[%i] = getWord(%times, %i);
   for (%i = 0; %i < 5; %i++)
      for (%j = %i + 1; %j < 5; %j++)
         if (%t[%j] < %t[%i])
         {
            %swap = %t[%i];
            %t[%i] = %t[%j];
            %t[%j] = %swap;
         }
   return %t[2];
}
