// A control made before any GUI profile exists is refused with an error naming what is missing; the
// script gets no object and goes on. Once the profiles exist the same control is made.

%control = new GuiControl(EarlyControl) { extent = "10 10"; };
echo("without profiles: " @ (isObject(EarlyControl) ? "made" : "refused") @ " (" @ %control @ ")");
%button = new GuiButtonCtrl() { extent = "10 10"; };
echo("a button without profiles: " @ (isObject(%button) ? "made" : "refused"));

// With the default profile only, the tooltip profile is still missing.
new GuiControlProfile(GuiDefaultProfile);
%control = new GuiControl(HalfControl) { extent = "10 10"; };
echo("without a tooltip profile: " @ (isObject(HalfControl) ? "made" : "refused"));

new GuiControlProfile(GuiTooltipProfile);
new GuiControl(LateControl) { extent = "10 10"; };
echo("with both profiles: " @ (isObject(LateControl) ? "made" : "refused") @ ", profile " @ LateControl.profile.getName());
LateControl.delete();
quit();
