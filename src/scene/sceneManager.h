#pragma once

// SceneManager: the owner of the scene, the one object through which scene objects enter and
// leave the spatial container. The "Scene" module creates it at start-up and deletes it at
// shutdown; deleting it deletes every object still in the container. This is the part the scene
// objects need: entering, leaving and re-binning, and the distances the level sets.

#include "platform/types.h"

class SceneContainer;
class SceneObject;

class SceneManager
{
public:
   explicit SceneManager(SceneContainer* container);
   ~SceneManager();
   SceneManager(const SceneManager&) = delete;
   SceneManager& operator=(const SceneManager&) = delete;

   /// The one scene manager, or null outside the "Scene" module's life.
   static SceneManager* global();
   static void createGlobal();
   static void destroyGlobal();

   /// Sets the object's manager, adds it to the container and calls its afterSceneAdd.
   void insertObject(SceneObject* object);
   /// Calls beforeSceneRemove, takes the object out of the container and clears its manager.
   void extractObject(SceneObject* object);
   /// The object's world box changed: its bins follow.
   void rebinObject(SceneObject* object);

   SceneContainer* getContainer() const { return mContainer; }
   bool isClient() const { return true; }

   F32 getVisibleDistance() const { return mVisibleDistance; }
   void setVisibleDistance(F32 distance) { mVisibleDistance = distance; }
   F32 getNearClip() const { return mNearClip; }
   void setNearClip(F32 distance) { mNearClip = distance; }

private:
   SceneContainer* mContainer;
   F32 mVisibleDistance = 500.0f;
   F32 mNearClip = 0.1f;
};
