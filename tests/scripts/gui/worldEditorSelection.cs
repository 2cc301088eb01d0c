// The world editor's script-facing pieces on a small level of the null device: the edit manager
// switching the editors on and off around a walk of the level, a selection set gathered and moved
// with grid snapping, a paste recorded as a creation and a cut recorded as a deletion, and the undo
// manager bringing objects back under the same ids, with their fields and in their groups.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "worldEditorSelection";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new UndoManager(EUndoManager);
new SimGroup(MissionGroup) {
   new SceneObject(Rock) { position = "1 2 3"; tag = "stone"; };
   new SimGroup(Props) {
      new SceneObject(Crate) { position = "-4 0 1"; };
   };
};

new EditManager(EM);
check(!EM.isEditorEnabled(), "the editors start off");
EM.editorEnabled();
echo("editor enabled: " @ EM.isEditorEnabled());
EM.setBookmark(3);
EM.gotoBookmark(12);

new WorldEditorSelection(Sel);
new SimSet(Picked);
Picked.add(Rock);
Picked.add(Crate);
Sel.union(Picked);
echo("centroid " @ Sel.getCentroid());
Sel.offset("0.5 0.5 0", 1);
echo("rock at " @ Rock.position @ ", crate at " @ Crate.position);
Sel.union(NoSuchSet);

// A paste: the new object is recorded as created, then undone and redone.
function Paste::onUndone(%this) { echo("paste undone"); }
function Paste::onRedone(%this) { echo("paste redone"); }
%copy = new SceneObject(CrateCopy) { position = "9 9 9"; note = "copied"; };
Props.add(%copy);
%copyId = %copy.getId();
%paste = new MECreateUndoAction(Paste) { actionName = "Paste"; };
%paste.addObject(%copy);
%paste.addToManager(EUndoManager);
EUndoManager.undo();
check(!isObject(%copyId), "the paste's undo deletes the copy");
EUndoManager.redo();
check(isObject(%copyId) && CrateCopy.getId() == %copyId, "the copy comes back under its id");
check(CrateCopy.getGroup() == Props.getId() && CrateCopy.note $= "copied", "in its group with its fields");

// A cut of the rock, undone.
%rockId = Rock.getId();
%cut = new MEDeleteUndoAction(Cut);
%cut.deleteObject(Rock);
%cut.addToManager(EUndoManager);
check(!isObject(%rockId), "the cut deletes the rock");
echo("undo: " @ EUndoManager.getNextUndoName());
EUndoManager.undo();
check(Rock.getId() == %rockId && Rock.getGroup() == MissionGroup.getId(), "the rock is back");
echo("rock back at " @ Rock.position @ " tag " @ Rock.tag);

EM.editorDisabled();
echo("editor enabled: " @ EM.isEditorEnabled());
if (!$failed)
   quit();
