// The replay camera of the shipped game, as a player watching planner against planner sees it,
// started by replayCamera.sh with "-seed N -turns T -exec" this file. Every shot fired in a turn's
// playback is noted as its flash is spawned; once the turn has played, the camera's field of view
// is sampled every 250 ms of the turn (it must stay below its widest, so the framing keeps its
// margin), each move between two framings is sampled every 10 ms (it must carry the camera over
// its window without a jump, see ReplayCheck::moves), and for each shot the playback is paused at
// the shot's time and the shooter's feet and head and the target are projected through the
// playback view: all three must lie inside the view, and the shooter must stand at least 24
// pixels tall. "camera: ..." lines report each turn and
// shot; "camera: fault ..." lines are what replayCamera.sh fails on.

package ReplayCameraShots
{
   function spawnMuzzleflash(%id, %x, %y, %z, %heading, %dataBlock)
   {
      Parent::spawnMuzzleflash(%id, %x, %y, %z, %heading, %dataBlock);
      if ($Screens::current $= "PlaybackGui" && !$ReplayCheck::sampling && !$ReplayCamera::recording)
      {
         // The shot's outcome time and the playback's own (slower where the playback slows down).
         $ReplayCheck::shot[$ReplayCheck::shots] = %id SPC getUnitTargetId("", %id) SPC
                                                   (Match.playbackTime - $Outcome::start) SPC getOutcomePlaybackTime();
         $ReplayCheck::shots++;
      }
   }
};
activatePackage(ReplayCameraShots);
$ReplayCheck::shots = 0;

function ReplayCheck::fail(%what)
{
   error("camera: " @ %what);
   quitWithErrorMessage("camera: " @ %what);
}

/// Runs %step once %condition holds, asking every 100 ms, at most %tries times.
function ReplayCheck::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
   {
      schedule(300, 0, %step);
      return;
   }
   if (%tries <= 0)
      ReplayCheck::fail("never came: " @ %condition);
   else
      schedule(100, 0, "ReplayCheck::when", %condition, %step, %tries - 1);
}

function ReplayCheck::start()
{
   MainMenuNewMatch.performClick();
   ReplayCheck::when("$Screens::current $= \"NewMatchGui\"", "ReplayCheck::newMatch", 20);
}

function ReplayCheck::newMatch()
{
   NewMatchWatch.performClick();
   ReplayCheck::when("$Screens::current $= \"PlaybackGui\"", "ReplayCheck::playing", 1200);
}

function ReplayCheck::playing()
{
   ReplayCheck::when("$Outcome::reachedEnd", "ReplayCheck::sample", 3000);
}

function ReplayCheck::sample()
{
   %turn = $Outcome::turn + 1;
   %capped = 0;
   %widest = 0;
   for (%t = 0; %t <= $City::TurnLength; %t += 250)
   {
      %fov = camGetFOVForTime(%t);
      if (%fov >= $ReplayCamera::widest - 0.01)
         %capped++;
      %widest = %fov > %widest ? %fov : %widest;
   }
   TurnFlow::say("camera: turn " @ %turn @ ", " @ $ReplayCheck::shots @ " shots, " @ $ReplayCamera::framings @
                 " framings, widest field of view " @ mRound(%widest));
   if (%capped > 0)
      TurnFlow::say("camera: fault turn " @ %turn @ ": " @ %capped @ " samples at the widest field of view");
   // With the outcome at its end the match stands at the turn's end (the tick that crosses it): it
   // never plays on into the next turn, whose plans are not made yet.
   if (Match.playbackTime > $Outcome::end + 32)
      TurnFlow::say("camera: fault turn " @ %turn @ ": the match played " @ (Match.playbackTime - $Outcome::end) @
                    " ms past the turn's end");
   ReplayCheck::moves(%turn);
   $ReplayCheck::sampling = true;
   $ReplayCheck::next = 0;
   ReplayCheck::nextShot();
}

/// The distance between two game points "x y z".
function ReplayCheck::distance(%a, %b)
{
   return VectorLen(VectorSub(%a, %b));
}

/// Each move from one framing into the next: the camera line must move the camera over the
/// move's window, standing clearly apart from both ends at its middle (no cut at either end), and
/// sampled every 10 ms it may neither jump nor wander.
function ReplayCheck::moves(%turn)
{
   for (%i = 1; %i < $ReplayCamera::framings; %i++)
   {
      %b = getWord($ReplayCamera::framing[%i], 0);
      %window = ReplayCamera::moveWindow(%i, $City::TurnLength);
      %from = getWord(%window, 0);
      %to = getWord(%window, 1);
      %length = %to - %from;
      %start = camGetOstrimCamPos(%from);
      %end = camGetOstrimCamPos(%to);
      %span = ReplayCheck::distance(%start, %end);
      %middle = camGetOstrimCamPos((%from + %to) / 2);
      %largest = 0;
      %path = 0;
      %previous = %start;
      for (%t = %from + 10; %t <= %to; %t += 10)
      {
         %at = camGetOstrimCamPos(%t);
         %step = ReplayCheck::distance(%previous, %at);
         %largest = %step > %largest ? %step : %largest;
         %path += %step;
         %previous = %at;
      }
      // The eased move is fastest in its middle: no step carries more than four times the even
      // pace of the path; a swing's arc is at most about half as long again as its chord, so a
      // path over three times the distance is the camera going back and forth.
      %allowed = 4 * %path * 10 / %length + 1;
      TurnFlow::say("camera: turn " @ %turn @ " move " @ %i @ " at " @ %b @ " ms: " @ %length @ " ms, " @
                    mRound(%span) @ " units apart, path " @ mRound(%path) @ ", largest 10 ms step " @
                    mRound(%largest * 10) / 10);
      // The middles of the units framed on either side: the camera must travel when they lie apart.
      %before = ReplayCamera::middle(ReplayCamera::framedPoints(%i - 1, $Outcome::start + %from));
      %after = ReplayCamera::middle(ReplayCamera::framedPoints(%i, $Outcome::start + %to));
      %gap = ReplayCheck::distance(getWords(%before, 0, 1) SPC 0, getWords(%after, 0, 1) SPC 0);
      %fault = "";
      if (%length <= 0)
         %fault = " the move has no length";
      if (%gap >= 2 && %span < 1)
         %fault = %fault @ " the camera stands still while the framed units lie " @ mRound(%gap) @ " units apart";
      if (%span >= 1 && (ReplayCheck::distance(%start, %middle) < %span * 0.05 ||
                         ReplayCheck::distance(%middle, %end) < %span * 0.05))
         %fault = %fault @ " the camera stands at an end of the move at its middle (a cut)";
      if (%span >= 1 && %path > 3 * %span)
         %fault = %fault @ " a path of " @ %path @ " units between points " @ %span @ " apart";
      if (%largest > %allowed)
         %fault = %fault @ " a step of " @ %largest @ " units in 10 ms (at most " @ %allowed @ ")";
      if (%fault !$= "")
         TurnFlow::say("camera: fault turn " @ %turn @ " move " @ %i @ ":" @ %fault);
   }
}

function ReplayCheck::nextShot()
{
   if ($ReplayCheck::next >= $ReplayCheck::shots)
   {
      $ReplayCheck::sampling = false;
      ReplayCheck::nextTurn();
      return;
   }
   doPause();
   %shot = $ReplayCheck::shot[$ReplayCheck::next];
   doSetOutcomeTime(ReplayCheck::playbackTimeOf($Outcome::start + getWord(%shot, 2), getWord(%shot, 3)));
   // Measured once frames have drawn the camera at that time.
   schedule(400, 0, "ReplayCheck::measure");
}

/// The playback time at which the outcome first shows match time %matchTime. The flash is noted in
/// the frame that stepped the match to the shot, and that frame's playback time runs past the shot's
/// by however long the frame took: pausing there would frame the shot a little later under load.
/// Bisected from 0 to %after (the frame's time, at or past the shot's) on the outcome clock.
function ReplayCheck::playbackTimeOf(%matchTime, %after)
{
   %low = 0;
   %high = %after;
   for (%i = 0; %i < 30; %i++)
   {
      %middle = (%low + %high) / 2;
      doSetOutcomeTime(%middle);
      if (getNonDilatedWeirdOutcomeTime() >= %matchTime)
         %high = %middle;
      else
         %low = %middle;
   }
   return %high;
}

/// The screen point "x y depth" of unit %id's game position %z game units above the floor.
function ReplayCheck::screenPoint(%id, %z)
{
   %at = camGetPlayerPos(%id, $Outcome::start + getWord($ReplayCheck::shot[$ReplayCheck::next], 2));
   %screen = PlaybackView.project(ostrimCoordToKorvexCoord(getWord(%at, 0) SPC getWord(%at, 1) SPC %z));
   return mFloor(getWord(%screen, 0)) SPC mFloor(getWord(%screen, 1)) SPC getWord(%screen, 2);
}

function ReplayCheck::inView(%point)
{
   %w = getWord(PlaybackView.getExtent(), 0);
   %h = getWord(PlaybackView.getExtent(), 1);
   %x = getWord(%point, 0);
   %y = getWord(%point, 1);
   %z = getWord(%point, 2);
   return %x >= 0 && %x < %w && %y >= 0 && %y < %h && %z > 0 && %z < 1;
}

function ReplayCheck::measure()
{
   %shot = $ReplayCheck::shot[$ReplayCheck::next];
   %shooter = getWord(%shot, 0);
   %target = getWord(%shot, 1);
   %feet = ReplayCheck::screenPoint(%shooter, 0);
   // The soldier stands 31 game units tall (game/art/shapes/makeShapes.py).
   %head = ReplayCheck::screenPoint(%shooter, 31);
   %tall = getWord(%feet, 1) - getWord(%head, 1);
   %line = "camera: turn " @ ($Outcome::turn + 1) @ " shot at " @ getWord(%shot, 2) @ " ms: shooter " @ %tall @
           " pixels tall";
   %fault = "";
   if (!ReplayCheck::inView(%feet) || !ReplayCheck::inView(%head))
      %fault = %fault @ " the shooter is out of view (" @ %feet @ ", " @ %head @ ")";
   if (%tall < 24)
      %fault = %fault @ " the shooter is under 24 pixels tall";
   if (getWord(%shot, 2) > $City::TurnLength)
      %fault = %fault @ " the shot lies past the turn's end";
   if (%target >= 0)
   {
      %at = ReplayCheck::screenPoint(%target, 10);
      if (!ReplayCheck::inView(%at))
         %fault = %fault @ " the target " @ %target @ " is out of view (" @ %at @ ")";
   }
   TurnFlow::say(%line);
   if (%fault !$= "")
      TurnFlow::say("camera: fault turn " @ ($Outcome::turn + 1) @ " shot at " @ getWord(%shot, 2) @ ":" @ %fault);
   $ReplayCheck::next++;
   ReplayCheck::nextShot();
}

function ReplayCheck::nextTurn()
{
   if ($Outcome::turn + 1 >= $TurnFlow::turns)
   {
      quit();
      return;
   }
   %turn = $Outcome::turn;
   $ReplayCheck::shots = 0;
   PlaybackContinue.performClick();
   ReplayCheck::when("$Screens::current $= \"EndOfMatchGui\" || ($Screens::current $= \"PlaybackGui\" && $Outcome::turn > " @
                %turn @ ")", "ReplayCheck::next", 3000);
}

function ReplayCheck::next()
{
   if ($Screens::current $= "EndOfMatchGui")
      quit();
   else
      ReplayCheck::playing();
}

ReplayCheck::when("$Screens::current $= \"MainMenuGui\"", "ReplayCheck::start", 50);
