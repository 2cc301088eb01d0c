// Editing a shape from script through its TSShapeConstructor: tables of edits and their answers,
// the change set written into the shape's script file, and the replay when the shape loads again.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "shapeEdit";

function readWhole(%path)
{
   %file = new FileObject();
   %text = "";
   if (%file.openForRead(%path))
      while (!%file.isEOF())
         %text = %text @ %file.readLine() @ "\n";
   %file.delete();
   return %text;
}

check($pref::TSShapeConstructor::CubeShapePath $= "core/art/shapes/unit_cube.dts", "the cube's path preference");
check($pref::TSShapeConstructor::SphereShapePath $= "core/art/shapes/unit_sphere.dts", "the sphere's path preference");
check($pref::TSShapeConstructor::CapsuleShapePath $= "core/art/shapes/unit_capsule.dts", "the capsule's path preference");

$fixtures = getWorkingDirectory() @ "/../../fixtures/ts";
$dir = getTemporaryDirectory() @ "/shapeEdit";
createPath($dir @ "/");
check(pathCopy($fixtures @ "/editable.dts", $dir @ "/thing.dts", false), "copy the shape");
%script = new FileObject();
%script.openForWrite($dir @ "/thing.cs");
%script.writeLine("// declared beside the shape");
%script.writeLine("if (!isObject(ThingShape)) new TSShapeConstructor(ThingShape) { baseShape = \"./thing.dts\"; };");
%script.close();
%script.delete();

new DedavudeZozoroz(ShapeMatch);
precacheShapeFile($dir @ "/thing.dts");
check(isObject(ThingShape), "the shape's script declared its constructor");
check(ThingShape.getNodeCount() == 3, "bound at load: " @ ThingShape.getNodeCount());

// --- answers of single edits: method, arguments (TAB-separated), expected answer --------------------
$edit[0] = "renameNode\troot\tROOT\t1";
$edit[1] = "renameNode\tROOT\tmid\t0";
$edit[2] = "renameObject\tBox\tmid\t1";
$edit[3] = "renameObject\tmid\tBox\t1";
$edit[4] = "addNode\thand\tmid\t1";
$edit[5] = "addNode\thand\t\t0";
$edit[6] = "addNode\tlost\tnobody\t0";
$edit[7] = "setNodeParent\troot\thand\t0";
$edit[8] = "setNodeParent\thand\t\t1";
$edit[9] = "setMeshType\tBox8\tbillboardzaxis\t1";
$edit[10] = "setMeshType\tBox8\tBillboard\t0";
$edit[11] = "setMeshType\tBox8\tnormal\t1";
$edit[12] = "setMeshMaterial\tBox2\tblue\t1";
$edit[13] = "setMeshMaterial\tNothing2\tblue\t0";
$edit[14] = "addSequence\twalk\twalk_short\t1";
$edit[15] = "addSequence\twalk\twalk_short\t0";
$edit[16] = "setSequenceCyclic\twalk\t1\t1";
$edit[17] = "addTrigger\twalk_short\t1\t3\t1";
$edit[18] = "addTrigger\twalk_short\t9\t3\t0";
$edit[19] = "removeTrigger\twalk_short\t1\t3\t1";
$edit[20] = "removeSequence\tnothing\t0";
$edit[21] = "removeObject\tPanel\t1";
$edit[22] = "removeMesh\tPanel32\t0";
for (%i = 0; $edit[%i] !$= ""; %i++)
{
   %row = $edit[%i];
   %count = getFieldCount(%row);
   %method = getField(%row, 0);
   %expected = getField(%row, %count - 1);
   %a1 = getField(%row, 1);
   %a2 = getField(%row, 2);
   %a3 = getField(%row, 3);
   if (%count == 3)
      %got = ThingShape.call(%method, %a1);
   else if (%count == 4)
      %got = ThingShape.call(%method, %a1, %a2);
   else
      %got = ThingShape.call(%method, %a1, %a2, %a3);
   check(%got == %expected, "edit " @ %i @ " (" @ %method @ "): " @ %got);
}
check(ThingShape.getNodeParentName("hand") $= "", "hand moved to the root level");
check(ThingShape.getMeshType("Box8") $= "normal", "mesh type back to normal");
check(ThingShape.getMeshMaterial("Box2") $= "blue", "material set");
check(ThingShape.getSequenceFrameCount("walk_short") == 3, "the copy has walk's frames");
check(ThingShape.getTriggerCount("walk_short") == 1, "one trigger left: " @ ThingShape.getTriggerCount("walk_short"));
check(ThingShape.getObjectIndex("Panel") == -1, "Panel removed");

// --- the change set in the script file, and its replay ----------------------------------------------
ThingShape.setSequencePriority("walk_short", 2.9);
ThingShape.setSequenceGroundSpeed("walk", "0 3 0");
%first = $dir @ "/first.txt";
ThingShape.dumpShape(%first);
ThingShape.writeChangeSet();
%written = readWhole($dir @ "/thing.cs");
check(strstr(%written, "// declared beside the shape\n") == 0, "the file's first line is kept: " @ %written);
check(strstr(%written, "function ThingShape::onLoad(%this)\n{\n") > 0, "the onLoad function: " @ %written);
check(strstr(%written, "   %this.removeObject(\"Panel\");\n") > 0, "the removal is written");
ThingShape.writeChangeSet();
check(readWhole($dir @ "/thing.cs") $= %written, "writing twice gives the same file");

ShapeMatch.delete();
check(ThingShape.getNodeCount() == 0, "released with its last holder");
new DedavudeZozoroz(ShapeMatch);
precacheShapeFile($dir @ "/thing.dts");
check(ThingShape.getNodeCount() == 4, "bound again with the edits replayed: " @ ThingShape.getNodeCount());
%second = $dir @ "/second.txt";
ThingShape.dumpShape(%second);
check(readWhole(%second) $= readWhole(%first), "the replayed shape dumps as the edited one");
check(ThingShape.getSequencePriority("walk_short") == 2, "priority replayed");

// --- a level removed from every object: Col, after Box, holds the level's only mesh -------------------
check(ThingShape.addMesh("Col8", $dir @ "/thing.dts", "Box8"), "Box8 copied into Col");
check(ThingShape.removeMesh("Box8"), "Box keeps an empty slot at size 8");
check(ThingShape.removeDetailLevel(8), "the level of size 8 removed");
check(ThingShape.getMeshCount("Box") == 2, "Box keeps two meshes: " @ ThingShape.getMeshCount("Box"));
check(ThingShape.getMeshName("Box", 1) $= "Box 2", "Box2 is kept: " @ ThingShape.getMeshName("Box", 1));

// --- limits --------------------------------------------------------------------------------------
for (%n = ThingShape.getNodeCount(); %n < 2048; %n++)
   ThingShape.addNode("n" @ %n, "");
check(ThingShape.getNodeCount() == 2048, "2048 nodes");
check(!ThingShape.addNode("oneTooMany", ""), "the 2049th node is refused");

ShapeMatch.delete();
ThingShape.delete();
if (!$failed)
   quit();
