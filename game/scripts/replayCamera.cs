// The replay camera of a turn's playback. Once the outcome is prepared (testSignalling), the match
// manager's camera line is built for the turn from one of the game's camera shots (art/cameras,
// written by makeCameras.py): the shot is moved onto the middle of the units that stand at the
// turn's start, fitted to the turn's length and copied into the camera line; then, every step of
// the turn, the camera looks at the middle of those units where the outcome has them and opens its
// field of view over all of them. Camera time is the outcome's playback time (the line has no time
// programs): the playback shows camera time t at outcome time (turn start + t).

// The shots, nearest first, with their distance from the subject in game units; the first whose
// distance is at least $ReplayCamera::reach times the squads' spread is taken.
$ReplayCamera::shots = "art/cameras/shotNear.dae 450 art/cameras/shotMid.dae 850 art/cameras/shotFar.dae 1500";
$ReplayCamera::reach = 1.2;
// The camera is keyed every step (camera time, ms); its field of view never opens beyond the widest.
$ReplayCamera::step = 250;
$ReplayCamera::widest = 100;

/// The game positions ("x y") of units %ids at outcome time %time, tab-separated: where the
/// outcome's move programs have them, or where they stood at the turn's start for a unit whose
/// program has no moves (its timeline then gives -1 -1).
function ReplayCamera::positions(%ids, %time)
{
   %list = "";
   foreach$ (%id in %ids)
   {
      %at = camGetPlayerPos(%id, %time);
      if (%at $= "-1 -1")
         %at = $ReplayCamera::startPos[%id];
      %list = %list $= "" ? %at : %list TAB %at;
   }
   return %list;
}

/// The middle of the positions' box and the distance from it to the farthest, "x y spread".
function ReplayCamera::middle(%positions)
{
   %count = getFieldCount(%positions);
   for (%i = 0; %i < %count; %i++)
   {
      %x = getWord(getField(%positions, %i), 0);
      %y = getWord(getField(%positions, %i), 1);
      %x1 = %i == 0 || %x < %x1 ? %x : %x1;
      %y1 = %i == 0 || %y < %y1 ? %y : %y1;
      %x2 = %i == 0 || %x > %x2 ? %x : %x2;
      %y2 = %i == 0 || %y > %y2 ? %y : %y2;
   }
   %cx = (%x1 + %x2) / 2;
   %cy = (%y1 + %y2) / 2;
   %spread = 0;
   for (%i = 0; %i < %count; %i++)
   {
      %dx = getWord(getField(%positions, %i), 0) - %cx;
      %dy = getWord(getField(%positions, %i), 1) - %cy;
      %d = mSqrt(%dx * %dx + %dy * %dy);
      %spread = %d > %spread ? %d : %spread;
   }
   return %cx SPC %cy SPC %spread;
}

/// The shot for a spread of %spread game units.
function ReplayCamera::shotFor(%spread)
{
   %count = getWordCount($ReplayCamera::shots);
   for (%i = 0; %i < %count; %i += 2)
      if (getWord($ReplayCamera::shots, %i + 1) >= %spread * $ReplayCamera::reach)
         return getWord($ReplayCamera::shots, %i);
   return getWord($ReplayCamera::shots, %count - 2);
}

/// Calls the camera function %name with %first and then each of the positions as its arguments
/// (the framing functions take the points as separate "x y" arguments, at most 17 of them). The
/// call is a statement: camAddTargetFrameFromPos returns nothing, and using the result of a call
/// that returns nothing is warned of.
function ReplayCamera::callWithPoints(%name, %first, %positions)
{
   %call = %name @ "(" @ %first;
   %count = getFieldCount(%positions);
   if (%count > 17)
      %count = 17;
   for (%i = 0; %i < %count; %i++)
      %call = %call @ ", \"" @ getField(%positions, %i) @ "\"";
   eval(%call @ ");");
}

/// Builds the camera line of the turn just prepared: %ids are the units to frame (those standing at
/// the turn's start), %start the turn's first match time, %length its length in ms. False when
/// there is nobody to frame (the view then keeps the line the preparation left).
function ReplayCamera::build(%ids, %start, %length)
{
   if (%ids $= "" || %length <= 0)
      return false;
   foreach$ (%id in %ids)
      $ReplayCamera::startPos[%id] = getWords(getUnitIdPos(%id), 0, 1);
   %first = ReplayCamera::positions(%ids, %start);
   %middle = ReplayCamera::middle(%first);
   %shot = new ScriptCamLine();
   %shot.importCamDataFromFile(ReplayCamera::shotFor(getWord(%middle, 2)));
   %shot.camImportCenterAroundPoint(getWord(%middle, 0), getWord(%middle, 1));
   // Shrunk or stretched to the turn.
   %shot.camImportTimeNorm(0, %length, 1, 1);
   %shot.camFinishImport(0, %length, 0, 0);
   %shot.delete();

   // The shot's own aim is replaced: the camera looks where the units are, and opens its field of
   // view over them (the keys at 0 and at the end replace those the copy left there).
   camClearCamTargetFrames(0, %length, false, false);
   for (%t = 0; %t <= %length; %t += $ReplayCamera::step)
      ReplayCamera::frameAt(%ids, %start, %t);
   if (%t - $ReplayCamera::step < %length)
      ReplayCamera::frameAt(%ids, %start, %length);
   return true;
}

/// Keys the camera's aim and field of view at camera time %t.
function ReplayCamera::frameAt(%ids, %start, %t)
{
   %positions = ReplayCamera::positions(%ids, %start + %t);
   ReplayCamera::callWithPoints("camAddTargetFrameFromPos", %t, %positions);
   ReplayCamera::callWithPoints("camAddFovFrameFromPos", %t @ ", " @ $ReplayCamera::widest, %positions);
}
