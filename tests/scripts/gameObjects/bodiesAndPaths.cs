// Rigid shapes, proximity mines and path cameras from script in the host, on the datablocks of
// tests/fixtures/gameObjects: datablock defaults and corrections, the rigid shape's methods and
// their argument counts, a mine exploded by script, and a path camera driven along its knots.
// Every answer is printed as "<call> = <result>"; bodiesAndPaths.out holds the lines in order.

exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/scriptChecks.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/shapeBase.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/rigidShape.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/proximityMine.cs");
exec(getWorkingDirectory() @ "/../../fixtures/gameObjects/pathCamera.cs");
$log = "";
$deleteIn = "";

echo("-- rigid shape datablock");
// The default drag force is raised to 0.01 with a warning.
datablock RigidShapeData(PlainRigid) { shapeFile = "shapes/itemBox.dts"; };
show("PlainRigid.bodyRestitution SPC PlainRigid.bodyFriction SPC PlainRigid.minImpactSpeed SPC PlainRigid.integration");
show("PlainRigid.collisionTol SPC PlainRigid.contactTol SPC PlainRigid.dragForce SPC PlainRigid.vertFactor");
show("PlainRigid.cameraRoll SPC PlainRigid.splashFreqMod SPC PlainRigid.splashVelEpsilon");
show("PlainRigid.shadowEnable SPC PlainRigid.drag SPC PlainRigid.density");

echo("-- rigid shape methods");
new RigidShape(Tumbler) { dataBlock = RigidBox; position = "0 0 50"; };
show("(Tumbler.getType() & $TypeMasks::VehicleObjectType) != 0");
run("Tumbler.freezeSim(true)");
run("Tumbler.freezeSim()");
run("Tumbler.reset()");
show("Tumbler.getVelocity()");
// A rigid shape needs a rigid shape datablock: the object is not made.
%wrong = new RigidShape(WrongRigid) { dataBlock = BoxData; };
show("isObject(WrongRigid)");
Tumbler.delete();

echo("-- proximity mine");
new ProximityMine(Mine) { dataBlock = QuickMine; static = true; position = "5 0 0"; };
show("Mine.isStatic()");
run("Mine.explode()");
run("Mine.explode()");
echo("log: " @ $log);
Mine.delete();

echo("-- path camera");
new PathCamera(Flyer) { dataBlock = PathCamData; };
show("Flyer.getPosition()");
run("Flyer.pushBack(\"10 0 700 0 0 1 0\")");
run("Flyer.pushFront(\"-10 0 700 0 0 1 0\", 2, \"Kink\", \"Spline\")");
run("Flyer.setPosition(0.5)");
show("rounded(Flyer.getPosition())");
run("Flyer.setPosition(99)");
show("rounded(Flyer.getPosition())");
run("Flyer.setState(\"Backward\")");
run("Flyer.setTarget()");
run("Flyer.popFront()");
run("Flyer.reset()");
run("Flyer.pushBack()");
run("Flyer.pushBack(\"0 0 700 0 0 1 0\", 1, \"Normal\", \"Linear\", 1)");
run("Flyer.pushFront()");
run("Flyer.pushFront(\"0 0 700 0 0 1 0\", 1, \"Normal\", \"Linear\", 1)");
// popFront's count of none is not enforced.
run("Flyer.popFront(1, 2)");
run("Flyer.reset(1, 2)");
run("Flyer.setPosition(1, 2)");
run("Flyer.setState(\"forward\", 2)");
run("Flyer.setTarget(1, 2)");
Flyer.delete();
quit();
