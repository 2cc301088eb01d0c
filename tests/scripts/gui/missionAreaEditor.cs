// The mission-area editor's 3D view as its scripts drive it, on a canvas of the null device: no area
// at first, an area selected by name and announced with its id, another object's name leaving the
// selection unannounced, no argument selecting none (announced without an argument), and a deleted
// area reading as none.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "missionAreaEditor";

function AreaView::onMissionAreaSelected(%this, %area)
{
   $selected = $selected @ "[" @ %area @ "]";
}

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GizmoProfile(AreaGizmoProfile);
new GuiControl(AreaScreen) {
   extent = "640 480";
   new GuiMissionAreaEditorCtrl(AreaView) { extent = "320 240"; gizmoProfile = AreaGizmoProfile; };
};
Canvas.setContent(AreaScreen);
check(isObject(AreaView), "the view is added with a gizmo profile");
check(AreaView.getSelectedMissionArea() $= "", "no area at first");

new MissionArea(PlayArea) { area = "0 0 512 512"; };
new SimObject(NotAnArea);
$selected = "";
AreaView.setSelectedMissionArea(PlayArea);
check(AreaView.getSelectedMissionArea() == PlayArea.getId(), "the area selected by name");
check($selected $= "[" @ PlayArea.getId() @ "]", "the selection announced with the area's id");

AreaView.setSelectedMissionArea(NotAnArea);
check(AreaView.getSelectedMissionArea() == PlayArea.getId(), "another object keeps the selection");
check($selected $= "[" @ PlayArea.getId() @ "]", "and is not announced");

AreaView.setSelectedMissionArea();
check(AreaView.getSelectedMissionArea() $= "", "no argument selects none");
check($selected $= "[" @ PlayArea.getId() @ "][]", "announced without an argument");

AreaView.setSelectedMissionArea(PlayArea.getId());
PlayArea.delete();
check(AreaView.getSelectedMissionArea() $= "", "a deleted area reads as none");

NotAnArea.delete();
AreaScreen.delete();
if (!$failed)
   quit();
