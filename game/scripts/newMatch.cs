// A new match: the seed (the level and every draw follow from it) and the mode, the player against
// the planner or the planner against itself; with a level file named, its saved level is played in
// place of the generated one.

function NewMatch::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %screen = new GuiControl(NewMatchGui)
   {
      profile = GameBackdropProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   // Above the main menu's buttons, so that a double click on "New match" lands on none of these
   // (the level file's field above the seed); "Back" at the foot, below every button of the main
   // menu.
   %x = mFloor(%w / 2) - 160;
   %y = mFloor(%h / 2) - 190;
   %screen.add(Screens::label(NewMatchSeedLabel, "Seed", %x, %y, 80, 24));
   %screen.add(new GuiTextEditCtrl(NewMatchSeed)
   {
      profile = GameEditProfile;
      position = %x + 90 SPC %y;
      extent = "230 24";
      text = $Game::Seed;
   });
   %screen.add(Screens::button(NewMatchPlayer, "Play against the planner", %x, %y + 60, 320,
                               "NewMatch::startFromScreen(\"player\");"));
   %screen.add(Screens::button(NewMatchWatch, "Watch planner against planner", %x, %y + 106, 320,
                               "NewMatch::startFromScreen(\"aivsai\");"));
   %screen.add(Screens::label(NewMatchLevelLabel, "Level file", %x, %y - 40, 80, 24));
   %screen.add(new GuiTextEditCtrl(NewMatchLevel)
   {
      profile = GameEditProfile;
      position = %x + 90 SPC %y - 40;
      extent = "230 24";
      text = $Game::LevelFile;
   });
   %screen.add(Screens::button(NewMatchBack, "Back", %x, %h - 70, 320, "Screens::show(MainMenuGui);"));
   %screen.add(Screens::label(NewMatchError, "", %x, %y + 30, 320, 24));
}
NewMatch::build();

/// The screen's buttons: the seed and the level file as typed (an empty one generates the level).
function NewMatch::startFromScreen(%mode)
{
   $Game::LevelFile = trim(NewMatchLevel.getText());
   NewMatch::start(NewMatchSeed.getText(), %mode);
}

/// Generates the level for %seed and opens the first turn's planning.
function NewMatch::start(%seed, %mode)
{
   // The seed is a whole number, as on the command line; anything else is said, not played.
   %seed = trim(%seed);
   if (!Game::isSeed(%seed))
   {
      NewMatchError.setText("The seed is a whole number, not \"" @ %seed @ "\".");
      return;
   }
   NewMatchError.setText("");
   $Game::Seed = %seed;
   $Game::Mode = %mode;
   // An error an earlier try met is not this one's.
   MainMenuError.setText("");
   if (!TurnFlow::newMatch($Game::Seed, $Game::Turns))
   {
      Screens::showError($TurnFlow::error);
      return;
   }
   // The level's objects are made in the view's groups: the mission's and the encounter's.
   if (!isObject(MissionGroup))
      new SimGroup(MissionGroup);
   if (!isObject(EncounterGroup))
      new SimGroup(EncounterGroup);
   if ($Game::LevelFile !$= "")
      LevelFile::loadObjects($Game::LevelFile);
   Match.beginReplicateK3DObjects();
   // The match is loaded: from here the plan view draws the plans, with rings round the waypoints.
   Match.loadingPhaseFinished = true;
   $gEnableWaypointWalls = true;
   Planning::begin();
}
