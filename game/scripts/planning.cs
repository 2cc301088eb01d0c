// The planning screen: the plan view ("PlanGui") over the level, the minimap, the selected unit's
// panel, the order buttons and "End turn". The left button selects a unit of the player's team,
// shows what is known of an enemy unit (keeping the selection), or adds a waypoint to the selected
// unit's plan; the wheel zooms; the arrow keys pan; M opens the map.
// As planning opens, the planner starts planning the other side on its worker thread, with a
// progress bar: its copy of the turn holds none of the player's plans, so the player edits them
// meanwhile. "End turn" saves the player's plans, waits for the worker and plays the turn.

$Planning::panelWidth = 200;

function Planning::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %p = $Planning::panelWidth;
   %screen = new GuiControl(PlanningGui)
   {
      profile = GameBackdropProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   %screen.add(new GuiPlanCtrl(PlanGui)
   {
      position = "0 0";
      extent = %w - %p SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   });
   %panel = new GuiControl(PlanPanel)
   {
      profile = GamePanelProfile;
      position = %w - %p SPC 0;
      extent = %p SPC %h;
      horizSizing = "left";
      vertSizing = "height";
   };
   %screen.add(%panel);
   // The minimap's frame round the planning camera's view may reach 20 pixels beyond the
   // minimap: the minimap stands that far inside the panel, so the frame stays on it.
   %panel.add(new GuiMinimapCtrl(PlanMinimap)
   {
      position = "22 22";
      extent = %p - 44 SPC %p - 44;
   });
   // The labels stand where the playback's "Continue" is, the buttons below them: a double click
   // on "Continue" lands on no button here.
   %y = %p;
   %panel.add(Screens::label(PlanTurnText, "", 10, %y, %p - 20, 20));
   %panel.add(Screens::label(PlanSideText, "", 10, %y + 24, %p - 20, 20));
   %panel.add(Screens::label(PlanUnitText, "No unit selected", 10, %y + 48, %p - 20, 20));
   %panel.add(Screens::button(PlanWaitButton, "Wait 1 s", 10, %y + 80, %p - 20, "Planning::addWait();"));
   %panel.add(Screens::button(PlanDeselectButton, "Deselect", 10, %y + 124, %p - 20, "Planning::deselect();"));
   %panel.add(Screens::button(PlanMapButton, "Map (M)", 10, %y + 168, %p - 20, "MapScreen::open();"));
   // What is known of the enemy unit clicked last.
   %panel.add(Screens::label(PlanEnemyText, "", 10, %y + 212, %p - 20, 20));
   %panel.add(Screens::label(PlanEnemyDetail, "", 10, %y + 236, %p - 20, 20));
   %panel.add(Screens::label(PlannerProgressText, "", 10, %h - 130, %p - 20, 20));
   %panel.add(new GuiProgressCtrl(PlannerProgress)
   {
      profile = GameProgressProfile;
      position = 10 SPC %h - 104;
      extent = %p - 20 SPC 16;
   });
   %panel.add(Screens::button(PlanEndTurn, "End turn", 10, %h - 70, %p - 20, "Planning::endTurn();"));
}
Planning::build();

// An action map calls global functions only (a namespaced name is not found): the keys' functions
// are named planning...Key.
new ActionMap(PlanningKeys);
PlanningKeys.bind(keyboard, "m", "planningMapKey");
PlanningKeys.bind(keyboard, "left", "planningLeftKey");
PlanningKeys.bind(keyboard, "right", "planningRightKey");
PlanningKeys.bind(keyboard, "up", "planningUpKey");
PlanningKeys.bind(keyboard, "down", "planningDownKey");

function PlanningGui::onWake(%this)
{
   PlanningKeys.push();
   // The plan view draws from the view's camera with its own field of view; the replay camera and
   // the map camera leave theirs on it.
   if (isObject(ServerConnection))
      ServerConnection.setControlCameraFov(ServerConnection.getControlCameraDefaultFov());
}

function PlanningGui::onSleep(%this)
{
   PlanningKeys.pop();
}

// The planning view's width at the turn's start (game units): a building's width, close enough
// that every unit is large enough to see its facing and to click; the margin keeps a framed unit
// clear of the view's edges.
$Planning::frameWidth = 420;
$Planning::frameMargin = 60;

/// The camera frames the player's team: the view of $Planning::frameWidth is centred on the most
/// units of %team that fit in it together (the squad's first such group); the minimap shows the
/// rest.
function Planning::frameTeam(%team)
{
   %ids = getTeamUnitIdString(%team, " ");
   if (%ids $= "")
      return;
   %half = $Planning::frameWidth / 2 - $Planning::frameMargin;
   %best = -1;
   foreach$ (%anchor in %ids)
   {
      %ax = getWord(getUnitIdPos(%anchor), 0);
      %ay = getWord(getUnitIdPos(%anchor), 1);
      %count = 0;
      foreach$ (%id in %ids)
      {
         %pos = getUnitIdPos(%id);
         if (mAbs(getWord(%pos, 0) - %ax) <= %half && mAbs(getWord(%pos, 1) - %ay) <= %half)
            %count++;
      }
      if (%count > %best)
      {
         %best = %count;
         %group = %anchor;
      }
   }
   // The middle of the group's box.
   %ax = getWord(getUnitIdPos(%group), 0);
   %ay = getWord(getUnitIdPos(%group), 1);
   %x1 = %ax;
   %y1 = %ay;
   %x2 = %ax;
   %y2 = %ay;
   foreach$ (%id in %ids)
   {
      %pos = getUnitIdPos(%id);
      %x = getWord(%pos, 0);
      %y = getWord(%pos, 1);
      if (mAbs(%x - %ax) > %half || mAbs(%y - %ay) > %half)
         continue;
      %x1 = %x < %x1 ? %x : %x1;
      %y1 = %y < %y1 ? %y : %y1;
      %x2 = %x > %x2 ? %x : %x2;
      %y2 = %y > %y2 ? %y : %y2;
   }
   %cx = (%x1 + %x2) / 2;
   %cy = (%y1 + %y2) / 2;
   %w = $Planning::frameWidth / 2;
   Planning::setArea(%cx - %w SPC %cy - %w SPC %cx + %w SPC %cy + %w);
}

function Planning::setArea(%area)
{
   $Planning::area = %area;
   // The planning camera's view and target (the view's own method sets the area of its scrolling).
   setCurrentCameraArea(getWord(%area, 0), getWord(%area, 1), getWord(%area, 2), getWord(%area, 3));
}

function Planning::shiftArea(%dx, %dy, %grow)
{
   %x1 = getWord($Planning::area, 0) + %dx - %grow;
   %y1 = getWord($Planning::area, 1) + %dy - %grow;
   %x2 = getWord($Planning::area, 2) + %dx + %grow;
   %y2 = getWord($Planning::area, 3) + %dy + %grow;
   if (%x2 - %x1 < 200 || %y2 - %y1 < 200)
      return;
   Planning::setArea(%x1 SPC %y1 SPC %x2 SPC %y2);
}

function planningLeftKey(%down) { if (%down) Planning::shiftArea(-100, 0, 0); }
function planningRightKey(%down) { if (%down) Planning::shiftArea(100, 0, 0); }
function planningUpKey(%down) { if (%down) Planning::shiftArea(0, -100, 0); }
function planningDownKey(%down) { if (%down) Planning::shiftArea(0, 100, 0); }
function planningMapKey(%down) { if (%down) MapScreen::open(); }

/// The living unit nearest the ground point (%x, %y) and within 20 of it, as the plan view picks
/// one to select; 0 when there is none.
function Planning::unitAt(%x, %y)
{
   %best = 0;
   %bestDistance = 20;
   foreach$ (%id in trim(getTeamUnitIdString(1, " ") SPC getTeamUnitIdString(2, " ")))
   {
      %distance = VectorDist(getUnitIdPos(%id) SPC 0, %x SPC %y SPC 0);
      if (%distance <= %bestDistance)
      {
         %best = %id;
         %bestDistance = %distance;
      }
   }
   return %best;
}

/// What the player knows of enemy unit %id: its kind and its weapon, in its side's colour. The
/// player's selection, and the plan the view draws, stay as they were.
function Planning::showEnemy(%id)
{
   %kind = getUnitIdDatablock(%id);
   %team = getUnitIdTeam(%id);
   PlanEnemyText.setProfile("GameTeam" @ %team @ "LabelProfile");
   PlanEnemyText.setText("Enemy " @ (%kind.displayName !$= "" ? %kind.displayName : %kind));
   PlanEnemyDetail.setText("Weapon: " @ %kind.weaponType);
}

// The plan view's mouse calls, with ground points.
function leftMouseDown(%x, %y, %clicks)
{
   if (!$Planning::open || $Planning::ended)
      return;
   %unit = Planning::unitAt(%x, %y);
   if (%unit > 0 && getUnitIdTeam(%unit) != $Planning::team)
   {
      Planning::showEnemy(%unit);
      return;
   }
   if (trySelectUnit(%x, %y, false))
   {
      Planning::showUnit();
      return;
   }
   %id = getSelectedPlayerId();
   if (%id > 0 && getUnitIdTeam(%id) == $Planning::team)
   {
      addWaypointHere(%x, %y, false);
      $Planning::waypoints = trim($Planning::waypoints SPC mFloor(%x) @ "," @ mFloor(%y));
   }
}

function mouseWheelUp() { Planning::shiftArea(0, 0, -60); }
function mouseWheelDown() { Planning::shiftArea(0, 0, 60); }

function Planning::showUnit()
{
   %id = getSelectedPlayerId();
   if (%id <= 0)
   {
      PlanUnitText.setText("No unit selected");
      return;
   }
   PlanUnitText.setText("Unit " @ %id @ " (" @ getSelectedPlayerDb() @ ")");
}

function Planning::addWait()
{
   %id = getSelectedPlayerId();
   if (%id > 0 && getUnitIdTeam(%id) == $Planning::team)
      planAddOrder("", %id, false, "WaitOrder", 1000);
}

function Planning::deselect()
{
   deselect();
   Planning::showUnit();
}

/// Opens the turn's planning: the turn boundary is applied and the turn start saved, the planner
/// starts on the other side on its
/// worker thread and the player plans; or, planner against planner, the planner plans both sides
/// in turn, each on its worker, and the turn is played.
function Planning::begin()
{
   if (!TurnFlow::beginTurn())
   {
      Screens::showError($TurnFlow::error);
      return;
   }
   $Planning::open = true;
   $Planning::ended = false;
   $Planning::team = 1;
   $Planning::waypoints = "";
   // The planner's first step loads the turn start into the match, so it runs before the screen
   // shows the match's units.
   %watching = $Game::Mode $= "aivsai";
   Planning::startPlanner(2, %watching ? "0 0.5" : "0 1");
   PlanTurnText.setText("Turn " @ ($TurnFlow::turn + 1) @ " of " @ $TurnFlow::turns);
   PlanEnemyText.setText("");
   PlanEnemyDetail.setText("");
   Screens::sayPlayerSide(PlanSideText);
   Planning::showUnit();
   Screens::show(PlanningGui);
   PlanMinimap.initialise();
   // The plan view is drawn from the planning camera, which the match manager moves each frame.
   $gUsePlanningCam = true;
   if (%watching)
   {
      centerCameraOnLivingVisibleUnits();
      Planning::stepPlanner("Planning::watchedTeam2");
      return;
   }
   Planning::frameTeam(1);
   Planning::stepPlanner("Planning::playTurn");
}

/// Starts the planner on %team's side on its worker; its progress fills the part %range ("from to",
/// in 0 to 1) of the bar.
function Planning::startPlanner(%team, %range)
{
   $Planning::plannerTeam = %team;
   $Planning::progressRange = %range;
   $Planning::postSteps = false;
   PlannerProgressText.setText("The planner plans " @ Screens::colourName(%team));
   Planning::showProgress(0);
   TurnFlow::startThreadedPlanner(%team);
}

function Planning::showProgress(%fraction)
{
   %from = getWord($Planning::progressRange, 0);
   PlannerProgress.setValue(%from + (getWord($Planning::progressRange, 1) - %from) * mClamp(%fraction, 0, 1));
}

/// Follows the planner once a frame, so the window keeps drawing: its progress while the worker
/// plans, then (once the player ended the turn, or at once when the player watches) the planner's
/// last steps on this thread, one a frame. %then runs once the side's plans are written.
function Planning::stepPlanner(%then)
{
   if ($TurnFlow::abandoned)
      return;
   %team = $Planning::plannerTeam;
   if (!TurnFlow::threadedPlannerDone() || (!$Planning::ended && $Game::Mode !$= "aivsai"))
   {
      Planning::showProgress($TurnFlow::aiProgressStep / 11);
      if (TurnFlow::threadedPlannerDone())
         PlannerProgressText.setText("The planner is ready");
      Screens::afterFrame("Planning::stepPlanner", %then);
      return;
   }
   if (!$Planning::postSteps)
   {
      $Planning::postSteps = true;
      TurnFlow::beginPostThreadSteps(%team);
      Screens::afterFrame("Planning::stepPlanner", %then);
      return;
   }
   %step = TurnFlow::plannerStep(%team);
   if (%step $= "")
   {
      Screens::afterFrame("Planning::stepPlanner", %then);
      return;
   }
   if (%step $= "failed")
   {
      Screens::showError($TurnFlow::error);
      return;
   }
   Planning::showProgress(1);
   eval(%then @ "();");
}

/// Watching: team 2 is planned; team 1 next.
function Planning::watchedTeam2()
{
   Planning::startPlanner(1, "0.5 1");
   Planning::stepPlanner("Planning::playTurn");
}

/// Both sides are planned: the turn plays.
function Planning::playTurn()
{
   $Planning::open = false;
   Outcome::play();
}

/// Ends the player's turn: the player's plans are saved and the turn is played once the planner is
/// done (its progress still shown).
function Planning::endTurn()
{
   if (!$Planning::open || $Planning::ended)
      return;
   if (!TurnFlow::savePlayerSide($Planning::team))
   {
      Screens::showError($TurnFlow::error);
      return;
   }
   $Planning::ended = true;
   if (!TurnFlow::threadedPlannerDone())
      PlannerProgressText.setText("Waiting for the planner");
}
