// The screens under a player's mouse and keys, started by screenInput.sh with "-seed 7 -turns 2
// -exec" this file; inputSteps.cs names each input and inputDriver.sh gives it with xdotool.
//
// No button is under a button of the screen before: for each button that opens another screen, no
// button, field or minimap of that screen lies under it (the views under a screen's first moment
// take no press). Then double clicks, each followed by a look at the screen it opened a second
// later: "New match" opens the new match screen and starts nothing; a click on an enemy names it
// and keeps the player's unit selected; "Back" of the map screen, with
// a unit selected, gives the planning view no waypoint; "Continue" after the first turn's playback
// opens the second turn's planning, which neither ends the turn nor places a waypoint. Escape
// opens the match's menu over planning and the playback: "Resume", the options (lighting, window
// size and volume chosen), "Main menu" with its confirmation ("Stay", then "Leave the match"),
// then the main menu's options and "Quit". screenInput.sh starts vl2 again and reads the choices
// back.
// What the end of the match and the side labels say is checked for each mode and outcome first.
// Every console error and warning line of the run goes to inputErrors.log.

new ConsoleLogger(InputErrors, getUserDataDirectory() @ "/inputErrors.log", false);
InputErrors.level = "warning";

exec(filePath($Game::Exec) @ "/inputSteps.cs");
$Input::name = "screenInput";

// The button, and the screen it opens.
$Layout::step[0] = "MainMenuNewMatch NewMatchGui";
$Layout::step[1] = "NewMatchBack MainMenuGui";
$Layout::step[2] = "NewMatchPlayer PlanningGui";
$Layout::step[3] = "NewMatchWatch PlanningGui";
$Layout::step[4] = "PlanEndTurn PlaybackGui";
$Layout::step[5] = "PlanMapButton MapScreenGui";
$Layout::step[6] = "MapScreenBack PlanningGui";
$Layout::step[7] = "PlaybackContinue PlanningGui";
$Layout::step[8] = "PlaybackContinue EndOfMatchGui";
$Layout::step[9] = "EndOfMatchMenu MainMenuGui";
$Layout::step[10] = "MainMenuOptions OptionsGui";
$Layout::step[11] = "OptionsBack MainMenuGui";
$Layout::step[12] = "OptionsBack GameMenuGui";
$Layout::step[13] = "GameMenuResume PlanningGui";
$Layout::step[14] = "GameMenuResume PlaybackGui";
$Layout::step[15] = "GameMenuResume MapScreenGui";
$Layout::step[16] = "GameMenuOptions OptionsGui";
$Layout::step[17] = "GameMenuMainMenu LeaveMatchGui";
$Layout::step[18] = "LeaveMatchLeave MainMenuGui";
$Layout::step[19] = "LeaveMatchStay PlanningGui";
$Layout::step[20] = "LeaveMatchStay PlaybackGui";
$Layout::step[21] = "LeaveMatchStay MapScreenGui";

/// The controls of %control and below it that act on a press: buttons, text fields, the minimap.
function Layout::pressable(%control)
{
   %found = "";
   for (%i = 0; %i < %control.getCount(); %i++)
   {
      %child = %control.getObject(%i);
      %class = %child.getClassName();
      if (%class $= "GuiButtonCtrl" || %class $= "GuiTextEditCtrl" || %class $= "GuiMinimapCtrl")
         %found = trim(%found SPC %child.getId());
      %found = trim(%found SPC Layout::pressable(%child));
   }
   return %found;
}

function Layout::overlap(%a, %b)
{
   %ax = getWord(%a.getGlobalPosition(), 0);
   %ay = getWord(%a.getGlobalPosition(), 1);
   %bx = getWord(%b.getGlobalPosition(), 0);
   %by = getWord(%b.getGlobalPosition(), 1);
   return %ax < %bx + getWord(%b.getExtent(), 0) && %bx < %ax + getWord(%a.getExtent(), 0) &&
          %ay < %by + getWord(%b.getExtent(), 1) && %by < %ay + getWord(%a.getExtent(), 1);
}

function Input::layout()
{
   for (%i = 0; $Layout::step[%i] !$= ""; %i++)
   {
      %button = getWord($Layout::step[%i], 0);
      %screen = getWord($Layout::step[%i], 1);
      if (!isObject(%button) || !isObject(%screen))
         return Input::fail("the layout step \"" @ $Layout::step[%i] @ "\" names no control");
      foreach$ (%control in Layout::pressable(%screen))
         if (Layout::overlap(%button, %control))
            Input::fail(%button.getName() @ " lies over " @ %control.getName() @ " of " @ %screen @ ", which it opens");
   }
   Input::say("layout checked, " @ %i @ " steps");
   Input::sayings();
   Input::doubleClickControl(MainMenuNewMatch);
   Input::when("$Screens::current $= \"NewMatchGui\"", "Input::checkNewMatch", 100, 1200);
}

// What the end of the match and the match screens say, by the mode, the side that won and the
// player's side (team 1): mode, winner, the end's title, the side's label.
$Saying[0] = "player 1 You win|You play blue (team 1)";
$Saying[1] = "player 2 You lose|You play blue (team 1)";
$Saying[2] = "player 0 Draw|You play blue (team 1)";
$Saying[3] = "aivsai 2 The orange side wins|You watch blue against orange";
$Saying[4] = "aivsai 0 Draw|You watch blue against orange";

function Input::sayings()
{
   $Planning::team = 1;
   for (%i = 0; $Saying[%i] !$= ""; %i++)
   {
      $Game::Mode = getWord($Saying[%i], 0);
      $TurnFlow::winner = getWord($Saying[%i], 1);
      Screens::sayPlayerSide(PlanSideText);
      %got = $Game::Mode SPC $TurnFlow::winner SPC EndOfMatch::title() @ "|" @ PlanSideText.text;
      if (%got !$= $Saying[%i])
         Input::fail("the screens say \"" @ %got @ "\", not \"" @ $Saying[%i] @ "\"");
   }
   $Game::Mode = "";
   $TurnFlow::winner = "";
}

/// A second after the double click on "New match" its screen is open and no match started.
function Input::checkNewMatch()
{
   if ($Screens::current !$= "NewMatchGui" || $Game::Mode !$= "")
      Input::fail("a double click on New match went on to " @ $Screens::current @ " (mode \"" @ $Game::Mode @ "\")");
   Input::say("new match untouched");
   Input::clickControl(NewMatchPlayer);
   Input::when("$Screens::current $= \"PlanningGui\"", "Input::planning", 200);
}

function Input::planning()
{
   Input::selectUnit("Input::clickEnemy");
}

/// A click on an enemy in the view says what is known of it and keeps the player's unit selected.
/// The view is moved over team 2 first, as the arrow keys would, once the view has drawn it there.
function Input::clickEnemy()
{
   Planning::frameTeam(2);
   Input::when("Input::enemyInView() !$= \"\"", "Input::pressEnemy", 100);
}

function Input::enemyInView()
{
   foreach$ (%id in getTeamUnitIdString(2, " "))
   {
      %at = getUnitIdPos(%id);
      if (Input::screenOf(%id) !$= "" && Planning::unitAt(getWord(%at, 0), getWord(%at, 1)) == %id)
         return %id;
   }
   return "";
}

function Input::pressEnemy()
{
   $Input::enemy = Input::enemyInView();
   if ($Input::enemy $= "")
      return Input::fail("no unit of team 2 stands in the plan view");
   Input::say("click " @ Input::screenOf($Input::enemy));
   Input::when("PlanEnemyText.text !$= \"\"", "Input::checkEnemy", 100);
}

function Input::checkEnemy()
{
   %kind = getUnitIdDatablock($Input::enemy);
   %want = "Enemy " @ %kind.displayName @ "|Weapon: " @ %kind.weaponType @ "|" @ $Input::unit;
   %got = PlanEnemyText.text @ "|" @ PlanEnemyDetail.text @ "|" @ getSelectedPlayerId();
   if (%got !$= %want)
      return Input::fail("a click on enemy " @ $Input::enemy @ " gave \"" @ %got @ "\", not \"" @ %want @ "\"");
   Input::say("enemy " @ $Input::enemy @ " shown, unit " @ $Input::unit @ " still selected");
   Planning::frameTeam(1);
   Input::toMap();
}

function Input::toMap()
{
   Input::say("key m");
   Input::when("$Screens::current $= \"MapScreenGui\"", "Input::backFromMap", 100);
}

/// The map screen's "Back" lies over the plan view, where the selected unit would take a waypoint.
function Input::backFromMap()
{
   Input::doubleClickControl(MapScreenBack);
   Input::when("$Screens::current $= \"PlanningGui\"", "Input::checkAfterMap", 100, 1200);
}

function Input::checkAfterMap()
{
   if ($Screens::current !$= "PlanningGui" || $Planning::waypoints !$= "")
      Input::fail("a double click on the map's Back placed the waypoints \"" @ $Planning::waypoints @ "\" on " @
                  $Screens::current);
   Input::say("planning untouched by the map's back");
   Input::say("key Escape");
   Input::when("GameMenuGui.isAwake()", "Input::resume", 100);
}

/// Escape opens the menu over planning; "Resume" closes it.
function Input::resume()
{
   Input::clickControl(GameMenuResume);
   Input::when("!GameMenuGui.isAwake() && $Screens::current $= \"PlanningGui\"", "Input::menuAgain", 100);
}

function Input::menuAgain()
{
   Input::say("key Escape");
   Input::when("GameMenuGui.isAwake()", "Input::toOptions", 100);
}

/// The options from the match's menu: each choice is clicked and takes effect in the preference
/// (and the volume at once); "Back" leaves the menu open, Escape closes it.
function Input::toOptions()
{
   Input::clickControl(GameMenuOptions);
   Input::when("OptionsGui.isAwake()", "Input::lighting", 100);
}

function Input::lighting()
{
   if ($pref::Game::lightManager !$= "Basic Lighting" || OptionsLighting.getText() !$= "Basic")
      return Input::fail("the options open with the lighting \"" @ $pref::Game::lightManager @ "\" shown as \"" @
                         OptionsLighting.getText() @ "\"");
   Input::clickControl(OptionsLighting);
   Input::when("$pref::Game::lightManager $= \"Advanced Lighting\"", "Input::size", 100);
}

function Input::size()
{
   if (getActiveLightManager() !$= "Advanced Lighting" || OptionsLighting.getText() !$= "Advanced, with shadows")
      return Input::fail("the lighting chosen is " @ getActiveLightManager() @ ", shown as \"" @ OptionsLighting.getText() @
                         "\"");
   Input::clickControl(OptionsSize);
   Input::when("getWords($pref::Video::mode, 0, 1) $= \"1024 768\"", "Input::volume", 100);
}

function Input::volume()
{
   if (OptionsSize.getText() !$= "1024 x 768")
      return Input::fail("the window size is shown as \"" @ OptionsSize.getText() @ "\"");
   Input::clickControl(OptionsVolumeDown);
   Input::when("$pref::Game::soundVolume == 0.9", "Input::optionsBack", 100);
}

function Input::optionsBack()
{
   if (mAbs(AudioChannelEffects.getVolume() - 0.9) > 0.001 || OptionsVolume.text !$= "90 %")
      return Input::fail("the sound's volume is " @ AudioChannelEffects.getVolume() @ ", shown as \"" @ OptionsVolume.text @
                         "\"");
   Input::clickControl(OptionsBack);
   Input::when("!OptionsGui.isAwake() && GameMenuGui.isAwake()", "Input::closeMenu", 100);
}

function Input::closeMenu()
{
   Input::say("options set");
   Input::say("key Escape");
   Input::when("!GameMenuGui.isAwake()", "Input::endTurn", 100);
}

function Input::endTurn()
{
   Input::clickControl(PlanEndTurn);
   Input::when("$Screens::current $= \"PlaybackGui\" && $Outcome::reachedEnd && !Match.playing", "Input::playbackMenu",
               900);
}

/// Over the playback, "Main menu" asks first; "Stay" goes back to the playback.
function Input::playbackMenu()
{
   Input::say("key Escape");
   Input::when("GameMenuGui.isAwake()", "Input::askToLeave", 100);
}

function Input::askToLeave()
{
   Input::clickControl(GameMenuMainMenu);
   Input::when("LeaveMatchGui.isAwake()", "Input::stay", 100);
}

function Input::stay()
{
   Input::clickControl(LeaveMatchStay);
   Input::when("!LeaveMatchGui.isAwake() && !GameMenuGui.isAwake() && $Screens::current $= \"PlaybackGui\"",
               "Input::pressContinue", 100);
}

function Input::pressContinue()
{
   Input::doubleClickControl(PlaybackContinue);
   Input::when("$Screens::current $= \"PlanningGui\" && $TurnFlow::turn == 1", "Input::checkAfterContinue", 300, 1200);
}

function Input::checkAfterContinue()
{
   if ($Screens::current !$= "PlanningGui" || $Planning::ended || $Planning::waypoints !$= "")
      Input::fail("a double click on Continue left the second turn's planning on " @ $Screens::current @ " (ended " @
                  $Planning::ended @ ", waypoints \"" @ $Planning::waypoints @ "\")");
   Input::say("second turn's planning untouched");
   Input::say("key Escape");
   Input::when("GameMenuGui.isAwake()", "Input::leave", 100);
}

/// "Main menu" and "Leave the match": the main menu opens once the planner's worker is done.
function Input::leave()
{
   Input::clickControl(GameMenuMainMenu);
   Input::when("LeaveMatchGui.isAwake()", "Input::confirmLeave", 100);
}

function Input::confirmLeave()
{
   Input::clickControl(LeaveMatchLeave);
   Input::when("$Screens::current $= \"MainMenuGui\" && !LeaveMatchGui.isAwake() && !GameMenuGui.isAwake()",
               "Input::menuOptions", 600);
}

/// The main menu's options show the choices made in the match.
function Input::menuOptions()
{
   Input::clickControl(MainMenuOptions);
   Input::when("OptionsGui.isAwake()", "Input::menuOptionsBack", 100);
}

function Input::menuOptionsBack()
{
   %shown = OptionsSize.getText() @ "|" @ OptionsLighting.getText() @ "|" @ OptionsVolume.text;
   if (%shown !$= "1024 x 768|Advanced, with shadows|90 %")
      return Input::fail("the main menu's options show \"" @ %shown @ "\"");
   Input::clickControl(OptionsBack);
   Input::when("!OptionsGui.isAwake() && $Screens::current $= \"MainMenuGui\"", "Input::quit", 100);
}

/// "Quit" ends vl2; the preferences are written as it ends, and screenInput.sh reads them in a
/// second run.
function Input::quit()
{
   InputErrors.detach();
   Input::say("prefs 1024 768|Advanced Lighting|Advanced Lighting|90 %");
   Input::clickControl(MainMenuQuit);
   Input::say("done");
}

Input::when("$Screens::current $= \"MainMenuGui\"", "Input::layout", 100);
