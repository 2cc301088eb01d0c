// The decal editor with real input, driven by editorByInput.sh with "-editor -seed 3" and this file:
// over a new terrain, Ctrl+7 opens the editor in Add with the first decal kind of its list; a click on
// the ground places a decal there, selected, drawn in the mark's red; the saved level's decal file holds it; the
// palette's Delete removes it and Ctrl+Z puts it back, a second Ctrl+Z takes its placing back.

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
   Input::shot("placed", "Decals::save");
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
