// The script face of GuiCanvas: the class, its fields and the GUI scale preference, the console
// methods with their engine-API exports and documentation fragments, "excludeOtherInstance", and
// the canvas's side of video capture ("startVideoCapture", "startSteppedVideoCapture").

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineDoc.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/video/videoCapture.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCursor.h"
#include "math/mathTypes.h"
#include "platform/platform.h"
#include "platform/touch/gameTouch.h"
#include "platform/touch/gameTouchPool.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Connects script calls to the canvas. Each console method turns its script arguments into engine
// values, checks what the call needs, and forwards to the matching GuiCanvas method or straight to
// the canvas's PlatformWindow. That window can be null, so the window methods fetch it anew on
// each call and fall back to a neutral result or do nothing. Objects go back to scripts as ids or
// id texts. Two pieces of state live outside the canvas: the GUI scale, a static the console
// writes directly, and the single VideoCapture instance, which is fully configured before
// recording begins.
IMPLEMENT_CONOBJECT_FULL(GuiCanvas, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Core", "");
DefineSimCreateExport(GuiCanvas);
SIM_REF_TYPE(GuiCanvas);

ConsoleDocClass(GuiCanvas,
                "@brief The root control of a window: it draws the scene's GUI and hands input to it.\n\n"
                "The canvas shows one content control, the top control of a screen, with dialogs pushed "
                "over it in layers; the top layer receives the input unless it is modeless (a profile "
                "option). The canvas redraws its regions each frame, so animated controls mark their "
                "area dirty.\n\n"
                "@ingroup GuiCore\n");

namespace
{
// Bound to the script variable in consoleInit(), so a script assignment lands here with no range
// check. Engine code should read it through guiScalePreference(), which applies the limits.
F32 sGuiScalePreference = 1.0f;
} // namespace

// The limits apply on each read rather than on assignment, so the script variable keeps the value
// the user gave. A preference of 0.1 reads as 0.25, 1.5 stays 1.5, and 10 reads as 4.
F32 GuiCanvas::guiScalePreference()
{
   // A damaged preference must not shrink the GUI to nothing: kept within 0.25 to 4, 1 when not finite.
   const F32 scale = sGuiScalePreference;
   // This test has to precede the clamp: every comparison with NaN is false, so std::clamp would
   // hand a NaN back unchanged. It also makes an infinite value give 1 instead of the upper limit
   // 4.
   if (!std::isfinite(scale))
      return 1.0f;
   return std::clamp(scale, 0.25f, 4.0f);
}

// --- fields ----------------------------------------------------------------------------------------------

bool GuiCanvas::setNumFencesField(void* object, void*, const char*, const char* value)
{
   // Field accessors are static and get the object as an untyped pointer, so the cast relies on
   // this setter being registered for GuiCanvas fields alone, as initPersistFields() does.
   GuiCanvas* canvas = static_cast<GuiCanvas*>(object);
   const S32 count = S32(std::strtol(value, nullptr, 10));
   // Bounds the count to 0 through 8: "-3" stores 0, "5" stores 5 and "12" stores 8. Text without
   // a leading number parses as 0 and so asks for no fences.
   canvas->mNumFences = count < 0 ? 0 : (count > 8 ? 8 : count);
   // createFences() takes no argument, so the new count must already be in mNumFences when it
   // runs. Calling it here makes a change from script take effect at once, not just at startup.
   canvas->createFences();
   // False tells the field system that the value has been dealt with. With true it would go on to
   // write the raw text's number over the bounded count.
   return false;
}

// Resolves a name or id to a control. Text that finds no GuiControl clears the attachment target,
// unlike the attachControlToCursor() console method, which keeps the old target and reports an
// error. The mAttachControlToCursor flag is a separate field and is not touched here.
bool GuiCanvas::setAttachControlField(void* object, void*, const char*, const char* value)
{
   static_cast<GuiCanvas*>(object)->mAttachControl = Sim::lookupObjectOf<GuiControl>(value);
   // False again stops the default store, which would otherwise write a pointer into
   // mAttachControlText, the member this field is registered on.
   return false;
}

// Reads the live target from mAttachControl instead of the registered member. The result is the
// control's id as text even if the field was set by name, and an empty text when there is no
// target.
const char* GuiCanvas::getAttachControlField(void* object, void*, const char*)
{
   GuiControl* control = static_cast<GuiCanvas*>(object)->mAttachControl;
   return control ? control->getIdString() : "";
}

void GuiCanvas::initPersistFields()
{
   // Guards against registering the same fields twice, so it must stay ahead of the first
   // registration.
   REGISTER_FIELDS_ONCE(GuiCanvas);
   beginFieldGroup("Mouse Handling");
   registerField("alwaysHandleMouseButtons", TypeBool, Offset(mAlwaysHandleMouseButtons, GuiCanvas),
                 "Deal with mouse buttons, even if the cursor is hidden.");
   endFieldGroup("Mouse Handling");
   beginFieldGroup("Canvas Rendering");
   // Writes go through setNumFencesField() for the bounds and the fence rebuild, while reads use
   // the default getter on mNumFences. A script that assigns 12 therefore reads back 8.
   registerFieldWithAccessors("numFences", TypeS32, Offset(mNumFences, GuiCanvas), setNumFencesField,
                              defaultFieldGetFn, "The number of GFX fences to use.");
   registerField("showWhenCreated", TypeBool, Offset(mShowWhenCreated, GuiCanvas),
                 "Show canvas when its created");
   endFieldGroup("Canvas Rendering");
   registerField("mAttachControlToCursor", TypeBool, Offset(mAttachControlToCursor, GuiCanvas));
   // The offset names the plain pointer mAttachControlText because the real target is a
   // SimObjectPtr, which the GuiControl console type cannot treat as a raw pointer. Both accessors
   // ignore that member and work on mAttachControl, so keep the pair together when changing this
   // field.
   registerFieldWithAccessors("mAttachControl", GuiControl::_smTypeId, Offset(mAttachControlText, GuiCanvas),
                              setAttachControlField, getAttachControlField);
   Parent::initPersistFields();
}

void GuiCanvas::consoleInit()
{
   // Binds the script variable to the static's address, so the static must live as long as the
   // console does; as a namespace-scope variable it does.
   Con::bindTypedVariable("$pref::Video::guiScale", TypeF32, &sGuiScalePreference, "gui scale");
}

// --- content, dialogs and frames -------------------------------------------------------------------------

namespace
{
// Looks up a dialog argument and reports a failed lookup under the calling method's name. It takes
// the text and not a ready pointer so that the message can quote what the script passed. Callers
// must still test the result for null.
GuiControl* namedControl(const char* method, const char* text)
{
   GuiControl* control = Sim::lookupObjectOf<GuiControl>(text);
   if (!control)
      Con::normalPrintf("%s(): Invalid control: %s", method, text);
   return control;
}
} // namespace

// clang-format off
DefineSimMethod(GuiCanvas, setContent, void, (GuiControl* ctrl), , 3, 3,
   "@brief Makes a control the canvas's content, the screen under all dialogs.\n\n"
   "@param ctrl The control, by name or id.\n\n"
   "@tsexample\n"
   "Canvas.setContent(PlayGui);\n"
   "@endtsexample\n\n")
{
   // A script cannot clear the content this way: a name that does not resolve leaves the current
   // content in place and logs an error.
   if (!ctrl)
   {
      Con::errorPrintf("GuiCanvas::setContent - Invalid control specified')");
      return;
   }
   object->setContent(ctrl);
}

DefineSimMethod(GuiCanvas, getContent, S32, (), , 0, 0,
   "@brief The canvas's content control.\n\n"
   "@return Its id, or -1 when the canvas has no content")
{
   GuiControl* content = object->getContent();
   // None is -1 here, while getMouseControl() answers 0 for none, so scripts need a different test
   // for each.
   return content ? S32(content->getId()) : -1;
}

DefineSimConsoleMethod(GuiCanvas, pushDialog, void, ( const char* ctrlName, S32 layer, bool center ), ( 0, false ),
   3, 5, "")
{
   // An unknown name pushes nothing. Omitted arguments arrive as layer 0 and not centered.
   if (GuiControl* control = namedControl("pushDialog", ctrlName))
      object->pushDialog(control, layer, center);
}

// The two call forms take different routes. With a dialog named, that dialog alone is popped;
// without one, layer 0 is popped through popLayer().
ConsoleMethod(GuiCanvas, popDialog, void, 2, 3, "")
{
   // The argument count includes the method name and the object, so 3 means one script argument,
   // found in argv[2].
   if (argc == 3)
   {
      // The null test matters beyond the message: GuiCanvas::popDialog(nullptr) pops the last
      // child, so passing a failed lookup on would close some unrelated dialog.
      if (GuiControl* control = namedControl("popDialog", argv[2]))
         object->popDialog(control);
      // Returns even after a failed lookup, so a misspelled name does not fall through and pop
      // layer 0.
      return;
   }
   object->popLayer(0);
}

DefineSimConsoleMethod(GuiCanvas, popLayer, void, ( S32 layer ), ( 0 ), 2, 3, "")
{
   object->popLayer(layer);
}

DefineSimMethod(GuiCanvas, setMenuBar, void, ( GuiControl* menu ), , 3, 3,
   "Replaces the canvas's menu bar.\n"
   "@param menu The control to show as the menu bar, or 0 for none.")
{
   // Null is passed on without an error, unlike in setContent(), because 0 is the documented way
   // to have no menu bar.
   object->setMenuBar(menu);
}

DefineSimMethod(GuiCanvas, repaint, void, ( S32 elapsedMS ), ( 0 ), 2, 3,
   "@brief Force canvas to redraw.\n"
   "If the elapsed time is greater than the time since the last paint then the repaint will be skipped.\n"
   "@param elapsedMS The optional elapsed time in milliseconds.\n\n"
   "@tsexample\nCanvas.repaint();\n@endtsexample\n\n")
{
   // Negative times are raised to 0, the same value an omitted argument gives, so repaint(-5)
   // behaves as repaint().
   object->repaint(elapsedMS < 0 ? 0 : elapsedMS);
}

DefineSimMethod(GuiCanvas, reset, void, (), , 0, 0,
   "@brief Forgets the regions marked for redrawing.\n\n")
{
   object->reset();
}

DefineSimMethod(GuiCanvas, renderFront, void, ( bool enable ), , 3, 3,
   "@brief Sets the canvas's front-buffer flag; the canvas stores it for scripts to read "
   "back.\n\n"
   "@param enable true to set the flag.\n\n")
{
   object->renderFront(enable);
}

DefineSimMethod(GuiCanvas, getExtent, Point2I, (), , 0, 0,
   "@brief The canvas's size.\n\n"
   "@return \"width height\" in pixels")
{
   return object->getExtent();
}

// --- cursor and mouse ---

DefineSimMethod(GuiCanvas, cursorOn, void, (), , 0, 0,
   "@brief Turns on the mouse cursor.\n\n@tsexample\nCanvas.cursorOn();\n@endtsexample\n\n")
{
   object->setCursorOn(true);
}

DefineSimMethod(GuiCanvas, cursorOff, void, (), , 0, 0,
   "@brief Turns on the mouse off.\n\n@tsexample\nCanvas.cursorOff();\n@endtsexample\n\n")
{
   object->setCursorOn(false);
}

DefineSimMethod(GuiCanvas, isCursorOn, bool, (), , 0, 0,
   "@brief Whether the cursor is on, as cursorOn() and cursorOff() set it.\n\n"
   "@return true when the cursor is on.\n\n")
{
   return object->isCursorOn();
}

DefineSimMethod(GuiCanvas, showCursor, void, (), , 0, 0,
   "@brief Draws the cursor again after hideCursor().\n\n")
{
   object->showCursor(true);
}

DefineSimMethod(GuiCanvas, hideCursor, void, (), , 0, 0,
   "@brief Stops drawing the cursor; it stays on and still moves.\n\n")
{
   object->showCursor(false);
}

DefineSimMethod(GuiCanvas, isCursorShown, bool, (), , 0, 0,
   "@brief Whether the cursor is drawn, as showCursor() and hideCursor() set it.\n\n"
   "@return true when the cursor is drawn.\n\n")
{
   return object->isCursorShown();
}

DefineSimMethod(GuiCanvas, setCursor, void, (GuiCursor* cursor), , 3, 3,
   "@brief Sets the cursor the canvas draws.\n\n"
   "@param cursor The GuiCursor, by name or id.\n\n"
   "@tsexample\n"
   "Canvas.setCursor(\"DefaultCursor\");\n"
   "@endtsexample\n\n")
{
   // GuiCanvas::setCursor() stores whatever pointer it gets, null included. Stopping here means a
   // mistyped name leaves the present cursor in use.
   if (!cursor)
   {
      Con::errorPrintf("GuiCanvas::setCursor - Invalid GuiCursor name or ID");
      return;
   }
   object->setCursor(cursor);
}

DefineSimMethod(GuiCanvas, getCursorPos, Point2I, (), , 0, 0,
   "@brief The cursor's position on the screen, which may lie outside the game's window; "
   "screenToClient turns it into a position in the canvas.\n\n"
   "@see Canvas::screenToClient()\n\n"
   "@return The cursor's screen position, as \"x y\".")
{
   // The canvas keeps the position in floating point, and the conversion drops the fraction: 10.8
   // is reported as 10.
   return object->getCursorPos();
}
// clang-format on

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "")
{
   Point2I point;
   // Accepts one text holding both numbers or two separate arguments. setCursorPos("10 20")
   // arrives with a count of 3 and is scanned from argv[2]; setCursorPos(10, 20) arrives with 4
   // and uses argv[2] and argv[3]. Both give the point (10, 20).
   if (argc == 3)
      std::sscanf(argv[2], "%d %d", &point.x, &point.y);
   else
      point.set(S32(std::strtol(argv[2], nullptr, 10)), S32(std::strtol(argv[3], nullptr, 10)));
   object->setCursorPos(point);
}

// clang-format off
DefineSimMethod(GuiCanvas, getMouseControl, S32, (), , 0, 0,
   "@brief The control under the mouse.\n\n"
   "@return Its id, or 0 when there is none")
{
   GuiControl* control = object->getMouseControl();
   return control ? S32(control->getId()) : 0;
}

DefineSimConsoleMethod(GuiCanvas, refreshMouseControl, void, (), , 2, 2, "")
{
   // The order matters: clearing the remembered control first makes the refresh search afresh,
   // whereas clearing it afterwards would discard the control just found.
   object->forgetMouseControl();
   object->refreshMouseControl();
}

DefineSimConsoleMethod(GuiCanvas, enableCustomCursorDrawing, void, ( bool enable ), , 3, 3, "")
{
   // The flag is inverted on purpose: enabling custom drawing hides the platform's own cursor, and
   // disabling it brings that cursor back. Nothing happens without a window.
   if (PlatformWindow* window = object->platformWindow())
      window->setCursorVisible(!enable);
}

DefineSimConsoleMethod(GuiCanvas, attachControlToCursor, void, ( const char* control ), , 3, 3, "")
{
   GuiControl* target = Sim::lookupObjectOf<GuiControl>(control);
   // Returns before the canvas is touched, so an attachment already in effect survives a failed
   // lookup.
   if (!target)
   {
      Con::errorPrintf("attachControlToCursor: couldnt find control: %s", control);
      return;
   }
   object->attachControlToCursor(target);
}

DefineSimConsoleMethod(GuiCanvas, stopAttachControlToCursor, void, (), , 2, 2, "")
{
   // Clears just the flag. The target stays in mAttachControl, so the field still reads it and a
   // script can resume by setting mAttachControlToCursor to true.
   object->stopAttachControlToCursor();
}

// --- window and video modes ---

DefineSimMethod(GuiCanvas, clientToScreen, Point2I, ( Point2I coordinate ), , 3, 3,
   "Converts a point in the window's client area to screen coordinates.\n"
   "@param coordinate The point in the window.\n"
   "@return The point on the screen; unchanged when the canvas has no window.")
{
   PlatformWindow* window = object->platformWindow();
   return window ? window->clientToScreen(coordinate) : coordinate;
}

DefineSimMethod(GuiCanvas, screenToClient, Point2I, ( Point2I coordinate ), , 3, 3,
   "Converts a point on the screen to the window's client area.\n"
   "@param coordinate The point on the screen.\n"
   "@return The point in the window; unchanged when the canvas has no window.")
{
   PlatformWindow* window = object->platformWindow();
   return window ? window->screenToClient(coordinate) : coordinate;
}

DefineSimMethod(GuiCanvas, getWindowPosition, Point2I, (), , 0, 0,
   "The position of the canvas's window on the screen.\n"
   "@return Its upper left corner, or \"0 0\" without a window.")
{
   PlatformWindow* window = object->platformWindow();
   // The fallback equals the position of a window in the screen's upper left corner, so a script
   // cannot tell from this result whether a window exists.
   return window ? window->screenPosition() : Point2I(0, 0);
}

DefineSimMethod(GuiCanvas, setWindowPosition, void, ( Point2I position ), , 3, 3,
   "Moves the canvas's window on the screen; nothing without a window.\n"
   "@param position The new upper left corner, in screen coordinates.")
{
   if (PlatformWindow* window = object->platformWindow())
      window->moveTo(position);
}

DefineSimMethod(GuiCanvas, setWindowTitle, void, ( const char* newTitle), , 3, 3,
   "@brief Sets the title of the game's window.\n\n"
   "@param newTitle The new title.\n\n")
{
   object->setWindowTitle(newTitle);
}
// clang-format on

namespace
{
// Runs an action on the canvas's window, or silently skips it when there is none. The action is
// called before this returns and is not stored, so lambdas passed in may capture the caller's
// locals by reference, as flashWindow does.
template<class F> void withWindow(GuiCanvas* canvas, F&& act)
{
   if (PlatformWindow* window = canvas->platformWindow())
      act(window);
}
} // namespace

// clang-format off
DefineSimConsoleMethod(GuiCanvas, setFocus, void, (), , 2, 2, "")
{
   withWindow(object, [](PlatformWindow* window) { window->takeFocus(); });
}

DefineSimConsoleMethod(GuiCanvas, showWindow, void, (), , 2, 2, "")
{
   withWindow(object, [](PlatformWindow* window) { window->showNormal(); });
}

DefineSimConsoleMethod(GuiCanvas, minimizeWindow, void, (), , 2, 2, "")
{
   withWindow(object, [](PlatformWindow* window) { window->showMinimized(); });
}

DefineSimConsoleMethod(GuiCanvas, maximizeWindow, void, (), , 2, 2, "")
{
   withWindow(object, [](PlatformWindow* window) { window->showMaximized(); });
}

DefineSimConsoleMethod(GuiCanvas, restoreWindow, void, (), , 2, 2, "")
{
   withWindow(object, [](PlatformWindow* window) { window->restoreWindow(); });
}

DefineSimConsoleMethod(GuiCanvas, isMinimized, bool, (), , 2, 2, "")
{
   PlatformWindow* window = object->platformWindow();
   // The null test comes first, so a canvas without a window answers false instead of
   // dereferencing null. isMaximized follows the same pattern, so both can be false at once.
   return window && window->isShownMinimized();
}

DefineSimConsoleMethod(GuiCanvas, isMaximized, bool, (), , 2, 2, "")
{
   PlatformWindow* window = object->platformWindow();
   return window && window->isShownMaximized();
}

DefineSimConsoleMethod(GuiCanvas, flashWindow, void, ( S32 flags, S32 count ), , 4, 4, "")
{
   withWindow(object, [&](PlatformWindow* window) { window->flashAttention(U32(flags), U32(count)); });
}

DefineSimConsoleMethod(GuiCanvas, isFullscreen, bool, (), , 2, 2, "")
{
   PlatformWindow* window = object->platformWindow();
   // A web deployment reports false whatever the window's mode says. The tests run left to right,
   // so the video mode is read just when a window exists and the web flag is off.
   return window && !Platform::webDeploymentFlag() && window->videoMode().fullScreen;
}

DefineSimMethod(GuiCanvas, getVideoMode, const char*, (), , 0, 0,
   "@brief The window's current video mode.\n\n"
   "Six words: width, height, fullscreen (true or false), bit depth, refresh rate and "
   "antialias level; getWord() takes them apart.\n\n"
   "@tsexample\n"
   "%screenWidth = getWord(Canvas.getVideoMode(), 0);\n"
   "%screenHeight = getWord(Canvas.getVideoMode(), 1);\n"
   "%isFullscreen = getWord(Canvas.getVideoMode(), 2);\n"
   "%bitdepth = getWord(Canvas.getVideoMode(), 3);\n"
   "%refreshRate = getWord(Canvas.getVideoMode(), 4);\n"
   "@endtsexample\n\n"
   "@return The mode, or \"\" without a window.")
{
   PlatformWindow* window = object->platformWindow();
   // The mode's text is a temporary that dies at the end of this statement, so its characters are
   // copied into the console's return buffer. Returning chars() directly would leave a dangling
   // pointer. The empty literal needs no copy.
   return window ? Con::cstringToReturnBuffer(window->videoMode().asText().chars()) : "";
}

DefineSimMethod(GuiCanvas, getModeCount, S32, (), , 0, 0,
   "@brief The number of video modes the window's display device offers; 0 without a window.\n\n"
   "@return The number of modes; getMode() reads each.")
{
   return object->getModeCount();
}

DefineSimMethod(GuiCanvas, getMode, const char*, (S32 modeId), , 3, 3,
   "@brief One of the video modes the window's display device offers.\n\n"
   "@param modeId The mode's index, from 0 to getModeCount() - 1.\n"
   "@return The mode in the form getVideoMode() gives.\n\n"
   "@see GuiCanvas::getVideoMode()")
{
   // getMode() returns a String by value, hence the copy here too. An index out of range, or a
   // missing window, yields an empty text.
   return Con::cstringToReturnBuffer(object->getMode(modeId).chars());
}
// clang-format on

ConsoleMethod(GuiCanvas, setVideoMode, void, 5, 8, "")
{
   // The leading two arguments are the method name and the object, so the script's own arguments
   // start at argv[2]. The registered minimum of 5 guarantees that width, height and fullscreen
   // are present.
   const S32 width = S32(std::strtol(argv[2], nullptr, 10));
   const S32 height = S32(std::strtol(argv[3], nullptr, 10));
   const bool fullscreen = Con::textToBool(argv[4]);
   // The three trailing settings are optional, and each omitted one is passed as null, which keeps
   // it distinct from an empty text the script gave. setVideoMode(1024, 768, false) has a count of
   // 5 and passes three nulls; adding a bit depth makes it 6 and fills the first of them.
   object->setVideoMode(width, height, fullscreen, argc > 5 ? argv[5] : nullptr, argc > 6 ? argv[6] : nullptr,
                        argc > 7 ? argv[7] : nullptr);
}

// clang-format off
DefineSimMethod(GuiCanvas, toggleFullscreen, void, (), , 0, 0,
   "@brief Switches the window between fullscreen and windowed.\n\n")
{
   object->toggleFullscreen();
}

// --- touches: the canvas ignores touches, so its tracker stays empty ---

DefineSimConsoleMethod(GuiCanvas, getActiveTouchCount, S32, ( const char* control ), , 3, 3, "")
{
   // Any SimObject is accepted, since the tracker's lookup takes a widget of that type. An unknown
   // name counts as having no touches and logs nothing.
   SimObject* widget = Sim::lookupObject(control);
   GameTouchPool* pool = object->touchPool();
   if (!pool || !widget)
      return 0;
   Vector<GameTouch*> touches;
   pool->touchesOfWidget(widget, touches);
   return S32(touches.size());
}

namespace
{
// Joins the touches' ids with single spaces, so touches 12 and 15 become "12 15" and an empty list
// gives an empty text. Scripts can split the result by words.
const char* touchIds(const Vector<GameTouch*>& touches)
{
   std::string ids;
   for (GameTouch* touch : touches)
   {
      // Adding the separator before every id but the first avoids a leading or trailing space.
      if (!ids.empty())
         ids += ' ';
      ids += touch->getIdString();
   }
   // One return text of 1024 characters.
   if (ids.size() > 1023)
      ids.resize(1023);
   // The joined text is local to this function, so it must be copied before it goes out of scope.
   // The limit of 1023 leaves one character of the 1024 for the terminator.
   return Con::cstringToReturnBuffer(ids.c_str());
}
} // namespace

DefineSimConsoleMethod(GuiCanvas, getActiveTouches, const char*, ( const char* control ), , 3, 3, "")
{
   SimObject* widget = Sim::lookupObject(control);
   GameTouchPool* pool = object->touchPool();
   if (!pool || !widget)
      return "";
   Vector<GameTouch*> touches;
   pool->touchesOfWidget(widget, touches);
   return touchIds(touches);
}

DefineSimConsoleMethod(GuiCanvas, getModifiedTouchCount, S32, (), , 2, 2, "")
{
   GameTouchPool* pool = object->touchPool();
   return pool ? S32(pool->dispatch().size()) : 0;
}

DefineSimConsoleMethod(GuiCanvas, getModifiedTouch, S32, ( S32 index ), , 3, 3, "")
{
   GameTouchPool* pool = object->touchPool();
   // The negative test has to come before the cast to U32 below, which would turn -1 into a huge
   // index. Valid indexes run from 0 to getModifiedTouchCount() - 1; others give 0 instead of an
   // id.
   if (!pool || index < 0 || index >= S32(pool->dispatch().size()))
      return 0;
   return S32(pool->dispatch()[U32(index)]->getId());
}

DefineSimConsoleMethod(GuiCanvas, isTouchModified, bool, ( const char* touch ), , 3, 3, "")
{
   GameTouchPool* pool = object->touchPool();
   // A typed lookup: the name or id of an object that is not a GameTouch gives null, and the
   // answer is then false.
   GameTouch* wanted = Sim::lookupObjectOf<GameTouch>(touch);
   if (!pool || !wanted)
      return false;
   // Compares object identity, walking the same dispatch list that getModifiedTouchCount and
   // getModifiedTouch read.
   for (GameTouch* entry : pool->dispatch())
      if (entry == wanted)
         return true;
   return false;
}

DefineSimConsoleMethod(GuiCanvas, getModifiedTouches, const char*, ( const char* unused ), , 3, 3, "")
{
   GameTouchPool* pool = object->touchPool();
   return pool ? touchIds(pool->changed()) : "";
}

DefineEngineFunctionWithLimits(excludeOtherInstance, bool, (const char* appIdentifer), , 2, 2,
   "@brief Used to exclude/prevent all other instances using the same identifier specified\n\n"
   "@note Not used on OSX, Xbox, or in Win debug builds\n\n"
   "@param appIdentifier Name of the app set up for exclusive use.\n"
   "@return False if another app is running that specified the same appIdentifier\n\n"
   "@ingroup Platform\n@ingroup GuiCore")
{
   return Platform::excludeOtherInstances(appIdentifer);
}
// clang-format on

static DocFragment
    sPopDialogControlDoc("@brief Removes a specific dialog control\n\n@param ctrl Dialog to pop\n@tsexample\n"
                         "Canvas.popDialog(RecordingsDlg);\n@endtsexample\n\n",
                         "GuiCanvas", "void popDialog( GuiControl ctrl);");
// These fragments document methods that are declared above with an empty usage text. Each one
// describes a single call form with its own prototype, which is why popDialog, popLayer and
// setCursorPos have two. Update the matching fragment when such a method's arguments change.
static DocFragment sPopDialogDoc("@brief Removes a dialog at the front most layer\n\n@tsexample\n"
                                 "// Pops whatever is on layer 0\nCanvas.popDialog();\n@endtsexample\n\n",
                                 "GuiCanvas", "void popDialog();");
static DocFragment
    sPopLayerDoc("@brief Removes the top most layer of dialogs\n\n@tsexample\nCanvas.popLayer();\n"
                 "@endtsexample\n\n",
                 "GuiCanvas", "void popLayer();");
static DocFragment
    sPopLayerIndexDoc("@brief Removes a specified layer of dialogs\n\n@param layer Number of the "
                      "layer to pop\n\n@tsexample\nCanvas.popLayer(1);\n@endtsexample\n\n",
                      "GuiCanvas", "void popLayer(S32 layer);");
static DocFragment sPushDialogDoc(
    "@brief Adds a dialog control onto the stack of dialogs\n\n@param ctrl Dialog to add\n@param layer Layer "
    "to "
    "put dialog on (optional)\n@param center True to center dialog on canvas (optional)\n\n@tsexample\n"
    "Canvas.pushDialog(RecordingsDlg);\n@endtsexample\n\n",
    "GuiCanvas", "void pushDialog( GuiControl ctrl, int layer=0, bool center=false);");
static DocFragment sSetCursorPosPointDoc(
    "@brief Sets the position of the cursor\n\n@param pos Point, in screenspace for the cursor. Formatted as "
    "(\"x y\")\n\n@tsexample\nCanvas.setCursorPos(\"0 0\");\n@endtsexample\n\n",
    "GuiCanvas", "bool setCursorPos( Point2I pos );");
static DocFragment sSetCursorPosDoc(
    "@brief Sets the position of the cursor\n\n@param posX X-coordinate, in screenspace for the cursor.\n"
    "@param posY Y-coordinate, in screenspace for the cursor.\n\n@tsexample\nCanvas.setCursorPos(0,0);\n"
    "@endtsexample\n\n",
    "GuiCanvas", "bool setCursorPos( F32 posX, F32 posY);");

// --- video capture from a canvas -------------------------------------------------------------------------

namespace
{
// Shared by both capture functions, which differ just in the stepped flag. Nothing is returned, so
// a script learns of a missing canvas through the console message alone.
void startCapture(GuiCanvas* canvas, const char* filename, const char* encoder, F32 framerate,
                  const Point2I& resolution, bool stepped)
{
   // Checked before the capture instance is touched, so a bad canvas argument does not alter the
   // settings of a session in progress.
   if (!canvas)
   {
      Con::errorPrintf("startVideoCapture -Please specify a GuiCanvas object to record from!");
      return;
   }
   VideoCapture& capture = VideoCapture::instance();
   capture.setFilename(filename);
   capture.applyRequest(encoder, framerate, resolution);
   // Set on every start, false included. The instance is shared, so otherwise a normal capture
   // begun after a stepped one would inherit the stepped setting.
   capture.setStepped(stepped);
   // Comes last so that the file name, encoder, rate, resolution and stepping are all in place
   // when recording starts.
   capture.beginRecording(canvas);
}
} // namespace

// clang-format off
DefineEngineFunction(startVideoCapture, void,
   ( GuiCanvas *canvas, const char *filename, const char *encoder, F32 framerate, Point2I resolution ),
   ( "THEORA", 30.0f, Point2I( 0, 0 ) ),
   "Begins a video capture session.\n@see stopVideoCapture\n@ingroup Rendering\n")
{
   startCapture(canvas, filename, encoder, framerate, resolution, false);
}

DefineEngineFunction(startSteppedVideoCapture, void,
   ( GuiCanvas *canvas, const char *filename, const char *encoder, F32 framerate, Point2I resolution ),
   ( "THEORA", 30.0f, Point2I( 0, 0 ) ),
   "Begins a video capture session.\n@see stopVideoCapture\n@ingroup Rendering\n")
{
   startCapture(canvas, filename, encoder, framerate, resolution, true);
}
// clang-format on
