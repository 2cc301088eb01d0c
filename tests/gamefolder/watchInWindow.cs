// Watches planner against planner in the window, started by watchInWindow.sh with "-aivsai" and
// this file: each turn's playback is left with "Continue" once it has played to the turn's end,
// and vl2 quits at the end of the match. The turn lines printed meanwhile are compared with the
// headless match's. Every console error and warning line of the run goes to watchErrors.log. At the start of
// the second turn's playback the view is captured with the unit of team 1 that fell in the first
// turn lying where it fell: "watch: fallen SHOT X Y" names the capture and the unit's point in it.
// "watch: a shot heard" says that a gun's shot sound played in a playback, "watch: a hit heard" that
// a bullet's hit did. "watch: longest frame gap in planning N ms" gives the longest time the window
// went without drawing while the planner planned (both sides, on its worker and then here).

new ConsoleLogger(WatchErrors, getUserDataDirectory() @ "/watchErrors.log", false);
WatchErrors.level = "warning";

// The functions the engine calls into the game on the way through a match, explosions among
// them (no blast need fall in the two turns watched): each must be defined.
function Watch::checkCallbacks()
{
   foreach$ (%name in "onDataBlockObjectReceived onGhostAlwaysStarted onFocusGained onFocusLost " @
             "spawnExplosion spawnLargeSparks soundExplosionHook spawnSceneryExplosion spawnMuzzleflash " @
             "spawnSmallSparks spawnGrenadeTrail")
      if (!isFunction(%name))
         error("watch: the game defines no " @ %name);
}
Watch::checkCallbacks();

// The longest time between two frames drawn while the planner plans (in real milliseconds): the
// window must keep drawing. Each look sees whether the plan view drew a frame since the one before;
// the time between two looks counts only while planning is open at both (the playback's view counts
// its frames apart).
$Watch::longestGap = 0;
function Watch::frames()
{
   %now = getRealTime();
   if ($Screens::current !$= "PlanningGui" || !$Planning::open)
      $Watch::frameTime = "";
   else if ($TSControl::frameCount != $Watch::frame || $Watch::frameTime $= "")
   {
      if ($Watch::frameTime !$= "")
         $Watch::longestGap = getMax($Watch::longestGap, %now - $Watch::frameTime);
      $Watch::frameTime = %now;
   }
   $Watch::frame = $TSControl::frameCount;
   schedule(5, 0, "Watch::frames");
}
Watch::frames();

// From the moment both sides' plans are made (the player's "End turn" in watch mode) to the first
// frame of the turn's playback, and the longest gap between frames in the playback's first three
// seconds, each turn: "watch: turn N first playback frame after M ms, longest gap G ms". The
// window draws a frame on each pass of the main loop, after its timers: a look every 5 ms finds the
// loop's passes, and the time between two looks is the longest the loop (and the window) stood.
package WatchPlayback
{
   function Planning::playTurn()
   {
      $Watch::plansDone = getRealTime();
      $Watch::playbackFirst = "";
      Parent::playTurn();
   }
};
activatePackage(WatchPlayback);

function Watch::playbackFrames()
{
   %now = getRealTime();
   if ($Watch::plansDone !$= "" && $Watch::playbackFirst $= "")
   {
      $Watch::playbackFirst = %now;
      $Watch::playbackGap = 0;
   }
   else if ($Watch::plansDone !$= "")
      $Watch::playbackGap = getMax($Watch::playbackGap, %now - $Watch::playbackLast);
   $Watch::playbackLast = %now;
   if ($Watch::plansDone !$= "" && (%now - $Watch::playbackFirst >= 3000 || $Screens::current !$= "PlaybackGui"))
   {
      TurnFlow::say("watch: turn " @ $Outcome::turn + 1 @ " first playback frame after " @
                    $Watch::playbackFirst - $Watch::plansDone @ " ms, longest gap " @ $Watch::playbackGap @ " ms");
      $Watch::plansDone = "";
   }
   schedule(5, 0, "Watch::playbackFrames");
}
Watch::playbackFrames();

function Watch::poll()
{
   // The first turn's shots are heard: a gun's shot sound plays while its playback runs.
   %sources = $Screens::current $= "PlaybackGui" ? sfxDumpSourcesToString() : "";
   if (!$Watch::shotHeard && strstr(%sources, "track=vl2Audio_level_") >= 0 && strstr(%sources, "_fire") >= 0)
   {
      $Watch::shotHeard = true;
      TurnFlow::say("watch: a shot heard");
   }
   // ... and the bullets' hits, where they end against a wall or a unit.
   if (!$Watch::hitHeard && strstr(%sources, "track=vl2Audio_level_bullet_hit_") >= 0)
   {
      $Watch::hitHeard = true;
      TurnFlow::say("watch: a hit heard");
   }
   // Team 1's units as the first turn starts, the one to fall among them.
   if ($Watch::team1 $= "")
      $Watch::team1 = getTeamUnitIdString(1, " ");
   if ($Screens::current $= "PlaybackGui" && $Outcome::turn == 1 && !$Watch::fallenShot)
   {
      Watch::shootFallen();
      return;
   }
   if ($Screens::current $= "PlaybackGui" && Match.playbackTime >= $Outcome::end)
      PlaybackContinue.performClick();
   else if ($Screens::current $= "EndOfMatchGui")
   {
      TurnFlow::say("watch: end " @ EndOfMatchWinner.text @ "|" @ EndOfMatchSide1.text @ "|" @ EndOfMatchSide2.text @
                    "|" @ EndOfMatchTurns.text);
      TurnFlow::say("watch: longest frame gap in planning " @ $Watch::longestGap @ " ms");
      WatchErrors.detach();
      quit();
      return;
   }
   schedule(100, 0, "Watch::poll");
}
Watch::poll();

/// Pauses the second turn's playback at its start and captures the view with the first fallen unit
/// of team 1: its point is its model's position a little above the floor, projected through the
/// playback's view. The playback then plays on.
function Watch::shootFallen()
{
   $Watch::fallenShot = true;
   doPause();
   %ids = $Watch::team1;
   for (%i = 0; %i < getWordCount(%ids); %i++)
   {
      %id = getWord(%ids, %i);
      if (!getUnitIdIsAlive(%id))
         break;
      %id = "";
   }
   if (%id $= "")
   {
      TurnFlow::say("watch: no unit of team 1 fell in the first turn");
      Watch::resume();
      return;
   }
   $Watch::fallen = %id;
   $Watch::fallenFile = getUserDataDirectory() @ "/fallen.png";
   // The replay camera frames the turn's action, which need not be where the unit fell: the camera
   // is put on the fallen unit with the game's near group shot, looking at it.
   %at = getUnitIdPos(%id);
   %shot = new ScriptCamLine();
   %shot.importCamDataFromFile("art/cameras/shotNear.dae");
   %shot.camImportCenterAroundPoint(getWord(%at, 0), getWord(%at, 1));
   %shot.camFinishImport(0, $City::TurnLength, 0, 0);
   %shot.delete();
   camClearCamTargetFrames(0, $City::TurnLength, false, false);
   camAddTargetFrame(0, getWords(%at, 0, 1));
   camAddTargetFrame($City::TurnLength, getWords(%at, 0, 1));
   camClearFOVProgram(0, $City::TurnLength);
   camAddFovFrame(0, 40);
   camAddFovFrame($City::TurnLength, 40);
   // Captured once frames have placed the camera there.
   schedule(400, 0, "Watch::captureFallen");
}

function Watch::captureFallen()
{
   Canvas.repaint();
   screenShot($Watch::fallenFile, "PNG");
   Watch::whenShot(100);
}

function Watch::whenShot(%tries)
{
   if (!isFile($Watch::fallenFile) && %tries > 0)
   {
      schedule(50, 0, "Watch::whenShot", %tries - 1);
      return;
   }
   // Projected once the capture is drawn: the replay camera has taken its place for the turn's
   // start by then, and stays there while the playback is paused.
   %body = VectorAdd(nameToID("PlayerInst-" @ $Watch::fallen).getPosition(), "0 0 0.15");
   %screen = PlaybackView.project(%body);
   TurnFlow::say("watch: fallen " @ $Watch::fallenFile SPC mFloor(getWord(%screen, 0)) SPC
                 mFloor(getWord(%screen, 1)));
   Watch::resume();
}

function Watch::resume()
{
   Outcome::resume();
   Watch::poll();
}
