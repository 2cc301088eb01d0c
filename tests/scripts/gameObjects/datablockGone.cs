// A datablock deleted while shapes, static shapes and items of it live (as a script may do, and as
// a server does on a client when it sends the datablock's id with another class): the objects and
// their client copies forget it, answer every method, tick on and are deleted without touching the
// freed datablock. datablockGone.out holds the answers in order.

exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/scriptChecks.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/shapeBase.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/item.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/rigidShape.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/proximityMine.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/pathCamera.cs");
$timeAdvance = 32;
$log = "";
$deleteIn = "";

datablock ShapeBaseData(GoneBoxData : BoxData) {};
datablock StaticShapeData(GoneCrateData : CrateData) {};
datablock ItemData(GoneItemData : DeadItem) {};
datablock ShapeBaseData(SwapData : BoxData) {};
datablock RigidShapeData(GoneRigidData : RigidBox) {};
datablock ProximityMineData(GoneMineData : QuickMine) {};
datablock PathCameraData(GonePathData : PathCamData) {};

new StaticShape(Ground) { dataBlock = GroundData; position = "0 0 -0.4"; scale = "100 100 1"; };
new ShapeBase(Lone) { dataBlock = GoneBoxData; position = "0 0 0"; };
new StaticShape(Still) { dataBlock = GoneCrateData; position = "5 0 0"; };
new Item(Falling) { dataBlock = GoneItemData; position = "10 0 3"; };
new RigidShape(Tumbling) { dataBlock = GoneRigidData; position = "15 0 3"; };
new ProximityMine(Armed) { dataBlock = GoneMineData; position = "20 0 0"; };
new PathCamera(Rail) { dataBlock = GonePathData; position = "25 0 0"; };
Rail.pushBack("25 0 0 1 0 0 0", 1, "Normal", "Spline");
Rail.pushBack("25 10 0 1 0 0 0", 1, "Normal", "Spline");
Lone.playThread(0, "open");
Lone.applyDamage(1);
Lone.setEnergyLevel(5);
rememberNames("Ground Lone Still Falling Tumbling Armed Rail");
copyToLocalClient("Lone Still Falling Tumbling Armed Rail", "deleteTheDatablocks");

// Every method of the objects' classes with arguments a script would give.
$calls = "applyDamage(1)\tapplyRepair(1)\tgetDamageLevel()\tsetDamageLevel(1)\tgetDamagePercent()" TAB
   "getDamageState()\tsetDamageState(\"Destroyed\")\tsetDamageState(\"Enabled\")\tisEnabled()" TAB
   "setDamageVector(\"0 0 1\")\tgetEnergyLevel()\tsetEnergyLevel(3)\tgetEnergyPercent()" TAB
   "getRechargeRate()\tsetRechargeRate(1)\tgetRepairRate()\tsetRepairRate(1)\tsetInvincibleMode(1, 1)" TAB
   "getCameraFov()\tsetCameraFov(60)\tgetDefaultCameraFov()\tgetEyePoint()\tgetEyeVector()" TAB
   "getEyeTransform()\tgetLookAtPoint(100, -1)\tgetAIRepairPoint()\tgetSlotTransform(0)" TAB
   "getVelocity()\tsetVelocity(\"0 0 1\")\tapplyImpulse(\"0 0 0\", \"0 0 1\")" TAB
   "playThread(1, \"open\")\tsetThreadDir(1, false)\tsetThreadTimeScale(1, 2)\tsetThreadPosition(1, 0.5)" TAB
   "pauseThread(1)\tstopThread(1)\tdestroyThread(1)\tplayAudio(0, OneShotSound)\tstopAudio(0)" TAB
   "canCloak()\tsetCloaked(true)\tisCloaked()\tstartFade(100, 0, true)\tsetHidden(false)" TAB
   "setSkinName(\"red\")\tgetSkinName()\tgetModelFile()\tsetMeshHidden(\"box\", true)" TAB
   "setAllMeshesHidden(false)\tgetTargetCount()\tgetTargetName(0)\tdumpMeshVisibility()";
$itemCalls = "isStatic()\tisAtRest()\tisRotating()\tsetCollisionTimeout(Lone)\tgetLastStickyPos()";
$staticCalls = "getPoweredState()\tsetPoweredState(true)";
$rigidCalls = "freezeSim(true)\tfreezeSim(false)\treset()";
$mineCalls = "explode()";
$pathCalls = "setPosition(0.5)\tsetTarget(1)\tsetState(\"forward\")\tpopFront()";

// Calls each of the 'calls' (tab-separated) on 'object', printed under 'label' with the answer of
// those that give one.
function callEach(%label, %object, %calls)
{
   for (%i = 0; %i < getFieldCount(%calls); %i++)
   {
      %call = getField(%calls, %i);
      if (strstr(%call, "get") == 0 || strstr(%call, "is") == 0 || strstr(%call, "can") == 0)
         echo(%label @ "." @ %call @ " = " @ eval("return " @ %object @ "." @ %call @ ";"));
      else
      {
         eval(%object @ "." @ %call @ ";");
         echo(%label @ "." @ %call @ " ran");
      }
   }
}

function deleteTheDatablocks()
{
   $copies = Lone.getClientObject() SPC Still.getClientObject() SPC Falling.getClientObject() SPC
      Tumbling.getClientObject() SPC Armed.getClientObject() SPC Rail.getClientObject();
   GoneBoxData.delete();
   GoneCrateData.delete();
   GoneItemData.delete();
   GoneRigidData.delete();
   GoneMineData.delete();
   GonePathData.delete();
   $log = "";
   %i = 0;
   foreach$ (%name in "Lone Still Falling Tumbling Armed Rail")
   {
      %copy = getWord($copies, %i);
      %i++;
      echo(%name @ " datablock " @ %name.getDataBlock() @ ", copy's " @ %copy.getDataBlock());
      foreach$ (%pair in %name @ ":server" SPC %copy @ ":client")
      {
         %object = getSubStr(%pair, 0, strpos(%pair, ":"));
         %label = %name @ "(" @ getSubStr(%pair, strpos(%pair, ":") + 1, 10) @ ")";
         callEach(%label, %object, $calls);
         if (%name $= "Falling")
            callEach(%label, %object, $itemCalls);
         if (%name $= "Still")
            callEach(%label, %object, $staticCalls);
         if (%name $= "Tumbling")
            callEach(%label, %object, $rigidCalls);
         if (%name $= "Armed")
            callEach(%label, %object, $mineCalls);
         if (%name $= "Rail")
            callEach(%label, %object, $pathCalls);
      }
   }

   // A shape given a datablock of another class keeps none: the one it had may go without harm.
   new ShapeBase(Swapped) { dataBlock = SwapData; position = "0 5 0"; };
   echo("Swapped.setDataBlock(BoxExplosion) = " @ Swapped.setDataBlock(BoxExplosion));
   SwapData.delete();
   callEach("Swapped", Swapped, $calls);
   schedule(0, 0, "tickOn", 0);
}

// Sixty passes of the main loop (a tick each), then rays across the objects and the end.
function tickOn(%passes)
{
   if (%passes < 60)
   {
      schedule(0, 0, "tickOn", %passes + 1);
      return;
   }
   %hit = containerRayCast("-5 0 0.2", "15 0 0.2", $TypeMasks::ShapeBaseObjectType);
   echo("ray across the shapes hits " @ (getWord(%hit, 0) $= "" ? "nothing" : "a shape"));
   echo("the item stayed at " @ rounded(Falling.getPosition()));
   // The callbacks are the datablock's: none comes once it is gone.
   echo("callbacks since the datablocks went: " @ namedLog());
   Lone.delete();
   Still.delete();
   Falling.delete();
   Tumbling.delete();
   if (isObject(Armed))
      Armed.delete();
   Rail.delete();
   Swapped.delete();
   Ground.delete();
   ClientLink.delete();
   echo("all gone");
   quit();
}
