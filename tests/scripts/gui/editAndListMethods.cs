// The script methods of text fields, drop-down menus, text lists and tree views that scripts call to
// select, check, take the keys, relabel, scroll and rename, each through its script form with what a
// script then sees.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "editAndListMethods";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiControlProfile(KeyProfile : GuiTextProfile) { canKeyFocus = true; tab = true; modal = true; };
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Screen);
Canvas.setContent(Screen);

// --- a text field ---------------------------------------------------------------------------------
new GuiTextEditCtrl(Field) {
   profile = KeyProfile;
   extent = "200 20";
   text = "hello";
   validate = "$validatedBy = $ThisControl;";
};
Screen.add(Field);
function Field::onValidate(%this)
{
   $onValidateRaised = true;
}

Field.setCursorPos(2);
Field.selectAllText();
check(Field.isAllTextSelected(), "selectAllText selects the whole text");
check(Field.getCursorPos() == 2, "selectAllText leaves the cursor at 2, not" SPC Field.getCursorPos());
Field.clearSelectedText();
check(!Field.isAllTextSelected(), "clearSelectedText drops the selection");
check(Field.getText() $= "hello", "clearSelectedText keeps the text, not" SPC Field.getText());

// The validate script runs with the field as $ThisControl; onValidate is not raised by it.
$validatedBy = "";
$onValidateRaised = false;
Field.forceValidateText();
check($validatedBy == Field.getId(), "forceValidateText runs validate for the field, not" SPC $validatedBy);
check(!$onValidateRaised, "forceValidateText raises no onValidate");

check(!Field.isFirstResponder(), "the field starts without the keys");
Field.forceTakeInput();
check(Field.isFirstResponder(), "forceTakeInput gives the field the keys");

// --- drop-down menus --------------------------------------------------------------------------------
new GuiPopUpMenuCtrl(Menu) { profile = KeyProfile; extent = "100 20"; };
Screen.add(Menu);
Menu.add("Red", 1);
Menu.add("Blue", 2);
Menu.setSelected(1);
Menu.changeTextById(1, "Crimson");
check(Menu.getTextById(1) $= "Crimson", "changeTextById relabels entry 1, not" SPC Menu.getTextById(1));
check(Menu.getText() $= "Red", "the shown text stays as it was, not" SPC Menu.getText());
check(Menu.getTextById(2) $= "Blue", "the other entry keeps its text");

// A category takes the next automatic id like any entry.
new GuiPopUpMenuCtrlEx(Grouped) { profile = KeyProfile; extent = "100 20"; };
Screen.add(Grouped);
Grouped.add("First", 5);
Grouped.addCategory("Lights");
check(Grouped.findText("Lights") == 6, "the category after id 5 has the id 6, not" SPC Grouped.findText("Lights"));

// --- a text list in a scroll control ---------------------------------------------------------------
new GuiScrollCtrl(ListScroll) { profile = KeyProfile; extent = "200 100"; };
Screen.add(ListScroll);
new GuiTextListCtrl(Rows) { profile = KeyProfile; extent = "180 20"; };
ListScroll.add(Rows);
for (%i = 0; %i < 30; %i++)
   Rows.addRow(100 + %i, "row" SPC %i);
Canvas.repaint();
check(Rows.getSelectedId() == -1, "no row selected gives the id -1, not" SPC Rows.getSelectedId());
Rows.setSelectedRow(3);
check(Rows.getSelectedId() == 103, "row 3 has the id 103, not" SPC Rows.getSelectedId());
// The view is 100 high less the border (1 on each side) and the horizontal bar (16): 82 pixels.
%rowHeight = getWord(Rows.getExtent(), 1) / 30;
Rows.scrollVisible(25);
check(getWord(ListScroll.getScrollPosition(), 1) == 26 * %rowHeight - 82,
   "row 25 is scrolled to the view's bottom, at" SPC ListScroll.getScrollPosition());
Rows.scrollVisible(0);
check(ListScroll.getScrollPosition() $= "0 0", "row 0 scrolls back to the top, at" SPC ListScroll.getScrollPosition());

// --- a tree of objects ------------------------------------------------------------------------------
new SimGroup(Level) {
   new SimGroup(Outer) { new SimGroup(Inner) { new ScriptObject(Buried); }; };
   new ScriptObject(Lamp);
};
new GuiScrollCtrl(TreeScroll) { profile = KeyProfile; extent = "200 200"; };
Screen.add(TreeScroll);
new GuiTreeViewCtrl(Tree) { profile = KeyProfile; extent = "200 200"; };
TreeScroll.add(Tree);
Tree.open(Level);
Canvas.repaint();

// An object inside collapsed groups has no row until scrolling to it opens them.
check(Tree.findItemByObjectId(Buried.getId()) == -1, "the buried object starts without a row");
check(Tree.scrollVisibleByObjectId(Buried.getId()), "scrolling to the buried object succeeds");
check(Tree.findItemByObjectId(Buried.getId()) > 0, "the buried object has a row afterwards");
check(!Tree.scrollVisibleByObjectId(999999), "scrolling to an object that does not exist fails");

%lamp = Tree.findItemByObjectId(Lamp.getId());
%buried = Tree.findItemByObjectId(Buried.getId());
Tree.selectItem(%lamp);
Tree.addSelection(%buried);
%objects = Tree.getSelectedObjectList();
check(getWordCount(%objects) == 2, "two selected objects are listed, not" SPC %objects);
check(strpos(" " @ %objects, " " @ Lamp.getId() @ " ") >= 0 && strpos(" " @ %objects, " " @ Buried.getId() @ " ") >= 0,
   "the list holds both objects' ids:" SPC %objects);

// Renaming: the edit field opens with the name, all of it selected and holding the keys; Return
// (the field's validate) renames, Escape (its escape command) leaves the name.
Tree.showItemRenameCtrl(%lamp);
%edit = Tree.getObject(Tree.getCount() - 1);
check(%edit.getClassName() $= "GuiTextEditCtrl", "a rename field opens in the tree");
check(%edit.getText() $= "Lamp" && %edit.isAllTextSelected(), "the field holds the whole name, selected");
check(%edit.isFirstResponder(), "the field takes the keys");
check(%edit.validate $= (Tree.getId() @ ".onRenameValidate();"), "Return validates the rename:" SPC %edit.validate);
check(%edit.escapeCommand $= (Tree.getId() @ ".cancelRename();"), "Escape cancels it:" SPC %edit.escapeCommand);
%edit.setText("Lantern");
Tree.onRenameValidate();
check(%lamp $= Tree.findItemByObjectId(Lantern.getId()), "the object is renamed Lantern");

Tree.showItemRenameCtrl(%lamp);
%edit = Tree.getObject(Tree.getCount() - 1);
%edit.setText("Torch");
Tree.cancelRename();
check(!%edit.isFirstResponder(), "cancelling takes the keys from the field");
Canvas.repaint();
check(!isObject(%edit), "the field goes at the next frame");
check(!isObject(Torch) && isObject(Lantern), "a cancelled rename keeps the name");

// Unselecting an object item by its item id forgets the id too: the next rebuild does not select
// it again.
Tree.clearSelection();
check(Tree.selectItem(%lamp, true) && Tree.isItemSelected(%lamp), "selectItem selects the lamp");
check(Tree.selectItem(%lamp, false) && !Tree.isItemSelected(%lamp), "selectItem with false unselects it");
check(Tree.getSelectedItemList() $= "", "no selected id is remembered, not" SPC Tree.getSelectedItemList());
Canvas.repaint();
check(!Tree.isItemSelected(%lamp), "the rebuild leaves the lamp unselected");

// Dynamic fields written at creation choose what object labels show: internal names only, or
// object names only (which wins when both are set).
new GuiTreeViewCtrl(InternalTree) { profile = KeyProfile; internalNamesOnly = true; };
check(!InternalTree.showObjectIds && !InternalTree.showClassNames && !InternalTree.showObjectNames &&
   InternalTree.showInternalNames, "internalNamesOnly leaves only the internal names");
new GuiTreeViewCtrl(NamesTree) { profile = KeyProfile; internalNamesOnly = true; objectNamesOnly = true; };
check(!NamesTree.showObjectIds && !NamesTree.showClassNames && NamesTree.showObjectNames &&
   !NamesTree.showInternalNames, "objectNamesOnly wins over internalNamesOnly");
new GuiTreeViewCtrl(PlainTree) { profile = KeyProfile; };
check(PlainTree.showObjectIds && PlainTree.showClassNames && PlainTree.showObjectNames &&
   PlainTree.showInternalNames, "without those fields every label part shows");

// Waking asks a tree that is rebuilt on each wake for its icons; a profile that sizes its height
// makes the rows as high as its font.
new GuiControlProfile(TallTreeProfile : KeyProfile) { fontSize = 40; autoSizeHeight = true; };
function IconTree::onDefineIcons(%this)
{
   $iconsDefinedBy = %this.getName();
}
$iconsDefinedBy = "";
new GuiTreeViewCtrl(IconTree) { profile = TallTreeProfile; };
Screen.add(IconTree);
check($iconsDefinedBy $= "IconTree", "waking raises onDefineIcons, not" SPC $iconsDefinedBy);
check(IconTree.itemHeight >= 40, "the rows take the font's height, not" SPC IconTree.itemHeight);
$iconsDefinedBy = "";
new GuiTreeViewCtrl(KeptTree) { profile = KeyProfile; destroyTreeOnSleep = false; };
function KeptTree::onDefineIcons(%this)
{
   $iconsDefinedBy = %this.getName();
}
Screen.add(KeptTree);
check($iconsDefinedBy $= "", "a tree kept across sleeps defines no icons on waking");
check(KeptTree.itemHeight == 20, "without autoSizeHeight the rows keep 20, not" SPC KeptTree.itemHeight);

quit();
