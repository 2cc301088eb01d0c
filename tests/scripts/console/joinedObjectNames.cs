// Fields of objects found by a name built in the statement (`("Recipe_" @ %item).price`), and
// fields' texts as parts of joins, in functions: each read finds the object the joined text names
// at that moment, so objects deleted, made again or never made show at once.

function priceOf(%item)
{
   return ("Recipe_" @ %item).price;
}

function raise(%item, %by)
{
   ("Recipe_" @ %item).price += %by;
   return ("Recipe_" @ %item).price;
}

function setPrice(%item, %value)
{
   ("Recipe_" @ %item).price = %value;
}

function label(%order)
{
   return "Recipe_" @ %order.item @ "/" @ %order.item SPC %order.count;
}

function doubled(%n)
{
   return ("Lot_" @ %n).price * 2;
}

// The statement before has an effect; the join's field reads finds its object or hands over.
function earn(%order)
{
   $log = $log @ "e";
   %name = "Recipe_" @ %order.item;
   $earned += ("Recipe_" @ %order.item).price;
   return %name;
}

// Deletes some of the objects it reads the names from as it goes.
function ship(%board)
{
   for (%i = 0; %i < %board.getCount(); %i++)
   {
      %order = %board.getObject(%i);
      $earned += ("Recipe_" @ %order.item).price;
      if (%order.item $= "axe")
      {
         %order.delete();
         %i--;
      }
   }
}

new ScriptObject(Recipe_sword) { price = 5; };
new ScriptObject(Recipe_axe) { price = 3; };
new ScriptObject(Lot_4) { price = 1.5; };
%order = new ScriptObject() { item = "sword"; count = 2; };
%odd = new ScriptObject() { item = "bow"; };

echo("prices" SPC priceOf("sword") SPC priceOf("AXE") SPC "[" @ priceOf("bow") @ "]" SPC "[" @ priceOf("") @ "]");
echo("raised" SPC raise("sword", 2) SPC raise("axe", -1) SPC Recipe_sword.price SPC Recipe_axe.price);
setPrice("axe", "seven");
echo("set" SPC Recipe_axe.price);
setPrice("axe", 3);
echo("labels" SPC label(%order) SPC "[" @ label(%odd) @ "]");
echo("numbers" SPC doubled(4) SPC doubled(5));
$log = "";
$earned = 0;
echo("earned" SPC earn(%order) SPC earn(%odd) SPC $log SPC $earned);

%board = new SimSet();
for (%k = 0; %k < 6; %k++)
   %board.add(new ScriptObject() { item = %k % 2 ? "axe" : "sword"; });
$earned = 0;
ship(%board);
echo("shipped" SPC $earned SPC %board.getCount());

Recipe_sword.delete();
echo("deleted [" @ priceOf("sword") @ "]");
new ScriptObject(Recipe_sword) { price = 11; };
echo("made again" SPC priceOf("sword") SPC raise("sword", 1));

%order.delete();
%odd.delete();
Recipe_sword.delete();
Recipe_axe.delete();
Lot_4.delete();
%board.delete();
quit();
