// A shape script's constructor binds to its shape in a process without a match: a shape file and a
// COLLADA document loaded by a static shape both reach their constructors.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "shapeWithoutMatch";

$fixtures = getWorkingDirectory() @ "/../../fixtures";
$dir = getTemporaryDirectory() @ "/shapeWithoutMatch";
createPath($dir @ "/");
fileDelete($dir @ "/limb.cached.dts");
check(pathCopy($fixtures @ "/ts/editable.dts", $dir @ "/editable.dts", false), "copy the shape");
check(pathCopy($fixtures @ "/collada/limb.dae", $dir @ "/limb.dae", false), "copy the limb");

new TSShapeConstructor(LoneDts) { baseShape = $dir @ "/editable.dts"; };
new TSShapeConstructor(LoneDae) { baseShape = $dir @ "/limb.dae"; };
check(LoneDts.getNodeCount() == 0, "not bound before the load");
%dts = new TSStatic() { shapeName = $dir @ "/editable.dts"; };
%dae = new TSStatic() { shapeName = $dir @ "/limb.dae"; };
check(LoneDts.getNodeCount() == 3, "the shape's nodes: " @ LoneDts.getNodeCount());
check(LoneDae.getNodeCount() == 3, "the limb's nodes: " @ LoneDae.getNodeCount());
check(isFile($dir @ "/limb.cached.dts"), "the limb's cache");
%dts.delete();
%dae.delete();
quit();
