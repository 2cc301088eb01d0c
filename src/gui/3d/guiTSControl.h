#pragma once

// GuiTSCtrl: the base of every control that renders a 3D camera view inside the GUI. Each frame it
// asks the subclass for a camera (queryCamera), builds the frustum of the part being redrawn, sets
// viewport, projection and world matrix, shares out the reflection update time between the awake
// views, lets the subclass render the world (renderWorld) and 2D overlays (renderOverlay), and keeps
// the last render's matrices so that world points project to the screen and back. While a match
// manager exists every view renders with the match's shared camera unless the editor is active, the
// view's disableOverride is set or "gCamConControllingCamera" is true. A view can take a snapshot
// of its rendered image and lay it over later frames, held or fading out on the wall clock.
// Main thread only.

#include "gfx/gfxDevice.h"
#include "gfx/gfxRenderView.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/containers/guiContainer.h"
#include "materials/matTextureTarget.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class GuiCanvas;
class GuiOffscreenCanvas;

/// What a view's camera query fills.
struct ViewQuery
{
   ViewQuery();

   /// The object whose view is rendered.
   SimObject* object = nullptr;
   F32 nearPlane = 0.01f;
   F32 farPlane = 10.0f;
   /// The vertical field of view in radians; in orthographic mode the half height of the view volume.
   F32 fov = 45.0f;
   /// Per-eye data of stereo renders: tangents of each eye's field of view, offsets and transforms.
   F32 eyeFovTangents[2][4] = {};
   Point3F eyeOffset[2];
   MatrixF eyeTransforms[2];
   bool ortho = false;
   bool stereoTargets = false;
   bool stereoSeparate = false;
   /// Cleared when the view takes the match's shared camera.
   bool ownCameraTransform = false;
   /// The camera's transform in the world; its inverse is the view matrix.
   MatrixF cameraMatrix;
   MatrixF headMatrix;
   /// -1 for every ordinary render.
   S32 currentEye = 0;
   MatrixF eyeProjections[2];
   GFXTarget* eyeTargets[2] = {nullptr, nullptr};
   /// The control's root canvas, stored when it wakes.
   GuiCanvas* canvas = nullptr;
   /// The rectangle being redrawn, stored before every query.
   RectI updateRect;
   /// Cleared before every query.
   void* pendingTarget = nullptr;
};

/// The camera the views of a match share: what the last view rendered with. Read and written only
/// while the match manager exists.
struct SharedViewCamera
{
   SharedViewCamera();

   ViewQuery viewQuery;
   ViewFrustum frustum;
   RectI viewport;
   MatrixF cameraTransform;
   bool ortho = false;
};

/// The one shared record of the process.
SharedViewCamera& sharedViewCamera();

enum GuiTSRenderStyles : S32
{
   RenderStyleStandard = 0,
   RenderStyleStereoSideBySide = 1,
   RenderStyleStereoSeparate = 2,
};

DefineConsoleType(TypeGuiTSRenderStyles, S32)

    class GuiTSCtrl : public GuiContainer,
                      public GFXRenderView
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiTSCtrl);

   /// What a view's reflection update asks of the reflection manager: the view's share of the frame's
   /// reflection time, the render size and its camera query. Replaceable for tests.
   typedef void (*ReflectionUpdate)(F32 share, const Point2I& renderSize, const ViewQuery& query);

   GuiTSCtrl();
   ~GuiTSCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   // --- GuiControl overrides --------------------------------------------------------------------
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   /// 3D views redraw whole every frame; their deferred container layout does not run.
   void onPreRender() override;

   // --- GFXRenderView ---------------------------------------------------------------------------
   S32 targetRenderType() const override { return mTargetRenderType; }

   // --- what subclasses give --------------------------------------------------------------------
   /// Fills the query; false means there is no camera.
   virtual bool queryCamera(ViewQuery* query);
   /// Renders the scene with the device state renderView prepared; the base only counts the frame.
   virtual void renderWorld(const RectI& updateRect);
   /// Draws 2D content after the scene, with the control's transforms restored.
   virtual void renderOverlay(const Point2I& offset, const RectI& updateRect) {}

   // --- for subclasses and other code -----------------------------------------------------------
   /// The screen position (x, y in the parent's coordinates, depth) of a world point; false when it
   /// lies outside the control or the depth range. The output is written either way.
   bool project(const Point3F& world, Point3F* out) const;
   /// The world point of a screen position (x, y in the control's coordinates, depth). Always true.
   bool unproject(const Point3F& screen, Point3F* out) const;
   /// The distance at which a sphere of the radius fills the view; 0 for a control without height.
   F32 calculateViewDistance(F32 radius) const;
   /// Width over height of the control; 0 for a control without height.
   F32 getAspect() const;
   /// The size in pixels of a radius at a distance.
   F32 projectRadius(F32 distance, F32 radius) const;
   /// A world-space line clipped to the last frustum and drawn over the view.
   void drawLine(const Point3F& from, const Point3F& to, const ColorI& color, F32 width);
   void drawLineList(const Vector<Point3F>& points, const ColorI& color, F32 width);
   /// A line in screen pixels, as a quad of the width.
   static void drawScreenLine(const Point3F& from, const Point3F& to, const ColorI& color, F32 width);
   /// The frustum of the last camera query over the part of the control the update rectangle covers.
   ViewFrustum frustumForUpdateRect(const Point2I& offset, const RectI& updateRect) const;
   /// The viewport of the control rendered at the offset, in render-target pixels.
   RectI computeViewportRect(const Point2I& offset) const;
   /// The render of the scene into the viewport with the frustum.
   void renderView(const RectI& updateRect, const RectI& viewport, const ViewFrustum& frustum);
   void setStereoGui(GuiOffscreenCanvas* canvas);

   // --- snapshots -------------------------------------------------------------------------------
   void takeSnapshot() { mTakeSnapshotPending = true; }
   /// A snapshot was asked for and the next render has not taken it yet.
   bool isSnapshotPending() const { return mTakeSnapshotPending; }
   /// Shows the snapshot at full opacity until told otherwise.
   void showSnapshot();
   /// Shows the snapshot and fades it out over the milliseconds; a negative time holds it, 0 hides
   /// it at once.
   void fadeSnapshot(S32 milliseconds);
   bool isSnapshotShowing() const { return mSnapshotShowing; }
   F32 snapshotAlpha() const { return mSnapshotAlpha; }
   GFXTextureObject* snapshotTexture() const { return mSnapshotTexture; }

   // --- accessors -------------------------------------------------------------------------------
   const ViewQuery& lastViewQuery() const { return mLastViewQuery; }
   const MatrixF& lastWorldMatrix() const { return mLastWorldMatrix; }
   const MatrixF& lastProjection() const { return mLastProjection; }
   const Point2I& lastViewportExtent() const { return mLastViewportExtent; }
   const ViewFrustum& lastFrustum() const { return mLastFrustum; }
   const Point2F& worldToScreenScale() const { return mLastWorldToScreenScale; }
   F32 lastOrthoWidth() const { return mLastOrthoWidth; }
   F32 lastOrthoHeight() const { return mLastOrthoHeight; }
   S32 frameCount() const { return mFrameCount; }
   F32 reflectPriority() const { return mReflectPriority; }
   S32 renderStyle() const { return mRenderStyle; }
   bool disableOverride() const { return mDisableOverride; }
   GFXTextureObject* stereoGuiTexture() const { return mStereoGuiTexture; }

   /// The awake views in the order they woke.
   static const Vector<GuiTSCtrl*>& awakeViews();
   static void setReflectionUpdate(ReflectionUpdate update);
   /// "$TSControl::frameCount".
   static S32 smFrameCount;
   static bool smUseLatestDisplayTransform;

protected:
   /// Counts a frame and publishes the count.
   void countFrame();

   F32 mCameraZRot = 0.0f;
   F32 mForceFOV = 0.0f;
   S32 mTargetRenderType = 1;
   F32 mReflectPriority = 1.0f;
   S32 mRenderStyle = RenderStyleStandard;
   F32 mLastOrthoWidth = 0.0f;
   F32 mLastOrthoHeight = 0.0f;
   MatrixF mLastWorldMatrix;
   MatrixF mLastProjection;
   Point2I mLastViewportExtent;
   ViewFrustum mLastFrustum;
   S32 mFrameCount = 0;
   Point2F mLastWorldToScreenScale = Point2F(0.0f, 0.0f);
   ViewQuery mLastViewQuery;
   bool mDisableOverride = false;
   bool mRenderChildGui = true;
   GFXTexHandle mStereoGuiTexture;
   /// Weak: the offscreen canvas of setStereoGui.
   SimObjectPtr<SimObject> mStereoCanvas;
   bool mTakeSnapshotPending = false;
   bool mSnapshotShowing = false;
   F32 mSnapshotAlpha = 0.0f;
   F32 mSnapshotFadeRate = -1.0f;
   NamedTexTarget mSnapshotTarget;
   GFXTexHandle mSnapshotTexture;
   U32 mSnapshotLastTick = 0;

private:
   void captureSnapshot();
   void drawSnapshot(const RectI& updateRect);
};

ENGINE_EXPORT_FULL_DOCS(GuiTSCtrl);
