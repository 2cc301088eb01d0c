// A save that cannot be written, driven by savedLevel.sh with "-editor -level FILE" and this file
// while FILE's folder and files cannot be written: a light dropped, Ctrl+S, and the status line says
// the level was not saved (savedLevel.sh finds the old files as they were).

$Input::name = "editorSaveFails";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Fails::start()
{
   Steps::dropFromCreator("Lights", "Point light", Steps::viewPoint(100, -100), "Fails::save");
}

function Fails::save()
{
   Input::say("key ctrl+s");
   Input::when("strstr($Editor::statusText, \"Not saved\") >= 0", "Fails::said", 100);
}

function Fails::said()
{
   Input::check(strstr($Editor::statusText, $Game::LevelFile) >= 0 &&
                strstr($Editor::statusText, "the old level is kept") >= 0,
                "the status line says \"" @ $Editor::statusText @ "\"");
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Fails::start", 300);
