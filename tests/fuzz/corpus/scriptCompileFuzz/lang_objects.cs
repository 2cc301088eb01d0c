// lang_objects.cs
new ScriptObject(Hero1) {
   class = "Hero";
   hp = 100;
};
function Hero::hurt(%this, %amount)
{
   %this.hp -= %amount;
   return %this.hp;
}
echo(Hero1.hurt(30) SPC Hero1.hp SPC Hero1.getClassName());
new ScriptObject(Hero1);
function greet(%who) { return "Hi" SPC %who; }
package Loud {
   function greet(%who) { return strupr(Parent::greet(%who)) @ "!"; }
};
echo(greet("bob"));
activatePackage(Loud);
echo(greet("bob") SPC getPackageList());
deactivatePackage(Loud);
echo(greet("bob"));
datablock SimDataBlock(FastData) { speed = 10; };
datablock SimDataBlock(FastData) { speed = 20; };
echo(FastData.speed);
datablock ScriptObject(FastData) { };
%set = new SimSet();
%set.add(Hero1);
foreach (%obj in %set)
   echo(%obj.getName() SPC %obj.hp);
Hero1.delete();
echo(isObject(Hero1) SPC %set.getCount());
