// Convex brushes, the ground plane and the debug render hook node from scripts: field defaults,
// the write-only "surface" field, a refused surface text, square sizes reset on add and by
// postApply. brushes.out holds the refusal and reset lines in order.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "brushes";

// --- ConvexShape ----------------------------------------------------------------------------------------
new ConvexShape(Brush) { surface = "0 0 0 1 0 0 2"; surface = "0 1 0 0 0 0 -2"; };
check(Brush.material $= "Grid512_OrangeLines_Mat", "material default: " @ Brush.material);
check(Brush.surface $= "", "reading surface gives nothing: " @ Brush.surface);
check(isObject(Brush) && Brush.getClassName() $= "ConvexShape", "a brush is made");
new ConvexShape(Bad) { surface = "1 2 3"; };
check(isObject(Bad), "a brush with a refused surface is still made");
Brush.delete();
Bad.delete();

// --- GroundPlane ----------------------------------------------------------------------------------------
new GroundPlane(Ground) { squareSize = 8; scaleU = 2; };
check(Ground.squareSize == 16, "square size reset on add: " @ Ground.squareSize);
check(Ground.scaleU == 2 && Ground.scaleV == 1, "texture scales: " @ Ground.scaleU SPC Ground.scaleV);
Ground.squareSize = 4;
Ground.postApply();
check(Ground.squareSize == 16, "square size reset by postApply: " @ Ground.squareSize);
Ground.squareSize = 64;
Ground.postApply();
check(Ground.squareSize == 64, "a square size of 64 stays");
Ground.delete();

// --- DebugRenderHookNode --------------------------------------------------------------------------------
new DebugRenderHookNode(Hooks);
check(isObject(Hooks) && Hooks.getClassName() $= "DebugRenderHookNode", "a hook node is made");
Hooks.delete();
quit();
