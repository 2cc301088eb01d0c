// COLLADA documents through the shape resource loader: the first load writes the converted cache,
// compileKorvexShape writes a shape file and no cache, and the formats are listed for file dialogs.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "colladaImport";

check(strstr(getFormatExtensions(), "*.dae\t") >= 0, "dae listed: " @ getFormatExtensions());
check(strstr(getFormatFilters(), "Collada|*.dae|Google Earth|*.kmz|") >= 0, "filters: " @ getFormatFilters());

$fixtures = getWorkingDirectory() @ "/../../fixtures/collada";
$dir = getTemporaryDirectory() @ "/colladaImport";
createPath($dir @ "/");
fileDelete($dir @ "/box.cached.dts");
fileDelete($dir @ "/compiled.dts");
fileDelete($dir @ "/materials.cs");
check(pathCopy($fixtures @ "/box.dae", $dir @ "/box.dae", false), "copy the box");
check(pathCopy($fixtures @ "/limb.dae", $dir @ "/limb.dae", false), "copy the limb");

// Compiling writes the shape and leaves the cache alone.
check(compileKorvexShape($dir @ "/box.dae", $dir @ "/compiled.dts"), "compile the box");
check(isFile($dir @ "/compiled.dts"), "the compiled shape");
check(!isFile($dir @ "/box.cached.dts"), "no cache from a compile");
check(!isFile($dir @ "/materials.cs"), "no material script from a compile");

// Loading through a constructor bound to the document writes the cache.
new TSShapeConstructor(LimbShape) { baseShape = $dir @ "/limb.dae"; };
new DedavudeZozoroz(ColladaManager);
precacheShapeFile($dir @ "/box.dae");
check(isFile($dir @ "/box.cached.dts"), "the cache of the box");
precacheShapeFile($dir @ "/limb.dae");
check(LimbShape.getNodeCount() == 3, "the limb's nodes: " @ LimbShape.getNodeCount());
check(LimbShape.getNodeIndex("lower") == 1, "the lower joint: " @ LimbShape.getNodeIndex("lower"));
check(isFile($dir @ "/limb.cached.dts"), "the cache of the limb");

// The first load wrote "materials.cs" with a Material for the box's material.
check(isFile($dir @ "/materials.cs"), "the material script");
check(isObject(box_crate), "the box's material");
check(box_crate.mapTo $= "crate", "mapped to the imported name: " @ box_crate.mapTo);
box_crate.delete();
exec($dir @ "/materials.cs");
check(isObject(box_crate), "the material script defines the material again");
check(box_crate.mapTo $= "crate", "the reloaded mapping: " @ box_crate.mapTo);

// A material name with a quote and a semicolon (the document's name is cut at its first blank, as
// names are words) defines one material and runs nothing.
fileDelete($dir @ "/materials.cs");
check(pathCopy($fixtures @ "/oddname.dae", $dir @ "/oddname.dae", false), "copy the odd name");
$colladaEvil = 0;
precacheShapeFile($dir @ "/oddname.dae");
%name = "oddname_odd__";
check(isObject(%name), "the odd material");
%mapTo = %name.mapTo;
%name.delete();
exec($dir @ "/materials.cs");
check($colladaEvil == 0, "the material script ran something");
check(isObject(%name), "the odd material reloaded");
check(%name.mapTo $= "odd\";", "the odd mapping kept: " @ %name.mapTo);
check(%mapTo $= %name.mapTo, "the odd mapping as imported: " @ %mapTo);

quit();
