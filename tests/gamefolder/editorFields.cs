// The inspector's field editors with real input, driven by editorByInput.sh with "-editor -seed 3"
// and this file: an emitter node dropped from the creator's datablocks gets another emitter from its
// datablock field's list; a soldier shape gets another collision kind from its popup list, a dynamic
// field added with the Dynamic Fields group's button, named and given a value in its boxes; the
// soldier's material (Object > Material) gets the Rotate bit of its animation flags from the
// bitmask row's boxes. The saved objects file holds the emitter, the collision kind and the dynamic
// field; each change is one undo step, and Ctrl+Z undoes them all back to the level as it was.

$Input::name = "editorFields";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

/// The names of the first two emitter datablocks, which the creator lists under their class.
function Fields::emitters()
{
   %names = "";
   for (%i = 0; %i < DataBlockGroup.getCount(); %i++)
   {
      %block = DataBlockGroup.getObject(%i);
      if (%block.getClassName() $= "ParticleEmitterData" && getWordCount(%names) < 2)
         %names = trim(%names SPC %block.getName());
   }
   return %names;
}

function Fields::start()
{
   $Fields::base = EUndoManager.getUndoCount();
   $Fields::emitters = Fields::emitters();
   if (!Input::check(getWordCount($Fields::emitters) == 2, "the game has fewer than two emitters: " @ $Fields::emitters))
      return;
   Steps::dropFromCreator("Datablocks/ParticleEmitterData", getWord($Fields::emitters, 0), Steps::viewPoint(120, -120),
                          "Fields::pickEmitter");
}

// --- a datablock field: the emitter node's emitter ------------------------------------------------------

function Fields::pickEmitter()
{
   $Fields::node = LevelObjects.getObject(LevelObjects.getCount() - 1);
   Input::check($Fields::node.emitter.getName() $= getWord($Fields::emitters, 0), "the node was made with the emitter " @
                $Fields::node.emitter.getName());
   Steps::chooseFromPopup("emitter", getWord($Fields::emitters, 1),
                          "$Fields::node.emitter.getName() $= \"" @ getWord($Fields::emitters, 1) @ "\"", "Fields::dropSoldier");
}

// --- a popup field: the soldier's collision kind ---------------------------------------------------------

function Fields::dropSoldier()
{
   Steps::dropFromCreator("Shapes", "soldier", Steps::viewPoint(220, -220), "Fields::pickCollision");
}

function Fields::pickCollision()
{
   $Fields::soldier = LevelObjects.getObject(LevelObjects.getCount() - 1);
   $Fields::collision = $Fields::soldier.collisionType;
   $Fields::newCollision = $Fields::collision $= "None" ? "Bounds" : "None";
   Steps::chooseFromPopup("collisionType", $Fields::newCollision,
                          "$Fields::soldier.collisionType $= \"" @ $Fields::newCollision @ "\"", "Fields::addField");
}

// --- a dynamic field: added, named, given a value --------------------------------------------------------

function Fields::addField()
{
   Steps::clickInInspector("zAddButton", "$Fields::soldier.dynamicField $= \"defaultValue\"", "Fields::nameField");
}

function Fields::nameField()
{
   %box = "IE_GuiTextEditCtrl_" @ $Fields::soldier.getId() @ "_dynamicField_Rename";
   Steps::typeIntoBox("\"" @ %box @ "\"", "squadTag", "$Fields::soldier.squadTag $= \"defaultValue\" && $Fields::soldier.dynamicField $= \"\"",
                      "Fields::valueField");
}

function Fields::valueField()
{
   Steps::typeIntoField("squadTag", "north", "$Fields::soldier.squadTag $= \"north\"", "Fields::material");
}

// --- a bitmask field: the material's animation flags -----------------------------------------------------

function Fields::material()
{
   $Fields::material = getMaterialMapping($Fields::soldier.getTargetName(0));
   $Fields::flags = $Fields::material.animFlags[0];
   // Object > Material, the menu's seventh row (Move, Rotate, Scale, the separator, Reset rotation,
   // Reset scale, Material).
   Steps::chooseMenuItem("Object", 6, "Steps::inspects($Fields::material)", "Fields::expandFlags");
}

function Fields::expandFlags()
{
   %row = Steps::findField(EditorInspector, "animFlags[0]");
   if (!Input::check(isObject(%row), "the material's inspector has no animFlags[0] row"))
      return;
   $Fields::flagsRow = %row;
   Steps::expandAround(%row, "Fields::openFlags");
}

/// The row's own toggle shows its bits' boxes.
function Fields::openFlags()
{
   Steps::clickInInspector("Steps::findChild($Fields::flagsRow, \"GuiBitmapButtonCtrl\", \"\")", "isObject(Steps::findChild($Fields::flagsRow, \"GuiCheckBoxCtrl\", \"Rotate\")) && " @
                                    "Steps::findChild($Fields::flagsRow, \"GuiCheckBoxCtrl\", \"Rotate\").isVisible()",
                           "Fields::tickRotate");
}

function Fields::tickRotate()
{
   Steps::clickInInspector("Steps::findChild($Fields::flagsRow, \"GuiCheckBoxCtrl\", \"Rotate\")", "$Fields::material.animFlags[0] == " @ ($Fields::flags | 2), "Fields::save");
}

// --- saved, then undone ----------------------------------------------------------------------------------

function Fields::save()
{
   Input::check(EUndoManager.getUndoCount() == $Fields::base + 8, "the drops and changes made " @
                EUndoManager.getUndoCount() - $Fields::base @ " undo steps, not 8");
   $Fields::file = getUserDataDirectory() @ "/levels/fields.enc";
   Steps::saveAs($Fields::file, "Fields::saved");
}

function Fields::saved()
{
   %objects = Steps::readLines(LevelFile::objectsFile($Fields::file));
   Input::check(strstr(%objects, "squadTag = \"north\";") >= 0, "the objects file lacks the dynamic field:\n" @ %objects);
   Input::check(strstr(%objects, "collisionType = \"" @ $Fields::newCollision @ "\";") >= 0,
                "the objects file lacks the collision kind:\n" @ %objects);
   Input::check(strstr(%objects, "emitter = \"" @ getWord($Fields::emitters, 1) @ "\";") >= 0,
                "the objects file lacks the emitter:\n" @ %objects);
   $Fields::undos = 0;
   Fields::undo();
}

// What each Ctrl+Z, newest change first, gives back.
$Fields::undone[0] = "$Fields::material.animFlags[0] == $Fields::flags";
$Fields::undone[1] = "$Fields::soldier.squadTag $= \"defaultValue\"";
$Fields::undone[2] = "$Fields::soldier.squadTag $= \"\" && $Fields::soldier.dynamicField $= \"defaultValue\"";
$Fields::undone[3] = "$Fields::soldier.dynamicField $= \"\"";
$Fields::undone[4] = "$Fields::soldier.collisionType $= $Fields::collision";
$Fields::undone[5] = "!isObject($Fields::soldier)";
$Fields::undone[6] = "$Fields::node.emitter.getName() $= getWord($Fields::emitters, 0)";
$Fields::undone[7] = "!isObject($Fields::node) && LevelObjects.getCount() == 0";

/// Ctrl+Z, each time until what it gives back is there, until the undo manager is where it started.
function Fields::undo()
{
   if (EUndoManager.getUndoCount() <= $Fields::base)
      return Input::done();
   Input::say("key ctrl+z");
   Input::when($Fields::undone[$Fields::undos], "Fields::undo", 50);
   $Fields::undos++;
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Fields::start", 300);
