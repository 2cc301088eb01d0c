#pragma once

// Prefab: a scene object whose child group holds the objects of a prefab. The effect pools clone its
// children; "isPlanOverlay" tells what type bits the cloned shapes take, and its dynamic fields carry
// settings such as "duration". The child group is made when the prefab is added and deleted with it.

#include "console/simObject.h"
#include "console/simSet.h"
#include "scene/sceneObject.h"

class Prefab : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(Prefab);
   static void initPersistFields();

   Prefab();
   bool onAdd() override;
   void onRemove() override;
   void setUseRenderScale(bool use) override { mUseRenderScale = use; }

   /// The group of the prefab's objects; null before the prefab is added.
   SimGroup* childGroup() const { return mChildGroup; }
   U32 childCount() const;
   SimObject* childAt(U32 index) const;
   /// Puts an object into the child group; false before the prefab is added.
   bool addChild(SimObject* object);

   bool isPlanOverlay() const { return mIsPlanOverlay; }
   bool usesRenderScale() const { return mUseRenderScale; }

private:
   SimObjectPtr<SimGroup> mChildGroup;
   bool mIsPlanOverlay = false;
   bool mUseRenderScale = false;
};
