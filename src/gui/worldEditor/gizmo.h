#pragma once

// Gizmo: the on-screen manipulator with which editors move, rotate and scale what they edit. The
// owner feeds it 3D mouse events (move, down, dragged ..., up), places it with set() every frame
// before drawing it with renderGizmo(), and reads back what each drag step produced; the gizmo
// never changes the edited thing. Its behaviour comes from a GizmoProfile, held weakly: without a
// profile the gizmo does nothing. Hit tests and handle sizes use the matrices of the last
// renderGizmo(); before the first one nothing can be hit. Main thread only.

#include "console/simObject.h"
#include "core/util/refBase.h"
#include "gui/core/guiControl.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

class GFXStateBlock;

/// A GUI mouse event with the world ray under the mouse: 'vec' is the direction (unit in
/// perspective views, the camera's forward axis in orthographic ones), 'pos' the start (the camera
/// in perspective views, a near-plane point in orthographic ones).
struct Gui3DMouseEvent : public GuiInputEvent
{
   /// No ray until an event is made: a zero direction meets nothing.
   Point3F vec = Point3F(0.0f, 0.0f, 0.0f);
   Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
};

class Gizmo : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(Gizmo);

   /// Handle ids: -1 none, 0..2 the axes (rings in Rotate mode), 3..5 the XY, XZ and YZ planes, 6
   /// the centre.
   enum Selection : S32
   {
      None = -1,
      AxisX = 0,
      AxisY = 1,
      AxisZ = 2,
      PlaneXY = 3,
      PlaneXZ = 4,
      PlaneYZ = 5,
      Centroid = 6,
   };

   Gizmo();
   ~Gizmo() override;

   bool onAdd() override;

   GizmoProfile* getProfile() const { return profile; }
   void setProfile(GizmoProfile* value) { profile = value; }

   /// Places the gizmo; ignored while dragging.
   void set(const MatrixF& objectTransform, const Point3F& position, const Point3F& scale);
   /// The handle under the mouse or being dragged; -1 in mode None.
   S32 getSelection() const;

   void on3DMouseMove(const Gui3DMouseEvent& event);
   void on3DMouseDown(const Gui3DMouseEvent& event);
   void on3DMouseDragged(const Gui3DMouseEvent& event);
   void on3DMouseUp(const Gui3DMouseEvent& event);
   /// The level editor tools' name for a drag step.
   void updateFromDrag(const Gui3DMouseEvent& event) { on3DMouseDragged(event); }

   /// Draws the gizmo with the device's current transforms and records them, the camera and the
   /// field of view for later hit tests and sizing.
   void renderGizmo(const MatrixF& cameraTransform, F32 fov);
   /// Draws the axis letters.
   void renderText(const RectI& viewport, const MatrixF& modelView, const MatrixF& projection);

   /// Records the device state renderGizmo() would record, without drawing: for code that needs hit
   /// tests from a known camera.
   void recordView(const MatrixF& cameraTransform, F32 fov, const MatrixF& modelView,
                   const MatrixF& projection, const RectI& viewport, const Point2F& screenScale,
                   bool orthographic);

   /// Tests and clears the changed flag of the drag steps.
   bool isDirty()
   {
      const bool was = dirty;
      dirty = false;
      return was;
   }
   bool isDragging() const { return dragging; }
   GizmoMode getMode() const { return GizmoMode(currentMode); }
   GizmoAlignment getAlignment() const { return GizmoAlignment(currentAlignment); }

   /// snap(v, step): the nearest multiple of the step, an exact half step toward zero; v for step 0.
   static F32 snap(F32 value, F32 step);

   // --- what a drag produced, and the state the editors read ------------------------------------
   S32 currentMode = MoveMode;
   S32 currentAlignment = AlignWorld;
   MatrixF transform;
   MatrixF objectMat;
   MatrixF objectMatInv;
   MatrixF objectTransform;
   MatrixF savedTransform;
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   Point3F savedScale = Point3F(0.0f, 0.0f, 0.0f);
   Point3F deltaScale = Point3F(0.0f, 0.0f, 0.0f);
   Point3F scaleOffset = Point3F(0.0f, 0.0f, 0.0f);
   Point3F deltaRotation = Point3F(0.0f, 0.0f, 0.0f);
   Point3F dragRotation = Point3F(0.0f, 0.0f, 0.0f);
   F32 deltaAngle = 0.0f;
   F32 totalAngle = 0.0f;
   Point3F anchor = Point3F(0.0f, 0.0f, 0.0f);
   Point3F deltaPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F worldAxes[3];
   F32 handleLength = 0.0f;
   S32 selection = None;
   bool dirty = false;
   bool dragging = false;
   Gui3DMouseEvent lastEvent;
   PlaneF dragPlane;
   Point3F dragLineOrigin = Point3F(0.0f, 0.0f, 0.0f);
   Point3F dragLineDirection = Point3F(1.0f, 0.0f, 0.0f);
   Point3F rotateStart = Point3F(0.0f, 0.0f, 0.0f);
   Point3F rotateTangent = Point3F(1.0f, 0.0f, 0.0f);
   bool axisEnabled[3] = {true, true, true};
   bool centerEnabled = true;
   bool planeAllowed = true;
   bool moveGridAllowed = true;
   bool highlightCenter = false;
   bool allHighlighted = false;
   F32 moveGridSize = 20.0f;
   S32 moveGridSpacing = 1;
   MatrixF cameraMat;
   Point3F cameraPos = Point3F(0.0f, 0.0f, 0.0f);
   MatrixF lastModelView;
   MatrixF lastProjection;
   RectI lastViewport = RectI(0, 0, 10, 10);
   Point2F lastScreenScale = Point2F(0.0f, 0.0f);
   F32 lastFov = 1.0f;
   bool lastOrtho = false;

private:
   /// Mode and alignment brought up to date with the profile; false without a profile.
   bool updateState(bool retest);
   void updateProjection();
   void updateEnabledAxes();
   void updateHandleLength();
   bool modeAllowed() const;
   void hitTest(const Gui3DMouseEvent& event);
   void dragMoveOrScale(const Gui3DMouseEvent& event);
   void dragRotate(const Gui3DMouseEvent& event);
   /// The point of the drag line nearest to the event's ray.
   Point3F nearestOnDragLine(const Gui3DMouseEvent& event) const;
   Point3F snapPoint(const Point3F& point) const;
   bool projectPoint(const Point3F& world, Point3F* screen) const;

   // Drawing.
   void drawAxisLines();
   void drawRotateStubs();
   void drawRings();
   void drawCones();
   void drawBoxes();
   void drawPlaneHandles();
   void drawCenter();
   void drawPlane();
   void drawMoveGrid();
   bool axisSelected(U32 axis) const;

   SimObjectPtr<GizmoProfile> profile;
   StrongRefPtr<GFXStateBlock> mStateBlock;
};
DefineConsoleType(TypeGizmo, Gizmo*);
