// The match's own level tools, used on the plan view during planning: the wall tool (walls and
// zones), the light tool (the rooms' lights) and the collision check (what the game's casts and path
// search find). F5, F6 and F7 switch to each, the same key again (or "Done") back to planning; while
// a tool is active the plan view hands it every press, drag and release as ground points, and the
// level drawn there shows its overlay. Leaving a tool makes the edits the turn's start.
//
// Each edit goes to the undo manager EUndoManager: the level is written to a snapshot file at each
// point where an edit may have ended (a selection, the end of a drag, a button, leaving the tool,
// an undo), and when it differs from the last snapshot the two make one undo step, which loads the
// level as it was.

new GizmoProfile(LevelToolGizmoProfile) { };
new WallBaseEditor(WallTool) { gizmoProfile = LevelToolGizmoProfile; };
new LevelLightEditor(LightTool) { gizmoProfile = LevelToolGizmoProfile; };
new LevelCollisionCheckEditor(CollisionTool) { gizmoProfile = LevelToolGizmoProfile; };

$LevelTools::active = "";
$LevelTools::snapshots = 0;
$LevelTools::newLightBrightness = 225;

function LevelTools::build()
{
   %screen = new GuiControl(LevelToolPanel)
   {
      profile = GamePanelProfile;
      position = "10 10";
      extent = "300 130";
      visible = false;
   };
   %screen.add(Screens::label(LevelToolTitle, "", 10, 6, 280, 20));
   %screen.add(Screens::label(LevelToolHint, "", 10, 28, 280, 20));
   %screen.add(Screens::button(LevelToolNew, "New", 10, 58, 90, "LevelTools::newElement();"));
   %screen.add(Screens::button(LevelToolDelete, "Delete", 105, 58, 90, "LevelTools::deleteElement();"));
   %screen.add(Screens::button(LevelToolDone, "Done", 200, 58, 90, "LevelTools::leave();"));
   %screen.add(Screens::button(LevelToolUndo, "Undo", 10, 96, 90, "Editor::undo();"));
   %screen.add(Screens::button(LevelToolRedo, "Redo", 105, 96, 90, "Editor::redo();"));
   %screen.add(Screens::button(LevelToolMode, "Mode", 200, 96, 90, "LevelTools::nextMode();"));
   PlanningGui.add(%screen);
}

GlobalActionMap.bind(keyboard, "f5", "levelToolWallsKey");
GlobalActionMap.bind(keyboard, "f6", "levelToolLightsKey");
GlobalActionMap.bind(keyboard, "f7", "levelToolCollisionKey");
function levelToolWallsKey(%down) { if (%down) LevelTools::toggle(WallTool); }
function levelToolLightsKey(%down) { if (%down) LevelTools::toggle(LightTool); }
function levelToolCollisionKey(%down) { if (%down) LevelTools::toggle(CollisionTool); }

function LevelTools::toggle(%tool)
{
   if ($LevelTools::active $= %tool.getName())
      LevelTools::leave();
   else if (Editor::canOpen() && !$Editor::open)
      LevelTools::enter(%tool);
}

/// Makes %tool the match's active editor; the match goes back to the turn's start.
function LevelTools::enter(%tool)
{
   LevelTools::leave();
   if (!isObject(LevelToolPanel))
      LevelTools::build();
   $LevelTools::active = %tool.getName();
   $LevelTools::last = "";
   setActiveEditor(%tool);
   $LevelTools::last = LevelTools::snapshot();
   switch$ ($LevelTools::active)
   {
      case "WallTool":
         LevelToolTitle.setText("Walls (F5)");
         LevelToolHint.setText("Drag a wall to move it, its corner to size it");
         LevelToolNew.setText("New wall");
         LevelToolMode.setText("Low wall");
      case "LightTool":
         LevelToolTitle.setText("Room lights (F6)");
         LevelToolHint.setText("Drag a light to move it, its top knob to size it");
         LevelToolNew.setText("New light");
         LevelToolMode.setText("Brighter");
      case "CollisionTool":
         LevelToolTitle.setText("Collision check (F7)");
         LevelToolHint.setText("Drag a probe over the level");
         LevelToolNew.setText("");
         LevelToolMode.setText("Next check");
   }
   LevelToolNew.setVisible(LevelToolNew.getText() !$= "");
   LevelToolDelete.setVisible($LevelTools::active !$= "CollisionTool");
   LevelToolPanel.setVisible(true);
   PlanningGui.pushToBack(LevelToolPanel);
}

/// Switches the active tool off: its edits become the turn's start.
function LevelTools::leave()
{
   if ($LevelTools::active $= "")
      return;
   LevelTools::commit();
   setActiveEditor(0);
   $LevelTools::active = "";
   LevelToolPanel.setVisible(false);
   // Both sides plan from the turn start file: it holds the edited level from now on.
   TurnFlow::saveTurnStart();
}

/// The middle of the plan view's area, in game units.
function LevelTools::viewCentre()
{
   %area = $Planning::area;
   return mFloor((getWord(%area, 0) + getWord(%area, 2)) / 2) SPC mFloor((getWord(%area, 1) + getWord(%area, 3)) / 2);
}

/// The panel's buttons: each press is one edit, whatever the tool calls back while it works.
function LevelTools::newElement()
{
   LevelTools::commit();
   $LevelTools::working = true;
   %at = LevelTools::viewCentre();
   %x = getWord(%at, 0);
   %y = getWord(%at, 1);
   if ($LevelTools::active $= "WallTool")
      WallTool.createNewBlock(%x - 100, %y - 4, 200, 8);
   else if ($LevelTools::active $= "LightTool")
   {
      // As bright as the generated rooms' lights, and a room's reach.
      LightTool.createNewLight(%x - 40, %y - 40, 80, 80);
      LightTool.setSelectedLightBrightness($LevelTools::newLightBrightness);
   }
   $LevelTools::working = false;
   LevelTools::commit();
}

function LevelTools::deleteElement()
{
   LevelTools::commit();
   $LevelTools::working = true;
   if ($LevelTools::active $= "WallTool")
      WallTool.deleteSelectedBlock();
   else if ($LevelTools::active $= "LightTool")
      LightTool.deleteSelectedLight();
   $LevelTools::working = false;
   LevelTools::commit();
}

/// The tool's second button: a low wall flips, a light brightens, the check goes to its next query.
function LevelTools::nextMode()
{
   LevelTools::commit();
   $LevelTools::working = true;
   switch$ ($LevelTools::active)
   {
      case "WallTool":
         if (WallTool.getSelectedWall() >= 0)
            WallTool.markWallLow(!WallTool.getSelectedWallIsLow());
      case "LightTool":
         %brightness = LightTool.getSelectedLightBrightness();
         if (%brightness !$= "")
            LightTool.setSelectedLightBrightness(%brightness * 1.5);
      case "CollisionTool":
         CollisionTool.setDebugMode((CollisionTool.getDebugMode() + 1) % 5);
   }
   $LevelTools::working = false;
   LevelTools::commit();
}

// --- undo through snapshots ----------------------------------------------------------------------------

/// Writes the running level to a new snapshot file and returns its name.
function LevelTools::snapshot()
{
   %file = TurnFlow::folder() @ "/edit" @ $LevelTools::snapshots @ ".enc";
   $LevelTools::snapshots++;
   if (!saveEncounter(%file))
      return "";
   return %file;
}

/// Ends the edit in progress: when the level changed since the last snapshot, the change becomes one
/// undo step.
function LevelTools::commit()
{
   if ($LevelTools::active $= "" || $LevelTools::last $= "" || $LevelTools::restoring || $LevelTools::working)
      return;
   %now = LevelTools::snapshot();
   if (%now $= "")
      return;
   if (getFileCRC(%now) $= getFileCRC($LevelTools::last))
   {
      fileDelete(%now);
      return;
   }
   %action = new UndoScriptAction()
   {
      class = LevelToolEdit;
      actionName = "Level edit";
      before = $LevelTools::last;
      after = %now;
   };
   %action.addToManager(EUndoManager);
   $LevelTools::last = %now;
}

function LevelToolEdit::undo(%this)
{
   LevelTools::restore(%this.before);
}

function LevelToolEdit::redo(%this)
{
   LevelTools::restore(%this.after);
}

/// The level as the snapshot %file holds it, loaded as the turn's start; an active tool comes back on
/// it.
function LevelTools::restore(%file)
{
   // The tools' calls while the level changes under them record nothing.
   $LevelTools::restoring = true;
   %tool = $LevelTools::active;
   if (%tool !$= "")
      setActiveEditor(0);
   if (!loadEncounter(%file))
      error("LevelTools::restore - the snapshot " @ %file @ " does not load");
   if (%tool !$= "")
   {
      setActiveEditor(%tool);
      $LevelTools::last = %file;
   }
   $LevelTools::restoring = false;
   TurnFlow::saveTurnStart();
}

// The tools' calls: each is a point where an edit may have ended.
function WallTool::onWallSelected(%this, %id) { LevelTools::commit(); }
function WallTool::onObjectsSelected(%this, %id) { LevelTools::commit(); }
function WallTool::onTriggerSelected(%this, %index) { LevelTools::commit(); }
function WallTool::onModeChanged(%this, %mode) { LevelTools::commit(); }
function WallTool::onWESChanged(%this, %handle) { }
function WallTool::onActivated(%this) { }
function WallTool::onDeactivated(%this) { }
function LightTool::onLightSelected(%this, %index) { LevelTools::commit(); }
function LightTool::onActivated(%this) { }
function LightTool::onDeactivated(%this) { }
function CollisionTool::onActivated(%this) { }
function scriptStopDrag() { LevelTools::commit(); }
function openRightClickMenu() { }
// The plan view calls this for its own right drags too: a screen that answers it keeps its answer.
if (!isFunction("rightMouseDragged"))
   eval("function rightMouseDragged(%x, %y, %dx, %dy) { }");
