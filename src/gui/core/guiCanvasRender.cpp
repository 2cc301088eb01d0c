// The canvas's frame: once per main-loop pass (and on repaint) it draws the whole tree into its
// window's target, then tooltips and the cursor, bounds how far the CPU runs ahead with a ring of
// GPU fences, and presents. The dirty rectangles are kept but, as every frame resets them to the
// canvas's bounds, never narrow the redraw.

#include "gui/core/guiCanvas.h"

#include "app/gameInterface.h"
#include "console/consoleCalls.h"
#include "core/util/journal/journal.h"
#include "core/util/journal/process.h"
#include "core/util/strongRefSlot.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTarget.h"
#include "gfx/screenshot.h"
#include "gfx/video/videoCapture.h"
#include "gui/core/guiCursor.h"
#include "gui/core/guiOffscreenCanvas.h"
#include "lighting/lightManager.h"
#include "materials/materialManager.h"
#include "math/mMatrix.h"
#include "platform/platformTime.h"
#include "scene/sceneManager.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cstdlib>

Vector<GuiOffscreenCanvas*>& GuiCanvas::offscreenCanvases()
{
   static Vector<GuiOffscreenCanvas*> canvases;
   return canvases;
}

// --- dirty rectangles ------------------------------------------------------------------------------------

void GuiCanvas::reset()
{
   const RectI bounds(mPosition, mExtent);
   mOldUpdateRects[0] = bounds;
   mOldUpdateRects[1] = bounds;
   mCurUpdateRect = bounds;
}

void GuiCanvas::addDirtyRegion(const Point2I& rawPosition, const Point2I& rawExtent)
{
   // Held within a range no screen reaches, so the unions below cannot overflow for controls
   // placed or sized at the integer limits.
   static const RectI kReach(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
   const RectI region =
       RectMath::withinReach(rawPosition.x, rawPosition.y, rawExtent.x, rawExtent.y, kReach, 0);
   const Point2I& position = region.point;
   const Point2I& extent = region.extent;
   if (mCurUpdateRect.extent.x == 0)
   {
      mCurUpdateRect = RectI(position, extent);
      return;
   }
   const S32 left = std::min(mCurUpdateRect.point.x, position.x);
   const S32 top = std::min(mCurUpdateRect.point.y, position.y);
   const S32 right = std::max(mCurUpdateRect.point.x + mCurUpdateRect.extent.x, position.x + extent.x);
   const S32 bottom = std::max(mCurUpdateRect.point.y + mCurUpdateRect.extent.y, position.y + extent.y);
   mCurUpdateRect = RectI(left, top, right - left, bottom - top);
}

RectI GuiCanvas::takeDirtyUnion()
{
   S32 left = mCurUpdateRect.point.x, top = mCurUpdateRect.point.y;
   S32 right = left + mCurUpdateRect.extent.x, bottom = top + mCurUpdateRect.extent.y;
   for (const RectI& rect : mOldUpdateRects)
   {
      left = std::min(left, rect.point.x);
      top = std::min(top, rect.point.y);
      right = std::max(right, rect.point.x + rect.extent.x);
      bottom = std::max(bottom, rect.point.y + rect.extent.y);
   }
   mOldUpdateRects[0] = mOldUpdateRects[1];
   mOldUpdateRects[1] = mCurUpdateRect;
   mCurUpdateRect = RectI();
   return RectI(left, top, right - left, bottom - top);
}

// --- fences ----------------------------------------------------------------------------------------------

void GuiCanvas::createFences()
{
   for (GFXFence* fence : mFences)
      releaseStrongRef(fence);
   mFences.clear();
   mNextFenceIdx = -1;
   GFXDevice* device = GFXDevice::get();
   if (mNumFences > 0 && device)
      for (S32 i = 0; i < mNumFences; i++)
         if (GFXFence* fence = device->newFence())
         {
            fence->incRefCount();
            mFences.push_back(fence);
         }
   mNextFenceIdx = 0;
}

// --- when frames are drawn -------------------------------------------------------------------------------

void GuiCanvas::paintOnProcessPass()
{
   if (Process::isShutdownRequested())
      return;
   reset();
   GFXDevice* device = GFXDevice::get();
   if (mPlatformWindow && mPlatformWindow->isVisible() && device && device->allowRender())
      mPlatformWindow->displayEvent.trigger(mPlatformWindow->windowIdentifier());
}

void GuiCanvas::onWindowDisplay(WindowId)
{
   GFXDevice* device = GFXDevice::get();
   const bool canRender = mPlatformWindow && mPlatformWindow->isVisible() && device &&
                          device->allowRender() && !device->isInScene();
   if (canRender && gScreenShot && gScreenShot->isPending())
      gScreenShot->capture(this);
   VideoCapture& capture = VideoCapture::instance();
   if (canRender && capture.isWaitingForCanvas())
      capture.beginRecording(this);
   if (canRender && capture.isRecording())
      capture.captureFrame();
   renderFrame(false, true);
}

void GuiCanvas::repaint(S32 elapsedMs)
{
   if (!mPlatformWindow)
      return;
   if (elapsedMs < 0)
      elapsedMs = 0;
   if (Platform::realMillis() - mLastRenderTime < U32(elapsedMs))
      return;
   reset();
   onWindowDisplay(mPlatformWindow->windowIdentifier());
}

bool GuiCanvas::swapBuffers()
{
   if (!mPlatformWindow)
   {
      reportNoWindow("swapBuffers");
      return false;
   }
   if (!mPlatformWindow->isVisible())
      return false;
   GFXWindowTarget* target = mPlatformWindow->gfxTarget();
   return target && target->presentFrame();
}

// --- the antialias rule ----------------------------------------------------------------------------------

void GuiCanvas::applyAntialiasRule()
{
   LightManager* lights = LightManager::getActiveLM();
   if (!lights || !mPlatformWindow)
      return;
   const String modeText = Con::readVariable("$pref::Video::mode");
   // The rule acts once per change of the preference text or of the light manager: a level the
   // device cannot grant would otherwise reset the mode and print on every frame.
   const String ruleKey = lights->getId() + " " + modeText;
   if (mAntialiasRuleActed && ruleKey == mAntialiasRuleKey)
      return;
   GFXVideoMode current = mPlatformWindow->videoMode();
   if (lights->getId() == String("ADVLM") && current.antialiasLevel > 0)
   {
      GFXVideoMode mode = current;
      mode.parseText(modeText.chars());
      mode.antialiasLevel = 0;
      mPlatformWindow->setVideoMode(boundedMode(mode));
      Con::normalPrintf("AntiAliasing has been disabled; it is not compatible with AdvancedLighting.");
      mAntialiasRuleActed = true;
      mAntialiasRuleKey = ruleKey;
      return;
   }
   if (lights->getId() == String("BLM"))
   {
      Vector<String> words;
      modeText.splitInto(" ", words);
      const S32 wanted = words.size() > 5 ? S32(std::strtol(words[5].chars(), nullptr, 10)) : 0;
      if (wanted != S32(current.antialiasLevel))
      {
         GFXVideoMode mode = current;
         mode.parseText(modeText.chars());
         mPlatformWindow->setVideoMode(boundedMode(mode));
         Con::normalPrintf("AntiAliasing has been enabled while running BasicLighting.");
         mAntialiasRuleActed = true;
         mAntialiasRuleKey = ruleKey;
      }
   }
}

// --- one frame -------------------------------------------------------------------------------------------

void GuiCanvas::renderFrame(bool preRenderOnly, bool)
{
   if (!mPlatformWindow)
   {
      reportNoWindow("renderFrame");
      return;
   }
   GFXDevice* device = GFXDevice::get();
   if (!device || !mPlatformWindow->isVisible() || !device->allowRender() || device->isInScene())
      return;
   SimObjectHold hold(this);
   // The materials' clock moves once a frame, before anything of the frame is drawn.
   if (MaterialManager* materials = MaterialManager::get())
      materials->updateTime();
   SceneManager::advanceFrameStamp();

   // A changed GUI scale takes effect at the start of the frame.
   const F32 scale = guiScalePreference();
   if (scale != mAppliedGuiScale)
   {
      mAppliedGuiScale = scale;
      const Point2I client = mPlatformWindow->clientExtent();
      onWindowResize(mPlatformWindow->windowIdentifier(), S32(F32(client.x) * scale),
                     S32(F32(client.y) * scale));
      syncCursorFromWindow();
      mLastCursorPt.set(S32(mCursorPt.x), S32(mCursorPt.y));
      if (isDeleted())
         return;
   }

   GFXWindowTarget* windowTarget = mPlatformWindow->gfxTarget();
   if (!windowTarget)
      return;
   device->bindRenderTarget(windowTarget);
   GFXTarget* active = device->activeRenderTarget();
   if (!active || active->targetSize().x == 0 || active->targetSize().y == 0)
      return;
   const Point2I screen = windowExtent();

   fitChildrenToWindow();
   preRenderTree();
   if (preRenderOnly || isDeleted())
      return;

   applyAntialiasRule();
   reset();

   // The cursor: the capture holder's or the control's under the mouse, else the default.
   GuiCursor* cursor = nullptr;
   bool show = true;
   if (GuiControl* locked = mMouseCapturedControl)
      locked->restoreCursor(cursor, show, mLastEvent);
   else if (GuiControl* under = mMouseControl)
      under->restoreCursor(cursor, show, mLastEvent);
   if (!cursor)
      cursor = mDefaultCursor;
   if (mLastCursorEnabled && mLastCursor)
      addDirtyRegion(mLastCursorPt - mLastCursor->hotSpot() - Point2I(2, 2),
                     mLastCursor->extent() + Point2I(4, 4));
   if (show && cursor)
      addDirtyRegion(Point2I(S32(mCursorPt.x), S32(mCursorPt.y)) - cursor->hotSpot() - Point2I(2, 2),
                     cursor->extent() + Point2I(4, 4));
   mLastCursorEnabled = show;
   mLastCursor = cursor;
   mLastCursorPt.set(S32(mCursorPt.x), S32(mCursorPt.y));

   const bool sceneBegun = device->startRender();

   Vector<GuiOffscreenCanvas*>& offscreens = offscreenCanvases();
   if (!offscreens.empty())
   {
      for (U32 i = 0; i < offscreens.size(); i++)
         offscreens[i]->renderFrame(false, false);
      device->bindRenderTarget(windowTarget);
   }

   if (Game::graphicsRefreshSuspended())
   {
      device->finishRender();
      return;
   }

   windowTarget->setScale(mAppliedGuiScale);
   if (!sceneBegun)
      return;

   device->applyViewport(RectI(Point2I(0, 0), windowTarget->targetSize()));
   reset();
   device->setWorldMatrix(MatrixF());
   device->setViewMatrix(MatrixF());
   device->setProjectionMatrix(MatrixF());
   if (gScreenShot && gScreenShot->isPending())
      gScreenShot->tileGui(windowTarget->targetSize());
   if (mAttachControlToCursor)
      if (GuiControl* attached = mAttachControl)
         attached->setPosition(Point2I(S32(mCursorPt.x), S32(mCursorPt.y)));

   RectI update = takeDirtyUnion();
   const S32 left = std::max(update.point.x, 0);
   const S32 top = std::max(update.point.y, 0);
   const S32 right = std::min(update.point.x + update.extent.x - 1, screen.x - 1);
   const S32 bottom = std::min(update.point.y + update.extent.y - 1, screen.y - 1);
   update = RectI(left, top, right - left + 1, bottom - top + 1);
   GFXDrawUtil* draw = device->drawUtilOnDemand();

   if (update.extent.x > 0 && update.extent.y > 0)
   {
      if (empty())
         device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
      // The controls' fills, borders and text are drawn together where the device allows it.
      draw->beginQueuedDraws();
      // What the controls leave undrawn shows black: never the target's initial colour, nor what
      // the last frame left there (a 3D view clears depth only).
      if (!empty())
      {
         device->applyClipRect(update);
         draw->drawFilledRect(update, ColorI(0, 0, 0, 255));
      }
      for (U32 i = 0; i < size() && !isDeleted(); i++)
      {
         GuiControl* child = dynamic_cast<GuiControl*>(at(i));
         if (!child)
            continue;
         device->applyClipRect(update);
         if (mStateBlock)
            device->applyStateBlock(mStateBlock);
         child->onRender(child->getPosition(), update);
      }
      if (isDeleted())
      {
         draw->endQueuedDraws();
         device->finishRender();
         return;
      }
      if (GuiControl* under = mMouseControl; under && under->getTooltip().byteLength())
         renderTooltipOf(under);
      device->applyClipRect(update);
      draw->resetModulationColor();

      PlatformCursorController* controller = mPlatformWindow->cursorController();
      if (cursor && (!controller || (mCursorEnabled && mShowCursor && !controller->isCursorVisible())))
         cursor->render(Point2I(S32(mCursorPt.x), S32(mCursorPt.y)) - cursor->hotSpot());
      draw->endQueuedDraws();
   }

   if (Journal::isPlaying())
   {
      const ColorI color = mLeftMouseLast ? ColorI(0, 255, 0, 255) : ColorI(255, 0, 255, 255);
      draw->drawRectOutline(mLastCursorPt - Point2I(5, 5), mLastCursorPt + Point2I(5, 5), color);
   }

   if (mNumFences > 0 && !mFences.empty())
   {
      mFences[U32(mNextFenceIdx)]->issue();
      if (++mNextFenceIdx >= S32(mFences.size()))
         mNextFenceIdx = 0;
      mFences[U32(mNextFenceIdx)]->block();
   }

   device->finishRender();
   swapBuffers();
   mLastRenderTime = Platform::realMillis();
}

void GuiCanvas::renderTooltipOf(GuiControl* control)
{
   const U32 now = Platform::realMillis();
   if (control == mHoverControl.get())
   {
      const U32 hoverTime = U32(std::max(control->getHoverTime(), 0));
      if (!mHoverShown && now - mHoverControlStart < hoverTime && now - mHoverLeftControlTime > hoverTime)
         return;
      if (!mHoverShown)
         mHoverPosition.set(S32(mCursorPt.x), S32(mCursorPt.y));
      mHoverShown =
          control->tooltipRenderer()(mHoverPosition, Point2I(S32(mCursorPt.x), S32(mCursorPt.y)), nullptr);
      return;
   }
   if (mHoverShown)
   {
      mHoverLeftControlTime = now;
      mHoverShown = false;
   }
   mHoverControl = control;
   mHoverControlStart = now;
}
