// The game window: the canvas, the screens' scripts, and what they share. Each screen is one
// control set as the canvas's content; Screens::show puts one up and remembers which.

/// Opens the canvas; false when no display can be opened (the game then plays headless).
function Screens::openWindow()
{
   new GuiCanvas(Canvas) { showWhenCreated = true; };
   if (!isObject(Canvas) || Canvas.getVideoMode() $= "")
   {
      if (isObject(Canvas))
         Canvas.delete();
      return false;
   }
   // The screens below are laid out from this extent.
   $Screens::extentAtStart = Canvas.getExtent();
   // The display content: its materials and prefabs take the graphics device, which the canvas
   // opened. The match manager exists (main.cs made it): it takes the team definitions, the wall
   // render settings and the plan-element prefabs now, and keeps them for every match.
   exec("data/display.cs");
   applyDisplaySettings();
   exec("scripts/gui/profiles.cs");
   exec("scripts/options.cs");
   // The lighting the options chose (basic unless advanced was chosen), and the sound's volume.
   Options::checkPrefs();
   if (!Options::applyLighting() && (!setLightManager($Options::lightManager[0])))
      error("The basic light manager does not start; the views draw unlit.");
   Screens::openSoundChannel();
   exec("scripts/gameMenu.cs");
   exec("scripts/mainMenu.cs");
   exec("scripts/newMatch.cs");
   exec("scripts/planning.cs");
   exec("scripts/replayCamera.cs");
   exec("scripts/outcome.cs");
   exec("scripts/mapScreen.cs");
   exec("scripts/endOfMatch.cs");
   Screens::useEdited();
   // The sets native code looks up by name.
   if (!isObject(SquadIconSet))
      new SimSet(SquadIconSet);
   if (!isObject(MaterialCleanup))
      new SimGroup(MaterialCleanup);
   // The view's particle emitters (a blast's flame) join this group; without it none is made.
   if (!isObject(ClientMissionCleanup))
      new SimGroup(ClientMissionCleanup);
   Screens::openCityText();
   if (!Screens::openView())
      Screens::showError($Screens::viewError);
   else
      Screens::waitForView(0);
   return true;
}

/// Every sound the game plays is heard through the effects channel (a source group: each sound's
/// volume is scaled by the channel's), whose volume the options set.
function Screens::openSoundChannel()
{
   foreach (%block in DataBlockGroup)
      if (%block.getClassName() $= "SFXDescription" && %block.sourceGroup $= "")
         %block.sourceGroup = AudioChannelEffects;
   AudioChannelEffects.play();
   Options::applyVolume();
}

// The views' camera: the client end of the game's own local connection controls it.
datablock CameraData(GameCameraData) {};

// The level's ambient light: how bright every lit surface is where no room light or flash reaches.
// At this level the floors keep their own tones apart at a glance (the rooms' wood, the foyers'
// tiles, the yards, the walkable ground and the darker no-go ground around it) and stay darker than
// the walls' tops, while a room light or a blast's flash still brightens them well past it.
$Screens::Ambient = "0.45 0.45 0.45 1";

/// The view's sunlight. Under basic lighting the ambient light alone: the sun itself is black, so
/// that it lights no surface from any side and casts no shadow. Under advanced lighting the sun
/// stands high and casts the units' shadows, and takes over part of the ambient light: a floor in
/// the open gets the same light as under basic lighting, one in a unit's shadow the rest of the
/// ambient alone.
$Screens::SunElevation = 50;
$Screens::SunAzimuth = 225;
$Screens::ShadowAmbient = "0.25 0.25 0.25 1";

function Screens::openSunlight()
{
   if (!isObject(GameSun))
      new Sun(GameSun) {
         brightness = 1;
         coronaEnabled = false;
      };
   Screens::applySunlight();
}

/// Sets the sun for the light manager that draws the views.
function Screens::applySunlight()
{
   if (!isObject(GameSun))
      return;
   if (getActiveLightManager() $= "Advanced Lighting")
   {
      // A level floor takes the sun's colour times the sine of its elevation.
      %share = getWord($Screens::Ambient, 0) - getWord($Screens::ShadowAmbient, 0);
      %share = %share / mSin(mDegToRad($Screens::SunElevation));
      GameSun.color = %share SPC %share SPC %share SPC 1;
      GameSun.ambient = $Screens::ShadowAmbient;
      GameSun.elevation = $Screens::SunElevation;
      GameSun.azimuth = $Screens::SunAzimuth;
      GameSun.castShadows = true;
   }
   else
   {
      GameSun.color = "0 0 0 1";
      GameSun.ambient = $Screens::Ambient;
      GameSun.castShadows = false;
   }
   GameSun.apply();
}

/// The options may change the light manager while a view is open: the sun follows it.
function onLightManagerActivate(%name)
{
   Screens::applySunlight();
}

/// The game's view of its own match: a local server holds the level's objects, a local connection
/// joins it and, once the datablocks have reached it, controls a camera the plan, playback and map
/// views draw from. False, with $Screens::viewError set, when the connection does not open.
function Screens::openView()
{
   // Everything within the level's reach is ghosted to the view.
   // The view's ambient light takes the sun's at once, not blended in over the first seconds.
   if (!isObject(GameLevelInfo))
      new LevelInfo(GameLevelInfo) { visibleDistance = 10000; ambientLightBlendPhase = 0; };
   // The decal manager keeps a level's decals beside its mission file ("<mission>.mis.decals") and
   // makes an empty one at the first decal (the units' shadows are decals). The generated level has
   // no mission file: the name points into the match's folder, not the folder vl2 runs in.
   createPath(TurnFlow::folder() @ "/");
   $Client::MissionFile = TurnFlow::folder() @ "/level.mis";
   Screens::openSunlight();
   %error = new GameConnection(ServerConnection).connectLocal();
   if (%error !$= "")
   {
      $Screens::viewError = "The game's view does not connect: " @ %error;
      return false;
   }
   LocalClientConnection.transmitDataBlocks(1);
   return true;
}

/// The datablocks have reached the view: its camera, above the level's middle looking down, is
/// ghosted to it once ghosting runs and becomes its control object.
function GameConnection::onDataBlocksDone(%this, %sequence)
{
   %cam = new Camera(GameCamera) { dataBlock = GameCameraData; };
   %cam.setTransform("0 0 300 1 0 0 1.5708");
   %this.activateGhosting();
   %cam.scopeToClient(%this);
   %this.setControlObject(%cam);
}

// The view's connection reports how the level arrives: each datablock received, and the start of
// ghosting with the objects ghosted always. The game's view shows no loading progress, so these
// do nothing; defined so that the engine's calls find them.
function onDataBlockObjectReceived(%index, %total) { }
function onGhostAlwaysStarted(%count) { }

// The window gaining or losing the focus: the game keeps running either way.
function onFocusGained() { }
function onFocusLost() { }

/// Opens the first screen once the view has its camera, looking once a frame for at most 500 frames.
function Screens::waitForView(%passes)
{
   if (!isObject(ServerConnection.getControlObject()))
   {
      if (%passes < 500)
         schedule(10, 0, "Screens::waitForView", %passes + 1);
      else
         Screens::showError("The game's view never got its camera.");
      return;
   }
   if ($Game::AIvsAI)
      NewMatch::start($Game::Seed, "aivsai");
   else if ($Game::Editor)
      Editor::startOnLevel($Game::Seed);
   else
      Screens::show(MainMenuGui);
}

/// The city text database ("DB") the map screen's labels are read from; this block has no texts
/// yet, so its tables start empty.
function Screens::openCityText()
{
   if (isObject(DB))
      return;
   new SQLiteObject(DB);
   if (!DB.openDatabase(getTemporaryDirectory() @ "/cityText.db"))
   {
      error("The city text database does not open; the map screen shows no labels.");
      return;
   }
   // Every query leaves a result set, rows or not, until the script clears it.
   DB.clearResult(DB.query("CREATE TABLE IF NOT EXISTS cityTextTable(id INTEGER, location TEXT, tags TEXT, " @
                           "priority INTEGER, text TEXT)", 0));
   DB.clearResult(DB.query("CREATE TABLE IF NOT EXISTS cityTextLocationTable(location TEXT, wasShownLastRedo INTEGER, " @
                           "hasOffset INTEGER, offsetX INTEGER, offsetY INTEGER)", 0));
}

/// Where the GUI editor saves the screen %name as edited: "gui/NAME.gui" in the user's data folder.
function Screens::editedFile(%name)
{
   return getUserDataDirectory() @ "/gui/" @ %name @ ".gui";
}

/// Each screen saved from the GUI editor replaces the one its script built. A file that does not
/// make the screen again leaves the built one in place, and says so.
function Screens::useEdited()
{
   if (!IsDirectory(getUserDataDirectory() @ "/gui"))
      return;
   %pattern = getUserDataDirectory() @ "/gui/*.gui";
   for (%file = findFirstFile(%pattern); %file !$= ""; %file = findNextFile(%pattern))
      $Screens::editedList = $Screens::editedList TAB %file;
   %count = getFieldCount($Screens::editedList);
   for (%i = 1; %i < %count; %i++)
      Screens::useEditedFile(getField($Screens::editedList, %i));
   $Screens::editedList = "";
}

function Screens::useEditedFile(%file)
{
   %name = fileBase(%file);
   %built = nameToID(%name);
   if (%built == -1 || !%built.isMemberOfClass("GuiControl"))
      return;
   // The file names the screen's controls as the script did: the built ones give their names up
   // while it runs, and take them back should it fail.
   $Screens::unnamed = "";
   Screens::unname(%built);
   exec(%file);
   %made = nameToID(%name);
   if (%made != -1 && %made.isMemberOfClass("GuiControl"))
   {
      $Screens::unnamed = "";
      return %built.delete();
   }
   if (%made != -1)
      %made.delete();
   %count = getFieldCount($Screens::unnamed);
   for (%i = 1; %i < %count; %i++)
   {
      %entry = getField($Screens::unnamed, %i);
      if (isObject(getWord(%entry, 1)))
         nameToID(getWord(%entry, 1)).delete();
      getWord(%entry, 0).setName(getWord(%entry, 1));
   }
   $Screens::unnamed = "";
   error("Screens::useEdited - " @ %file @ " does not make the screen " @ %name @ "; the game's own is shown");
}

/// Takes the names off %control and the controls in it, noting each in $Screens::unnamed.
function Screens::unname(%control)
{
   if (%control.getName() !$= "")
   {
      $Screens::unnamed = $Screens::unnamed TAB %control.getId() SPC %control.getName();
      %control.setName("");
   }
   for (%i = 0; %i < %control.getCount(); %i++)
      Screens::unname(%control.getObject(%i));
}

function Screens::show(%screen)
{
   $Screens::current = %screen.getName();
   Canvas.setContent(%screen);
   Screens::shield(%screen);
   if (%screen.isMethod("onShown"))
      %screen.onShown();
}

// A screen that has just opened ignores the mouse for a moment, so that the second press of a double
// click, meant for the screen before, does nothing on it (the plan view under it would take a unit
// or a waypoint). Buttons of screens that follow each other never share a place either.
$Screens::shieldTime = 400;

/// Covers %screen (a screen or a dialog) with a control that takes every press and draws nothing,
/// for $Screens::shieldTime ms.
function Screens::shield(%screen)
{
   if (!isObject(ScreenShield))
      new GuiControl(ScreenShield) { profile = GameShieldProfile; horizSizing = "width"; vertSizing = "height"; };
   ScreenShield.resize(0, 0, getWord(%screen.getExtent(), 0), getWord(%screen.getExtent(), 1));
   // The last child is the topmost: it is hit before the screen's own controls.
   %screen.add(ScreenShield);
   ScreenShield.setVisible(true);
   $Screens::shieldSerial++;
   schedule($Screens::shieldTime, 0, "Screens::dropShield", $Screens::shieldSerial);
}

function Screens::dropShield(%serial)
{
   if (%serial == $Screens::shieldSerial && isObject(ScreenShield))
      ScreenShield.setVisible(false);
}

/// A dialog over the whole canvas, which takes every press outside its panel, with a panel of
/// %w x %h pixels in the middle; the panel is returned.
function Screens::dialog(%name, %w, %h)
{
   %cw = getWord(Canvas.getExtent(), 0);
   %ch = getWord(Canvas.getExtent(), 1);
   %dialog = new GuiControl(%name)
   {
      profile = GameShieldProfile;
      position = "0 0";
      extent = %cw SPC %ch;
      horizSizing = "width";
      vertSizing = "height";
   };
   %panel = new GuiControl()
   {
      profile = GamePanelProfile;
      position = mFloor((%cw - %w) / 2) SPC mFloor((%ch - %h) / 2);
      extent = %w SPC %h;
   };
   %dialog.add(%panel);
   return %dialog;
}

/// Calls %function with %argument once the window has drawn a frame since this call (or, should
/// none be drawn, a quarter of a second later), so that work cut into steps takes one step a frame
/// and the window keeps drawing between them. A timer alone would not do: one pass of the main
/// loop runs every timer its time step covers, up to a second's worth.
function Screens::afterFrame(%function, %argument)
{
   schedule(16, 0, "Screens::whenFramed", $TSControl::frameCount, getSimTime(), %function, %argument);
}

function Screens::whenFramed(%frame, %since, %function, %argument)
{
   if ($TSControl::frameCount == %frame && getSimTime() - %since < 250)
   {
      schedule(16, 0, "Screens::whenFramed", %frame, %since, %function, %argument);
      return;
   }
   eval(%function @ "(%argument);");
}

/// Opens %dialog over the screen shown, taking no press for its first moment as a screen does.
function Screens::pushDialog(%dialog)
{
   Canvas.pushDialog(%dialog);
   Screens::shield(%dialog);
}

/// Whether the screen shown takes the mouse (its opening moment is over).
function Screens::takesPresses()
{
   return !isObject(ScreenShield) || !ScreenShield.isVisible();
}

/// A button of the game's look, 36 pixels high, that runs %command when clicked.
function Screens::button(%name, %text, %x, %y, %w, %command)
{
   return new GuiButtonCtrl(%name)
   {
      profile = GameButtonProfile;
      position = %x SPC %y;
      extent = %w SPC 36;
      text = %text;
      command = %command;
   };
}

/// The name of team %team's colour ("blue", "orange"), from its team definition.
function Screens::colourName(%team)
{
   %definition = %team == 1 ? $Display::Team1Def : $Display::Team2Def;
   return strlwr(strreplace(%definition, "TeamDef", ""));
}

/// What a match screen says of the player's side, in that side's colour (%label takes the profile
/// of the team's colour); watching the planner play both sides, the player has none.
function Screens::sayPlayerSide(%label)
{
   if ($Game::Mode $= "aivsai")
   {
      %label.setProfile(GameLabelProfile);
      %label.setText("You watch " @ Screens::colourName(1) @ " against " @ Screens::colourName(2));
      return;
   }
   %label.setProfile("GameTeam" @ $Planning::team @ "LabelProfile");
   %label.setText("You play " @ Screens::colourName($Planning::team) @ " (team " @ $Planning::team @ ")");
}

/// A white label.
function Screens::label(%name, %text, %x, %y, %w, %h)
{
   return new GuiTextCtrl(%name)
   {
      profile = GameLabelProfile;
      position = %x SPC %y;
      extent = %w SPC %h;
      text = %text;
   };
}

/// Shows an error a script met in the window (and in the log), never a blank screen.
function Screens::showError(%text)
{
   error(%text);
   MainMenuError.setText(%text);
   Screens::show(MainMenuGui);
}
