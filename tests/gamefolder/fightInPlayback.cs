// The fight as a player watching planner against planner sees it, started by fightInPlayback.sh
// with "-seed N -turns 1 -exec" this file, N a match whose first turn has a shot and a death. The
// playback is paused at the first shot (as its flash is spawned) and the view captured twice, a
// moment apart, paused still, and once more a frame later; then it plays on to the first death,
// paused and captured 50 ms and 500 ms after it. Printed, for fightPixels.py to check the pixels of:
//    "fight: shot NAME FILE" (the view's captures: flash, paused, tracer, hit and fallen),
//    "fight: point NAME X Y TEAM" (a point of the view: at the shot the shooter's and the target's
//        bodies, the muzzle, and the shooter's feet and the top of its head; a frame later the
//        muzzle and the target's body; just after the death the dying unit's body; later the
//        fallen unit's feet and where its head would be if it stood),
//    "fight: moved N of M" (units whose move program takes them 2 world units or more from where
//        they stood at the playback's start to where they stand at the shot, and of those, whose
//        models were drawn there),
//    "fight: slow P O" (the playback ms P the fall took from just after the death to half a
//        second after it, and the outcome ms O it showed meanwhile: the playback slows there),
//    "fight: fault ..." for what cannot be measured.

package FightShots
{
   function spawnMuzzleflash(%id, %x, %y, %z, %heading, %dataBlock)
   {
      Parent::spawnMuzzleflash(%id, %x, %y, %z, %heading, %dataBlock);
      if ($Screens::current $= "PlaybackGui" && !$ReplayCamera::recording && $Fight::shooter $= "")
      {
         doPause();
         $Fight::shooter = %id;
         $Fight::target = getUnitTargetId("", %id);
         $Fight::muzzle = %x SPC %y SPC %z;
         schedule(300, 0, "Fight::atShot");
      }
   }
};
activatePackage(FightShots);

function Fight::fault(%what)
{
   TurnFlow::say("fight: fault " @ %what);
   quit();
}

/// Runs %step once %condition holds, asking every 50 ms, at most %tries times.
function Fight::when(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
      schedule(0, 0, %step);
   else if (%tries <= 0)
      Fight::fault("never came: " @ %condition);
   else
      schedule(50, 0, "Fight::when", %condition, %step, %tries - 1);
}

function Fight::shot(%name)
{
   %file = getUserDataDirectory() @ "/" @ %name @ ".png";
   screenShot(%file, "PNG");
   TurnFlow::say("fight: shot " @ %name SPC %file);
}

/// Prints the view's point of world point %world as point %name of team %team.
function Fight::point(%name, %world, %team)
{
   %screen = PlaybackView.project(%world);
   TurnFlow::say("fight: point " @ %name SPC mFloor(getWord(%screen, 0)) SPC mFloor(getWord(%screen, 1)) SPC %team);
}

/// Where unit %id's model stands in the world.
function Fight::model(%id)
{
   return isObject("PlayerInst-" @ %id) ? ("PlayerInst-" @ %id).getPosition() : "";
}

function Fight::start()
{
   MainMenuNewMatch.performClick();
   Fight::when("$Screens::current $= \"NewMatchGui\"", "Fight::newMatch", 40);
}

function Fight::newMatch()
{
   NewMatchWatch.performClick();
   Fight::when("$Screens::current $= \"PlaybackGui\" && getOutcomePlaybackTime() > 0", "Fight::playing", 4000);
}

/// The models where the playback starts, and the units the turn's move programs take on.
function Fight::playing()
{
   $Fight::ids = trim(getTeamUnitIdString(1, " ") SPC getTeamUnitIdString(2, " "));
   $Fight::startTime = $Outcome::start + Outcome::time();
   foreach$ (%id in $Fight::ids)
      $Fight::startAt[%id] = Fight::model(%id);
   Fight::watch();
}

/// A turn played to its end without a shot has nothing to show.
function Fight::watch()
{
   if ($Fight::shooter !$= "")
      return;
   if ($Outcome::reachedEnd)
      return Fight::fault("no shot in the turn");
   schedule(100, 0, "Fight::watch");
}

function Fight::atShot()
{
   %shooter = Fight::model($Fight::shooter);
   %target = Fight::model($Fight::target);
   if (%shooter $= "" || %target $= "")
      return Fight::fault("no model for the shooter " @ $Fight::shooter @ " or the target " @ $Fight::target);
   Fight::shot("flash");
   // The bodies two thirds of the soldier's 3.1 world units up (a low wall may hide the legs).
   Fight::point("shooter", VectorAdd(%shooter, "0 0 2"), getUnitIdTeam($Fight::shooter));
   Fight::point("target", VectorAdd(%target, "0 0 2"), getUnitIdTeam($Fight::target));
   Fight::point("muzzle", ostrimCoordToKorvexCoord($Fight::muzzle), 0);
   Fight::point("feet", %shooter, 0);
   Fight::point("head", VectorAdd(%shooter, "0 0 3.1"), 0);
   %moving = 0;
   %moved = 0;
   foreach$ (%id in $Fight::ids)
   {
      // Game units: ten to a world unit.
      %a = camGetPlayerPos(%id, $Fight::startTime);
      %b = camGetPlayerPos(%id, $Outcome::start + Outcome::time());
      if (%a $= "-1 -1" || VectorDist(%a SPC 0, %b SPC 0) < 20)
         continue;
      %moving++;
      if ($Fight::startAt[%id] !$= "" && VectorDist($Fight::startAt[%id], Fight::model(%id)) > 1.5)
         %moved++;
   }
   TurnFlow::say("fight: moved " @ %moved @ " of " @ %moving);
   schedule(700, 0, "Fight::paused");
}

/// Still paused: the flash stands as it stood. Then on to half a second after the turn's first
/// death, when the fall has laid the unit down.
function Fight::paused()
{
   Fight::shot("paused");
   // One frame on, the bullet has left the muzzle: its tracer runs from the muzzle towards the
   // target.
   doPlayOneFrameOutcome();
   schedule(300, 0, "Fight::tracer");
}

function Fight::tracer()
{
   Fight::shot("tracer");
   Fight::point("tracerFrom", ostrimCoordToKorvexCoord($Fight::muzzle), 0);
   Fight::point("tracerTo", VectorAdd(Fight::model($Fight::target), "0 0 2"), 0);
   if ($ReplayCamera::deaths < 1)
      return Fight::fault("nobody dies in the turn");
   $Fight::dead = getWord($ReplayCamera::death[0], 0);
   $Fight::deathAt = getWord($ReplayCamera::death[0], 1);
   doPlay();
   Fight::when("Outcome::time() >= " @ ($Fight::deathAt + 50), "Fight::hit", 4000);
}

/// Just after the killing hit: the unit bleeds.
function Fight::hit()
{
   doPause();
   schedule(300, 0, "Fight::hitShot");
}

function Fight::hitShot()
{
   Fight::shot("hit");
   $Fight::slowFrom = getOutcomePlaybackTime() SPC Outcome::time();
   Fight::point("hitBody", VectorAdd(Fight::model($Fight::dead), "0 0 2"), getUnitIdTeam($Fight::dead));
   doPlay();
   Fight::when("Outcome::time() >= " @ ($Fight::deathAt + 500), "Fight::fallen", 4000);
}

function Fight::fallen()
{
   doPause();
   schedule(300, 0, "Fight::fallenShot");
}

function Fight::fallenShot()
{
   %at = Fight::model($Fight::dead);
   if (%at $= "")
      return Fight::fault("no model for the fallen unit " @ $Fight::dead);
   Fight::shot("fallen");
   TurnFlow::say("fight: slow " @ mRound(getOutcomePlaybackTime() - getWord($Fight::slowFrom, 0)) SPC
                 mRound(Outcome::time() - getWord($Fight::slowFrom, 1)));
   %team = getUnitIdTeam($Fight::dead);
   Fight::point("fallenFeet", %at, %team);
   Fight::point("fallenHead", VectorAdd(%at, "0 0 3.1"), %team);
   schedule(300, 0, "quit");
}

Fight::when("$Screens::current $= \"MainMenuGui\"", "Fight::start", 100);
