// Run by guiEditor.sh as "vl2 -exec" this file after the GUI editor saved the main menu: the main
// menu the game shows at start, in the form guiEditor.cs printed it as saved.
exec(filePath($Game::Exec) @ "/guiScreenText.cs");

function GuiReopen::read(%tries)
{
   if ($Screens::current !$= "MainMenuGui" && %tries > 0)
      return schedule(100, 0, "GuiReopen::read", %tries - 1);
   TurnFlow::say("screen " @ GuiScreenText::of(MainMenuGui));
   quit();
}

GuiReopen::read(300);
