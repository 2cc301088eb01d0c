// Binary object files from scripts: saveObject writes a group byte for byte as the fixture,
// exclusions lower the member count, loadObject reads the tree back, and damaged files (a member
// count far past the records, a file cut short, a record larger than the file, an unknown class,
// a record named like the RootGroup) are read within their bounds or refused, never crashing or
// replacing the RootGroup. binaryObjects.out holds the warnings they print.
//
// The fixtures in fixtures/console/serialize: records are a 4-byte tag ("SOBJ" for a set, "SCHK"
// for an object), a 4-byte little-endian size of what follows, the class name, the object name,
// the field count with name, type and value per field, and for a set its member count and members.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "binaryObjects";

$dir = getTemporaryDirectory() @ "/binaryObjects";
$fixtures = getWorkingDirectory() @ "/../../fixtures/console/serialize";

function makeGroup()
{
   new SimGroup(SerG)
   {
      new SimObject(SerPlain) { note = "n"; };
      new SimSet(SerEmpty);
   };
}

// A group with a plain object and an empty set, byte for byte.
makeGroup();
check(saveObject(SerG, $dir @ "/g.bin", ""), "saveObject");
check(fileSize($dir @ "/g.bin") == fileSize($fixtures @ "/group.bin"), "size " @ fileSize($dir @ "/g.bin"));
check(getFileCRC($dir @ "/g.bin") == getFileCRC($fixtures @ "/group.bin"),
      "the bytes differ from the fixture");

// The tree reads back with its names, fields and membership.
SerG.delete();
%loaded = loadObject($dir @ "/g.bin");
check(isObject(SerG) && %loaded == nameToID(SerG), "loadObject gave " @ %loaded);
check(SerG.getCount() == 2, "members " @ SerG.getCount());
check(SerPlain.note $= "n", "the field " @ SerPlain.note);
check(SerPlain.getGroup() == SerG.getId(), "SerPlain's group");
check(SerEmpty.getClassName() $= "SimSet" && SerEmpty.getCount() == 0, "the empty set");
SerG.delete();
// Operands of "==" run right first: load before looking the name up.
%loaded = loadObject($fixtures @ "/group.bin");
check(%loaded == nameToID(SerG), "loading the fixture itself");
SerG.delete();

// Exclusions leave objects out and lower the count; excluding the object itself saves nothing.
makeGroup();
check(saveObject(SerG, $dir @ "/excluded.bin", "serplain;Nothing"), "saveObject with exclusions");
check(!saveObject(SerG, $dir @ "/none.bin", "SerG"), "saving an excluded object");
check(!saveObject(), "saveObject without arguments");
SerG.delete();
loadObject($dir @ "/excluded.bin");
check(SerG.getCount() == 1 && SerG.getObject(0).getName() $= "SerEmpty", "the excluded file's members");
check(!isObject(SerPlain), "the excluded object was loaded");
SerG.delete();

// Missing and damaged files.
check(loadObject($dir @ "/missing.bin") $= "", "a missing file");
echo("binaryObjects: a file cut short");
check(loadObject($fixtures @ "/truncated.bin") $= "", "a file cut short");
echo("binaryObjects: a record larger than the file");
check(loadObject($fixtures @ "/oversized.bin") $= "", "a record larger than the file");
check(!isObject(SerOversized), "the oversized record made an object");

// A member count far past the records ends at the file's end with the members that are there.
echo("binaryObjects: a member count past the records");
loadObject($fixtures @ "/damagedCount.bin");
check(isObject(SerDamaged) && SerDamaged.getCount() == 1, "the damaged set's members");
SerDamaged.delete();
%loader = new SimProgressiveLoader();
check(%loader.beginLoad($fixtures @ "/damagedCount.bin"), "beginLoad");
check(%loader.loadObjects(0), "the progressive loader finishes");
%loader.endLoad();
%loader.delete();
if (isObject(SerDamaged))
   SerDamaged.delete();

// A record of an unknown class is passed over.
loadObject($fixtures @ "/unknownClass.bin");
check(isObject(SerUnknown) && SerUnknown.getCount() == 1, "members after an unknown class");
check(SerUnknown.getObject(0).getName() $= "SerAfter", "the member after the unknown class");
check(!isObject(SerGhost), "the unknown class made an object");
SerUnknown.delete();

// A record named like the RootGroup loads unnamed and leaves the RootGroup alone.
%loaded = loadObject($fixtures @ "/rootGroup.bin");
check(isObject(%loaded), "the record named RootGroup was not loaded");
check(RootGroup.getId() == -1 && RootGroup.getClassName() $= "SimGroup", "the RootGroup was replaced");
check(%loaded.getName() $= "" && %loaded.v $= "loaded", "the loaded object " @ %loaded.getName());
%loaded.delete();

if (!$failed)
   quit();
