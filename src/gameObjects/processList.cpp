#include "gameObjects/processList.h"

#include "console/sim.h"
#include "console/simObject.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "gameObjects/tsStatic.h"
#include "platform/platformCPU.h"
#include "scene/sceneObject.h"

namespace
{
/// Puts a scene object that starts ticking into the list of its side.
void insertIntoListOfSide(SceneObject* object)
{
   ProcessList* list = object->isGhost() ? static_cast<ProcessList*>(ClientProcessList::get())
                                         : static_cast<ProcessList*>(ServerProcessList::get());
   list->insertObject(object);
}

struct TickingHookInstaller
{
   TickingHookInstaller() { SceneObject::setTickingHook(insertIntoListOfSide); }
} gTickingHookInstaller;

U32 gOrderGUIDCounter = 0;

/// The connection controlling 'object' when it is that connection's control object, else null.
GameConnection* controllingConnectionOf(ProcessObject* object)
{
   GameConnection* connection = object->controllingConnection();
   if (!connection)
      return nullptr;
   GameBase* control = connection->getControlObject();
   return control && static_cast<ProcessObject*>(control) == object ? connection : nullptr;
}

bool isControlledBy(GameConnection* connection, ProcessObject* object)
{
   GameBase* control = connection->getControlObject();
   return control && static_cast<ProcessObject*>(control) == object;
}

bool isDeleted(ProcessObject* object)
{
   SimObject* sim = object->simObject();
   return sim && sim->isDeleted();
}
} // namespace

// --- ProcessList ---------------------------------------------------------------------------------

// The walk of a tick. What joins the list's end during the walk is linked in before the object to
// step next (endOfTick), so it waits for the next walk, as do objects joining at the front; an
// object that leaves moves the walk on to its successor (unlinkFromList). One step guard serves
// the whole walk: it keeps each object through its step and frees it after the step if the step
// deleted it.
//
// A walk that starts on an unchanged ring takes each successor from the order remembered by the
// last walk and goes on in the ring the moment a step changes it; an outermost walk of a changed
// ring remembers the order it finds when nothing changes the ring while it runs. The ring's change
// count tells a walk over a known order all it must know after a step: the guard raises it when
// the step deleted its object, and a walk that ends inside another raises it so that the outer
// walk ends there too.
template<bool OnlyInterpolating, class Step> ProcessObject* ProcessList::walkRememberedOrder(Step& step)
{
   // Its own function with its own guard: the loop's few values then all stay in registers.
   ProcessObject* const head = &mHead;
   const U32 changes = linkChanges;
   SimObjectStepGuard guard(nullptr);
   guard.raiseOnKeptDeletion(&linkChanges);
   ProcessObject* const* order = mOrder.data();
   // Steps the object at 'at' with its successor in the ring as the next; false when the step
   // changed the ring.
   auto stepAt = [&](ProcessObject* const* at)
   {
      walkNext = at[1];
      guard.keep(at[0]->simObject());
      step(at[0]);
      if (linkChanges != changes) [[unlikely]]
      {
         guard.release();
         return false;
      }
      return true;
   };
   if constexpr (OnlyInterpolating)
   {
      for (const U32 place : mInterpolating)
         if (!stepAt(order + place))
            return walkNext;
   }
   else
   {
      for (; *order != head; order++)
         if (!stepAt(order))
            return walkNext;
   }
   return head;
}

template<bool OnlyInterpolating, class Step> void ProcessList::walkObjects(Step&& step)
{
   ProcessObject* const head = &mHead;
   const U32 changes = linkChanges;
   SimObjectStepGuard guard(nullptr);
   guard.raiseOnKeptDeletion(&linkChanges);
   ProcessObject* object = head->nextInList();
   bool remember = false;
   mWalkDepth++;
   if (mOrderKnown && mOrderChanges == changes)
      object = walkRememberedOrder<OnlyInterpolating>(step);
   else if (mWalkDepth == 1)
   {
      remember = true;
      mOrderKnown = false;
      mOrder.clear();
      mInterpolating.clear();
   }

   while (object && object != head)
   {
      if (remember)
      {
         if (object->interpolatesBetweenTicks())
            mInterpolating.push_back(U32(mOrder.size()));
         mOrder.push_back(object);
      }
      ProcessObject* const next = object->nextInList();
      walkNext = next;
      guard.keep(object->simObject());
      step(object);
      guard.release();
      // Mostly the step leaves the ring alone and the walk goes on with the successor it read (a
      // linked object's successor is never null), so the next object does not wait for the
      // stored one to be read back. The compare uses a copy the compiler cannot see through,
      // else it would take the value read back for the successor.
      ProcessObject* compared = next;
      asm("" : "+r"(compared));
      if (walkNext == compared) [[likely]]
         object = next;
      else
      {
         // The step changed the ring around the walk; a nested walk of the list ends this one.
         object = walkNext;
         if (!object)
            break;
      }
   }
   if (--mWalkDepth != 0)
      linkChanges++;
   if (remember && object == head && linkChanges == changes)
   {
      mOrder.push_back(head);
      mOrderKnown = true;
      mOrderChanges = changes;
      mOrderedCount = U32(mOrder.size() - 1);
      mJoinsSinceOrder = 0;
   }
   walkNext = nullptr;
}

void ProcessList::reserveOrder()
{
   // Reserved as objects join, so that a tick remembers the order without allocating.
   mJoinsSinceOrder++;
   // The ring holds at most the objects of the last order found and those that joined since.
   const size_t wanted = size_t(mOrderedCount) + mJoinsSinceOrder + 1;
   if (mOrder.capacity() < wanted)
      mOrder.reserve(2 * wanted);
   if (mInterpolating.capacity() < wanted)
      mInterpolating.reserve(2 * wanted);
}

ProcessList::ProcessList()
{
   ProcessObject::makeHead(&mHead, this);
}

ProcessList::~ProcessList()
{
   while (!isEmpty())
      mHead.nextInList()->unlinkFromList();
}

void ProcessList::advanceStaticAnimation(U32 ms)
{
   const F32 seconds = 2.0f * F32(ms) / 1000.0f;
   for (ProcessObject* object = mHead.nextInList(); object != &mHead; object = object->nextInList())
      if (TSStatic* shape = dynamic_cast<TSStatic*>(object->simObject()))
         if (shape->followsMatchClock())
            shape->advanceAmbient(seconds);
}

U32 ProcessList::nextOrderGUID()
{
   U32 value = gOrderGUIDCounter;
   if ((value & 0xFFFF) == 0)
      value++;
   gOrderGUIDCounter = value + 1;
   return value & 0xFFFF;
}

void ProcessList::insertObject(ProcessObject* object)
{
   object->unlinkFromList();
   object->linkAfter(&mHead);
   reserveOrder();
}

void ProcessList::insertOrdered(ProcessObject* object)
{
   reserveOrder();
   object->unlinkFromList();
   if (object->isGameObject())
   {
      const U32 flags = static_cast<GameBase*>(static_cast<SceneObject*>(object))->netFlags();
      if (flags & OrderedNetFlag)
      {
         object->setOrderGUID(nextOrderGUID());
         object->linkBefore(endOfTick());
         needsReorder = true;
         return;
      }
      if (flags & TickLastNetFlag)
      {
         object->setOrderGUID(LastOrderGUID);
         object->linkBefore(endOfTick());
         return;
      }
   }
   object->linkAfter(&mHead);
}

bool ProcessList::advanceMs(U32 ms)
{
   const U32 flushWord = Platform::flushDenormals();
   Platform::keepDenormals();
   if (needsReorder)
      reorder();

   const U32 previous = mLastTickTime;
   mTotalTime += ms;
   const U32 target = mTotalTime & ~(TickMs - 1);
   if (previous != target)
      beforeTicksSignal.raise();
   while (mLastTickTime != target)
   {
      performTick();
      mLastTickTime += TickMs;
   }
   mInterpolationDelta = F32(~mTotalTime & (TickMs - 1)) * 0.03125f;
   if (previous != target)
      afterTicksSignal.raise(target - previous);

   Platform::setDenormalControl(flushWord);
   return previous != target;
}

void ProcessList::tickAllObjects()
{
   walkObjects([this](ProcessObject* object) { tickOneObject(object); });
   mTickCount++;
}

void ProcessList::reorder()
{
   if (++mOrderTag == 0)
      ++mOrderTag;

   ProcessObject sorted;
   ProcessObject::makeHead(&sorted, this);
   ProcessObject::spliceRing(&mHead, &sorted);

   // Selection sort by GUID, unsigned and ascending; GUID 0 stays where it stands at the front
   // since nothing sorts below it.
   for (ProcessObject* p = sorted.nextInList(); p != &sorted; p = p->nextInList())
   {
      if (p->orderGUID() == 0)
         continue;
      for (ProcessObject* q = p->nextInList(); q != &sorted; q = q->nextInList())
      {
         if (q->orderGUID() >= p->orderGUID())
            continue;
         // Swap the two places: q takes p's place, p goes where q stood.
         ProcessObject* beforeP = p->previousInList();
         ProcessObject* beforeQ = q->previousInList();
         q->unlinkFromList();
         q->linkAfter(beforeP);
         if (beforeQ == p)
         {
            // Neighbours: p now follows q directly.
            p->unlinkFromList();
            p->linkAfter(q);
         }
         else
         {
            p->unlinkFromList();
            p->linkAfter(beforeQ);
         }
         std::swap(p, q);
      }
   }

   while (sorted.nextInList() != &sorted)
   {
      ProcessObject* object = sorted.nextInList();
      ProcessObject* target = object->tickAfterTarget();
      object->setOrderTag(mOrderTag);
      object->unlinkFromList();
      if (!target)
      {
         object->linkBefore(&mHead);
         continue;
      }
      // The chain: deepest dependency first, the object last.
      ProcessObject chain;
      ProcessObject::makeHead(&chain, this);
      object->linkAfter(&chain);
      while (target && target->orderTag() != mOrderTag)
      {
         target->setOrderTag(mOrderTag);
         target->unlinkFromList();
         target->linkAfter(&chain);
         target = target->tickAfterTarget();
      }
      while (chain.nextInList() != &chain)
      {
         ProcessObject* link = chain.nextInList();
         link->unlinkFromList();
         link->linkBefore(&mHead);
      }
   }
   needsReorder = false;
}

void ProcessList::printObjects() const
{
   for (const ProcessObject* object = mHead.nextInList(); object != &mHead; object = object->nextInList())
   {
      if (SimObject* sim = object->simObject())
         Con::normalPrintf("id %i, order guid %i, type %s", S32(sim->getId()), S32(object->orderGUID()),
                           sim->getClassName());
      else
         Con::normalPrintf("---unknown object type, order guid %i", S32(object->orderGUID()));
   }
}

// --- the server list -----------------------------------------------------------------------------

ServerProcessList* ServerProcessList::get()
{
   static StdServerProcessList list;
   return &list;
}

namespace
{
/// The steps of an object a connection controls: one per pending move while it stays controlled,
/// then the moves stepped leave the queue.
[[gnu::noinline]] void tickControlledObject(ProcessObject* object, GameConnection* connection)
{
   SimObjectStepGuard guard(object->simObject());
   SimObjectHold connectionHold(connection);
   MoveList* moveList = connection->moveList();
   Move* moves = nullptr;
   U32 count = 0;
   moveList->pendingMoves(&moves, &count);
   U32 stepped = 0;
   for (; stepped < count; stepped++)
   {
      if (connection->isDeleted() || isDeleted(object) || !isControlledBy(connection, object))
         break;
      Move& move = moves[stepped];
      if (object->isTicking())
         object->tickStep(&move);
      // An object deleted in its step takes its move with it; its remaining moves stay queued.
      if (isDeleted(object))
      {
         stepped++;
         break;
      }
      if (isControlledBy(connection, object))
      {
         const U32 checksum = object->moveChecksum(object->controllingConnection()) & 0xFFFF;
         if (move.stateChecksum != checksum)
            move.stateChecksum = 0xFFFFFFFFu;
      }
   }
   if (!connection->isDeleted())
      moveList->consumeMoves(stepped);
}

/// The server's step of a game object that names a controlling connection, or of one that does
/// not tick.
[[gnu::noinline]] void stepServerObjectChecked(ProcessObject* object)
{
   if (object->isGameObject())
      if (GameConnection* connection = controllingConnectionOf(object)) [[unlikely]]
      {
         tickControlledObject(object, connection);
         return;
      }
   if (object->isTicking())
      object->tickStep(nullptr);
}

/// The server's step of one object: a controlled object steps with its moves, others with none.
/// Objects that name no controlling connection need only their ticking flag.
inline void stepServerObject(ProcessObject* object)
{
   if (object->ticksWithoutMoves()) [[likely]]
      object->tickStep(nullptr);
   else
      stepServerObjectChecked(object);
}
} // namespace

void StdServerProcessList::tickAllObjects()
{
   // The list's own step is called directly: the walk costs an idle object no more than its step.
   walkObjects([](ProcessObject* object) { stepServerObject(object); });
   mTickCount++;
   SimGroup* clients = Sim::getClientGroup();
   if (!clients)
      return;
   for (U32 i = 0; i < clients->size(); i++)
      if (GameConnection* connection = dynamic_cast<GameConnection*>(clients->at(i)))
         connection->moveList()->onServerTick();
}

void StdServerProcessList::tickOneObject(ProcessObject* object)
{
   // Kept through its step: an object deleted there is freed afterwards.
   SimObjectStepGuard guard(object->simObject());
   stepServerObject(object);
}

// --- the client list -----------------------------------------------------------------------------

ClientProcessList* ClientProcessList::get()
{
   static StdClientProcessList list;
   return &list;
}

bool StdClientProcessList::clientMoveQueueBacklogged()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   return connection && connection->moveList()->tooFarAhead();
}

bool StdClientProcessList::advanceMs(U32 ms)
{
   if (clientMoveQueueBacklogged())
      return false;
   const bool ticked = ProcessList::advanceMs(ms);
   // Walked as a tick walks: an object that leaves the list (its own or another's doing, such as
   // an emitter an owner lets go) moves the walk on to its successor, and one deleted while it
   // steps is freed after its step.
   walkObjects<true>(
       [this](ProcessObject* object)
       {
          if (object->isTicking())
             object->interpolateStep(mInterpolationDelta);
       });
   const F32 seconds = F32(ms) / 1000.0f;
   // The camera effects step before the objects' frame work, which reads their transform.
   CameraFXManager::get().update(seconds);
   walkObjects([seconds](ProcessObject* object) { object->advanceFrame(seconds); });
   return ticked;
}

void StdClientProcessList::performTick()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (!connection)
   {
      tickAllObjects();
      return;
   }
   while (connection->isPlayingDemo())
   {
      const U32 type = connection->nextDemoBlockType();
      // False when the recording has ended, which deleted the connection.
      if (!connection->playNextDemoBlock())
         return;
      if (type == GameConnection::MoveDemoBlock)
         break;
   }
   connection->moveList()->collectMove();
   tickAllObjects();
}

namespace
{
/// The client's step of the object a connection controls: one step with the move just collected.
[[gnu::noinline]] void tickClientControlledObject(ProcessObject* object, GameConnection* connection)
{
   SimObjectStepGuard guard(object->simObject());
   SimObjectHold connectionHold(connection);
   MoveList* moveList = connection->moveList();
   Move* moves = nullptr;
   U32 count = 0;
   moveList->pendingMoves(&moves, &count);
   if (count == 0)
      return;
   if (object->isTicking())
      object->tickStep(&moves[0]);
   if (connection->isDeleted())
      return;
   if (!isDeleted(object))
      if (GameConnection* controller = object->controllingConnection())
         moves[0].stateChecksum = object->moveChecksum(controller) & 0xFFFF;
   moveList->consumeMoves(1);
}

/// The client's step of a game object that names a controlling connection (only game objects
/// have one), or of one that does not tick.
[[gnu::noinline]] void stepClientObjectChecked(ProcessObject* object)
{
   if (object->isGameObject())
      if (GameConnection* connection = controllingConnectionOf(object))
      {
         tickClientControlledObject(object, connection);
         return;
      }
   if (object->isTicking())
      object->tickStep(nullptr);
}

/// The client's step of one object: the control object with the tick's move, others with none.
inline void stepClientObject(ProcessObject* object)
{
   if (object->ticksWithoutMoves()) [[likely]]
      object->tickStep(nullptr);
   else
      stepClientObjectChecked(object);
}
} // namespace

void StdClientProcessList::tickAllObjects()
{
   walkObjects([](ProcessObject* object) { stepClientObject(object); });
   mTickCount++;
}

void StdClientProcessList::tickOneObject(ProcessObject* object)
{
   SimObjectStepGuard guard(object->simObject());
   stepClientObject(object);
}

void StdClientProcessList::replayUnackedMoves(GameConnection* connection)
{
   GameBase* control = connection->getControlObject();
   if (!control)
      return;
   SimObjectHold hold(control);
   SimObjectHold connectionHold(connection);
   MoveList* moveList = connection->moveList();
   Move* moves = nullptr;
   U32 count = 0;
   moveList->pendingMoves(&moves, &count);
   beforeTicksSignal.raise();
   U32 run = 0;
   if (control->isTicking())
      for (; run < count && !control->isDeleted() && !connection->isDeleted(); run++)
         control->tickStep(&moves[run]);
   if (!connection->isDeleted())
      moveList->consumeMoves(run);
}
