// The game folder's named sound objects load as main.cs loads them: the description every
// profile without one takes, the default ambience and the three channel sources, each with its
// class and the classes' defaults; a profile that names no description gets "AudioEffects";
// the edit fields' denied sound is a profile of its own.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "gameSounds";

check(sfxCreateDevice("null", "sfx null device", 0, 4) == 1, "the null device");
exec(getWorkingDirectory() @ "/../../../game/core/scripts/audio.cs");

check(AudioEffects.getClassName() $= "SFXDescription", "AudioEffects is a description");
check(AudioEffects.isMemberOfClass("SimDataBlock"), "AudioEffects is a datablock");
check(AudioEffects.volume == 1 && AudioEffects.isLooping == 0 && AudioEffects.is3D == 0,
      "AudioEffects keeps the defaults: " @ AudioEffects.volume SPC AudioEffects.isLooping SPC AudioEffects.is3D);
check(AudioAmbienceDefault.getClassName() $= "SFXAmbience", "AudioAmbienceDefault is an ambience");
foreach$ (%name in "AudioChannelEffects AudioChannelMusic AudioChannelMenuMusic")
{
   check(isObject(%name) && %name.getClassName() $= "SFXSource", %name @ " is a source");
   check(%name.description $= "AudioEffects", %name @ " plays with AudioEffects");
}

check(InputDeniedSound.getClassName() $= "SFXProfile", "InputDeniedSound is a profile");
check(InputDeniedSound.description $= "AudioEffects", "InputDeniedSound plays with AudioEffects");

datablock SFXProfile(PlainProfile)
{
   filename = "beep";
};
check(PlainProfile.description $= "AudioEffects", "a profile without description takes AudioEffects: "
      @ PlainProfile.description);
quit();
