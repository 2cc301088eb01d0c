#pragma once

// PathCamera: a camera shape that travels along a CameraSpline of up to 128 knots, forwards or
// backwards, optionally stopping at a target position, and tells scripts on the server when it
// passes a knot. Positions are in knot units: knot base is the path index of the first knot, so
// the camera lies between knot base and knot base + count - 1. The server runs the motion and
// sends path, position, state and target; clients interpolate between ticks.
//
// Update of a PathCamera, after ShapeBase's (the mask values share bit 26, so any change sends
// the knots again):
//    1  state; set: 3 bits
//    1  position; set: F32
//    1  target; set: 1 target set; set: F32 target
//    1  knots (bit 26); set: U32 knot base, U32 count, per knot 8 x F32 (position, rotation x y z w,
//       speed), 2 type, 1 path
//    1  controlled by this connection and not initial (read and ignored)
// Main thread only.

#include "gameObjects/cameraSpline.h"
#include "gameObjects/shapeBase.h"

struct TransformF;

class PathCameraData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(PathCameraData);
   static void initPersistFields();
};

class PathCamera : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   DECLARE_CONOBJECT(PathCamera);
   static void initPersistFields();

   enum State : S32
   {
      Forward = 0,
      Backward = 1,
      Stop = 2,
   };
   enum PathMask : U32
   {
      KnotMask = 0x4000000,
      PositionMask = 0x4000001,
      TargetMask = 0x4000002,
      StateMask = 0x4000003,
   };
   static constexpr S32 MaxKnots = 128;

   PathCamera();
   ~PathCamera() override;

   bool onAdd() override;
   void onRemove() override;
   void enterEditMode() override;
   void leaveEditMode() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void eyeCameraTransform(F32* position, MatrixF* out) override;
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;

   void pushBack(CameraSpline::Knot* knot);
   void pushFront(CameraSpline::Knot* knot);
   void popFront();
   void reset(F32 speed);
   void setPosition(F32 position);
   void setTarget(F32 target);
   void setState(State state);
   virtual void onNode(const char* node);

   /// Knot texts, compared without case.
   static CameraSpline::Knot::Type knotTypeFromText(const char* text);
   static CameraSpline::Knot::Path knotPathFromText(const char* text);
   static State stateFromText(const char* text);
   /// A knot placed by a script transform.
   static CameraSpline::Knot* knotFromTransform(const TransformF& transform, F32 speed, const char* type,
                                                const char* path);

   F32 lastPosition = 0.0f;
   F32 lastStep = 0.0f;
   PathCameraData* pathData = nullptr;
   CameraSpline spline;
   S32 knotBase = 0;
   S32 knotCount = 0;
   F32 position = 0.0f;
   S32 state = Forward;
   F32 target = 0.0f;
   bool targetSet = false;

private:
   /// The path at 'at' (path units), as a transform.
   MatrixF transformAt(F32 at);
   bool unpackKnots(BitStream* stream);
};

DefineConsoleType(TypePathCameraData, PathCameraData*);
DefineConsoleType(TypePathCamera, PathCamera*);
