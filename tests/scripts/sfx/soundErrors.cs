// What a script is told when it asks the sound objects for something they cannot do: an abstract
// track, a channel no group answers, a source given an unknown description and a cone out of range.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "soundErrors";

check(sfxCreateDevice("null", "sfx null device", 0, 4) == 1, "the null device");

%track = new SFXTrack(AbstractTrack);
check(!isObject(AbstractTrack), "no track of the abstract class is made");

// Without sfxOldChannelToGroup no old channel number names a group.
datablock SFXDescription(OldChannelDescription)
{
   channel = "3";
};
check(isObject(OldChannelDescription), "the description is made all the same");
check(OldChannelDescription.sourceGroup $= "", "with no group: " @ OldChannelDescription.sourceGroup);

datablock SFXDescription(ErrorsDescription)
{
   volume = 0.5;
};
datablock SFXProfile(ErrorsBeep)
{
   filename = "beep";
   description = ErrorsDescription;
};
%source = sfxCreateSource(ErrorsBeep);
check(isObject(%source), "a source of the profile");
%source.description = "NoSuchDescription";
check(%source.description $= "", "an unknown description leaves none: " @ %source.description);

%source.setCone(90, 400, 0.5);
%source.setCone(-5, 90, 1.5);
closeAllOpenSFXHandles();
quit();
