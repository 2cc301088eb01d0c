// Sound states from script: counted activation and disabling, the states a state includes and
// excludes, the script callbacks of each change, the active list, and the class's registration.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "states";

check(getCategoryOfClass("SFXState") $= "SFX", "the class group: " @ getCategoryOfClass("SFXState"));
check(getDescriptionOfClass("SFXState") $= "A datablock describing a particular state for the SFX system.",
   "the description: " @ getDescriptionOfClass("SFXState"));
check(getCategoryOfClass("SFXParameter") $= "SFX", "the parameter's group: " @ getCategoryOfClass("SFXParameter"));

// The other sound classes sit in the same class group, each with its description (none for SFXSound).
%classes = "SFXSource\tSFX sound playback controller.\n" @
           "SFXSound\t\n" @
           "SFXPlayList\tA playback list of SFXProfiles or nested SFXPlayLists.\n" @
           "SFXController\tControls the playback of an SFXPlayList.\n" @
           "SFXEnvironment\tA reverb environment.\n" @
           "SFXAmbience\tAn ambient sound environment.";
for (%i = 0; %i < getRecordCount(%classes); %i++)
{
   %class = getField(getRecord(%classes, %i), 0);
   %text = getField(getRecord(%classes, %i), 1);
   check(getCategoryOfClass(%class) $= "SFX", %class @ "'s group: " @ getCategoryOfClass(%class));
   check(getDescriptionOfClass(%class) $= %text, %class @ "'s description: " @ getDescriptionOfClass(%class));
}

function SFXState::onActivate(%this)
{
   $log = $log @ "+" @ %this.getName() @ " ";
}
function SFXState::onDeactivate(%this)
{
   $log = $log @ "-" @ %this.getName() @ " ";
}

datablock SFXState(Muffled) {};
datablock SFXState(Outdoors) {};
datablock SFXState(Underwater)
{
   includedStates[0] = Muffled;
   excludedStates[0] = Outdoors;
};

// Two activations and one deactivation leave a state on; the callback came once.
$log = "";
Outdoors.activate();
Outdoors.activate();
Outdoors.deactivate();
check(Outdoors.isActive() && $log $= "+Outdoors ", "counted activation: " @ $log);

// Under water mutes the outdoors and brings the muffling with it; the outdoors stays disabled while
// under water holds, and comes back after.
$log = "";
Underwater.activate();
check($log $= "+Underwater +Muffled -Outdoors ", "the links cascade: " @ $log);
check(Outdoors.isDisabled() && !Outdoors.isActive(), "the outdoors is disabled");
// The outdoors left the first place of the list, and the last state took it.
check(sfxGetActiveStates() $= "Muffled Underwater", "the active list: " @ sfxGetActiveStates());
$log = "";
Underwater.deactivate();
check($log $= "-Underwater -Muffled +Outdoors ", "and back: " @ $log);
check(sfxGetActiveStates() $= "Outdoors", "only the outdoors: " @ sfxGetActiveStates());

// Counts never go below zero.
Muffled.deactivate();
Muffled.enable();
check(!Muffled.isActive() && !Muffled.isDisabled(), "nothing below zero");
Outdoors.deactivate();
check(sfxGetActiveStates() $= "", "none active: " @ sfxGetActiveStates());
quit();
