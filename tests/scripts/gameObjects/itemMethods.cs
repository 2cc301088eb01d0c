// Static shapes and items from script in the host, on the datablocks of
// tests/fixtures/gameObjects/shapeBase.cs and item.cs: the datablock defaults, the powered state,
// the item methods with their refusals, and items falling onto a ground until they rest or stick.
// Every answer is printed as "<call> = <result>"; itemMethods.out holds the lines in order.

exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/scriptChecks.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/shapeBase.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/item.cs");
$log = "";
$deleteIn = "";

echo("-- item datablock");
datablock ItemData(PlainItem) {};
show("PlainItem.friction SPC PlainItem.elasticity SPC PlainItem.sticky SPC PlainItem.gravityMod SPC PlainItem.maxVelocity");
show("PlainItem.lightType SPC PlainItem.lightColor SPC PlainItem.lightTime SPC PlainItem.lightRadius");
show("PlainItem.lightOnlyStatic SPC PlainItem.simpleServerCollision");
show("PlainItem.shadowEnable SPC PlainItem.drag SPC PlainItem.density");
show("PlainItem.lightType = \"PulsingLight\"; PlainItem.lightType");

echo("-- static shape");
// The ground: the item box stretched flat, its top at z = 0.
new StaticShape(Ground) { dataBlock = GroundData; position = "0 0 -0.4"; scale = "100 100 1"; };
show("Ground.getPoweredState()");
show("Ground.setPoweredState(\"TRUE\"); Ground.getPoweredState()");
show("Ground.setPoweredState(\"false\"); Ground.getPoweredState()");
show("Ground.setPoweredState(\"2.5\"); Ground.getPoweredState()");
show("Ground.setPoweredState(\"abc\"); Ground.getPoweredState()");
show("Ground.setPoweredState(\"1\"); Ground.getPoweredState()");
show("Ground.setPoweredState(\"0\"); Ground.getPoweredState()");
new StaticShape(Crate) { dataBlock = CrateData; position = "50 50 0"; };
// CrateData's "dynamicType" 0x1000001 adds only its low 24 bits.
show("(Crate.getType() & 0x1000000) SPC (Crate.getType() & 1)");
show("Crate.getDamageState() SPC Crate.getModelFile()");

echo("-- item methods");
new Item(Loose) { dataBlock = DeadItem; position = "20 0 0"; };
show("Loose.isStatic() SPC Loose.isRotating()");
show("Loose.getLastStickyPos() @ \",\" SPC Loose.getLastStickyNormal()");
// The argument is an object id: a name reads as 0.
show("Loose.setCollisionTimeout(Ground.getId())");
show("Loose.setCollisionTimeout(Crate.getId()) SPC Loose.setCollisionTimeout(Crate)");
show("Loose.setCollisionTimeout(0) SPC Loose.setCollisionTimeout(99999) SPC Loose.setCollisionTimeout(PlainItem.getId())");
show("Loose.setCollisionTimeout()");
new Item(Still) { dataBlock = DeadItem; static = true; rotate = true; position = "30 0 1"; };
show("Still.isStatic() SPC Still.isRotating() SPC Still.isAtRest()");
new Item(Thrown) { dataBlock = FastItem; position = "40 0 1"; };
show("Thrown.setVelocity(\"0 0 100\") SPC Thrown.getVelocity() SPC Thrown.isAtRest()");
show("Thrown.applyImpulse(\"9 9 9\", \"4 0 0\") SPC Thrown.getVelocity()");
Thrown.delete();
Still.delete();
// An item needs an item datablock: the object is not made.
%wrong = new Item(Wrong) { dataBlock = BoxData; };
show("isObject(Wrong)");

echo("-- falling items");
// One pass of the main loop is one tick. Each item starts half a unit above the ground.
$timeAdvance = 32;
new Item(Dropped) { dataBlock = DeadItem; position = "0 0 0.5"; };
new Item(Stuck) { dataBlock = StickyItem; position = "5 0 0.5"; };
$ticks = 0;
function fall()
{
   $ticks++;
   if ($ticks < 40)
   {
      schedule(0, 0, "fall");
      return;
   }
   show("Dropped.isAtRest() SPC rounded(Dropped.getPosition()) SPC rounded(Dropped.getVelocity())");
   show("Stuck.isAtRest() SPC rounded(Stuck.getPosition())");
   show("rounded(getWords(Stuck.getLastStickyPos(), 0, 1)) SPC (mAbs(getWord(Stuck.getLastStickyPos(), 2)) < 0.01) @ \",\" SPC rounded(Stuck.getLastStickyNormal())");
   rememberNames("Loose Dropped Stuck Ground");
   echo("log: " @ namedLog());
   Dropped.delete();
   Loose.delete();
   Crate.delete();

   echo("-- client copies");
   // Over the local connection the client's copies answer the client's defaults.
   Ground.setPoweredState(true);
   copyToLocalClient("Ground Stuck", "askTheCopies");
}

function askTheCopies()
{
   $groundCopy = Ground.getClientObject();
   $stuckCopy = Stuck.getClientObject();
   show("Ground.getPoweredState() SPC $groundCopy.getPoweredState()");
   show("$groundCopy.setPoweredState(false); Ground.getPoweredState() SPC $groundCopy.getPoweredState()");
   show("$stuckCopy.getLastStickyPos() @ \",\" SPC $stuckCopy.getLastStickyNormal()");
   show("$stuckCopy.isStatic() SPC $stuckCopy.isRotating()");
   ClientLink.delete();
   Stuck.delete();
   Ground.delete();
   quit();
}
schedule(0, 0, "fall");
