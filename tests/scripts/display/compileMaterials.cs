// Every material, shader data and post effect of the shipped data (the core data and the game's
// display content, its plan-element prefabs made) compiles on OpenGL under both
// light managers: the runner fails on any console error line (a GLSL compile error among them).
// The frame drawn after each compile is black where nothing draws.

$pref::Video::displayDevice = "OpenGL";
$pref::Video::mode = "64 48 false 32 60 0";
exec("core/scripts/defaults.cs");
exec("core/scripts/defaultMaterials.cs");
exec("core/scripts/shaders.cs");
exec("core/scripts/lighting.cs");
exec("core/scripts/postFx.cs");
exec("core/scripts/environment.cs");
exec("core/scripts/renderPass.cs");
exec("core/scripts/guiProfiles.cs");
initRenderPass();
initProjectedShadowPass();
new GuiCanvas(Canvas) { showWhenCreated = true; };
exec("data/display.cs");
new GuiControl(Root) { extent = "64 48"; };
Canvas.setContent(Root);

$managers = "Basic Lighting\tAdvanced Lighting";
for (%i = 0; %i < getFieldCount($managers); %i++)
{
   %manager = getField($managers, %i);
   if (!setLightManager(%manager))
      error("compileMaterials: the light manager " @ %manager @ " does not start");
   compileDefinedMaterials();
   Canvas.repaint();
   %shot = "compiled" @ %i;
   screenShot(%shot, "PNG");
   Canvas.repaint();
   echo("PIXEL " @ %shot @ ".png 32 24 0 0 0 0 the background under " @ %manager);
}
quit();
