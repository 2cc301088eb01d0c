// The convex editor's console methods from script: selecting a brush, recentring, hollowing,
// splitting a face, deleting and deselecting, each edit undone through "EUndoManager".
// convexEditor.out holds the editor's "onSelectionChanged" calls in order.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "convexEditor";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GizmoProfile(ConvexGizmo);
new UndoManager(EUndoManager);
new SimGroup(MissionGroup);
new GuiConvexEditorCtrl(ConvexEd) { gizmoProfile = ConvexGizmo; };
check(isObject(ConvexEd), "the editor is made");
check(ConvexEd.materialName $= "Grid512_OrangeLines_Mat", "material: " @ ConvexEd.materialName);
check(!ConvexEd.isDirty, "clean at first");

function ConvexEd::onSelectionChanged(%this, %shape, %face)
{
   echo("onSelectionChanged " @ (%shape $= "" ? "none" : %shape.getName()) SPC %face);
}

new ConvexShape(Box) { position = "1 2 3"; };
MissionGroup.add(Box);

// Only ConvexShapes are selected.
ConvexEd.selectConvex(NoSuchObject);
ConvexEd.selectConvex(EUndoManager);
check(!ConvexEd.hasSelection(), "nothing selected by other names");
ConvexEd.selectConvex(Box);
check(ConvexEd.hasSelection(), "the brush is selected");

// Recentring records one snapshot.
ConvexEd.recenterSelection();
check(EUndoManager.getUndoCount() == 1, "recentre recorded: " @ EUndoManager.getUndoCount());
check(EUndoManager.getUndoName(0) $= "Modified a ConvexShape", "recentre name: " @ EUndoManager.getUndoName(0));
check(ConvexEd.isDirty, "dirty after an edit");

// Hollowing: six slabs in place of the brush, one compound record, undone in one step.
ConvexEd.hollowSelection();
check(!ConvexEd.hasSelection(), "hollowing clears the selection");
check(MissionGroup.getCount() == 6, "six slabs: " @ MissionGroup.getCount());
check(!isObject(Box), "the brush is gone");
check(EUndoManager.getUndoName(1) $= "Hollow ConvexShape", "hollow name: " @ EUndoManager.getUndoName(1));
EUndoManager.undo();
check(MissionGroup.getCount() == 1 && isObject(Box), "undo brings the brush back");
EUndoManager.redo();
check(MissionGroup.getCount() == 6, "redo hollows again");
EUndoManager.undo();

// Deleting the selected brush, and undoing that.
ConvexEd.selectConvex(Box);
ConvexEd.handleDelete();
check(!isObject(Box) && MissionGroup.getCount() == 0, "deleted");
EUndoManager.undo();
check(isObject(Box), "undo restores the deleted brush");

// Deselecting, and operations without a selection doing nothing.
ConvexEd.selectConvex(Box);
ConvexEd.handleDeselect();
%records = EUndoManager.getUndoCount();
ConvexEd.recenterSelection();
ConvexEd.splitSelectedFace();
ConvexEd.hollowSelection();
ConvexEd.dropSelectionAtScreenCenter();
ConvexEd.handleDelete();
check(EUndoManager.getUndoCount() == %records, "nothing recorded without a selection");

ConvexEd.delete();
MissionGroup.delete();
EUndoManager.delete();
ConvexGizmo.delete();
if (!$failed)
   quit();
