#pragma once

// The projectiles: bullets, rockets, the grenade family, mines and trip wires. This file holds
// their construction, records and copies; their flight, fuses and explosions are written with the
// weapons.

#include "game/world/effectHandle.h"
#include "game/world/objectBase.h"
#include "game/world/polygonSet.h"
#include "game/world/weaponTrails.h"
#include "math/mPoint3.h"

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

protected:
   /// The turn state the projectile flies in: its copy's, else the manager's running one.
   TurnState* flightState() const;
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
   ~Bullet() override;
   /// Per frame: the bullet's effect of its bullet type placed (through smDisplayHook, the
   /// display's) and the tracer drawn while it follows the bullet.
   void updateDisplay() override;
   /// Places the bullet's display effect; set by the display, none in a match without one.
   static inline void (*smDisplayHook)(Bullet& bullet) = nullptr;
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
   /// The streak behind the bullet, from where it was fired to where it is (display only).
   Tracer tracer;
   /// The bullet's display effect; a copy starts without one.
   PFXInstanceHandle effectHandle;

private:
   /// The tick's flight: free, or toward a lethal bullet's target.
   void tickFlight();
   /// The end of the flight: spent while lingering, else removed after the tick.
   void finish(TurnState* state);
   void playAtBullet(const char* sound) const;
   /// Stops at a hit: a bullet with the bullet flag is placed at the hit point first.
   bool stop(TurnState* state, const SegmentHit& hit);
};

/// The fire sound of a weapon type ("" for types without one).
const char* bulletFireSound(S32 weaponType);

/// The smoke trail of a rocket: the last points it flew through (x, -y, height), oldest first.
struct RocketTrail
{
   static constexpr U32 kMaxPoints = 30;
   /// Appends the point, dropping the oldest beyond the most kept.
   void addPoint(const Point3F& point);

   F32 width = 1.0f;
   Vector<Point3F> points;
   S32 parity = 0;
};

/// A rocket: it flies straight at a constant speed and explodes on a wall, solid scenery, a raised
/// shield, a unit's continuous fire, a unit inside its proximity radius or at the end of its fuse;
/// far outside the game zone it vanishes without exploding. It explodes at most once: a destroyed
/// rocket neither explodes again nor takes another blast.
class Rocket : public GameProjectile
{
   typedef GameProjectile Parent;

public:
   Rocket(bool ducking = false, bool proximityExplode = false, F32 fuse = -1.0f);
   void copyTo(ObjectBase* other) const override;
   /// Drops the trail and stops recording it; the rocket counts as no longer launched.
   void destroySceneObject() override;
   /// Launches at the firing unit's datablock rocket speed.
   bool launch(const LaunchRecord& record) override;
   bool launch(const LaunchRecord& record, F32 speed);
   void tick() override;
   void detonateByExplosion(GameExplosion* explosion, SegmentHit* hit, TurnState* state) override;
   /// Per frame: the rocket's effect placed at the rocket, and its proximity radius as a red ring
   /// when it explodes by proximity (through smDisplayHook, the display's).
   void updateDisplay() override;
   static inline void (*smDisplayHook)(Rocket& rocket) = nullptr;
   /// One flight step: shields, walls and scenery, continuous fire, else the move.
   void step();
   void explode();

   bool trailEnabled = true;
   F32 trailHeight = 20.0f;
   RocketTrail trail;
   bool launched = false;
   bool destroyed = false;
   F32 blastRadius = 0.0f;
   bool firedDucking = false;
   bool proxExplode = false;
   F32 proxRadius = 0.0f;
   F32 fuseTime = -1.0f;
   F32 launchTime = 0.0f;
   bool identifyFriendFoe = false;
   /// The rocket's display effect; a copy starts without one.
   PFXInstanceHandle effectHandle;
};

/// The scripts that hear of a projectile going off inside the encounter's node zones (only while
/// mission events run through, on the main thread).
void callNodeZoneHooks(const Point2F& point, S32 team);

/// A thrown explosive: it flies with a decaying speed, bounces off walls, riot shields and solid
/// scenery, flies over low obstacles early in its flight and explodes when its fuse runs out, on
/// impact, or on meeting an explosion or a minigun or flame volume. A preview run (simulation)
/// flies the same way without touching the turn and records where it bounced.
class Grenade : public GameProjectile
{
   typedef GameProjectile Parent;

public:
   Grenade();
   bool launch(const LaunchRecord& record) override;
   void tick() override;
   void detonateByExplosion(GameExplosion* explosion, SegmentHit* hit, TurnState* state) override;
   void copyTo(ObjectBase* other) const override;
   void copyFromSource(const ObjectBase* source) override;
   /// Per frame: the grenade drawn where it flies (through smDisplayHook, the display's).
   void updateDisplay() override;
   virtual void explode();
   /// Flies the whole flight as a preview: launches without joining the turn, then ticks until
   /// finished. Answers the ticks flown.
   virtual S32 simulateFlight(const LaunchRecord& record);

   F32 elapsed = 0.0f;
   F32 blastRadius = 0.0f;
   /// Milliseconds of flight after which the grenade explodes.
   F32 fuse = 0.0f;
   bool explodeOnImpact = false;
   PFXInstanceHandle effectHandle;
   /// Places the grenade's display effect; set by the display, none in a match without one.
   static void (*smDisplayHook)(Grenade& grenade);
   F32 spareA = 0.0f;
   F32 spareB = 150.0f;
   U8 spareC[8] = {};
   bool hasBounced = false;
   bool simulation = false;
   bool finished = false;
   bool destroyWalls = false;
   /// Where a preview run bounced.
   Vector<Point2F> previewPoints;
   F32 launchHeight = -1.0f;
   /// 2 at launch, falling each tick: while 1 or more the grenade flies over low, see-through things.
   F32 loft = 0.0f;
   /// (Smoke and gas) the cloud was placed in the level and is there from loading on.
   U8 placedCloud = 0;
   S32 projectileType = 2;
   bool trailStarted = false;

protected:
   /// One tick of flight: shields, then the cast with its bounces, then the volumes; false when
   /// the grenade exploded or bounced instead of moving on.
   bool move();
   /// The grenade's bounce: recorded in a preview, heard on a real tick.
   void bounce(const Point2F& normal, F32 keep, bool shield);
   /// The common start of every explosion: false when there is nothing more to do (the grenade
   /// already went off, or a preview run ends here).
   bool beginExplosion(bool noticeZones);
   /// The node-zone notice of an explosion (not in a preview).
   void noticeNodeZones() const;
   void playAtGrenade(const char* sound) const;
   void startTrail();
};

class FlashBang : public Grenade
{
   typedef Grenade Parent;

public:
   FlashBang();
   bool launch(const LaunchRecord& record) override;
   void explode() override;
   void copyTo(ObjectBase* other) const override;

   F32 disorientValue = 0.0f;
};

/// Rolls to a stop, arms, and then explodes when a moving unit comes within its trigger radius.
class ThrownMine : public Grenade
{
   typedef Grenade Parent;

public:
   ThrownMine();
   bool launch(const LaunchRecord& record) override;
   void tick() override;
   void copyTo(ObjectBase* other) const override;
   /// Rolls until the mine stands still; answers 0.
   S32 simulateFlight(const LaunchRecord& record) override;

   F32 triggerRadius = 0.0f;
   bool armed = false;
};

/// Smoke and gas grenades leave a cloud (the area the blast reaches, walls stopping it) for a
/// time; the gas kills every unit inside. Their record adds whether the cloud is placed and its
/// blast radius.
class CloudGrenade : public Grenade
{
   typedef Grenade Parent;

public:
   void tick() override;
   void explode() override;
   void write(Stream& stream) const override;
   /// A placed cloud read from a level lasts for ever and is there at once.
   bool read(Stream& stream, S32 version) override;
   void copyTo(ObjectBase* other) const override;

   F32 cloudStartTime = -1.0f;
   /// Milliseconds the cloud lasts; -1 for ever.
   F32 cloudDuration = 5000.0f;
   PolygonSet cloud;
   PFXInstanceHandle cloudHandle;

protected:
   CloudGrenade();
   bool isToxic() const { return objectType == OT_ToxicGasGrenade; }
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

/// A proximity mine, laid by a unit or placed by the level. Once live (its timer past 2000 ms) it
/// explodes when a unit that moved this tick comes within its trigger radius and sees it. Its
/// hit tests use its area: what the mine sees within its radius.
class Mine : public GameProjectile
{
   typedef GameProjectile Parent;

public:
   Mine();
   bool launch(const LaunchRecord& record) override;
   void tick() override;
   void detonateByExplosion(GameExplosion* explosion, SegmentHit* hit, TurnState* state) override;
   bool containsPoint(const Point2F& point) const override;
   bool withinRadius(const Point2F& point, F32 radius, SegmentHit& hit) override;
   bool intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit) override;
   bool usesBaseSegmentTest() const override { return false; }
   void setRotation(F32 degrees) override;
   void setScale(const Point2F& value) override;
   void copyTo(ObjectBase* other) const override;
   /// Per frame: the mine's effect placed with its area as the effect's volume, and its debug
   /// outlines while "gDebugPlans" is set (through smDisplayHook, the display's).
   void updateDisplay() override;
   static inline void (*smDisplayHook)(Mine& mine) = nullptr;

   /// The area seen from the mine within the blast radius (or the trigger radius).
   void buildArea(bool useBlastRadius);
   void explode();

   F32 blastRadius = 100.0f;
   /// Milliseconds since laying; a placed mine starts live.
   F32 armedTimer = 5000.0f;
   PFXInstanceHandle effectHandle;
   PFXInstanceHandle secondHandle;
   PolygonSet area;
   /// Units of the mine's own team do not set it off.
   bool friendOrFoe = false;
   F32 triggerRadius = 50.0f;
};

class TripWire : public GameProjectile
{
   typedef GameProjectile Parent;

public:
   TripWire();
   /// A moving unit crossing the wire raises the alarm and the wire goes.
   void tick() override;
   void copyTo(ObjectBase* other) const override;
   bool launch(const LaunchRecord&) override { return false; }

   /// The zone the wire was made from (owned by the encounter).
   GameTrigger* owningZone = nullptr;
};
