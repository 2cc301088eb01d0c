#include "game/world/gameProjectile.h"

#include "core/stream/stream.h"
#include "game/match/dedavudeZozoroz.h"

void GameProjectile::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (GameProjectile* projectile = dynamic_cast<GameProjectile*>(other))
      projectile->shooter = shooter;
}

bool GameProjectile::launch(const LaunchRecord&)
{
   return false;
}

Rocket::Rocket(bool ducking, bool proximityExplode, F32 fuse)
    : firedDucking(ducking), proxExplode(proximityExplode), fuseTime(fuse)
{
   objectType = OT_Rocket;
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
   rocket->blastRadius = blastRadius;
   rocket->firedDucking = firedDucking;
   rocket->proxExplode = proxExplode;
   rocket->proxRadius = proxRadius;
   rocket->fuseTime = fuseTime;
   rocket->launchTime = launchTime;
   rocket->identifyFriendFoe = identifyFriendFoe;
   rocket->trailEnabled = trailEnabled;
   rocket->trailHeight = trailHeight;
}

Grenade::Grenade()
{
   objectType = OT_Grenade;
   name = gInternTable->intern("Grenade");
   keepVisibleMs = 100000000;
}

void Grenade::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (Grenade* grenade = dynamic_cast<Grenade*>(other))
   {
      grenade->launchHeight = launchHeight;
      grenade->finished = finished;
   }
}

FlashBang::FlashBang()
{
   objectType = OT_FlashBang;
}

ThrownMine::ThrownMine()
{
   objectType = OT_ThrownMine;
}

void CloudGrenade::write(Stream& stream) const
{
   Parent::write(stream);
   stream.writeByte(placedCloud);
   stream.writeF32(blastRadius);
}

bool CloudGrenade::read(Stream& stream, S32 version)
{
   if (!Parent::read(stream, version))
      return false;
   return stream.readByte(placedCloud) && stream.readF32(blastRadius);
}

void CloudGrenade::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (CloudGrenade* cloud = dynamic_cast<CloudGrenade*>(other))
   {
      cloud->placedCloud = placedCloud;
      cloud->blastRadius = blastRadius;
   }
}

ToxicGasGrenade::ToxicGasGrenade()
{
   objectType = OT_ToxicGasGrenade;
}

SmokeGrenade::SmokeGrenade()
{
   objectType = OT_SmokeGrenade;
}

Mine::Mine()
{
   objectType = OT_Mine;
   name = gInternTable->intern("Mine");
   isVolume = true;
}

TripWire::TripWire()
{
   objectType = OT_TripWire;
}

void TripWire::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (TripWire* wire = dynamic_cast<TripWire*>(other))
      wire->owningZone = owningZone;
}
