// Script methods and switches of windows, object views, toolbox buttons, scroll controls, markup text
// and gamepad menus that scripts use to size, aim, dress, lay out and pick, with what a script sees.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "viewAndMenuMethods";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(Screen);
Canvas.setContent(Screen);

// --- a window forced to its large size -------------------------------------------------------------
new GuiWindowCtrl(Window) { extent = "100 100"; bigExtent = "300 400"; smallExtent = "50 60"; };
$enbiggened = 0;
function Window::enbiggen(%this)
{
   $enbiggened++;
}
Window.forceLarge();
check(Window.getExtent() $= "300 400", "forceLarge gives the big extent, not" SPC Window.getExtent());
check($enbiggened == 1, "forceLarge tells the script once, not" SPC $enbiggened);

// With bigDiffPos the large size also moves the window by bigPos - smallPos.
new GuiWindowCtrl(Mover) {
   position = "100 100";
   extent = "50 50";
   bigExtent = "300 400";
   smallPos = "10 10";
   bigPos = "0 -20";
   bigDiffPos = true;
};
Mover.forceLarge();
check(Mover.getPosition() $= "90 70" && Mover.getExtent() $= "300 400", "the large window moved to 90 70:" SPC
   Mover.getPosition() SPC Mover.getExtent());

// --- a scroll control that does not scroll up and down fits its children's height -------------------
new GuiScrollCtrl(FitScroll) {
   profile = GuiDefaultProfile;
   extent = "100 100";
   lockVertScroll = true;
   vScrollBar = "alwaysOff";
   hScrollBar = "alwaysOff";
};
Screen.add(FitScroll);
FitScroll.add(new GuiControl(Long) { extent = "50 500"; });
check(Long.getExtent() $= "50 98", "the child takes the content height 98, not" SPC Long.getExtent());
FitScroll.neverResizeChildren = true;
Long.setExtent(50, 500);
FitScroll.computeSizes();
check(Long.getExtent() $= "50 500", "a control that never resizes its children leaves it, not" SPC
   Long.getExtent());

// --- an object view's camera and mounted skin ------------------------------------------------------
new GuiObjectView(Viewer);
check(Viewer.getCameraSpeed() == 0.01, "the camera speed starts at 0.01, not" SPC Viewer.getCameraSpeed());
Viewer.setOrbitDistance(100);
check(Viewer.getOrbitDistance() == 5, "without a model the orbit stops at 5, not" SPC Viewer.getOrbitDistance());
Viewer.setOrbitDistance(0.5);
check(Viewer.getOrbitDistance() == 0.5, "a distance within the bounds is kept, not" SPC Viewer.getOrbitDistance());
check(Viewer.getMountSkin(0, 0) $= "", "no mounted skin at first");
Viewer.setMountSkin("blue");
check(Viewer.getMountSkin(0, 0) $= "blue", "the mounted skin reads back, not" SPC Viewer.getMountSkin(0, 0));

// --- a toolbox button's three images ---------------------------------------------------------------
new GuiToolboxButtonCtrl(Tool);
Tool.setNormalBitmap("art/tools/move");
Tool.setLoweredBitmap("art/tools/moveDown");
Tool.setHoverBitmap("art/tools/moveOver");
check(Tool.normalBitmap $= "art/tools/move" && Tool.loweredBitmap $= "art/tools/moveDown" &&
   Tool.hoverBitmap $= "art/tools/moveOver", "the setters name the three images");

// --- markup text laid out on request ---------------------------------------------------------------
new GuiMLTextCtrl(Notes) { extent = "300 20"; };
$resizes = 0;
function Notes::onResize(%this, %width, %height)
{
   $resizes++;
   $resizedTo = %width;
}
Notes.setText("hello");
Notes.forceReflow();
check($resizes == 0, "a sleeping text is not laid out, not" SPC $resizes SPC "times");
Screen.add(Notes);
Canvas.repaint();
$resizes = 0;
Notes.forceReflow();
check($resizes == 1 && $resizedTo == 300, "forceReflow lays an awake text out at once:" SPC $resizes SPC $resizedTo);

// --- a gamepad menu activates its selected row -----------------------------------------------------
new GuiGameListMenuCtrl(Menu) { profile = DefaultListMenuProfile; };
$pickedBy = "";
function pickFirst()
{
   $pickedBy = $ThisControl;
}
Menu.addRow("First", "pickFirst");
Menu.addRow("Plain", "");
Menu.addRow("Off", "pickFirst", -1, 0, true, false);
Menu.setSelected(0);
Menu.activateRow();
check($pickedBy == Menu.getId(), "the row's function runs with the menu as $ThisControl, not" SPC $pickedBy);
$pickedBy = "";
Menu.setSelected(1);
Menu.activateRow();
check($pickedBy $= "", "a row without a function runs nothing");
// A disabled row cannot be selected, so the selection and what it runs stay.
Menu.setSelected(2);
check(Menu.getSelectedRow() == 1, "selecting the disabled row keeps row 1, not" SPC Menu.getSelectedRow());
Menu.activateRow();
check($pickedBy $= "", "the plain row still runs nothing");

quit();
