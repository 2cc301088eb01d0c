// The shape methods from script in the host: each method's answer on a box shape made from the
// datablocks of tests/fixtures/gameObjects/shapeBase.cs, the slots 4 and -1 refused with each
// method's failure result, a shape without a shape file, an invincible one, a rider drawing its
// mount's energy, the client's copy over the local connection, and the callbacks the calls raise.
// Every answer is printed as "<call> = <result>"; shapeMethods.out holds the lines in order.

exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/scriptChecks.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/shapeBase.cs");
$log = "";
$deleteIn = "";

// Prints and clears the callbacks logged since the last call.
function showLog()
{
   echo("log: " @ $log);
   $log = "";
}

new ShapeBase(Crate) { dataBlock = BoxData; };

echo("-- damage and repair");
show("Crate.getDamageState()");
show("Crate.applyDamage(0.5); Crate.getDamageLevel()");
show("Crate.applyDamage(0); Crate.applyDamage(-5); Crate.getDamageLevel()");
show("Crate.getDamagePercent()");
show("Crate.setDamageLevel(5); Crate.getDamageLevel()");
show("Crate.setDamageLevel(-1); Crate.getDamageLevel()");
showLog();
show("Crate.setDamageState(\"destroyed\")");
show("Crate.isEnabled() SPC Crate.isDisabled() SPC Crate.isDestroyed()");
show("Crate.setDamageState(\"Destroyed\")");
show("Crate.setDamageState(\"broken\")");
show("Crate.getDamageState()");
show("Crate.setDamageState(\"Disabled\")");
show("Crate.isEnabled() SPC Crate.isDisabled() SPC Crate.isDestroyed()");
show("Crate.setDamageState(\"Enabled\")");
showLog();
show("Crate.applyDamage(1); Crate.applyRepair(5); Crate.getDamageLevel()");
show("Crate.applyRepair(0); Crate.applyRepair(-1); Crate.getDamageLevel()");
show("Crate.setRepairRate(-1); Crate.getRepairRate()");
show("Crate.setRepairRate(0.25); Crate.getRepairRate()");
show("Crate.setRechargeRate(-1); Crate.getRechargeRate()");
run("Crate.setDamageVector(\"0 0 3\")");
run("Crate.setInvincibleMode(2, 1)");
showLog();

echo("-- energy");
show("Crate.getEnergyLevel() SPC Crate.getEnergyPercent()");
show("Crate.setEnergyLevel(50); Crate.getEnergyLevel() SPC Crate.getEnergyPercent()");
show("Crate.setEnergyLevel(-3); Crate.getEnergyLevel() SPC Crate.getEnergyPercent()");
show("Crate.setEnergyLevel(4); Crate.getEnergyLevel() SPC Crate.getEnergyPercent()");

echo("-- camera, flashes and control");
show("Crate.getDefaultCameraFov() SPC Crate.getCameraFov()");
show("Crate.setCameraFov(300); Crate.getCameraFov()");
show("Crate.setCameraFov(-5); Crate.getCameraFov()");
show("Crate.setDamageFlash(2); Crate.getDamageFlash()");
show("Crate.setDamageFlash(-1); Crate.getDamageFlash()");
show("Crate.setWhiteOut(2); Crate.getWhiteOut()");
show("Crate.setWhiteOut(-1); Crate.getWhiteOut()");
show("Crate.getControllingClient() SPC Crate.getControllingObject()");
show("Crate.setVelocity(\"1 2 3\") SPC Crate.getVelocity()");
show("Crate.applyImpulse(\"0 0 0\", \"1 2 3\") SPC Crate.getVelocity()");

echo("-- threads");
show("Crate.playThread(0, \"open\")");
show("Crate.playThread(0, \"open\")");
show("Crate.playThread(0)");
show("Crate.pauseThread(0) SPC Crate.pauseThread(0)");
show("Crate.playThread(0)");
show("Crate.stopThread(0) SPC Crate.stopThread(0)");
show("Crate.playThread(1, \"nothing\")");
show("Crate.playThread(1)");
show("Crate.setThreadDir(0, true) SPC Crate.setThreadDir(0, false) SPC Crate.setThreadDir(0, false)");
show("Crate.setThreadTimeScale(0, 2) SPC Crate.setThreadTimeScale(0, 2)");
show("Crate.setThreadPosition(0, 0.5)");
show("Crate.destroyThread(0) SPC Crate.destroyThread(0)");
show("Crate.stopThread(0) SPC Crate.pauseThread(0) SPC Crate.setThreadDir(0, true)");
show("Crate.setThreadTimeScale(0, 1) SPC Crate.setThreadPosition(0, 0)");

echo("-- sounds");
show("Crate.playAudio(0, OneShotSound) SPC Crate.playAudio(0, OneShotSound)");
show("Crate.playAudio(1, BoxData) SPC Crate.playAudio(1, NoSuchSound)");
show("Crate.stopAudio(0) SPC Crate.stopAudio(0)");

echo("-- slots 4 and -1");
Crate.playThread(2, "spin");
for (%i = 0; %i < 2; %i++)
{
   %slot = getWord("4 -1", %i);
   show("Crate.playThread(" @ %slot @ ", \"spin\") SPC Crate.playThread(" @ %slot @ ")");
   show("Crate.stopThread(" @ %slot @ ") SPC Crate.pauseThread(" @ %slot @ ") SPC Crate.destroyThread(" @ %slot @ ")");
   show("Crate.setThreadDir(" @ %slot @ ", 0) SPC Crate.setThreadTimeScale(" @ %slot @ ", 2) SPC Crate.setThreadPosition(" @ %slot @ ", 0.5)");
   show("Crate.playAudio(" @ %slot @ ", OneShotSound) SPC Crate.stopAudio(" @ %slot @ ")");
}
// The refused calls left the spinning thread playing: resuming it is refused.
show("Crate.playThread(2)");

echo("-- appearance");
show("Crate.canCloak() SPC Crate.isCloaked()");
show("Crate.setCloaked(true); Crate.isCloaked()");
show("Crate.setCloaked(false); Crate.isCloaked()");
run("Crate.startFade(-100, -100, true)");
show("Crate.setHidden(true); Crate.isHidden()");
show("Crate.setHidden(false); Crate.isHidden()");
show("Crate.setShapeName(\"Box one\"); Crate.getShapeName()");
show("Crate.setShapeName(\"\"); Crate.getShapeName()");
show("Crate.setSkinName(\"base=blue\"); Crate.getSkinName()");
show("Crate.setSkinName(\"\"); Crate.getSkinName()");
show("Crate.getModelFile()");
run("Crate.setMeshHidden(\"Lid\", true)");
run("Crate.setMeshHidden(\"NoSuchMesh\", true)");
run("Crate.setAllMeshesHidden(true)");
run("Crate.setAllMeshesHidden(false)");

echo("-- eye, mount points and material targets");
// The box's eye node sits at (0, 0.4, 0.4), mount0 at (0.5, 0, 0), AIRepairNode at (0, -0.5, 0);
// it has no mount3 node, so slot 3 is the object's own transform.
Crate.setTransform("1 2 3 0 0 1 0");
show("Crate.getEyePoint()");
show("Crate.getEyeVector()");
show("Crate.getEyeTransform()");
show("Crate.getSlotTransform(0)");
show("Crate.getSlotTransform(3)");
show("Crate.getSlotTransform(4)");
show("Crate.getSlotTransform(-1)");
show("Crate.getAIRepairPoint()");
// Looking along +y: the near face of a static box stands 4.5 units ahead; its hit reports no
// material, so the answer has four words.
new StaticShape(Ahead) { dataBlock = CrateData; position = "1 7.4 3.4"; };
show("getWord(Crate.getLookAtPoint(), 0) $= Ahead.getId()");
show("getWords(Crate.getLookAtPoint(), 1) SPC getWordCount(Crate.getLookAtPoint())");
show("Crate.getLookAtPoint(4)");
show("Crate.getLookAtPoint(100, 0)");
Ahead.delete();
show("Crate.getTargetCount()");
show("Crate.getTargetName(0)");
show("Crate.getTargetName(-1) $= \"\"");
show("Crate.getTargetName(1) $= \"\"");
new Material(BlueMat) {};
new Material(RedMat) {};
run("Crate.changeMaterial(\"boxMat\", 0, NoSuchMaterial)");
run("Crate.changeMaterial(\"noSuchTarget\", 0, BlueMat)");
show("Crate.changeMaterial(\"boxMat\", 0, BlueMat); BlueMat.mapTo");
show("Crate.changeMaterial(\"boxMat\", BlueMat, RedMat); BlueMat.mapTo SPC RedMat.mapTo");
show("Crate.getTargetName(0)");
run("Crate.setMeshHidden(\"Lid\", true)");
run("Crate.dumpMeshVisibility()");
run("Crate.setMeshHidden(\"Lid\", false)");
Crate.setTransform("0 0 0 0 0 1 0");

echo("-- argument counts");
show("Crate.applyDamage()");
show("Crate.playThread(0, \"open\", 7)");
show("Crate.getDamageState(1, 2, 3)");

echo("-- datablock");
show("BoxData.getDeployTransform(\"1 2 3\", \"0 0 1\")");
show("rounded(BoxData.getDeployTransform(\"0 0 0\", \"1 0 0\"), 3)");
// Placed by that transform, the shape's x axis lies along y, its y axis along z, its z axis along x.
show("Crate.setTransform(BoxData.getDeployTransform(\"0 0 0\", \"1 0 0\")); rounded(Crate.getRightVector(), 3) @ \",\" SPC rounded(Crate.getForwardVector(), 3) @ \",\" SPC rounded(Crate.getUpVector(), 3)");

// Only walls and static shapes are in the way, not the plain shape Crate at the origin. The deployed
// box is shrunk by 10 %, so one that only touches a static box still fits.
show("BoxData.checkDeployPos(\"0 0 0 0 0 1 0\")");
show("BoxData.checkDeployPos(\"0 3 0 0 0 1 0\")");
new StaticShape(Blocker) { dataBlock = CrateData; position = "0 3 0"; };
show("BoxData.checkDeployPos(\"0 3 0 0 0 1 0\")");
show("BoxData.checkDeployPos(\"0 4 0 0 0 1 0\")");
show("BoxData.checkDeployPos(\"0 3.6 0 0 0 1 1.5708\")");
Blocker.delete();

echo("-- energy of a rider");
new ShapeBase(Rider) { dataBlock = RiderData; };
show("Crate.mountObject(Rider, 0); Crate.setEnergyLevel(7); Rider.getEnergyLevel() SPC Rider.getEnergyPercent()");
show("Rider.setEnergyLevel(3); Crate.getEnergyLevel() SPC Rider.getEnergyLevel()");
show("Crate.unmountObject(Rider); Rider.getEnergyLevel() SPC Rider.getEnergyPercent()");
Rider.delete();
Crate.delete();

echo("-- shape without a shape file");
new ShapeBase(Empty) { dataBlock = EmptyData; };
show("Empty.getModelFile()");
show("Empty.playThread(0, \"spin\") SPC Empty.playThread(0)");
show("Empty.getEnergyPercent()");
show("Empty.setEnergyLevel(5); Empty.getEnergyLevel()");
show("Empty.getTargetCount()");
show("Empty.getTargetName(0) $= \"\"");
run("Empty.changeMaterial(\"boxMat\", 0, BlueMat)");
run("Empty.dumpMeshVisibility()");
show("Empty.getAIRepairPoint()");
show("Empty.getSlotTransform(0)");
show("EmptyData.checkDeployPos(\"0 0 0 0 0 1 0\")");
Empty.delete();

echo("-- invincible shape");
new ShapeBase(Shield) { dataBlock = InvincibleBoxData; };
show("Shield.applyDamage(1); Shield.setDamageLevel(1); Shield.getDamageLevel()");
showLog();
Shield.delete();

echo("-- client ghost");
// The client's copy over the local connection: its camera getters answer 0 and the server-only
// setters change nothing.
new ShapeBase(Mirrored) { dataBlock = BoxData; };
Mirrored.setCameraFov(90);
Mirrored.setShapeName("Server name");
copyToLocalClient("Mirrored", "askTheCopy");

function askTheCopy()
{
   $ghost = Mirrored.getClientObject();
   show("$ghost.isClientObject() SPC Mirrored.getCameraFov()");
   show("$ghost.getDefaultCameraFov() SPC $ghost.getCameraFov()");
   show("$ghost.setCameraFov(60); $ghost.getCameraFov() SPC Mirrored.getCameraFov()");
   show("$ghost.setDamageFlash(1); $ghost.setWhiteOut(1); $ghost.getDamageFlash() SPC $ghost.getWhiteOut()");
   show("$ghost.getShapeName()");
   show("$ghost.setShapeName(\"Client name\"); $ghost.getShapeName()");
   show("$ghost.setCloaked(true); $ghost.isCloaked()");
   show("$ghost.playThread(4, \"spin\") SPC $ghost.playThread(0, \"spin\")");
   ClientLink.delete();
   Mirrored.delete();
   quit();
}
