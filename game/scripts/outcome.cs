// The turn's outcome: the turn is played (the match's state is what TurnFlow::playTurn makes, as in
// the headless match), then played back from its file on screen under the replay camera, with
// pause, play, frame step, back and start-of-turn controls. "Continue" goes on to the next turn's
// planning, or to the end of the match.

function Outcome::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %screen = new GuiControl(PlaybackGui)
   {
      profile = GameBackdropProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   %screen.add(new GuiPlanCtrl(PlaybackView)
   {
      position = "0 0";
      extent = %w SPC %h - 60;
      horizSizing = "width";
      vertSizing = "height";
   });
   %bar = new GuiControl(PlaybackBar)
   {
      profile = GamePanelProfile;
      position = 0 SPC %h - 60;
      extent = %w SPC 60;
      horizSizing = "width";
      vertSizing = "top";
   };
   %screen.add(%bar);
   %bar.add(Screens::button(PlaybackStart, "|<", 10, 12, 60, "doGoToStartOfTurnOutcome();"));
   %bar.add(Screens::button(PlaybackBack, "<<", 80, 12, 60, "doPause(); doGoBackOneFrame();"));
   %bar.add(Screens::button(PlaybackPause, "Pause", 150, 12, 80, "doPause();"));
   %bar.add(Screens::button(PlaybackPlay, "Play", 240, 12, 80, "Outcome::resume();"));
   %bar.add(Screens::button(PlaybackStep, "Step", 330, 12, 80, "doPause(); doPlayOneFrameOutcome();"));
   %bar.add(Screens::label(PlaybackTime, "", 430, 20, 200, 20));
   %bar.add(Screens::button(PlaybackContinue, "Continue", %w - 140, 12, 130, "Outcome::finish();"));
}
Outcome::build();

/// Plays the turn planned by both sides and shows its playback: the turn's file replayed to the
/// turn's start, its outcome prepared from there and played from outcome time 0 under the replay
/// camera.
function Outcome::play()
{
   if (!TurnFlow::playTurn())
   {
      Screens::showError($TurnFlow::error);
      return;
   }
   // The line the headless match prints, for the same seed the same.
   TurnFlow::say(TurnFlow::turnLine());
   $Outcome::turn = $TurnFlow::turn - 1;
   $Outcome::start = $TurnFlow::planningTime;
   $Outcome::end = $TurnFlow::planningTime + $City::TurnLength;
   $Outcome::reachedEnd = false;
   if (!TurnFlow::replayTo($Outcome::turn, $Outcome::start))
   {
      Screens::showError($TurnFlow::error);
      return;
   }
   // The playback ends the turn at its end, as the turn's play did.
   $TurnFlow::endAt = $Outcome::end;
   $gUsePlanningCam = false;
   Screens::show(PlaybackGui);
   testSignalling();
   doSetOutcomeTime(0);
   doPlay();
   Outcome::watch();
}

/// The outcome has played to its end: it stays there until the player goes on or back.
function eventOnReachEndOfOutcomePlayback(%a, %b)
{
   $Outcome::reachedEnd = true;
   doPause();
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

function Outcome::watch()
{
   if ($Screens::current !$= "PlaybackGui")
      return;
   PlaybackTime.setText("Time " @ mFloor(getOutcomePlaybackTime()) @ " of " @ $City::TurnLength @ " ms");
   schedule(100, 0, "Outcome::watch");
}

/// Leaves the playback with the match as the turn's play left it.
function Outcome::finish()
{
   doPause();
   TurnFlow::replayTo($Outcome::turn, $Outcome::end);
   if (TurnFlow::checkOver())
      EndOfMatch::open();
   else
      Planning::begin();
}
