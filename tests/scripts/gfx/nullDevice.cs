// A headless start: the null adapter is the only one, the preference falls back to it with both
// errors, and GFXInit::createNullDevice makes the device once, whose card profiler reports itself
// and looks for its four profile scripts. nullDevice.out holds the lines in their order.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "nullDevice";

check(GFXInit::getAdapterCount() == 1, "one adapter");
check(GFXInit::getAdapterName(0) $= "GFX Null Device", "adapter name");
check(GFXInit::getAdapterType(0) $= "NullDevice", "adapter type");
check(GFXInit::getAdapterShaderModel(0) == 0, "shader model");
check(GFXInit::getAdapterModeCount(0) == 1, "one mode");
check(GFXInit::getAdapterMode(0, 0) $= "800 600 false 32 60 0", "the mode's text");

$pref::Video::displayDevice = "D3D9";
check(GFXInit::getDefaultAdapterIndex() == 0, "the null adapter is the fallback");

check(!isRenderOpenGL(), "no device is OpenGL");
GFXInit::createNullDevice();
check(!isRenderOpenGL(), "the null device is not OpenGL");
// A second call keeps the device: no second profiler report.
GFXInit::createNullDevice();
// A later quit() would replace the failure's exit code.
if (!$failed)
   quit();
