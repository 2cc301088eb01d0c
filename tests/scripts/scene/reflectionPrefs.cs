// The reflection preferences are bound from the start with their defaults, and a value a script
// sets before any view has updated its reflections is the one the reflection budget reads.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "reflectionPrefs";

check($pref::Reflect::frameLimitMS $= "20", "frame limit bound with its default");
check($pref::Reflect::refractTexScale == 0.5, "refraction scale bound with its default");
$pref::Reflect::frameLimitMS = 7.6;
check($pref::Reflect::frameLimitMS $= "7", "the frame limit is a whole number of milliseconds");
if (!$failed)
   quit();
