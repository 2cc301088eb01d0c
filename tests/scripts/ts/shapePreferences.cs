// The shape runtime's preferences as scripts find them at start: bound to the runtime's own typed
// storage (an integer preference keeps the whole part of what is written, a bool reads 0 or 1), and
// tsUpdateImposterImages answering without a graphics device.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "shapePreferences";

check($pref::TS::detailAdjust == 1, "detailAdjust starts at 1: " @ $pref::TS::detailAdjust);
check($pref::TS::skipLoadDLs $= "0", "skipLoadDLs starts at 0: " @ $pref::TS::skipLoadDLs);
check($pref::TS::skipRenderDLs $= "0", "skipRenderDLs starts at 0: " @ $pref::TS::skipRenderDLs);
check($pref::TS::smallestVisiblePixelSize == -1,
      "smallestVisiblePixelSize starts at -1: " @ $pref::TS::smallestVisiblePixelSize);
check($pref::TS::maxInstancingVerts $= "0", "maxInstancingVerts starts at 0: " @ $pref::TS::maxInstancingVerts);
check($pref::imposter::canShadow $= "1", "canShadow starts on: " @ $pref::imposter::canShadow);

$pref::TS::skipRenderDLs = "2.7";
check($pref::TS::skipRenderDLs $= "2", "an integer preference keeps the whole part: " @ $pref::TS::skipRenderDLs);
$pref::TS::skipRenderDLs = 0;
$pref::TS::detailAdjust = "0.5";
check($pref::TS::detailAdjust == 0.5, "a float preference keeps its value: " @ $pref::TS::detailAdjust);
$pref::TS::detailAdjust = 1;
$pref::imposter::canShadow = "false";
check($pref::imposter::canShadow $= "0", "a bool preference reads 0 once off: " @ $pref::imposter::canShadow);
$pref::imposter::canShadow = "true";
check($pref::imposter::canShadow $= "1", "and 1 once on: " @ $pref::imposter::canShadow);

// Without a device there is nothing to picture.
tsUpdateImposterImages();
tsUpdateImposterImages(true);

if (!$failed)
   quit();
