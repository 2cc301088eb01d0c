#pragma once

// GizmoProfile: the settings behind a Gizmo that editors share and change at run time: the mode
// (move, rotate, scale), the alignment (world or object), which handles may be used (the flag
// bits), snapping steps, sizes, colours and the label font. Main thread only.

#include "console/simObject.h"
#include "core/resource.h"
#include "math/mColor.h"
#include "math/mPoint3.h"

class GFont;

enum GizmoMode : S32
{
   NoneMode = 0,
   MoveMode = 1,
   RotateMode = 2,
   ScaleMode = 3,
};

enum GizmoAlignment : S32
{
   AlignWorld = 0,
   AlignObject = 1,
};

DefineConsoleType(TypeGizmoMode, S32);
DefineConsoleType(TypeGizmoAlignment, S32);

class GizmoProfile : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GizmoProfile);

   /// The handle permissions of 'flags'. A mode's per-axis bits are its base bit shifted left by
   /// axis + 1.
   enum Flags : U32
   {
      CanRotate = 1 << 0,
      CanRotateX = 1 << 1,
      CanRotateY = 1 << 2,
      CanRotateZ = 1 << 3,
      CanRotateScreen = 1 << 4,
      CanRotateUniform = 1 << 5,
      CanScale = 1 << 6,
      CanScaleX = 1 << 7,
      CanScaleY = 1 << 8,
      CanScaleZ = 1 << 9,
      CanScaleUniform = 1 << 10,
      CanTranslate = 1 << 11,
      CanTranslateX = 1 << 12,
      CanTranslateY = 1 << 13,
      CanTranslateZ = 1 << 14,
      CanTranslateUniform = 1 << 15,
      PlanarHandlesOn = 1 << 16,
   };
   /// Everything but the uniform rotation.
   static constexpr U32 DefaultFlags = 0xFFFFFFDF;

   GizmoProfile();
   ~GizmoProfile() override;

   static void initPersistFields();
   static void consoleInit();
   bool onAdd() override;

   /// The profile's flags back to the defaults and uniform scaling off, as every view does at the
   /// start of its render.
   void restoreDefaultState();
   bool hasFlag(U32 flag) const { return (U32(flags) & flag) != 0; }
   /// The plane's grid-line colour: gridColor with its 8-bit alpha doubled (wrapping).
   ColorI planeHashColor() const;
   GFont* font() const;

   // Script fields.
   S32 alignment = AlignWorld;
   S32 mode = MoveMode;
   bool snapToGrid = false;
   bool allowSnapRotations = true;
   F32 rotationSnap = 15.0f;
   bool allowSnapScale = true;
   F32 scaleSnap = 0.1f;
   bool renderWhenUsed = false;
   bool renderInfoText = true;
   bool renderPlane = true;
   bool renderPlaneHashes = true;
   bool renderSolid = false;
   bool renderMoveGrid = true;
   ColorI gridColor = ColorI(255, 255, 255, 20);
   F32 planeDim = 500.0f;
   Point3F gridSize = Point3F(10.0f, 10.0f, 10.0f);
   S32 screenLength = 100;
   F32 rotateScalar = 0.8f;
   F32 scaleScalar = 0.8f;
   S32 flags = S32(DefaultFlags);

   // Read by the gizmo and the editors, not seen by scripts.
   ColorI axisColors[3] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255)};
   ColorI activeColor = ColorI(237, 219, 0, 255);
   ColorI inactiveColor = ColorI(170, 170, 170, 255);
   ColorI centerColor = ColorI(255, 255, 255, 255);
   ColorI hideColor = ColorI(255, 0, 255, 255);
   bool hideDisabledAxes = false;
   bool scaleUniformly = false;

private:
   Resource<GFont> mFont;
};
DefineConsoleType(TypeGizmoProfile, SimObjectPtr<GizmoProfile>);
