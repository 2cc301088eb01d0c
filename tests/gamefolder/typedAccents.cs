// A level file name typed with dead keys on the new-match screen, driven by editorByInput.sh with
// "-seed 3 -turns 2" and this file, under the German keyboard layout (XKB_DEFAULT_LAYOUT=de): the
// key right of the digits, "equal" on the X server's US keymap, is the dead acute there. The acute
// then e gives "é", then shift+e "É", then space the acute alone, and then x the acute followed by
// the x, which it does not accent; a backspace after it drops the acute and erases the x. The right
// alt key is AltGr there: with q it types "@", with e "€". The numpad, with Num Lock off as Xvfb
// starts, is the navigation keys: its 7 goes to the start of the text and its point deletes the "é".

$Input::name = "typedAccents";
exec(filePath($Game::Exec) @ "/editorInput.cs");

function Accents::start()
{
   MainMenuNewMatch.performClick();
   Input::when("$Screens::current $= \"NewMatchGui\" && Screens::takesPresses()", "Accents::field", 50);
}

function Accents::field()
{
   NewMatchLevel.setText("");
   Input::clickControl(NewMatchLevel);
   Input::sync("Accents::type");
}

function Accents::type()
{
   Input::say("keys equal e equal shift+e equal space equal x equal BackSpace Alt_R+q Alt_R+e KP_Home KP_Delete");
   Input::sync("Accents::check");
}

function Accents::check()
{
   %want = "\xc3\x89\xc2\xb4\xc2\xb4@\xe2\x82\xac";
   Input::check(NewMatchLevel.getText() $= %want,
                "the keys typed \"" @ NewMatchLevel.getText() @ "\", not \"" @ %want @ "\"");
   Input::done();
}

Input::when("$Screens::current $= \"MainMenuGui\" && Screens::takesPresses()", "Accents::start", 300);
