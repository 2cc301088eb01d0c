// Watches planner against planner in the window until a blast goes off in a turn's playback,
// started by blastInPlayback.sh with "-aivsai", a seed whose first turn throws a grenade, and this
// file. The moment the blast's explosion object appears in the game's view, the sound system is
// asked what it plays; a moment after the blast's life the explosion must be gone again. Printed:
// "blast: object X Y Z datablock NAME" (where the explosion stands, in world coordinates),
// "blast: sound SOURCES" (the sound system's sources, one " | " between two), "blast: gone yes|no"
// and "blast: none in the playback" when the turn played without a blast. Every console error line
// goes to blastErrors.log.

new ConsoleLogger(BlastErrors, getUserDataDirectory() @ "/blastErrors.log", false);
BlastErrors.level = "error";

/// The first explosion object in the game's view, or 0.
function Blast::find()
{
   if (!isObject(ServerConnection))
      return 0;
   for (%i = 0; %i < ServerConnection.getCount(); %i++)
   {
      %object = ServerConnection.getObject(%i);
      if (%object.getClassName() $= "Explosion")
         return %object;
   }
   return 0;
}

function Blast::poll()
{
   %blast = $Screens::current $= "PlaybackGui" ? Blast::find() : 0;
   if (%blast)
   {
      TurnFlow::say("blast: object " @ %blast.getPosition() @ " datablock " @ %blast.getDataBlock().getName());
      TurnFlow::say("blast: sound " @ strreplace(trim(sfxDumpSourcesToString()), "\n", " | "));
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

function Blast::gone(%blast)
{
   TurnFlow::say("blast: gone " @ (isObject(%blast) ? "no" : "yes"));
   Blast::quit();
}

function Blast::quit()
{
   BlastErrors.detach();
   quit();
}

Blast::poll();
