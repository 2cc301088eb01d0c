// b60_menus.cs: an options screen driven by key presses: menus are named ScriptObjects ("Menu3")
// whose items sit in fields named by number (item0, item1, ...) read with getFieldValue; the keys
// move a cursor, open menus found by name (isObject, nameToID), go back through a parent kept by
// name, and set or toggle settings kept in fields of one Options object by their computed names;
// labels are shouted with strupr and shortened with strreplace, and every press adds to a checksum.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function buildMenus(%count, %round)
{
   %keys = "volume music voice gamma fov speed";
   %flags = "fullscreen vsync subtitles invert hints";
   for (%m = 0; %m < %count; %m++)
   {
      %menu = new ScriptObject("Menu" @ %m);
      %menu.label = "menu of " @ getWord($topics, (%m + %round) % 7);
      %menu.parentName = %m == 0 ? "" : "Menu" @ rand(%m);
      %items = 3 + rand(5);
      for (%i = 0; %i < %items; %i++)
      {
         %kind = rand(3);
         switch (%kind)
         {
            case 0:
               %item = "open Menu" @ rand(%count + 8);
            case 1:
               %item = "set " @ getWord(%keys, rand(6)) SPC rand(11);
            default:
               %item = "toggle " @ getWord(%flags, rand(5));
         }
         %menu.setFieldValue("item" @ %i, %item);
      }
      %menu.items = %items;
      $menu[%m] = %menu;
   }
   $menuCount = %count;
}

function clearMenus()
{
   for (%m = 0; %m < $menuCount; %m++)
      $menu[%m].delete();
}

function choose(%menu, %item)
{
   %verb = firstWord(%item);
   %rest = restWords(%item);
   if (%verb $= "open")
   {
      if (!isObject(%rest))
         return %menu;
      $opens++;
      return nameToID(%rest);
   }
   if (%verb $= "set")
   {
      Options.setFieldValue(firstWord(%rest), getWord(%rest, 1));
      $sets++;
      return %menu;
   }
   %now = Options.getFieldValue(%rest);
   Options.setFieldValue(%rest, %now ? 0 : 1);
   $toggles++;
   return %menu;
}

function press(%menu, %key)
{
   switch$ (%key)
   {
      case "down":
         $cursor = ($cursor + 1) % %menu.items;
      case "up":
         $cursor = ($cursor + %menu.items - 1) % %menu.items;
      case "enter":
         %next = choose(%menu, %menu.getFieldValue("item" @ $cursor));
         if (%next != %menu)
            $cursor = 0;
         return %next;
      case "back":
         if (%menu.parentName !$= "")
         {
            $cursor = 0;
            $backs++;
            return nameToID(%menu.parentName);
         }
      case "shout":
         %menu.label = strupr(%menu.label);
      case "trim":
         %menu.label = strreplace(%menu.label, "menu of ", "");
   }
   return %menu;
}

function main()
{
   %start = getRealTime();
   $seed = 31;
   $topics = "sound video controls game network account display";
   $opens = 0;
   $sets = 0;
   $toggles = 0;
   $backs = 0;
   %check = 0;
   %keys = "down down up enter enter back shout trim down enter";
   new ScriptObject(Options);
   for (%round = 0; %round < 800; %round++)
   {
      buildMenus(40, %round);
      %menu = $menu[0];
      $cursor = 0;
      for (%p = 0; %p < 2000; %p++)
      {
         %menu = press(%menu, getWord(%keys, rand(10)));
         %check = (%check * 31 + $cursor + strlen(%menu.label)) % 65521;
      }
      %check = (%check + Options.volume + Options.gamma * 3 + Options.vsync * 7) % 65521;
      clearMenus();
   }
   %time = getRealTime() - %start;
   echo("result" SPC $opens SPC $sets SPC $toggles SPC $backs SPC %check SPC Options.fov SPC
        Options.hints SPC Options.music);
   Options.delete();
   echo("time_ms" SPC %time);
}
main();
quit();
