#pragma once

// GuiControl: the base of every control. A control is a SimGroup of child controls with a rectangle
// in its parent's coordinates, a shared look (GuiControlProfile), visibility and activity, an awake
// state that follows the tree's attachment to a canvas, commands, tooltips and the game's animated
// transitions. Plain GuiControl objects also serve as containers.
//
// guiControl.cpp holds the tree and the lifecycle, guiControlLayout.cpp the one resize through which
// every change of the rectangle passes, guiControlInput.cpp hit testing, focus, tab order and the
// default input handlers, guiControlRender.cpp drawing, and guiControlConsole.cpp the script face.
// Everything runs on the main thread.

#include "console/simObject.h"
#include "console/simObjectRef.h"
#include "console/simSet.h"
#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "gfx/gfxStateBlock.h"
#include "gui/core/guiTypes.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GFont;
class GuiCanvas;
class GuiControlProfile;
class LangTable;
class Transition;
struct ScreenTouchEvent;

/// The one event record the canvas fills for every dispatched event and hands to the handlers.
struct GuiInputEvent
{
   U16 ascii = 0;
   U8 modifier = 0;
   U32 keyCode = 0;
   /// Canvas coordinates in GUI units.
   Point2I mousePoint;
   Point2I prevMousePoint;
   U8 mouseClickCount = 0;
   /// 1 for the vertical wheel, 0 for the horizontal one.
   U8 wheelAxis = 0;
   F32 wheelDelta = 0.0f;
};

class GuiControl : public SimGroup
{
   typedef SimGroup Parent;

public:
   DECLARE_CONOBJECT(GuiControl);

   /// Which curve set is current: the in, out or normal transition.
   enum TransitionState
   {
      TransitionIn = 0,
      TransitionOut = 1,
      TransitionNormal = 2,
   };

   /// Flags of findHitControls.
   enum HitControlsFlags : U32
   {
      HitFullBoxOnly = 1,
      HitNoChildrenOfHits = 2,
      HitParentsOfHits = 4,
      HitSkipNonHittable = 8,
   };

   typedef Delegate<bool(const Point2I& hoverPoint, const Point2I& cursorPoint, const char* text)>
       TooltipRenderer;

   /// The most levels of controls a tree may have, its top control counted (the canvas, when the
   /// tree is shown): an add that would make a tree deeper is refused with a message.
   static constexpr U32 MaxTreeDepth = 1000;

   /// For the setters of number fields: true when every number of the text is finite; otherwise
   /// prints a line naming the control's class and the field and answers false, so that the field
   /// keeps its value.
   static bool finiteNumbersOrRefused(void* object, const char* field, const char* text);

   GuiControl();
   ~GuiControl() override;

   static void initPersistFields();
   static void consoleInit();
   /// Binds $ThisControl; every GUI class's registration runs it.
   static void registerConsoleVariables();

   // --- SimObject and SimGroup overrides ----------------------------------------------------------------
   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   void onGroupRemove() override;
   void inspectPostApply() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void write(Stream& stream, U32 indent, U32 flags = 0) override;
   void addObject(SimObject* object) override;
   void dropObject(SimObject* object) override;
   bool acceptsChild(SimObject* object) override;

   // --- script-callback raisers --------------------------------------------------------------------------
   virtual void raiseOnAdd();
   virtual void raiseOnRemove();
   virtual void raiseOnWake();
   virtual void raiseOnSleep();
   virtual void raiseOnLoseFirstResponder();
   virtual void raiseOnGainFirstResponder();
   virtual void raiseOnAction();
   virtual void raiseOnVisible(bool state);
   virtual void raiseOnActive(bool state);
   virtual void raiseOnDialogPush();
   virtual void raiseOnDialogPop();
   virtual void raiseOnControlDragEnter(GuiControl* control, const Point2I& dropPoint);
   virtual void raiseOnControlDragExit(GuiControl* control, const Point2I& dropPoint);
   virtual void raiseOnControlDragged(GuiControl* control, const Point2I& dropPoint);
   virtual void raiseOnControlDropped(GuiControl* control, const Point2I& dropPoint);

   // --- size and state (guiControlLayout.cpp, guiControlInput.cpp) ---------------------------------------
   virtual Point2I getMinExtent() const { return mMinExtent; }
   virtual void setMinExtent(const Point2I& size) { mMinExtent = size; }
   /// Stores both sizing rules; they take effect at the parent's next resize.
   virtual void setSizing(S32 horizontal, S32 vertical)
   {
      mHorizSizing = horizontal;
      mVertSizing = vertical;
   }
   virtual void setVisible(bool value);
   virtual void setActive(bool value);
   virtual Point2I getScrollStep() const { return Point2I(30, 30); }
   /// The cursor query of the canvas's frame; the base leaves both as they are.
   virtual void restoreCursor(class GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent);
   /// The one place where the rectangle changes; true when the extent changed.
   virtual bool resize(const Point2I& newPosition, const Point2I& newExtent);
   virtual bool setPosition(const Point2I& point) { return resize(point, mExtent); }
   virtual bool setExtent(const Point2I& size) { return resize(mPosition, size); }
   virtual bool setBounds(const RectI& rect) { return resize(rect.point, rect.extent); }
   virtual bool setLeft(S32 x) { return resize(Point2I(x, mPosition.y), mExtent); }
   virtual bool setTop(S32 y) { return resize(Point2I(mPosition.x, y), mExtent); }
   virtual bool setWidth(S32 width) { return resize(mPosition, Point2I(width, mExtent.y)); }
   virtual bool setHeight(S32 height) { return resize(mPosition, Point2I(mExtent.x, height)); }
   virtual void onChildResized(GuiControl* child) {}
   virtual void onParentResized(const RectI& oldParentRect, const RectI& newParentRect);

   // --- rendering and waking (guiControlRender.cpp, guiControl.cpp) --------------------------------------
   virtual void onRender(const Point2I& offset, const RectI& updateRect);
   virtual void requestRedraw();
   virtual bool onWake();
   virtual void onSleep();
   virtual void onPreRender() {}
   virtual void onChildRemoved(GuiControl* child) {}
   virtual void onChildAdded(GuiControl* child) {}
   virtual void onLayoutHook() {}
   virtual const char* getValue() { return nullptr; }
   virtual void setValue(const char* value) {}

   // --- hit testing (guiControlInput.cpp) ----------------------------------------------------------------
   /// With the point in the parent's coordinates.
   virtual bool pointInControl(const Point2I& parentCoordPoint);
   virtual GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1);
   virtual bool findHitControls(const RectI& rect, Vector<GuiControl*>& list, U32 flags = 0,
                                S32 initialLayer = -1, U32 depth = 0);
   virtual bool onRawInput(const struct InputEvent& event) { return false; }

   // --- touch as mouse -----------------------------------------------------------------------------------
   virtual bool touchUpAsMouse(const ScreenTouchEvent& event, const Point2I& point, const Point2I& previous,
                               S32 taps);
   virtual bool touchDownAsMouse(const ScreenTouchEvent& event, const Point2I& point, const Point2I& previous,
                                 S32 taps);
   virtual bool touchUpOutsideAsMouse(const ScreenTouchEvent& event, const Point2I& point,
                                      const Point2I& previous, S32 taps);
   virtual bool touchMoveAsMouse(const ScreenTouchEvent& event, const Point2I& point, const Point2I& previous,
                                 S32 taps);
   virtual bool touchLeaveAsMouse(const ScreenTouchEvent& event, const Point2I& point,
                                  const Point2I& previous, S32 taps);
   virtual bool touchEnterAsMouse(const ScreenTouchEvent& event, const Point2I& point,
                                  const Point2I& previous, S32 taps);

   // --- mouse --------------------------------------------------------------------------------------------
   virtual void onMouseUp(const GuiInputEvent& event) {}
   virtual void onMouseDown(const GuiInputEvent& event);
   virtual void onMouseMove(const GuiInputEvent& event);
   virtual void onMouseDragged(const GuiInputEvent& event) {}
   virtual void onMouseEnter(const GuiInputEvent& event) {}
   virtual void onMouseLeave(const GuiInputEvent& event) {}
   virtual bool onMouseWheelUp(const GuiInputEvent& event);
   virtual bool onMouseWheelDown(const GuiInputEvent& event);
   virtual void onRightMouseDown(const GuiInputEvent& event) {}
   virtual void onRightMouseUp(const GuiInputEvent& event) {}
   virtual void onRightMouseDragged(const GuiInputEvent& event) {}
   virtual void onMiddleMouseDown(const GuiInputEvent& event) {}
   virtual void onMiddleMouseUp(const GuiInputEvent& event) {}
   virtual void onMiddleMouseDragged(const GuiInputEvent& event) {}

   // --- gamepad ------------------------------------------------------------------------------------------
   virtual bool onPadButtonDown(const GuiInputEvent& event) { return onKeyDown(event); }
   virtual bool onPadButtonUp(const GuiInputEvent& event) { return onKeyUp(event); }
   virtual bool onPadUp(const GuiInputEvent& event);
   virtual bool onPadDown(const GuiInputEvent& event);
   virtual bool onPadLeft(const GuiInputEvent& event);
   virtual bool onPadRight(const GuiInputEvent& event);
   virtual bool onPadOther(const GuiInputEvent& event);

   // --- editor hooks -------------------------------------------------------------------------------------
   virtual bool editorMouseDown(const GuiInputEvent& event) { return false; }
   virtual bool editorMouseUp(const GuiInputEvent& event) { return false; }
   virtual bool editorRightMouseDown(const GuiInputEvent& event) { return false; }
   virtual bool editorMouseDragged(const GuiInputEvent& event) { return false; }

   // --- tab order and focus ------------------------------------------------------------------------------
   virtual GuiControl* firstTabStop();
   virtual GuiControl* lastTabStop(bool firstCall = true);
   virtual GuiControl* prevTabStop(GuiControl* from, bool firstCall = true);
   virtual GuiControl* nextTabStop(GuiControl* from, bool firstCall = true);
   virtual bool controlIsChild(GuiControl* child);
   virtual void setFirstResponder();
   virtual void setFirstResponderControl(GuiControl* control);
   virtual void setFirstResponderFlag(bool value);
   virtual void onGainFirstResponder();
   virtual void onLoseFirstResponder();

   // --- keys and actions ---------------------------------------------------------------------------------
   virtual void registerAccelerators();
   virtual void onAcceleratorDown(U32 index) { onAction(); }
   virtual void onAcceleratorUp(U32 index) {}
   virtual bool onKeyDown(const GuiInputEvent& event);
   virtual bool onKeyUp(const GuiInputEvent& event);
   virtual bool onKeyRepeat(const GuiInputEvent& event) { return onKeyDown(event); }
   virtual void onAction();
   virtual void onSiblingMessage(GuiControl* sender, S32 message) {}
   virtual void onDialogPush();
   virtual void onDialogPop();

   // --- the per-frame walk (guiControlRender.cpp) --------------------------------------------------------
   /// Children first, then onPreRender; asleep controls are passed over.
   void preRenderTree();

   // --- tree and lookup ----------------------------------------------------------------------------------
   GuiControl* getParent() const;
   /// The canvas at the top of the control's parents, or null.
   GuiCanvas* getRoot() const;
   /// The child at an index; the caller has checked the index.
   GuiControl* childAt(U32 index) const;
   Point2I toGlobalPoint(const Point2I& point) const;
   Point2I toLocalPoint(const Point2I& point) const;
   LangTable* getLangTable();
   const char* getLocalizedString(S32 index);
   void notifySiblings(S32 message);

   // --- variables and commands ---------------------------------------------------------------------------
   const char* getVariable();
   S32 getIntVariable();
   F32 getFloatVariable();
   void setVariable(const char* value);
   void setIntVariable(S32 value);
   void setFloatVariable(F32 value);
   void setCommand(const char* command) { mConsoleCommand = command; }
   /// Runs the text with $ThisControl set to this control; its result.
   const char* evaluateWithThisControl(const char* script);
   const char* runCommand();
   const char* runAltCommand();

   // --- lifecycle ----------------------------------------------------------------------------------------
   void awaken();
   void sleep();
   void setProfile(GuiControlProfile* profile);
   void setTooltipProfile(GuiControlProfile* profile);
   void clearFirstResponder();
   bool isFirstResponder() const;

   // --- mouse capture ------------------------------------------------------------------------------------
   void lockMouse();
   void lockMouseFor(GuiControl* control);
   void unlockMouse();
   bool isMouseLocked() const;

   // --- transitions --------------------------------------------------------------------------------------
   Transition* currentTransition() const;
   void setTransition(Transition* transition);
   void setOutTransition(Transition* transition);
   void setNormalTransition(Transition* transition);
   void setTransIn();
   void setTransNormal();
   void setTransOut();
   void poke();
   void setNeverTransition(bool value) { mNeverTransition = value; }

   // --- drawing (guiControlRender.cpp) -------------------------------------------------------------------
   void renderChildren(const Point2I& offset, const RectI& updateRect);
   void requestRedrawRegion(const Point2I& localPoint, const Point2I& size);
   /// One line of text in the profile's font, aligned in the rectangle by the profile.
   void drawAlignedText(const Point2I& offset, const Point2I& extent, const char* text, bool plain);
   /// Shortens the text until it fits, ending it in "..."; the final width.
   U32 truncateTextToWidth(String& text, U32 width);
   /// Width of a text in the profile's font as drawAlignedText measures it; 0 without a font.
   U32 measureText(const char* text) const;
   bool renderTooltip(const Point2I& hoverPoint, const Point2I& cursorPoint, const char* text);

   static void drawProfileBorder(const RectI& rect, GuiControlProfile* profile);
   static void drawFilledBorder(const RectI& rect, const ColorI& borderColor, const ColorI& fillColor,
                                S32 thickness);
   static void drawRaisedBox(const RectI& rect, GuiControlProfile* profile);
   static void drawLoweredBox(const RectI& rect, GuiControlProfile* profile);
   static void drawProfileFill(const RectI& rect, GuiControlProfile* profile);
   static void drawBitmapFrame(const RectI& rect, GuiControlProfile* profile);
   static void drawThreePieceBitmap(const RectI& rect, S32 group, GuiControlProfile* profile);
   static void drawNinePieceBitmap(const RectI& rect, S32 group, GuiControlProfile* profile);
   static void drawNinePieceBitmapAt(const RectI& rect, S32 firstCell, GuiControlProfile* profile);

   // --- accessors ----------------------------------------------------------------------------------------
   const Point2I& getPosition() const { return mPosition; }
   const Point2I& getExtent() const { return mExtent; }
   RectI getBounds() const { return RectI(mPosition, mExtent); }
   bool isVisible() const { return mVisible; }
   bool resizesWithParent() const { return mResizesWithParent; }
   void setResizesWithParent(bool value) { mResizesWithParent = value; }
   bool isActive() const { return mActive; }
   bool isAwake() const { return mAwake; }
   bool canHit() const { return mCanHit; }
   void setCanHit(bool value) { mCanHit = value; }
   bool isContainer() const { return mIsContainer; }
   void setIsContainer(bool value) { mIsContainer = value; }
   F32 getAlpha() const { return mAlpha; }
   S32 getLayer() const { return mLayer; }
   void setLayer(S32 layer) { mLayer = layer; }
   bool isMouseThrough() const { return mMouseThrough; }
   GuiControlProfile* getProfile() const { return mProfile; }
   GuiControlProfile* getTooltipProfile() const { return mTooltipProfile; }
   GuiControl* getFirstResponder() const { return mFirstResponder; }
   StringTableEntry getNextTabbable() const { return mNextTabbable; }
   const String& getTooltip() const { return mTooltip; }
   S32 getHoverTime() const { return mTipHoverTime; }
   S32 getTransitionState() const { return mTransitionState; }
   S32 getWakeTime() const { return mWakeTime; }
   void setWakeTime(S32 time) { mWakeTime = time; }
   S32 getTransitionElapsed() const { return mTransitionElapsed; }
   bool isNeverTransition() const { return mNeverTransition; }
   GFXStateBlock* getStateBlock() const { return mStateBlock; }
   const TooltipRenderer& tooltipRenderer() const { return mTooltipRenderer; }
   void setTooltipRenderer(const TooltipRenderer& renderer) { mTooltipRenderer = renderer; }
   StringTableEntry getAccelerator() const { return mAcceleratorKey; }
   SimGroup* getOwningGroup() const { return mOwningGroup; }

   /// The control whose command runs now ($ThisControl).
   static GuiControl* smThisControl;

protected:
   /// Raises a script callback with no arguments: the host's slot when set, else the script method
   /// while the control is registered.
   void raiseScript(void (*host)(GuiControl*), const char* name);
   /// Takes a profile's counts off this control's books (use, load when awake) and its watch.
   void releaseProfileSlot(GuiControlProfile*& slot);
   /// Puts a profile into the slot with its counts and watch; false when it is already there.
   bool assignProfileSlot(GuiControlProfile*& slot, GuiControlProfile* profile);
   /// Puts a profile into the slot; an awake control wakes again with it.
   void replaceProfile(GuiControlProfile*& slot, GuiControlProfile* profile);
   /// The text of a profile-typed field as written: the profile's name, else its id.
   static const char* profileFieldText(GuiControlProfile* profile);
   bool shouldWrite(U32 flags) const;

   Point2I mPosition;
   Point2I mExtent = Point2I(64, 64);
   Point2I mMinExtent;
   bool mMouseThrough = false;
   bool mTutorialEnabled = false;
   // Weak: once the control has moved to a parent a script may delete the group.
   SimObjectPtr<SimGroup> mOwningGroup;
   GuiControlProfile* mProfile = nullptr;
   GuiControlProfile* mTooltipProfile = nullptr;
   S32 mTipHoverTime = 300;
   TooltipRenderer mTooltipRenderer;
   bool mVisible = true;
   bool mActive = true;
   bool mAwake = false;
   bool mIsContainer = false;
   bool mCanLayout = true;
   bool mCanHit = true;
   F32 mAlpha = 1.0f;
   S32 mLayer = 0;
   StringTableEntry mLangTableName = nullptr;
   /// Weak: a table deleted while cached reads as none and is looked up again.
   SimObjectRefSlot<LangTable> mLangTable;
   bool mResizesChildren = true;
   /// Cleared on the children of a collapsed window: a window whose flag is clear ignores its parent's
   /// resizes.
   bool mResizesWithParent = true;
   GuiControl* mFirstResponder = nullptr;
   S32 mHorizSizing = horizResizeRight;
   S32 mVertSizing = vertResizeBottom;
   StringTableEntry mAcceleratorKey = nullptr;
   StringTableEntry mConsoleVariable = nullptr;
   String mConsoleCommand;
   String mAltConsoleCommand;
   String mTooltip;
   GFXStateBlockRef mStateBlock;
   bool mHasToolTip = false;
   StringTableEntry mVelmoraToolTip = nullptr;
   /// Weak: a deleted transition reads as none.
   SimObjectRefSlot<Transition> mTransition;
   SimObjectRefSlot<Transition> mOutTransition;
   SimObjectRefSlot<Transition> mNormalTransition;
   S32 mTransitionState = TransitionNormal;
   S32 mWakeTime = -1;
   S32 mTransitionElapsed = -1;
   bool mNeverTransition = false;
   StringTableEntry mNextTabbable = nullptr;

private:
   friend class GuiControlFields;
   /// Setters of the script fields that act (profile, visible, active, transitions).
   static bool setProfileField(void* object, void* address, const char* index, const char* value);
   static bool setTooltipProfileField(void* object, void* address, const char* index, const char* value);
   static const char* getProfileField(void* object, void* address, const char* value);
   static bool setVisibleField(void* object, void* address, const char* index, const char* value);
   static bool setActiveField(void* object, void* address, const char* index, const char* value);
   static bool setTransitionField(void* object, void* address, const char* index, const char* value);
   static const char* getTransitionField(void* object, void* address, const char* value);
};

ENGINE_EXPORT_FULL_DOCS(GuiControl);
