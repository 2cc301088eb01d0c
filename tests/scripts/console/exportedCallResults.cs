// What export writes for globals a function stores: a call's result is stored as its text (written
// quoted), a number worked out in script as a number (written bare), the same whichever way the
// function runs. The function is called often enough to be taken whole.

function storeResults(%k)
{
   $exported::length = strlen(%k);
   $exported::word = getWord(%k, 0);
   $exported::sum = strlen(%k) + 1;
   $exported::joined = strlen(%k) @ "";
   %kept = strlen(%k);
   $exported::copied = %kept;
   return $exported::length;
}

for (%i = 0; %i < 200; %i++)
   storeResults("abc def");
export("$exported::*");
quit();
