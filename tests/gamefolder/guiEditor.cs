// The GUI editor with real input, driven by guiEditor.sh with this file. On the main menu F10 opens
// the editor on its controls; a click selects the Options button, a drag moves it, a drag of its
// bottom-right handle widens it. A guide dragged out of the top ruler catches the New match
// button's top edge dragged near it. A click on the class list adds a button, whose text is typed
// into the inspector, and a fading picture, whose fade-in curve the ease dialog sets. Ctrl+S saves
// the screen; every step undone gives the menu as it was, on screen too, and redone the edited one;
// F10 shows the edited menu in the game, and a screen the game moves on to while the editor is open
// is the one F10 edits next. guiEditor.sh then starts vl2 again, which must show the menu as saved
// (and, with the file broken, the game's own menu).

$Input::name = "guiEditor";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");
exec(filePath($Game::Exec) @ "/guiScreenText.cs");
exec(filePath($Game::Exec) @ "/guiEditorSteps.cs");

function Gui::start()
{
   $Gui::menu = GuiScreenText::of(MainMenuGui);
   Input::note("built screen " @ $Gui::menu);
   Input::shot("menu", "Gui::open");
}

function Gui::open()
{
   Input::say("key F10");
   Input::when("isObject(GuiEditorGui) && Canvas.getContent() == GuiEditorGui.getId() && GuiEditorCtrl.getContentControl() == MainMenuGui.getId()",
               "Gui::opened", 50);
}

function Gui::opened()
{
   GuiSteps::shows(MainMenuGui, $Gui::menu, "opening the editor");
   Input::check(GuiEditorUndo.getUndoCount() == 0, "the editor starts with undo steps");
   Input::sync("Gui::shotOpened");
}

function Gui::shotOpened()
{
   Input::shot("opened", "Gui::select");
}

function Gui::select()
{
   Input::click(MainMenuOptions.getGlobalCenter());
   Input::when("GuiEditorCtrl.getNumSelected() == 1 && GuiEditorCtrl.getSelection().getObject(0) == MainMenuOptions.getId()",
               "Gui::selected", 50);
}

/// A drag from the button's middle, 70 pixels left and 24 down, moves it by as much (or by what
/// snaps it onto another control's line within a few pixels).
function Gui::selected()
{
   Input::check(GuiEditorInspector.getInspectObject() == MainMenuOptions.getId(), "the inspector shows " @
                GuiEditorInspector.getInspectObject());
   $Gui::from = MainMenuOptions.getPosition();
   %centre = MainMenuOptions.getGlobalCenter();
   Input::drag(%centre, VectorAdd(%centre SPC 0, "-70 24 0"));
   Input::when("GuiEditorUndo.getUndoCount() == 1", "Gui::moved", 50);
}

function Gui::moved()
{
   %to = MainMenuOptions.getPosition();
   %dx = getWord(%to, 0) - getWord($Gui::from, 0);
   %dy = getWord(%to, 1) - getWord($Gui::from, 1);
   Input::check(mAbs(%dx + 70) <= 4 && mAbs(%dy - 24) <= 4, "the drag moved the button by " @ %dx SPC %dy);
   Input::check(GuiEditorUndo.getNextUndoName() $= "Move", "the drag is undone as " @ GuiEditorUndo.getNextUndoName());
   Input::sync("Gui::shotMoved");
}

/// Where the button's left end now stands there was only the backdrop.
function Gui::shotMoved()
{
   %at = MainMenuOptions.getGlobalPosition();
   %size = MainMenuOptions.getExtent();
   %x = getWord(%at, 0) + 6;
   %y = getWord(%at, 1) + getWord(%size, 1) - 6;
   Input::say("pixels moved differs opened " @ %x SPC %y SPC %x + 20 SPC %y + 3 SPC 20);
   Input::shot("moved", "Gui::size");
}

function Gui::size()
{
   GuiSteps::widen(MainMenuOptions, 40, 2, "Gui::sized");
}

function Gui::sized()
{
   // A guide out of the top ruler, let go 30 pixels above the New match button's top.
   %x = getWord(MainMenuNewMatch.getGlobalPosition(), 0) - 60;
   $Gui::guideY = getWord(MainMenuNewMatch.getGlobalPosition(), 1) - 30;
   Input::drag(%x SPC getWord(GuiEditorRulerTop.getGlobalCenter(), 1), %x SPC $Gui::guideY);
   Input::sync("Gui::guided");
}

/// The horizontal guides, as the editor writes them to the screen.
function Gui::guides()
{
   GuiEditorCtrl.writeGuides(MainMenuGui, 1);
   return MainMenuGui.guidesHorizontal;
}

/// The New match button dragged up so that its top comes 2 pixels below the guide (passing no other
/// control's line on the way): it snaps onto the guide.
function Gui::guided()
{
   $Gui::guide = Gui::guides();
   %want = $Gui::guideY - getWord(GuiEditorCtrl.getGlobalPosition(), 1);
   Input::check($Gui::guide $= %want, "the ruler's drag made the guides \"" @ $Gui::guide @ "\", not " @ %want);
   %centre = MainMenuNewMatch.getGlobalCenter();
   %up = getWord(MainMenuNewMatch.getGlobalPosition(), 1) - ($Gui::guideY + 2);
   Input::drag(%centre, VectorSub(%centre SPC 0, "0" SPC %up SPC 0));
   Input::when("GuiEditorUndo.getUndoCount() == 3", "Gui::snapped", 50);
}

function Gui::snapped()
{
   %top = getWord(MainMenuNewMatch.getGlobalPosition(), 1);
   %guide = getWord(MainMenuGui.getGlobalPosition(), 1) + $Gui::guide;
   Input::check(%top == %guide, "the New match button's top is at " @ %top @ ", the guide at " @ %guide);
   GuiSteps::addFromList(0, MainMenuGui, "GuiButtonCtrl", "Gui::added");
}

function Gui::added()
{
   $Gui::new = $GuiSteps::added;
   GuiSteps::typeIntoField("text", "Credits", "$Gui::new.text $= \"Credits\"", "Gui::typed");
}

function Gui::typed()
{
   Input::check(GuiEditorUndo.getNextUndoName() $= "Change text", "the typed text is undone as " @
                GuiEditorUndo.getNextUndoName());
   // A fading picture from the list's last row, whose fade-in curve the ease dialog sets.
   GuiSteps::addFromList($GuiEditor::classCount - 1, MainMenuGui, "GuiFadeinBitmapCtrl", "Gui::fadeAdded");
}

function Gui::fadeAdded()
{
   $Gui::fade = $GuiSteps::added;
   $Gui::wheels = 0;
   Gui::easeButtonInView();
}

/// The button beside the inspector's fadeInEase field, scrolled into the inspector's view with the
/// wheel (at most 40 turns).
function Gui::easeButtonInView()
{
   %field = Steps::findField(GuiEditorInspector, "fadeInEase");
   %button = %field ? Gui::findButton(%field) : 0;
   if (!Input::check(isObject(%button), "the inspector has no button beside fadeInEase"))
      return;
   %bottom = getWord(GuiEditorInspectorScroll.getGlobalPosition(), 1) + getWord(GuiEditorInspectorScroll.getExtent(), 1) - 20;
   if (getWord(%button.getGlobalCenter(), 1) > %bottom && $Gui::wheels < 40)
   {
      $Gui::wheels++;
      Input::click(GuiEditorInspectorScroll.getGlobalCenter(), 5);
      Input::sync("Gui::easeButtonInView");
      return;
   }
   $Gui::easeBefore = $Gui::fade.fadeInEase;
   Input::click(%button.getGlobalCenter());
   Input::when("isObject(EaseDialog) && EaseDialog.isAwake()", "Gui::easeOpen", 50);
}

function Gui::findButton(%control)
{
   for (%i = 0; %i < %control.getCount(); %i++)
   {
      %child = %control.getObject(%i);
      if (%child.isMemberOfClass("GuiButtonCtrl"))
         return %child;
      %found = Gui::findButton(%child);
      if (%found)
         return %found;
   }
   return 0;
}

/// The dialog draws the field's curve; its type button steps to the next type, OK gives it to the
/// field.
function Gui::easeOpen()
{
   Input::check(EaseDialogView.ease $= $Gui::easeBefore, "the dialog shows " @ EaseDialogView.ease @ ", the field holds " @
                $Gui::easeBefore);
   %at = EaseDialogView.getGlobalPosition();
   %size = EaseDialogView.getExtent();
   Input::expect("ease", "has", getWord(%at, 0) + 2, getWord(%at, 1) + 2, getWord(%at, 0) + getWord(%size, 0) - 3,
                 getWord(%at, 1) + getWord(%size, 1) - 3, "255 127 0", 12);
   Input::shot("ease", "Gui::easeType");
}

function Gui::easeType()
{
   $Gui::type = EaseDialogType.getText();
   Input::clickControl(EaseDialogType);
   Input::when("EaseDialogType.getText() !$= $Gui::type", "Gui::easeOk", 50);
}

function Gui::easeOk()
{
   $Gui::easeAfter = EaseDialogView.ease;
   Input::check(getWord($Gui::easeAfter, 1) != getWord($Gui::easeBefore, 1), "the type button left the curve " @
                $Gui::easeAfter);
   Input::clickControl(EaseDialogOk);
   Input::when("!EaseDialog.isAwake() && $Gui::fade.fadeInEase $= $Gui::easeAfter", "Gui::eased", 50);
}

function Gui::eased()
{
   Input::check(GuiEditorUndo.getNextUndoName() $= "Change fadeInEase", "the curve is undone as " @
                GuiEditorUndo.getNextUndoName());
   $Gui::edited = GuiScreenText::of(MainMenuGui);
   $Gui::steps = GuiEditorUndo.getUndoCount();
   $Gui::file = Screens::editedFile("MainMenuGui");
   Input::click(GuiEditorCtrl.getGlobalPosition());
   Input::say("key ctrl+s");
   Input::when("isFile($Gui::file) && strstr($GuiEditor::statusText, \"Saved\") == 0", "Gui::saved", 50);
}

function Gui::saved()
{
   %text = Steps::readLines($Gui::file);
   Input::check(strstr(%text, "text = \"Credits\";") > 0, "the saved file lacks the typed text");
   Input::check(strstr(%text, "fadeInEase = \"" @ $Gui::easeAfter @ "\";") > 0, "the saved file lacks the fade's curve");
   Input::check(strstr(%text, "position = \"" @ MainMenuOptions.getPosition() @ "\";") > 0,
                "the saved file lacks the moved button's place " @ MainMenuOptions.getPosition());
   Input::check(strstr(%text, "ScreenShield") < 0, "the saved file holds the screen's shield");
   Input::note("saved screen " @ $Gui::edited);
   GuiSteps::undoAll("Gui::undone");
}

function Gui::undone()
{
   GuiSteps::shows(MainMenuGui, $Gui::menu, "undoing every step");
   Input::sync("Gui::shotUndone");
}

function Gui::shotUndone()
{
   // Above and below the guide, which is no edit of the screen's and stays.
   %at = GuiEditorScroll.getGlobalPosition();
   %size = GuiEditorScroll.getExtent();
   %x1 = getWord(%at, 0);
   %x2 = %x1 + getWord(%size, 0) - 20;
   Input::say("pixels undone same opened " @ %x1 SPC getWord(%at, 1) SPC %x2 SPC $Gui::guideY - 2 SPC 8);
   Input::say("pixels undone same opened " @ %x1 SPC $Gui::guideY + 2 SPC %x2 SPC getWord(%at, 1) + getWord(%size, 1) - 20 SPC 8);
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
   GuiSteps::shows(MainMenuGui, $Gui::edited, "redoing every step");
   Input::say("key F10");
   Input::when("Canvas.getContent() == MainMenuGui.getId()", "Gui::back", 50);
}

/// The game shows the edited menu: the new button's text where the menu had none.
function Gui::back()
{
   Input::check(MainMenuGui.getPosition() $= "0 0", "the menu stands at " @ MainMenuGui.getPosition());
   %at = $Gui::new.getGlobalPosition();
   %size = $Gui::new.getExtent();
   Input::say("pixels edited differs menu " @ getWord(%at, 0) + 2 SPC getWord(%at, 1) + 2 SPC getWord(%at, 0) +
              getWord(%size, 0) - 3 SPC getWord(%at, 1) + getWord(%size, 1) - 3 SPC 20);
   Input::shot("edited", "Gui::clickInGame");
}

/// The moved button works in the game where it now stands: the options open.
function Gui::clickInGame()
{
   Input::clickControl(MainMenuOptions);
   Input::when("$Screens::current !$= \"MainMenuGui\" || Canvas.getContent() != MainMenuGui.getId() || " @
               "Canvas.getCount() > 1", "Gui::optionsOpen", 50);
}

/// The editor opened again, and the game moves on to another screen meanwhile: F10 then edits
/// the screen shown, and F10 once more shows it.
function Gui::optionsOpen()
{
   $Gui::shown = Canvas.getContent();
   Input::say("key F10");
   Input::when("Canvas.getContent() == GuiEditorGui.getId()", "Gui::movedOn", 50);
}

function Gui::movedOn()
{
   Screens::show(NewMatchGui);
   Input::say("key F10");
   Input::when("Canvas.getContent() == GuiEditorGui.getId() && GuiEditorCtrl.getContentControl() == NewMatchGui.getId()",
               "Gui::editsNewMatch", 50);
}

function Gui::editsNewMatch()
{
   Input::say("key F10");
   Input::when("Canvas.getContent() == NewMatchGui.getId()", "Gui::finished", 50);
}

function Gui::finished()
{
   Input::done();
}

Input::when("$Screens::current $= \"MainMenuGui\" && Canvas.getContent() == MainMenuGui.getId() && Screens::takesPresses()",
            "Gui::start", 300);
