// What the GUI editor's drivers share: typing into the inspector's fields, and every step undone
// or redone with the editor's keys.

/// Types %text into the inspector's field %name (a click in its box, Ctrl+A, the text, Return) and
/// runs %next once %condition holds.
function GuiSteps::typeIntoField(%name, %text, %condition, %next)
{
   %field = Steps::findField(GuiEditorInspector, %name);
   %edit = %field ? Steps::findEdit(%field) : 0;
   if (!Input::check(isObject(%edit), "the inspector has no " @ %name @ " field"))
      return;
   if (!Input::check(getWord(%edit.getGlobalCenter(), 1) < getWord(GuiEditorInspectorScroll.getGlobalPosition(), 1) +
                     getWord(GuiEditorInspectorScroll.getExtent(), 1) - 16, "the " @ %name @ " field is out of sight"))
      return;
   Input::click(%edit.getGlobalCenter());
   Input::say("key ctrl+a");
   Input::say("type " @ %text);
   Input::say("key Return");
   Input::when(%condition, %next, 50);
}

/// Ctrl+Z until no step is left to undo, each waited for; then %next runs.
function GuiSteps::undoAll(%next)
{
   $GuiSteps::next = %next;
   GuiSteps::undoNext();
}

function GuiSteps::undoNext()
{
   %count = GuiEditorUndo.getUndoCount();
   if (%count == 0)
      return eval($GuiSteps::next @ "();");
   Input::say("key ctrl+z");
   Input::when("GuiEditorUndo.getUndoCount() == " @ %count - 1, "GuiSteps::undoNext", 50);
}

/// Ctrl+Y until no step is left to redo, each waited for; then %next runs.
function GuiSteps::redoAll(%next)
{
   $GuiSteps::next = %next;
   GuiSteps::redoNext();
}

function GuiSteps::redoNext()
{
   %count = GuiEditorUndo.getRedoCount();
   if (%count == 0)
      return eval($GuiSteps::next @ "();");
   Input::say("key ctrl+y");
   Input::when("GuiEditorUndo.getRedoCount() == " @ %count - 1, "GuiSteps::redoNext", 50);
}

/// Whether %screen's controls read as %want (GuiScreenText); the run fails saying what %step left.
function GuiSteps::shows(%screen, %want, %step)
{
   %text = GuiScreenText::of(%screen);
   return Input::check(%text $= %want, %step @ " left " @ %screen.getName() @ " as\n" @ %text @ "\nnot\n" @ %want);
}

/// The selected control's bottom-right handle, just outside its corner, dragged %dx pixels right;
/// %next runs once the edit is the editor's undo step number %steps, and finds the control %dx wider
/// in $GuiSteps::extent's place.
function GuiSteps::widen(%control, %dx, %steps, %next)
{
   $GuiSteps::sized = %control;
   $GuiSteps::extent = %control.getExtent();
   $GuiSteps::dx = %dx;
   $GuiSteps::next = %next;
   %corner = VectorAdd(%control.getGlobalPosition() SPC 0, VectorSub($GuiSteps::extent SPC 0, "1 1 0"));
   %grip = VectorAdd(%corner, "3 3 0");
   Input::drag(%grip, VectorAdd(%grip, %dx SPC 0 SPC 0));
   Input::when("GuiEditorUndo.getUndoCount() == " @ %steps, "GuiSteps::widened", 50);
}

function GuiSteps::widened()
{
   %control = $GuiSteps::sized;
   Input::check(%control.getExtent() $= (getWord($GuiSteps::extent, 0) + $GuiSteps::dx SPC getWord($GuiSteps::extent, 1)),
                "the handle's drag made " @ %control.getName() SPC %control.getExtent() @ ", was " @ $GuiSteps::extent);
   Input::check(GuiEditorUndo.getNextUndoName() $= "Resize", "the handle's drag is undone as " @
                GuiEditorUndo.getNextUndoName());
   eval($GuiSteps::next @ "();");
}

/// A click on the class list's row %row adds a control of its class to %parent (where the selection
/// is); %next runs with it in $GuiSteps::added, checked to be of %class, selected, and undone as
/// its addition.
function GuiSteps::addFromList(%row, %parent, %class, %next)
{
   $GuiSteps::parent = %parent;
   $GuiSteps::count = %parent.getCount();
   $GuiSteps::class = %class;
   $GuiSteps::next = %next;
   %list = GuiEditorClassList.getGlobalPosition();
   Input::click(getWord(%list, 0) + 30 SPC getWord(%list, 1) + %row * 16 + 8);
   Input::when("$GuiSteps::parent.getCount() == $GuiSteps::count + 1", "GuiSteps::added", 50);
}

function GuiSteps::added()
{
   %added = $GuiSteps::parent.getObject($GuiSteps::parent.getCount() - 1);
   $GuiSteps::added = %added;
   Input::check(%added.getClassName() $= $GuiSteps::class, "the list added a " @ %added.getClassName());
   Input::check(GuiEditorUndo.getNextUndoName() $= ("Add " @ $GuiSteps::class), "the addition is undone as " @
                GuiEditorUndo.getNextUndoName());
   Input::check(GuiEditorCtrl.getNumSelected() == 1 && GuiEditorCtrl.getSelection().getObject(0) == %added.getId(),
                "the new " @ $GuiSteps::class @ " is not selected");
   eval($GuiSteps::next @ "();");
}
