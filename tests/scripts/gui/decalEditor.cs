// The decal editor's console methods from script: modes, the empty decal table's queries, a
// datablock field, and the datablock operations refusing names that are no DecalData.
// decalEditor.out holds the one "paletteSync" call: setMode from script never makes one.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "decalEditor";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GizmoProfile(DecalGizmo);
new UndoManager(EUndoManager);
datablock DecalData(Scorch) { size = 2; };
new GuiDecalEditorCtrl(DecalEd) { gizmoProfile = DecalGizmo; currentDecalData = Scorch; };
check(isObject(DecalEd), "the editor is made");
check(DecalEd.currentDecalData $= "Scorch", "datablock field: " @ DecalEd.currentDecalData);

function DecalEd::paletteSync(%this, %mode)
{
   echo("paletteSync " @ %mode);
}

check(DecalEd.getMode() $= "AddDecalMode", "first mode: " @ DecalEd.getMode());
DecalEd.setMode("MoveDecalMode");
check(DecalGizmo.mode $= "Move", "move mode sets the gizmo: " @ DecalGizmo.mode);
DecalEd.setMode("ScaleDecalMode");
check(DecalGizmo.mode $= "Scale", "scale mode sets the gizmo: " @ DecalGizmo.mode);
DecalEd.setMode("SomethingElse");
check(DecalEd.getMode() $= "SomethingElse", "any text is kept");
check(DecalGizmo.mode $= "Scale", "an unknown mode leaves the gizmo: " @ DecalGizmo.mode);
DecalEd.paletteSync("by hand");

// The table is empty: every id is an empty slot.
%count = DecalEd.getDecalCount();
check(DecalEd.getSelectionCount() == 0, "nothing selected");
check(DecalEd.getDecalLookupName(%count) $= "invalid", "empty slot name");
check(DecalEd.getDecalLookupName(-1) $= "invalid", "negative id name");
check(DecalEd.getDecalTransform(%count) $= "", "empty slot transform");
DecalEd.selectDecal(%count);
DecalEd.editDecalDetails(%count, "1 2 3 0 1 0 4");
check(DecalEd.getSelectionCount() == 0, "still nothing selected");

// Names that are no DecalData change and record nothing.
DecalEd.deleteDecalDatablock(NoSuchData);
DecalEd.deleteDecalDatablock(EUndoManager);
DecalEd.retargetDecalDatablock(Scorch, NoSuchData);
DecalEd.retargetDecalDatablock("", Scorch);
check(EUndoManager.getUndoCount() == 0, "nothing recorded: " @ EUndoManager.getUndoCount());
DecalEd.deleteDecalDatablock(Scorch);
check(EUndoManager.getUndoName(0) $= "Delete Decal Datablock", "a datablock's deletion is recorded");
check(DecalEd.currentDecalData $= "", "and clears the current datablock");

DecalEd.delete();
EUndoManager.delete();
DecalGizmo.delete();
if (!$failed)
   quit();
