// Squads sorted in place by bubble sorts inside functions: neighbours compared by a function of two
// objects and by their fields, swapped through a temporary; texts sorted by their numbers, with
// the odd names an author leaves in a list (a fraction, a word). Each sort's result and the swaps
// it made are printed.

function outranks(%a, %b)
{
   if (%a.rank != %b.rank)
      return %a.rank > %b.rank;
   return %a.tag > %b.tag;
}

function soldier(%tag)
{
   return new ScriptObject() { rank = (%tag * 7) % 5; tag = %tag; };
}

function sortSquad(%n, %from)
{
   for (%i = 0; %i < %n; %i++)
      %list[%i] = $squad[(%i + %from) % %n];
   %swaps = 0;
   for (%i = 0; %i < %n - 1; %i++)
      for (%j = 0; %j < %n - 1 - %i; %j++)
         if (outranks(%list[%j], %list[%j + 1]))
         {
            %t = %list[%j];
            %list[%j] = %list[%j + 1];
            %list[%j + 1] = %t;
            %swaps++;
         }
   %order = "";
   for (%i = 0; %i < %n; %i++)
      %order = %order SPC %list[%i].tag;
   return %swaps @ ":" @ %order;
}

function sortNumbers(%text)
{
   %n = getWordCount(%text);
   for (%i = 0; %i < %n; %i++)
      %v[%i] = getWord(%text, %i);
   for (%i = 0; %i < %n - 1; %i++)
      for (%j = 0; %j < %n - 1 - %i; %j++)
         if (%v[%j] > %v[%j + 1])
         {
            %t = %v[%j];
            %v[%j] = %v[%j + 1];
            %v[%j + 1] = %t;
         }
   %out = "";
   for (%i = 0; %i < %n; %i++)
      %out = %out SPC %v[%i];
   return %out;
}

function main()
{
   %n = 9;
   for (%i = 0; %i < %n; %i++)
      $squad[%i] = soldier(%i);
   for (%from = 0; %from < 4; %from++)
      echo("squad" SPC %from SPC sortSquad(%n, %from));
   echo("numbers" @ sortNumbers("5 3 9 1.5 -2 10 7 3 0"));
   echo("words" @ sortNumbers("4 x 2 2.25 -0 8 abc 1"));
   for (%i = 0; %i < %n; %i++)
      $squad[%i].delete();
}

main();
quit();
