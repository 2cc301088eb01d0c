#pragma once

// Motion paths of the level: a Path is a group of Marker objects, the knots of a spline, ordered by
// their sequence numbers. The server turns each path into knot lists in its path manager, which
// sends them to the clients. A PathEdge joins two markers for the editors.

#include "console/simSet.h"
#include "scene/sceneObject.h"

class Marker;
struct ObjectRenderInst;

namespace SimPath
{
class Path : public SimGroup
{
   typedef SimGroup Parent;

public:
   DECLARE_CONOBJECT(Path);

   Path() = default;
   static void initPersistFields();

   void onObjectAdded(SimObject* object) override;
   void onObjectRemoved(SimObject* object) override;

   /// Orders the members (other objects first, then markers by sequence number) and hands the
   /// markers' knots to the server's path manager, taking a path id on the first call.
   void updatePath();
   S32 getPathId() const { return mPathId; }
   bool isLooping() const { return mIsLooping; }

private:
   S32 mPathId = -1;
   bool mIsLooping = true;
};
} // namespace SimPath

class Marker : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(Marker);

   enum KnotType
   {
      KnotNormal = 0,
      KnotPositionOnly = 1,
      KnotKink = 2,
   };
   enum SmoothingType
   {
      SmoothingLinear = 0,
      SmoothingSpline = 1,
   };

   Marker();
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void onGroupAdd() override;
   void submitRenderInstances(SceneRenderState* state) override;
   /// The editor's drawing of the marker (its shape, only while the editor is on) and its label.
   void renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   /// Releases the shape all markers share; the next editor render makes it again.
   static void releaseSharedGeometry();
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   S32 seqNum = 0;
   S32 knotType = KnotNormal;
   S32 msToNext = 1000;
   S32 smoothingType = SmoothingSpline;
   StringTableEntry renderText = nullptr;
   ColorF renderTextColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   bool isSelected = false;
};

class PathEdge : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(PathEdge);

   PathEdge();
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void submitRenderInstances(SceneRenderState* state) override;
   /// A debug line between the two markers when both are set.
   void renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   /// Watched when set by their fields: each reads null once its marker is deleted.
   Marker* marker1 = nullptr;
   Marker* marker2 = nullptr;
   ColorF color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
};
