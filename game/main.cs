// Start-up of the game: the engine's data, the game's data and scripts, then the dispatch. With a
// display vl2 opens the game window at the main menu; without one, or with -headless, it plays an
// AI-against-AI match headless and prints it.
//
// The main loop's calls, made also when the command line is refused.
function onGameWarmedUp() { }
function onQuit() { }

// The game's arguments (the engine reads none of them). A value the game cannot use, an argument it
// does not know or one without its value prints the usage and ends vl2 with status 2 at once.
$Game::Usage[0] = "usage: vl2 [-headless] [-seed N] [-turns N] [-aivsai] [-editor] [-level FILE] [-verbose] [-exec FILE]";
$Game::Usage[1] = "   -headless    play the planner against itself without a window, a line a turn on standard output";
$Game::Usage[2] = "   -seed N      the match's seed, a whole number (the level and every draw follow from it); 1 by default";
$Game::Usage[3] = "   -turns N     the longest match, a whole number of turns from 1 to 100; 8 by default";
$Game::Usage[4] = "   -aivsai      watch the planner play both sides, in the window";
$Game::Usage[5] = "   -editor      open the world editor over the level";
$Game::Usage[6] = "   -level FILE  play or edit the saved level FILE";
$Game::Usage[7] = "   -verbose     the whole console log on standard error, headless too";
$Game::Usage[8] = "   -exec FILE   run the script FILE once the game has started (with -headless, in place of the match)";

// What each argument takes: a flag takes nothing; "seed" a whole number, "turns" a whole number of
// turns, "file" a file name. Each sets its global.
$Game::ArgumentKind["headless"] = "flag";
$Game::ArgumentKind["aivsai"] = "flag";
$Game::ArgumentKind["editor"] = "flag";
$Game::ArgumentKind["verbose"] = "flag";
$Game::ArgumentKind["seed"] = "seed";
$Game::ArgumentKind["turns"] = "turns";
$Game::ArgumentKind["level"] = "file";
$Game::ArgumentKind["exec"] = "file";
$Game::ArgumentGlobal["headless"] = "Game::Headless";
$Game::ArgumentGlobal["aivsai"] = "Game::AIvsAI";
$Game::ArgumentGlobal["editor"] = "Game::Editor";
$Game::ArgumentGlobal["verbose"] = "Game::Verbose";
$Game::ArgumentGlobal["seed"] = "Game::Seed";
$Game::ArgumentGlobal["turns"] = "Game::Turns";
$Game::ArgumentGlobal["level"] = "Game::LevelFile";
$Game::ArgumentGlobal["exec"] = "Game::Exec";
$Game::MaxTurns = 100;

/// Whether %text is a whole number a seed holds: digits with an optional minus sign, from
/// -2147483648 to 2147483647.
function Game::isSeed(%text)
{
   %digits = startsWith(%text, "-") ? getSubStr(%text, 1, strlen(%text)) : %text;
   if (%digits $= "" || stripChars(%digits, "0123456789") !$= "")
      return false;
   // Leading zeros say nothing; ten digits compare as texts of one length.
   while (strlen(%digits) > 1 && startsWith(%digits, "0"))
      %digits = getSubStr(%digits, 1, strlen(%digits));
   if (strlen(%digits) != 10)
      return strlen(%digits) < 10;
   return strcmp(%digits, startsWith(%text, "-") ? "2147483648" : "2147483647") <= 0;
}

/// What an argument of %kind takes, as its refusal says it.
function Game::wants(%kind)
{
   if (%kind $= "seed")
      return "a whole number";
   if (%kind $= "turns")
      return "a whole number from 1 to " @ $Game::MaxTurns;
   return "a file name";
}

/// Whether %value is taken for an argument of %kind.
function Game::takes(%kind, %value)
{
   if (%kind $= "seed")
      return Game::isSeed(%value);
   if (%kind $= "turns")
      return Game::isSeed(%value) && %value >= 1 && %value <= $Game::MaxTurns;
   return %value !$= "";
}

/// Reads the game's arguments into their globals; "" when every one is taken, else what is wrong.
function Game::readArguments()
{
   for (%i = 1; %i < $Game::argc; %i++)
   {
      %arg = $Game::argv[%i];
      // The start-up script's own name, when vl2 was given it; the engine's arguments: "-offscreen",
      // "-window" with its handle, "-nvperfhud" and "-silent".
      if ((%i == 1 && isFile(%arg) && fileExt(%arg) $= ".cs") || %arg $= "-offscreen" || %arg $= "-nvperfhud" ||
          %arg $= "-silent")
         continue;
      if (%arg $= "-window")
      {
         %i++;
         continue;
      }
      %name = startsWith(%arg, "-") ? getSubStr(%arg, 1, strlen(%arg)) : "";
      %kind = %name $= "" ? "" : $Game::ArgumentKind[%name];
      if (%kind $= "")
         return "unknown argument \"" @ %arg @ "\"";
      %global = $Game::ArgumentGlobal[%name];
      if (%kind $= "flag")
      {
         setVariable("$" @ %global, true);
         continue;
      }
      if (%i + 1 >= $Game::argc)
         return %arg @ " takes " @ Game::wants(%kind) @ "; none was given";
      %i++;
      %value = $Game::argv[%i];
      if (!Game::takes(%kind, %value))
         return %arg @ " takes " @ Game::wants(%kind) @ ", not \"" @ %value @ "\"";
      setVariable("$" @ %global, %value);
   }
   return "";
}

/// Ends vl2 with %status after %reason, printed on standard error with the usage when %usage is set.
function Game::refuse(%reason, %usage, %status)
{
   $Con::alwaysUseDebugOutput = true;
   error("vl2: " @ %reason);
   for (%i = 0; %usage && $Game::Usage[%i] !$= ""; %i++)
      error($Game::Usage[%i]);
   quitWithExitCode(%status);
}

$Game::Seed = 1;
$Game::Verbose = false;
$Game::Exec = "";
$Game::Turns = 8;
$Game::Headless = false;
$Game::AIvsAI = false;
$Game::Editor = false;
$Game::LevelFile = "";
%refusal = Game::readArguments();
if (%refusal !$= "")
{
   Game::refuse(%refusal, true, 2);
   return;
}

// The unit shape every unit is drawn with.
$Game::UnitShape = "art/shapes/soldier.dts";
// A unit that fell is drawn lying, from the turn after; the engine's two fallen variants of each
// figure are one shape here.
$Game::FallenShape = "art/shapes/soldierFallen.dts";
$GamePlayerData::soldierMaleDeadModel = $Game::FallenShape;
$GamePlayerData::soldierMaleDeadBModel = $Game::FallenShape;
$GamePlayerData::soldierFemaleDeadModel = $Game::FallenShape;
$GamePlayerData::soldierFemaleDeadBModel = $Game::FallenShape;

// The default preferences come before anything that reads them, then the player's own (the
// options screen writes them to prefs.cs in the user's folder).
exec("core/scripts/defaults.cs");
$pref::Game::lightManager = "Basic Lighting";
$pref::Game::soundVolume = 1;
execPrefs("prefs.cs");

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

// At exit the planner's worker stops first; the preferences are kept for the next start.
function onExit()
{
   TurnFlow::stopPlanner();
   if (isFunction("Options::save"))
      Options::save();
}

/// Runs the script -exec names; a file that is not there or does not compile ends vl2 with status 1.
function Game::runExec()
{
   // A headless run starts quiet; what the script prints is what its author asked for.
   $Con::alwaysUseDebugOutput = true;
   if (!isFile($Game::Exec))
      return Game::refuse("-exec " @ $Game::Exec @ ": no such file", false, 1);
   if (!exec($Game::Exec))
      return Game::refuse("-exec " @ $Game::Exec @ ": the script does not compile (the lines above say where)", false, 1);
}

// A test driver given with -headless runs in place of the headless match. Without a display the
// game plays as with -headless, and says so.
if (!$Game::Headless && videoFellBack())
{
   echo("vl2: no display was found, so the match is played headless (vl2 -headless does so at once)");
   $Game::Headless = true;
}
if ($Game::Headless && $Game::Exec !$= "")
   Game::runExec();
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
      Game::runExec();
}
