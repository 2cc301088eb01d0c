// b50_adventure.cs: a text adventure: rooms are ScriptObjects joined by exits kept in array fields
// (%room.exit["north"]), each holding its items in a SimSet; typed commands ("get the lamp", "n",
// "walk east", "x rope") are read word by word, their verbs and synonyms chosen by switch$, items
// found by their nouns and moved between the rooms' sets and the player's pack.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function buildWorld(%round)
{
   for (%y = 0; %y < 5; %y++)
      for (%x = 0; %x < 6; %x++)
      {
         %room = new ScriptObject();
         %room.title = getWord($adjectives, (%x * 3 + %y * 5 + %round) % 8) SPC
                       getWord($places, (%x + %y * 6 + %round) % 9);
         %room.items = new SimSet();
         $room[%x, %y] = %room;
      }
   for (%y = 0; %y < 5; %y++)
      for (%x = 0; %x < 6; %x++)
      {
         %room = $room[%x, %y];
         if (%x < 5 && rand(4) > 0)
         {
            %room.exit["east"] = $room[%x + 1, %y];
            $room[%x + 1, %y].exit["west"] = %room;
         }
         if (%y < 4 && rand(4) > 0)
         {
            %room.exit["south"] = $room[%x, %y + 1];
            $room[%x, %y + 1].exit["north"] = %room;
         }
      }
   for (%i = 0; %i < 18; %i++)
   {
      %item = new ScriptObject();
      %item.noun = getWord($nouns, (%i * 7 + %round) % 10);
      %item.weight = 1 + %i % 4;
      $item[%i] = %item;
      $room[rand(6), rand(5)].items.add(%item);
   }
   $here = $room[0, 0];
   $pack = new SimSet();
   $carried = 0;
}

function clearWorld()
{
   for (%i = 0; %i < 18; %i++)
      $item[%i].delete();
   for (%y = 0; %y < 5; %y++)
      for (%x = 0; %x < 6; %x++)
      {
         $room[%x, %y].items.delete();
         $room[%x, %y].delete();
      }
   $pack.delete();
}

function nounsOf(%set)
{
   %list = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %list = %list $= "" ? %set.getObject(%i).noun : %list @ ", " @ %set.getObject(%i).noun;
   return %list;
}

function describe(%room)
{
   %text = "You are in the" SPC %room.title @ ". Exits:";
   for (%d = 0; %d < 4; %d++)
   {
      %dir = getWord("north south east west", %d);
      if (%room.exit[%dir] !$= "")
         %text = %text SPC %dir;
   }
   if (%room.items.getCount() > 0)
      %text = %text @ ". You see" SPC nounsOf(%room.items);
   return %text @ ".";
}

function findItem(%set, %noun)
{
   for (%i = 0; %i < %set.getCount(); %i++)
   {
      %item = %set.getObject(%i);
      if (%item.noun $= %noun)
         return %item;
   }
   return 0;
}

function move(%dir)
{
   %next = $here.exit[%dir];
   if (%next $= "")
      return "You cannot go" SPC %dir @ ".";
   $here = %next;
   $moves++;
   return describe($here);
}

function take(%noun)
{
   %item = findItem($here.items, %noun);
   if (!%item)
      return "There is no" SPC %noun SPC "here.";
   if ($carried + %item.weight > 7)
      return "The" SPC %noun SPC "is too heavy to carry as well.";
   $here.items.remove(%item);
   $pack.add(%item);
   $carried += %item.weight;
   $taken++;
   return "Taken:" SPC %noun @ ".";
}

function drop(%noun)
{
   %item = findItem($pack, %noun);
   if (!%item)
      return "You have no" SPC %noun @ ".";
   $pack.remove(%item);
   $here.items.add(%item);
   $carried -= %item.weight;
   return "Dropped:" SPC %noun @ ".";
}

function examine(%noun)
{
   %item = findItem($pack, %noun);
   if (!%item)
      %item = findItem($here.items, %noun);
   if (!%item)
      return "You see no" SPC %noun SPC "here.";
   return "The" SPC %noun SPC "weighs" SPC %item.weight @ ".";
}

function runCommand(%line)
{
   %verb = getWord(%line, 0);
   %rest = getWords(%line, 1);
   if (getWord(%rest, 0) $= "the")
      %rest = getWords(%rest, 1);
   switch$ (%verb)
   {
      case "n" or "north":
         return move("north");
      case "s" or "south":
         return move("south");
      case "e" or "east":
         return move("east");
      case "w" or "west":
         return move("west");
      case "go" or "walk":
         return move(%rest);
      case "take" or "get":
         return take(%rest);
      case "drop":
         return drop(%rest);
      case "look":
         return describe($here);
      case "i" or "inventory":
         if ($pack.getCount() == 0)
            return "You carry nothing.";
         return "You carry" SPC nounsOf($pack) @ ".";
      case "x" or "examine":
         return examine(%rest);
   }
   return "You do not know how to" SPC %verb @ ".";
}

function makeCommand()
{
   %kind = rand(12);
   %noun = getWord($nouns, rand(10));
   switch (%kind)
   {
      case 0:
         return getWord("n s e w", rand(4));
      case 1:
         return "go" SPC getWord("north south east west", rand(4));
      case 2:
         return "walk" SPC getWord("north south east west", rand(4));
      case 3:
         return getWord("north south east west", rand(4));
      case 4:
         return "take" SPC %noun;
      case 5:
         return "get the" SPC %noun;
      case 6:
         return "drop" SPC %noun;
      case 7:
         return "drop the" SPC %noun;
      case 8:
         return "look";
      case 9:
         return rand(2) ? "i" : "inventory";
      case 10:
         return "x" SPC %noun;
   }
   return "dance";
}

function main()
{
   %start = getRealTime();
   $adjectives = "dusty dark narrow flooded quiet cold mossy ruined";
   $places = "hall cellar passage vault kitchen chapel library armoury gallery";
   $nouns = "lamp key rope coin map bread sword shield bottle gem";
   $seed = 29;
   $moves = 0;
   $taken = 0;
   %check = 0;
   %lines = 0;
   %last = "";
   for (%round = 0; %round < 240; %round++)
   {
      buildWorld(%round);
      for (%c = 0; %c < 1000; %c++)
      {
         %reply = runCommand(makeCommand());
         %check = (%check * 31 + strlen(%reply) + getWordCount(%reply)) % 65521;
         %lines++;
      }
      %last = describe($here) SPC runCommand("inventory");
      clearWorld();
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %lines SPC $moves SPC $taken SPC %last);
   echo("time_ms" SPC %time);
}
main();
quit();
