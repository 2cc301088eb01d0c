#pragma once

// OstrimSceneObject: the game's own shape-bearing scene object. It loads one shape file, keeps one
// shape instance with a single animation thread, draws it directly when the scene asks, plays
// sequences by name or index, takes team-coloured materials and can dump its first mesh as a
// Wavefront OBJ file. Doors, prefab parts and other props of a match are plain instances; the ball's
// model is OstrimBallObject, the only one of the family that is ghosted. Main thread only.

#include "core/resource.h"
#include "core/util/str.h"
#include "scene/sceneObject.h"
#include "ts/tsShape.h"

class Material;
class ObjectBase;
class TSShapeInstance;
class TSThread;

namespace Korvex
{
class Path;
}

class OstrimSceneObject : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(OstrimSceneObject);
   static void initPersistFields();

   /// Update-mask bits of the family.
   enum OstrimMask : U32
   {
      TransformMask = 0x10,
      ShapeFileMask = 0x20,
   };
   /// The type-mask bit only the game's display objects carry.
   static constexpr U32 DisplayObjectType = 0x1000000;

   OstrimSceneObject();
   ~OstrimSceneObject() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;
   /// Step 0 adds the shape instance pointer and the id the draw reads; steps 1-3 are the shape
   /// instance's 0-2.
   void prefetchDrawState(U32 step) const override;
   bool needsShadowRegistration() const override;
   void onApplyTeamColors() override;
   void onClearTeamColors() override;
   void collectMaterialInstances(Vector<MatInstance*>& out) override;
   void tickStep(const Move* move) override;
   void advanceFrame(F32 seconds) override;

   /// Takes a TSStatic's shape name; nothing for other objects.
   virtual void copyShapeFrom(SimObject* object);
   virtual bool createShape();
   virtual void onShapeFileChanged(const Korvex::Path& path);
   virtual bool playAnimation(const char* name, F32 startPosition, F32 transitionTime);
   virtual bool setSequencePosition(S32 sequenceIndex, F32 position, F32 transitionTime);
   virtual void destroyShape();
   virtual void resetAnimationThread();

   /// True without change for the current name; else stores it and recreates the shape.
   bool setShapeFile(const char* name);
   void updateBounds(bool fromNodes);
   Point3F getRenderScale() const;
   void advanceAnimation(F32 seconds);
   MatrixF getNodeTransform(const char* nodeName) const;
   const Resource<TSShape>& getShapeResource() const { return mShape; }
   void clearAnimationTriggers();

   void changeMaterial(const char* mapTo, Material* oldMaterial, Material* newMaterial);
   /// Writes the first mesh as OBJ text; only inside a mounted volume.
   void dumpModelFile(const char* path);
   const char* getModelFile() const { return mShapeFile ? mShapeFile : ""; }
   /// -1 without a shape instance.
   S32 getTargetCount() const;
   const char* getTargetName(S32 index) const;

   TSShapeInstance* shapeInstance() const { return mShapeInstance; }
   TSThread* animationThread() const { return mThread; }
   const String& currentAnimation() const { return mCurrentAnimation; }
   StringTableEntry shapeFile() const { return mShapeFile; }
   F32 scaleUp() const { return mScaleUp; }
   void setScaleUp(F32 scale) { mScaleUp = scale; }
   bool useEncounterScale() const { return mUseEncounterScale; }
   void setUseEncounterScale(bool use) { mUseEncounterScale = use; }
   ObjectBase* owner() const { return mOwner; }
   void setOwner(ObjectBase* owner) { mOwner = owner; }

   /// Whether a shape name from an update may be used: a relative ".dts" or ".dae" path without
   /// "..".
   static bool acceptableShapeFile(const char* name);

protected:
   /// The shape instance is drawn at its render transform with the effective scale.
   void drawShape(SceneRenderState* state);

   StringTableEntry mShapeFile = nullptr;
   /// What each draw reads, side by side.
   TSShapeInstance* mShapeInstance = nullptr;
   F32 mScaleUp = 0.1f;
   bool mUseEncounterScale = true;
   TSThread* mThread = nullptr;
   Resource<TSShape> mShape;
   ObjectBase* mOwner = nullptr;
   bool mUseShapeBounds = false;
   String mCurrentAnimation;
   bool mListeningForChanges = false;
};

/// The ball's model: ghosted to clients, where a ghost draws through the server object it copies.
class OstrimBallObject : public OstrimSceneObject
{
   typedef OstrimSceneObject Parent;

public:
   DECLARE_CONOBJECT(OstrimBallObject);
   static void initPersistFields();

   OstrimBallObject();
   void submitRenderInstances(SceneRenderState* state) override;
};
