#pragma once

// The projectiles: bullets, rockets, the grenade family, mines and trip wires. This file holds
// their construction, records and copies; their flight, fuses and explosions are written with the
// weapons.

#include "game/world/objectBase.h"

class GameTrigger;

/// What the firing routine passes to launch.
struct LaunchRecord
{
   ObjectBase* shooter = nullptr;
   ObjectBase* target = nullptr;
   Point2F start;
   F32 startHeight = 0.0f;
   Point2F direction;
   F32 throwLength = 0.0f;
   bool flagA = false;
   bool hitFlag = false;
};

class GameProjectile : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   void copyTo(ObjectBase* other) const override;
   virtual bool launch(const LaunchRecord& record);

   /// Id of the unit that fired or placed the projectile; -1 for none.
   S32 shooter = -1;
};

class Bullet : public GameProjectile
{
public:
   Bullet();
};

class Rocket : public GameProjectile
{
   typedef GameProjectile Parent;

public:
   Rocket(bool ducking = false, bool proximityExplode = false, F32 fuse = -1.0f);
   void copyTo(ObjectBase* other) const override;
   bool launch(const LaunchRecord&) override { return false; }

   bool trailEnabled = true;
   F32 trailHeight = 20.0f;
   bool launched = false;
   F32 blastRadius = 0.0f;
   bool firedDucking = false;
   bool proxExplode = false;
   F32 proxRadius = 0.0f;
   F32 fuseTime = -1.0f;
   F32 launchTime = 0.0f;
   bool identifyFriendFoe = false;
};

class Grenade : public GameProjectile
{
   typedef GameProjectile Parent;

public:
   Grenade();
   void copyTo(ObjectBase* other) const override;

   F32 launchHeight = -1.0f;
   bool finished = false;
};

class FlashBang : public Grenade
{
public:
   FlashBang();
};

class ThrownMine : public Grenade
{
public:
   ThrownMine();
};

/// Smoke and gas grenades leave a cloud; their record adds whether the cloud is placed and its
/// blast radius.
class CloudGrenade : public Grenade
{
   typedef Grenade Parent;

public:
   void write(Stream& stream) const override;
   bool read(Stream& stream, S32 version) override;
   void copyTo(ObjectBase* other) const override;

   U8 placedCloud = 0;
   F32 blastRadius = 0.0f;
};

class ToxicGasGrenade : public CloudGrenade
{
public:
   ToxicGasGrenade();
};

class SmokeGrenade : public CloudGrenade
{
public:
   SmokeGrenade();
};

class Mine : public GameProjectile
{
public:
   Mine();
};

class TripWire : public GameProjectile
{
   typedef GameProjectile Parent;

public:
   TripWire();
   void copyTo(ObjectBase* other) const override;
   bool launch(const LaunchRecord&) override { return false; }

   /// The zone the wire was made from (owned by the encounter).
   GameTrigger* owningZone = nullptr;
};
