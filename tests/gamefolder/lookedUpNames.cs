// Watches planner against planner in the window through the first turn's playback, started by
// lookedUpNames.sh with "-aivsai" and this file, with the diagnostic debugger lines switched on, so
// that every material and prefab name the display looks up and does not find is written to standard
// error. In the planning view one of the player's units is selected, so that its plan is drawn.
// Prints "names: screen NAME" for each screen shown and "names: watched" once the playback
// has reached the turn's end.

function Names::poll()
{
   if ($Screens::current !$= $Names::lastScreen)
   {
      $Names::lastScreen = $Screens::current;
      TurnFlow::say("names: screen " @ $Screens::current);
      // The planning view shows a selected unit's plan too: its waypoints, path and rings.
      if ($Screens::current $= "PlanningGui")
         selectMyUnit();
   }
   if ($Screens::current $= "PlaybackGui" && Match.playbackTime >= $Outcome::end)
   {
      TurnFlow::say("names: watched");
      quit();
      return;
   }
   schedule(20, 0, "Names::poll");
}

Names::poll();
