// The GUI editor's rulers woken on a canvas of the null device: a field naming nothing, or an object
// of the wrong class, prints the wake error with the name and resolves nothing; the ruler still
// wakes. Empty fields print nothing.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "editorRuler";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(RulerScreen) {
   extent = "640 480";
   new GuiScrollCtrl(RulerScroll) { position = "20 20"; extent = "600 440"; };
   new GuiEditCtrl(RulerEd) { position = "20 20"; extent = "600 440"; };
   new GuiEditorRuler(RulerNamesNothing) { extent = "600 20"; editCtrl = "NoSuchEditor"; refCtrl = "NoSuchScroll"; };
   new GuiEditorRuler(RulerWrongClasses) { extent = "20 440"; editCtrl = "RulerScroll"; refCtrl = "RulerEd"; };
   new GuiEditorRuler(RulerRight) { extent = "20 20"; editCtrl = "RulerEd"; refCtrl = "RulerScroll"; };
   new GuiEditorRuler(RulerEmpty) { extent = "20 20"; };
};
Canvas.setContent(RulerScreen);
check(RulerNamesNothing.isAwake() && RulerWrongClasses.isAwake() && RulerEmpty.isAwake(),
      "a ruler with fields that resolve to nothing still wakes");
check(RulerRight.editCtrl $= "RulerEd" && RulerRight.refCtrl $= "RulerScroll", "the fields read back");

RulerScreen.delete();
if (!$failed)
   quit();
