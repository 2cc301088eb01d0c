// Start-up of the game: the engine's data, the game's data and scripts, then the dispatch. With a
// display vl2 opens the game window at the main menu; without one, or with -headless, it plays an
// AI-against-AI match headless and prints it.
//
// The game's arguments (the engine reads none of them):
//    -headless   play headless even with a display
//    -seed N     the match's seed (the level and every draw follow from it); 1 by default
//    -turns N    the longest match, in turns; 8 by default
//    -aivsai     watch the planner play both sides, in the window
//    -verbose    the whole console log on the debugger output, headless too
//    -exec FILE  runs FILE once the game has started (test drivers); with -headless, in place of
//                the headless match
//    -editor     opens the world editor over the level once the window is up
//    -level FILE plays (or, with -editor, edits) the level saved in FILE instead of generating one

$Game::Seed = 1;
$Game::Verbose = false;
$Game::Exec = "";
$Game::Turns = 8;
$Game::Headless = false;
$Game::AIvsAI = false;
$Game::Editor = false;
$Game::LevelFile = "";
for (%i = 1; %i < $Game::argc; %i++)
{
   %arg = $Game::argv[%i];
   // The window manager's own arguments: "-offscreen", and "-window" with its handle.
   if (%arg $= "-offscreen")
      continue;
   if (%arg $= "-window")
   {
      %i++;
      continue;
   }
   if (%arg $= "-verbose")
      $Game::Verbose = true;
   else if (%arg $= "-headless")
      $Game::Headless = true;
   else if (%arg $= "-aivsai")
      $Game::AIvsAI = true;
   else if (%arg $= "-editor")
      $Game::Editor = true;
   else if ((%arg $= "-seed" || %arg $= "-turns" || %arg $= "-exec" || %arg $= "-level") && %i + 1 < $Game::argc)
   {
      %i++;
      if (%arg $= "-seed")
         $Game::Seed = mFloor($Game::argv[%i]);
      else if (%arg $= "-turns")
         $Game::Turns = mFloor($Game::argv[%i]);
      else if (%arg $= "-level")
         $Game::LevelFile = $Game::argv[%i];
      else
         $Game::Exec = $Game::argv[%i];
   }
   else
      error("main.cs: unknown argument \"" @ %arg @ "\" (the game takes -headless, -seed N, -turns N, -aivsai, "
            @ "-editor, -level FILE, -verbose, -exec FILE)");
}
if ($Game::Turns < 1)
   $Game::Turns = 1;

// The unit shape every unit is drawn with.
$Game::UnitShape = "art/shapes/soldier.dts";
// A unit that fell is drawn lying, from the turn after; the engine's two fallen variants of each
// figure are one shape here.
$Game::FallenShape = "art/shapes/soldierFallen.dts";
$GamePlayerData::soldierMaleDeadModel = $Game::FallenShape;
$GamePlayerData::soldierMaleDeadBModel = $Game::FallenShape;
$GamePlayerData::soldierFemaleDeadModel = $Game::FallenShape;
$GamePlayerData::soldierFemaleDeadBModel = $Game::FallenShape;

// The default preferences come before anything that reads them.
exec("core/scripts/defaults.cs");

// The core render data: the diffuse render pass, the materials the engine looks up by name, the
// shaders' data, the materials of the lights, the post effects and the outdoor objects' data.
// The passes come last: their bins find the post effects they feed.
exec("core/scripts/defaultMaterials.cs");
exec("core/scripts/shaders.cs");
exec("core/scripts/lighting.cs");
exec("core/scripts/postFx.cs");
exec("core/scripts/environment.cs");
exec("core/scripts/renderPass.cs");
// The GUI's data: how the standard controls animate (before any control is made: controls take
// their transitions when they are made) and the profiles that dress them.
exec("core/scripts/guiTransitions.cs");
exec("core/scripts/guiProfiles.cs");
initRenderPass();
initProjectedShadowPass();

// Sound: the FMOD device plays through the machine's audio output; without an output that opens (FMOD
// then lists no driver) or without the FMOD libraries, the null device keeps sounds timed.
if (!sfxCreateDevice("FMOD", "", false, 32))
   sfxCreateDevice("Null", "", false, 8);
exec("core/scripts/audio.cs");

// The match manager comes before the game's data: the unit kinds list themselves with it.
new DedavudeZozoroz(Match);

// The game's data and the flows every screen shares.
exec("data/units.cs");
exec("data/levelGen.cs");
exec("scripts/levels.cs");
exec("tools/levelFile.cs");
exec("scripts/turnFlow.cs");
exec("scripts/explosions.cs");
exec("scripts/headless.cs");

// The main loop's calls: at exit the planner's worker stops first.
function onGameWarmedUp() { }
function onQuit() { }
function onExit() { TurnFlow::stopPlanner(); }

// A test driver given with -headless runs in place of the headless match.
if ($Game::Headless && $Game::Exec !$= "")
   exec($Game::Exec);
else if ($Game::Headless)
   Headless::run($Game::Seed, $Game::Turns);
else
{
   exec("scripts/screens.cs");
   // The editors' datablocks go to the view with the game's.
   exec("tools/main.cs");
   if (!Screens::openWindow())
      Headless::run($Game::Seed, $Game::Turns);
   else if ($Game::Exec !$= "")
      exec($Game::Exec);
}
