// Run by screenInput.sh as "vl2 -exec" this file after the first run chose its options: once the
// window is open, the preferences as the game reads them at start, in the form screenInput.cs
// expects: the window's size, the lighting preference, the light manager the views draw with, the
// sound's volume in percent.

function PrefsReadBack::read(%tries)
{
   if ($Screens::current !$= "MainMenuGui" && %tries > 0)
      return schedule(100, 0, "PrefsReadBack::read", %tries - 1);
   TurnFlow::say("prefs " @ getWords(Canvas.getVideoMode(), 0, 1) @ "|" @ $pref::Game::lightManager @ "|" @
                 getActiveLightManager() @ "|" @ mFloor(AudioChannelEffects.getVolume() * 100 + 0.5) @ " %");
   quit();
}

PrefsReadBack::read(300);
