// DebrisData: repairs, references received as ids, the shape's preload and the network form.

#include "gameObjects/effects/effectData.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/resourceManager.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/effectStream.h"
#include "gameObjects/effects/effectText.h"
#include "gameObjects/effects/particleEmitterData.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

using EffectText::nameOf;

// Both names start on one interned string, so neither pointer is null before a field or a packet
// sets it. unpackData stores interned strings too.
DebrisData::DebrisData()
{
   shapeName = gInternTable->intern("");
   textureName = shapeName;
}

DebrisData::~DebrisData() = default;

// The order matters: ids left by unpackData become pointers, the deletion watch is set on those
// pointers, and then field values are repaired. A bad id or an out-of-range value is logged and
// the add goes on; here only a failing Parent::onAdd makes it return false.
bool DebrisData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   for (S32 i = 0; i < EmitterCount; i++)
      if (!EffectStream::resolve(emitterList[i], emitterIdList[i]))
         Con::errorPrintf("DebrisData::onAdd: Invalid packet, bad datablockId(emitter): 0x%x",
                          emitterIdList[i]);
   if (!EffectStream::resolve(explosion, explosionId))
      Con::errorPrintf("DebrisData::onAdd: Invalid packet, bad datablockId(explosion): 0x%x", explosionId);
   // Has to follow the resolve calls, because the watch list is built from the pointers as they
   // stand at this moment.
   watchReferences();

   const char* name = nameOf(this);
   // A velocity of 5 with a variance of 8 gives a variance of 5. With velocity 0, a positive
   // variance drops to 0.
   if (velocityVariance > velocity)
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: velocityVariance invalid", name);
      velocityVariance = velocity;
   }
   if (friction < -10.0f || friction > 10.0f)
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: friction invalid", name);
      friction = 0.2f;
   }
   if (elasticity < -10.0f || elasticity > 10.0f)
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: elasticity invalid", name);
      elasticity = 0.2f;
   }
   if (lifetime < 0.0f || lifetime > 1000.0f)
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: lifetime invalid", name);
      lifetime = 3.0f;
   }
   // Compared with the lifetime after its own repair: a lifetime of 2000 has just become 3, so a
   // variance of 5 is now too large and becomes 0.
   if (lifetimeVariance < 0.0f || lifetimeVariance > lifetime)
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: lifetimeVariance invalid", name);
      lifetimeVariance = 0.0f;
   }
   // The cast folds both bounds into one test: -1 turns into 4294967295, exceeds 10000 and is
   // replaced by 3, while 0 and 10000 pass.
   if (U32(numBounces) > 10000)
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: numBounces invalid", name);
      numBounces = 3;
   }
   // Needs the repaired numBounces. With 3 bounces a variance of 3 stays, 4 becomes 0, and a
   // negative one wraps to a huge value and becomes 0 as well.
   if (U32(bounceVariance) > U32(numBounces))
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: bounceVariance invalid", name);
      bounceVariance = 0;
   }
   // A minimum of 300 with a maximum of 100 becomes 99, one degree per second below the maximum.
   if (minSpinSpeed < -10000.0f || minSpinSpeed > 10000.0f || minSpinSpeed > maxSpinSpeed)
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: minSpinSpeed invalid", name);
      minSpinSpeed = maxSpinSpeed - 1.0f;
   }
   if (maxSpinSpeed < -10000.0f || maxSpinSpeed > 10000.0f)
   {
      Con::warnPrintf("DebrisData(%s)::onAdd: maxSpinSpeed invalid", name);
      maxSpinSpeed = 0.0f;
   }
   return true;
}

// The server stops after the parent's preload and never loads the shape here. On a client, a piece
// without a shape name also succeeds.
bool DebrisData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (server)
      return true;
   watchReferences();
   // The pointer test makes a repeated preload cheap: a shape that is already held is neither
   // loaded nor instanced again.
   if (shapeName && shapeName[0] && !shape.getPointer())
   {
      // A client loads only what a server may name: a servable file of the game volume.
      String path(shapeName);
      // For a name that is not servable no load is tried; shape stays null and the error below is
      // the same as for a file that fails to load.
      if (NetConnection::servableFilePath(shapeName, path))
         shape = ResourceManager::instance().loadResource(Korvex::Path(path));
      if (!shape.getPointer())
      {
         errorText = String::formatted("DebrisData::load: Couldn't load shape \"%s\"", shapeName);
         return false;
      }
      // A throw-away instance loads the shape's materials now rather than at the first piece.
      delete new TSShapeInstance(shape, true);
   }
   return true;
}

// The array names both emitter slots by hand and passes a count of 3, so a change to EmitterCount
// has to be carried over here.
void DebrisData::watchReferences()
{
   SimObject* const references[] = {emitterList[0], emitterList[1], explosion};
   EffectStream::watchReferences(this, references, 3);
}

void DebrisData::onWatchedObjectDeleted(SimObject* object)
{
   // There is no early exit because one emitter may fill both slots, and each must be cleared. The
   // loop variable is a reference to the pointer, so the assignment reaches the member itself.
   for (ParticleEmitterData*& emitter : emitterList)
      if (object == emitter)
         emitter = nullptr;
   if (object == explosion)
      explosion = nullptr;
   Parent::onWatchedObjectDeleted(object);
}

// --- network form ----------------------------------------------------------------------------------

void DebrisData::packData(BitStream* stream)
{
   // The form has no field tags: unpackData must read the same widths in the same order, so a
   // field added here needs its read at the same place there.
   Parent::packData(stream);
   stream->writeF32(elasticity);
   stream->writeF32(friction);
   stream->writeU32(U32(numBounces));
   stream->writeU32(U32(bounceVariance));
   stream->writeF32(minSpinSpeed);
   stream->writeF32(maxSpinSpeed);
   for (bool flag : {explodeOnMaxBounce, staticOnMaxBounce, snapOnMaxBounce})
      stream->writeByte(U8(flag ? 1 : 0));
   stream->writeF32(lifetime);
   stream->writeF32(lifetimeVariance);
   stream->writeF32(velocity);
   stream->writeF32(velocityVariance);
   stream->writeByte(U8(fade ? 1 : 0));
   stream->writeByte(U8(useRadiusMass ? 1 : 0));
   stream->writeF32(baseRadius);
   stream->writeF32(gravModifier);
   stream->writeF32(terminalVelocity);
   stream->writeByte(U8(ignoreWater ? 1 : 0));
   NetConnection::writeFileName(stream, textureName);
   NetConnection::writeFileName(stream, shapeName);
   // idOf gets both the pointer and the id kept from a packet, the two forms in which this class
   // holds a reference.
   for (S32 i = 0; i < EmitterCount; i++)
      EffectStream::writeDataBlockId(stream, EffectStream::idOf(emitterList[i], emitterIdList[i]));
   EffectStream::writeDataBlockId(stream, EffectStream::idOf(explosion, explosionId));
}

// Only ids are stored for the emitters and the explosion; finding the objects and repairing the
// values is left to onAdd.
void DebrisData::unpackData(BitStream* stream)
{
   using EffectStream::readFloat;
   Parent::unpackData(stream);
   auto readFlag = [stream]()
   {
      // Starting from 0 means the flag is false if the read leaves the byte untouched. Any
      // non-zero byte counts as true.
      U8 byte = 0;
      stream->readByte(byte);
      return byte != 0;
   };
   elasticity = readFloat(stream, 0.3f);
   friction = readFloat(stream, 0.2f);
   stream->readU32(numBounces);
   stream->readU32(bounceVariance);
   minSpinSpeed = readFloat(stream, 0.0f);
   maxSpinSpeed = readFloat(stream, 0.0f);
   explodeOnMaxBounce = readFlag();
   staticOnMaxBounce = readFlag();
   snapOnMaxBounce = readFlag();
   lifetime = readFloat(stream, 3.0f);
   lifetimeVariance = readFloat(stream, 0.0f);
   velocity = readFloat(stream, 0.0f);
   velocityVariance = readFloat(stream, 0.0f);
   fade = readFlag();
   useRadiusMass = readFlag();
   baseRadius = readFloat(stream, 1.0f);
   gravModifier = readFloat(stream, 1.0f);
   terminalVelocity = readFloat(stream, 0.0f);
   ignoreWater = readFlag();
   textureName = stream->readInternedString();
   shapeName = stream->readInternedString();
   for (S32 i = 0; i < EmitterCount; i++)
      emitterIdList[i] = EffectStream::readDataBlockId(stream, emitterIdList[i]);
   explosionId = EffectStream::readDataBlockId(stream, 0);
}
