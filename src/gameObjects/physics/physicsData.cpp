// PhysicsShapeData and PhysicsDebrisData: loading, the live reload of the shape file and the
// network form.

#include "gameObjects/physics/physicsData.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/effectStream.h"
#include "scene/physicsPlugin.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

namespace
{
/// The object a reference names, of class T, or null.
template<class T> T* resolveReference(SimObjectRef& ref)
{
   // The text is looked up only while nothing is cached. A lookup that finds nothing leaves the
   // cache null, so the next call tries again and an object created later is still found.
   if (!ref.cached && !ref.reference.hasNoChars())
      ref.cached = Sim::lookupObject(ref.reference.chars());
   // An object of another class gives null as well, so callers need only the one test.
   return dynamic_cast<T*>(ref.cached.get());
}

// Sends the id, not the name. 11 bits hold 0 to 2047 and 0 stands for no object, so a referenced
// object needs an id from 1 to 2047 to arrive intact.
void writeReferenceId(BitStream* stream, SimObjectRef& ref)
{
   SimObject* object = resolveReference<SimObject>(ref);
   stream->writeIntBits(object ? U32(object->getId()) : 0u, PhysicsShapeData::ReferenceIdBits);
}

/// A received id is kept as the reference's text and found when the reference is used.
void readReferenceId(BitStream* stream, SimObjectRef& ref)
{
   // Id 57 becomes the text "57", which is looked up later like any other reference. The named
   // datablock may therefore arrive after this one.
   const U32 id = stream->readIntBits(PhysicsShapeData::ReferenceIdBits);
   ref.reference = id ? String::formatted("%u", id) : String();
   // Drops the object found for the earlier text; otherwise resolveReference would go on returning
   // it.
   ref.cached = nullptr;
}

/// A shape a client loads must be a servable file of the game volume; a server loads its own.
Resource<TSShape> loadShape(const char* name, bool server)
{
   String path(name);
   // A refused path gives an empty resource, which the callers' getPointer check turns into their
   // load error.
   if (!server && !NetConnection::servableFilePath(name, path))
      return Resource<TSShape>();
   return ResourceManager::instance().loadResource(Korvex::Path(path));
}
} // namespace

// --- body settings ------------------------------------------------------------------------------

void PhysicsBodySettings::pack(BitStream* stream) const
{
   // The order is the network form and has to match both lists in unpack: ten values of 32 bits,
   // 40 bytes in all.
   for (F32 value : {mass, friction, staticFriction, restitution, linearDamping, angularDamping,
                     linearSleepThreshold, angularSleepThreshold, waterDampingScale, buoyancyDensity})
      stream->writeF32(value);
}

void PhysicsBodySettings::unpack(BitStream* stream)
{
   // The fallbacks come from a fresh object, not from the current values, so a mass that is not a
   // number becomes 1 whatever it was before.
   const PhysicsBodySettings defaults;
   F32* const values[] = {&mass,
                          &friction,
                          &staticFriction,
                          &restitution,
                          &linearDamping,
                          &angularDamping,
                          &linearSleepThreshold,
                          &angularSleepThreshold,
                          &waterDampingScale,
                          &buoyancyDensity};
   const F32* const fallbacks[] = {&defaults.mass,
                                   &defaults.friction,
                                   &defaults.staticFriction,
                                   &defaults.restitution,
                                   &defaults.linearDamping,
                                   &defaults.angularDamping,
                                   &defaults.linearSleepThreshold,
                                   &defaults.angularSleepThreshold,
                                   &defaults.waterDampingScale,
                                   &defaults.buoyancyDensity};
   // 10 is the length of both arrays, which pair up by position. A new setting goes into both at
   // the same place, into pack, and into this count.
   for (U32 i = 0; i < 10; i++)
      *values[i] = EffectStream::readFloat(stream, *fallbacks[i]);
}

// --- PhysicsShapeData ---------------------------------------------------------------------------

PhysicsShapeData::PhysicsShapeData()
{
   shapeName = gInternTable->intern("");
}

PhysicsShapeData::~PhysicsShapeData()
{
   // Covers destruction without onRemove; after onRemove the flag is false and the delegate is not
   // removed again.
   if (mWatchingFiles)
      ResourceManager::instance().changedSignal().removeDelegate(this, &PhysicsShapeData::onResourceChanged);
}

bool PhysicsShapeData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The signal refers to this object from here on, so onRemove or the destructor has to
   // disconnect it before the object goes away.
   ResourceManager::instance().changedSignal().insertByOrder(this, &PhysicsShapeData::onResourceChanged,
                                                             0.5f);
   mWatchingFiles = true;
   return true;
}

void PhysicsShapeData::onRemove()
{
   if (mWatchingFiles)
      ResourceManager::instance().changedSignal().removeDelegate(this, &PhysicsShapeData::onResourceChanged);
   mWatchingFiles = false;
   Parent::onRemove();
}

PhysicsDebrisData* PhysicsShapeData::debrisData()
{
   return resolveReference<PhysicsDebrisData>(debris);
}

ExplosionData* PhysicsShapeData::explosionData()
{
   return resolveReference<ExplosionData>(explosion);
}

PhysicsShapeData* PhysicsShapeData::destroyedShapeData()
{
   return resolveReference<PhysicsShapeData>(destroyedShape);
}

bool PhysicsShapeData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (!PhysicsPlugin::current())
   {
      errorText = "PhysicsShapeData::preload - No physics plugin is active!";
      return false;
   }
   if (!shapeName || !shapeName[0])
   {
      errorText = "PhysicsShapeData::preload - No shape name defined.";
      return false;
   }
   shape = loadShape(shapeName, server);
   if (!shape.getPointer())
   {
      errorText = String::formatted("PhysicsShapeData::preload - Unable to load shape '%s'.", shapeName);
      return false;
   }
   // A repeated preload loads the shape again but keeps the collision it has; replacing that is
   // left to onResourceChanged.
   if (collision)
      return true;
   // Built at unit scale, since one collision serves every shape that uses the datablock. A null
   // result fails the preload.
   collision.reset(shape->buildColShape(false, Point3F(1.0f, 1.0f, 1.0f)));
   if (!collision)
   {
      errorText =
          String::formatted("PhysicsShapeData::preload - No collision found for shape '%s'.", shapeName);
      return false;
   }
   return true;
}

void PhysicsShapeData::onResourceChanged(const Korvex::Path& path)
{
   // The signal also reports files that belong to others, so full paths are compared and the rest
   // ignored.
   if (!shapeName || !shapeName[0] || Korvex::Path(shapeName).fullPathString() != path.fullPathString())
      return;
   // Loaded into a local first: if that fails, the datablock keeps its old shape and collision and
   // no reload signal is raised.
   Resource<TSShape> reloaded = ResourceManager::instance().loadResource(Korvex::Path(shapeName));
   if (!reloaded.getPointer())
   {
      Con::warnPrintf("PhysicsShapeData::_onResourceChanged: Could not reload %s.",
                      path.fileNamePart().chars());
      return;
   }
   // The new collision comes from the shape that is installed with it.
   std::shared_ptr<PhysicsCollision> rebuilt(
       PhysicsPlugin::current() ? reloaded->buildColShape(false, Point3F(1.0f, 1.0f, 1.0f)) : nullptr);
   // Shape and collision are swapped together and before the signal is raised, so listeners that
   // rebuild on it find a matching pair. The old collision lives on for as long as another
   // shared_ptr holds it.
   if (collision)
   {
      shape = reloaded;
      collision = rebuilt;
   }
   reloadSignal.raiseNoArgs();
}

// Besides the parent's data and the name this is 320 + 3 + 33 = 356 bits. The fields carry no
// marks in the stream, so unpackData must read them in exactly this order.
void PhysicsShapeData::packData(BitStream* stream)
{
   Parent::packData(stream);
   NetConnection::writeFileName(stream, shapeName);
   body.pack(stream);
   stream->writeIntBits(U32(simType), SimTypeBits);
   writeReferenceId(stream, debris);
   writeReferenceId(stream, explosion);
   writeReferenceId(stream, destroyedShape);
}

void PhysicsShapeData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   shapeName = stream->readInternedString();
   body.unpack(stream);
   simType = S32(stream->readIntBits(SimTypeBits));
   readReferenceId(stream, debris);
   readReferenceId(stream, explosion);
   readReferenceId(stream, destroyedShape);
}

// --- PhysicsDebrisData --------------------------------------------------------------------------

PhysicsDebrisData::PhysicsDebrisData()
{
   shapeName = gInternTable->intern("");
}

PhysicsDebrisData::~PhysicsDebrisData() = default;

bool PhysicsDebrisData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // The server stops here without loading, because debris exists only on clients. Having no shape
   // name is not an error either; such debris simply has no pieces.
   if (server || !shapeName || !shapeName[0])
      return true;
   // A shape already held is kept, which is why the script method preload clears it before it
   // calls this.
   if (!shape.getPointer())
   {
      shape = loadShape(shapeName, server);
      if (!shape.getPointer())
      {
         errorText = String::formatted("PhysicsDebrisData::load: Couldn't load shape \"%s\"", shapeName);
         return false;
      }
      // A throw-away instance loads the shape's materials now rather than with the first debris.
      delete new TSShapeInstance(shape, true);
   }
   return true;
}

void PhysicsDebrisData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->putFlag(castShadows);
   stream->writeF32(lifetime);
   stream->writeF32(lifetimeVariance);
   body.pack(stream);
   NetConnection::writeFileName(stream, shapeName);
}

void PhysicsDebrisData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   castShadows = stream->getFlag();
   // The fallbacks 5 and 0 repeat the members' defaults in the class; change both places together.
   lifetime = EffectStream::readFloat(stream, 5.0f);
   lifetimeVariance = EffectStream::readFloat(stream, 0.0f);
   body.unpack(stream);
   shapeName = stream->readInternedString();
}
