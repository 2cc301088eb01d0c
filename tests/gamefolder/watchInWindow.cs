// Watches planner against planner in the window, started by watchInWindow.sh with "-aivsai" and
// this file: each turn's playback is left with "Continue" once it has played to the turn's end,
// and vl2 quits at the end of the match. The turn lines printed meanwhile are compared with the
// headless match's. Every console error line of the run goes to watchErrors.log.

new ConsoleLogger(WatchErrors, getUserDataDirectory() @ "/watchErrors.log", false);
WatchErrors.level = "error";

function Watch::poll()
{
   if ($Screens::current $= "PlaybackGui" && Match.playbackTime >= $Outcome::end)
      PlaybackContinue.performClick();
   else if ($Screens::current $= "EndOfMatchGui")
   {
      WatchErrors.detach();
      quit();
      return;
   }
   schedule(100, 0, "Watch::poll");
}
Watch::poll();
