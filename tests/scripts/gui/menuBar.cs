// A menu bar built by script on a canvas of the null device: menus and items found by text in any
// case and by id, refused digit texts and missing targets with their messages, check groups through
// the checkmark bitmap index, submenus only on items marked as submenus, renames, removals and
// clearing, and clearMenus refused without its two ignored arguments.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "menuBar";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiControlProfile(BarLook) { fontType = "Arial"; fontSize = 14; };
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(BarScreen) {
   extent = "640 480";
   new GuiMenuBar(Bar) { profile = BarLook; extent = "640 20"; padding = 4; };
};
Canvas.setContent(BarScreen);
check(Bar.padding == 4, "padding is a field");

Bar.addMenu("File", 1);
Bar.addMenu("Edit", 3);
Bar.addMenu("Other", 3);
Bar.addMenu("9Lives", 4);
Bar.addMenuItem("file", "Open", 10, "ctrl o");
Bar.addMenuItem("EDIT", "Undo", 20, "", 1);
Bar.addMenuItem(3, "Redo", 21, "", 1);
Bar.addMenuItem("3", "-", 22);
Bar.addMenuItem("Edit", "2Fast", 23);
Bar.addMenuItem("Nowhere", "Lost", 24);
Bar.addMenuItem("Edit", "Options", 25);
Bar.addSubmenuItem("Edit", "Options", "Grid", 30, "", -1);
Bar.setMenuItemSubmenuState("Edit", "Options", true);
Bar.addSubmenuItem("Edit", "Options", "Grid", 30, "", 2);
Bar.addSubmenuItem("Edit", 25, "Snap", 31, "", 2);
Bar.addSubmenuItem("Edit", "Missing", "Snap", 31, "", 2);
Bar.addSubmenuItem("Nowhere", "Options", "Snap", 31, "", 2);
Bar.addSubmenuItem("Edit", "Options", "3D", 32, "", 2);

// Check marks: the checkmark index 5 replaces other checks of the same group.
Bar.setCheckmarkBitmapIndex(5);
Bar.setMenuItemChecked("Edit", "Undo", true);
Bar.setMenuItemChecked("Edit", "Redo", true);
Bar.setSubmenuItemChecked("Edit", "Options", "Grid", true);
Bar.setSubmenuItemChecked("Edit", "Options", "Snap", true);
Bar.setSubmenuItemChecked("Edit", "Options", "Nothing", true);
Bar.setMenuItemBitmap("Edit", "Open", 2);
Bar.setMenuItemBitmap("File", "Open", 2);
Bar.setMenuItemChecked("File", "Open", false);

Bar.setMenuItemText("Edit", "-", "Dash");
Bar.setMenuItemText("Edit", "Dash", "4ward");
Bar.setMenuText("Edit", "1st");
Bar.setMenuText("Edit", "Editing");
Bar.setMenuText("Gone", "Editing");
Bar.setMenuVisible("Gone", false);
Bar.setMenuBitmapIndex("Gone", 1, false, true);
Bar.setMenuItemEnable("Editing", "Gone", false);
Bar.setMenuItemVisible("Gone", "Open", false);
Bar.setMenuItemSubmenuState("Editing", "Gone", true);
Bar.clearSubmenuItems("Editing", "Undo");
Bar.clearSubmenuItems("Editing", "Gone");
Bar.clearSubmenuItems("Gone", "Options");
Bar.removeMenuItem("Editing", "Gone");
Bar.removeMenuItem("Gone", "Undo");
Bar.clearMenuItems("Gone");
Bar.removeMenu("Gone");
Bar.setMenuMargins(4, 2, 3);

Bar.removeMenuItem("Editing", 21);
Bar.clearSubmenuItems(3, "Options");
Bar.removeMenu("Other");
Bar.addMenuItem("Other", "Nothing");
Bar.clearMenus();
Bar.clearMenus(0, 0);
Bar.addMenuItem("File", "Open");

// Every argument of addMenuItem has a default.
Bar.addMenuItem();

// The separator and the handles: default extent, the orientation by name, the handle fields.
%separator = new GuiSeparatorCtrl() { type = "Horizontal"; caption = "Group"; };
check(%separator.getExtent() $= "12 35", "a new separator is 12 x 35");
check(%separator.type $= "Horizontal", "the orientation reads back by name");
%separator.type = 0;
check(%separator.type $= "Vertical", "orientation 0 is vertical");
%separator.delete();
%handles = new GuiRectHandles() { handleRect = "0.1 0.2 0.3 0.4"; };
check(%handles.handleRect $= "0.1 0.2 0.3 0.4" && %handles.handleSize == 10, "the handle fields");
check(%handles.handleColor $= "100 100 100 255" && !%handles.useCustomColor, "the handle colour defaults");
%handles.delete();

BarScreen.delete();
if (!$failed)
   quit();
