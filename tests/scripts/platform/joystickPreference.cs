// "$pref::Input::JoystickEnabled" is a script variable from start-up on: it reads true before any
// script sets it, a script's assignment turns the joysticks' preference off, and enableJoystick and
// disableJoystick show in it.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "joystickPreference";

check($pref::Input::JoystickEnabled $= "1", "the preference reads \"" @ $pref::Input::JoystickEnabled @
      "\" at start-up");
check(isJoystickEnabled(), "joysticks are off at start-up");
$pref::Input::JoystickEnabled = false;
check(!isJoystickEnabled(), "turning the preference off leaves joysticks enabled");
check(enableJoystick(), "enableJoystick fails");
check($pref::Input::JoystickEnabled $= "1", "enableJoystick leaves the preference at \"" @
      $pref::Input::JoystickEnabled @ "\"");
disableJoystick();
check($pref::Input::JoystickEnabled $= "0", "disableJoystick leaves the preference at \"" @
      $pref::Input::JoystickEnabled @ "\"");
quit();
