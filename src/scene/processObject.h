#pragma once

// ProcessObject: the base of every object that a process list ticks (it is a base of SceneObject
// and so of every placed object). A list keeps its objects in an intrusive ring: each object links
// to its neighbours, an unlinked object points at itself, and the list's head is a sentinel of the
// same type. Ticking objects take one 32 ms step per tick (tickStep); on the client they are also
// placed between their last two tick states and advanced by the frame time every frame.
//
// The lists themselves live with the game objects (gameObjects/processList.h); what an object needs
// of its list is the flag that asks for a reordering pass, which ProcessRing carries.
// Main thread only.

#include "platform/types.h"

class GameConnection;
class SimObject;
struct Move;

/// The part of a process list that its objects reach.
struct ProcessRing
{
   /// Set by ordered insertion and by ProcessObject::tickAfter; the next advance reorders.
   bool needsReorder = false;
   /// While the list ticks its objects in place: the object to step next (or the head). An object
   /// that leaves the ring moves it on to its successor.
   class ProcessObject* walkNext = nullptr;
   /// Counts the changes of the ring's links (objects joining, leaving, moving): a walk that
   /// remembered the ring's order knows from it whether the order still holds.
   U32 linkChanges = 0;
};

class ProcessObject
{
public:
   ProcessObject() = default;
   /// Unlinks the object from its ring.
   virtual ~ProcessObject();
   ProcessObject(const ProcessObject&) = delete;
   ProcessObject& operator=(const ProcessObject&) = delete;

   /// Stores the flag; SceneObject also moves the object into or out of the list of its side.
   virtual void enableTicking(bool on) { setTickingFlag(on); }
   /// The connection that controls the object; null here, GameBase answers its own.
   virtual GameConnection* controllingConnection() { return nullptr; }
   /// A checksum of the control state as written for 'connection'; only the low 16 bits are
   /// compared and sent.
   virtual U32 moveChecksum(GameConnection* connection) { return 0xFFFFFFFFu; }
   /// The object to tick after: nothing here, SceneObject keeps one.
   virtual void tickAfter(ProcessObject* object) {}
   virtual void clearTickAfter() {}
   virtual ProcessObject* tickAfterTarget() { return nullptr; }
   /// One 32 ms step; 'move' is null for objects no connection controls.
   virtual void tickStep(const Move* move) {}
   /// Client only, every frame: 0 is the latest tick state, towards 1 the one before.
   virtual void interpolateStep(F32 delta) {}
   /// False for a class whose interpolateStep does nothing, for the whole life of its objects: a
   /// client list's walk of an unchanged ring then passes its objects by without reading them.
   virtual bool interpolatesBetweenTicks() const { return true; }
   /// Client only, every frame: work for the elapsed real time.
   virtual void advanceFrame(F32 seconds) {}
   /// On the client's control object, for each move before it is quantised.
   virtual void prepareOutgoingMove(Move* move) {}

   // --- the ring -------------------------------------------------------------------------------
   /// Joins the neighbours and points the object at itself.
   void unlinkFromList();
   /// Links the (unlinked) object right after or right before 'node', in node's ring.
   void linkAfter(ProcessObject* node);
   void linkBefore(ProcessObject* node);
   ProcessObject* nextInList() const { return mProcessNext; }
   ProcessObject* previousInList() const { return mProcessPrevious; }
   bool isLinked() const { return mProcessNext != this; }
   /// The ring the object is linked into, or null.
   ProcessRing* ring() const { return mRing; }

   bool isTicking() const { return (mStepFlags & TickingFlag) != 0; }
   bool isGameObject() const { return mGameObject; }
   /// Ticking and no connection may control it: a list steps it with no move and asks nothing
   /// else of it. One compare, as a list's walk makes it for every object.
   bool ticksWithoutMoves() const { return mStepFlags == TickingFlag; }
   U32 orderGUID() const { return mOrderGUID; }
   void setOrderGUID(U32 guid) { mOrderGUID = guid; }
   U32 orderTag() const { return mOrderTag; }
   void setOrderTag(U32 tag) { mOrderTag = tag; }
   /// The SimObject this is part of (a scene object), or null.
   SimObject* simObject() const { return mSimObject; }

   /// Makes 'head' the sentinel of an empty ring owned by 'ring'.
   static void makeHead(ProcessObject* head, ProcessRing* ring);
   /// Moves every object of the ring headed by 'from' onto the empty ring headed by 'to', in
   /// order, in one step; the objects keep their owner.
   static void spliceRing(ProcessObject* from, ProcessObject* to);

protected:
   void setTickingFlag(bool on) { mStepFlags = on ? mStepFlags | TickingFlag : mStepFlags & ~TickingFlag; }
   /// Set by GameBase: only then does a list reach the game object behind it.
   void markGameObject() { mGameObject = true; }
   /// Set by GameBase while a connection is named as its controller: only then may a list's step
   /// of it need a move, so only then does the list ask the connection.
   void markMayBeControlled(bool on)
   {
      mStepFlags = on ? mStepFlags | MayBeControlledFlag : mStepFlags & ~MayBeControlledFlag;
   }
   SimObject* mSimObject = nullptr;

private:
   static const U8 TickingFlag = 1;
   static const U8 MayBeControlledFlag = 2;
   /// The ticking and may-be-controlled flags, side by side so that a walk tests both at once.
   U8 mStepFlags = 0;
   bool mGameObject = false;
   ProcessObject* mProcessNext = this;
   ProcessObject* mProcessPrevious = this;
   ProcessRing* mRing = nullptr;
   U32 mOrderTag = 0;
   /// Sort key of the list: 0 none, 0xFFFFFFFF always last.
   U32 mOrderGUID = 0;
};
