// Sound parameters from script: the fields as scripts read and write them (the channel by name,
// its default range, clamping and the inverted range) and reset.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "parameters";

%p = new SFXParameter() { internalName = "Wind"; };
check(isObject(%p), "a named parameter registers");
check(%p.value == 1 && %p.range $= "0 1" && %p.defaultValue == 1, "the defaults: " @ %p.value @ ", " @ %p.range);
check(%p.channel $= "Volume", "the channel reads by name: " @ %p.channel);
check(%p.getFieldType("channel") $= "TypeSFXChannel", "the channel's type: " @ %p.getFieldType("channel"));
check(%p.getParameterName() $= "Wind", "its name: " @ %p.getParameterName());

// A channel given by name in any case sets that channel's range.
%p.channel = "status";
check(%p.channel $= "Status", "the status channel: " @ %p.channel);
check(%p.range $= "1 2", "the status range: " @ %p.range);
%p.value = 3;
check(%p.value == 2, "stop is the most the default range allows: " @ %p.value);
%p.channel = "NoSuchChannel";
check(%p.channel $= "Volume", "an unknown name is the volume: " @ %p.channel);

// An inverted range pins every value at its minimum; reset goes back to the default.
%p.range = "5 3";
check(%p.value == 5 && %p.defaultValue == 5, "pinned at 5: " @ %p.value @ " " @ %p.defaultValue);
%p.range = "0 10";
%p.value = 7;
%p.reset();
check(%p.value == 5, "reset to the default: " @ %p.value);

%p.delete();
quit();
