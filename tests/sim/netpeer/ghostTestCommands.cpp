// Ghosting for the scripts and tests of the network tests: a small replicated class and the
// script faces that the game's connection class would give.
//
//    GhostTestObject                   a ghostable object with the fields tag, a and b; 'a' travels
//                                      under state bit 1, 'b' under bit 2
//    %c.startGhostingTest(%scope)      makes the connection send ghosts, scoped by %scope (may be
//                                      empty), and starts a ghosting period
//    %c.stopGhostingTest()             %c.receiveGhostsTest()  (the client's end)
//    ghostTestChange(%round)           changes every server GhostTestObject: 'a' always, 'b' of
//                                      every third
//    ghostTestDigest(%ghosts)          "<count> <digest>" over the ghosts (1) or the server
//                                      objects (0), in tag order

#include "sim/netpeer/ghostTestCommands.h"

#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netpeer/testNetConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

IMPLEMENT_CO_NETOBJECT_V1(GhostTestObject);

namespace
{
std::vector<GhostTestObject*>& liveObjects()
{
   static std::vector<GhostTestObject*> objects;
   return objects;
}
} // namespace

GhostTestObject::GhostTestObject()
{
   addNetFlags(Ghostable);
   liveObjects().push_back(this);
}

GhostTestObject::~GhostTestObject()
{
   std::vector<GhostTestObject*>& objects = liveObjects();
   objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
}

S32 GhostTestObject::failingRegistrations = 0;
bool GhostTestObject::lastRefusalAfterDownload = false;

bool GhostTestObject::onAdd()
{
   if (failingRegistrations > 0)
   {
      failingRegistrations--;
      lastRefusalAfterDownload = NetConnection::isRegisteringAfterDownload();
      return false;
   }
   return Parent::onAdd();
}

void GhostTestObject::initPersistFields()
{
   registerField("tag", TypeS32, Offset(mTag, GhostTestObject));
   registerField("a", TypeS32, Offset(mA, GhostTestObject));
   registerField("b", TypeS32, Offset(mB, GhostTestObject));
   Parent::initPersistFields();
}

void GhostTestObject::change(S32 round)
{
   mA = mTag * 1000 + round;
   U32 bits = ABit;
   if ((mTag + round) % 3 == 0)
   {
      mB = round;
      bits |= BBit;
   }
   markDirtyBits(bits);
}

U32 GhostTestObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   if (stream->putFlag(mask & ABit))
   {
      stream->writeIntBits(U32(mTag), 16);
      stream->writeIntBits(U32(mA), 32);
   }
   if (stream->putFlag(mask & BBit))
      stream->writeIntBits(U32(mB), 32);
   return 0;
}

void GhostTestObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   if (stream->getFlag())
   {
      mTag = S32(stream->readIntBits(16));
      mA = S32(stream->readIntBits(32));
   }
   if (stream->getFlag())
      mB = S32(stream->readIntBits(32));
}

std::string GhostTestObject::digest(bool ghosts)
{
   std::vector<GhostTestObject*> objects;
   for (GhostTestObject* object : liveObjects())
      if (object->isGhost() == ghosts && object->isProperlyAdded())
         objects.push_back(object);
   std::sort(objects.begin(), objects.end(),
             [](const GhostTestObject* x, const GhostTestObject* y) { return x->mTag < y->mTag; });
   U64 hash = 1469598103934665603ull;
   for (const GhostTestObject* object : objects)
      for (S32 value : {object->mTag, object->mA, object->mB})
         hash = (hash ^ U32(value)) * 1099511628211ull;
   char text[64];
   std::snprintf(text, sizeof(text), "%zu %016llx", objects.size(), static_cast<unsigned long long>(hash));
   return text;
}

ConsoleMethod(TestNetConnection, startGhostingTest, void, 2, 3, "([scopeObject])")
{
   object->enableGhostingTo(true);
   if (argc > 2)
      object->assignScopeObject(Sim::lookupObjectOf<NetObject>(argv[2]));
   object->startGhosting();
}

ConsoleMethod(TestNetConnection, stopGhostingTest, void, 2, 2, "()")
{
   object->stopGhosting();
}

ConsoleMethod(TestNetConnection, receiveGhostsTest, void, 2, 2, "()")
{
   object->enableGhostingFrom(true);
}

ConsoleFunction(ghostTestChange, void, 2, 2, "(round)")
{
   const S32 round = S32(std::strtol(argv[1], nullptr, 10));
   for (GhostTestObject* object : liveObjects())
      if (object->isServerObject() && object->isProperlyAdded())
         object->change(round);
}

ConsoleFunction(ghostTestDigest, const char*, 2, 2, "(ghosts)")
{
   return Con::cstringToReturnBuffer(GhostTestObject::digest(std::atoi(argv[1]) != 0).c_str());
}
