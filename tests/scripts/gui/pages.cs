// A settings dialog built from script on a canvas of the null device: a tab book of pages added by
// script and by its method, labels that follow a bound variable, a picture control, and a column
// of windows attached to each other and collapsed by script.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "pages";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiControlProfile(PagesBookProfile) { modal = true; fontType = "Arial"; fontSize = 14; };
new GuiControlProfile(PagesLabelProfile) { fontType = "Arial"; fontSize = 14; autoSizeHeight = true; };

$log = "";
function Tabs::onTabSelected(%this, %text, %index)
{
   $log = $log @ %text @ ":" @ %index @ " ";
}

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(SettingsPage) {
   extent = "640 480";
   new GuiTabBookCtrl(Tabs) {
      profile = PagesBookProfile;
      extent = "400 300";
      new GuiTabPageCtrl(VideoPage) {
         text = "Video";
         fitBook = true;
         new GuiTextCtrl(ResolutionLabel) {
            profile = PagesLabelProfile;
            variable = "$pref::resolution";
            extent = "200 10";
         };
         new GuiBitmapCtrl(Preview) { position = "0 40"; extent = "64 64"; };
      };
   };
   new GuiWindowCtrl(Top) { position = "420 0"; extent = "200 100"; canCollapse = true; };
   new GuiWindowCtrl(Middle) { position = "420 100"; extent = "200 80"; canCollapse = true; };
   new GuiWindowCtrl(Bottom) { position = "420 180"; extent = "200 60"; canCollapse = true; };
};

check(Tabs.getSelectedPage() == 0 && $log $= "Video:0 ", "the first page is selected: " @ $log);
Tabs.addPage("Sound");
check(Tabs.getSelectedPage() == 1, "an added page is selected");
check(Tabs.getObject(1).text $= "Sound", "the added page keeps its title: " @ Tabs.getObject(1).text);
check(!VideoPage.isVisible(), "the other page is hidden");
VideoPage.select();
check(Tabs.selectedPage == 0 && VideoPage.isVisible(), "a page selects itself");
check(VideoPage.getPosition() $= "0 24", "the page fits below the headers: " @ VideoPage.getPosition());

$pref::resolution = "800 x 600";
Canvas.pushDialog(SettingsPage);
check(ResolutionLabel.getValue() $= "800 x 600", "the label woke with its variable");
check(getWord(ResolutionLabel.getExtent(), 1) > 14, "the label fits the font's height");
$pref::resolution = "1024 x 768";
Canvas.repaint();
check(ResolutionLabel.text $= "1024 x 768", "the label follows its variable: " @ ResolutionLabel.text);
ResolutionLabel.setText("custom");
check($pref::resolution $= "custom", "setText writes the variable");

Preview.setValue(-1, 0);
Preview.setOverrideAlpha(0.5);
Preview.setSpecialBitmapMode(3);

Middle.attachTo(Top);
GuiWindowCtrl::attach(Bottom, Middle);
Middle.toggleCollapseGroup();
check(getWord(Middle.getExtent(), 1) == 24, "collapsed to its strip: " @ Middle.getExtent());
check(getWord(Bottom.getPosition(), 1) == 124, "the window below closes up: " @ Bottom.getPosition());
Middle.setCollapseGroup(false);
check(getWord(Bottom.getPosition(), 1) == 180, "and opens again: " @ Bottom.getPosition());

SettingsPage.delete();
if (!$failed)
   quit();
