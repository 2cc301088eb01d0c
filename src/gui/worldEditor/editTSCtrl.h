#pragma once

// EditTSCtrl: the 3D view every in-game editor is built on. It adds eight camera display types
// (six axial orthographic views, the game connection's perspective camera and an isometric view),
// camera movement with the mouse and at the window borders, the orthographic grid, the camera-axis
// indicator and the mission-area box, turns GUI mouse events into 3D mouse events with the world
// ray under the mouse, lets every object of "MissionGroup" draw through its script
// "onEditorRender" with the console drawing methods, and owns one Gizmo configured by a shared
// GizmoProfile. All editor views share the last camera (matrix, position, orthographic flag and
// near plane): whichever view rendered last. Main thread only.

#include "gfx/gfxStateBlock.h"
#include "gui/3d/guiTSControl.h"
#include "gui/worldEditor/gizmo.h"

class GuiCursor;
struct ObjectRenderInst;
class SceneRenderState;
class MatInstance;
class TerrainBlock;

class EditTSCtrl : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   DECLARE_CONOBJECT(EditTSCtrl);

   enum DisplayType : S32
   {
      DisplayTypeTop = 0,
      DisplayTypeBottom = 1,
      DisplayTypeFront = 2,
      DisplayTypeBack = 3,
      DisplayTypeLeft = 4,
      DisplayTypeRight = 5,
      DisplayTypePerspective = 6,
      DisplayTypeIsometric = 7,
   };

   EditTSCtrl();
   ~EditTSCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   void onRemove() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onRawInput(const InputEvent& event) override;
   void restoreCursor(GuiCursor*& cursor, bool& show, const GuiInputEvent& lastGuiEvent) override;

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;
   void onMiddleMouseDown(const GuiInputEvent& event) override;
   void onMiddleMouseUp(const GuiInputEvent& event) override;
   void onMiddleMouseDragged(const GuiInputEvent& event) override;

   bool queryCamera(ViewQuery* query) override;
   void renderWorld(const RectI& updateRect) override;
   void renderOverlay(const Point2I& offset, const RectI& updateRect) override;

   // --- what editors override ------------------------------------------------------------------
   /// The 2D pass after the 3D one; empty.
   virtual void renderGui(const Point2I& offset, const RectI& updateRect) {}
   virtual void updateGuiInfo() {}
   /// The editor's own 3D drawing inside the editor pass.
   virtual void renderScene(const RectI& updateRect) {}
   virtual void renderCameraAxis();
   virtual void renderGrid();
   /// The camera of the connection to the server; false without one.
   virtual bool getCameraTransform(MatrixF* out);
   /// The union of the world boxes of the scene's objects but environment, terrain, water, cameras
   /// and objects with global bounds; an inverted box when there are none.
   virtual void getSceneBounds(Box3F& bounds);
   virtual void on3DMouseUp(const Gui3DMouseEvent& event) {}
   virtual void on3DMouseDown(const Gui3DMouseEvent& event) {}
   virtual void on3DMouseMove(const Gui3DMouseEvent& event) {}
   virtual void on3DMouseDragged(const Gui3DMouseEvent& event) {}
   virtual void on3DMouseEnter(const Gui3DMouseEvent& event) {}
   virtual void on3DMouseLeave(const Gui3DMouseEvent& event) {}
   virtual void on3DRightMouseDown(const Gui3DMouseEvent& event) {}
   virtual void on3DRightMouseUp(const Gui3DMouseEvent& event) {}
   virtual void on3DRightMouseDragged(const Gui3DMouseEvent& event) {}
   virtual void on3DMouseWheelUp(const Gui3DMouseEvent& event) {}
   virtual void on3DMouseWheelDown(const Gui3DMouseEvent& event) {}
   virtual void chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent& event);
   /// The cursor of the editors that show the plain arrow: none chosen, and a cursor shape other
   /// than the arrow (shape 0) on the canvas's window is put back to the arrow.
   void chooseDefaultArrow(GuiCursor*& cursor, bool& showCursor);
   virtual bool isMiddleMouseDown() const { return mMiddleMouseDown; }
   virtual void setDisplayType(S32 type);
   /// The first TerrainBlock of "GhostAlwaysSet", or null.
   virtual TerrainBlock* getActiveTerrain();
   virtual void moveOrthoCamera(F32 dx, F32 dy, U32 modifiers);
   /// The shared profile's flags back to their defaults and its uniform scaling off.
   virtual void resetGizmoProfile();

   // --- for editors and scripts ----------------------------------------------------------------
   void make3DMouseEvent(Gui3DMouseEvent& out, const GuiInputEvent& event);
   S32 getDisplayType() const { return mDisplayType; }
   F32 getOrthoFOV() const { return mOrthoFOV; }
   void setOrthoFOV(F32 fov) { mOrthoFOV = fov; }
   Gizmo* getGizmo() const { return mGizmo; }
   GizmoProfile* getGizmoProfile() const { return mGizmoProfile; }
   const Gui3DMouseEvent& getLastEvent() const { return mLastEvent; }
   bool isConsoleRendering() const { return mConsoleRendering; }

   // The console drawing methods: they draw only inside "onEditorRender" callbacks.
   void renderBox(const Point3F& pos, const Point3F& size);
   void renderSphere(const Point3F& pos, F32 radius);
   void renderLine(const Point3F& start, const Point3F& end);
   void renderCircle(const Point3F& pos, const Point3F& normal, F32 radius, S32 segments);
   void renderTriangle(const Point3F& a, const Point3F& b, const Point3F& c);

   /// The camera rotation of an axial display type (columns right, forward, up); identity for a
   /// type outside 0..7.
   static MatrixF displayRotation(S32 type);
   /// The editor pass: "onEditorRender" callbacks, mission area, grid and the editor's scene.
   void renderEditorPass(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   void renderMissionArea();

   // The camera of the view that rendered last.
   static MatrixF smCamMatrix;
   static Point3F smCamPos;
   static bool smCamOrtho;
   static F32 smCamNearPlane;
   static F32 smVisibleDistanceScale;
   static F32 smCameraFOV;

   // Fields.
   F32 mGridSize = 1.0f;
   ColorI mGridColor = ColorI(102, 102, 102, 100);
   ColorI mGridOriginColor = ColorI(255, 255, 255, 100);
   ColorI mGridMinorTickColor = ColorI(51, 51, 51, 100);
   bool mRenderOrthoGrid = true;
   F32 mRenderOrthoGridPixelBias = 10.0f;
   bool mRenderMissionArea = true;
   ColorI mMissionAreaFillColor = ColorI(255, 0, 0, 20);
   ColorI mMissionAreaFrameColor = ColorI(255, 0, 0, 128);
   F32 mMissionAreaHeightAdjust = 5.0f;
   bool mAllowBorderMove = false;
   S32 mBorderMovePixelSize = 20;
   F32 mBorderMoveSpeed = 0.1f;
   ColorI mConsoleFrameColor = ColorI(255, 0, 0, 255);
   ColorI mConsoleFillColor = ColorI(255, 0, 0, 120);
   S32 mConsoleSphereLevel = 1;
   S32 mConsoleCircleSegments = 32;
   S32 mConsoleLineWidth = 1;
   SimObjectPtr<GizmoProfile> mGizmoProfile;

   // Camera and mouse state.
   S32 mDisplayType = DisplayTypePerspective;
   F32 mOrthoFOV = 50.0f;
   Point3F mOrthoCamOffset = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mOrthoCamBase = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mIsoRotation = Point3F(0.0f, 0.0f, 0.0f);
   F32 mIsoPitch = 0.78539816f;
   Point3F mIsoPivot = Point3F(0.0f, 0.0f, 0.0f);
   S32 mGridMinorTickCount = 9;
   Point2I mLastMousePos = Point2I(0, 0);
   U32 mLastBorderMoveTime = 0;
   Gui3DMouseEvent mLastEvent;
   bool mLeftMouseDown = false;
   bool mRightMouseDown = false;
   bool mMiddleMouseDown = false;
   bool mMouseLeft = false;
   bool mConsoleRendering = false;
   bool mMiddleMouseLockAllowed = true;
   RectI mLastUpdateRect = RectI(0, 0, 10, 10);

protected:
   /// The platform window's mouse locked and the canvas cursor off, when the profile takes key
   /// focus and the window has a cursor controller; false when that is not so.
   bool lockPlatformMouse();
   void updateBorderMovement();
   void setIsoPivot(const GuiInputEvent& event);
   /// The orthographic width the camera uses: 1 for a width not above 0 or not finite.
   F32 usableOrthoFOV() const;

   SimObjectPtr<Gizmo> mGizmo;
   StrongRefPtr<GFXStateBlock> mConsoleStateBlock;
   /// Set when the editor pass ran in the current frame.
   bool mEditorPassRan = false;
};

DefineConsoleType(TypeEditTSCtrl, EditTSCtrl*);
