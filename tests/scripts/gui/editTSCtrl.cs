// The editor 3D view and its gizmo profile as editor scripts drive them, on a canvas of the null
// device: a view refused without a profile, display types and their constants, the orthographic
// width, the gizmo the view owns and loses, the preferences, console drawing outside a callback
// doing nothing, the profile's fields and flag constants, and a profile refused without its font.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "editTSCtrl";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiCanvas(Canvas) { showWhenCreated = true; };

new GizmoProfile(ScriptGizmoProfile);
check(ScriptGizmoProfile.mode $= "Move" && ScriptGizmoProfile.alignment $= "World", "profile defaults");
check(ScriptGizmoProfile.flags == -33, "every flag but the uniform rotation");
ScriptGizmoProfile.flags = $GizmoFlag::CanTranslate | $GizmoFlag::CanTranslateX | $GizmoFlag::PlanarHandlesOn;
check(ScriptGizmoProfile.flags == 2048 + 4096 + 65536, "flags combine from the constants");
ScriptGizmoProfile.mode = "Rotate";
check(ScriptGizmoProfile.mode $= "Rotate", "the mode by name");

// Without platform fonts and with no cached label font the profile is refused.
%fontFolder = $GUI::fontCacheDirectory;
$Platform::loadFonts = false;
$GUI::fontCacheDirectory = "game:/noFontsHere";
%fontless = new GizmoProfile(FontlessGizmoProfile);
check(!isObject(FontlessGizmoProfile), "a profile without its font is not added");
$Platform::loadFonts = true;
$GUI::fontCacheDirectory = %fontFolder;

%refused = new EditTSCtrl(RefusedView) {};
check(!isObject(RefusedView), "a view without a gizmo profile is not added");

new GuiControl(EditScreen) {
   extent = "640 480";
   new EditTSCtrl(ScriptView) { extent = "320 240"; gizmoProfile = ScriptGizmoProfile; };
};
Canvas.setContent(EditScreen);
check(ScriptView.gizmoProfile $= "ScriptGizmoProfile", "the profile field names the profile");
check(ScriptView.getDisplayType() == $EditTsCtrl::DisplayTypePerspective, "perspective at first");
ScriptView.setDisplayType($EditTsCtrl::DisplayTypeTop);
check(ScriptView.getDisplayType() == 0, "the top view");
check($EditTsCtrl::DisplayTypeIsometric == 7 && $EditTsCtrl::DisplayTypeRight == 5, "the display constants");
check(ScriptView.getOrthoFOV() == 50, "the orthographic width");
ScriptView.setOrthoFOV(-4);
check(ScriptView.getOrthoFOV() == -4, "any width is stored");
check($pref::WorldEditor::cameraFOV == 75 && $pref::WorldEditor::visibleDistanceScale == 1, "the preferences");
check(!ScriptView.isMiddleMouseDown(), "no middle button");

%gizmo = ScriptView.getGizmo();
check(isObject(%gizmo) && %gizmo.getClassName() $= "Gizmo", "the view owns a gizmo");
ScriptView.renderBox("0 0 0", "1 1 1");
ScriptView.renderCircle("0 0 0", "0 0 1", 2);
ScriptView.renderLine("0 0 0", "1 1 1", 3);
ScriptView.renderSphere("0 0 0", 1);
ScriptView.renderTriangle("0 0 0", "1 0 0", "0 1 0");
%gizmo.delete();
check(ScriptView.getGizmo() == 0, "a deleted gizmo reads as none");

// The profile deleted under the view leaves the field empty.
ScriptGizmoProfile.delete();
check(ScriptView.gizmoProfile $= "", "the view holds its profile weakly");
Canvas.repaint();

EditScreen.delete();
if (!$failed)
   quit();
