// A headless start on the null device: the start-up report, the card profiler's report, the
// resource listings after flagging, and the type filter of the resource descriptions.

function check(%condition, %what)
{
   if (%condition)
      return;
   error("headlessStart: " @ %what);
   quitWithErrorMessage("headlessStart: " @ %what);
}

GFXInit::createNullDevice();
check(getDisplayDeviceInformation() $= "(no device)", "the null device is no display device");
check(GFXInit::getAdapterCount() == 1, "one adapter");
check(GFXInit::getAdapterName(0) $= "GFX Null Device", "the adapter's name");
check(GFXInit::getAdapterType(0) $= "NullDevice", "the adapter's type");
check(GFXInit::getAdapterMode(0, 0) $= "800 600 false 32 60 0", "the adapter's one mode");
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
quit();
