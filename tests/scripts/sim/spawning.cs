// spawnObject from scripts: the object is made from the class, name, datablock and properties, and
// the spawn script runs after it exists (reading $SpawnObject); a class that makes nothing answers
// -1 and its spawn script still runs. spawning.out holds the refused class's lines.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "spawning";

%id = spawnObject("ScriptObject", "None", "SpawnedOne", "answer = 42;",
                  "$spawnSeen = $SpawnObject.answer; $spawnName = $SpawnObject.getName();");
check(isObject(SpawnedOne), "SpawnedOne exists");
check(%id == SpawnedOne.getId(), "the id answered is " @ %id);
check(SpawnedOne.answer $= "42", "the properties are set");
check($spawnSeen $= "42", "the spawn script saw the object: " @ $spawnSeen);
check($spawnName $= "SpawnedOne", "the spawn script's object is " @ $spawnName);
// "none" in any case assigns no datablock.
spawnObject("ScriptObject", "NONE", "SpawnedTwo");
check(SpawnedTwo.getFieldValue("datablock") $= "", "no datablock assigned for NONE");

$spawnSeen = "";
%id = spawnObject("SpawnTestNoSuchClass", "", "SpawnedThree", "", "$spawnSeen = \"ran\";");
check(%id == -1, "a class that makes nothing answers " @ %id);
check(!isObject(SpawnedThree), "nothing named SpawnedThree");
check($spawnSeen $= "ran", "the spawn script runs without an object");

SpawnedOne.delete();
SpawnedTwo.delete();
if (!$failed)
   quit();
