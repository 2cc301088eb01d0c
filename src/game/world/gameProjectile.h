#pragma once

// The projectiles: bullets, rockets, the grenade family, mines and trip wires. This file holds
// their construction, records and copies; their flight, fuses and explosions are written with the
// weapons.

#include "game/world/objectBase.h"

class GameTrigger;
struct SegmentHit;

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

/// A shot of a unit's gun (also shotgun pellets, rail slugs, pistol, minigun, melee and turret
/// strikes). A lethal bullet flies straight and kills its target at the hit time decided when it
/// was fired, whatever stands between; every other bullet flies tick by tick and is stopped by
/// walls, sometimes by low walls. With the bullet flag it kills the first unit it meets; a
/// penetrating bullet kills every unit it meets and may pierce a wall.
class Bullet : public GameProjectile
{
   typedef GameProjectile Parent;

public:
   Bullet();
   bool launch(const LaunchRecord& record) override;
   void tick() override;
   void destroySceneObject() override;
   void copyTo(ObjectBase* other) const override;
   /// One tick of free flight: the cast to where the bullet will be, each hit handed on, nearest first.
   void move();
   /// Handles one hit of the flight cast; false stops the flight.
   bool processHit(const SegmentHit& hit);

   /// Game units per second.
   F32 speed = 2200.0f;
   bool lethal = false;
   /// The unit a lethal bullet kills; -1 after the kill.
   S32 targetId = 0;
   bool penetrating = false;
   /// The end effects were made.
   bool ended = false;
   S32 weaponValue = 20;
   /// The last wall passed or hit, as its place in the terrain's wall list (-1 none), so that a
   /// copied bullet names the wall of its own state.
   S32 lastWall = -1;
   F32 piercedDepth = 0.0f;
   /// The most wall thickness a penetrating bullet may pierce; -1 pierces everything.
   F32 pierceAllowance = 0.0f;
   /// On stopping the bullet is only marked spent instead of removed.
   bool linger = false;
   F32 firstSniperValue = 0.0f;
   bool spent = false;
   F32 secondSniperValue = 0.0f;
   /// Height above the ground.
   F32 height = 0.0f;
   F32 effectScale = 1.0f;
   S32 spare = 0;
   /// Display kind: 0 normal, 1 shotgun pellet, 2 sniper, 3 pistol, 4 flame, 5 melee, 6 minigun,
   /// 7 turret.
   S32 bulletType = 0;
   /// Match-clock milliseconds at launch, and when a lethal bullet kills; -1 none.
   S32 fireTime = -1;
   S32 hitTime = -1;
   /// The speed the hit time is computed with.
   F32 flightSpeed = 2200.0f;
   Point2F muzzle;
   F32 muzzleValue = -1.0f;
   bool shooterStance = false;

private:
   /// The turn state the bullet flies in.
   TurnState* flightState() const;
   /// The end of the flight: spent while lingering, else removed after the tick.
   void finish(TurnState* state);
   void playAtBullet(const char* sound) const;
   /// Stops at a hit: a bullet with the bullet flag is placed at the hit point first.
   bool stop(TurnState* state, const SegmentHit& hit);
};

/// The fire sound of a weapon type ("" for types without one).
const char* bulletFireSound(S32 weaponType);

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
