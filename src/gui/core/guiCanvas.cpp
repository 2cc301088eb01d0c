// The canvas's window and its children: creation with the window and the device, the content and
// the dialog layers, the cursor state, the window's events and the video modes.

#include "gui/core/guiCanvas.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simSet.h"
#include "core/stream/stream.h"
#include "core/util/journal/journal.h"
#include "core/util/journal/process.h"
#include "core/util/strongRefSlot.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiCursor.h"
#include "platform/platform.h"
#include "platform/platformTime.h"
#include "platform/touch/gameTouchPool.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindowMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
const F32 kWindowSignalOrder = 0.5f;
const F32 kProcessOrder = 0.8f;
/// Fence rings longer than this gain nothing but memory.
const S32 kMaxFences = 8;

// A negative preference gives 0 and one of 20 gives 8.
S32 clampedFenceCount(S32 count)
{
   return std::clamp(count, 0, kMaxFences);
}

/// The side a window may have when the device does not say how large its textures can be.
const S32 kLargestSide = 16384;
} // namespace

GFXVideoMode GuiCanvas::boundedMode(GFXVideoMode mode)
{
   // The preferred mode comes from the preferences file, which may be damaged or edited by hand: a
   // window larger than the device's largest texture cannot be drawn into, and one of no pixels
   // cannot be made.
   S32 largest = kLargestSide;
   // The device's answer is itself held within 1 to 16384, so the clamps below have a valid range.
   // Without a device or a profiler the limit stays 16384, and a mode of 0 by 20000 becomes 1 by
   // 16384.
   if (GFXDevice* device = GFXDevice::get())
      if (GFXCardProfiler* profiler = device->cardProfiler())
         largest = S32(std::clamp<U32>(profiler->queryOrDefault("maxTextureSize", U32(kLargestSide)), 1,
                                       U32(kLargestSide)));
   mode.resolution.x = std::clamp(mode.resolution.x, 1, largest);
   mode.resolution.y = std::clamp(mode.resolution.y, 1, largest);
   return mode;
}

GuiCanvas::GuiCanvas()
{
   mPosition.set(0, 0);
   // A provisional size: onAdd replaces it once there is a window with a usable extent.
   mExtent.set(640, 480);
   // A canvas is awake from the start: its parent never wakes or sleeps it.
   mAwake = true;
   mHoverControlStart = Platform::realMillis();
   mNumFences = clampedFenceCount(Con::readIntVariable("$pref::Video::defaultFenceCount", 0));
}

GuiCanvas::~GuiCanvas()
{
   // onRemove clears the pointer after destroying the window, so this acts only when a window is
   // still held. The input target is detached first, so that the window does not keep pointing at
   // a canvas that is going away.
   if (mPlatformWindow)
   {
      mPlatformWindow->attachInputTarget(nullptr);
      mPlatformWindow->destroyWindow();
      mPlatformWindow = nullptr;
   }
   for (GFXFence* fence : mFences)
      releaseStrongRef(fence);
   mFences.clear();
}

// Reports each operation once per canvas, so a script that calls it every frame does not flood the
// console. The test compares pointers, not text: pass a string literal that outlives the canvas,
// since the pointer itself is kept.
void GuiCanvas::reportNoWindow(const char* operation)
{
   for (const char* reported : mNoWindowReports)
      if (reported == operation)
         return;
   mNoWindowReports.push_back(operation);
   Con::errorPrintf("GuiCanvas::%s - no window present!", operation);
}

bool GuiCanvas::isJournalPlaying() const
{
   return Journal::isPlaying();
}

// --- registration ----------------------------------------------------------------------------------------

bool GuiCanvas::onAdd()
{
   setCursor(Sim::lookupObjectOf<GuiCursor>("DefaultCursor"));

   GFXInit::enumerateAdapters();
   // With no adapter there is no window, yet the canvas still goes on to register. That is why the
   // window operations below test mPlatformWindow first.
   GFXAdapter* adapter = GFXInit::adapterCount() ? GFXInit::bestAdapter() : nullptr;
   GFXDevice* device = GFXDevice::get();
   if (!device && adapter)
      device = GFXInit::createDevice(adapter);
   // Rendering stays off while the window and the fences are being made and is allowed again just
   // before the parent's onAdd.
   if (device)
      device->setAllowRender(false);

   Journal::disable();
   GFXVideoMode mode = boundedMode(GFXInit::initialVideoMode());
   // Width, height and the full-screen flag are written and read in the same order and with the
   // same widths. Change both branches together, or playback reads the rest of the journal from
   // the wrong place.
   if (Stream* record = Journal::recordingStream())
   {
      record->writeU32(S32(mode.resolution.x));
      record->writeU32(S32(mode.resolution.y));
      record->writeByte(mode.fullScreen);
   }
   else if (Stream* play = Journal::playbackStream())
   {
      play->readU32(mode.resolution.x);
      play->readU32(mode.resolution.y);
      play->readByte(mode.fullScreen);
   }

   if (adapter)
   {
      mPlatformWindow = PlatformWindowManager::singleton()->createWindow(device, mode, mShowWhenCreated);
      if (mPlatformWindow)
      {
         // While a journal records or plays, the window's size is locked. onWindowResize lifts the
         // lock briefly to apply a resize during playback.
         if (Journal::isRecording() || Journal::isPlaying())
            mPlatformWindow->lockSize(true);
         mPlatformWindow->setMinimumSize(Point2I(640, 480));
         mPlatformWindow->resizeEvent.insertByOrder(this, &GuiCanvas::onWindowResize, kWindowSignalOrder);
         mPlatformWindow->appEvent.insertByOrder(this, &GuiCanvas::onWindowAppEvent, kWindowSignalOrder);
         mPlatformWindow->displayEvent.insertByOrder(this, &GuiCanvas::onWindowDisplay, kWindowSignalOrder);
         mPlatformWindow->attachInputTarget(this);
         // The canvas is its window's size from the start, not only after its first frame:
         // scripts lay out their screens right after making the canvas.
         const Point2I size = windowExtent();
         // An empty client area leaves the constructor's 640 by 480 in place.
         if (size.x > 0 && size.y > 0)
            mExtent = size;
      }
   }

   // From here on painting is driven by the process signal. onRemove takes the delegate off again.
   Process::processSignal().insertByOrder(this, &GuiCanvas::paintOnProcessPass, kProcessOrder);
   mTouchPool = std::make_unique<GameTouchPool>();
   createFences();
   if (device)
      device->setAllowRender(true);

   if (!Parent::onAdd())
      return false;
   // The script runs before the lookup below, so a menu bar it creates under that name is found.
   Con::executeMethod0(this, "onCreateMenu");
   // Only remembered: the first content puts the menu bar above itself. Made a child now, it
   // would pass for the content until then.
   mMenuBar = Sim::lookupObjectOf<GuiControl>("PlatformGenericMenubar");
   return true;
}

void GuiCanvas::onRemove()
{
   // The paint delegate and the window's events are disconnected first, so none of them reaches
   // the canvas while it is being taken down.
   Process::processSignal().removeDelegate(this, &GuiCanvas::paintOnProcessPass);
   if (mPlatformWindow)
   {
      mPlatformWindow->resizeEvent.removeDelegate(this, &GuiCanvas::onWindowResize);
      mPlatformWindow->appEvent.removeDelegate(this, &GuiCanvas::onWindowAppEvent);
      mPlatformWindow->displayEvent.removeDelegate(this, &GuiCanvas::onWindowDisplay);
      mPlatformWindow->attachInputTarget(nullptr);
   }
   // Called before the parent's onRemove and while the window still exists, so the script can undo
   // what onCreateMenu set up.
   Con::executeMethod0(this, "onDestroyMenu");
   Parent::onRemove();
   // The pool's touches are sim objects: they go while the sim still runs. The window goes with
   // its canvas's removal, before the window manager may be taken down.
   mTouchPool.reset();
   if (mPlatformWindow)
   {
      mPlatformWindow->destroyWindow();
      mPlatformWindow = nullptr;
   }
}

// --- content and dialogs ---------------------------------------------------------------------------------

GuiControl* GuiCanvas::getContent()
{
   // The content is simply the first child; setContent keeps it there. Null when there are no
   // children or the first one is not a GuiControl.
   return empty() ? nullptr : dynamic_cast<GuiControl*>(first());
}

// Replaces the content while dialogs on other layers stay open. Script callbacks and group changes
// along the way may delete the canvas, the old content or the new one, so the canvas is held and
// the new content is watched through a SimObjectPtr and tested again after such steps.
void GuiCanvas::setContent(GuiControl* control)
{
   if (!control)
      return;
   SimObjectHold hold(this);
   SimObjectPtr<GuiControl> newContent(control);
   GuiControl* oldContent = getContent();
   // The id is taken now because the callback below may delete the old content. It is 0 when there
   // was none.
   const SimObjectId oldId = oldContent ? oldContent->getId() : 0;
   if (oldContent)
      Con::executeMethod1(oldContent, "onUnsetContent", control->getIdString());
   if (isDeleted() || !newContent)
      return;

   // Layer-0 children other than the new content go into the GUI group; later layers stay.
   for (U32 i = size(); i-- > 0;)
   {
      // Moving a child out can shrink the list by more than one entry, so the index is tested
      // again on each pass.
      if (i >= size())
         continue;
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (child && child != control && child->getLayer() == 0 && child != mMenuBar.get())
         Sim::getGuiGroup()->addObject(child);
   }
   // Leaving for the GUI group and coming back puts the menu bar behind the children already
   // present, which keeps the first place free for the content.
   if (GuiControl* menu = mMenuBar)
   {
      Sim::getGuiGroup()->addObject(menu);
      addObject(menu);
   }
   if (!newContent)
      return;
   if (GuiControl* tabStop = control->firstTabStop())
      tabStop->setFirstResponder();
   // A control that is already first is not added again.
   if (empty() || first() != control)
   {
      addObject(control);
      // A control the canvas refused (a tree too deep) does not become its content.
      if (!newContent || control->getGroup() != this)
         return;
      // addObject puts the control behind dialogs and the menu bar. It has to be first, because
      // getContent and fitChildrenToWindow take the first child for the content.
      if (size() >= 2)
         moveChildBefore(control, first());
   }
   // The input state, accelerators, mouse control and sizes are all brought up to date before
   // onSetContent, so the script finds the new content laid out. It receives the old content's id
   // as text, "0" when there was none.
   reset();
   rebuildAccelerators(false);
   refreshMouseControl();
   fitChildrenToWindow();
   if (newContent)
      Con::executeMethod1(control, "onSetContent", String::formatted("%u", oldId).chars());
}

// Puts a control on the canvas above the children of its own and lower layers, then gives it the
// keyboard. The dialog may be deleted by the steps in between, so it is tested again after being
// added and after onDialogPush.
void GuiCanvas::pushDialog(GuiControl* control, S32 layer, bool center)
{
   if (!control)
      return;
   SimObjectHold hold(this);
   SimObjectPtr<GuiControl> dialog(control);
   // Centred with whole-number halves: a 300 by 200 dialog on a 1024 by 768 canvas goes to (512 -
   // 150, 384 - 100), which is (362, 284).
   if (center)
      control->setPosition(
          Point2I(mExtent.x / 2 - control->getExtent().x / 2, mExtent.y / 2 - control->getExtent().y / 2));
   control->setLayer(layer);
   addObject(control);
   // The canvas may have refused the control; then nothing else is changed for it.
   if (!dialog || control->getGroup() != this)
      return;
   // The children are kept in layer order. With layers 0, 50 and 99 present, a dialog pushed on 50
   // goes before the 99 and so after the earlier 50. The dialog meets itself in this loop too, but
   // its own layer is not greater than itself.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (child && child->getLayer() > layer)
      {
         moveChildBefore(control, child);
         break;
      }
   }
   control->onDialogPush();
   if (!dialog || isDeleted())
      return;
   if (GuiControl* tabStop = control->firstTabStop())
      tabStop->setFirstResponder();
   reset();
   // Only the last child's accelerators stay active. That is this dialog, unless a child on a
   // higher layer lies above it.
   rebuildAccelerators(true);
   refreshMouseControl();
}

// Takes a dialog off the canvas and gives the keyboard back to what is now on top. The dialog is
// moved to the GUI group, not deleted, so it can be pushed again. Null means the topmost child; a
// control that is not a direct child of the canvas is ignored.
void GuiCanvas::popDialog(GuiControl* control)
{
   if (empty())
      return;
   if (control && control->getGroup() != this)
      return;
   if (!control)
      control = dynamic_cast<GuiControl*>(last());
   if (!control)
      return;
   SimObjectHold hold(this);
   SimObjectPtr<GuiControl> dialog(control);
   control->onDialogPop();
   if (isDeleted())
      return;
   // onDialogPop may already have deleted the dialog or moved it elsewhere, so it is moved only if
   // it is still here.
   if (dialog && control->getGroup() == this)
      Sim::getGuiGroup()->addObject(control);
   // The new top child gets back the responder it remembers. If it remembers none, the current one
   // is left alone; with no children left there is no responder.
   if (empty())
      setFirstResponderControl(nullptr);
   else if (GuiControl* top = dynamic_cast<GuiControl*>(last()))
      if (GuiControl* remembered = top->getFirstResponder())
         remembered->setFirstResponder();
   reset();
   rebuildAccelerators(true);
   refreshMouseControl();
}

void GuiCanvas::popLayer(S32 layer)
{
   // Searched from the top, so of several controls on the layer only the uppermost is popped.
   for (U32 i = size(); i-- > 0;)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (child && child->getLayer() == layer)
      {
         popDialog(child);
         return;
      }
   }
   // No control on that layer: nothing is removed.
}

// Swaps the menu bar. The old one goes to the GUI group if it was on this canvas, and null just
// removes it. The content is not resized here; fitChildrenToWindow makes room for the bar when it
// next runs.
void GuiCanvas::setMenuBar(GuiControl* menu)
{
   if (GuiControl* old = mMenuBar)
      if (old->getGroup() == this)
         Sim::getGuiGroup()->addObject(old);
   mMenuBar = menu;
   if (menu)
      addObject(menu);
}

// Empties the table and lets the controls register again, which fills it through addAccelerator.
// Either the last child alone is asked, or the children from the top down to the first modal one.
void GuiCanvas::rebuildAccelerators(bool onlyLastChild)
{
   mAcceleratorMap.clear();
   if (empty())
      return;
   if (onlyLastChild)
   {
      if (GuiControl* top = dynamic_cast<GuiControl*>(last()))
         top->registerAccelerators();
      return;
   }
   for (U32 i = size(); i-- > 0;)
   {
      if (i >= size())
         continue;
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child)
         continue;
      child->registerAccelerators();
      // A modal child hides what lies under it: its own accelerators are registered, those below
      // it are not.
      if (child->getProfile() && child->getProfile()->mModal)
         break;
   }
}

void GuiCanvas::addAccelerator(GuiControl* control, U32 index, U32 keyCode, U32 modifier)
{
   // A key code of 0 means no key and is not stored.
   if (!control || keyCode == 0)
      return;
   AccKeyMap entry;
   entry.control = control;
   entry.index = index;
   entry.keyCode = keyCode;
   entry.modifier = modifier;
   mAcceleratorMap.push_back(entry);
}

// --- the first responder ---------------------------------------------------------------------------------

void GuiCanvas::setFirstResponderControl(GuiControl* control)
{
   // The old responder is read before the parent replaces it. If the parent's call leaves the
   // responder unchanged, neither control is told anything.
   GuiControl* old = mFirstResponder;
   Parent::setFirstResponderControl(control);
   if (mFirstResponder == old)
      return;
   // Losing the keyboard may run code that deletes the new responder, so it is watched here and
   // tested before it is told. The loser is told first, the gainer second.
   SimObjectPtr<GuiControl> newResponder(control);
   if (old && old != control)
      old->onLoseFirstResponder();
   if (newResponder && control != old)
      control->onGainFirstResponder();
}

// --- window operations -----------------------------------------------------------------------------------

Point2I GuiCanvas::windowExtent()
{
   // A negative extent marks a missing window and fitChildrenToWindow tests for it. Otherwise the
   // client area is scaled and truncated: 1280 by 720 at a scale of 0.5 gives 640 by 360.
   if (!mPlatformWindow)
      return Point2I(-1, -1);
   const Point2I client = mPlatformWindow->clientExtent();
   return Point2I(S32(F32(client.x) * mAppliedGuiScale), S32(F32(client.y) * mAppliedGuiScale));
}

// The video mode's resolution, without the GUI scale that windowExtent applies.
Point2I GuiCanvas::windowResolution() const
{
   return mPlatformWindow ? mPlatformWindow->videoMode().resolution : Point2I(0, 0);
}

void GuiCanvas::onVideoFrameCaptured()
{
   Con::executeMethod0(this, "onVideoFrameCaptured");
}

void GuiCanvas::setNativeAcceleratorsEnabled(bool enabled)
{
   if (!mPlatformWindow)
   {
      reportNoWindow("setNativeAcceleratorsEnabled");
      return;
   }
   mPlatformWindow->setAcceleratorsEnabled(enabled);
}

void GuiCanvas::enableKeyboardTranslation()
{
   if (!mPlatformWindow)
   {
      reportNoWindow("enableKeyboardTranslation");
      return;
   }
   mPlatformWindow->setKeyboardTranslation(true);
}

void GuiCanvas::disableKeyboardTranslation()
{
   if (!mPlatformWindow)
   {
      reportNoWindow("disableKeyboardTranslation");
      return;
   }
   mPlatformWindow->setKeyboardTranslation(false);
}

void GuiCanvas::setWindowTitle(const char* title)
{
   // Without a window the title is dropped and, unlike the operations above, nothing is reported.
   if (mPlatformWindow)
      mPlatformWindow->setTitleText(title);
}

// Gives the canvas and its children the window's size. Resizing a child may run code that changes
// the child list or deletes the canvas, so the canvas is held and both are tested on each pass.
void GuiCanvas::fitChildrenToWindow()
{
   const Point2I target = windowExtent();
   if (target.x == -1 || target.y == -1)
      return;
   SimObjectHold hold(this);
   // The canvas itself takes the window's size, so its bounds (the frame's update rectangle, the
   // cursor's range) cover the whole window.
   mPosition.set(0, 0);
   mExtent = target;
   GuiControl* content = getContent();
   for (U32 i = 0; i < size() && !isDeleted(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child)
         continue;
      // Each child fills the window, dialogs and the menu bar included. Only the content makes
      // room for a menu bar: in a 1280 by 720 window it starts at (0, 32) and is 1280 by 688.
      RectI bounds(0, 0, target.x, target.y);
      if (mMenuBar && child == content)
         bounds = RectI(0, 32, target.x, target.y - 32);
      // A child that already fits is left alone, so repeated calls do not trigger needless
      // layouts.
      if (child->getPosition() != bounds.point || child->getExtent() != bounds.extent)
         child->resize(bounds.point, bounds.extent);
   }
   if (target != mLastWindowSize)
   {
      // Stored before the script is called, so a nested call at the same size does not notify
      // again.
      mLastWindowSize = target;
      if (Con::functionExists("onWindowResized"))
         Con::executeFunction0("onWindowResized");
   }
}

// Turns the raw window point into a canvas point: scaled, cut to whole units and held inside the
// canvas. On a 640 wide canvas at a scale of 0.5, a raw x of 701 gives 350 and one of 1300 gives
// 650, held to 639. The inner maximum keeps the range valid when the canvas has no size.
void GuiCanvas::setCursorPointFromRaw()
{
   const F32 scale = guiScalePreference();
   const F32 x = F32(S32(mRawCursorPt.x * scale));
   const F32 y = F32(S32(mRawCursorPt.y * scale));
   mCursorPt.x = std::clamp(x, 0.0f, F32(std::max(mExtent.x - 1, 0)));
   mCursorPt.y = std::clamp(y, 0.0f, F32(std::max(mExtent.y - 1, 0)));
   mLastEvent.mousePoint.set(S32(mCursorPt.x), S32(mCursorPt.y));
}

void GuiCanvas::syncCursorFromWindow()
{
   // During playback the journal supplies the input, so the live cursor must not disturb it.
   if (isJournalPlaying() || !mPlatformWindow)
      return;
   PlatformCursorController* controller = mPlatformWindow->cursorController();
   if (!controller)
      return;
   const Point2I client = mPlatformWindow->screenToClient(controller->cursorPosition());
   mRawCursorPt.set(F32(client.x), F32(client.y));
   setCursorPointFromRaw();
}

// Hands the script the size as decimal text, just as the window event gave it.
void GuiCanvas::raiseOnResize(S32 width, S32 height)
{
   if (hasMethod("onResize"))
      Con::executeMethod2(this, "onResize", String::formatted("%d", width).chars(),
                          String::formatted("%d", height).chars());
}

void GuiCanvas::onWindowResize(WindowId, S32 width, S32 height)
{
   // In playback the window itself has to follow the recorded size. The lock set in onAdd is
   // lifted for that one change and put back at once.
   if (isJournalPlaying() && mPlatformWindow)
   {
      mPlatformWindow->lockSize(false);
      mPlatformWindow->setClientExtent(Point2I(width, height));
      mPlatformWindow->lockSize(true);
   }
   else
      syncCursorFromWindow();
   raiseOnResize(width, height);
}

void GuiCanvas::onWindowAppEvent(WindowId, S32 event)
{
   switch (event)
   {
   case PlatformWindow::GainFocus:
      // The cursor may have moved while another window had the focus, so its position is read anew
      // before the script is told.
      syncCursorFromWindow();
      if (hasMethod("onGainFocus"))
         Con::executeMethod0(this, "onGainFocus");
      break;
   case PlatformWindow::LoseFocus:
      if (hasMethod("onLoseFocus"))
         Con::executeMethod0(this, "onLoseFocus");
      break;
   case PlatformWindow::WindowClose:
   case PlatformWindow::WindowDestroy:
      // Exactly one of three answers a close: the canvas's own method, else the global function,
      // which is given the canvas id, else a shutdown request with code 0. A script that defines
      // either handler therefore decides for itself whether to quit.
      if (hasMethod("onWindowClose"))
         Con::executeMethod0(this, "onWindowClose");
      else if (Con::functionExists("onWindowClose"))
         Con::executeFunction1("onWindowClose", getIdString());
      else
         Process::requestShutdown(0);
      break;
   default:
      break;
   }
}

// --- cursor ----------------------------------------------------------------------------------------------

void GuiCanvas::setCursorOn(bool on)
{
   mCursorEnabled = on;
   // With the cursor off, no control may remain the one under the mouse.
   if (!on)
      mMouseControl = nullptr;
}

void GuiCanvas::showCursor(bool state)
{
   // Remembered even without a window, since isCursorShown falls back on it when there is no
   // cursor controller to ask.
   mShowCursor = state;
   if (mPlatformWindow)
      mPlatformWindow->setCursorVisible(state);
}

bool GuiCanvas::isCursorShown()
{
   if (mPlatformWindow && mPlatformWindow->cursorController())
      return mPlatformWindow->cursorController()->isCursorVisible();
   return mShowCursor;
}

void GuiCanvas::setCursorPos(const Point2I& point)
{
   if (!mPlatformWindow)
   {
      reportNoWindow("setCursorPos");
      return;
   }
   // While the mouse is locked the system cursor is left where it is and only the canvas's own
   // point changes. Otherwise the point is taken as client coordinates and converted to screen
   // ones, and mCursorPt is not touched here.
   if (mPlatformWindow->isMouseLocked())
   {
      mCursorPt.set(F32(point.x), F32(point.y));
      return;
   }
   const Point2I screen = mPlatformWindow->clientToScreen(point);
   mPlatformWindow->setCursorPosition(screen.x, screen.y);
}

void GuiCanvas::attachControlToCursor(GuiControl* control)
{
   mAttachControl = control;
   mAttachControlToCursor = true;
}

// --- video modes -----------------------------------------------------------------------------------------

S32 GuiCanvas::getModeCount()
{
   // The modes come from the window's device, so without a window or a device the count is 0.
   GFXDevice* device = mPlatformWindow ? mPlatformWindow->gfxDevice() : nullptr;
   return device ? S32(device->videoModes().size()) : 0;
}

String GuiCanvas::getMode(S32 index)
{
   GFXDevice* device = mPlatformWindow ? mPlatformWindow->gfxDevice() : nullptr;
   if (!device)
      return String();
   // Valid indices run from 0 to count - 1; a device that lists no modes refuses every index.
   const S32 count = S32(device->videoModes().size());
   if (index < 0 || index >= count)
   {
      Con::errorPrintf(
          "GuiCanvas::getMode - You requested an out of range index of %d. Please specify an index "
          "in the range [0, %d).",
          index, count);
      return String();
   }
   return device->videoModes()[U32(index)].asText();
}

// Starts from the window's current mode and replaces only what is given: null or empty text keeps
// that value. Does nothing while a journal is recording or playing, because the size is locked
// then.
void GuiCanvas::setVideoMode(S32 width, S32 height, bool fullscreen, const char* bitDepth,
                             const char* refreshRate, const char* antialiasLevel)
{
   if (!mPlatformWindow || Journal::isRecording() || Journal::isPlaying())
      return;
   GFXVideoMode mode = mPlatformWindow->videoMode();
   GFXDevice* device = mPlatformWindow->gfxDevice();
   if (width == 0 || height == 0)
   {
      // One side given: the first listed mode with that side gives the other; else the current size.
      if (device && (width != 0 || height != 0))
         for (const GFXVideoMode& candidate : device->videoModes())
            if ((width != 0 && candidate.resolution.x == width) ||
                (height != 0 && candidate.resolution.y == height))
            {
               mode.resolution = candidate.resolution;
               break;
            }
      // A warning, although the text says "Error": the canvas goes on with the size it attempts.
      Con::warnPrintf(
          "GuiCanvas::setVideoMode(): Error - Invalid resolution of (%d, %d) - attempting (%d, %d)", width,
          height, mode.resolution.x, mode.resolution.y);
   }
   else
      mode.resolution.set(width, height);
   // A web deployment always stays windowed, whatever the caller asks.
   mode.fullScreen = fullscreen && !Platform::webDeploymentFlag();
   // Text that does not start with a number reads as 0, which differs from empty text.
   if (bitDepth && *bitDepth)
      mode.bitDepth = U32(std::strtoul(bitDepth, nullptr, 10));
   if (refreshRate && *refreshRate)
      mode.refreshRate = U32(std::strtoul(refreshRate, nullptr, 10));
   if (antialiasLevel && *antialiasLevel)
      mode.antialiasLevel = U32(std::strtoul(antialiasLevel, nullptr, 10));
   mPlatformWindow->setVideoMode(mode);
   // The requested mode is saved as text in the preferences; toggleFullscreen does not save its
   // change.
   Con::writeVariable("$pref::Video::mode", mode.asText().chars());
}

void GuiCanvas::toggleFullscreen()
{
   if (Platform::webDeploymentFlag() || !mPlatformWindow || Journal::isRecording() || Journal::isPlaying())
      return;
   GFXVideoMode mode = mPlatformWindow->videoMode();
   // Going back to a window keeps the full-screen resolution, as the earlier window size is not
   // stored.
   if (mode.fullScreen)
      mode.fullScreen = false;
   else
   {
      mode.fullScreen = true;
      // Looks for the first listed mode at least as large on both sides and with the same bit
      // depth. A 1000 by 700 window facing 800 by 600, 1024 by 768 and 1920 by 1080 takes 1024 by
      // 768. If none fits, the window's own resolution is used.
      if (GFXDevice* device = mPlatformWindow->gfxDevice())
         for (const GFXVideoMode& candidate : device->videoModes())
            if (candidate.resolution.x >= mode.resolution.x && candidate.resolution.y >= mode.resolution.y &&
                candidate.bitDepth == mode.bitDepth)
            {
               mode.resolution = candidate.resolution;
               break;
            }
   }
   mPlatformWindow->setVideoMode(mode);
}
