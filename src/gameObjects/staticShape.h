#pragma once

// StaticShape: the plainest script-creatable ShapeBase, placed in the scene with a StaticShapeData.
// It adds a "powered" flag for scripts and the datablock's extra type bits, follows its mount
// every tick and frame, and sends its full transform and scale with every update, so editors and
// scripts may move it freely. ScopeAlwaysShape is a StaticShape every client always receives.
//
// Update of a StaticShape, after ShapeBase's:
//    1  always set; 16 x F32 transform (matrix order), 3 x F32 scale, 1 powered
// Datablock stream, after ShapeBaseData's: 1 noIndividualDamage, U32 dynamicType.
// Main thread only.

#include "gameObjects/shapeBase.h"

class StaticShapeData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(StaticShapeData);
   static void initPersistFields();

   StaticShapeData() { shadowEnable = true; }
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   bool noIndividualDamage = false;
   /// Bits added to the type mask of the shapes that use the datablock (low 24 bits only).
   S32 dynamicType = 0;
};

class StaticShape : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   DECLARE_CONOBJECT(StaticShape);
   static void initPersistFields();

   /// The transform bit: only marks the object dirty, the transform travels in every update.
   static const U32 PositionMask = ShapeBase::NextFreeMask;

   StaticShape();

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;

   /// "setPoweredState": true for "true" in any case or any number other than 0.
   void setPoweredState(const char* value);
   bool getPoweredState() const { return isServerObject() && powered; }

   StaticShapeData* staticData = nullptr;
   bool powered = false;
};

class ScopeAlwaysShape : public StaticShape
{
   typedef StaticShape Parent;

public:
   DECLARE_CONOBJECT(ScopeAlwaysShape);
   ScopeAlwaysShape();
};

DefineConsoleType(TypeStaticShapeData, StaticShapeData*);
DefineConsoleType(TypeStaticShape, StaticShape*);
DefineConsoleType(TypeScopeAlwaysShape, ScopeAlwaysShape*);
