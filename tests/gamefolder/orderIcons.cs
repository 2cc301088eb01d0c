// An order's icon in the planning view, as a player places one, started by orderIcons.sh with
// "-seed N -turns 1 -exec" this file: the first unit of team 1 is clicked, then the floor beside
// it (a waypoint), and the view captured; then "Wait 1 s" is clicked and the view captured again.
// "input: icon BEFORE AFTER X Y HALF" names the two captures, the wait's icon point on the screen
// and half the icon's side in pixels, where orderIcons.sh looks for the icon's picture.

new ConsoleLogger(InputErrors, getUserDataDirectory() @ "/inputErrors.log", false);
InputErrors.level = "warning";

exec(filePath($Game::Exec) @ "/inputSteps.cs");
$Input::name = "orderIcons";

function Input::shot(%name)
{
   %file = getUserDataDirectory() @ "/" @ %name @ ".png";
   screenShot(%file, "PNG");
   return %file;
}

function Input::planning()
{
   Input::selectUnit("Input::waypoint");
}

function Input::waypoint()
{
   Input::say("click " @ (getWord($Input::at, 0) + 60) SPC getWord($Input::at, 1));
   Input::when("getWordCount($Planning::waypoints) >= 1", "Input::beforeWait", 100);
}

// The tutorial's switch makes the plan view note where it draws a wait's icon; the tutorial's
// steps it calls are not the game's.
function citStepCall(%step, %a) { }

function Input::beforeWait()
{
   $Input::before = Input::shot("before");
   $gcmIsTutorial = true;
   Input::clickControl(PlanWaitButton);
   Input::when("getLastDrawnWaitOrderPos() !$= \"0 0\"", "Input::afterWait", 100, 500);
}

function Input::afterWait()
{
   $gcmIsTutorial = false;
   %after = Input::shot("after");
   // The icon lies flat a little above the floor.
   %at = getLastDrawnWaitOrderPos();
   %screen = PlanGui.project(ostrimCoordToKorvexCoord(getWord(%at, 0) SPC getWord(%at, 1) SPC 0.1));
   %x = getWord(PlanGui.getGlobalPosition(), 0) + mFloor(getWord(%screen, 0));
   %y = getWord(PlanGui.getGlobalPosition(), 1) + mFloor(getWord(%screen, 1));
   // Half the icon's side (9 of its 18 game units) on the screen.
   %edge = PlanGui.project(ostrimCoordToKorvexCoord(getWord(%at, 0) + 9 SPC getWord(%at, 1) SPC 0.1));
   %half = mRound(VectorDist(getWords(%screen, 0, 1) SPC 0, getWords(%edge, 0, 1) SPC 0));
   Input::say("icon " @ $Input::before SPC %after SPC %x SPC %y SPC %half);
   Input::when("isFile(\"" @ %after @ "\")", "Input::done", 50);
}

function Input::done()
{
   Input::say("done the wait's icon drawn");
   quit();
}

Input::when("$Screens::current $= \"MainMenuGui\"", "Input::menu", 100);
