// The saved level played from the new-match screen, driven by savedLevel.sh with "-level FILE" and
// this file: the screen shows the level file, "Watch planner against planner" plays the one-turn
// match on it (the match's level file is the saved one, with its objects), and "Continue" goes on
// to the end screen.

$Input::name = "newMatchLevel";
exec(filePath($Game::Exec) @ "/editorInput.cs");

function Play::menu()
{
   Input::clickControl(MainMenuNewMatch);
   Input::when("$Screens::current $= \"NewMatchGui\" && Screens::takesPresses()", "Play::newMatch", 100);
}

function Play::newMatch()
{
   Input::check(NewMatchLevel.getText() $= $Game::LevelFile, "the new-match screen shows the level file \"" @
                NewMatchLevel.getText() @ "\"");
   Input::clickControl(NewMatchWatch);
   Input::when("$Screens::current $= \"PlaybackGui\" && $Outcome::reachedEnd && !Match.playing", "Play::leavePlayback", 1500);
}

function Play::leavePlayback()
{
   Input::clickControl(PlaybackContinue);
   Input::when("$Screens::current $= \"EndOfMatchGui\"", "Play::ended", 300);
}

function Play::ended()
{
   Input::check(getFileCRC(TurnFlow::folder() @ "/level.enc") $= getFileCRC($Game::LevelFile),
                "the match does not play the saved level");
   Input::check(isObject(LevelObjects) && LevelObjects.getCount() == 2, "the match has " @
                (isObject(LevelObjects) ? LevelObjects.getCount() : "no") @ " of the level's objects");
   Input::done();
}

Input::when("$Screens::current $= \"MainMenuGui\" && Screens::takesPresses()", "Play::menu", 300);
