// The turn's outcome: the turn's file is loaded (the match stands at the turn's start, as in the
// headless match), its outcome prepared and played back on screen under the replay camera, with
// pause, play, frame step, back and start-of-turn controls. "Continue" plays the turn to its end as
// the headless match does and goes on to the next turn's planning, or to the end of the match.

function Outcome::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   // Laid out as the planning screen: the view where the plan view is (the replay camera opens its
   // field of view for the plan view's shape), the controls in the panel beside it.
   %p = $Planning::panelWidth;
   %screen = new GuiControl(PlaybackGui)
   {
      profile = GameBackdropProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   // The game view: it draws from the view's camera, which the replay camera places, with the
   // field of view the camera line gives.
   %screen.add(new GameTSCtrl(PlaybackView)
   {
      position = "0 0";
      extent = %w - %p SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   });
   %panel = new GuiControl(PlaybackPanel)
   {
      profile = GamePanelProfile;
      position = %w - %p SPC 0;
      extent = %p SPC %h;
      horizSizing = "left";
      vertSizing = "height";
   };
   %screen.add(%panel);
   %half = mFloor((%p - 30) / 2);
   %panel.add(Screens::label(PlaybackTurnText, "", 10, 10, %p - 20, 20));
   %panel.add(Screens::label(PlaybackSideText, "", 10, 34, %p - 20, 20));
   %panel.add(Screens::label(PlaybackTime, "", 10, 58, %p - 20, 20));
   %panel.add(Screens::button(PlaybackStart, "|<", 10, 86, %half, "Outcome::toStart();"));
   %panel.add(Screens::button(PlaybackBack, "<<", 20 + %half, 86, %half, "doPause(); doGoBackOneFrame();"));
   %panel.add(Screens::button(PlaybackPause, "Pause", 10, 130, %half, "doPause();"));
   %panel.add(Screens::button(PlaybackStep, "Step", 20 + %half, 130, %half, "doPause(); doPlayOneFrameOutcome();"));
   %panel.add(Screens::button(PlaybackPlay, "Play", 10, 174, %p - 20, "Outcome::resume();"));
   // Where the planning screen, which follows, shows its labels: its buttons, "End turn" at the
   // foot among them, lie elsewhere.
   %panel.add(Screens::button(PlaybackContinue, "Continue", 10, 222, %p - 20, "Outcome::finish();"));
}
Outcome::build();

/// Shows the playback of the turn planned by both sides: the turn's file loaded, the match at the
/// turn's start, its outcome prepared from there and played from outcome time 0 under the replay
/// camera.
function Outcome::play()
{
   if (!TurnFlow::loadTurn())
   {
      Screens::showError($TurnFlow::error);
      return;
   }
   $Outcome::turn = $TurnFlow::turn;
   $Outcome::start = $TurnFlow::planningTime;
   $Outcome::end = $TurnFlow::planningTime + $City::TurnLength;
   $Outcome::reachedEnd = false;
   // The match runs on under the playback (it plays while the outcome plays) but never ends the
   // turn there: the outcome's time runs slower than the match's, so a turn ended by the match
   // would stop the playback short of its end. Outcome::finish plays the turn to its end.
   $TurnFlow::endAt = -1;
   $gUsePlanningCam = false;
   PlaybackTurnText.setText("Turn " @ ($Outcome::turn + 1) @ " of " @ $TurnFlow::turns);
   Screens::sayPlayerSide(PlaybackSideText);
   Screens::show(PlaybackGui);
   // The units standing at the turn's start are the ones the replay camera frames; the turn's
   // exchanges of fire and deaths are noted before the outcome is prepared (a load would drop it).
   %ids = trim(getTeamUnitIdString(1, " ") SPC getTeamUnitIdString(2, " "));
   if (!ReplayCamera::record($Outcome::turn, $Outcome::start, $City::TurnLength, %ids))
   {
      Screens::showError($TurnFlow::error);
      return;
   }
   testSignalling();
   ReplayCamera::build(%ids, $Outcome::start, $City::TurnLength, $Planning::team $= "" ? 1 : $Planning::team);
   doSetOutcomeTime(0);
   doPlay();
   Outcome::watch();
}

/// The match crossed the next turn's start while the outcome plays: the match pauses there (as it
/// does for a player watching the match itself), which would stop the outcome short of its end, so
/// the playback plays on. Called on the match's own ticks only, never by the planner's look-ahead
/// or the turn flow's stepping.
function onMoveIntoCurrentTurn()
{
   if ($Screens::current $= "PlaybackGui" && !$Outcome::reachedEnd)
      schedule(0, 0, "Outcome::playOn");
}

/// Plays on after the match paused at the next turn's start, unless the outcome reached its end
/// meanwhile (the crossing is the end's own last step): the match would play on into the next turn.
function Outcome::playOn()
{
   if ($Screens::current $= "PlaybackGui" && !$Outcome::reachedEnd)
      doPlay();
}

/// The outcome has played to its end: it stays there until the player goes on or back.
function eventOnReachEndOfOutcomePlayback(%a, %b)
{
   $Outcome::reachedEnd = true;
   doPause();
}

/// Back to the turn's start (the outcome's time 0), paused there.
function Outcome::toStart()
{
   doPause();
   $Outcome::reachedEnd = false;
   doSetOutcomeTime(0);
}

/// Plays on; from the end of the outcome, from its start again.
function Outcome::resume()
{
   if ($Outcome::reachedEnd)
   {
      $Outcome::reachedEnd = false;
      doSetOutcomeTime(0);
   }
   doPlay();
}

/// The outcome time the playback shows, in ms from the turn's start: the playback's own time
/// (getOutcomePlaybackTime) runs slower than it where the replay camera slows down at a death.
function Outcome::time()
{
   return getNonDilatedWeirdOutcomeTime() - $Outcome::start;
}

function Outcome::watch()
{
   if ($Screens::current !$= "PlaybackGui")
      return;
   // The outcome's clock stops at the first frame past the turn's end: the turn's time ends there.
   %time = mClamp(mFloor(Outcome::time()), 0, $City::TurnLength);
   PlaybackTime.setText("Time " @ %time @ " of " @ $City::TurnLength @ " ms");
   schedule(100, 0, "Outcome::watch");
}

/// Leaves the playback: the turn is played from its start (its snapshot) to its end, as the
/// headless match plays it.
function Outcome::finish()
{
   doPause();
   TurnFlow::finishTurn();
   // The line the headless match prints, for the same seed the same.
   TurnFlow::say(TurnFlow::turnLine());
   if (TurnFlow::checkOver())
      EndOfMatch::open();
   else
      Planning::begin();
}
