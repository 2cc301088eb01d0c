/*
 * Constructs the projectile classes and copies their state from one object to another. Each copyTo
 * runs its parent's first, so the fields are written from the base class down, and then adds its
 * own only if a dynamic_cast shows that the target has them. Constructors run in the same order,
 * so a derived grenade replaces the object type and projectile type its base has just set. A field
 * added to a class must be added to its copyTo too, or copies keep their old value.
 */
#include "game/world/gameProjectile.h"

#include "core/stream/stream.h"
#include "game/match/dedavudeZozoroz.h"

void GameProjectile::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (GameProjectile* projectile = dynamic_cast<GameProjectile*>(other))
      projectile->shooter = shooter;
}

// The fallback for a projectile without a launch of its own: it ignores the record and reports
// failure.
bool GameProjectile::launch(const LaunchRecord&)
{
   return false;
}

Rocket::Rocket(bool ducking, bool proximityExplode, F32 fuse)
    : firedDucking(ducking), proxExplode(proximityExplode), fuseTime(fuse)
{
   objectType = OT_Rocket;
   setRect(RectF(0.0f, 0.0f, 24.0f, 24.0f));
   // Taken as milliseconds this is over 27 hours.
   keepVisibleMs = 100000000;
   // Without a manager the launch time stays at its default of 0.
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      launchTime = manager->playbackTime;
}

void Rocket::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   // The base copy hands over the object type too: only the class tells a rocket.
   Rocket* rocket = dynamic_cast<Rocket*>(other);
   if (!rocket)
      return;
   // The effect handle is left out on purpose here: the target keeps its own.
   rocket->blastRadius = blastRadius;
   rocket->firedDucking = firedDucking;
   rocket->proxExplode = proxExplode;
   rocket->proxRadius = proxRadius;
   rocket->fuseTime = fuseTime;
   rocket->launchTime = launchTime;
   rocket->identifyFriendFoe = identifyFriendFoe;
   rocket->trailEnabled = trailEnabled;
   rocket->trailHeight = trailHeight;
   rocket->trail = trail;
   rocket->launched = launched;
   // Carried over so that a rocket that has already gone off stays so in the copy.
   rocket->destroyed = destroyed;
}

void Rocket::destroySceneObject()
{
   trail.points.clear();
   trailEnabled = false;
   launched = false;
   Parent::destroySceneObject();
}

Grenade::Grenade()
{
   objectType = OT_Grenade;
   setRect(RectF(0.0f, 0.0f, 20.0f, 20.0f));
   name = gInternTable->intern("Grenade");
   keepVisibleMs = 100000000;
}

void Grenade::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   Grenade* grenade = dynamic_cast<Grenade*>(other);
   if (!grenade)
      return;
   grenade->elapsed = elapsed;
   grenade->blastRadius = blastRadius;
   grenade->fuse = fuse;
   grenade->explodeOnImpact = explodeOnImpact;
   grenade->effectHandle = effectHandle;
   grenade->spareA = spareA;
   grenade->spareB = spareB;
   // A built-in array cannot be assigned whole; its elements are single bytes, so sizeof gives
   // their count, 8.
   for (U32 i = 0; i < sizeof(spareC); i++)
      grenade->spareC[i] = spareC[i];
   grenade->hasBounced = hasBounced;
   grenade->simulation = simulation;
   grenade->finished = finished;
   grenade->destroyWalls = destroyWalls;
   grenade->previewPoints = previewPoints;
   grenade->launchHeight = launchHeight;
   grenade->loft = loft;
   grenade->placedCloud = placedCloud;
   grenade->projectileType = projectileType;
   grenade->trailStarted = trailStarted;
}

// The pull direction of copying: beyond the parent's part it takes over just the trail mark.
void Grenade::copyFromSource(const ObjectBase* source)
{
   Parent::copyFromSource(source);
   if (const Grenade* grenade = dynamic_cast<const Grenade*>(source))
      trailStarted = grenade->trailStarted;
}

FlashBang::FlashBang()
{
   objectType = OT_FlashBang;
   projectileType = 6;
}

void FlashBang::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (FlashBang* flash = dynamic_cast<FlashBang*>(other))
      flash->disorientValue = disorientValue;
}

ThrownMine::ThrownMine()
{
   objectType = OT_ThrownMine;
   projectileType = 7;
}

void ThrownMine::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (ThrownMine* mine = dynamic_cast<ThrownMine*>(other))
   {
      mine->triggerRadius = triggerRadius;
      mine->armed = armed;
   }
}

CloudGrenade::CloudGrenade()
{
   // The object type is still the plain grenade's here; the gas and smoke constructors set it, and
   // isToxic depends on that.
   isVolume = true;
}

void CloudGrenade::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (CloudGrenade* cloudCopy = dynamic_cast<CloudGrenade*>(other))
   {
      cloudCopy->cloudStartTime = cloudStartTime;
      cloudCopy->cloudDuration = cloudDuration;
      cloudCopy->cloud = cloud;
      cloudCopy->cloudHandle = cloudHandle;
   }
}

ToxicGasGrenade::ToxicGasGrenade()
{
   objectType = OT_ToxicGasGrenade;
   projectileType = 10;
}

SmokeGrenade::SmokeGrenade()
{
   objectType = OT_SmokeGrenade;
   projectileType = 11;
}

TripWire::TripWire()
{
   objectType = OT_TripWire;
}

void TripWire::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   // Just the pointer is copied, so both wires name the same zone.
   if (TripWire* wire = dynamic_cast<TripWire*>(other))
      wire->owningZone = owningZone;
}
