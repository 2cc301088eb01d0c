#pragma once

// GuiCanvas: the root control of one platform window. Its children are the top-level controls: the
// content control first, then the dialogs in layer order, then the menu bar. It owns the window and
// its graphics target, receives every input event of the window (guiCanvasInput.cpp), renders and
// presents a frame once per main-loop pass (guiCanvasRender.cpp), and is the object controls ask for
// the mouse capture, the first responder and the cursor. Without an adapter no window exists: the
// window operations then do nothing and say so once per canvas.

#include "gfx/gfxFence.h"
#include "gfx/screenshot.h"
#include "gfx/video/videoCapture.h"
#include "gui/core/guiControl.h"
#include "platform/menus/canvasWindowAccessor.h"
#include "windowManager/iProcessInput.h"
#include "windowManager/platformWindow.h"

#include <memory>

class GameTouchPool;
class GFXDevice;
class GuiCursor;
class GuiOffscreenCanvas;
class PlatformWindow;
struct GFXVideoMode;

class GuiCanvas : public GuiControl,
                  public IProcessInput,
                  public CanvasWindowAccessor,
                  public ScreenShotCanvas,
                  public VideoCaptureCanvas
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiCanvas);

   /// One entry of the accelerator table; entries whose control is gone are passed over.
   struct AccKeyMap
   {
      SimObjectPtr<GuiControl> control;
      U32 index = 0;
      U32 keyCode = 0;
      U32 modifier = 0;
   };

   GuiCanvas();
   ~GuiCanvas() override;

   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   void onRemove() override;
   void setFirstResponderControl(GuiControl* control) override;

   // --- IProcessInput (guiCanvasInput.cpp) ---------------------------------------------------------------
   bool processInputEvent(const InputEvent& event) override;
   bool processTouchEvent(const ScreenTouchEvent& event) override;

   // --- input ---------------------------------------------------------------------------------------------
   virtual bool dispatchKeyboardEvent(const InputEvent& event);
   virtual bool processMouseEvent(const InputEvent& event);
   virtual bool dispatchGamepadEvent(const InputEvent& event);
   virtual void updateMouseControl(const GuiInputEvent& event);
   virtual void refreshMouseControl();

   // --- frames (guiCanvasRender.cpp) ----------------------------------------------------------------------
   virtual void createFences();
   virtual void renderFrame(bool preRenderOnly, bool bufferSwap = true);
   virtual void paintOnProcessPass();
   virtual void repaint(S32 elapsedMs);
   virtual void addDirtyRegion(const Point2I& position, const Point2I& extent);
   virtual void reset();
   virtual RectI takeDirtyUnion();
   virtual bool swapBuffers();
   PlatformWindow* platformWindow() override { return mPlatformWindow; }

   // --- content and dialogs -------------------------------------------------------------------------------
   virtual void setContent(GuiControl* control);
   virtual GuiControl* getContent();
   virtual void pushDialog(GuiControl* control, S32 layer = 0, bool center = false);
   /// Null pops the last child.
   virtual void popDialog(GuiControl* control = nullptr);
   virtual void popLayer(S32 layer = 0);
   virtual void renderFront(bool front) { mRenderFrontFlag = front; }
   void setMenuBar(GuiControl* menu);
   GuiControl* menuBar() const { return mMenuBar; }

   // --- cursor --------------------------------------------------------------------------------------------
   virtual void setCursor(GuiCursor* cursor) { mDefaultCursor = cursor; }
   virtual bool isCursorOn() const { return mCursorEnabled; }
   virtual void setForceMouseToGui(bool force) { mForceMouseToGui = force; }
   virtual void setCursorOn(bool on);
   virtual void setCursorPos(const Point2I& point);
   virtual Point2I getCursorPos() const { return Point2I(S32(mCursorPt.x), S32(mCursorPt.y)); }
   virtual void showCursor(bool state);
   virtual bool isCursorShown();
   GuiCursor* defaultCursor() const { return mDefaultCursor; }

   // --- mouse capture and delivery ------------------------------------------------------------------------
   virtual void lockMouse(GuiControl* control);
   virtual void unlockMouse(GuiControl* control);
   virtual GuiControl* getMouseControl() const { return mMouseControl; }
   virtual GuiControl* getMouseLockedControl() const { return mMouseCapturedControl; }
   virtual bool isLeftMouseDown() const { return mLeftMouseLast; }
   virtual bool isRightMouseDown() const { return mRightMouseLast; }
   virtual void deliverMouseUp(const GuiInputEvent& event);
   virtual void deliverMouseDown(const GuiInputEvent& event);
   virtual void deliverMouseMove(const GuiInputEvent& event);
   virtual void deliverMouseDragged(const GuiInputEvent& event);
   virtual void deliverRightMouseDown(const GuiInputEvent& event);
   virtual void deliverRightMouseUp(const GuiInputEvent& event);
   virtual void deliverRightMouseDragged(const GuiInputEvent& event);
   virtual void deliverMiddleMouseDown(const GuiInputEvent& event);
   virtual void deliverMiddleMouseUp(const GuiInputEvent& event);
   virtual void deliverMiddleMouseDragged(const GuiInputEvent& event);
   virtual bool deliverMouseWheelUp(const GuiInputEvent& event);
   virtual bool deliverMouseWheelDown(const GuiInputEvent& event);

   // --- keys ----------------------------------------------------------------------------------------------
   virtual bool focusNextTabStop();
   virtual bool focusPrevTabStop();
   virtual void addAccelerator(GuiControl* control, U32 index, U32 keyCode, U32 modifier);
   virtual void setNativeAcceleratorsEnabled(bool enabled);
   /// The window's client extent in GUI units; (-1, -1) without a window.
   virtual Point2I windowExtent();
   virtual void enableKeyboardTranslation();
   virtual void disableKeyboardTranslation();
   virtual void setWindowTitle(const char* title);

   // --- window and video modes ----------------------------------------------------------------------------
   void fitChildrenToWindow();
   void syncCursorFromWindow();
   void setVideoMode(S32 width, S32 height, bool fullscreen, const char* bitDepth, const char* refreshRate,
                     const char* antialiasLevel);
   void toggleFullscreen();
   /// The text of the device's mode of that index; "" without a window or out of range.
   String getMode(S32 index);
   S32 getModeCount();

   // --- screenshots and video -----------------------------------------------------------------------------
   void renderFrame() override { renderFrame(false, true); }
   Point2I windowResolution() const override;
   void onVideoFrameCaptured() override;

   // --- state the tests and the script face read ----------------------------------------------------------
   GuiControl* getFirstResponder() const { return mFirstResponder; }
   const GuiInputEvent& lastEvent() const { return mLastEvent; }
   const Point2F& cursorPoint() const { return mCursorPt; }
   bool isCursorShownFlag() const { return mShowCursor; }
   S32 pushedCursorShape() const { return mPushedCursorShape; }
   void setPushedCursorShape(S32 shape) { mPushedCursorShape = shape; }
   S32 fenceCount() const { return mNumFences; }
   S32 nextFence() const { return mNextFenceIdx; }
   GFXFence* fence(S32 index) const
   {
      return index >= 0 && index < S32(mFences.size()) ? mFences[index] : nullptr;
   }
   U32 acceleratorCount() const { return mAcceleratorMap.size(); }
   const AccKeyMap& accelerator(U32 index) const { return mAcceleratorMap[index]; }
   GameTouchPool* touchPool() const { return mTouchPool.get(); }
   bool ignoresTouches() const { return mIgnoreTouches; }
   U32 lastRenderTime() const { return mLastRenderTime; }
   F32 appliedGuiScale() const { return mAppliedGuiScale; }
   GuiControl* attachedControl() const { return mAttachControl; }
   void attachControlToCursor(GuiControl* control);
   void stopAttachControlToCursor() { mAttachControlToCursor = false; }
   /// Clears the control under the mouse, so the next look finds it afresh.
   void forgetMouseControl() { mMouseControl = nullptr; }

   /// The off-screen canvases the window canvases render before their children, in registration order.
   static Vector<GuiOffscreenCanvas*>& offscreenCanvases();
   /// The GUI scale from "$pref::Video::guiScale", kept within 0.25 to 4 (non-finite values give 1).
   static F32 guiScalePreference();
   /// The mode with each side kept within 1 and the device's largest texture side (16384 when the
   /// device does not say); a preferred mode passes through this before a window takes it.
   static GFXVideoMode boundedMode(GFXVideoMode mode);

protected:
   /// A "no window present!" line, printed once per canvas and operation.
   void reportNoWindow(const char* operation);
   void raiseOnResize(S32 width, S32 height);
   void onWindowResize(WindowId window, S32 width, S32 height);
   void onWindowAppEvent(WindowId window, S32 event);
   void onWindowDisplay(WindowId window);
   /// The antialias rule of the frame; acts once per change of the mode text.
   void applyAntialiasRule();
   void renderTooltipOf(GuiControl* control);
   void setCursorPointFromRaw();
   bool isJournalPlaying() const;
   /// Empties the accelerator table and lets the children register from the top down.
   void rebuildAccelerators(bool onlyLastChild);
   GuiControl* findMouseHit(const Point2I& point);
   void trackLockedMouseMove(const GuiInputEvent& event);

   // Dirty-rectangle bookkeeping: two previous frames and the current one.
   RectI mOldUpdateRects[2];
   RectI mCurUpdateRect;
   U32 mLastRenderTime = 0;

   bool mCursorEnabled = true;
   bool mShowCursor = true;
   bool mRenderFrontFlag = false;
   Point2F mRawCursorPt;
   Point2F mCursorPt;
   Point2I mLastCursorPt;
   GuiCursor* mDefaultCursor = nullptr;
   GuiCursor* mLastCursor = nullptr;
   bool mLastCursorEnabled = false;
   bool mForceMouseToGui = false;
   bool mAlwaysHandleMouseButtons = false;
   bool mShowWhenCreated = false;
   SimObjectPtr<GuiControl> mMouseCapturedControl;
   SimObjectPtr<GuiControl> mMouseControl;
   bool mAttachControlToCursor = false;
   SimObjectPtr<GuiControl> mAttachControl;
   bool mMouseControlClicked = false;
   U32 mPrevMouseTime = 0;
   bool mLeftMouseLast = false;
   bool mRightMouseLast = false;
   bool mMiddleMouseLast = false;
   GuiInputEvent mLastEvent;
   U8 mLastMouseClickCount = 0;
   U32 mLastMouseDownTime = 0;
   bool mLeftClickedLast = false;
   bool mMiddleClickedLast = false;
   bool mRightClickedLast = false;
   Point2F mMouseDownPoint;
   Vector<AccKeyMap> mAcceleratorMap;
   U32 mHoverControlStart = 0;
   SimObjectPtr<GuiControl> mHoverControl;
   Point2I mHoverPosition;
   bool mHoverShown = false;
   U32 mHoverLeftControlTime = 0;
   std::unique_ptr<GameTouchPool> mTouchPool;
   bool mIgnoreTouches = true;
   PlatformWindow* mPlatformWindow = nullptr;
   Vector<GFXFence*> mFences;
   S32 mNextFenceIdx = -1;
   S32 mNumFences = 0;
   SimObjectPtr<GuiControl> mMenuBar;
   F32 mAppliedGuiScale = 1.0f;
   Point2I mLastWindowSize;
   S32 mPushedCursorShape = -1;

   /// The light manager's id and the mode text the antialias rule last acted on.
   String mAntialiasRuleKey;
   bool mAntialiasRuleActed = false;
   /// Operations that reported a missing window already.
   Vector<const char*> mNoWindowReports;

private:
   static bool setNumFencesField(void* object, void* address, const char* index, const char* value);
   static bool setAttachControlField(void* object, void* address, const char* index, const char* value);
   static const char* getAttachControlField(void* object, void* address, const char* value);
   /// What the attach-control field's console type formats before its getter answers.
   GuiControl* mAttachControlText = nullptr;
};
