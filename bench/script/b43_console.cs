// b43_console.cs: a console's command lines ("GIVE ann 3 medkit", "move bo -2 5", "say cy need help")
// read with nextToken, their verbs lower-cased and chosen by switch$, and replies built with
// formatted numbers; the units' state is kept in global arrays keyed by name.
function reply(%text)
{
   $replies++;
   $replyLength = ($replyLength * 31 + strlen(%text)) % 65521;
   $lastReply = %text;
}

function runCommand(%line)
{
   %rest = nextToken(%line, "verb", " ");
   switch$ (strlwr(%verb))
   {
      case "give":
         %rest = nextToken(%rest, "who", " ");
         %rest = nextToken(%rest, "amount", " ");
         %item = strlwr(%rest);
         $bag[%who, %item] += %amount;
         reply("gave" SPC %amount SPC %item SPC "to" SPC %who SPC "(" @ $bag[%who, %item] SPC "now)");
      case "move":
         %rest = nextToken(%rest, "who", " ");
         %rest = nextToken(%rest, "dx", " ");
         %rest = nextToken(%rest, "dy", " ");
         $x[%who] += %dx;
         $y[%who] += %dy;
         reply(%who SPC "at" SPC mFloatLength($x[%who] / 4, 2) @ "," SPC mFloatLength($y[%who] / 4, 2));
      case "hit":
         %rest = nextToken(%rest, "who", " ");
         $hp[%who] -= %rest;
         if ($hp[%who] <= 0)
         {
            $hp[%who] = 100;
            $downs++;
            reply(%who SPC "is down");
         }
         else
            reply(%who SPC "takes" SPC %rest @ ", health" SPC mFloatLength($hp[%who] / 8, 3) SPC "of 12.5");
      case "status" or "st":
         %who = strlwr(%rest);
         if ($hp[%who] $= "")
            reply("no unit" SPC %who);
         else
            reply(%who @ ": health" SPC $hp[%who] SPC "at" SPC $x[%who] @ "," @ $y[%who] SPC "medkits" SPC
                  ($bag[%who, "medkit"] + 0));
      case "say":
         %rest = nextToken(%rest, "who", " ");
         if (strstr(strlwr(%rest), "help") >= 0)
         {
            $hp[%who] = $hp[%who] + 5 > 100 ? 100 : $hp[%who] + 5;
            reply("medic sent to" SPC %who);
         }
         else
            reply(%who SPC "says:" SPC %rest);
      case "set":
         %equals = strpos(%rest, "=");
         if (%equals < 0)
            reply("usage: set key=value");
         else
         {
            %key = trim(getSubStr(%rest, 0, %equals));
            $option[%key] = trim(getSubStr(%rest, %equals + 1, strlen(%rest) - %equals - 1));
            reply(%key SPC "is" SPC $option[%key]);
         }
      default:
         reply("unknown command:" SPC %verb);
   }
}

function main()
{
   %start = getRealTime();
   %names = "ann bo cy dee eli fay gus hal";
   %items = "medkit Ammo grenade medkit ration";
   %sayings = "need help now" TAB "all clear" TAB "HELP me here" TAB "moving up" TAB "enemy spotted north";
   %verbs = "GIVE give Move move hit HIT status St say SAY set jump";
   for (%i = 0; %i < 8; %i++)
   {
      %who = getWord(%names, %i);
      $hp[%who] = 60 + %i * 5;
      $x[%who] = %i;
      $y[%who] = 0;
   }
   %seed = 3;
   %check = 0;
   for (%round = 0; %round < 500; %round++)
   {
      // A batch of lines as a player would type them, then each run in turn.
      %count = 0;
      for (%n = 0; %n < 200; %n++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         %verb = getWord(%verbs, %seed % 12);
         %who = getWord(%names, (%seed >> 4) % 8);
         switch$ (strlwr(%verb))
         {
            case "give":
               %line = %verb SPC %who SPC 1 + (%seed >> 7) % 4 SPC getWord(%items, (%seed >> 9) % 5);
            case "move":
               %line = %verb SPC %who SPC (%seed >> 7) % 9 - 4 SPC (%seed >> 10) % 7 - 3;
            case "hit":
               %line = %verb SPC %who SPC 5 + (%seed >> 7) % 30;
            case "say":
               %line = %verb SPC %who SPC getField(%sayings, (%seed >> 7) % 5);
            case "set":
               %line = %verb SPC "speed" @ (%seed >> 7) % 3 SPC "=" SPC (%seed >> 9) % 50;
            default:
               %line = %verb SPC %who;
         }
         %lines[%count] = %line;
         %count++;
      }
      for (%n = 0; %n < %count; %n++)
         runCommand(%lines[%n]);
      %check = (%check * 31 + $replyLength + $hp["ann"]) % 65521;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC $replies SPC $downs SPC $option["speed1"] SPC $bag["bo", "medkit"] SPC $lastReply);
   echo("time_ms" SPC %time);
}
main();
quit();
