#pragma once

// GuiMinimapCtrl: the map screen's minimap. It shows the running encounter's game zone from
// straight above in an orthographic view, renders the world into its own render target only when
// something changed (first use, a new size, a new terrain revision, a reset), and every frame draws
// that image into its rectangle with, over it, one icon per displayed unit coloured by side, a red
// fill over every locked fog zone and a frame round what the planning camera shows. A press or drag
// of the left button moves the planning camera there. The image is published as a named texture
// target. Main thread only.
//
// MinimapMaterialHook: while the minimap's world pass draws, a material naming a
// minimapOverrideMaterial draws with an instance of that material, kept on the instance it stands in
// for.

#include "gfx/gfxEnums.h"
#include "gfx/gfxTextureManager.h"
#include "gui/3d/guiTSControl.h"
#include "materials/matInstance.h"

class GameTrigger;
class GFXTextureTarget;

class GuiMinimapCtrl : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMinimapCtrl);

   GuiMinimapCtrl();
   ~GuiMinimapCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   void onRemove() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   bool queryCamera(ViewQuery* query) override;
   void renderWorld(const RectI& updateRect) override;
   void renderOverlay(const Point2I& offset, const RectI& updateRect) override;

   /// Game point to local pixels and back, through the view of the last camera query; (0, 0)
   /// while the view or the control has no extent.
   Point2F gameToMinimap(const Point2F& point) const;
   Point2F minimapToGame(const Point2F& point) const;

   /// `wide`, `areaTrigger` and the view; raises "onInitialize". Nothing without a game zone.
   void initialiseView();
   /// Sizes and places the control to hold the zone inside a box, then initialises.
   void fitInBox(S32 width, S32 height);
   /// Replaces the game zone by a test rectangle (200 x 400 when 'tall'), then initialises.
   void testGameZone(bool tall);
   void uninitialise() { mAreaTrigger = nullptr; }
   /// Snaps the planning camera to centre on the local point when it lies on the zone's area.
   void centrePlanningCameraAt(const Point2I& local);
   /// The game rectangle a click at the local point gives the planning camera; false off the zone.
   bool clickRect(const Point2I& local, RectF& rect) const;

   void _setupTargets();
   void releaseTargets();

   /// The area trigger while it is still one of the match's triggers, else null.
   GameTrigger* areaTrigger() const;
   bool isWide() const { return mWide; }
   bool isDirty() const { return mDirty; }
   const Point2I& targetSize() const { return mTargetSize; }
   GFXTextureObject* colorTexture() const { return mColorTexture; }
   /// World renders so far.
   U32 worldRenderCount() const { return mWorldRenders; }
   /// The view's half extents (x: left and right, y: up and down) in world units.
   const Point2F& halfExtents() const { return mHalfExtents; }

   /// The next power of two of a size, or the size itself when it is one; 0 for no size.
   static S32 nextPowerOfTwo(S32 size);

   static bool smDebugRender;

private:
   void onDeviceEvent(GFXTexCallbackCode code);
   Point2I localPoint(const GuiInputEvent& event) const;
   /// With "GuiMinimapCtrl::debugRender": the camera, zone and blocking scenery outlines, and the
   /// box a click would give, queued for the world pass.
   void queueDebugOutlines();
   /// Over the world image just rendered: every wall the minimap draws, its outline as bands one
   /// pixel wide, so that a wall thinner than a pixel still shows.
   void drawWallOutlines(const Point2I& targetSize, const Vector<Point2F>& hiddenWalls);
   void drawDebugText(const Point2I& offset);
   void drawUnits(const Point2I& offset);
   void drawFogZones(const Point2I& offset);
   void drawViewFrame(const Point2I& offset);
   U32 terrainRevision() const;

   Point2I mTargetSize = Point2I(256, 256);
   GFXFormat mTargetFormat = GFXFormatR8G8B8A8;
   String mTargetName = "minimapCanvas";

   bool mHovering = false;
   bool mDragging = false;
   bool mWide = false;
   bool mDirty = true;
   GFXTexHandle mIcons[3];
   U32 mSeenRevision = 0;
   /// The centres of the walls the replay camera hid when the world was last rendered.
   Vector<Point2F> mSeenHiddenWalls;
   Point2I mMouseLocal = Point2I(0, 0);
   Point2F mMouseGamePoint = Point2F(0.0f, 0.0f);
   Point2F mMouseCheckPoint = Point2F(0.0f, 0.0f);
   /// Not owned: checked against the match's triggers at every use.
   GameTrigger* mAreaTrigger = nullptr;
   MatrixF mCameraTransform;
   Point2F mViewCentre = Point2F(0.0f, 0.0f);
   Point2F mHalfExtents = Point2F(0.0f, 0.0f);
   StrongRefPtr<GFXTextureTarget> mTarget;
   NamedTexTarget mNamedTarget;
   GFXTexHandle mColorTexture;
   GFXTexHandle mDepthTexture;
   U32 mWorldRenders = 0;
};

class MinimapMaterialHook : public MatInstanceHook
{
public:
   ~MinimapMaterialHook() override;
   const MatHookTypeId& getHookType() const override { return type(); }
   static const MatHookTypeId& type();

   /// The instance to draw the minimap with: the variant of the instance's hook (made on first
   /// use), or the instance itself.
   static MatInstance* resolve(MatInstance* instance);
   /// An instance of the source material's minimapOverrideMaterial with the source's features,
   /// vertex format and override object; none when there is no such material or it fails.
   void buildVariant(MatInstance* source);

   MatInstance* variant = nullptr;
};
