// The end of the match: won, lost or drawn (which side won, watching the planner play itself), each
// side's units standing of those dealt and its kills, and the turns played; back to the main menu.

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
   %x = mFloor(%w / 2) - 200;
   %screen.add(Screens::label(EndOfMatchSide1, "", %x, mFloor(%h / 5) + 90, 400, 24));
   %screen.add(Screens::label(EndOfMatchSide2, "", %x, mFloor(%h / 5) + 120, 400, 24));
   %screen.add(Screens::label(EndOfMatchTurns, "", %x, mFloor(%h / 5) + 150, 400, 24));
   %x = mFloor(%w / 2) - 160;
   // At the foot: the main menu has no button there.
   %screen.add(Screens::button(EndOfMatchMenu, "Main menu", %x, %h - 70, 320, "Screens::show(MainMenuGui);"));
}
EndOfMatch::build();

/// The title: "You win", "You lose" or "Draw" for the player; watching, which side won.
function EndOfMatch::title()
{
   %winner = $TurnFlow::winner;
   if (%winner == 0)
      return "Draw";
   if ($Game::Mode $= "aivsai")
      return "The " @ Screens::colourName(%winner) @ " side wins";
   return %winner == $Planning::team ? "You win" : "You lose";
}

/// A side's line: who it is, its units standing of those dealt, its kills.
function EndOfMatch::sideLine(%team)
{
   %who = $Game::Mode $= "aivsai" || %team != $Planning::team ? "The planner" : "You";
   %other = 3 - %team;
   %kills = $TurnFlow::dealt[%other] - getNUnitsForTeam(%other);
   return %who @ " (" @ Screens::colourName(%team) @ "): " @ getNUnitsForTeam(%team) @ " of " @
          $TurnFlow::dealt[%team] @ " standing, " @ %kills @ (%kills == 1 ? " kill" : " kills");
}

function EndOfMatch::open()
{
   EndOfMatchWinner.setText(EndOfMatch::title());
   EndOfMatchWinner.setProfile($TurnFlow::winner == 0 ? GameTitleProfile : "GameTeam" @ $TurnFlow::winner @ "TitleProfile");
   for (%team = 1; %team <= 2; %team++)
   {
      %line = "EndOfMatchSide" @ %team;
      %line.setText(EndOfMatch::sideLine(%team));
      %line.setProfile("GameTeam" @ %team @ "LabelProfile");
   }
   EndOfMatchTurns.setText("Turns played: " @ $TurnFlow::turn);
   TurnFlow::say(TurnFlow::resultLine());
   Screens::show(EndOfMatchGui);
}
