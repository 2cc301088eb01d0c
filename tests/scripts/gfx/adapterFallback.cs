// With only the null adapter, a preference for Direct3D 9 falls back through OpenGL to the null
// device, each step reported.

$pref::Video::displayDevice = "D3D9";
%index = GFXInit::getDefaultAdapterIndex();
if (%index != 0 || GFXInit::getAdapterType(%index) !$= "NullDevice")
   quitWithErrorMessage("adapterFallback: the null adapter is the default, not " @ %index);
echo("-- default adapter " @ %index);
quit();
