#pragma once

// fxShapeReplicator: scatters copies of one shape file over the ground in an elliptic ring around
// its position. Each copy is a local static shape (fxShapeReplicatedStatic) placed from the
// replicator's seeded generator, so every side that makes copies makes the same ones. Clients
// always make their copies; a server replicator makes them only with Interactions. The copies are
// rebuilt whenever the settings change or arrive.

#include "gameObjects/tsStatic.h"
#include "environment/fxReplication.h"
#include "math/mColor.h"
#include "math/mRandom.h"
#include "scene/sceneObject.h"

class MatInstance;
struct ObjectRenderInst;

/// A copy of a replicator: a static shape drawn exactly where it is placed.
class fxShapeReplicatedStatic : public TSStatic
{
   typedef TSStatic Parent;

public:
   DECLARE_CONOBJECT(fxShapeReplicatedStatic);
   fxShapeReplicatedStatic() = default;
   ~fxShapeReplicatedStatic() override = default;
   void setTransform(const MatrixF& matrix) override;
};

class fxShapeReplicator : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(fxShapeReplicator);

   enum UpdateMaskBits : U32
   {
      ReplicationMask = 1u << 0,
   };
   /// Limits of the counts that size the work (a level file or a server could ask for anything).
   static constexpr S32 MaxShapeCount = 16384;
   static constexpr S32 MaxShapeRetries = 1000;

   fxShapeReplicator();
   ~fxShapeReplicator() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void submitRenderInstances(SceneRenderState* state) override;

   /// Places the copies (nothing with HideReplications or without a shape file).
   void createShapes();
   /// Removes every copy of the last creation.
   void destroyShapes();
   /// destroyShapes, then createShapes where this side makes copies.
   void rebuild();
   const Vector<fxShapeReplicatedStatic*>& copies() const { return mReplicatedShapes; }
   U32 createdShapeCount() const { return mCurrentShapeCount; }
   /// Holds ShapeCount to 0..16384 and ShapeRetries to 1..1000, one warning for each changed.
   void limitCounts();

   struct Settings
   {
      bool hideReplications = false;
      bool showPlacementArea = true;
      S32 placementBandHeight = 25;
      ColorF placementColour = ColorF(0.4f, 0.0f, 0.8f, 1.0f);
      StringTableEntry shapeFile = nullptr;
      S32 randomSeed = 1376312589;
      S32 shapeCount = 10;
      S32 shapeRetries = 100;
      S32 innerRadiusX = 0;
      S32 innerRadiusY = 0;
      S32 outerRadiusX = 100;
      S32 outerRadiusY = 100;
      /// The surfaces copies may stand on, and the steepest slope.
      FxReplication::Allowed allowed;
      bool alignToTerrain = false;
      bool interactions = true;
      Point3F terrainAlignment = Point3F(1.0f, 1.0f, 1.0f);
      Point3F shapeScaleMin = Point3F(1.0f, 1.0f, 1.0f);
      Point3F shapeScaleMax = Point3F(1.0f, 1.0f, 1.0f);
      Point3F shapeRotateMin = Point3F(0.0f, 0.0f, 0.0f);
      Point3F shapeRotateMax = Point3F(0.0f, 0.0f, 0.0f);
      S32 offsetZ = 0;
   };
   Settings mFieldData;

private:
   void onGhostAlwaysDone();
   void renderArea(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   const char* printedName() const;

   Vector<fxShapeReplicatedStatic*> mReplicatedShapes;
   /// The copies' ids, so that a copy deleted by someone else is recognised.
   Vector<SimObjectId> mCopyIds;
   U32 mCurrentShapeCount = 0;
   MRandomLCG mRandomGen;
   U32 mRingAngle = 0;
   U32 mLastRenderTime = 0;
};
