// The planning view under advanced lighting, started by advancedLighting.sh with
// "-seed N -turns 1 -exec" this file: the Options' choice "Advanced Lighting" is applied, a match
// against the planner started, and the planning view captured: "light: shot FILE" names the
// capture, "light: fault ..." what went wrong.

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
   schedule(300, 0, "quit");
}

Light::when("$Screens::current $= \"MainMenuGui\"", "Light::start", 100);
