#pragma once

// The path managers keep the knot lists of the level's motion paths by path id. The server's is
// filled from the mission's Path groups and sends every path to each client that joins (the first
// event clearing the client's old paths) and every later change by id; the client's is filled from
// those events and is saved into and restored from demo recordings (positions and timings only).

#include "math/mPoint3.h"
#include "math/mQuat.h"
#include "sim/netEvent.h"

class BitStream;
class NetConnection;

class PathManager
{
public:
   struct PathEntry
   {
      U32 totalTime = 0;
      Vector<Point3F> positions;
      Vector<RotationQuatF> rotations;
      Vector<U32> smoothingTypes;
      Vector<U32> msToNext;
   };

   explicit PathManager(bool isServer);
   ~PathManager();
   PathManager(const PathManager&) = delete;
   PathManager& operator=(const PathManager&) = delete;

   /// The two managers of the "PathManager" module; null outside its life.
   static PathManager* client();
   static PathManager* server();
   /// Creates or deletes both (the module does this; tests may too).
   static void createManagers();
   static void destroyManagers();

   bool isServer() const { return mIsServer; }
   U32 pathCount() const { return mPaths.size(); }
   const PathEntry& pathAt(U32 id) const { return *mPaths[id]; }

   /// The index of a new, empty entry.
   U32 allocatePathId();
   /// Stores the knots of path 'id' and sends them to every client that has its path set.
   void updatePath(U32 id, const Vector<Point3F>& positions, const Vector<RotationQuatF>& rotations,
                   const Vector<U32>& msToNext, const Vector<U32>& smoothingTypes);
   void transmitPath(U32 id);
   /// Posts every path to the connection, in id order, the first one clearing the client's paths.
   void transmitPaths(NetConnection* connection);
   void clearPaths();

   /// Replaces entry 'index' or appends it when 'index' is the count; false for a larger index.
   bool storePath(U32 index, const PathEntry& entry);

   /// The demo start-state block: positions and timings of every path.
   bool writeState(BitStream* stream) const;
   /// Reads a block written by writeState; false (and no paths) when it is malformed.
   bool readState(BitStream* stream);

private:
   Vector<PathEntry*> mPaths;
   bool mIsServer;
};

/// Carries one path from the server's manager to the client's.
class PathManagerEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(PathManagerEvent);

   /// Bytes one knot takes on the wire: seven floats and two 32-bit values.
   static const U32 KnotBytes = 36;

   PathManagerEvent() = default;

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;

   U32 pathIndex = 0;
   bool clearPaths = false;
   PathManager::PathEntry path;
};
