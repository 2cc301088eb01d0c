// The GUI editor on a dialog of the game, driven by guiEditor.sh with this file. The options open
// over the main menu; F10 edits the options (not the menu below). A drag moves the Back button
// until its left edge comes 2 pixels off the labels' column, and it snaps onto it; its bottom-right
// handle widens it; Place moves it with the rectangle handles over a small picture of the
// options (and, cancelled, puts it back); a label from the class list goes in beside it, its text typed into the inspector. Ctrl+S saves the options; every step undone gives them as they were, redone the
// edited ones; F10 shows the edited options over the main menu again, and the moved Back button
// closes them where it now stands. guiEditor.sh then starts vl2 again, which must show the options
// as saved (and, with the file broken, the game's own).

$Input::name = "guiEditorOptions";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");
exec(filePath($Game::Exec) @ "/guiScreenText.cs");
exec(filePath($Game::Exec) @ "/guiEditorSteps.cs");

function Gui::start()
{
   Input::clickControl(MainMenuOptions);
   Input::when("OptionsGui.isAwake() && Screens::takesPresses()", "Gui::optionsOpen", 50);
}

function Gui::optionsOpen()
{
   $Gui::options = GuiScreenText::of(OptionsGui);
   Input::note("built screen " @ $Gui::options);
   Input::shot("options", "Gui::open");
}

function Gui::open()
{
   Input::say("key F10");
   Input::when("isObject(GuiEditorGui) && Canvas.getContent() == GuiEditorGui.getId() && " @
               "GuiEditorCtrl.getContentControl() == OptionsGui.getId()", "Gui::opened", 50);
}

/// The dialogs come off the canvas with the one edited: nothing lies over the editor.
function Gui::opened()
{
   Input::check(Canvas.getCount() == 1, "over the editor lie " @ Canvas.getCount() - 1 @ " dialogs");
   GuiSteps::shows(OptionsGui, $Gui::options, "opening the editor");
   Input::check(GuiEditorUndo.getUndoCount() == 0, "the editor starts with undo steps");
   Input::sync("Gui::shotOpened");
}

function Gui::shotOpened()
{
   $Gui::wheels = 0;
   Input::shot("opened", "Gui::showBack");
}

/// The Back button at the options' foot lies below the editor's view: the wheel over the view
/// scrolls it in (at most 20 turns).
function Gui::showBack()
{
   %bottom = getWord(GuiEditorScroll.getGlobalPosition(), 1) + getWord(GuiEditorScroll.getExtent(), 1) - 24;
   if (getWord(OptionsBack.getGlobalPosition(), 1) + getWord(OptionsBack.getExtent(), 1) + 8 > %bottom &&
       $Gui::wheels < 20)
   {
      $Gui::wheels++;
      Input::click(GuiEditorScroll.getGlobalCenter(), 5);
      return Input::sync("Gui::showBack");
   }
   Input::check($Gui::wheels < 20, "the wheel does not scroll the Back button into the editor's view");
   Input::sync("Gui::shotScrolled");
}

function Gui::shotScrolled()
{
   Input::shot("scrolled", "Gui::select");
}

function Gui::select()
{
   Input::clickControl(OptionsBack);
   Input::when("GuiEditorCtrl.getNumSelected() == 1 && GuiEditorCtrl.getSelection().getObject(0) == OptionsBack.getId()",
               "Gui::selected", 50);
}

/// Dragged left until its left edge stands 2 pixels right of the labels' column, and 40 up.
function Gui::selected()
{
   Input::check(GuiEditorInspector.getInspectObject() == OptionsBack.getId(), "the inspector shows " @
                GuiEditorInspector.getInspectObject());
   $Gui::from = OptionsBack.getGlobalPosition();
   $Gui::fromInPanel = OptionsBack.getPosition();
   $Gui::column = getWord(OptionsSizeLabel.getGlobalPosition(), 0);
   %dx = $Gui::column + 2 - getWord($Gui::from, 0);
   %centre = OptionsBack.getGlobalCenter();
   Input::drag(%centre, VectorAdd(%centre SPC 0, %dx SPC -40 SPC 0));
   Input::when("GuiEditorUndo.getUndoCount() == 1", "Gui::moved", 50);
}

function Gui::moved()
{
   %to = OptionsBack.getGlobalPosition();
   Input::check(getWord(%to, 0) == $Gui::column, "the Back button's left edge is at " @ getWord(%to, 0) @
                ", not on the labels' column at " @ $Gui::column);
   %dy = getWord(%to, 1) - getWord($Gui::from, 1);
   Input::check(mAbs(%dy + 40) <= 4, "the drag moved the Back button up by " @ -%dy);
   Input::check(GuiEditorUndo.getNextUndoName() $= "Move", "the drag is undone as " @ GuiEditorUndo.getNextUndoName());
   Input::sync("Gui::shotMoved");
}

/// The button's face where it now stands, left of where it stood: the panel's plain colour before.
function Gui::shotMoved()
{
   %at = OptionsBack.getGlobalPosition();
   %y = getWord(%at, 1) + 8;
   Input::say("pixels moved differs scrolled " @ getWord(%at, 0) + 4 SPC %y SPC getWord($Gui::from, 0) - 4 SPC %y + 3 SPC 20);
   Input::shot("moved", "Gui::size");
}

function Gui::size()
{
   GuiSteps::widen(OptionsBack, 40, 2, "Gui::sized");
}

/// Place shows the options small with the Back button's box between handles: the box's middle
/// dragged 20 pixels right and 30 up moves the button by as much at the picture's scale.
function Gui::sized()
{
   $Gui::placed = OptionsBack.getPosition();
   Input::clickControl(GuiEditorPlace);
   Input::when("isObject(GuiPlaceDialog) && GuiPlaceDialog.isAwake()", "Gui::placeOpen", 50);
}

/// Where the dialog draws the middle of the Back button's box.
function Gui::boxMiddle()
{
   %middle = VectorScale(VectorAdd(OptionsBack.getPosition() SPC 0, VectorScale(OptionsBack.getExtent() SPC 0, 0.5)), $Gui::scale);
   return VectorAdd(GuiPlaceHandles.getGlobalPosition() SPC 0, mFloor(getWord(%middle, 0)) SPC mFloor(getWord(%middle, 1)) SPC 0);
}

function Gui::placeOpen()
{
   $Gui::scale = getWord(GuiPlaceHandles.getExtent(), 0) / getWord(OptionsGui.getExtent(), 0);
   %from = Gui::boxMiddle();
   Input::drag(%from, VectorAdd(%from, "20 -30 0"));
   Input::when("OptionsBack.getPosition() !$= $Gui::placed", "Gui::placeDragged", 50);
}

function Gui::placeDragged()
{
   Input::sync("Gui::shotPlace");
}

function Gui::shotPlace()
{
   // The handles in the dialog's colour.
   %at = GuiPlaceHandles.getGlobalPosition();
   %size = GuiPlaceHandles.getExtent();
   Input::expect("place", "has", getWord(%at, 0), getWord(%at, 1), getWord(%at, 0) + getWord(%size, 0) - 1,
                 getWord(%at, 1) + getWord(%size, 1) - 1, "255 127 0", 12);
   Input::shot("place", "Gui::placeDone");
}

function Gui::placeDone()
{
   Input::clickControl(GuiPlaceDone);
   Input::when("!GuiPlaceDialog.isAwake() && GuiEditorUndo.getUndoCount() == 3", "Gui::placedDone", 50);
}

function Gui::placedDone()
{
   %dx = getWord(OptionsBack.getPosition(), 0) - getWord($Gui::placed, 0);
   %dy = getWord(OptionsBack.getPosition(), 1) - getWord($Gui::placed, 1);
   %want = 20 / $Gui::scale SPC -30 / $Gui::scale;
   Input::check(mAbs(%dx - getWord(%want, 0)) <= 2 && mAbs(%dy - getWord(%want, 1)) <= 2, "Place moved the Back button by " @
                %dx SPC %dy @ ", not " @ %want);
   Input::check(GuiEditorUndo.getNextUndoName() $= "Place", "the placing is undone as " @ GuiEditorUndo.getNextUndoName());
   // Once more, cancelled: the button goes back, and no step is made.
   $Gui::placed = OptionsBack.getPosition();
   Input::clickControl(GuiEditorPlace);
   Input::when("GuiPlaceDialog.isAwake()", "Gui::placeAgain", 50);
}

function Gui::placeAgain()
{
   %from = Gui::boxMiddle();
   Input::drag(%from, VectorAdd(%from, "-30 10 0"));
   Input::when("OptionsBack.getPosition() !$= $Gui::placed", "Gui::placeCancel", 50);
}

function Gui::placeCancel()
{
   Input::clickControl(GuiPlaceCancel);
   Input::when("!GuiPlaceDialog.isAwake()", "Gui::placeCancelled", 50);
}

function Gui::placeCancelled()
{
   Input::check(OptionsBack.getPosition() $= $Gui::placed, "Cancel left the Back button at " @ OptionsBack.getPosition() @
                ", not " @ $Gui::placed);
   Input::check(GuiEditorUndo.getUndoCount() == 3, "Cancel made an undo step");
   Gui::addLabel();
}

/// The list's second row, a label, goes where the selection is: beside the Back button.
function Gui::addLabel()
{
   $Gui::panel = OptionsBack.getParent();
   GuiSteps::addFromList(1, $Gui::panel, "GuiTextCtrl", "Gui::added");
}

function Gui::added()
{
   $Gui::new = $GuiSteps::added;
   GuiSteps::typeIntoField("text", "Difficulty", "$Gui::new.text $= \"Difficulty\"", "Gui::typed");
}

function Gui::typed()
{
   Input::check(GuiEditorUndo.getNextUndoName() $= "Change text", "the typed text is undone as " @
                GuiEditorUndo.getNextUndoName());
   $Gui::edited = GuiScreenText::of(OptionsGui);
   $Gui::steps = GuiEditorUndo.getUndoCount();
   $Gui::file = Screens::editedFile("OptionsGui");
   Input::say("key ctrl+s");
   Input::when("isFile($Gui::file) && strstr($GuiEditor::statusText, \"Saved\") == 0", "Gui::saved", 50);
}

function Gui::saved()
{
   %text = Steps::readLines($Gui::file);
   Input::check(strstr(%text, "text = \"Difficulty\";") > 0, "the saved file lacks the typed text");
   Input::check(strstr(%text, "position = \"" @ OptionsBack.getPosition() @ "\";") > 0,
                "the saved file lacks the moved button's place " @ OptionsBack.getPosition());
   Input::check(strstr(%text, "extent = \"" @ OptionsBack.getExtent() @ "\";") > 0,
                "the saved file lacks the sized button's extent " @ OptionsBack.getExtent());
   Input::check(strstr(%text, "MainMenu") < 0, "the saved file holds the main menu's controls");
   Input::note("saved screen " @ $Gui::edited);
   GuiSteps::undoAll("Gui::undone");
}

function Gui::undone()
{
   GuiSteps::shows(OptionsGui, $Gui::options, "undoing every step");
   Input::sync("Gui::shotUndone");
}

function Gui::shotUndone()
{
   %at = GuiEditorScroll.getGlobalPosition();
   %size = GuiEditorScroll.getExtent();
   Input::say("pixels undone same scrolled " @ getWord(%at, 0) SPC getWord(%at, 1) SPC getWord(%at, 0) + getWord(%size, 0) - 20 SPC
              getWord(%at, 1) + getWord(%size, 1) - 20 SPC 8);
   Input::shot("undone", "Gui::redoAll");
}

function Gui::redoAll()
{
   GuiSteps::redoAll("Gui::redone");
}

function Gui::redone()
{
   Input::check(GuiEditorUndo.getUndoCount() == $Gui::steps, "redoing made " @ GuiEditorUndo.getUndoCount() @
                " steps of " @ $Gui::steps);
   GuiSteps::shows(OptionsGui, $Gui::edited, "redoing every step");
   Input::say("key F10");
   Input::when("Canvas.getContent() == MainMenuGui.getId() && OptionsGui.isAwake() && " @
               "Canvas.getObject(Canvas.getCount() - 1) == OptionsGui.getId()", "Gui::back", 50);
}

/// The game shows the edited options over the menu: the new label's text where the panel was plain,
/// the Back button where it was moved.
function Gui::back()
{
   %at = $Gui::new.getGlobalPosition();
   %size = $Gui::new.getExtent();
   Input::say("pixels edited differs options " @ getWord(%at, 0) + 2 SPC getWord(%at, 1) + 2 SPC getWord(%at, 0) +
              getWord(%size, 0) - 3 SPC getWord(%at, 1) + getWord(%size, 1) - 3 SPC 20);
   %at = OptionsBack.getGlobalPosition();
   %y = getWord(%at, 1) + 8;
   %from = getWord($Gui::panel.getGlobalPosition(), 0) + getWord($Gui::fromInPanel, 0);
   Input::say("pixels edited differs options " @ getWord(%at, 0) + 4 SPC %y SPC %from - 4 SPC %y + 3 SPC 20);
   Input::when("Screens::takesPresses()", "Gui::shotBack", 50);
}

function Gui::shotBack()
{
   Input::shot("edited", "Gui::closeInGame");
}

/// The moved Back button works in the game where it now stands: the options close.
function Gui::closeInGame()
{
   Input::clickControl(OptionsBack);
   Input::when("!OptionsGui.isAwake() && Canvas.getContent() == MainMenuGui.getId()", "Gui::finished", 50);
}

function Gui::finished()
{
   Input::done();
}

Input::when("$Screens::current $= \"MainMenuGui\" && Canvas.getContent() == MainMenuGui.getId() && Screens::takesPresses()",
            "Gui::start", 300);
