/*
 * Keeps the motion paths of the server and of the client, and carries them from one to the other.
 * updatePath stores a path in the server's manager and queues a PathManagerEvent for the clients
 * already served; a connection that still needs the full set gets it through transmitPaths. On the
 * receiving side the event is unpacked and stored in the client's manager. A path's id is its
 * index on both sides, so events have to be applied in the order they were queued. The client's
 * paths can also be written to a demo's start state and read back from it.
 */
#include "scene/pathManager.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/module.h"
#include "core/stream/bitStream.h"
#include "platform/platformAssert.h"
#include "sim/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(PathManagerEvent, NetEvent::DirectionServerToClient);
DefineNetEventCreateExport(PathManagerEvent);
ConsoleDocClass(PathManagerEvent, "@brief Sends one motion path to a client.\n\nFor internal use only.");

namespace
{
PathManager* gClientPathManager = nullptr;
PathManager* gServerPathManager = nullptr;

/// Bytes one knot takes in a demo's start state: a position and the time to the next knot.
const U32 kDemoKnotBytes = 16;

void transmitPathsTo(NetConnection* connection)
{
   if (gServerPathManager)
      gServerPathManager->transmitPaths(connection);
}

/// A demo's start state carries the client instance's paths.
bool writeClientPaths(BitStream* stream)
{
   // Without a client manager nothing is written and the result is false.
   return gClientPathManager && gClientPathManager->writeState(stream);
}

/// Without a client instance the block is still read through, so the rest of the state follows.
bool readClientPaths(BitStream* stream)
{
   if (gClientPathManager)
      return gClientPathManager->readState(stream);
   PathManager discarded(false);
   return discarded.readState(stream);
}

// The bool exists so that the comma expression runs during static initialisation. The hooks are
// thus set before the module creates the managers, and both functions have to cope with a null
// gClientPathManager.
const bool sDemoHooksInstalled = (NetConnection::smWriteDemoPaths = writeClientPaths,
                                  NetConnection::smReadDemoPaths = readClientPaths, true);

class PathManagerModule : public Module
{
public:
   PathManagerModule() { addDependency(ModeInitialize, DependencyAfter, "Sim"); }
   const char* moduleName() const override { return "PathManager"; }
   void initialize() override { PathManager::createManagers(); }
   void shutdown() override { PathManager::destroyManagers(); }
};
PathManagerModule gPathManagerModule;

/// Whole knots the stream can still hold, at 'bytes' each.
U32 knotsThatFit(const BitStream* stream, U32 bytes)
{
   return U32(stream->readRoomBits()) / (bytes * 8);
}
} // namespace

PathManager::PathManager(bool isServer) : mIsServer(isServer) {}

PathManager::~PathManager()
{
   clearPaths();
}

PathManager* PathManager::client()
{
   return gClientPathManager;
}

PathManager* PathManager::server()
{
   return gServerPathManager;
}

// A repeated call keeps the managers that exist, along with their paths.
void PathManager::createManagers()
{
   if (!gClientPathManager)
      gClientPathManager = new PathManager(false);
   if (!gServerPathManager)
      gServerPathManager = new PathManager(true);
   NetConnection::setPathTransmitter(&transmitPathsTo);
}

void PathManager::destroyManagers()
{
   // The transmitter is unhooked before the managers go, so that no connection calls into them
   // during the teardown.
   NetConnection::setPathTransmitter(nullptr);
   delete gClientPathManager;
   gClientPathManager = nullptr;
   delete gServerPathManager;
   gServerPathManager = nullptr;
}

// The id is the index of the new, empty entry. Entries are never removed singly, so an id holds
// until clearPaths, after which numbering starts at 0 again. Nothing is sent until updatePath
// fills the entry.
U32 PathManager::allocatePathId()
{
   mPaths.push_back(new PathEntry());
   return mPaths.size() - 1;
}

// Replaces the whole path and sends it at once; an unknown id is ignored. The number of positions
// decides how many knots are sent, and the other lists may be shorter. A client already served
// accepts only an id it holds or the next free one, so new ids have to be updated in the order
// they were allocated.
void PathManager::updatePath(U32 id, const Vector<Point3F>& positions, const Vector<RotationQuatF>& rotations,
                             const Vector<U32>& msToNext, const Vector<U32>& smoothingTypes)
{
   AssertFatal(mIsServer, "PathManager::updatePath - only the server's manager takes paths from the mission");
   if (id >= mPaths.size())
      return;
   PathEntry& entry = *mPaths[id];
   entry.positions = positions;
   entry.rotations = rotations;
   entry.msToNext = msToNext;
   entry.smoothingTypes = smoothingTypes;
   // Reset first, as the entry may hold the sum of an earlier update. Times of 500, 1500 and 0 ms
   // give 2000.
   entry.totalTime = 0;
   for (U32 time : msToNext)
      entry.totalTime += time;
   transmitPath(id);
}

void PathManager::transmitPath(U32 id)
{
   SimGroup* clients = Sim::getClientGroup();
   if (!clients || id >= mPaths.size())
      return;
   for (U32 i = 0; i < clients->size(); i++)
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(clients->at(i));
      // Members of the group that are not connections are passed over, and so are connections not
      // yet served: they get this path with the full set from transmitPaths.
      if (!connection || !connection->pathsSent())
         continue;
      PathManagerEvent* event = new PathManagerEvent();
      event->pathIndex = id;
      event->clearPaths = false;
      // The event carries its own copy, so a later change or clearPaths does not touch what is
      // already queued.
      event->path = *mPaths[id];
      connection->queueNetEvent(event);
   }
}

void PathManager::transmitPaths(NetConnection* connection)
{
   for (U32 id = 0; id < mPaths.size(); id++)
   {
      PathManagerEvent* event = new PathManagerEvent();
      event->pathIndex = id;
      // Only the first event clears, so the client drops its old set once and then appends ids 0,
      // 1, 2 and so on. Without any paths no event is sent and nothing is cleared.
      event->clearPaths = id == 0;
      event->path = *mPaths[id];
      connection->queueNetEvent(event);
   }
}

// Deletes the entries and with them every id given out. It sends nothing, so the other side keeps
// its paths.
void PathManager::clearPaths()
{
   for (PathEntry* entry : mPaths)
      delete entry;
   mPaths.clear();
}

// Overwrites a known index or appends at the end, but never leaves a gap: with 2 paths held, index
// 1 replaces, 2 appends and 3 is refused.
bool PathManager::storePath(U32 index, const PathEntry& entry)
{
   if (index > mPaths.size())
      return false;
   if (index == mPaths.size())
      mPaths.push_back(new PathEntry(entry));
   else
      *mPaths[index] = entry;
   return true;
}

// The layout is a path count, then for each path its total time, knot count and knots. One path
// with 3 knots takes 4 + 8 + 48 = 60 bytes. Rotations and smoothing types are not written. Any
// change here has to be mirrored in readState and kDemoKnotBytes.
bool PathManager::writeState(BitStream* stream) const
{
   // A growable stream (a demo's start state) makes room for every knot.
   ResizeBitStream* growable = dynamic_cast<ResizeBitStream*>(stream);
   stream->writeU32(mPaths.size());
   for (const PathEntry* entry : mPaths)
   {
      stream->writeU32(entry->totalTime);
      stream->writeU32(entry->positions.size());
      for (U32 k = 0; k < entry->positions.size(); k++)
      {
         if (growable)
            growable->ensureRoom();
         stream->writeF32(entry->positions[k].x);
         stream->writeF32(entry->positions[k].y);
         stream->writeF32(entry->positions[k].z);
         // A knot without a time of its own is written with 0, so that each knot keeps its fixed
         // size.
         stream->writeU32(k < entry->msToNext.size() ? entry->msToNext[k] : 0u);
      }
   }
   return !stream->hasError();
}

// The old paths go first, so any failure leaves the manager empty rather than half filled.
// Rotations and smoothing types stay empty in the paths read.
bool PathManager::readState(BitStream* stream)
{
   clearPaths();
   U32 count = 0;
   stream->readU32(count);
   // Each path takes at least its total time and knot count: a larger count is not a demo's.
   if (stream->hasError() || count > knotsThatFit(stream, 8))
   {
      Con::errorPrintf("PathManager::readState - the demo's path block is damaged");
      return false;
   }
   for (U32 i = 0; i < count; i++)
   {
      PathEntry* entry = new PathEntry();
      // The entry joins the list before it is read, so clearPaths also frees it when the block
      // turns out to be damaged.
      mPaths.push_back(entry);
      U32 knots = 0;
      stream->readU32(entry->totalTime);
      stream->readU32(knots);
      // Checked before the lists are sized, so a damaged count cannot ask for a huge allocation.
      if (stream->hasError() || knots > knotsThatFit(stream, kDemoKnotBytes))
      {
         Con::errorPrintf("PathManager::readState - the demo's path block is damaged");
         clearPaths();
         return false;
      }
      entry->positions.setSize(knots);
      entry->msToNext.setSize(knots);
      for (U32 k = 0; k < knots; k++)
      {
         stream->readF32(entry->positions[k].x);
         stream->readF32(entry->positions[k].y);
         stream->readF32(entry->positions[k].z);
         stream->readU32(entry->msToNext[k]);
      }
   }
   if (stream->hasError())
   {
      clearPaths();
      return false;
   }
   return true;
}

// --- the event -----------------------------------------------------------------------------------------

void PathManagerEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeU32(pathIndex);
   stream->putFlag(clearPaths);
   stream->writeU32(path.totalTime);
   const U32 knots = path.positions.size();
   stream->writeU32(knots);
   for (U32 k = 0; k < knots; k++)
   {
      const RotationQuatF rotation = k < path.rotations.size() ? path.rotations[k] : RotationQuatF();
      stream->writeF32(path.positions[k].x);
      stream->writeF32(path.positions[k].y);
      stream->writeF32(path.positions[k].z);
      stream->writeF32(rotation.x);
      stream->writeF32(rotation.y);
      stream->writeF32(rotation.z);
      stream->writeF32(rotation.w);
      stream->writeU32(k < path.msToNext.size() ? path.msToNext[k] : 0u);
      stream->writeU32(k < path.smoothingTypes.size() ? path.smoothingTypes[k] : 0u);
   }
}

void PathManagerEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->readU32(pathIndex);
   clearPaths = stream->getFlag();
   stream->readU32(path.totalTime);
   U32 knots = 0;
   stream->readU32(knots);
   // A count the rest of the packet cannot hold comes from a damaged or hostile packet.
   if (stream->hasError() || knots > knotsThatFit(stream, KnotBytes))
   {
      // Returns before the lists are sized, so the path keeps no knots from this packet.
      NetConnection::recordPacketError("Invalid packet from server.");
      return;
   }
   path.positions.setSize(knots);
   path.rotations.setSize(knots);
   path.msToNext.setSize(knots);
   path.smoothingTypes.setSize(knots);
   for (U32 k = 0; k < knots; k++)
   {
      stream->readF32(path.positions[k].x);
      stream->readF32(path.positions[k].y);
      stream->readF32(path.positions[k].z);
      stream->readF32(path.rotations[k].x);
      stream->readF32(path.rotations[k].y);
      stream->readF32(path.rotations[k].z);
      stream->readF32(path.rotations[k].w);
      stream->readU32(path.msToNext[k]);
      stream->readU32(path.smoothingTypes[k]);
   }
}

void PathManagerEvent::applyOnReceiver(NetConnection*)
{
   PathManager* manager = PathManager::client();
   if (!manager)
      return;
   // Clearing has to precede storing. If the client held 5 paths and a new set of 3 only overwrote
   // the first ones, the old paths 3 and 4 would remain.
   if (clearPaths)
      manager->clearPaths();
   // The server sends paths in id order, so an index past the end cannot come from it.
   if (!manager->storePath(pathIndex, path))
      NetConnection::recordPacketError("Invalid packet from server.");
}

// --- script face ---------------------------------------------------------------------------------------

// clang-format off
DefineConsoleFunction(clearClientPaths, void, (), , "")
{
   if (PathManager* manager = PathManager::client())
      manager->clearPaths();
}

DefineConsoleFunction(clearServerPaths, void, (), , "")
{
   // Clears the server's list alone: clients are not told, and the next allocated id is 0.
   if (PathManager* manager = PathManager::server())
      manager->clearPaths();
}
// clang-format on
