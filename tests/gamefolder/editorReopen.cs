// The saved level opened again in the editor, driven by savedLevel.sh with "-editor -level FILE"
// and this file: its mission objects are those saved (<user data>/saved.txt) and its encounter,
// written again, is the saved file byte for byte; Ctrl+S saves it to the same file, unchanged.

$Input::name = "editorReopen";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Reopen::start()
{
   %saved = Steps::readLines(getUserDataDirectory() @ "/saved.txt");
   $Reopen::objects = trim(getRecord(%saved, 0));
   $Reopen::crc = trim(getRecord(%saved, 1));
   Input::check($Reopen::objects !$= "", "the first run saved no objects");
   Input::check(trim(Steps::describeObjects()) $= $Reopen::objects, "the level opened again has the objects\n" @
                Steps::describeObjects() @ "\nnot those saved\n" @ $Reopen::objects);
   %file = getUserDataDirectory() @ "/reopened.enc";
   Input::check(saveEncounter(%file) && getFileCRC(%file) $= $Reopen::crc,
                "the level opened again writes an encounter file of checksum " @ getFileCRC(%file) @ ", not the saved " @ $Reopen::crc);
   Input::say("key ctrl+s");
   Input::when("strstr($Editor::statusText, \"Saved " @ $Game::LevelFile @ "\") >= 0", "Reopen::saved", 100);
}

function Reopen::saved()
{
   Input::check(getFileCRC($Game::LevelFile) $= $Reopen::crc, "saving the level again changed its file");
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Reopen::start", 300);
