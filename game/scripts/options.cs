// The options: the window's size and full screen, the lighting (basic, or advanced with shadows)
// and the sound's volume. Each choice is a preference, written to the preferences file
// (prefs.cs in the user's folder, read at start by main.cs) when the screen is left and when vl2
// ends. The volume and the lighting change at once; the window takes its size and full screen at
// the next start. The options open over the main menu or the match's menu.

// The window sizes offered, and the lighting choices with what the screen calls them.
$Options::sizes = "800x600 1024x768 1280x720 1280x1024";
$Options::lightManager[0] = "Basic Lighting";
$Options::lightManagerText[0] = "Basic";
$Options::lightManager[1] = "Advanced Lighting";
$Options::lightManagerText[1] = "Advanced, with shadows";

function Options::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   // Rows above the columns of the main menu and the match's menu, "Back" at the foot below them.
   %labels = mFloor(%w / 2) - 250;
   %x = mFloor(%w / 2) - 70;
   %y = mFloor(%h / 2) - 190;
   %screen = Screens::dialog(OptionsGui, 540, %h - 40);
   %screen.add(Screens::label(OptionsSizeLabel, "Window size", %labels, %y + 8, 170, 24));
   %screen.add(Screens::button(OptionsSize, "", %x, %y, 240, "Options::nextSize();"));
   %screen.add(Screens::label(OptionsFullScreenLabel, "Full screen", %labels, %y + 48, 170, 24));
   %screen.add(Screens::button(OptionsFullScreen, "", %x, %y + 40, 240, "Options::toggleFullScreen();"));
   %screen.add(Screens::label(OptionsLightingLabel, "Lighting", %labels, %y + 88, 170, 24));
   %screen.add(Screens::button(OptionsLighting, "", %x, %y + 80, 240, "Options::nextLighting();"));
   %screen.add(Screens::label(OptionsVolumeLabel, "Sound volume", %labels, %y + 128, 170, 24));
   %screen.add(Screens::button(OptionsVolumeDown, "-", %x, %y + 120, 50, "Options::stepVolume(-0.1);"));
   %screen.add(Screens::label(OptionsVolume, "", %x + 70, %y + 128, 100, 24));
   %screen.add(Screens::button(OptionsVolumeUp, "+", %x + 190, %y + 120, 50, "Options::stepVolume(0.1);"));
   %screen.add(Screens::label(OptionsNote, "The window takes its size and full screen at the next start.",
                              %labels, %y + 170, 500, 24));
   %screen.add(Screens::label(OptionsError, "", %labels, %y + 200, 500, 24));
   %screen.add(Screens::button(OptionsBack, "Back", mFloor(%w / 2) - 160, %h - 70, 320, "Options::close();"));
}
Options::build();

/// The preferences as the game can use them: a lighting it knows, a volume from 0 to 1, a window
/// size of two whole numbers. What a preferences file holds otherwise goes back to the default.
function Options::checkPrefs()
{
   if ($pref::Game::lightManager !$= $Options::lightManager[1])
      $pref::Game::lightManager = $Options::lightManager[0];
   %volume = $pref::Game::soundVolume;
   $pref::Game::soundVolume = %volume $= "" || %volume > 1 ? 1 : (%volume < 0 ? 0 : %volume);
}

function Options::save()
{
   export("$pref::*", getPrefsPath("prefs.cs"), false);
}

function Options::open()
{
   Options::show();
   Screens::pushDialog(OptionsGui);
}

function Options::close()
{
   Options::save();
   Canvas.popDialog(OptionsGui);
   // What lies below takes the mouse a moment later too.
   %below = GameMenuGui.isAwake() ? GameMenuGui : Canvas.getContent();
   Screens::shield(%below);
}

/// The window mode the next start takes ($pref::Video::mode: width, height, full screen, ...).
function Options::mode()
{
   %mode = $pref::Video::mode;
   if (getWordCount(%mode) < 3)
      %mode = Canvas.getVideoMode();
   return %mode;
}

function Options::show()
{
   %mode = Options::mode();
   OptionsSize.setText(getWord(%mode, 0) @ " x " @ getWord(%mode, 1));
   OptionsFullScreen.setText(Options::isOn(getWord(%mode, 2)) ? "On" : "Off");
   OptionsLighting.setText($pref::Game::lightManager $= $Options::lightManager[1] ? $Options::lightManagerText[1] :
                           $Options::lightManagerText[0]);
   OptionsVolume.setText(mFloor($pref::Game::soundVolume * 100 + 0.5) @ " %");
}

function Options::setMode(%width, %height, %fullScreen)
{
   %mode = Options::mode();
   $pref::Video::mode = %width SPC %height SPC %fullScreen SPC getWords(%mode, 3);
   Options::show();
}

/// The next size of the list after the one set (the first after the last, or after one not listed).
function Options::nextSize()
{
   %mode = Options::mode();
   %now = getWord(%mode, 0) @ "x" @ getWord(%mode, 1);
   %count = getWordCount($Options::sizes);
   %next = getWord($Options::sizes, 0);
   for (%i = 0; %i < %count; %i++)
      if (getWord($Options::sizes, %i) $= %now)
         %next = getWord($Options::sizes, (%i + 1) % %count);
   %size = strreplace(%next, "x", " ");
   Options::setMode(getWord(%size, 0), getWord(%size, 1), getWord(%mode, 2));
}

/// A mode's full-screen word read as a flag ("true" or a number other than 0).
function Options::isOn(%word)
{
   return %word $= "true" || (%word !$= "" && %word !$= "false" && %word != 0);
}

function Options::toggleFullScreen()
{
   %mode = Options::mode();
   Options::setMode(getWord(%mode, 0), getWord(%mode, 1), Options::isOn(getWord(%mode, 2)) ? "false" : "true");
}

function Options::nextLighting()
{
   $pref::Game::lightManager = $pref::Game::lightManager $= $Options::lightManager[1] ? $Options::lightManager[0] :
                               $Options::lightManager[1];
   Options::applyLighting();
   Options::show();
}

/// The light manager the preference names, for the views; said on the screen when it does not start.
function Options::applyLighting()
{
   OptionsError.setText("");
   if (setLightManager($pref::Game::lightManager))
      return true;
   %text = $pref::Game::lightManager @ " does not start here; the views keep the lighting they had.";
   error(%text);
   OptionsError.setText(%text);
   return false;
}

function Options::stepVolume(%step)
{
   $pref::Game::soundVolume = mClamp(mFloor(($pref::Game::soundVolume + %step) * 10 + 0.5) / 10, 0, 1);
   Options::applyVolume();
   Options::show();
}

/// Every sound the game plays is heard through the effects channel, at the volume the preference
/// gives.
function Options::applyVolume()
{
   AudioChannelEffects.setVolume($pref::Game::soundVolume);
}
