// A script deleting the shape in its own callback, in the host: the step that raised the callback
// ends there, no further callback comes for the deleted shape, and the program goes on. Cases that
// need ticks (a sequence's end, items meeting the ground) run one after another, one pass of the
// main loop a tick. deleteInCallbacks.out holds the logs in order.

exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/scriptChecks.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/shapeBase.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/item.cs");
$timeAdvance = 32;

// Runs 'statement' on a new shape named Victim of 'data' with $deleteIn set to 'callback'; prints
// the callbacks logged and whether the shape is gone.
function deleteOnce(%callback, %data, %statement)
{
   new ShapeBase(Victim) { dataBlock = %data; };
   rememberNames("Victim");
   $log = "";
   $deleteIn = %callback;
   eval(%statement);
   $deleteIn = "";
   echo(%callback @ ": " @ namedLog() @ " gone " @ !isObject(Victim));
   if (isObject(Victim))
      Victim.delete();
}

echo("-- at once");
deleteOnce("onDamage", BoxData, "Victim.applyDamage(0.5); Victim.applyDamage(0.5);");
// Enabled straight to Destroyed raises onDisabled and then onDestroyed: deleted in the first, the
// second does not come.
deleteOnce("onDisabled", BoxData, "Victim.setDamageState(Destroyed);");
deleteOnce("onDestroyed", BoxData, "Victim.setDamageState(Destroyed); Victim.setDamageState(Enabled);");
deleteOnce("onEnabled", BoxData, "Victim.setDamageState(Disabled); Victim.setDamageState(Enabled);");

// The cases over ticks: each starts, runs its ticks, then prints its log.
$cases = "onEndSequence itemOnCollision groundOnCollision otherOnCollision onStickyCollision";
$case = -1;
$ticks = 0;

function startCase(%name)
{
   $log = "";
   $deleteIn = "";
   $deleteOtherIn = "";
   new StaticShape(Ground) { dataBlock = GroundData; position = "0 0 -0.4"; scale = "100 100 1"; };
   switch$ (%name)
   {
      case "onEndSequence":
         // "open" lasts a second: about 31 ticks.
         new ShapeBase(Victim) { dataBlock = BoxData; };
         $deleteIn = "onEndSequence";
         Victim.playThread(0, "open");
      case "itemOnCollision":
         new Item(Victim) { dataBlock = DeadItem; position = "0 0 0.5"; };
         $deleteIn = "onCollision";
      case "groundOnCollision":
         // The ground deletes itself when told of the item; the item's own callback came first.
         new Item(Victim) { dataBlock = DeadItem; position = "0 0 0.5"; };
         $deleteOnlyGround = true;
      case "otherOnCollision":
         // The item's callback deletes the ground: the ground is told nothing.
         new Item(Victim) { dataBlock = DeadItem; position = "0 0 0.5"; };
         $deleteOtherIn = "onCollision";
      case "onStickyCollision":
         new Item(Victim) { dataBlock = StickyItem; position = "0 0 0.5"; };
         $deleteIn = "onStickyCollision";
   }
   rememberNames("Victim Ground");
}

function endCase(%name)
{
   echo(%name @ ": " @ namedLog() @ " gone " @ !isObject(Victim) SPC !isObject(Ground));
   $deleteIn = "";
   $deleteOtherIn = "";
   $deleteOnlyGround = false;
   if (isObject(Victim))
      Victim.delete();
   if (isObject(Ground))
      Ground.delete();
}

// The ground's datablock deletes only the ground in groundOnCollision.
function StaticShapeData::onCollision(%this, %obj, %col, %vec, %len)
{
   if ($deleteOnlyGround)
   {
      $log = $log @ "onCollision " @ %obj SPC %col SPC %len @ ";";
      %obj.delete();
      return;
   }
   Parent::onCollision(%this, %obj, %col, %vec, %len);
}

function nextTick()
{
   if ($case >= 0 && $ticks < 60)
   {
      $ticks++;
      schedule(0, 0, "nextTick");
      return;
   }
   if ($case >= 0)
      endCase(getWord($cases, $case));
   $case++;
   if ($case >= getWordCount($cases))
   {
      quit();
      return;
   }
   $ticks = 0;
   startCase(getWord($cases, $case));
   schedule(0, 0, "nextTick");
}
echo("-- over ticks");
schedule(0, 0, "nextTick");
