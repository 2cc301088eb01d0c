#pragma once

// GuiOffscreenCanvas: a canvas without a window that renders its GUI into a texture and publishes
// the texture under a name, so that materials, post effects and 3D views can sample it. The window
// canvases draw every off-screen canvas before their own children, redrawing it only when it is
// marked dirty or, when it is dynamic, on every frame. No platform input reaches it.

#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiCanvas.h"
#include "materials/matTextureTarget.h"

class GuiOffscreenCanvas : public GuiCanvas
{
   typedef GuiCanvas Parent;

public:
   DECLARE_CONOBJECT(GuiOffscreenCanvas);

   GuiOffscreenCanvas();
   ~GuiOffscreenCanvas() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   void renderFrame(bool preRenderOnly, bool bufferSwap = true) override;
   void setCursorPos(const Point2I& point) override { mCursorPt.set(F32(point.x), F32(point.y)); }
   void showCursor(bool state) override { mShowCursor = state; }
   bool isCursorShown() override { return mShowCursor; }
   Point2I windowExtent() override { return mTargetSize; }
   /// Called at the end of every drawn frame; nothing here.
   virtual void onFrameRendered() {}

   void markDirty() { mTargetDirty = true; }
   /// (Re)creates the colour (and depth) textures and publishes the colour texture.
   void _setupTargets();
   void releaseTargets();

   bool isDirty() const { return mTargetDirty; }
   GFXTextureObject* colorTexture() const { return mTargetTexture; }
   GFXTextureObject* depthTexture() const { return mTargetDepth; }
   GFXTextureTarget* target() const { return mTarget; }
   NamedTexTarget& namedTarget() { return mNamedTarget; }
   const Point2I& targetSize() const { return mTargetSize; }

private:
   bool onDeviceEvent(GFXDeviceEventType event);

   StrongRefPtr<GFXTextureTarget> mTarget;
   NamedTexTarget mNamedTarget;
   GFXTexHandle mTargetTexture;
   GFXFormat mTargetFormat = GFXFormatR8G8B8A8;
   Point2I mTargetSize = Point2I(256, 256);
   String mTargetName = "offscreenCanvas";
   bool mTargetDirty = true;
   bool mDynamicTarget = false;
   bool mUseDepth = false;
   GFXTexHandle mTargetDepth;
};
