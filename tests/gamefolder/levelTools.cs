// The match's level tools on the plan view with real input, driven by editorByInput.sh with
// "-editor -seed 3 -turns 2" and this file. F11 leaves the editor for planning. The collision check
// (F7) drags a probe across open ground: its cast hits nothing. The wall tool (F5) makes a wall and
// it is dragged onto the probe's middle; the light tool (F6) makes a light and brightens it. The
// probe dragged again now hits the wall (its green hit box is drawn there). After End turn the next
// turn's planning still has the wall in the probe's way and the light as bright; each edit was one
// undo step. There the wall tool selects the wall with a click and its Delete button removes it: the
// probe crosses open ground again.

$Input::name = "levelTools";
exec(filePath($Game::Exec) @ "/editorInput.cs");

function Tools::leaveEditor()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses() && !$Editor::open", "Tools::checkOpenGround", 50);
}

/// The window point of the plan view showing the ground point %ground (game units): the view looks
/// straight down, so its corners' ground points place the others between them.
function Tools::screenOf(%ground)
{
   %w = getWord(PlanGui.getExtent(), 0);
   %h = getWord(PlanGui.getExtent(), 1);
   %a = cameraToWorldCoords("0 0");
   %b = cameraToWorldCoords(%w SPC %h);
   %x = (getWord(%ground, 0) - getWord(%a, 0)) / (getWord(%b, 0) - getWord(%a, 0)) * %w;
   %y = (getWord(%ground, 1) - getWord(%a, 1)) / (getWord(%b, 1) - getWord(%a, 1)) * %h;
   return mFloor(%x) SPC mFloor(%y);
}

/// The probe runs down across the gap between the first two buildings, on open ground.
function Tools::checkOpenGround()
{
   $Tools::cross = "320 300";
   $Tools::probeFrom = "320 240";
   $Tools::probeTo = "320 370";
   Input::say("key F7");
   Input::when("$LevelTools::active $= \"CollisionTool\"", "Tools::probe", 50);
   $Tools::next = "Tools::probedOpen";
}

function Tools::probe()
{
   Input::drag($Tools::probeFrom, $Tools::probeTo);
   Input::sync($Tools::next);
}

/// The probe's red line is drawn; no green hit box lies on it.
function Tools::probedOpen()
{
   Tools::expectProbe("open", "lacks");
   Input::shot("open", "Tools::makeWall");
}

function Tools::expectProbe(%shot, %hit)
{
   %x = getWord($Tools::cross, 0);
   %y = getWord($Tools::cross, 1);
   Input::expect(%shot, "has", %x - 3, %y - 40, %x + 3, %y - 20, "255 0 0", 40);
   Input::expect(%shot, %hit, %x - 6, %y - 60, %x + 6, %y + 60, "0 255 0", 60);
}

/// A new wall in the middle of the planning area, dragged so that its middle lands on the probe.
function Tools::makeWall()
{
   Input::say("key F5");
   Input::when("$LevelTools::active $= \"WallTool\"", "Tools::newWall", 50);
}

function Tools::newWall()
{
   $Tools::undos = EUndoManager.getUndoCount();
   $Tools::wallAt = LevelTools::viewCentre();
   Input::clickControl(LevelToolNew);
   Input::when("WallTool.getSelectedWall() >= 0", "Tools::dragWall", 50);
}

function Tools::dragWall()
{
   $Tools::wall = WallTool.getSelectedWall();
   Input::check(EUndoManager.getUndoCount() == $Tools::undos + 1, "the new wall made " @
                EUndoManager.getUndoCount() - $Tools::undos @ " undo steps");
   // Pressed inside the selected wall, the drag moves it.
   Input::drag(Tools::screenOf($Tools::wallAt), $Tools::cross);
   Input::sync("Tools::makeLight");
}

function Tools::makeLight()
{
   Input::say("key F6");
   Input::when("$LevelTools::active $= \"LightTool\"", "Tools::newLight", 50);
}

function Tools::newLight()
{
   Input::check(EUndoManager.getUndoCount() == $Tools::undos + 2, "the wall's drag made " @
                EUndoManager.getUndoCount() - $Tools::undos - 1 @ " undo steps");
   Input::clickControl(LevelToolNew);
   Input::when("LightTool.getSelectedLightBrightness() !$= \"\"", "Tools::brighten", 50);
}

function Tools::brighten()
{
   $Tools::brightness = LightTool.getSelectedLightBrightness();
   Input::clickControl(LevelToolMode);
   Input::when("LightTool.getSelectedLightBrightness() > " @ $Tools::brightness, "Tools::probeWall", 50);
}

function Tools::probeWall()
{
   $Tools::brighter = LightTool.getSelectedLightBrightness();
   Input::check(EUndoManager.getUndoCount() == $Tools::undos + 4, "the light and its brightness made " @
                EUndoManager.getUndoCount() - $Tools::undos - 2 @ " undo steps");
   Input::say("key F7");
   $Tools::next = "Tools::probedWall";
   Input::when("$LevelTools::active $= \"CollisionTool\"", "Tools::probe", 50);
}

function Tools::probedWall()
{
   Tools::expectProbe("wall", "has");
   Input::shot("wall", "Tools::endTurn");
}

function Tools::endTurn()
{
   Input::say("key F7");
   Input::when("$LevelTools::active $= \"\"", "Tools::clickEndTurn", 50);
}

function Tools::clickEndTurn()
{
   Input::clickControl(PlanEndTurn);
   Input::when("$Screens::current $= \"PlaybackGui\" && Screens::takesPresses()", "Tools::playback", 600);
}

function Tools::playback()
{
   Input::when("$Outcome::reachedEnd && !Match.playing", "Tools::leavePlayback", 600);
}

function Tools::leavePlayback()
{
   Input::clickControl(PlaybackContinue);
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses() && $Planning::open", "Tools::nextTurn", 600);
}

/// The next turn's planning: the same probe hits the wall, and the light is as bright.
function Tools::nextTurn()
{
   Input::check($TurnFlow::turn == 1, "the next planning is of turn " @ $TurnFlow::turn + 1);
   Input::say("key F7");
   $Tools::next = "Tools::probedNextTurn";
   Input::when("$LevelTools::active $= \"CollisionTool\"", "Tools::probe", 50);
}

function Tools::probedNextTurn()
{
   Tools::expectProbe("nextTurn", "has");
   Input::shot("nextTurn", "Tools::lightNextTurn");
}

function Tools::lightNextTurn()
{
   Input::say("key F6");
   Input::when("$LevelTools::active $= \"LightTool\"", "Tools::pickLight", 50);
}

/// A click on the light's middle selects it (the smallest light under the cursor).
function Tools::pickLight()
{
   Input::click(Tools::screenOf($Tools::wallAt));
   Input::when("LightTool.getSelectedLightBrightness() !$= \"\"", "Tools::lightKept", 50);
}

function Tools::lightKept()
{
   Input::check(LightTool.getSelectedLightBrightness() == $Tools::brighter, "the light's brightness is " @
                LightTool.getSelectedLightBrightness() @ " in the next turn, not " @ $Tools::brighter);
   Input::say("key F6");
   Input::when("$LevelTools::active $= \"\"", "Tools::removeWall", 50);
}

// --- the wall removed ----------------------------------------------------------------------------------

function Tools::removeWall()
{
   Input::say("key F5");
   Input::when("$LevelTools::active $= \"WallTool\"", "Tools::pickWall", 50);
}

/// A click on the wall selects it: the clicks step down the probe's line, 4 pixels apart (the wall
/// is thicker than that), until one lands on the wall. The tool picks walls alone meanwhile, so that
/// a click beside the wall selects no scenery around it.
function Tools::pickWall()
{
   $Tools::mask = WallTool.getSelectionMask();
   WallTool.setSelectionMask(1);
   $Tools::pickY = getWord($Tools::probeFrom, 1);
   Tools::clickDown();
}

function Tools::clickDown()
{
   if (WallTool.getSelectedWall() >= 0)
      return Tools::deleteWall();
   if (!Input::check($Tools::pickY <= getWord($Tools::probeTo, 1), "no click on the probe's line selects the wall"))
      return;
   Input::click(getWord($Tools::cross, 0) SPC $Tools::pickY);
   $Tools::pickY += 4;
   Input::sync("Tools::clickDown");
}

function Tools::deleteWall()
{
   WallTool.setSelectionMask($Tools::mask);
   Input::check(WallTool.getSelectedWall() == $Tools::wall, "the click selected wall " @ WallTool.getSelectedWall() @
                ", not the new wall " @ $Tools::wall);
   $Tools::undos = EUndoManager.getUndoCount();
   Input::clickControl(LevelToolDelete);
   Input::when("WallTool.getSelectedWall() < 0", "Tools::wallDeleted", 50);
}

function Tools::wallDeleted()
{
   Input::check(EUndoManager.getUndoCount() == $Tools::undos + 1, "removing the wall made " @
                EUndoManager.getUndoCount() - $Tools::undos @ " undo steps");
   Input::say("key F7");
   $Tools::next = "Tools::probedRemoved";
   Input::when("$LevelTools::active $= \"CollisionTool\"", "Tools::probe", 50);
}

function Tools::probedRemoved()
{
   Tools::expectProbe("removed", "lacks");
   Input::shot("removed", "Tools::leaveCheck");
}

function Tools::leaveCheck()
{
   Input::say("key F7");
   Input::when("$LevelTools::active $= \"\"", "Input::done", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Tools::leaveEditor", 300);
