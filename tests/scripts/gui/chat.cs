// A chat screen built from script on a canvas of the null device with the game's profiles: a message
// vector shown by a chat view in a scroll control, a progress bar and a time bar bound to variables,
// a tick control switched off, a transition named by a control and deleted under it, and a language
// table without files.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "chat";

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");

new GuiControlProfile(ChatLook) { fontType = "Arial"; fontSize = 14; };
new Transition(SlideIn) { dataString[7] = "-1 0"; dataStep[7] = 4; };

new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(ChatScreen) {
   extent = "640 480";
   new GuiScrollCtrl(ChatScroll) {
      extent = "300 120";
      hScrollBar = "alwaysOff";
      new GuiMessageVectorCtrl(ChatView) {
         profile = ChatLook;
         extent = "280 20";
         lineContinuedIndex = 12;
         allowedMatches[0] = "http://";
         normalTransition = SlideIn;
      };
   };
   new GuiProgressCtrl(Loading) { profile = ChatLook; position = "0 200"; extent = "200 20"; variable = "$loaded"; };
   new GuiTimeBarCtrl(Clock) { profile = ChatLook; position = "0 240"; extent = "200 40"; timeRange = "0 20000"; };
   new GuiTickCtrl(Ticker) { position = "0 300"; extent = "10 10"; };
};
Canvas.setContent(ChatScreen);

new MessageVector(ChatLines);
for (%i = 0; %i < 30; %i++)
   ChatLines.pushBackLine("Player" @ %i @ ": see http://example.org/" @ %i @ " for the map", %i);
check(ChatView.attach(ChatLines), "the view attaches while awake");
check(ChatLines.getNumLines() == 30 && ChatLines.getLineIndexByTag(7) == 7, "the vector holds its lines");
check(getWord(ChatView.getExtent(), 1) >= 30 * 14, "the rows size the view: " @ ChatView.getExtent());
check(ChatView.normalTransition $= "SlideIn", "the view names its transition");

$loaded = 0.25;
Canvas.repaint();
check(Loading.getValue() $= "0.25", "the bar follows its variable: " @ Loading.getValue());
Clock.setValue(0.5);
check(Clock.text $= "10.00" && Clock.getValue() $= "0.5", "the time bar labels its time: " @ Clock.text);
Ticker.setProcessTicks(false);

// Deleted under the view, the transition reads as none and drawing goes on.
SlideIn.delete();
check(ChatView.normalTransition $= "", "a deleted transition reads as none");
Canvas.repaint();

new LangTable(Strings);
check(Strings.addLanguage("no/such/file.lso") == -1 && Strings.getNumLang() == 0, "a missing file adds no language");
check(Strings.getString(0) $= "", "an empty table has no strings");

ChatLines.delete();
check(getWord(ChatView.getExtent(), 1) >= 1, "the view lets go of a deleted vector");
ChatScreen.delete();
if (!$failed)
   quit();
