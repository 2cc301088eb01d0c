// Play lists from script on the null device: the enumeration fields by name, the controller that
// plays a list, its slot methods and its line in the source dump.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "playlists";

function pad5(%id)
{
   while (strlen(%id) < 5)
      %id = " " @ %id;
   return %id;
}

check(sfxCreateDevice("null", "sfx null device", 0, 4) == 1, "the null device");

datablock SFXDescription(ListDescription)
{
   volume = 0.5;
   priority = 2;
};
datablock SFXProfile(BeepProfile)
{
   filename = "beep";
   description = ListDescription;
};
datablock SFXPlayList(ShuffledList)
{
   description = ListDescription;
   random = "orderedrandom";
   loopMode = "Single";
   track[0] = BeepProfile;
   transitionOut[0] = "none";
   replay[0] = "NoSuchMode";
   stateMode[1] = "PauseWhenDeactivated";
};
check(ShuffledList.random $= "OrderedRandom", "random by name in any case: " @ ShuffledList.random);
check(ShuffledList.loopMode $= "Single", "loop mode: " @ ShuffledList.loopMode);
check(ShuffledList.transitionOut[0] $= "None" && ShuffledList.transitionOut[1] $= "Wait",
      "transitions: " @ ShuffledList.transitionOut[0] SPC ShuffledList.transitionOut[1]);
check(ShuffledList.replay[0] $= "IgnorePlaying", "an unknown name stores the first value: " @ ShuffledList.replay[0]);
check(ShuffledList.stateMode[1] $= "PauseWhenDeactivated", "state mode: " @ ShuffledList.stateMode[1]);
check(ShuffledList.fadeTimeIn[3] == -1 && ShuffledList.volumeScale[3] == 1, "slot defaults");

datablock SFXPlayList(MusicList)
{
   description = ListDescription;
   track[0] = BeepProfile;
   track[2] = BeepProfile;
   delayTimeIn[2] = 1;
};
%list = sfxCreateSource(MusicList);
check(isObject(%list) && %list.getClassName() $= "SFXController", "a controller plays a list");
check(%list.getCurrentSlot() == 0, "it starts at the first slot");
%list.setCurrentSlot(2);
check(%list.getCurrentSlot() == 2, "moved to slot 2: " @ %list.getCurrentSlot());
%list.setCurrentSlot(5);
check(%list.getCurrentSlot() == 0, "a slot without instructions goes back to the start");

%dump = sfxDumpSourcesToString();
%expected = pad5(%list.getId()) @ ": type=list, status=stopped, blocked=0, volume=0.50, priority=2.00, virtual=0, "
   @ "looping=0, 3d=0, group=, playtime=0.00, playOnce=0, streaming=0, hasVoice=0, track=MusicList";
check(%dump $= %expected, "the dump:\n" @ %dump @ "\nexpected:\n" @ %expected);

%list.play();
check(%list.isPlaying(), "the list plays");
closeAllOpenSFXHandles();
check($SFX::numSources == 0, "every source deleted: " @ $SFX::numSources);
quit();
