// The replay camera of a turn's playback, made from the turn's own events. Before the outcome is
// prepared, the turn is stepped once from its start (ReplayCamera::record): which unit takes which
// enemy as its target and when it lets go, and which units fall, give the turn's exchanges of fire.
// Each exchange is a beat: the camera stands behind the shooter's shoulder, looking past it at the
// target, from a little before the target is taken until the fallen unit lies still. Between the
// beats the camera frames the units of the next beat (or of the last one, or the player's squad in
// a turn without fire) from above, in framings of at most $ReplayCamera::followLength ms that move
// with them. Each framing is one of the game's camera shots (art/cameras, written by
// makeCameras.py), turned to the action, moved onto it and fitted to its length; the camera moves
// from one framing to the next (a swing about the action where it can, else a straight blend),
// looks at the middle of the framing's units and opens its field of view over them. Camera time
// is the outcome's time from the turn's start. At each death the playback slows down
// (ReplayCamera::slowAtDeaths): the fall plays at a third of its speed, the camera with it.

// Group shots, nearest first, with the largest spread of units (game units) each frames well.
$ReplayCamera::groupShots = "art/cameras/shotNear.dae 120 art/cameras/shotMid.dae 260 art/cameras/shotFar.dae 100000";
// Exchange shots, nearest first, with the longest distance from shooter to target each frames.
$ReplayCamera::beatShots = "art/cameras/beatNear.dae 250 art/cameras/beatMid.dae 450 art/cameras/beatFar.dae 100000";
// A beat starts this long before the target is taken, lasts this long after it is let go, and
// this long after a death (the fall and the unit lying).
$ReplayCamera::beatLead = 800;
$ReplayCamera::beatTail = 400;
$ReplayCamera::deathTail = 1000;
$ReplayCamera::followLength = 2000;
// The camera moves between framings over this window about their boundary.
$ReplayCamera::moveBefore = 250;
$ReplayCamera::moveAfter = 450;
// The aim and the field of view are keyed every step (camera time, ms); the field of view never
// opens beyond the widest, nor closes below the narrowest (a lone unit and its surroundings).
$ReplayCamera::step = 100;
$ReplayCamera::widest = 100;
$ReplayCamera::narrowest = 35;
// Slow motion at a death: the playback eases down to this speed over slowEase ms of the outcome
// from slowBefore ms before the death, holds it until slowAfter ms after, and eases back up.
$ReplayCamera::slowSpeed = 0.35;
$ReplayCamera::slowBefore = 200;
$ReplayCamera::slowAfter = 700;
$ReplayCamera::slowEase = 150;

/// The game position ("x y") of unit %id at outcome time %time: where the outcome's move program
/// has it, or where it stood at the turn's start for a unit whose program has no moves.
function ReplayCamera::position(%id, %time)
{
   // A point of the turn (a blast) stands for itself: "@x_y".
   if (getSubStr(%id, 0, 1) $= "@")
      return strreplace(getSubStr(%id, 1, 100), "_", " ");
   %at = camGetPlayerPos(%id, %time);
   if (%at $= "-1 -1")
      %at = $ReplayCamera::startPos[%id];
   return %at;
}

/// The game positions of units %ids at outcome time %time, tab-separated.
function ReplayCamera::positions(%ids, %time)
{
   %list = "";
   foreach$ (%id in %ids)
      %list = %list $= "" ? ReplayCamera::position(%id, %time) : %list TAB ReplayCamera::position(%id, %time);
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

/// The first shot of %shots ("file limit ...") whose limit is at least %size.
function ReplayCamera::shotFor(%shots, %size)
{
   %count = getWordCount(%shots);
   for (%i = 0; %i < %count; %i += 2)
      if (getWord(%shots, %i + 1) >= %size)
         return getWord(%shots, %i);
   return getWord(%shots, %count - 2);
}

/// Calls the camera function %name with %first and then each of the positions as its arguments
/// (the framing functions take the points as separate "x y" arguments, at most 17 of them), and
/// returns its result when %returns is set: camAddTargetFrameFromPos returns nothing, and using
/// the result of a call that returns nothing is warned of.
function ReplayCamera::callWithPoints(%name, %first, %positions, %returns)
{
   %call = %name @ "(" @ %first;
   %count = getFieldCount(%positions);
   if (%count > 17)
      %count = 17;
   for (%i = 0; %i < %count; %i++)
      %call = %call @ ", \"" @ getField(%positions, %i) @ "\"";
   if (%returns)
      return eval("return " @ %call @ ");");
   eval(%call @ ");");
   return "";
}

// --- the turn's events ------------------------------------------------------------------------------

/// Steps turn %turn from its start %start over %length ms, noting for units %ids each target taken
/// and let go and each death, and each grenade thrown and blast (the match's effect calls note them
/// while $ReplayCamera::recording is set, and show and play nothing), then puts the match back at
/// the turn's start. The match must stand at the turn's start (TurnFlow::replayTo). The turn plays
/// as it played: its state is loaded again from the turn's file.
function ReplayCamera::record(%turn, %start, %length, %ids)
{
   $ReplayCamera::exchanges = 0;
   $ReplayCamera::deaths = 0;
   $ReplayCamera::thrower = "";
   $ReplayCamera::recordStart = %start;
   foreach$ (%id in %ids)
   {
      $ReplayCamera::startPos[%id] = getWords(getUnitIdPos(%id), 0, 1);
      %target[%id] = -1;
      %open[%id] = -1;
      %alive[%id] = getUnitIdIsAlive(%id);
   }
   $TurnFlow::endAt = %start + %length;
   $ReplayCamera::recording = true;
   while (Match.playbackTime < %start + %length)
   {
      tickOneFrame();
      %t = Match.playbackTime - %start;
      foreach$ (%id in %ids)
      {
         %now = getUnitIdIsAlive(%id);
         %taken = %now ? getUnitTargetId("", %id) : -1;
         if (%taken != %target[%id])
         {
            if (%open[%id] >= 0)
               $ReplayCamera::exchangeEnd[%open[%id]] = %t;
            %open[%id] = -1;
            if (%taken >= 0)
            {
               $ReplayCamera::exchanges++;
               %n = $ReplayCamera::exchanges;
               $ReplayCamera::exchange[%n] = %id SPC %taken SPC %t;
               $ReplayCamera::exchangeEnd[%n] = %length;
               %open[%id] = %n;
            }
            %target[%id] = %taken;
         }
         if (%alive[%id] && !%now)
         {
            $ReplayCamera::death[$ReplayCamera::deaths] = %id SPC %t;
            $ReplayCamera::deaths++;
         }
         %alive[%id] = %now;
      }
   }
   $ReplayCamera::recording = false;
   $TurnFlow::endAt = -1;
   return TurnFlow::replayTo(%turn, %start);
}

/// A grenade thrown by unit %id while the turn is recorded: the next blast is its.
function ReplayCamera::noteThrow(%id)
{
   $ReplayCamera::thrower = %id SPC (Match.playbackTime - $ReplayCamera::recordStart);
}

/// A blast at game point (%x, %y) while the turn is recorded: an exchange from the grenade's
/// thrower (when one was thrown) to the blast's point, from the throw until the blast.
function ReplayCamera::noteBlast(%x, %y)
{
   %t = Match.playbackTime - $ReplayCamera::recordStart;
   %from = getWordCount($ReplayCamera::thrower) == 2 ? getWord($ReplayCamera::thrower, 1) : %t - 600;
   %point = "@" @ mFloor(%x) @ "_" @ mFloor(%y);
   %thrower = getWordCount($ReplayCamera::thrower) == 2 ? getWord($ReplayCamera::thrower, 0) : %point;
   $ReplayCamera::exchanges++;
   %n = $ReplayCamera::exchanges;
   $ReplayCamera::exchange[%n] = %thrower SPC %point SPC %from;
   $ReplayCamera::exchangeEnd[%n] = %t + $ReplayCamera::deathTail - $ReplayCamera::beatTail;
   $ReplayCamera::thrower = "";
}

/// The time unit %id died in the recorded turn, or -1.
function ReplayCamera::deathTime(%id)
{
   for (%i = 0; %i < $ReplayCamera::deaths; %i++)
      if (getWord($ReplayCamera::death[%i], 0) $= %id)
         return getWord($ReplayCamera::death[%i], 1);
   return -1;
}

/// True when word lists %a and %b share a word.
function ReplayCamera::share(%a, %b)
{
   foreach$ (%w in %a)
      foreach$ (%v in %b)
         if (%w $= %v)
            return true;
   return false;
}

/// %list with the words of %more it lacks added.
function ReplayCamera::union(%list, %more)
{
   foreach$ (%w in %more)
      if (!ReplayCamera::share(%list, %w))
         %list = trim(%list SPC %w);
   return %list;
}

/// The beats of the recorded turn of %length ms, in time order, as $ReplayCamera::beat[i] =
/// "from to shooter target units...": overlapping exchanges make one beat.
function ReplayCamera::makeBeats(%length)
{
   %count = 0;
   for (%n = 1; %n <= $ReplayCamera::exchanges; %n++)
   {
      %shooter = getWord($ReplayCamera::exchange[%n], 0);
      %target = getWord($ReplayCamera::exchange[%n], 1);
      %from = getWord($ReplayCamera::exchange[%n], 2) - $ReplayCamera::beatLead;
      %to = $ReplayCamera::exchangeEnd[%n] + $ReplayCamera::beatTail;
      %died = ReplayCamera::deathTime(%target);
      if (%died >= 0 && %died <= $ReplayCamera::exchangeEnd[%n] + 100)
         %to = %died + $ReplayCamera::deathTail;
      %from = mClamp(%from, 0, %length);
      %to = mClamp(%to, 0, %length);
      if (%to - %from < 200)
         continue;
      // Into the beat it overlaps, if any: the exchange whose target falls gives the beat its
      // shooter.
      %merged = false;
      for (%i = 0; %i < %count && !%merged; %i++)
      {
         %b = $ReplayCamera::beat[%i];
         if (%from < getWord(%b, 1) && %to > getWord(%b, 0))
         {
            %units = ReplayCamera::union(getWords(%b, 4), %shooter SPC %target);
            %s = getWord(%b, 2);
            %g = getWord(%b, 3);
            if (%died >= 0 && ReplayCamera::deathTime(%g) < 0)
            {
               %s = %shooter;
               %g = %target;
            }
            $ReplayCamera::beat[%i] = (%from < getWord(%b, 0) ? %from : getWord(%b, 0)) SPC (%to > getWord(%b, 1) ? %to : getWord(%b, 1)) SPC %s SPC %g SPC
                                      %units;
            %merged = true;
         }
      }
      if (!%merged)
      {
         $ReplayCamera::beat[%count] = %from SPC %to SPC %shooter SPC %target SPC %shooter SPC %target;
         %count++;
      }
   }
   // In time order (few beats: a plain exchange sort).
   for (%i = 0; %i < %count; %i++)
      for (%j = %i + 1; %j < %count; %j++)
         if (getWord($ReplayCamera::beat[%j], 0) < getWord($ReplayCamera::beat[%i], 0))
         {
            %b = $ReplayCamera::beat[%i];
            $ReplayCamera::beat[%i] = $ReplayCamera::beat[%j];
            $ReplayCamera::beat[%j] = %b;
         }
   // A beat that still overlaps the next gives way to it.
   for (%i = 0; %i + 1 < %count; %i++)
      if (getWord($ReplayCamera::beat[%i], 1) > getWord($ReplayCamera::beat[%i + 1], 0))
         $ReplayCamera::beat[%i] = setWord($ReplayCamera::beat[%i], 1, getWord($ReplayCamera::beat[%i + 1], 0));
   $ReplayCamera::beats = %count;
}

// --- framings -----------------------------------------------------------------------------------------

/// The units %team has standing at the turn's start that fit in one group shot together: the most
/// units within the near shot's reach of one of them.
function ReplayCamera::squadGroup(%ids, %team, %start)
{
   %own = "";
   foreach$ (%id in %ids)
      if (getUnitIdTeam(%id) == %team)
         %own = trim(%own SPC %id);
   if (%own $= "")
      %own = %ids;
   %best = "";
   %reach = getWord($ReplayCamera::groupShots, 3) * 2;
   foreach$ (%anchor in %own)
   {
      %a = ReplayCamera::position(%anchor, %start);
      %group = "";
      foreach$ (%id in %own)
      {
         %p = ReplayCamera::position(%id, %start);
         if (VectorDist(%a SPC 0, %p SPC 0) <= %reach)
            %group = trim(%group SPC %id);
      }
      if (getWordCount(%group) > getWordCount(%best))
         %best = %group;
   }
   return %best;
}

/// Adds framing %i of the turn: $ReplayCamera::framing[%i] = "from to kind units..." with the
/// kind "beat shooter target" or "group".
function ReplayCamera::addFraming(%from, %to, %kind, %units)
{
   %i = $ReplayCamera::framings;
   $ReplayCamera::framing[%i] = %from SPC %to SPC %kind SPC %units;
   $ReplayCamera::framings++;
}

/// The framings of a turn of %length ms: the beats, and between them group framings of at most
/// $ReplayCamera::followLength ms on the next beat's units (the last beat's after the last).
function ReplayCamera::makeFramings(%length, %squad)
{
   $ReplayCamera::framings = 0;
   %at = 0;
   for (%i = 0; %i <= $ReplayCamera::beats; %i++)
   {
      %next = %i < $ReplayCamera::beats ? $ReplayCamera::beat[%i] : "";
      %until = %next $= "" ? %length : getWord(%next, 0);
      if (%next !$= "")
         %units = getWords(%next, 4);
      else if (%i > 0)
         %units = getWords($ReplayCamera::beat[%i - 1], 4);
      else
         %units = %squad;
      // The gap, in pieces that each frame the units where they then are.
      %pieces = mCeil((%until - %at) / $ReplayCamera::followLength);
      for (%p = 0; %p < %pieces; %p++)
      {
         %a = %at + (%until - %at) * %p / %pieces;
         %b = %at + (%until - %at) * (%p + 1) / %pieces;
         if (%b - %a >= 1)
            ReplayCamera::addFraming(mFloor(%a), mFloor(%b), "group - -", %units);
      }
      if (%next $= "")
         break;
      ReplayCamera::addFraming(getWord(%next, 0), getWord(%next, 1), "beat" SPC getWords(%next, 2, 3),
                               getWords(%next, 4));
      %at = getWord(%next, 1);
   }
}

/// Places framing %i's shot in the camera line: its camera positions from camera time "from" to
/// "to", about the framing's units at %start plus its middle time.
function ReplayCamera::placeShot(%i, %start)
{
   %f = $ReplayCamera::framing[%i];
   %from = getWord(%f, 0);
   %to = getWord(%f, 1);
   %kind = getWord(%f, 2);
   %mid = %start + (%from + %to) / 2;
   %shot = new ScriptCamLine();
   if (%kind $= "beat")
   {
      %s = ReplayCamera::position(getWord(%f, 3), %mid);
      %g = ReplayCamera::position(getWord(%f, 4), %mid);
      %distance = VectorDist(%s SPC 0, %g SPC 0);
      %shot.importCamDataFromFile(ReplayCamera::shotFor($ReplayCamera::beatShots, %distance));
      // The shot looks along +y from behind the shooter: turned to look from the shooter to the
      // target, then moved onto the shooter.
      if (%distance > 1)
         %shot.camImportReorientForPlayVector(getWord(%s, 0), getWord(%s, 1), getWord(%g, 0), getWord(%g, 1));
      %shot.camImportCenterAroundPoint(getWord(%s, 0), getWord(%s, 1));
   }
   else
   {
      %middle = ReplayCamera::middle(ReplayCamera::positions(getWords(%f, 5), %mid));
      %shot.importCamDataFromFile(ReplayCamera::shotFor($ReplayCamera::groupShots, getWord(%middle, 2)));
      %shot.camImportCenterAroundPoint(getWord(%middle, 0), getWord(%middle, 1));
   }
   %shot.camImportTimeNorm(0, %to - %from, 1, 1);
   %shot.camFinishImport(0, %to - %from, %from, 0);
   %shot.delete();
}

/// The framing whose span holds camera time %t (the later one at a boundary).
function ReplayCamera::framingAt(%t)
{
   for (%i = $ReplayCamera::framings - 1; %i > 0; %i--)
      if (%t >= getWord($ReplayCamera::framing[%i], 0))
         return %i;
   return 0;
}

/// True when camera time %t lies inside the move into a framing.
function ReplayCamera::inMove(%t)
{
   for (%i = 1; %i < $ReplayCamera::framings; %i++)
   {
      %b = getWord($ReplayCamera::framing[%i], 0);
      if (%t > %b - $ReplayCamera::moveBefore && %t < %b + $ReplayCamera::moveAfter)
         return true;
   }
   return false;
}

/// The points framing %i covers at outcome time %time.
function ReplayCamera::framedPoints(%i, %time)
{
   return ReplayCamera::positions(getWords($ReplayCamera::framing[%i], 5), %time);
}

/// The window of the move into framing %i, "from to" in camera time, kept inside the camera line
/// of %length ms: a move that ran past an end would finish where no frame is drawn.
function ReplayCamera::moveWindow(%i, %length)
{
   %b = getWord($ReplayCamera::framing[%i], 0);
   return getMax(0, %b - $ReplayCamera::moveBefore) SPC getMin(%length, %b + $ReplayCamera::moveAfter);
}

/// Moves the camera from each framing to the next: a swing about the action where it does not
/// turn over its subject, else a straight blend, each in place of the framings' positions there.
function ReplayCamera::addMoves(%start, %length)
{
   for (%i = 1; %i < $ReplayCamera::framings; %i++)
   {
      %window = ReplayCamera::moveWindow(%i, %length);
      %from = getWord(%window, 0);
      %to = getWord(%window, 1);
      %a = ReplayCamera::middle(ReplayCamera::framedPoints(%i - 1, %start + %from));
      %c = ReplayCamera::middle(ReplayCamera::framedPoints(%i, %start + %to));
      // The move replaces the two framings' own positions inside its window (the moves add their
      // frames to those already there): kept, the camera would jump between the two paths.
      camClearCamPosFrames(%from, %to, true, false);
      if (!camTransRotateBroFrames(%from, %to, getWord(%a, 0), getWord(%a, 1), getWord(%c, 0), getWord(%c, 1)))
         camOrganiseTransitionalCamFrames(%from, %to, 0, 0, 0);
   }
}

/// Builds the camera line of the turn just prepared: %ids are the units standing at the turn's
/// start, %start the turn's first match time, %length its length in ms, %team the player's side.
/// The turn's events must have been recorded (ReplayCamera::record). False when there is nobody to
/// frame (the view then keeps the line the preparation left).
function ReplayCamera::build(%ids, %start, %length, %team)
{
   if (%ids $= "" || %length <= 0)
      return false;
   foreach$ (%id in %ids)
      if ($ReplayCamera::startPos[%id] $= "")
         $ReplayCamera::startPos[%id] = getWords(getUnitIdPos(%id), 0, 1);
   ReplayCamera::makeBeats(%length);
   ReplayCamera::makeFramings(%length, ReplayCamera::squadGroup(%ids, %team, %start));
   for (%i = 0; %i < $ReplayCamera::framings; %i++)
      ReplayCamera::placeShot(%i, %start);

   // The shots' own aim is replaced: the camera looks at the middle of the framing's units.
   camClearCamTargetFrames(0, %length, false, false);
   for (%t = 0; %t <= %length; %t += $ReplayCamera::step)
      if (!ReplayCamera::inMove(%t))
         ReplayCamera::callWithPoints("camAddTargetFrameFromPos", %t,
                                      ReplayCamera::framedPoints(ReplayCamera::framingAt(%t), %start + %t), false);
   ReplayCamera::addMoves(%start, %length);
   // The field of view over the framing's units, from where the camera then stands.
   camClearFOVProgram(0, %length);
   for (%t = 0; %t <= %length; %t += $ReplayCamera::step)
   {
      %fov = ReplayCamera::callWithPoints("camAddFovFrameFromPos", %t @ ", " @ $ReplayCamera::widest,
                                          ReplayCamera::framedPoints(ReplayCamera::framingAt(%t), %start + %t), true);
      if (%fov < $ReplayCamera::narrowest)
         camAddFovFrame(%t, $ReplayCamera::narrowest);
   }
   ReplayCamera::slowAtDeaths(%length);
   return true;
}

/// Writes the playback's time program from a speed program that slows down at each death noted
/// by ReplayCamera::record (deaths close together share one slow stretch) and runs at the
/// outcome's own speed elsewhere, over the turn's %length ms and a little past its end; the
/// camera's time follows the outcome's, so that each framing stays on its action. Answers the
/// playback time at which the turn's outcome ends.
function ReplayCamera::slowAtDeaths(%length)
{
   // A program of an earlier playback of the turn goes first.
   camClearTimeProgramFrames(-1, 1000000, false, false);
   camClearCamTimeProgramFrames(-1, 1000000, false, false);
   camStartTimeProgram();
   camAddTimeProgramEntry(0, 1);
   %slow = 0;
   %last = 0;
   for (%i = 0; %i < $ReplayCamera::deaths; %i++)
   {
      %t = getWord($ReplayCamera::death[%i], 1);
      %from = %t - $ReplayCamera::slowBefore;
      if (%from < $ReplayCamera::slowEase)
         %from = $ReplayCamera::slowEase;
      if (%slow > 0 && %from - $ReplayCamera::slowEase <= %last)
      {
         // Within the last slow stretch: that stretch lasts on to this death's fall.
         %until[%slow - 1] = %t + $ReplayCamera::slowAfter;
         %last = %until[%slow - 1] + $ReplayCamera::slowEase;
         continue;
      }
      %start[%slow] = %from;
      %until[%slow] = %t + $ReplayCamera::slowAfter;
      %last = %until[%slow] + $ReplayCamera::slowEase;
      %slow++;
   }
   for (%i = 0; %i < %slow; %i++)
   {
      camAddTimeProgramEntry(%start[%i] - $ReplayCamera::slowEase, 1);
      camAddTimeProgramEntry(%start[%i], $ReplayCamera::slowSpeed);
      camAddTimeProgramEntry(%until[%i], $ReplayCamera::slowSpeed);
      camAddTimeProgramEntry(%until[%i] + $ReplayCamera::slowEase, 1);
   }
   // Past the end, so that the outcome reaches it.
   camAddTimeProgramEntry(%length + 100, 1);
   %end = camEndTimeProgram(0);
   camCopyTimeProgToCamTimeProg(0, %end, 0, %length + 100, 0, %length + 100);
   return %end;
}
