// What the match shows of a blast. The match calls these on its real ticks only (never while the
// planner looks ahead or a turn is replayed), so they touch nothing the match's state depends on.
// The game ships no explosion effect or sound yet: a blast shows as what it leaves (fallen units,
// broken walls and scenery), and these only keep the calls quiet and give one place for the look.

/// A blast at (%x, %y, %z) in game coordinates, thrown by a unit armed with %weaponType ("" for
/// none).
function spawnExplosion(%x, %y, %z, %weaponType) { }

/// The sparks a blast throws at (%x, %y, %z).
function spawnLargeSparks(%x, %y, %z, %kind, %weaponType) { }

/// Once a blast's effects are spawned: the place for its sound.
function soundExplosionHook() { }

/// A piece of scenery (object %id, scenery kind %index named %name) broken by a blast at (%x, %y,
/// %z): it goes up as a blast of its own.
function spawnSceneryExplosion(%id, %x, %y, %z, %index, %name)
{
   spawnExplosion(%x, %y, %z, "");
}
