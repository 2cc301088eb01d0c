// The planning view under advanced lighting, started by advancedLighting.sh with
// "-seed N -turns 1 -exec" this file: the Options' choice "Advanced Lighting" is applied, a match
// against the planner started, and the planning view captured, then captured again with shadows
// turned off: "light: shot FILE" and "light: unshadowed FILE" name the captures, "light: unit X Y"
// the screen point of each unit of the player's squad the view shows, "light: fault ..." what went
// wrong.

function Light::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
      schedule(600, 0, %step);
   else if (%tries <= 0)
      Light::fault("never came: " @ %condition);
   else
      schedule(50, 0, "Light::when", %condition, %step, %tries - 1);
}

function Light::fault(%what)
{
   TurnFlow::say("light: fault " @ %what);
   quit();
}

function Light::start()
{
   $pref::Game::lightManager = "Advanced Lighting";
   if (!Options::applyLighting())
      return Light::fault("advanced lighting does not start");
   MainMenuNewMatch.performClick();
   Light::when("$Screens::current $= \"NewMatchGui\"", "Light::newMatch", 40);
}

function Light::newMatch()
{
   NewMatchPlayer.performClick();
   Light::when("$Screens::current $= \"PlanningGui\"", "Light::planning", 4000);
}

function Light::planning()
{
   %file = getUserDataDirectory() @ "/planning.png";
   screenShot(%file, "PNG");
   TurnFlow::say("light: shot " @ %file);
   foreach$ (%id in getTeamUnitIdString(1, " "))
   {
      %at = getCameraPosOfPlayerWithId(%id);
      %x = mFloor(getWord(%at, 0));
      %y = mFloor(getWord(%at, 1));
      if (%x > 50 && %y > 50 && %x < getWord(PlanGui.getExtent(), 0) - 50 && %y < getWord(PlanGui.getExtent(), 1) - 50)
         TurnFlow::say("light: unit " @ %x SPC %y);
   }
   Light::when("isFile(\"" @ %file @ "\")", "Light::unshadowed", 100);
}

/// The same view with the shadows turned off.
function Light::unshadowed()
{
   $pref::Shadows::disable = true;
   schedule(300, 0, "Light::unshadowedShot");
}

function Light::unshadowedShot()
{
   %file = getUserDataDirectory() @ "/unshadowed.png";
   screenShot(%file, "PNG");
   TurnFlow::say("light: unshadowed " @ %file);
   schedule(300, 0, "quit");
}

Light::when("$Screens::current $= \"MainMenuGui\"", "Light::start", 100);
