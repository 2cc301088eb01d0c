#pragma once

// Scene trackers follow a class of scene objects through the scene: a tracker hears of every
// object of its types that is added or removed (through the scene-object signals) and keeps one
// SceneObjectLink on each object it tracks; the object calls update on its links whenever its
// world bounds change. A tracker is either for client-side copies or for server objects.

#include "platform/types.h"

class SceneObject;
class SceneTracker;

class SceneObjectLink
{
public:
   /// With an object, the link goes at the head of the object's list of links.
   SceneObjectLink(SceneTracker* tracker, SceneObject* object);
   virtual ~SceneObjectLink();
   SceneObjectLink(const SceneObjectLink&) = delete;
   SceneObjectLink& operator=(const SceneObjectLink&) = delete;

   SceneObject* getObject() const { return mObject; }
   SceneTracker* getTracker() const { return mTracker; }
   SceneObjectLink* nextLink() const { return mNext; }
   /// Tells the tracker that the object's world bounds changed.
   void update();

   /// The first link of the object that belongs to the tracker, or null.
   static SceneObjectLink* find(SceneTracker* tracker, SceneObject* object);

private:
   SceneObject* mObject;
   SceneTracker* mTracker;
   SceneObjectLink* mNext = nullptr;
   SceneObjectLink* mPrev = nullptr;
};

class SceneTracker
{
public:
   /// Subscribes to the added and removed signals (order 0.5).
   SceneTracker(bool isClientTracker, U32 typeMask);
   virtual ~SceneTracker();
   SceneTracker(const SceneTracker&) = delete;
   SceneTracker& operator=(const SceneTracker&) = delete;

   /// True when the object is a client-side copy exactly when this is a client tracker, and its
   /// type shares a bit with the tracker's mask.
   virtual bool isTrackableObject(SceneObject* object) const;
   /// Registers every object of the container whose type shares a bit with the mask.
   virtual void init();
   virtual void registerObject(SceneObject* object) = 0;
   virtual void unregisterObject(SceneObject* object) = 0;
   /// The linked object's world bounds changed.
   virtual void updateObject(SceneObjectLink* link) = 0;

   bool isClientTracker() const { return mIsClientTracker; }
   U32 getTypeMask() const { return mTypeMask; }

private:
   bool mIsClientTracker;
   U32 mTypeMask;
};
