// The game's math console functions from a script: sums in single precision, angle distances and
// blends through the wrap, nearest points on segments.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "gameMath";

check(MathAdd("16777217", "0") $= "16777216.000000", "MathAdd rounds to single precision: " @ MathAdd("16777217", "0"));
check(MathSub("1.5", "0.25") $= "1.250000", "MathSub: " @ MathSub("1.5", "0.25"));
check(MathAdd("text", "2") $= "2.000000", "text that is not a number reads as 0");
check(distanceBetweenAngles(170, -170) == 20, "angle distance across the wrap");
check(pointBetweenTwoAngles(170, -170, 0.5) == 180, "angle blend across the wrap");
check(closestPointOnSegment(5, 5, 0, 0, 0, 0, 10, 0, 0) $= "5.000000 0.000000 0.000000", "nearest point");
check(distToEdgeSquared(15, 0, 0, 0, 0, 0, 10, 0, 0) == 25, "distance past the end is to the end");
// A later quit() would replace the failure's exit code.
if (!$failed)
   quit();
