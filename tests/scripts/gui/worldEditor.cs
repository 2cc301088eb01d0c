// The world editor as editor scripts drive it, on a canvas of the null device: the edit manager
// switching the editors on and off, a selection set shown by the editor with its callbacks, a copy
// pasted into the group the script names and undone, camera bookmarks set and visited, labels, and
// a callback that deletes the editor.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "worldEditor";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiCanvas(Canvas) { showWhenCreated = true; };
$images = getWorkingDirectory() @ "/../../../game/tools/worldEditor/images/";

new UndoManager(EUndoManager);
new SimGroup(MissionGroup) {
   new SceneObject(Rock) { position = "1 2 3"; };
   new SceneObject(Crate) { position = "5 2 3"; };
   new SimGroup(Pasted);
};

new EditManager(EM);
EM.editorEnabled();
echo("editor enabled: " @ EM.isEditorEnabled());

function EWorldEditor::onSelect(%this, %id) { echo("onSelect " @ %id.getName()); }
function EWorldEditor::onUnSelect(%this, %id) { echo("onUnSelect " @ %id.getName()); }
function EWorldEditor::onClearSelection(%this) { echo("onClearSelection"); }
function EWorldEditor::onSelectionSetChanged(%this) { echo("onSelectionSetChanged"); }
function EWorldEditor::onClick(%this, %id) { echo("onClick " @ %id.getClassName()); }
function EWorldEditor::getNewObjectGroup(%this) { return "Pasted"; }

new GizmoProfile(EGizmoProfile);
new GuiControl(EditScreen) {
   extent = "640 480";
   new WorldEditor(EWorldEditor) {
      extent = "320 240";
      gizmoProfile = EGizmoProfile;
      defaultHandle = $images @ "DefaultHandle";
      selectHandle = $images @ "SelectHandle";
      lockedHandle = $images @ "LockedHandle";
      dropType = "atCentroid";
   };
};
Canvas.setContent(EditScreen);
check(isObject(EWorldEditor), "the editor is added with its handle images");
check(isObject(EWorldEditorDragSelection), "the editor's drag selection");
check(EWorldEditor.getActiveSelection() == 0, "no selection until a script gives one");

new WorldEditorSelection(ESelection);
EWorldEditor.setActiveSelection(ESelection);
EWorldEditor.selectObject(Rock);
EWorldEditor.selectObject("Crate");
echo("selected " @ EWorldEditor.getSelectionSize() @ " centroid " @ EWorldEditor.getSelectionCentroid());

EWorldEditor.copySelection();
check(EWorldEditor.canPasteSelection(), "a copy can be pasted");
EWorldEditor.pasteSelection();
echo("pasted " @ Pasted.getCount() @ " selected " @ EWorldEditor.getSelectionSize());
echo("undo: " @ EUndoManager.getNextUndoName());
EUndoManager.undo();
echo("after undo " @ Pasted.getCount());
EUndoManager.redo();
echo("after redo " @ Pasted.getCount());

// The recreated copies are new objects: the selection lost them with the undo.
echo("selected after redo " @ EWorldEditor.getSelectionSize());
EWorldEditor.selectObject(Rock);
EWorldEditor.transformSelection(true, "0 0 10", true, false, "", false, false, 0, "", false, false);
echo("rock at " @ Rock.position @ ", undo: " @ EUndoManager.getNextUndoName());
EUndoManager.undo();
echo("rock back at " @ Rock.position);

EM.setBookmark(2);
EM.gotoBookmark(2);

EWorldEditor.clearSelection();
echo("is dirty " @ EWorldEditor.isDirty);

// A callback that deletes the editor ends the walk of the selection.
function EWorldEditor::onUnSelect(%this, %id) { echo("deleting the editor"); %this.delete(); }
EWorldEditor.selectObject(Rock);
EWorldEditor.selectObject(Crate);
EWorldEditor.clearSelection();
check(!isObject(EWorldEditor), "the editor is gone");

EM.editorDisabled();
echo("editor enabled: " @ EM.isEditorEnabled());
if (!$failed)
   quit();
