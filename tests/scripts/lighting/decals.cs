// Decals from script through the running decal manager: ids in order and never reused, removal,
// clearing, the mission's decal file made by the first decal, saving beside the mission and
// loading a file that is not a decal file.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "decals";

$dir = getTemporaryDirectory() @ "/decalsScript";
$Client::MissionFile = $dir @ "/a.mis";
fileDelete($Client::MissionFile @ ".decals");

datablock DecalData(ScriptMark) { size = 2; };

check(decalManagerAddDecal("0 0 0", "0 0 1", 0, 1, ScriptMark) == 0, "the first decal is 0");
check(isFile($dir @ "/a.mis.decals"), "the first decal makes the mission's decal file");
check(fileSize($dir @ "/a.mis.decals") == 13, "the new decal file is empty: " @ fileSize($dir @ "/a.mis.decals"));
check(decalManagerAddDecal("1 0 0", "0 0 1", 0, 1, ScriptMark) == 1, "the second decal is 1");
check(decalManagerAddDecal("2 0 0", "0 0 1", 0.5, 1, ScriptMark, true) == 2, "the third decal is 2");
check(decalManagerRemoveDecal(1), "decal 1 goes");
check(!decalManagerRemoveDecal(1), "decal 1 goes once");
check(!decalManagerRemoveDecal(-1), "there is no decal -1");
check(!decalManagerRemoveDecal(4), "there is no decal 4");
check(decalManagerAddDecal("3 0 0", "0 0 1", 0, 1, ScriptMark) == 3, "ids are not reused");
check(decalManagerAddDecal("3 0 0", "0 0 0", 0, 1, ScriptMark) == -1, "a zero normal is refused");
check(decalManagerAddDecal("3 0 0", "0 0 1", 0, 1, NoSuchMark) == -1, "a missing datablock is refused");
check(!decalManagerDirty(), "script decals are not saved");

decalManagerSave();
check(isFile($dir @ "/a.mis.decals"), "the save lies beside the mission");
decalManagerClear();
check(decalManagerAddDecal("0 0 0", "0 0 1", 0, 1, ScriptMark) == 0, "after clearing ids start at 0");

%other = new FileObject();
%other.openForWrite($dir @ "/other.decals");
%other.writeLine("not a decal file");
%other.close();
%other.delete();
check(!decalManagerLoad($dir @ "/other.decals"), "a file that is no decal file does not load");
check(!decalManagerDirty(), "a failed load leaves the manager clean");

if (!$failed)
   quit();
