// The menu Escape opens over every match screen (planning, the playback, the map): resume, the
// options, the main menu (after a confirmation: the match is left for good) and quit. Escape again
// resumes. The playback pauses while the menu is open; the planner plans on.

function GameMenu::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   // The column of the main menu, one row lower: "Options" opens over nothing of the options
   // screen, and "Main menu" over nothing of its confirmation.
   %x = mFloor(%w / 2) - 120;
   %y = mFloor(%h / 2) - 24;
   %menu = Screens::dialog(GameMenuGui, 300, 340);
   %menu.add(Screens::label(GameMenuTitle, "Menu", %x, %y - 60, 240, 24));
   %menu.add(Screens::button(GameMenuResume, "Resume (Esc)", %x, %y, 240, "GameMenu::close();"));
   %menu.add(Screens::button(GameMenuOptions, "Options", %x, %y + 56, 240, "Options::open();"));
   %menu.add(Screens::button(GameMenuMainMenu, "Main menu", %x, %y + 112, 240, "GameMenu::askToLeave();"));
   %menu.add(Screens::button(GameMenuQuit, "Quit", %x, %y + 168, 240, "quit();"));

   // The confirmation: its buttons lie below every button of the menu and of the main menu.
   %x = mFloor(%w / 2);
   %leave = Screens::dialog(LeaveMatchGui, 440, 180);
   %leave.add(Screens::label(LeaveMatchText, "Leave the match for the main menu? It cannot be taken up again.",
                             %x - 200, %y + 140, 400, 24));
   %leave.add(Screens::button(LeaveMatchLeave, "Leave the match", %x - 200, %y + 196, 180, "GameMenu::leave();"));
   %leave.add(Screens::button(LeaveMatchStay, "Stay", %x + 20, %y + 196, 180, "GameMenu::stay();"));
}
GameMenu::build();

/// Whether %screen is one of the match's screens, where Escape opens the menu.
function GameMenu::isMatchScreen(%screen)
{
   return %screen $= "PlanningGui" || %screen $= "PlaybackGui" || %screen $= "MapScreenGui";
}

/// Escape: on a match screen it opens the menu, or closes what is open over it.
function gameMenuKey(%down)
{
   if (!%down)
      return;
   if (OptionsGui.isAwake())
      Options::close();
   else if (LeaveMatchGui.isAwake())
      GameMenu::stay();
   else if (GameMenuGui.isAwake())
      GameMenu::close();
   else if (GameMenu::isMatchScreen($Screens::current))
      GameMenu::open();
}
GlobalActionMap.bind(keyboard, "escape", "gameMenuKey");

function GameMenu::open()
{
   // The playback waits while the player chooses.
   $GameMenu::resumePlayback = $Screens::current $= "PlaybackGui" && Match.playing;
   if ($GameMenu::resumePlayback)
      doPause();
   Screens::pushDialog(GameMenuGui);
}

function GameMenu::close()
{
   Canvas.popDialog(GameMenuGui);
   Screens::shield(Canvas.getContent());
   if ($GameMenu::resumePlayback && $Screens::current $= "PlaybackGui")
      doPlay();
   $GameMenu::resumePlayback = false;
}

function GameMenu::askToLeave()
{
   Screens::pushDialog(LeaveMatchGui);
}

/// Back to the match, the menu closed too.
function GameMenu::stay()
{
   Canvas.popDialog(LeaveMatchGui);
   GameMenu::close();
}

/// The match is left: nothing of it goes on (its scheduled steps see the match is over), the
/// planner's worker, when it plans, is let finish first, and the main menu opens.
function GameMenu::leave()
{
   Canvas.popDialog(LeaveMatchGui);
   Canvas.popDialog(GameMenuGui);
   $GameMenu::resumePlayback = false;
   TurnFlow::abandon();
   doPause();
   $gUsePlanningCam = false;
   $gCamConControllingCamera = false;
   GameMenu::toMainMenu();
}

function GameMenu::toMainMenu()
{
   if (!TurnFlow::plannerIdle())
   {
      schedule(100, 0, "GameMenu::toMainMenu");
      return;
   }
   Screens::show(MainMenuGui);
}
