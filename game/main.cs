// Start-up script of the game folder. Until the game's own scripts arrive it shows that the engine
// runs: it names the engine and its version, runs the engine's built-in unit tests, lets a few
// scheduled events fire as sim time advances, and quits.

echo(getEngineName() SPC getVersionString() @ " (version " @ getVersionNumber() @ ", " @ getBuildString()
     @ " build of " @ getCompileTimeString() @ ")");

unitTest_runTests("", true);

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

function onGameWarmedUp()
{
   echo("Warmed up: the main loop is turning.");
}

function tick(%count)
{
   echo("Event " @ %count @ " of 3 at sim time " @ getSimTime() @ " ms");
   if (%count < 3)
      schedule(250, 0, "tick", %count + 1);
   else
      quit();
}

function onQuit()
{
   echo("Quitting.");
}

function onExit()
{
   echo("Goodbye.");
}

schedule(250, 0, "tick", 1);
