// The main menu: a new match, the options, or quit.

function MainMenu::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %screen = new GuiControl(MainMenuGui)
   {
      profile = GameBackdropProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   %screen.add(new GuiTextCtrl(MainMenuTitle)
   {
      profile = GameTitleProfile;
      position = "0" SPC mFloor(%h / 5);
      extent = %w SPC 60;
      horizSizing = "width";
      text = "VL2";
   });
   // A column in the middle; the screens that open from here and the ones that lead back here keep
   // their buttons off it.
   %x = mFloor(%w / 2) - 120;
   %y = mFloor(%h / 2) - 40;
   %screen.add(Screens::button(MainMenuNewMatch, "New match", %x, %y, 240, "Screens::show(NewMatchGui);"));
   %screen.add(Screens::button(MainMenuOptions, "Options", %x, %y + 56, 240, "Options::open();"));
   %screen.add(Screens::button(MainMenuQuit, "Quit", %x, %y + 112, 240, "quit();"));
   %screen.add(Screens::label(MainMenuError, "", 20, %h - 40, %w - 40, 24));
}
MainMenu::build();
