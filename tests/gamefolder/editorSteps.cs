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

/// The creator's visible row of node %id: its groups in order, the items of the opened ones below
/// them. The creator's rows are 11 pixels high.
function Steps::creatorRow(%id)
{
   %row = 0;
   for (%g = 1; EditorCreator.getName(%g) !$= ""; %g++)
   {
      if (EditorCreator.getParent(%g) != 0)
         continue;
      if (%g == %id)
         return %row;
      %row++;
      if (!$Steps::opened[%g])
         continue;
      for (%i = %g + 1; EditorCreator.getName(%i) !$= ""; %i++)
         if (EditorCreator.getParent(%i) == %g)
         {
            if (%i == %id)
               return %row;
            %row++;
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
/// with a click on its box, the item clicked, the point clicked), then runs %next.
function Steps::dropFromCreator(%group, %item, %point, %next)
{
   $Steps::group = Steps::creatorNode(%group, 0);
   $Steps::item = Steps::creatorNode(%item, $Steps::group);
   $Steps::point = %point;
   $Steps::next = %next;
   $Steps::count = LevelObjects.getCount();
   if (!Input::check($Steps::item > 0, "the creator lists no " @ %item @ " under " @ %group))
      return;
   if ($Steps::opened[$Steps::group])
      return Steps::chooseItem();
   Input::click(Steps::creatorPoint($Steps::group, 6));
   $Steps::opened[$Steps::group] = true;
   Input::when("EditorCreator.getSelected() == " @ $Steps::group, "Steps::chooseItem", 50);
}

function Steps::chooseItem()
{
   Input::click(Steps::creatorPoint($Steps::item, 50));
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
   $Steps::field = %name;
   $Steps::text = %text;
   $Steps::condition = %condition;
   $Steps::next = %next;
   $Steps::wheels = 0;
   Steps::fieldInView();
}

/// The wheel over the inspector scrolls its rows until the field's box is inside the inspector's
/// scroll view (at most 40 turns).
function Steps::fieldInView()
{
   %edit = Steps::inspectorEdit($Steps::field);
   if (!Input::check(isObject(%edit), "the inspector has no " @ $Steps::field @ " field"))
      return;
   %bottom = getWord(EditorInspectorScroll.getGlobalPosition(), 1) + getWord(EditorInspectorScroll.getExtent(), 1) - 20;
   if (getWord(%edit.getGlobalCenter(), 1) > %bottom && $Steps::wheels < 40)
   {
      $Steps::wheels++;
      Input::click(EditorInspectorScroll.getGlobalCenter(), 5);
      Input::sync("Steps::fieldInView");
      return;
   }
   Input::click(%edit.getGlobalCenter());
   %text = $Steps::text;
   %condition = $Steps::condition;
   %next = $Steps::next;
   Input::say("key ctrl+a");
   Input::say("type " @ %text);
   Input::say("key Return");
   Input::when(%condition, %next, 50);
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
