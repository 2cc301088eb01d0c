// b64_workshop.cs: a workshop that crafts to order: recipes are named ScriptObjects ("Recipe_sword")
// in a SimGroup, each holding its ingredients and amounts in array fields; the stock is one object
// whose fields are named by the items (getFieldValue, setFieldValue). Every turn raw goods come in,
// customers pin orders (ScriptObjects in a SimSet), and each idle crafter of a SimGroup looks for
// the first step it can make now towards the oldest order, found by a recursive search through the
// recipes by name (isObject); finished goods are shipped or the orders expire.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function Stock::count(%this, %item)
{
   %n = %this.getFieldValue(%item);
   if (%n $= "")
      return 0;
   return %n;
}

function Stock::put(%this, %item, %n)
{
   %this.setFieldValue(%item, %this.count(%item) + %n);
}

function Recipe::canMake(%this, %stock)
{
   for (%k = 0; %k < %this.needs; %k++)
   {
      if (%stock.count(%this.need[%k]) < %this.amount[%k])
         return false;
   }
   return true;
}

function Recipe::start(%this, %stock)
{
   for (%k = 0; %k < %this.needs; %k++)
      %stock.put(%this.need[%k], -%this.amount[%k]);
}

function Recipe::finish(%this, %stock)
{
   %stock.put(%this.output, %this.yield);
   $made[%this.output] += %this.yield;
}

// Recipes are written "output yield turns price : need amount need amount ...".
function addRecipe(%book, %line)
{
   %item = getWord(%line, 0);
   %recipe = new ScriptObject("Recipe_" @ %item)
   {
      class = "Recipe";
      output = %item;
   };
   %recipe.yield = getWord(%line, 1);
   %recipe.turns = getWord(%line, 2);
   %recipe.price = getWord(%line, 3);
   %recipe.needs = 0;
   %count = getWordCount(%line);
   for (%w = 5; %w < %count; %w += 2)
   {
      %recipe.need[%recipe.needs] = getWord(%line, %w);
      %recipe.amount[%recipe.needs] = getWord(%line, %w + 1);
      %recipe.needs++;
   }
   %book.add(%recipe);
}

// The first recipe on the way to %item that can be made from the stock now, or "".
function nextStep(%item, %stock, %depth)
{
   %recipe = "Recipe_" @ %item;
   if (%depth > 4 || !isObject(%recipe))
      return "";
   if (%recipe.canMake(%stock))
      return %recipe;
   for (%k = 0; %k < %recipe.needs; %k++)
   {
      %need = %recipe.need[%k];
      if (%stock.count(%need) < %recipe.amount[%k])
      {
         %step = nextStep(%need, %stock, %depth + 1);
         if (%step !$= "")
            return %step;
      }
   }
   return "";
}

function Crafter::work(%this, %stock, %board)
{
   if (%this.busy > 0)
   {
      %this.busy--;
      if (%this.busy == 0)
         %this.making.finish(%stock);
      return;
   }
   %count = %board.getCount();
   for (%i = 0; %i < %count; %i++)
   {
      %step = nextStep(%board.getObject(%i).item, %stock, 0);
      if (%step !$= "")
      {
         %step.start(%stock);
         %this.making = %step;
         %this.busy = %step.turns + %this.slowness;
         $started++;
         return;
      }
   }
   $idle++;
}

function shipOrders(%stock, %board, %turn)
{
   for (%i = 0; %i < %board.getCount(); %i++)
   {
      %order = %board.getObject(%i);
      if (%stock.count(%order.item) > 0)
      {
         %stock.put(%order.item, -1);
         $earned += ("Recipe_" @ %order.item).price;
         $shipped++;
         %order.delete();
         %i--;
      }
      else if (%order.due < %turn)
      {
         $expired++;
         %order.delete();
         %i--;
      }
   }
}

function main()
{
   %start = getRealTime();
   $seed = 3;
   $started = 0;
   $idle = 0;
   $shipped = 0;
   $expired = 0;
   $earned = 0;
   %check = 0;
   %raw = "ore wood hide fibre coal";
   %wanted = "sword shield bow armour arrows sword bow";
   %book = new SimGroup(RecipeBook);
   addRecipe(%book, "ingot 1 2 3 : ore 2 coal 1");
   addRecipe(%book, "plank 2 1 1 : wood 1");
   addRecipe(%book, "leather 1 2 2 : hide 2");
   addRecipe(%book, "cloth 1 2 2 : fibre 3");
   addRecipe(%book, "nails 4 1 1 : ingot 1");
   addRecipe(%book, "grip 1 1 4 : leather 1 plank 1");
   addRecipe(%book, "blade 1 3 9 : ingot 2 coal 1");
   addRecipe(%book, "sword 1 3 20 : blade 1 grip 1");
   addRecipe(%book, "shield 1 3 16 : plank 3 nails 4 leather 1");
   addRecipe(%book, "bow 1 2 12 : plank 2 cloth 1");
   addRecipe(%book, "arrows 6 1 8 : plank 1 nails 2");
   addRecipe(%book, "armour 1 4 30 : leather 3 cloth 2 nails 2");
   %crew = new SimGroup(Crew);
   for (%c = 0; %c < 5; %c++)
      %crew.add(new ScriptObject() { class = "Crafter"; slowness = %c % 2; busy = 0; });
   for (%season = 0; %season < 40; %season++)
   {
      %stock = new ScriptObject() { class = "Stock"; };
      %board = new SimSet();
      for (%turn = 0; %turn < 1000; %turn++)
      {
         for (%r = 0; %r < 5; %r++)
            %stock.put(getWord(%raw, %r), rand(3));
         if (rand(3) == 0)
         {
            %order = new ScriptObject() { item = getWord(%wanted, rand(7)); };
            %order.due = %turn + 15 + rand(20);
            %board.add(%order);
         }
         for (%c = 0; %c < %crew.getCount(); %c++)
            %crew.getObject(%c).work(%stock, %board);
         shipOrders(%stock, %board, %turn);
      }
      for (%i = 0; %i < %book.getCount(); %i++)
      {
         %item = %book.getObject(%i).output;
         %check = (%check * 31 + %stock.count(%item)) % 65521;
      }
      for (%r = 0; %r < 5; %r++)
         %check = (%check * 31 + %stock.count(getWord(%raw, %r))) % 65521;
      %check = (%check * 7 + %board.getCount()) % 65521;
      while (%board.getCount() > 0)
         %board.getObject(0).delete();
      %board.delete();
      %stock.delete();
      for (%c = 0; %c < %crew.getCount(); %c++)
         %crew.getObject(%c).busy = 0;
   }
   %time = getRealTime() - %start;
   echo("result" SPC $started SPC $idle SPC $shipped SPC $expired SPC $earned SPC $made["sword"] SPC
        $made["nails"] SPC %check);
   %crew.delete();
   %book.delete();
   echo("time_ms" SPC %time);
}
main();
quit();
