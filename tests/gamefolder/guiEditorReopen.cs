// Run by guiEditor.sh as "vl2 -exec" this file after the GUI editor saved a screen: the main menu
// the game shows at start and the options opened over it, each as "screen NAME: TEXT" in the form
// the editing run printed the screen as saved.
exec(filePath($Game::Exec) @ "/guiScreenText.cs");

function GuiReopen::read(%tries)
{
   if ($Screens::current !$= "MainMenuGui" && %tries > 0)
      return schedule(100, 0, "GuiReopen::read", %tries - 1);
   TurnFlow::say("screen MainMenuGui: " @ GuiScreenText::of(MainMenuGui));
   Options::open();
   TurnFlow::say("screen OptionsGui: " @ GuiScreenText::of(OptionsGui));
   quit();
}

GuiReopen::read(300);
