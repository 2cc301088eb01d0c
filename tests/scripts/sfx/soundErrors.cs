// What a script is told when it asks the sound objects for something they cannot do: an abstract
// track, a channel no group answers, a source given an unknown description, the length of a sound
// file that is missing and a cone out of range.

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

// A play position outside the sound's length is not taken; the length itself is.
%source.play();
%source.setPosition(0.05);
%before = %source.getPosition();
check(%before > 0.04 && %before < 0.06, "a position within the sound: " @ %before);
%source.setPosition(-0.01);
check(%source.getPosition() == %before, "a negative position is ignored: " @ %source.getPosition());
%source.setPosition(%source.getDuration() + 0.01);
check(%source.getPosition() == %before, "a position past the end is ignored: " @ %source.getPosition());
%source.setPosition(%source.getDuration());
check(%source.getPosition() != %before, "the length is taken: " @ %source.getPosition());
%source.stop();

// A profile whose file cannot be loaded has no length.
datablock SFXProfile(ErrorsMissingFile)
{
   filename = "noSuchSound";
   description = ErrorsDescription;
};
check(ErrorsMissingFile.getSoundDuration() == 0, "no file, no length: " @ ErrorsMissingFile.getSoundDuration());

%source.setCone(90, 400, 0.5);
%source.setCone(-5, 90, 1.5);
closeAllOpenSFXHandles();
quit();
