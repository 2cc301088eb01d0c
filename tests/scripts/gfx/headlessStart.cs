// Resource listings on a headless start: counts after flagging, and the type filter of the
// resource descriptions (nullDevice.cs covers the start-up and profiler reports).

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "headlessStart";

GFXInit::createNullDevice();
check(getDisplayDeviceInformation() $= "(no device)", "the null device is no display device");
check(getDisplayDeviceList() $= "GFX Null Device", "the device list");

flagCurrentGFXResources();
echo("-- unflagged after flagging");
listGFXResources(true);

// Loading the faces of a cubemap makes one texture: all six name the same file.
new CubemapData(Sky)
{
   cubeFace[0] = "skyFace";
   cubeFace[1] = "skyFace";
   cubeFace[2] = "skyFace";
   cubeFace[3] = "skyFace";
   cubeFace[4] = "skyFace";
   cubeFace[5] = "skyFace.png";
};
Sky.updateFaces();

// The word of the usage text matches no class name; the class name does.
%byWord = getTemporaryDirectory() @ "/byWord.txt";
%byClass = getTemporaryDirectory() @ "/byClass.txt";
describeGFXResources("texture", %byWord);
describeGFXResources("GFXTextureObject", %byClass);
check(isFile(%byWord) && fileSize(%byWord) == 0, "\"texture\" describes nothing");
check(fileSize(%byClass) > 0, "\"GFXTextureObject\" describes the texture");
echo("-- textures by class");
describeGFXResources("GFXTextureObject", "");
echo("-- created after flagging");
listGFXResources(true);

Sky.delete();
// A later quit() would replace the failure's exit code.
if (!$failed)
   quit();
