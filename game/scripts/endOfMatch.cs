// The end of the match: the winner, the losses on each side and the turns played; back to the main
// menu.

function EndOfMatch::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %screen = new GuiControl(EndOfMatchGui)
   {
      profile = GameBackdropProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   %screen.add(new GuiTextCtrl(EndOfMatchWinner)
   {
      profile = GameTitleProfile;
      position = "0" SPC mFloor(%h / 5);
      extent = %w SPC 60;
      horizSizing = "width";
   });
   %x = mFloor(%w / 2) - 160;
   %screen.add(Screens::label(EndOfMatchKills, "", %x, mFloor(%h / 5) + 90, 320, 24));
   %screen.add(Screens::label(EndOfMatchTurns, "", %x, mFloor(%h / 5) + 120, 320, 24));
   // At the foot: the main menu has no button there.
   %screen.add(Screens::button(EndOfMatchMenu, "Main menu", %x, %h - 70, 320, "Screens::show(MainMenuGui);"));
}
EndOfMatch::build();

function EndOfMatch::open()
{
   EndOfMatchWinner.setText($TurnFlow::winner == 0 ? "Draw" : "Team " @ $TurnFlow::winner @ " wins");
   %squad = getWordCount($Game::Squad);
   EndOfMatchKills.setText("Kills: team 1 " @ (%squad - getNUnitsForTeam(2)) @ ", team 2 " @
                           (%squad - getNUnitsForTeam(1)));
   EndOfMatchTurns.setText("Turns played: " @ $TurnFlow::turn);
   TurnFlow::say(TurnFlow::resultLine());
   Screens::show(EndOfMatchGui);
}
