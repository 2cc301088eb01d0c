// What the match shows and plays of its shots and blasts. The match calls these on its real ticks
// only (never while the planner looks ahead or a turn is replayed), so they touch nothing the
// match's state depends on. A blast is drawn as a BlastExplosion (data/display/effects.cs): a burst
// of flame, a flash of light and the blast's sound, all from the one explosion object. A gunshot
// plays its profile's sound; the bullets and the sniper's trail are drawn by the engine itself.

/// A blast at (%x, %y, %z) in game coordinates, thrown by a unit armed with %weaponType ("" for
/// none). Without the game's view (the headless match) there is nothing to draw it in.
function spawnExplosion(%x, %y, %z, %weaponType)
{
   if (!isObject(ServerConnection))
      return;
   // The blast goes off at the floor; the flame rises from a little above it.
   %at = VectorAdd(ostrimCoordToKorvexCoord(%x SPC %y SPC %z), "0 0 0.5");
   %blast = new Explosion()
   {
      dataBlock = BlastExplosion;
      position = %at;
   };
   if (!isObject(%blast))
      error("spawnExplosion: the blast at " @ %x SPC %y @ " could not be shown");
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
/// profile of, the guns' shots (data/display/effects.cs); the others stay silent (a blast is heard
/// through its explosion).
function sfxPlayWithPos(%profile, %x, %y)
{
   if (isObject(%profile))
      sfxPlayOnce(%profile, %x, %y, 0);
}

/// A unit (%id, of datablock %dataBlock) fired from the muzzle point (%x, %y, %z) facing %heading:
/// the game draws no muzzle flash; the shot is heard (sfxPlayWithPos) and its bullets drawn.
function spawnMuzzleflash(%id, %x, %y, %z, %heading, %dataBlock) { }

/// A bullet of kind %kind ended at (%x, %y, %z) against a wall or a unit: the game draws no sparks.
function spawnSmallSparks(%x, %y, %z, %kind) { }

/// A marksman's, a breacher's and a grenadier's shot, and a grenade bouncing off a wall: the match
/// names their sounds through sfxPlayWithPos, so nothing more is needed here.
function scriptOnFireSniper() { }
function scriptOnFireShotgun() { }
function scriptOnFireGrenade() { }
function scriptGrenadeBounceHook() { }

/// Grenade %id thrown from (%x, %y) towards %heading: the game draws no trail behind it.
function spawnGrenadeTrail(%id, %x, %y, %heading) { }
