// What the match shows and plays of its shots and blasts. The match calls these on its real ticks
// only (never while the planner looks ahead or a turn is replayed), so they touch nothing the
// match's state depends on. A blast is drawn as a BlastExplosion (data/display/effects.cs): a burst
// of flame, a flash of light and the blast's sound, all from the one explosion object. A gunshot
// plays its profile's sound and flashes at the shooter's muzzle, a bullet's end throws sparks, a hit
// unit sheds blood and a thrown grenade leaves a puff of smoke; the flash, the sparks and the blood
// are the particle effects of core/art/ForkResourcesUni64 (made by makeEffects.py there), which run
// on the match's particle time and so stand still while the playback is paused. The bullets, their
// tracers and the marksman's trail are drawn by the engine itself.

// Every blood drop of a hit and every gib of a death sprays this effect.
setDefaultPlayerBloodEffect("bloodSpray");

/// A blast at (%x, %y, %z) in game coordinates, thrown by a unit armed with %weaponType ("" for
/// none). Without the game's view (the headless match) there is nothing to draw it in.
function spawnExplosion(%x, %y, %z, %weaponType)
{
   if ($ReplayCamera::recording)
      return ReplayCamera::noteBlast(%x, %y);
   // The blast goes off at the floor; the flame rises from a little above it.
   Explosions::show(BlastExplosion, %x, %y, %z, 0.5, "spawnExplosion: the blast");
}

/// Places an explosion object of %data %rise above the game point (%x, %y, %z); %what names it in
/// the error line when it cannot be shown. Without the game's view (the headless match) there is
/// nothing to draw it in.
function Explosions::show(%data, %x, %y, %z, %rise, %what)
{
   // Nothing is shown while the replay camera steps through the turn to note its events.
   if (!isObject(ServerConnection) || $ReplayCamera::recording)
      return;
   %effect = new Explosion()
   {
      dataBlock = %data;
      position = VectorAdd(ostrimCoordToKorvexCoord(%x SPC %y SPC %z), "0 0" SPC %rise);
   };
   if (!isObject(%effect))
      error(%what @ " at " @ %x SPC %y @ " could not be shown");
}

/// The sparks a blast throws at (%x, %y, %z): the blast's own burst of flame shows them.
function spawnLargeSparks(%x, %y, %z, %kind, %weaponType) { }

/// Once a blast's effects are spawned: its sound plays with the explosion (BlastExplosion's
/// soundProfile), so nothing more is needed here.
function soundExplosionHook() { }

/// A piece of scenery (object %id, scenery kind %index named %name) broken by a blast at (%x, %y,
/// %z): it goes up as a blast of its own.
function spawnSceneryExplosion(%id, %x, %y, %z, %index, %name)
{
   spawnExplosion(%x, %y, %z, "");
}

/// The sound named %profile at the world point (%x, %y): the match names a sound for each weapon
/// fired, each bullet's hit and each grenade thrown or bouncing. The game plays those it defines a
/// profile of (data/display/effects.cs): the guns' shots, the hits, a grenade's throw and bounce; the
/// others stay silent (a blast is heard through its explosion).
function sfxPlayWithPos(%profile, %x, %y)
{
   if (isObject(%profile) && !$ReplayCamera::recording)
      sfxPlayOnce(%profile, %x, %y, 0);
}

/// A unit (%id, of datablock %dataBlock) fired from the muzzle point (%x, %y, %z) facing %heading:
/// a flash on the unit's muzzle; the shot is heard (sfxPlayWithPos) and its bullets drawn.
function spawnMuzzleflash(%id, %x, %y, %z, %heading, %dataBlock)
{
   if (isObject(ServerConnection) && !$ReplayCamera::recording)
      setPlayerMuzzleEffect(%id, "muzzleFlash");
}

/// A bullet of kind %kind ended at (%x, %y, %z) against a wall or a unit: a spray of sparks there,
/// about chest high (the hit is heard through sfxPlayWithPos).
function spawnSmallSparks(%x, %y, %z, %kind)
{
   if (isObject(ServerConnection) && !$ReplayCamera::recording)
      spawnParticleFx("impactSparks", %x SPC %y SPC %z + 12);
}

/// A marksman's, a breacher's and a grenadier's shot, and a grenade bouncing off a wall: the match
/// names their sounds through sfxPlayWithPos, so nothing more is needed here.
function scriptOnFireSniper() { }
function scriptOnFireShotgun() { }
function scriptOnFireGrenade() { }
function scriptGrenadeBounceHook() { }

/// Grenade %id thrown from (%x, %y) towards %heading: a puff of smoke where it leaves the hand (its
/// throw and bounces are heard through sfxPlayWithPos).
function spawnGrenadeTrail(%id, %x, %y, %heading)
{
   if ($ReplayCamera::recording)
      return ReplayCamera::noteThrow(%id);
   Explosions::show(GrenadePuffExplosion, %x, %y, 0, 1, "spawnGrenadeTrail: the puff");
}
