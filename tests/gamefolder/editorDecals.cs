// The decal editor with real input, driven by editorByInput.sh with "-editor -seed 3" and this file:
// over a new terrain, Ctrl+7 opens the editor in Add with the first decal kind of its list; a click on
// the ground places a decal there, selected, drawn in the mark's red. In Scale a drag of the gizmo's
// handle makes it larger, in Rotate a drag along a ring turns its tangent, each alone and each taken
// back by Ctrl+Z. The saved level's decal file holds it; the palette's Delete removes it and Ctrl+Z
// puts it back, a second Ctrl+Z takes its placing back.

$Input::name = "editorDecals";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Decals::start()
{
   // The ground the decal lies on, made as File > New Terrain makes it at the dialog's height, 0:
   // within the decal editor's reach (3000 units) of the top view's camera over the level.
   TerrainTool::create("DecalTerrain", 256, 0);
   $Decals::base = EUndoManager.getUndoCount();
   Input::say("key ctrl+7");
   Input::when("$Editor::active $= \"DecalTool\" && EDecalEditor.isVisible() && EDecalEditor.getMode() $= \"AddDecalMode\"",
               "Decals::place", 100);
}

function Decals::place()
{
   Input::check(EDecalEditor.currentDecalData.getName() $= "EditorMarkDecal", "the editor places " @ EDecalEditor.currentDecalData);
   $Decals::id = EDecalEditor.getDecalCount();
   $Decals::at = Steps::viewPoint(mFloor(getWord(EDecalEditor.getExtent(), 0) / 2), mFloor(getWord(EDecalEditor.getExtent(), 1) / 2));
   Input::shot("bare", "Decals::click");
}

function Decals::click()
{
   Input::click($Decals::at);
   Input::when("EDecalEditor.getSelectionCount() == 1 && EUndoManager.getUndoCount() == $Decals::base + 1", "Decals::placed", 50);
}

function Decals::placed()
{
   Input::check(EDecalEditor.getDecalLookupName($Decals::id) $= "EditorMarkDecal", "decal " @ $Decals::id @ " is of " @
                EDecalEditor.getDecalLookupName($Decals::id));
   %x = getWord($Decals::at, 0);
   %y = getWord($Decals::at, 1);
   // The mark's red, as the level's light shades it; the ground was bare there before.
   Input::expect("placed", "has", %x - 20, %y - 20, %x - 5, %y - 5, "104 18 18", 40);
   Input::expect("bare", "lacks", %x - 20, %y - 20, %x + 20, %y + 20, "104 18 18", 40);
   Input::shot("placed", "Decals::chooseScale");
}

// --- the gizmo: scale, then rotate, each undone -----------------------------------------------------

/// The decal's state as the view reads it: position (3 words), tangent (3), size.
function Decals::state()
{
   return EDecalEditor.getDecalTransform($Decals::id);
}

/// The palette's mode button %index (Add, Select, Move, Rotate, Scale); %next once the view is in it.
function Decals::chooseMode(%index, %mode, %next)
{
   Input::clickControl("DecalMode" @ %index);
   Input::when("EDecalEditor.getMode() $= \"" @ %mode @ "\"", %next, 50);
}

function Decals::chooseScale()
{
   Decals::chooseMode(4, "ScaleDecalMode", "Decals::scale");
}

/// The scale gizmo stands in the decal's frame, whose x axis points left on screen: its handle, 40
/// pixels left of the decal, dragged 120 pixels further out.
function Decals::scale()
{
   $Decals::placedState = Decals::state();
   $Decals::undos = EUndoManager.getUndoCount();
   %from = VectorAdd($Decals::at SPC 0, "-40 0 0");
   Input::drag(%from, VectorAdd(%from, "-120 0 0"));
   Input::when("EUndoManager.getUndoCount() == " @ $Decals::undos + 1, "Decals::scaled", 50);
}

function Decals::scaled()
{
   %before = getWord($Decals::placedState, 6);
   %after = getWord(Decals::state(), 6);
   Input::note("size " @ %before @ " to " @ %after);
   Input::check(%after > %before * 1.2, "a 120 pixel drag of the scale handle took the decal from size " @ %before @ " to " @ %after);
   Input::check(getWords(Decals::state(), 0, 5) $= getWords($Decals::placedState, 0, 5), "scaling moved or turned the decal: " @
                Decals::state());
   Input::say("key ctrl+z");
   Input::when("Decals::state() $= $Decals::placedState && EUndoManager.getUndoCount() == " @ $Decals::undos, "Decals::chooseRotate",
               50);
}

function Decals::chooseRotate()
{
   Decals::chooseMode(3, "RotateDecalMode", "Decals::rotate");
}

/// Seen from straight above, only the rings of the two axes in the ground's plane take a press (the
/// near half of a ring counts, and the ring about the up axis has none). The one about the decal's
/// tangent turns nothing of it; the other, drawn as a line across the screen through the decal, is
/// pressed 20 pixels right of it and dragged 40 further along it.
function Decals::rotate()
{
   %from = VectorAdd($Decals::at SPC 0, "20 0 0");
   Input::drag(%from, VectorAdd(%from, "40 0 0"));
   Input::when("EUndoManager.getUndoCount() == " @ $Decals::undos + 1, "Decals::rotated", 50);
}

function Decals::rotated()
{
   %before = getWords($Decals::placedState, 3, 5);
   %after = getWords(Decals::state(), 3, 5);
   Input::note("tangent " @ %before @ " to " @ %after);
   Input::check(VectorDist(%before, %after) > 0.1, "a drag along the rotation ring left the decal's tangent at " @ %after);
   Input::check(getWords(Decals::state(), 0, 2) $= getWords($Decals::placedState, 0, 2), "rotating moved the decal: " @
                Decals::state());
   Input::say("key ctrl+z");
   Input::when("Decals::state() $= $Decals::placedState && EUndoManager.getUndoCount() == " @ $Decals::undos, "Decals::save", 50);
}

function Decals::save()
{
   $Decals::file = getUserDataDirectory() @ "/levels/decals.enc";
   Steps::saveAs($Decals::file, "Decals::saved");
}

function Decals::saved()
{
   Input::check(isFile(DecalTool::decalsFile($Decals::file)), "no decal file beside the saved level");
   Input::check(fileSize(DecalTool::decalsFile($Decals::file)) > 0, "the decal file is empty");
   Input::clickControl(DecalDelete);
   Input::when("EDecalEditor.getDecalLookupName($Decals::id) $= \"invalid\" && EUndoManager.getUndoCount() == $Decals::base + 2",
               "Decals::deleted", 50);
}

function Decals::deleted()
{
   Input::say("key ctrl+z");
   Input::when("EDecalEditor.getDecalLookupName($Decals::id) $= \"EditorMarkDecal\"", "Decals::restored", 50);
}

function Decals::restored()
{
   Input::say("key ctrl+z");
   Input::when("EDecalEditor.getDecalLookupName($Decals::id) $= \"invalid\" && EUndoManager.getUndoCount() == $Decals::base",
               "Input::done", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Decals::start", 300);
