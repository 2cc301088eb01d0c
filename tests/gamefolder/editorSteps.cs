// Steps of the world editor's drivers (after editorInput.cs): where the view, the creator's rows, the
// tree's rows and the inspector's fields are on screen, and a drop from the creator by input.

/// The window point %dx pixels right of the view's left edge and, for a negative %dy, -%dy pixels
/// above its bottom edge (else %dy below its top).
function Steps::viewPoint(%dx, %dy)
{
   %at = EWorldEditor.getGlobalPosition();
   %y = %dy < 0 ? getWord(%at, 1) + getWord(EWorldEditor.getExtent(), 1) + %dy : getWord(%at, 1) + %dy;
   return getWord(%at, 0) + %dx SPC %y;
}

/// The centre of the object's world box, where the gizmo of a selection of it stands.
function Steps::boxCentreOf(%object)
{
   return %object.getWorldBoxCenter();
}

/// The creator's visible row of node %id: the nodes of each level in order, those of an opened group
/// below it (the groups the driver opened, $Steps::opened). The creator's rows are 11 pixels high.
function Steps::creatorRow(%id)
{
   $Steps::rowsSeen = 0;
   return Steps::creatorRowUnder(0, %id);
}

/// The row of %id among the visible rows under %parent, counted on from $Steps::rowsSeen; -1 when it
/// is not there.
function Steps::creatorRowUnder(%parent, %id)
{
   for (%node = 1; EditorCreator.getName(%node) !$= ""; %node++)
   {
      if (EditorCreator.getParent(%node) != %parent)
         continue;
      if (%node == %id)
         return $Steps::rowsSeen;
      $Steps::rowsSeen++;
      if ($Steps::opened[%node])
      {
         %row = Steps::creatorRowUnder(%node, %id);
         if (%row >= 0)
            return %row;
      }
   }
   return -1;
}

function Steps::creatorPoint(%id, %x)
{
   %at = EditorCreator.getGlobalPosition();
   return getWord(%at, 0) + %x SPC getWord(%at, 1) + Steps::creatorRow(%id) * 11 + 5;
}

function Steps::creatorNode(%name, %parent)
{
   for (%id = 1; EditorCreator.getName(%id) !$= ""; %id++)
      if (EditorCreator.getName(%id) $= %name && EditorCreator.getParent(%id) == %parent)
         return %id;
   return -1;
}

/// Drops %item of the creator's group %group at the window point %point by input (the group opened
/// with a click on its box, the item clicked, the point clicked), then runs %next. %group may name
/// a group inside another as "Outer/Inner".
function Steps::dropFromCreator(%group, %item, %point, %next)
{
   $Steps::groupPath = strreplace(%group, "/", "\t");
   $Steps::groupDepth = 0;
   $Steps::group = 0;
   $Steps::itemName = %item;
   $Steps::point = %point;
   $Steps::next = %next;
   $Steps::count = LevelObjects.getCount();
   Steps::openGroups();
}

/// Drops %item of the creator's Volumes at %dx pixels right of the view's left edge, half way down,
/// and runs %next once it stands there.
function Steps::dropVolume(%item, %dx, %next)
{
   %row = mFloor(getWord(EWorldEditor.getExtent(), 1) / 2);
   Steps::dropFromCreator("Volumes", %item, Steps::viewPoint(%dx, %row), %next);
}

/// Opens the groups of $Steps::groupPath one by one, then chooses the item.
function Steps::openGroups()
{
   if ($Steps::groupDepth >= getFieldCount($Steps::groupPath))
   {
      $Steps::item = Steps::creatorNode($Steps::itemName, $Steps::group);
      if (Input::check($Steps::item > 0, "the creator lists no " @ $Steps::itemName @ " under " @ $Steps::groupPath))
         Steps::chooseItem();
      return;
   }
   %name = getField($Steps::groupPath, $Steps::groupDepth);
   $Steps::group = Steps::creatorNode(%name, $Steps::group);
   $Steps::groupDepth++;
   if (!Input::check($Steps::group > 0, "the creator lists no group " @ %name))
      return;
   if ($Steps::opened[$Steps::group])
      return Steps::openGroups();
   // The box of a group sits one indent further in at each level.
   Input::click(Steps::creatorPoint($Steps::group, 6 + 11 * ($Steps::groupDepth - 1)));
   $Steps::opened[$Steps::group] = true;
   Input::when("EditorCreator.getSelected() == " @ $Steps::group, "Steps::openGroups", 50);
}

function Steps::chooseItem()
{
   Input::click(Steps::creatorPoint($Steps::item, 50 + 11 * $Steps::groupDepth));
   Input::when("$Editor::armed !$= \"\"", "Steps::placeItem", 50);
}

function Steps::placeItem()
{
   Input::click($Steps::point);
   Input::when("LevelObjects.getCount() == " @ $Steps::count + 1, $Steps::next, 50);
}

/// The window point of the middle of the tree's row for %object.
function Steps::treeRowOf(%object)
{
   // The group's row first, its objects below in their order.
   %row = 1 + LevelObjects.getObjectIndex(%object);
   %at = EditorTree.getGlobalPosition();
   return getWord(%at, 0) + 60 SPC getWord(%at, 1) + %row * EditorTree.itemHeight + mFloor(EditorTree.itemHeight / 2);
}

/// Whether the inspector shows %object.
function Steps::inspects(%object)
{
   return EditorInspector.getNumInspectObjects() > 0 && EditorInspector.getInspectObject() == %object.getId();
}

/// The view's selection shown in the tree and the inspector: %object alone.
function Steps::checkShown(%object)
{
   %item = EditorTree.findItemByObjectId(%object.getId());
   Input::check(%item > 0 && EditorTree.isItemSelected(%item) && EditorTree.getSelectedItemsCount() == 1,
                "the tree does not select " @ %object.getClassName() @ " " @ %object.getId() @ " alone");
   Input::check(EditorInspector.getInspectObject() == %object.getId(), "the inspector shows " @
                EditorInspector.getInspectObject() @ ", not " @ %object.getId());
}

/// The text box of the inspector's row for the field %name, or 0.
function Steps::inspectorEdit(%name)
{
   %field = Steps::findField(EditorInspector, %name);
   return %field ? Steps::findEdit(%field) : 0;
}

function Steps::findField(%control, %name)
{
   for (%i = 0; %i < %control.getCount(); %i++)
   {
      %child = %control.getObject(%i);
      if (%child.isMemberOfClass("GuiInspectorField") && %child.getInspectedFieldName() $= %name)
         return %child;
      %found = Steps::findField(%child, %name);
      if (%found)
         return %found;
   }
   return 0;
}

function Steps::findEdit(%control)
{
   for (%i = 0; %i < %control.getCount(); %i++)
   {
      %child = %control.getObject(%i);
      if (%child.isMemberOfClass("GuiTextEditCtrl"))
         return %child;
      %found = Steps::findEdit(%child);
      if (%found)
         return %found;
   }
   return 0;
}

/// Types %text into the inspector's field %name (a click in its box, Ctrl+A, the text, Return) and
/// runs %next once %condition holds.
function Steps::typeIntoField(%name, %text, %condition, %next)
{
   Steps::typeIntoBox("Steps::inspectorEdit(\"" @ %name @ "\")", %text, %condition, %next);
}

/// Types %text into the text box that the expression %finder names (a click in it, Ctrl+A, the text,
/// Return), once the inspector shows it, and runs %next once %condition holds.
function Steps::typeIntoBox(%finder, %text, %condition, %next)
{
   $Steps::text = %text;
   $Steps::condition = %condition;
   $Steps::next = %next;
   Steps::inInspector(%finder, "Steps::typeIntoTarget");
}

function Steps::typeIntoTarget()
{
   Input::click($Steps::target.getGlobalCenter());
   Input::say("key ctrl+a");
   Input::say("type " @ $Steps::text);
   Input::say("key Return");
   Input::when($Steps::condition, $Steps::next, 50);
}

/// Clicks the inspector's control that the expression %finder names, once it is in view, and runs
/// %next once %condition holds.
function Steps::clickInInspector(%finder, %condition, %next)
{
   $Steps::condition = %condition;
   $Steps::next = %next;
   Steps::inInspector(%finder, "Steps::clickTarget");
}

function Steps::clickTarget()
{
   Input::click($Steps::target.getGlobalCenter());
   Input::when($Steps::condition, $Steps::next, 50);
}

/// Turns the wheel over the inspector until the control that the expression %finder names is inside
/// its scroll view (at most 60 turns), then runs %then with the control in $Steps::target.
function Steps::inInspector(%finder, %then)
{
   $Steps::finder = %finder;
   $Steps::then = %then;
   $Steps::wheels = 0;
   Steps::scrollToFound();
}

function Steps::scrollToFound()
{
   %control = eval("return " @ $Steps::finder @ ";");
   if (!Input::check(isObject(%control), "the inspector shows nothing for " @ $Steps::finder))
      return;
   %top = getWord(EditorInspectorScroll.getGlobalPosition(), 1) + 4;
   %bottom = %top + getWord(EditorInspectorScroll.getExtent(), 1) - 24;
   %y = getWord(%control.getGlobalCenter(), 1);
   if ((%y > %bottom || %y < %top) && $Steps::wheels < 60)
   {
      $Steps::wheels++;
      Input::click(EditorInspectorScroll.getGlobalCenter(), %y > %bottom ? 5 : 4);
      Input::sync("Steps::scrollToFound");
      return;
   }
   $Steps::target = %control;
   eval($Steps::then @ "();");
}

/// The first control under %control (itself not included) of the class %class whose text or caption
/// is %text (any for ""), or 0.
function Steps::findChild(%control, %class, %text)
{
   for (%i = 0; %i < %control.getCount(); %i++)
   {
      %child = %control.getObject(%i);
      if (%child.isMemberOfClass(%class) && (%text $= "" || %child.text $= %text || %child.caption $= %text))
         return %child;
      %found = Steps::findChild(%child, %class, %text);
      if (%found)
         return %found;
   }
   return 0;
}

/// Opens the collapsed rollouts of the inspector that hold %control (array fields sit in one for the
/// array and one for each element), outermost first, with a click on each one's header; then runs
/// %next.
function Steps::expandAround(%control, %next)
{
   $Steps::expanding = %control;
   $Steps::expanded = %next;
   Steps::expandNext();
}

function Steps::expandNext()
{
   if (!isObject(Steps::collapsedAround($Steps::expanding)))
      return eval($Steps::expanded @ "();");
   Steps::inInspector("Steps::collapsedAround($Steps::expanding)", "Steps::clickHeader");
}

function Steps::clickHeader()
{
   $Steps::header = $Steps::target;
   Input::click(VectorAdd($Steps::target.getGlobalPosition(), "60 8"));
   Input::when("$Steps::header.isExpanded()", "Steps::expandNext", 50);
}

/// The outermost collapsed rollout between %control and the inspector, or 0.
function Steps::collapsedAround(%control)
{
   %found = 0;
   for (%up = %control.getGroup(); isObject(%up) && %up != EditorInspector.getId(); %up = %up.getGroup())
      if (%up.isMemberOfClass("GuiRolloutCtrl") && !%up.isExpanded())
         %found = %up;
   return %found;
}

/// Chooses %entry from the list of the inspector's popup field %name: a click on the field's popup,
/// once it is in view, and one on the entry's row of the list it opens; runs %next once %condition
/// holds.
function Steps::chooseFromPopup(%name, %entry, %condition, %next)
{
   $Steps::entry = %entry;
   $Steps::condition = %condition;
   $Steps::next = %next;
   $Steps::dialogs = Canvas.getCount();
   Steps::inInspector("Steps::findChild(Steps::findField(EditorInspector, \"" @ %name @ "\"), \"GuiPopUpMenuCtrl\", \"\")",
                      "Steps::openPopup");
}

function Steps::openPopup()
{
   Input::click($Steps::target.getGlobalCenter());
   Input::when("Canvas.getCount() > $Steps::dialogs", "Steps::choosePopupEntry", 50);
}

/// The list a popup opens lies in the dialog it pushes on the canvas; its rows are equally high.
function Steps::choosePopupEntry()
{
   %list = Steps::findChild(Canvas.getObject(Canvas.getCount() - 1), "GuiTextListCtrl", "");
   if (!Input::check(isObject(%list) && %list.rowCount() > 0, "the popup opened no list"))
      return;
   %row = -1;
   for (%i = 0; %i < %list.rowCount(); %i++)
      if (%list.getRowText(%i) $= $Steps::entry)
         %row = %i;
   if (!Input::check(%row >= 0, "the popup's list has no " @ $Steps::entry))
      return;
   %height = getWord(%list.getExtent(), 1) / %list.rowCount();
   %at = %list.getGlobalPosition();
   Input::click(getWord(%at, 0) + 20 SPC getWord(%at, 1) + mFloor((%row + 0.5) * %height));
   Input::when($Steps::condition, $Steps::next, 50);
}

/// The left edge of the menu bar's title %menu.
function Steps::menuTitleX(%menu)
{
   switch$ (%menu)
   {
      case "File":
         return 4;
      case "Edit":
         return 40;
      case "View":
         return 75;
      case "Object":
         return 115;
   }
   return -1;
}

/// Chooses the row %row (separators count) of the menu %menu: a click on its title, one on the row;
/// runs %next once %condition holds.
function Steps::chooseMenuItem(%menu, %row, %condition, %next)
{
   $Steps::menu = %menu;
   $Steps::menuRow = %row;
   $Steps::condition = %condition;
   $Steps::next = %next;
   $Editor::openedMenu = "";
   Input::click(Steps::menuTitleX(%menu) + 10 SPC 10);
   Input::when("$Editor::openedMenu $= \"" @ %menu @ "\"", "Steps::clickMenuRow", 50);
}

function Steps::clickMenuRow()
{
   Input::click(Steps::menuRowPoint(Steps::menuTitleX($Steps::menu), $Steps::menuRow));
   Input::when($Steps::condition, $Steps::next, 50);
}

/// The window point of row %row of the open menu whose title starts near %x: the menu's list opens
/// under its title (the bar's height less its margins, 18, and the list's frame, 3), its rows the
/// menu font's height and two pixels (16).
function Steps::menuRowPoint(%x, %row)
{
   return %x + 16 SPC 21 + %row * 16 + 8;
}

/// The level's mission objects as text, one line an object (class, place, turn, scale, radius,
/// shape), in text order: ids differ from run to run, the objects do not.
function Steps::describeObjects()
{
   %count = 0;
   for (%i = 0; %i < LevelObjects.getCount(); %i++)
   {
      %o = LevelObjects.getObject(%i);
      %line = %o.getClassName() SPC %o.position SPC %o.rotation SPC %o.scale SPC %o.radius SPC %o.shapeName;
      // Into its place among the lines so far.
      for (%at = %count; %at > 0 && strcmp($Steps::lines[%at - 1], %line) > 0; %at--)
         $Steps::lines[%at] = $Steps::lines[%at - 1];
      $Steps::lines[%at] = %line;
      %count++;
   }
   %text = "";
   for (%i = 0; %i < %count; %i++)
      %text = %text @ $Steps::lines[%i] @ ";";
   return %text;
}

/// The lines of the text file %file, "" when it cannot be read.
function Steps::readLines(%file)
{
   %reader = new FileObject();
   %text = "";
   if (%reader.openForRead(%file))
      while (!%reader.isEOF())
         %text = %text @ %reader.readLine() @ "\n";
   %reader.delete();
   return %text;
}

/// Saves the level as %file by input (File > Save as, the name typed into the dialog, Return) and
/// runs %next once the status line says it is saved.
function Steps::saveAs(%file, %next)
{
   $Steps::saveFile = %file;
   $Steps::saved = %next;
   Steps::chooseMenuItem("File", 1, "isObject(EditorSaveDialog) && EditorSaveDialog.isVisible()", "Steps::typeSaveName");
}

function Steps::typeSaveName()
{
   Input::clickControl(EditorSaveName);
   Input::say("key ctrl+a");
   Input::say("type " @ $Steps::saveFile);
   Input::say("key Return");
   Input::when("$Editor::statusText $= \"Saved " @ $Steps::saveFile @ ".\"", $Steps::saved, 100);
}
