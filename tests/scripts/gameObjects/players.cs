// Players from script in the host, on the datablocks of tests/fixtures/gameObjects/player.cs: the
// datablock's defaults and preload corrections, the "$player::" variables, the pose enumeration,
// every method of Player with its argument counts, the state, pose, damage-location and death
// animation queries, control objects with a refused loop, and a held gun's muzzle against a wall.
// Every answer is printed as "<call> = <result>"; players.out holds the lines in order.

exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/scriptChecks.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/shapeBase.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/player.cs");
$log = "";
$deleteIn = "";

echo("-- datablock");
datablock PlayerData(PlainBiped) { shapeFile = "shapes/biped.dts"; };
show("PlainBiped.pickupRadius SPC PlainBiped.maxTimeScale SPC PlainBiped.renderFirstPerson");
show("PlainBiped.minLookAngle SPC PlainBiped.maxLookAngle SPC PlainBiped.maxFreelookAngle");
show("PlainBiped.maxStepHeight SPC PlainBiped.runForce SPC PlainBiped.maxForwardSpeed SPC PlainBiped.runSurfaceAngle");
show("PlainBiped.jumpForce SPC PlainBiped.minJumpSpeed SPC PlainBiped.maxJumpSpeed SPC PlainBiped.jumpDelay");
show("PlainBiped.maxProneForwardSpeed SPC PlainBiped.maxProneBackwardSpeed SPC PlainBiped.maxProneSideSpeed");
show("PlainBiped.boundingBox @ \" / \" @ PlainBiped.crouchBoundingBox @ \" / \" @ PlainBiped.proneBoundingBox");
show("PlainBiped.mass SPC PlainBiped.drag SPC PlainBiped.density SPC PlainBiped.maxEnergy SPC PlainBiped.shadowSize");
show("PlainBiped.groundImpactShakeAmp SPC PlainBiped.splashAngle SPC PlainBiped.bubbleEmitTime");
datablock PlayerData(ClampedBiped : PlainBiped) { jumpDelay = 200; minJumpSpeed = 1000; maxJumpSpeed = 1000; pickupRadius = 5; };
show("ClampedBiped.jumpDelay SPC ClampedBiped.maxJumpSpeed SPC ClampedBiped.pickupRadius");

echo("-- groups and fields that are not numbers");
// The datablock's own groups come first, then ShapeBaseData's; a field in the wrong group moves
// in the editor's inspector, and a renamed sound field silently stops naming its track.
new FieldBrushObject(Brush);
show("Brush.queryGroups(PlainBiped)");
show("Brush.queryFields(PlainBiped, \"Movement:_Prone Falling\")");
show("Brush.queryFields(PlainBiped, \"Interaction:_Sounds\")");
show("Brush.queryFields(PlainBiped, \"First_Person_Arms Third_Person\")");
show("PlainBiped.shadowEnable SPC PlainBiped.shadowProjectionDistance SPC PlainBiped.transitionToLand SPC PlainBiped.allowImageStateAnimation");
show("\"[\" @ PlainBiped.physicsPlayerType @ \"][\" @ PlainBiped.imageAnimPrefix @ \"][\" @ PlainBiped.imageAnimPrefixFP @ \"][\" @ PlainBiped.shapeNameFP[3] @ \"]\"");
show("\"[\" @ PlainBiped.footPuffEmitter @ \"][\" @ PlainBiped.dustEmitter @ \"][\" @ PlainBiped.decalData @ \"][\" @ PlainBiped.splash @ \"][\" @ PlainBiped.splashEmitter[2] @ \"][\" @ PlainBiped.exitingWater @ \"]\"");
Brush.delete();

echo("-- variables");
show("$player::renderMyPlayer SPC $player::renderMyItems SPC $player::renderCollision");
show("$player::minWarpTicks SPC $player::maxWarpTicks SPC $player::maxPredictionTicks SPC $player::maxImpulseVelocity");
show("$player::jumpTrigger SPC $player::crouchTrigger SPC $player::proneTrigger SPC $player::sprintTrigger");
show("$player::imageTrigger0 SPC $player::imageTrigger1 SPC $player::jumpJetTrigger SPC $player::vehicleDismountTrigger");

echo("-- player");
new Player(Walker) { dataBlock = PlainBiped; position = "0 0 10"; };
show("(Walker.getType() & $TypeMasks::PlayerObjectType) != 0");
show("Walker.getPose() SPC Walker.getState() SPC Walker.getNumDeathAnimations()");
show("Walker.getDamageLocation(\"-0.2 0.2 12.1\")");
show("Walker.getDamageLocation(\"0.2 0.2 11\")");
show("Walker.getDamageLocation(\"0 0.2 11.5\")");
show("Walker.getDamageLocation(\"0.2 -0.2 40\")");
show("Walker.setActionThread(\"wave\")");
show("Walker.setActionThread(\"root\")");
show("Walker.setActionThread(\"wave\", true, false)");
show("Walker.setArmThread(\"wave\")");
show("Walker.setArmThread(\"nothing\")");
run("Walker.allowAllPoses()");
run("Walker.allowJumping(false)");
run("Walker.allowJetJumping(false)");
run("Walker.allowSprinting(false)");
run("Walker.allowCrouching(false)");
run("Walker.allowProne(false)");
run("Walker.allowSwimming(false)");
run("Walker.allowJumping()");
run("Walker.setActionThread()");
run("Walker.getDamageLocation()");
show("Walker.checkDismountPoint(\"0 0 10\", \"0 5 10\")");
run("Walker.checkDismountPoint(\"0 0 10\")");

echo("-- argument counts");
// Methods of one argument take exactly one; the queries without arguments take any number.
run("Walker.allowCrouching()");
run("Walker.allowJetJumping(true, 1)");
run("Walker.allowProne()");
run("Walker.allowSprinting(true, 1)");
run("Walker.allowSwimming()");
run("Walker.checkDismountPoint(\"0 0 10\", \"0 5 10\", 1)");
run("Walker.getDamageLocation(\"0 0 11\", 1)");
run("Walker.setActionThread(\"wave\", true, false, 1)");
run("Walker.setArmThread()");
run("Walker.setArmThread(\"wave\", 1)");
run("Walker.setControlObject()");
run("Walker.setControlObject(Walker, 1)");
show("Walker.getPose(1, 2) SPC Walker.getState(1) SPC Walker.getNumDeathAnimations(1) SPC Walker.getControlObject(1)");
run("Walker.allowAllPoses(1, 2)");
run("Walker.clearControlObject(1)");

echo("-- control objects");
new Player(Rider) { dataBlock = PlainBiped; position = "5 0 10"; };
new StaticShape(Cart) { dataBlock = CrateData; position = "10 0 10"; };
show("Walker.getControlObject()");
show("Walker.setControlObject(Rider)");
show("Walker.getControlObject() == Rider.getId()");
show("Rider.setControlObject(Walker)");
show("Walker.setControlObject(NoSuchObject)");
show("Walker.getControlObject()");
show("Walker.setControlObject(Cart)");
run("Walker.clearControlObject()");
show("Walker.getControlObject()");
echo("log: " @ $log);

echo("-- weapons");
// The gun's mount is at the biped's "mount0" (0.4, 0.3, 1.2), its retraction point 1 unit ahead and
// its muzzle 1.2 ahead; a wall across y = 1.1 holds the muzzle there.
datablock ShapeBaseImageData(ScriptRifle) { shapeFile = "shapes/gun.dts"; };
new Player(Gunner) { dataBlock = PlainBiped; position = "20 0 10"; };
show("Gunner.mountImage(ScriptRifle, 0)");
show("rounded(Gunner.getMuzzlePoint(0)) SPC \"/\" SPC rounded(Gunner.getMuzzleVector(0))");
new TSStatic(GunWall) { shapeName = "shapes/itemBox.dts"; collisionType = "Bounds"; position = "20 1.15 9"; scale = "10 0.25 20"; };
show("rounded(Gunner.getMuzzlePoint(0)) SPC \"/\" SPC rounded(Gunner.getMuzzleVector(0))");
run("Gunner.setDamageState(\"Disabled\")");
show("rounded(Gunner.getMuzzlePoint(0))");
GunWall.delete();
Gunner.delete();
Walker.delete();
Rider.delete();
Cart.delete();
quit();
