// The sound system on the null device, from script: device creation and its repeat, the device
// texts, the source dump of a group and a sound, and the statistics. devices.out holds the console
// lines in their order.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "devices";

/// The dump with every play time written as "*": a sound plays on from its start while the script
/// runs on, by as much as the machine took between the lines.
function maskPlayTimes(%dump)
{
   %out = "";
   while ((%at = strpos(%dump, "playtime=")) != -1)
   {
      %out = %out @ getSubStr(%dump, 0, %at + 9) @ "*";
      %dump = getSubStr(%dump, %at + 9, strlen(%dump));
      %end = strpos(%dump, ",");
      %dump = %end == -1 ? "" : getSubStr(%dump, %end, strlen(%dump));
   }
   return %out @ %dump;
}

/// An object id as the dump writes it: right-aligned in five places.
function pad5(%id)
{
   while (strlen(%id) < 5)
      %id = " " @ %id;
   return %id;
}

check(sfxGetDeviceInfo() $= "", "no device info without a device");
check(sfxGetAvailableDevices() $= "Null\tSFX Null Device\t0\t8\n",
      "available devices: " @ sfxGetAvailableDevices());
check(sfxCreateDevice("nosuch", "x", 0, 4) == 0, "an unknown provider creates nothing");
check(sfxCreateDevice("null", "speakers", 0, 4) == 0, "an unknown device name fails");
check(sfxCreateDevice("null", "sfx null device", 0, 4) == 1, "the null device");
check(sfxGetDeviceInfo() $= "Null\tSFX Null Device\t0\t8\t0", "device info: " @ sfxGetDeviceInfo());
check($SFX::DEVICE_CAPS_VOICEMANAGEMENT == 2 && $SFX::DEVICE_INFO_CAPS == 4, "the constants");

datablock SFXDescription(AudioTest2D)
{
   volume = 0.5;
   priority = 2;
};
datablock SFXDescription(AudioTest3D : AudioTest2D)
{
   is3D = true;
   isLooping = true;
};
datablock SFXProfile(BeepProfile)
{
   filename = "beep";
   description = AudioTest2D;
};
datablock SFXProfile(LoopProfile)
{
   filename = "beep.wav";
   description = AudioTest3D;
};
check(BeepProfile.getSoundDuration() == 0.1, "the profile's duration " @ BeepProfile.getSoundDuration());

new SFXSource(MusicGroup)
{
   description = AudioTest2D;
};
%sound = sfxCreateSource(BeepProfile);
check(isObject(%sound) && %sound.getClassName() $= "SFXSound", "a sound from a profile");
check(%sound.getStatus() $= "Stopped", "a new sound is stopped: " @ %sound.getStatus());
%sound.play();
check(%sound.isPlaying(), "the sound plays");
check(%sound.getDuration() == 0.1, "the sound's duration");

%loop = sfxCreateSource(LoopProfile, 1, 2, 3);
check(%loop.getClassName() $= "SFXSound", "a 3D sound");
check(%loop.description $= "AudioTest3D", "the description field: " @ %loop.description);
MusicGroup.add(%loop);
MusicGroup.play();
%loop.play();

check($SFX::numSources == 3 && $SFX::numSounds == 2, "statistics " @ $SFX::numSources SPC $SFX::numSounds);

%withGroups = maskPlayTimes(sfxDumpSourcesToString(true));
%expected = pad5(MusicGroup.getId()) @ ": type=group, status=playing, blocked=0, volume=0.50, priority=2.00, virtual=0, "
   @ "looping=0, 3d=0, group=, playtime=*, playOnce=0, streaming=0, hasVoice=0, track=\n"
   @ pad5(%sound.getId()) @ ": type=sound, status=playing, blocked=0, volume=0.50, priority=2.00, virtual=0, "
   @ "looping=0, 3d=0, group=, playtime=*, playOnce=0, streaming=0, hasVoice=1, track=BeepProfile\n"
   @ pad5(%loop.getId()) @ ": type=sound, status=playing, blocked=0, volume=0.24, priority=4.00, virtual=0, "
   @ "looping=1, 3d=1, group=MusicGroup, playtime=*, playOnce=0, streaming=0, hasVoice=1, track=LoopProfile";
check(%withGroups $= %expected, "the dump:\n" @ %withGroups @ "\nexpected:\n" @ %expected);
check(strstr(sfxDumpSourcesToString(), "type=group") == -1, "groups are left out by default");

// The same device again changes nothing: the sounds keep their voices.
check(sfxCreateDevice("NULL", "SFX NULL DEVICE", false, 16) == 1, "the repeat");
check(strstr(sfxDumpSourcesToString(), "hasVoice=0") == -1, "voices kept over the repeat");

// Without a device the sounds play on virtualised.
sfxDeleteDevice();
check(sfxGetDeviceInfo() $= "", "no device");
check(strstr(sfxDumpSourcesToString(), "virtual=1") != -1, "virtualised without a device");
check(%loop.isPlaying(), "the loop plays on");

// The global settings and their checks.
sfxSetDopplerFactor(0);
check(sfxGetDopplerFactor() == 0, "a doppler factor of 0 is accepted");
sfxSetDopplerFactor(-1);
sfxSetRolloffFactor(0);
check(sfxGetRolloffFactor() == 1, "a rolloff factor of 0 is refused");
sfxSetDistanceModel("logarithmic");
check(sfxGetDistanceModel() $= "Logarithmic", "distance model");
sfxSetDistanceModel("cubic");
check(sfxGetDistanceModel() $= "Linear", "an unknown model is linear");

// Source errors.
%loop.setCone(400, 90, 2);
%loop.setVolume(1.5);
check(%loop.getVolume() == 1, "volume clamped");
%loop.setPitch(0);
check(%loop.getPitch() == 0.001, "pitch clamped low");
check(sfxCreateSource(NoSuchThing) == 0, "no such track");
check(sfxPlay(NoSuchThing) == 0, "no such track to play");
new SFXSource(NoDescription);

// A play-once source from a file: the temporary profile stays in the root group even when no
// source could be made (there is no device now).
%count = RootGroup.getCount();
check(sfxPlayOnce(AudioTest2D, "missing") == 0, "no source without a device");
check(RootGroup.getCount() == %count + 1, "the temporary profile joined the root group");
%temporary = RootGroup.getObject(%count);
check(%temporary.getClassName() $= "SFXProfile" && %temporary.filename $= "missing",
      "the temporary profile: " @ %temporary.getClassName());

// A source from a file that cannot be made takes its temporary profile with it: nothing would
// hold the profile, and no group keeps it, so it would stay behind unreachable.
%marker = new ScriptObject();
check(sfxCreateSource(AudioTest2D, "missing") == 0, "no source from a file without a device");
check(!isObject(%marker.getId() + 1), "the temporary profile went with the failed source");
%marker.delete();

check(sfxCreateDevice("null", "", 0, 8) == 1, "the null device again");
%once = sfxPlayOnce(BeepProfile, 0, 0, 0, 0);
check(isObject(%once), "a play-once source");
check(strstr(sfxDumpSourcesToString(), "playOnce=1") != -1, "the dump shows it");

closeAllOpenSFXHandles();
check($SFX::numSources == 0, "every source deleted: " @ $SFX::numSources);
quit();
