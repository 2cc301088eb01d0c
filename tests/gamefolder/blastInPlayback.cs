// Watches planner against planner in the window until a blast goes off in a turn's playback,
// started by blastInPlayback.sh with "-aivsai", a seed whose first turn throws a grenade, and this
// file. The moment the blast's explosion object appears in the game's view, the sound system is
// asked what it plays; a moment after the blast's life the explosion must be gone again. Printed:
// "blast: object X Y Z datablock NAME" (where the explosion stands, in world coordinates),
// "blast: sound SOURCES" (the sound system's sources, one " | " between two), "blast: shot FILE X Y"
// (the view 150 ms into the blast and once it is over, with the blast's point on the screen),
// "blast: gone yes|no"
// and "blast: none in the playback" when the turn played without a blast. Before the blast, a
// quarter second after the grenade leaves the hand, the playback is paused and the view captured
// with the flying grenade's point: "blast: flight FILE X Y HEIGHT" (HEIGHT its world height), or
// "blast: flight none" when no grenade is drawn then. Every console error and warning line goes to
// blastErrors.log.

new ConsoleLogger(BlastErrors, getUserDataDirectory() @ "/blastErrors.log", false);
BlastErrors.level = "warning";

/// The first blast in the game's view, or 0 (muzzle flashes, sparks and grenade puffs are explosion
/// objects too).
function Blast::find()
{
   if (!isObject(ServerConnection))
      return 0;
   for (%i = 0; %i < ServerConnection.getCount(); %i++)
   {
      %object = ServerConnection.getObject(%i);
      if (%object.getClassName() $= "Explosion" && %object.getDataBlock().getName() $= "BlastExplosion")
         return %object;
   }
   return 0;
}

package BlastFlight
{
   function spawnGrenadeTrail(%id, %x, %y, %heading)
   {
      Parent::spawnGrenadeTrail(%id, %x, %y, %heading);
      if ($Screens::current $= "PlaybackGui" && !$ReplayCamera::recording && !$Blast::thrown)
      {
         $Blast::thrown = true;
         $Blast::throwAt = Match.playbackTime;
         Blast::whenFlying();
      }
   }
};
activatePackage(BlastFlight);

/// The grenade drawn in flight: a shown instance of the grenade prefab among the plan elements, or 0.
function Blast::flyingGrenade()
{
   if (!isObject(PlanElementHolder))
      return 0;
   for (%i = 0; %i < PlanElementHolder.getCount(); %i++)
   {
      %object = PlanElementHolder.getObject(%i);
      if (%object.getClassName() $= "TSStatic" && %object.isRenderEnabled
          && strstr(%object.shapeName, "planGrenade") >= 0)
         return %object;
   }
   return 0;
}

/// A quarter second of playback after the throw, the flying grenade captured, paused.
function Blast::whenFlying()
{
   if (Match.playbackTime < $Blast::throwAt + 250)
      return schedule(20, 0, "Blast::whenFlying");
   doPause();
   schedule(150, 0, "Blast::flight");
}

function Blast::flight()
{
   %grenade = Blast::flyingGrenade();
   if (!%grenade)
      TurnFlow::say("blast: flight none");
   else
   {
      %file = getUserDataDirectory() @ "/flight.png";
      %at = %grenade.getPosition();
      %screen = PlaybackView.project(%at);
      screenShot(%file, "PNG");
      TurnFlow::say("blast: flight " @ %file SPC mFloor(getWord(%screen, 0)) SPC mFloor(getWord(%screen, 1)) SPC getWord(%at, 2));
   }
   doPlay();
}

function Blast::poll()
{
   %blast = $Screens::current $= "PlaybackGui" ? Blast::find() : 0;
   if (%blast)
   {
      TurnFlow::say("blast: object " @ %blast.getPosition() @ " datablock " @ %blast.getDataBlock().getName());
      TurnFlow::say("blast: sound " @ strreplace(trim(sfxDumpSourcesToString()), "\n", " | "));
      // The view while the flame burns, and once it has died down and its light gone out; the
      // playback is paused so that the units and the camera hold still between the two.
      doPause();
      $Blast::at = %blast.getPosition();
      schedule(150, 0, "Blast::shot", "during");
      // The blast lives 1.2 s; its explosion object goes with it.
      schedule(2500, 0, "Blast::gone", %blast.getId());
      return;
   }
   if ($Screens::current $= "PlaybackGui" && Match.playbackTime >= $Outcome::end)
   {
      TurnFlow::say("blast: none in the playback");
      Blast::quit();
      return;
   }
   schedule(20, 0, "Blast::poll");
}

/// Captures the view as %name.png in the user data folder, printing "blast: shot FILE X Y" with the
/// blast's point on the screen.
function Blast::shot(%name)
{
   %file = getUserDataDirectory() @ "/" @ %name @ ".png";
   %screen = PlaybackView.project($Blast::at);
   screenShot(%file, "PNG");
   TurnFlow::say("blast: shot " @ %file SPC mFloor(getWord(%screen, 0)) SPC mFloor(getWord(%screen, 1)));
}

function Blast::gone(%blast)
{
   TurnFlow::say("blast: gone " @ (isObject(%blast) ? "no" : "yes"));
   Blast::shot("after");
   schedule(500, 0, "Blast::quit");
}

function Blast::quit()
{
   BlastErrors.detach();
   quit();
}

Blast::poll();
