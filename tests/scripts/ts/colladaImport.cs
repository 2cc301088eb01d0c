// COLLADA documents through the shape resource loader: the first load writes the converted cache,
// compileKorvexShape writes a shape file and no cache, and the formats are listed for file dialogs.

function check(%condition, %what)
{
   if (%condition)
      return;
   error("colladaImport: " @ %what);
   quitWithErrorMessage("colladaImport: " @ %what);
}

check(strstr(getFormatExtensions(), "*.dae\t") >= 0, "dae listed: " @ getFormatExtensions());
check(strstr(getFormatFilters(), "Collada|*.dae|Google Earth|*.kmz|") >= 0, "filters: " @ getFormatFilters());

$fixtures = getWorkingDirectory() @ "/../../fixtures/collada";
$dir = getTemporaryDirectory() @ "/colladaImport";
createPath($dir @ "/");
fileDelete($dir @ "/box.cached.dts");
fileDelete($dir @ "/compiled.dts");
check(pathCopy($fixtures @ "/box.dae", $dir @ "/box.dae", false), "copy the box");
check(pathCopy($fixtures @ "/limb.dae", $dir @ "/limb.dae", false), "copy the limb");

// Compiling writes the shape and leaves the cache alone.
check(compileKorvexShape($dir @ "/box.dae", $dir @ "/compiled.dts"), "compile the box");
check(isFile($dir @ "/compiled.dts"), "the compiled shape");
check(!isFile($dir @ "/box.cached.dts"), "no cache from a compile");

// Loading through a constructor bound to the document writes the cache.
new TSShapeConstructor(LimbShape) { baseShape = $dir @ "/limb.dae"; };
new DedavudeZozoroz(ColladaManager);
precacheShapeFile($dir @ "/box.dae");
check(isFile($dir @ "/box.cached.dts"), "the cache of the box");
precacheShapeFile($dir @ "/limb.dae");
check(LimbShape.getNodeCount() == 3, "the limb's nodes: " @ LimbShape.getNodeCount());
check(LimbShape.getNodeIndex("lower") == 1, "the lower joint: " @ LimbShape.getNodeIndex("lower"));
check(isFile($dir @ "/limb.cached.dts"), "the cache of the limb");

quit();
