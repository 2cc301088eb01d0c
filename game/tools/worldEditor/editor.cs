// The world editor over the running level: Editor::open puts it up (from planning, with F11, or at
// start with -editor), Editor::close ("Play", or F11 again) returns to the turn's planning with the
// edits in place. The editor edits the level's mission objects (the group "LevelObjects" in
// MissionGroup, saved with the level); the match's own display objects (units, the encounter's
// view) are drawn but not picked. Every change goes to the undo manager EUndoManager: the gizmo's
// moves, turns and scales as the world editor records them, drops and deletions as create and
// delete actions, the inspector's field changes as field actions.

// The classes the view draws for the match and that no edit may touch.
$Editor::matchClasses = "OstrimEncounterObject OstrimPlayerObject OstrimSceneObject OstrimOrderDisplay " @
                        "OstrimBallObject OstrimGreebleDisplay OstrimVolumeDisplay OstrimBackgroundFx " @
                        "OstrimBackgroundShadowFx DebugRenderHookNode Camera Sun LevelInfo PlayerHighlight";

$Editor::open = false;

/// The group of the level's own mission objects, made in MissionGroup when missing.
function Editor::levelObjects()
{
   if (!isObject(MissionGroup))
      new SimGroup(MissionGroup);
   if (!isObject(LevelObjects))
      MissionGroup.add(new SimGroup(LevelObjects));
   return LevelObjects;
}

/// Whether the editor can open now: over planning, while no turn plays.
function Editor::canOpen()
{
   return $Screens::current $= "PlanningGui" && $Planning::open && !$Planning::ended;
}

/// vl2 -editor: the match of %seed (or of the level file given with -level) starts, and the editor
/// opens over its first planning.
function Editor::startOnLevel(%seed)
{
   NewMatch::start(%seed, "player");
   Editor::openOnceDrawn(0);
}

/// Opens the editor once the plan view has drawn the level's units, which place the view (looking
/// every 100 ms, at most 100 times).
function Editor::openOnceDrawn(%tries)
{
   if (!Editor::canOpen())
      return;
   if (Editor::worldOfGame("0 0") $= "" && %tries < 100)
   {
      schedule(100, 0, "Editor::openOnceDrawn", %tries + 1);
      return;
   }
   Editor::open();
}

function Editor::toggle()
{
   if ($Editor::open)
      Editor::close();
   else if (Editor::canOpen())
      Editor::open();
}

function Editor::open()
{
   if ($Editor::open)
      return;
   // A level tool's edits become the turn's start before the editor takes over.
   LevelTools::leave();
   if (!isObject(EditorGui))
      EditorGui::build();
   $Editor::open = true;
   $Editor::returnTo = $Screens::current;
   Editor::levelObjects();
   EWorldEditor.setActiveSelection(EditorSelection);
   EWorldEditor.clearIgnoreList();
   foreach$ (%class in $Editor::matchClasses)
      EWorldEditor.ignoreObjClass(%class);
   EWorldEditor.setDisplayType(0);
   Editor::lowerDrawingHook();
   Editor::frameLevel();
   EditorManager.editorEnabled();
   Screens::show(EditorGui);
   EditorTree.open(LevelObjects, false);
   EditorTree.buildVisibleTree(true);
   Editor::fillCreator();
   // The selection stays from the last time the editor was open.
   Editor::showSelected(EWorldEditor.getSelectionSize() > 0 ? EWorldEditor.getSelectedObject(0) : "");
   EditorKeys.push();
   Editor::switchTo($Editor::lastActive !$= "" ? $Editor::lastActive : "WorldTool");
   Editor::status("Editing the level. F11 or File > Play returns to the game.");
}

function Editor::close()
{
   if (!$Editor::open)
      return;
   // The editor that was active opens again next time.
   $Editor::lastActive = $Editor::active;
   Editor::leaveActive();
   Editor::raiseDrawingHook();
   EditorKeys.pop();
   EditorManager.editorDisabled();
   $Editor::open = false;
   Screens::show($Editor::returnTo !$= "" ? $Editor::returnTo : PlanningGui);
}

/// The match's drawing hook is a scene object whose box reaches 10000 units each way, so the top view,
/// which stands above every object's box, would stand near 10000 and the editors' rays (1000 units
/// for mesh roads and rivers, 3000 for decals) would not reach the ground. While the editor is open
/// the hook stands that far lower, its box topping out at the ground; it still draws in every pass.
function Editor::lowerDrawingHook()
{
   if (!isObject(DebugRenderHookNodeInstance) || $Editor::hookTransform !$= "")
      return;
   $Editor::hookTransform = DebugRenderHookNodeInstance.getTransform();
   %at = getWords($Editor::hookTransform, 0, 2);
   DebugRenderHookNodeInstance.setTransform(getWord(%at, 0) SPC getWord(%at, 1) SPC getWord(%at, 2) - 10000 SPC
                                            getWords($Editor::hookTransform, 3, 6));
}

/// Puts the drawing hook back where the match had it.
function Editor::raiseDrawingHook()
{
   if ($Editor::hookTransform $= "")
      return;
   if (isObject(DebugRenderHookNodeInstance))
      DebugRenderHookNodeInstance.setTransform($Editor::hookTransform);
   $Editor::hookTransform = "";
}

/// The orthographic view over the planning camera's area (the team and the ground around it): the
/// editor's view looks down from the game's camera, which moves over the area's middle.
function Editor::frameLevel()
{
   %area = $Planning::area;
   %a = Editor::worldOfGame(getWords(%area, 0, 1));
   %b = Editor::worldOfGame(getWords(%area, 2, 3));
   if (%a $= "" || !isObject(GameCamera))
      return;
   // The orthographic view's field is half its height.
   %extent = EWorldEditor.getExtent();
   %half = mAbs(getWord(%b, 1) - getWord(%a, 1)) / 2;
   %halfOfWidth = mAbs(getWord(%b, 0) - getWord(%a, 0)) / 2 * getWord(%extent, 1) / getWord(%extent, 0);
   EWorldEditor.setOrthoFOV(%half > %halfOfWidth ? %half : %halfOfWidth);
   %centre = VectorScale(VectorAdd(%a, %b), 0.5);
   GameCamera.setTransform(getWord(%centre, 0) SPC getWord(%centre, 1) SPC 300 SPC "1 0 0 1.5708");
}

/// The world point (z 0) of the level's ground point %ground (game units): the game's ten units are
/// one of the world's, and its y runs the other way from the game zone's bottom edge, which a unit's
/// model and the unit give. "" without a unit on the level.
function Editor::worldOfGame(%ground)
{
   %unit = getWord(getTeamUnitIdString(1, " ") SPC getTeamUnitIdString(2, " "), 0);
   %model = nameToID("PlayerInst-" @ %unit);
   if (%unit $= "" || !isObject(%model))
      return "";
   %flip = getWord(%model.getPosition(), 1) * 10 + getWord(getUnitIdPos(%unit), 1);
   return getWord(%ground, 0) / 10 SPC (%flip - getWord(%ground, 1)) / 10 SPC 0;
}

function Editor::zoom(%factor)
{
   // An editor with a camera of its own zooms it.
   if ($Editor::active !$= "" && isMethod($Editor::active, "zoom"))
      return eval($Editor::active @ "::zoom(" @ %factor @ ");");
   %fov = EWorldEditor.getOrthoFOV() * %factor;
   if (%fov >= 2 && %fov <= 1000)
      EWorldEditor.setOrthoFOV(%fov);
}

/// The status line; $Editor::statusText keeps what it says.
function Editor::status(%text)
{
   $Editor::statusText = %text;
   EditorStatus.setText(" " @ %text);
}

// --- selection, both ways between the view and the scene tree -----------------------------------------

/// An object selected in the view: the view takes the keys (Delete, the gizmo's modes) from a box
/// of the inspector typed into before.
function EWorldEditor::onSelect(%this, %object)
{
   // Another editor's view in its place selects here too (the convex editor keeps the selection
   // in step): the keys stay with that view.
   if (%this.isVisible())
      %this.makeFirstResponder(true);
   Editor::showSelected(%object);
}

function EWorldEditor::onClearSelection(%this)
{
   Editor::showSelected("");
}

/// An object leaves the selection. The editor empties its selection without clearing the members'
/// selected marks (a click on the ground, a click on another object), and a marked object draws no
/// icon to pick it by: the mark goes here.
function EWorldEditor::onUnSelect(%this, %object)
{
   if (isObject(%object))
      %object.setIsSelected(false);
   if (%this.getSelectionSize() <= 1)
      Editor::showSelected("");
}

/// The tree and the inspector follow the view's selection.
function Editor::showSelected(%object)
{
   if ($Editor::syncing)
      return;
   $Editor::syncing = true;
   EditorTree.clearSelection();
   if (isObject(%object))
   {
      %item = EditorTree.findItemByObjectId(%object.getId());
      if (%item > 0)
      {
         EditorTree.selectItem(%item);
         EditorTree.scrollVisible(%item);
      }
   }
   $Editor::syncing = false;
   Editor::inspect(%object);
}

/// The view follows the tree: a click on an object's row selects it alone.
function EditorTree::onSelect(%this, %object)
{
   if ($Editor::syncing || !isObject(%object) || %object.getId() == LevelObjects.getId())
      return;
   $Editor::syncing = true;
   EWorldEditor.clearSelection();
   EWorldEditor.selectObject(%object);
   $Editor::syncing = false;
   Editor::inspect(%object);
}

/// A gizmo drag ended: the inspector shows where it left the object.
function EWorldEditor::onEndDrag(%this, %object)
{
   $Editor::dragsEnded++;
   if (EditorInspector.getNumInspectObjects() > 0)
      EditorInspector.refresh();
}

function Editor::inspect(%object)
{
   EditorInspector.inspect(isObject(%object) ? %object : "");
}

/// Object > Material: the inspector shows the material of the selected shape's first surface; a
/// selection in the view or the tree shows the object again.
function Editor::inspectMaterial()
{
   %object = EWorldEditor.getSelectionSize() > 0 ? EWorldEditor.getSelectedObject(0) : "";
   if (!isObject(%object) || !%object.isMethod("getTargetCount") || %object.getTargetCount() == 0)
      return Editor::status("Select a shape to see its material.");
   %material = getMaterialMapping(%object.getTargetName(0));
   if (!isObject(%material))
      return Editor::status("The shape's surface " @ %object.getTargetName(0) @ " has no material.");
   EditorInspector.inspect(%material);
   Editor::status("The material " @ %material.getName() @ " of " @ %object.getClassName() @ " " @ %object.getId() @ ".");
}

function Editor::selectNone()
{
   EWorldEditor.clearSelection();
}

// --- the inspector's changes, undoable ------------------------------------------------------------------

/// A field row changed a field. A declared field's row names its array index ("(null)" for none)
/// before the old and new values; a dynamic field's row passes the two values alone.
function EditorInspector::onInspectorFieldModified(%this, %object, %field, %a, %b, %c)
{
   if (Editor::isDeclaredField(%object, %field))
      Editor::recordFieldChange(%object, %field, %a, %b, %c);
   else
      Editor::recordFieldChange(%object, %field, "(null)", %a, %b);
}

/// Whether %field is one of the fields %object's class declares (not one of its dynamic fields).
function Editor::isDeclaredField(%object, %field)
{
   %count = %object.getFieldCount();
   for (%i = 0; %i < %count; %i++)
      if (%object.getField(%i) $= %field)
         return true;
   return false;
}

// The dynamic fields' rows: a field added, removed or renamed is one undo step each. A field set to
// nothing is a field no more, so the undo of an addition stores "" and that of a removal its value.
function EditorInspector::onFieldAdded(%this, %object, %field)
{
   Editor::recordFieldChange(%object, %field, "(null)", "", %object.getFieldValue(%field));
}

function EditorInspector::onFieldRemoved(%this, %object, %field)
{
   Editor::recordFieldChange(%object, %field, "(null)", %object.getFieldValue(%field), "");
}

/// A rename moved the value from %old to %new: its undo puts it back and empties %new.
function EditorInspector::onFieldRenamed(%this, %object, %old, %new)
{
   %value = %object.getFieldValue(%new);
   %rename = new CompoundUndoAction() { actionName = "Rename " @ %old; };
   %rename.addAction(Editor::fieldAction(%object, %old, "(null)", %value));
   %rename.addAction(Editor::fieldAction(%object, %new, "(null)", ""));
   %rename.addToManager(EUndoManager);
   EWorldEditor.isDirty = true;
}

// A change the inspector makes to several objects at once is one undo step.
function EditorInspector::beginCompoundUndo(%this)
{
   EUndoManager.pushCompound("Change fields");
}

function EditorInspector::endCompoundUndo(%this)
{
   EUndoManager.popCompound();
}

/// One undo step for a field the inspector changed; a box that applies its text again when it
/// loses the keys changes nothing and records nothing.
function Editor::recordFieldChange(%object, %field, %index, %old, %new)
{
   if (%old $= %new)
      return;
   Editor::fieldAction(%object, %field, %index, %old).addToManager(EUndoManager);
   EWorldEditor.isDirty = true;
}

/// An action that gives %object's field %field (at %index) the value %value when it runs, and keeps
/// the value it replaced for the next run.
function Editor::fieldAction(%object, %field, %index, %value)
{
   return new InspectorFieldUndoAction()
   {
      actionName = "Change " @ %field;
      inspectorGui = EditorInspector;
      objectId = %object;
      fieldName = %field;
      fieldValue = %value;
      arrayIndex = %index;
   };
}

// --- undo and redo --------------------------------------------------------------------------------------

function Editor::undo()
{
   LevelTools::commit();
   if (EUndoManager.getUndoCount() == 0)
      return Editor::status("Nothing to undo.");
   %name = EUndoManager.getNextUndoName();
   EUndoManager.undo();
   Editor::afterUndo("Undid " @ %name);
}

function Editor::redo()
{
   LevelTools::commit();
   if (EUndoManager.getRedoCount() == 0)
      return Editor::status("Nothing to redo.");
   %name = EUndoManager.getNextRedoName();
   EUndoManager.redo();
   Editor::afterUndo("Redid " @ %name);
}

/// After an undo or redo objects may have come or gone: the tree is built again and the inspector
/// shows the selection as it is now.
function Editor::afterUndo(%text)
{
   if (!$Editor::open)
      return;
   Editor::toActive("afterUndo");
   Editor::status(%text);
}

function EWorldEditor::onWorldEditorUndo(%this)
{
   if (EditorInspector.getNumInspectObjects() > 0)
      EditorInspector.refresh();
}

// --- deleting -------------------------------------------------------------------------------------------

function Editor::deleteSelection()
{
   %count = EWorldEditor.getSelectionSize();
   if (%count == 0)
      return Editor::status("Nothing is selected.");
   %objects = "";
   for (%i = 0; %i < %count; %i++)
      %objects = %objects SPC EWorldEditor.getSelectedObject(%i);
   EWorldEditor.clearSelection();
   %action = new MEDeleteUndoAction() { actionName = "Delete"; };
   foreach$ (%object in %objects)
      %action.deleteObject(%object);
   %action.addToManager(EUndoManager);
   EWorldEditor.isDirty = true;
   EditorTree.buildVisibleTree(true);
   Editor::status("Deleted " @ %count @ (%count == 1 ? " object." : " objects."));
}

// --- the view's settings --------------------------------------------------------------------------------

function Editor::setGizmoMode(%mode)
{
   EGizmoProfile.mode = %mode;
   EditorMenuBar.setMenuItemChecked("Object", %mode, true);
   Editor::status(%mode @ " with the gizmo.");
}

function Editor::toggleGridSnap()
{
   EWorldEditor.gridSnap = !EWorldEditor.gridSnap;
   EGizmoProfile.snapToGrid = EWorldEditor.gridSnap;
   EditorMenuBar.setMenuItemChecked("View", "Snap to grid", EWorldEditor.gridSnap);
}

function Editor::toggleLabels()
{
   EWorldEditor.renderObjText = !EWorldEditor.renderObjText;
   EditorMenuBar.setMenuItemChecked("View", "Labels", EWorldEditor.renderObjText);
}

// --- keys -----------------------------------------------------------------------------------------------

// F11 opens the editor from planning and closes it again; the editor's own keys work while it is up.
GlobalActionMap.bind(keyboard, "f11", "editorToggleKey");
function editorToggleKey(%down)
{
   if (%down)
      Editor::toggle();
}

new ActionMap(EditorKeys);
EditorKeys.bind(keyboard, "delete", "editorDeleteKey");
EditorKeys.bind(keyboard, "1", "editorMoveKey");
EditorKeys.bind(keyboard, "2", "editorRotateKey");
EditorKeys.bind(keyboard, "3", "editorScaleKey");
EditorKeys.bind(keyboard, "g", "editorGridKey");
function editorDeleteKey(%down) { if (%down) Editor::deleteInActive(); }
function editorMoveKey(%down) { if (%down) Editor::setGizmoMode("Move"); }
function editorRotateKey(%down) { if (%down) Editor::setGizmoMode("Rotate"); }
function editorScaleKey(%down) { if (%down) Editor::setGizmoMode("Scale"); }
function editorGridKey(%down) { if (%down) Editor::toggleGridSnap(); }
