#pragma once

// What a server sends of explosions, debris and the physics objects, as a client reads it. The
// first input byte picks the form (modulo 9):
//    0..3: the datablock stream of ExplosionData, DebrisData, PhysicsShapeData or
//          PhysicsDebrisData, registered (onAdd) and preloaded as a client does;
//    4:    a RadialImpulseEvent's body, read and acted on;
//    5:    a PhysicsShape's update read into a client shape of a fixture datablock, which then
//          registers and runs a second;
//    6:    the datablock stream of LightningData, likewise;
//    7:    a LightningStrikeEvent's body, read and acted on;
//    8:    a Lightning update read into a client storm of a fixture datablock, which then
//          registers, strikes and runs two seconds;
// the rest is the bit stream. The test physics plug-in is installed throughout, so that the
// physics datablocks and the shape do their real work. Every input is used or refused: a
// datablock keeps at most four keys and finite floats, a shape keeps a finite state. Shared by
// the fuzz target and the fixed-seed mutation test.

#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "fuzzReadSupport.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/lightning.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/physics/physicsData.h"
#include "gameObjects/physics/physicsForce.h"
#include "gameObjects/physics/physicsShape.h"
#include "gameObjects/physics/testPhysicsPlugin.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace BurstDataCheck
{
/// Ids of the fixture datablocks of the shape and storm updates.
constexpr SimObjectId ShapeDataId = 920;
constexpr SimObjectId LightningDataId = 921;

inline bool gBroken = false;
/// Inputs that were used rather than refused.
inline U32 gUsed = 0;

/// The line of the first check that failed, for the failure message.
inline int gBrokenLine = 0;

inline void check(bool condition, int line = __builtin_LINE())
{
   if (!condition && !gBroken)
   {
      gBroken = true;
      gBrokenLine = line;
   }
}

inline PhysicsTest::Plugin& plugin()
{
   static PhysicsTest::Plugin made;
   return made;
}

/// The plug-in and the shape fixture datablock (a collision of the test plug-in, no shape file).
inline void makeFixtures()
{
   PhysicsPlugin::setCurrent(&plugin());
   if (Sim::objectById(ShapeDataId))
      return;
   PhysicsShapeData* data = new PhysicsShapeData();
   data->collision.reset(plugin().createCollision());
   data->registerWithSimAsId(ShapeDataId);
   LightningData* storm = new LightningData();
   storm->registerWithSimAsId(LightningDataId);
}

using FuzzRead::connection;

inline bool finite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

inline void checkBody(const PhysicsBodySettings& body)
{
   for (F32 value : {body.mass, body.friction, body.staticFriction, body.restitution, body.linearDamping,
                     body.angularDamping, body.linearSleepThreshold, body.angularSleepThreshold,
                     body.waterDampingScale, body.buoyancyDensity})
      check(std::isfinite(value));
}

inline void checkDataBlock(SimDataBlock* block)
{
   if (ExplosionData* explosion = dynamic_cast<ExplosionData*>(block))
   {
      check(explosion->sentKeyCount() <= ExplosionData::KeyCount);
      check(std::isfinite(explosion->particleRadius) && std::isfinite(explosion->offset));
      check(explosion->debrisNumVariance >= 0 && explosion->delayVariance >= 0);
   }
   if (DebrisData* debris = dynamic_cast<DebrisData*>(block))
      check(std::isfinite(debris->elasticity) && std::isfinite(debris->lifetime) && debris->lifetime >= 0.0f);
   if (PhysicsShapeData* shape = dynamic_cast<PhysicsShapeData*>(block))
   {
      checkBody(shape->body);
      check(shape->simType >= 0 && shape->simType < 8);
   }
   if (LightningData* storm = dynamic_cast<LightningData*>(block))
      check(storm->numThunders <= LightningData::MaxThunders);
   if (PhysicsDebrisData* debris = dynamic_cast<PhysicsDebrisData*>(block))
   {
      checkBody(debris->body);
      check(std::isfinite(debris->lifetime) && std::isfinite(debris->lifetimeVariance));
   }
}

inline SimDataBlock* makeDataBlock(U32 kind)
{
   switch (kind)
   {
   case 0:
      return new ExplosionData();
   case 1:
      return new DebrisData();
   case 2:
      return new PhysicsShapeData();
   case 3:
      return new PhysicsDebrisData();
   default:
      return new LightningData();
   }
}

inline void readDataBlock(U32 kind, BitStream& stream)
{
   FuzzRead::dataBlock(
       makeDataBlock(kind), stream, [](SimDataBlock*) { gUsed++; }, checkDataBlock);
}

inline void readImpulse(BitStream& stream)
{
   RadialImpulseEvent event;
   event.unpack(nullptr, &stream);
   if (event.isIgnored())
      return;
   check(finite(event.origin()) && std::fabs(event.radius()) <= RadialImpulseEvent::MaxRadius);
   gUsed++;
   event.applyOnReceiver(nullptr);
}

inline void readShapeUpdate(BitStream& stream)
{
   PhysicsShape* shape = new PhysicsShape();
   shape->assignDataBlock(dynamic_cast<GameBaseData*>(Sim::objectById(ShapeDataId)));
   if (!FuzzRead::ghostUpdate(shape, connection(), stream))
      return;
   gUsed++;
   SimObjectPtr<PhysicsShape> held(shape);
   for (U32 tick = 0; tick < 31 && !held.isNull(); tick++)
   {
      plugin().world("client").step(0.032f);
      shape->tickStep(nullptr);
      shape->interpolateStep(0.5f);
      shape->advanceFrame(0.032f);
   }
   if (!held.isNull())
   {
      check(finite(shape->state().position));
      shape->deleteObject();
   }
}

inline void readStrike(BitStream& stream)
{
   LightningStrikeEvent event;
   event.unpack(connection(), &stream);
   if (stream.hasError())
      return;
   check(event.fractionX() >= 0.0f && event.fractionX() <= 1.0f);
   gUsed++;
   event.applyOnReceiver(connection());
}

inline void readStormUpdate(BitStream& stream)
{
   Lightning* storm = new Lightning();
   storm->becomeGhost(0);
   storm->assignDataBlock(dynamic_cast<GameBaseData*>(Sim::objectById(LightningDataId)));
   if (!FuzzRead::ghostUpdate(storm, connection(), stream))
      return;
   gUsed++;
   check(finite(storm->getScale()) && finite(storm->transformRef().getPosition()));
   storm->performStrike(0.5f, 0.5f, nullptr);
   struct Counting : BoltStripSink
   {
      U32 vertices = 0;
      void start(U32) override {}
      void vertex(F32, F32, const Point3F&) override { vertices++; }
      void finish() override {}
   } strips;
   for (U32 frame = 0; frame < 20; frame++)
   {
      storm->advanceFrame(0.1f);
      storm->drawStrikes(Point3F(0, 0, 0), strips);
   }
   check(storm->strikes().empty());
   storm->deleteObject();
}

/// Reads one input; false when an invariant broke.
inline bool run(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 4096)
      return true;
   gBroken = false;
   makeFixtures();
   std::vector<U8> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 8, 0);
   BitStream stream(bytes.data(), S32(size - 1));
   const U32 kind = data[0] % 9;
   if (kind < 4 || kind == 6)
      readDataBlock(kind, stream);
   else if (kind == 4)
      readImpulse(stream);
   else if (kind == 5)
      readShapeUpdate(stream);
   else if (kind == 7)
      readStrike(stream);
   else
      readStormUpdate(stream);
   return !gBroken;
}
} // namespace BurstDataCheck
