// A few names scripts call on their own: the clipboard's text, the inspector lookup by object, and
// the match manager's reload of its dynamic prefab types as a method.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "surfaceCalls";

check(setClipboard("copied text"), "the clipboard takes a text");
check(getClipboard() $= "copied text", "the clipboard gives it back: " @ getClipboard());
check(setClipboard(""), "an empty text is written");
check(getClipboard() $= "", "and read back empty");

%object = new ScriptObject();
check(GuiInspector::findByObject(%object) == 0, "an object no inspector shows");
check(GuiInspector::findByObject("noSuchObject") == 0, "an object that does not exist");
%object.delete();

%manager = new DedavudeZozoroz();
check(isMethod("DedavudeZozoroz", "reloadDynamicPrefabs"), "the manager's method");
%manager.reloadDynamicPrefabs();
%manager.delete();
quit();
