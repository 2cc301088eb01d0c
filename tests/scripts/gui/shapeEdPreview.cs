// The shape editor's preview as the shape editor's scripts drive it, on a canvas of the null device:
// loading a model (and failing to), thread slots with their sequences and fields, the position and
// detail callbacks of a frame, mounted shapes, the camera methods and an export to COLLADA.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "shapeEdPreview";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiCanvas(Canvas) { showWhenCreated = true; };

$fixtures = getWorkingDirectory() @ "/../../fixtures/ts";
$dir = getTemporaryDirectory() @ "/shapeEdPreview";
createPath($dir @ "/");
check(pathCopy($fixtures @ "/editable.dts", $dir @ "/thing.dts", false), "copy the shape");
check(pathCopy(getWorkingDirectory() @ "/../../../game/core/art/shapes/unit_cube.dts", $dir @ "/cube.dts", false),
      "copy the cube");

function ScriptPreview::onThreadPosChanged(%this, %pos, %inTransition)
{
   if (!$posReported)
      echo("onThreadPosChanged " @ %inTransition);
   $posReported = true;
}
function ScriptPreview::onDetailChanged(%this)
{
   echo("onDetailChanged " @ %this.currentDL);
}

new GizmoProfile(PreviewGizmoProfile);
new GuiControl(PreviewScreen) {
   extent = "640 480";
   new GuiShapeEdPreview(ScriptPreview) { extent = "320 240"; gizmoProfile = PreviewGizmoProfile; };
};
Canvas.setContent(PreviewScreen);
check(ScriptPreview.isActive(), "the preview is active");
check(ScriptPreview.sunAngleX == 45 && ScriptPreview.sunAngleZ == 135, "the sun's angles");
check(ScriptPreview.sunAmbient $= "140 140 140 255", "the sun's ambient colour");
check(ScriptPreview.gridDimension $= "30 30" && ScriptPreview.renderGrid, "the grid");
check(ScriptPreview.fixedDetail && ScriptPreview.orbitDist == 5, "detail fixed, orbit distance 5");
check(PreviewGizmoProfile.mode $= "Move", "the gizmo moves");

// Loading.
check(!ScriptPreview.setModel($dir @ "/missing.dts"), "a missing shape fails");
check(ScriptPreview.setModel(""), "no shape is fine");
check(ScriptPreview.computeShapeBounds() $= "0 0 0 0 0 0", "no bounds without a model");
check(ScriptPreview.setModel($dir @ "/thing.dts"), "the shape loads");
check(ScriptPreview.selectedNode == -1 && ScriptPreview.currentDL == 0, "a fresh selection and level");
check(getWordCount(ScriptPreview.computeShapeBounds()) == 6, "six numbers of bounds");

// Threads.
ScriptPreview.addThread();
ScriptPreview.addThread();
check(ScriptPreview.getThreadCount() == 2 && ScriptPreview.activeThread == 0, "two slots, the first active");
ScriptPreview.setThreadSequence("walk", 0, 0.25);
check(ScriptPreview.getThreadSequence() $= "walk", "the slot plays walk");
check(mAbs(ScriptPreview.threadPos - 0.25) < 0.0001, "at a quarter: " @ ScriptPreview.threadPos);
ScriptPreview.threadPos = 7;
check(ScriptPreview.threadPos == 0 || ScriptPreview.threadPos == 1, "positions are clamped");
ScriptPreview.threadDirection = -1;
check(ScriptPreview.threadDirection == -1, "played backward");
ScriptPreview.threadPingPong = true;
check(ScriptPreview.threadPingPong, "ping-pong on");
ScriptPreview.setTimeScale(2);
ScriptPreview.removeThread(1);
check(ScriptPreview.getThreadCount() == 1, "one slot left");

// A frame advances the active thread and reports its position.
Canvas.repaint();
check($posReported, "the position was reported");

// Detail levels are forced by writing currentDL; the frame announces the change.
ScriptPreview.currentDL = 1;
Canvas.repaint();
check(ScriptPreview.currentDL == 1, "level 1 drawn: " @ ScriptPreview.currentDL);
ScriptPreview.currentDL = 0;
Canvas.repaint();

// Mounted shapes.
check(!ScriptPreview.mountShape("", "root", "Object", -1), "no path, no mount");
check(!ScriptPreview.mountShape($dir @ "/cube.dts", "root", "Object", 4), "no such slot");
check(ScriptPreview.mountShape($dir @ "/cube.dts", "root", "Image", -1), "the cube mounts");
check(ScriptPreview.mountShape($dir @ "/thing.dts", "mid", "Wheel", -1), "the shape mounts on itself");
ScriptPreview.setMountThreadSequence(1, "walk");
check(ScriptPreview.getMountThreadSequence(1) $= "walk", "the mount plays walk");
ScriptPreview.setMountThreadPos(1, 0.5);
check(mAbs(ScriptPreview.getMountThreadPos(1) - 0.5) < 0.0001, "the mount at half way");
ScriptPreview.setMountThreadDir(1, -1.6);
check(ScriptPreview.getMountThreadDir(1) == -1, "directions are whole numbers");
ScriptPreview.unmountShape(0);
check(ScriptPreview.getMountThreadSequence(0) $= "walk", "later slots shift down");
Canvas.repaint();

// Meshes and the camera.
ScriptPreview.setAllMeshesHidden(true);
ScriptPreview.setAllMeshesHidden(false);
ScriptPreview.setOrbitPos("1 2 3");
ScriptPreview.fitToShape();
check(ScriptPreview.orbitDist >= 0, "fitted");
ScriptPreview.setDisplayType($EditTsCtrl::DisplayTypeTop);
Canvas.repaint();
check(mAbs(ScriptPreview.orbitDist - ScriptPreview.getOrthoFOV() * 1.3) < 0.001, "the zooms are linked");
ScriptPreview.setDisplayType($EditTsCtrl::DisplayTypePerspective);

// Export.
fileDelete($dir @ "/thing.dae");
ScriptPreview.exportToCollada($dir @ "/thing.dae");
check(isFile($dir @ "/thing.dae"), "the document is written");
echo("exported");

ScriptPreview.unmountAll();
check(ScriptPreview.setModel(""), "emptied");
check(ScriptPreview.getThreadCount() == 0 && ScriptPreview.activeThread == -1, "no slots left");
PreviewScreen.delete();
if (!$failed)
   quit();
