// b42_behaviour.cs: a behaviour tree of ScriptObjects (selectors, sequences, an inverter,
// conditions and actions, each a class namespace whose methods end in Parent:: calls up the
// chain) ticked for a band of units every turn, the nodes' states given as words.
function BTNode::tick(%this, %unit)
{
   %this.ticks++;
   %status = %this.run(%unit);
   if (%status $= "success")
      %this.wins++;
   return %status;
}

function BTNode::run(%this, %unit)
{
   return "failure";
}

function Composite::add(%this, %child)
{
   %this.child[%this.count] = %child;
   %this.count++;
   return %this;
}

function Selector::run(%this, %unit)
{
   for (%i = 0; %i < %this.count; %i++)
   {
      %status = %this.child[%i].tick(%unit);
      if (%status !$= "failure")
         return %status;
   }
   return Parent::run(%this, %unit);
}

function Sequence::run(%this, %unit)
{
   for (%i = 0; %i < %this.count; %i++)
   {
      %status = %this.child[%i].tick(%unit);
      if (%status !$= "success")
         return %status;
   }
   return "success";
}

function Inverter::run(%this, %unit)
{
   switch$ (%this.child[0].tick(%unit))
   {
      case "success":
         return "failure";
      case "failure":
         return "success";
   }
   return "running";
}

function Condition::run(%this, %unit)
{
   return %this.holds(%unit) ? "success" : "failure";
}

function IsHurt::holds(%this, %unit)
{
   return %unit.health < %this.below;
}

function EnemyNear::holds(%this, %unit)
{
   %gap = %unit.place - $enemyPlace[%unit.side];
   return %gap * %gap <= %this.range * %this.range;
}

function HasAmmo::holds(%this, %unit)
{
   return %unit.ammo > 0;
}

// Every action costs stamina; a tired unit's action is still running.
function Action::run(%this, %unit)
{
   %this.used++;
   %unit.stamina -= %this.cost;
   if (%unit.stamina < 0)
   {
      %unit.stamina += 12;
      return "running";
   }
   %unit.last = %this.label;
   return "success";
}

function Heal::run(%this, %unit)
{
   %unit.health = %unit.health + 9 > 100 ? 100 : %unit.health + 9;
   return Parent::run(%this, %unit);
}

function Shoot::run(%this, %unit)
{
   %unit.ammo--;
   %unit.score += 3;
   $enemyPlace[%unit.side] = ($enemyPlace[%unit.side] * 5 + 3) % 41;
   return Parent::run(%this, %unit);
}

function Reload::run(%this, %unit)
{
   %unit.ammo += 4;
   return Parent::run(%this, %unit);
}

function Advance::run(%this, %unit)
{
   %unit.place += %unit.place < $enemyPlace[%unit.side] ? 1 : -1;
   %unit.health -= %unit.place % 4;
   return Parent::run(%this, %unit);
}

function node(%class, %label)
{
   return new ScriptObject() { class = %class; label = %label; count = 0; ticks = 0; wins = 0; used = 0; };
}

function main()
{
   %start = getRealTime();
   linkNamespaces("BTNode", "ScriptObject");
   linkNamespaces("Composite", "BTNode");
   linkNamespaces("Selector", "Composite");
   linkNamespaces("Sequence", "Composite");
   linkNamespaces("Inverter", "Composite");
   linkNamespaces("Condition", "BTNode");
   linkNamespaces("Action", "BTNode");
   foreach$ (%kind in "IsHurt EnemyNear HasAmmo")
      linkNamespaces(%kind, "Condition");
   foreach$ (%kind in "Heal Shoot Reload Advance")
      linkNamespaces(%kind, "Action");

   %hurt = node("IsHurt", "hurt");
   %hurt.below = 40;
   %near = node("EnemyNear", "near");
   %near.range = 3;
   %heal = node("Heal", "heal");
   %heal.cost = 5;
   %shoot = node("Shoot", "shoot");
   %shoot.cost = 2;
   %reload = node("Reload", "reload");
   %reload.cost = 3;
   %advance = node("Advance", "advance");
   %advance.cost = 1;
   %ammo = node("HasAmmo", "ammo");
   %noAmmo = node("Inverter", "noAmmo").add(%ammo);
   %root = node("Selector", "root")
              .add(node("Sequence", "mend").add(%hurt).add(%heal))
              .add(node("Sequence", "fight").add(%near).add(%ammo).add(%shoot))
              .add(node("Sequence", "arm").add(%noAmmo).add(%reload))
              .add(%advance);

   %units = 30;
   for (%i = 0; %i < %units; %i++)
   {
      $unit[%i] = new ScriptObject() {
         side = %i % 3; place = %i % 41; health = 50 + %i; ammo = %i % 4; stamina = 20; score = 0; last = "";
      };
   }
   for (%side = 0; %side < 3; %side++)
      $enemyPlace[%side] = 10 + %side * 9;

   %check = 0;
   for (%turn = 0; %turn < 2500; %turn++)
   {
      for (%i = 0; %i < %units; %i++)
      {
         %unit = $unit[%i];
         %status = %root.tick(%unit);
         %check = (%check * 7 + strlen(%status) + strlen(%unit.last)) % 65521;
      }
   }
   %score = 0;
   for (%i = 0; %i < %units; %i++)
      %score += $unit[%i].score;
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %score SPC %root.ticks SPC %root.wins SPC %shoot.used SPC %heal.used SPC
        %advance.used SPC $unit[7].last);
   echo("time_ms" SPC %time);
}
main();
quit();
