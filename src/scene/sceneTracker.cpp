/*
 * Links form an intrusive doubly linked list whose head the scene object holds, so one object can
 * carry links of several trackers. A tracker hears the two static object signals from construction
 * to destruction, and init catches up on objects already in the container.
 */
#include "scene/sceneTracker.h"

#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

// --- links -------------------------------------------------------------------------------------------

SceneObjectLink::SceneObjectLink(SceneTracker* tracker, SceneObject* object)
    : mObject(object), mTracker(tracker)
{
   if (!object)
      return;
   // New links go in at the head, so the old first link needs its back pointer set before the head
   // moves.
   mNext = object->firstTrackerLink();
   if (mNext)
      mNext->mPrev = this;
   object->setFirstTrackerLink(this);
}

SceneObjectLink::~SceneObjectLink()
{
   if (!mObject)
      return;
   // A link without a predecessor is the head, so the object's own pointer has to move on instead.
   if (mPrev)
      mPrev->mNext = mNext;
   else
      mObject->setFirstTrackerLink(mNext);
   if (mNext)
      mNext->mPrev = mPrev;
}

void SceneObjectLink::update()
{
   if (mTracker)
      mTracker->updateObject(this);
}

SceneObjectLink* SceneObjectLink::find(SceneTracker* tracker, SceneObject* object)
{
   for (SceneObjectLink* link = object->firstTrackerLink(); link; link = link->mNext)
      if (link->mTracker == tracker)
         return link;
   return nullptr;
}

// --- trackers ----------------------------------------------------------------------------------------

SceneTracker::SceneTracker(bool isClientTracker, U32 typeMask)
    : mIsClientTracker(isClientTracker), mTypeMask(typeMask)
{
   SceneObject::sceneObjectAddedSignal().insertByOrder(this, &SceneTracker::registerObject, 0.5f);
   SceneObject::sceneObjectRemovedSignal().insertByOrder(this, &SceneTracker::unregisterObject, 0.5f);
}

SceneTracker::~SceneTracker()
{
   SceneObject::sceneObjectAddedSignal().removeDelegate(this, &SceneTracker::registerObject);
   SceneObject::sceneObjectRemovedSignal().removeDelegate(this, &SceneTracker::unregisterObject);
}

bool SceneTracker::isTrackableObject(SceneObject* object) const
{
   return object->isClientObject() == mIsClientTracker && (object->getTypeMask() & mTypeMask) != 0;
}

void SceneTracker::init()
{
   // The filter is the type mask alone; the client or server side is not compared, so
   // registerObject cannot assume that isTrackableObject holds.
   SceneContainer::global().forEachObject(
       [this](SceneObject* object)
       {
          if (object->getTypeMask() & mTypeMask)
             registerObject(object);
       });
}
