#pragma once

// The process lists: the server's list ticks the objects that live on the server, the client's
// list ticks the ghosts. A list turns elapsed milliseconds into whole 32 ms ticks; each tick visits
// its ring of objects in a fixed order (order GUIDs, then tick-after chains) and lets each take one
// step. An object a connection controls steps only with a move: on the server one step per move
// that came from the client (within the move credit), on the client one step with the move just
// collected from input. Between ticks the client list places its objects between their last two
// tick states and advances per-frame work.
//
// The main loop advances the server list first and the client list later in the same pass, both
// with the same milliseconds. After every advance the processor is left in flush-to-zero mode
// while the ticks themselves run with denormals kept; the game's simulation sets its own mode on
// entry. Each list keeps its objects through a SimObjectStepGuard while they step: an object deleted in
// its own step is unregistered at once and freed after the step, and the rest of its step is
// skipped. Main thread only.

#include "core/util/signal.h"
#include "scene/processObject.h"

#include <vector>

class GameConnection;

class ProcessList : public ProcessRing
{
public:
   static const U32 TickMs = 32;
   /// Net flags of game objects that the insertion reads: ordered objects get the next order
   /// GUID, tick-last objects go to the end.
   static const U32 OrderedNetFlag = 1u << 16;
   static const U32 TickLastNetFlag = 1u << 19;
   static const U32 LastOrderGUID = 0xFFFFFFFFu;

   ProcessList();
   virtual ~ProcessList();
   ProcessList(const ProcessList&) = delete;
   ProcessList& operator=(const ProcessList&) = delete;

   /// Base: links the object right after the head.
   virtual void insertObject(ProcessObject* object);
   /// Adds 'ms' to the list's time and runs a tick for each 32 ms boundary crossed; true when at
   /// least one ran.
   virtual bool advanceMs(U32 ms);
   virtual void tickAllObjects();
   /// The work of one tick; base: tickAllObjects.
   virtual void performTick() { tickAllObjects(); }
   /// Base: nothing.
   virtual void tickOneObject(ProcessObject* object) {}
   /// Client list only: steps the connection's control object again with every move the server
   /// has not acknowledged.
   virtual void replayUnackedMoves(GameConnection* connection) {}

   /// The match manager's animation clock: every TSStatic of the list steps its ambient animation
   /// by twice the milliseconds (in seconds).
   void advanceStaticAnimation(U32 ms);

   /// Sorts the ring by order GUID, then places each object after the chain of objects it ticks
   /// after.
   void reorder();
   /// One line per object, in list order.
   void printObjects() const;

   /// Raised before the first tick of an advance and before a move replay.
   SignalBaseT<void()> beforeTicksSignal;
   /// Raised after the ticks of an advance with the milliseconds ticked.
   SignalBaseT<void(U32)> afterTicksSignal;

   ProcessObject* head() { return &mHead; }
   bool isEmpty() const { return mHead.nextInList() == &mHead; }
   U32 tickCount() const { return mTickCount; }
   U32 lastTickTime() const { return mLastTickTime; }
   U32 totalTime() const { return mTotalTime; }
   F32 interpolationDelta() const { return mInterpolationDelta; }
   U32 orderTag() const { return mOrderTag; }

   /// The next order GUID of the process-wide counter shared by both lists (1..65535, never 0).
   static U32 nextOrderGUID();

protected:
   /// Inserts by the ordering rules of the client and the server list.
   void insertOrdered(ProcessObject* object);
   /// Calls 'step' on each object in ring order as a tick walks, keeping each through its step
   /// (defined and used in processList.cpp). 'OnlyInterpolating': a walk over the remembered order
   /// passes by the objects that do not interpolate between ticks without reading them; after a
   /// change it goes on in the ring, and 'step' then meets them too.
   template<bool OnlyInterpolating = false, class Step> void walkObjects(Step&& step);
   /// The part of a walk over the order the last walk found, up to its end (the head) or to the
   /// first step that changed the ring: then the object to step next, or null after a nested walk.
   /// 'OnlyInterpolating': over the objects of that order that interpolate between ticks alone.
   template<bool OnlyInterpolating, class Step>
   [[gnu::noinline]] ProcessObject* walkRememberedOrder(Step& step);

   ProcessObject mHead;
   /// Where objects joining the list's end are linked: before the head, or while the list ticks,
   /// before the object to step next.
   ProcessObject* endOfTick() { return walkNext ? walkNext : &mHead; }
   U32 mOrderTag = 0;
   U32 mTickCount = 0;
   U32 mLastTickTime = 0;
   U32 mTotalTime = 0;
   F32 mInterpolationDelta = 0.0f;

private:
   /// Room in mOrder for every object that joined since it was taken.
   void reserveOrder();

   /// The ring's order, then the head, as a walk that no change interrupted found it; it holds
   /// while the ring's linkChanges equal mOrderChanges. A walk over a known order reads each
   /// successor from here rather than from the object just stepped, whose memory the next step
   /// would wait for.
   std::vector<ProcessObject*> mOrder;
   /// The places in mOrder of its objects that interpolate between ticks, in order.
   std::vector<U32> mInterpolating;
   bool mOrderKnown = false;
   U32 mOrderChanges = 0;
   /// The objects in the last order found, and the objects that joined since.
   U32 mOrderedCount = 0;
   U32 mJoinsSinceOrder = 0;
   /// Walks of this list in progress (a step may start another).
   U32 mWalkDepth = 0;
};

class ServerProcessList : public ProcessList
{
public:
   /// The process-wide server list.
   static ServerProcessList* get();
};

class StdServerProcessList final : public ServerProcessList
{
public:
   void insertObject(ProcessObject* object) override { insertOrdered(object); }
   /// The base tick, then one more move of credit for every game connection of "ClientGroup".
   void tickAllObjects() override;
   /// A controlled object steps once per pending move (while it stays the control object);
   /// others step with no move.
   void tickOneObject(ProcessObject* object) override;
};

class ClientProcessList : public ProcessList
{
public:
   /// The process-wide client list.
   static ClientProcessList* get();
};

class StdClientProcessList final : public ClientProcessList
{
public:
   void insertObject(ProcessObject* object) override { insertOrdered(object); }
   /// Nothing while the connection to the server has 30 or more moves waiting for
   /// acknowledgement; else the base advance, then interpolation and the frame advance.
   bool advanceMs(U32 ms) override;
   /// While a recording plays back, its blocks up to the tick's move block first; then the
   /// tick's move is collected and every object ticks.
   void performTick() override;
   /// Every object steps once: the control object with the tick's move, others with none.
   void tickAllObjects() override;
   void tickOneObject(ProcessObject* object) override;
   void replayUnackedMoves(GameConnection* connection) override;

   /// The connection to the server has applied 30 or more moves it has not had acknowledged.
   static bool clientMoveQueueBacklogged();
};
