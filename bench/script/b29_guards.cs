// b29_guards.cs: guards walking a patrol line, chasing a wandering target and resting when tired, each
// a ScriptObject in a set, ticked through its class's methods with its state kept in a field.
function Guard::near(%this, %x, %y, %range)
{
   %dx = %this.x - %x;
   %dy = %this.y - %y;
   return %dx * %dx + %dy * %dy <= %range * %range;
}

function Guard::toward(%this, %from, %to)
{
   if (%from < %to)
      return 1;
   if (%from > %to)
      return -1;
   return 0;
}

function Guard::tick(%this, %tx, %ty)
{
   switch$ (%this.state)
   {
      case "patrol":
         %this.x += %this.dir;
         if (%this.x < %this.left || %this.x > %this.right)
            %this.dir = -%this.dir;
         if (%this.near(%tx, %ty, 40))
            %this.state = "chase";
      case "chase":
         %this.x += %this.toward(%this.x, %tx);
         %this.y += %this.toward(%this.y, %ty);
         %this.stamina--;
         if (%this.stamina <= 0)
            %this.state = "rest";
         else if (!%this.near(%tx, %ty, 60))
            %this.state = "patrol";
      case "rest":
         %this.stamina += 3;
         if (%this.stamina >= 30)
            %this.state = "patrol";
   }
   return %this.state;
}

function main()
{
   %start = getRealTime();
   %guards = new SimSet();
   for (%i = 0; %i < 300; %i++)
   {
      %x = %i * 7 % 200;
      %guard = new ScriptObject() { class = "Guard"; state = "patrol"; stamina = 30; };
      %guard.x = %x;
      %guard.y = %i * 13 % 200;
      %guard.left = %x - 20;
      %guard.right = %x + 20;
      %guard.dir = %i % 2 == 0 ? 1 : -1;
      %guards.add(%guard);
   }
   %tx = 100;
   %ty = 100;
   %seed = 5;
   %chases = 0;
   %rests = 0;
   for (%round = 0; %round < 2500; %round++)
   {
      %seed = (%seed * 75 + 74) % 65537;
      %tx = mClamp(%tx + %seed % 3 - 1, 0, 200);
      %ty = mClamp(%ty + (%seed >> 2) % 3 - 1, 0, 200);
      %count = %guards.getCount();
      for (%k = 0; %k < %count; %k++)
      {
         %state = %guards.getObject(%k).tick(%tx, %ty);
         if (%state $= "chase")
            %chases++;
         else if (%state $= "rest")
            %rests++;
      }
   }
   %sum = 0;
   for (%k = 0; %k < %count; %k++)
   {
      %guard = %guards.getObject(%k);
      %sum = (%sum * 31 + %guard.x * 211 + %guard.y + %guard.stamina + 10000) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %sum SPC %chases SPC %rests SPC %tx SPC %ty);
   echo("time_ms" SPC %time);
   %guards.deleteAllObjects();
   %guards.delete();
}
main();
quit();
