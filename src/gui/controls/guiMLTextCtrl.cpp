#include "gui/controls/guiMLTextCtrl.h"

#include "app/gameInterface.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/strings/internTable.h"
#include "core/strings/unicode.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "platform/input/inputEvent.h"
#include "platform/platformClipboard.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiMLTextCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Text",
                         "A control that displays multiple lines of text.");
DefineSimCreateExport(GuiMLTextCtrl);
SIM_REF_TYPE(GuiMLTextCtrl);

ConsoleDocClass(GuiMLTextCtrl,
                "@brief A control that shows rich text written in markup.\n\n@ingroup GuiCore");

// clang-format off
typedef void (*GuiMLTextUrlHost)(GuiMLTextCtrl* control, const char* url);
typedef void (*GuiMLTextResizeHost)(GuiMLTextCtrl* control, const char* width, const char* maxY);
DefineSimCallbackSlot(GuiMLTextCtrl, onURL, GuiMLTextUrlHost, ( const char* url ),
   "Called when a link is clicked: pressed and released over the same link.\n\n@param url The link's target.");
DefineSimCallbackSlot(GuiMLTextCtrl, onResize, GuiMLTextResizeHost, ( const char* width, const char* maxY ),
   "Called after each layout with the control's width and the height of its text.");
// clang-format on

namespace
{
constexpr U32 kKeyC = KEY_A + ('C' - 'A');
/// The hand the cursor becomes over a link.
constexpr S32 kHandCursorShape = 9;

using GFXDrawing::drawUtil;

bool rectsOverlap(const RectI& a, const RectI& b)
{
   return a.point.x < b.point.x + b.extent.x && b.point.x < a.point.x + a.extent.x &&
          a.point.y < b.point.y + b.extent.y && b.point.y < a.point.y + a.extent.y;
}

/// A colour of 0-255 channels as a modulation colour, its alpha times 'alpha'.
ColorF scaledColour(const ColorI& color, F32 alpha)
{
   return ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f * alpha);
}

} // namespace

GuiMLTextCtrl::GuiMLTextCtrl()
{
   mInitialText = gInternTable->intern("", true);
   mActive = true;
   mLineRunsTail = &mLineRuns;
   mPendingRunsTail = &mPendingRuns;
   WatchedSlot::hold<SFXTrack>(this, mDeniedSound, Sim::lookupObjectOf<SFXTrack>("InputDeniedSound"));
}

GuiMLTextCtrl::~GuiMLTextCtrl()
{
   releaseResources();
}

void GuiMLTextCtrl::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(mDeniedSound, object);
   Parent::onWatchedObjectDeleted(object);
}

void GuiMLTextCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMLTextCtrl);
   beginFieldGroup("Text");
   registerField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMLTextCtrl),
                 "The number of blank pixels to place between each line.\n");
   registerField("allowColorChars", TypeBool, Offset(mAllowColorChars, GuiMLTextCtrl),
                 "If true, the control will allow characters to have unique colors.");
   registerField("maxChars", TypeS32, Offset(mMaxChars, GuiMLTextCtrl),
                 "Maximum number of characters that the control will display.");
   registerFieldWithAccessors("deniedSound", TypeSFXTrackName, Offset(mDeniedSound, GuiMLTextCtrl),
                              &WatchedSlot::setField<SFXTrack>, &defaultFieldGetFn,
                              "If the text will not fit in the control, the deniedSound is played.");
   registerField("text", TypeCaseString, Offset(mInitialText, GuiMLTextCtrl),
                 "Text to display in this control.");
   registerField("useURLMouseCursor", TypeBool, Offset(mUseURLMouseCursor, GuiMLTextCtrl),
                 "If true, the mouse cursor will turn into a hand cursor while over a link in the text.\n"
                 "This is dependant on the markup language used by the GuiMLTextCtrl\n");
   registerField("mMaxLine", TypeS32, Offset(mMaxLine, GuiMLTextCtrl), "max line to render\n");
   registerField("mNLines", TypeS32, Offset(mNLines, GuiMLTextCtrl), "");
   endFieldGroup("Text");
   Parent::initPersistFields();
}

void GuiMLTextCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- callbacks -------------------------------------------------------------------------------------------

void GuiMLTextCtrl::raiseURL(const char* url)
{
   if (cbGuiMLTextCtrl_onURL)
      cbGuiMLTextCtrl_onURL(this, url);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onURL", url);
}

void GuiMLTextCtrl::raiseResize(const char* width, const char* maxY)
{
   if (cbGuiMLTextCtrl_onResize)
      cbGuiMLTextCtrl_onResize(this, width, maxY);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onResize", width, maxY);
}

// --- lifecycle -------------------------------------------------------------------------------------------

bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mTextBuffer.isEmpty() && mInitialText && *mInitialText)
      replaceText(mInitialText, U32(std::strlen(mInitialText)));
   return true;
}

void GuiMLTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   const char* text = mInitialText ? mInitialText : "";
   replaceText(text, U32(std::strlen(text)));
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   releaseResources();
   Parent::onSleep();
}

bool GuiMLTextCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const S32 width = mExtent.x;
   const bool changed = Parent::resize(newPosition, newExtent);
   // The layout's own height change leaves it valid; a new width (from anyone) does not.
   if (changed && (!mInLayout || mExtent.x != width))
      mDirty = true;
   return changed;
}

void GuiMLTextCtrl::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Parent::onParentResized(oldParentRect, newParentRect);
   mDirty = true;
}

void GuiMLTextCtrl::onPreRender()
{
   if (mDirty)
      layoutText();
}

// --- the text --------------------------------------------------------------------------------------------

void GuiMLTextCtrl::appendText(const char* text, U32 byteLength, bool reformat)
{
   // The added text alone is held against the limit (-1, read unsigned, never refuses).
   if (byteLength >= U32(mMaxChars))
      return;
   mTextBuffer.append(String(text, byteLength).chars());
   if (!reformat)
      return;
   mCursorIndex = 0;
   mSelectionActive = false;
   mSelectionStart = mSelectionEnd = 0;
   mDirty = true;
   scrollToTop();
}

void GuiMLTextCtrl::replaceText(const char* text, U32 byteLength)
{
   if (!text)
      text = "";
   byteLength = wholeUtf8Prefix(text, byteLength, U32(mMaxChars));
   mTextBuffer.set(String(text, byteLength).chars());
   mCursorIndex = 0;
   mSelectionActive = false;
   mSelectionStart = mSelectionEnd = 0;
   mDirty = true;
   scrollToTop();
}

const char* GuiMLTextCtrl::getValue()
{
   return mTextBuffer.utf8();
}

void GuiMLTextCtrl::setValue(const char* value)
{
   const char* text = value ? value : "";
   replaceText(text, U32(std::strlen(text)));
}

bool GuiMLTextCtrl::setCursorIndex(S32 index)
{
   if (index < 0)
   {
      mCursorIndex = -1;
      return true;
   }
   if (U32(index) >= mTextBuffer.length())
   {
      mCursorIndex = S32(mTextBuffer.length());
      return true;
   }
   mCursorIndex = index;
   return false;
}

void GuiMLTextCtrl::setSelection(U32 start, U32 end)
{
   if (mTextBuffer.isEmpty() || end < start)
   {
      mSelectionActive = false;
      return;
   }
   mSelectionActive = true;
   mSelectionStart = std::min(start, mTextBuffer.length() - 1);
   mSelectionEnd = std::min(end, mTextBuffer.length() - 1);
}

void GuiMLTextCtrl::defineSpecialColour(const char* text)
{
   mUseSpecialColour = true;
   std::sscanf(text ? text : "", "%f %f %f %f", &mSpecialColour.red, &mSpecialColour.green,
               &mSpecialColour.blue, &mSpecialColour.alpha);
}

void GuiMLTextCtrl::setSpecialBitmapMode(S32 mode)
{
   mUseSpecialColour = true;
   const S32 activeTeam = Game::activeTeam(1);
   switch (mode)
   {
   case 1:
      mSpecialColour = Game::team1HudColour();
      break;
   case 2:
      mSpecialColour = Game::team2HudColour();
      break;
   case 3:
      mSpecialColour = activeTeam == 1 ? Game::team1HudColour() : Game::team2HudColour();
      break;
   case 4:
      mSpecialColour = activeTeam == 2 ? Game::team1HudColour() : Game::team2HudColour();
      break;
   default:
      break;
   }
}

// --- scrolling -------------------------------------------------------------------------------------------

GuiScrollCtrl* GuiMLTextCtrl::parentScroll() const
{
   return dynamic_cast<GuiScrollCtrl*>(getParent());
}

void GuiMLTextCtrl::scrollToTop()
{
   GuiScrollCtrl* scroll = parentScroll();
   if (scroll && !scroll->isNeverResizeChildren())
      scroll->scrollRectIntoView(RectI(0, 0, 0, 0));
}

void GuiMLTextCtrl::scrollToBottom()
{
   if (GuiScrollCtrl* scroll = parentScroll())
      scroll->scrollRectIntoView(RectI(0, mPosition.y + mExtent.y, 1, 1));
}

void GuiMLTextCtrl::scrollToTag(S32 id)
{
   GuiScrollCtrl* scroll = parentScroll();
   if (!scroll)
      return;
   // The first anchor of an id is the one kept: duplicates are never added.
   for (TagAnchor* anchor = mTagAnchors; anchor; anchor = anchor->next)
      if (anchor->id == id)
      {
         scroll->scrollRectIntoView(RectI(0, anchor->y, 1, 1));
         return;
      }
   Con::warnPrintf("GuiMLTextCtrl::scrollToTag - tag id %d not found!", id);
}

void GuiMLTextCtrl::scrollCursorIntoView()
{
   GuiScrollCtrl* scroll = parentScroll();
   if (!scroll || scroll->isNeverResizeChildren())
      return;
   Point2I top, bottom;
   ColorI color;
   cursorLineGeometry(top, bottom, color);
   scroll->scrollRectIntoView(RectI(top, Point2I(1, bottom.y - top.y)));
}

// --- hit tests -------------------------------------------------------------------------------------------

GuiMLTextCtrl::TextRun* GuiMLTextCtrl::runAtPoint(const Point2I& p)
{
   if (mDirty)
      layoutText();
   for (LayoutLine* line = mLines; line && line->y <= p.y; line = line->next)
   {
      if (p.y >= line->y + S32(line->height))
         continue;
      for (TextRun* run = line->runs; run; run = run->next)
      {
         if (p.x < run->x)
            return nullptr;
         if (p.x < run->x + S32(run->width))
            return run;
      }
   }
   return nullptr;
}

S32 GuiMLTextCtrl::textIndexAtPoint(const Point2I& p)
{
   if (mDirty)
      layoutText();
   const UTF16* text = mTextBuffer.data();
   for (LayoutLine* line = mLines; line; line = line->next)
   {
      if (p.y < line->y)
         return S32(line->textStart);
      if (p.y >= line->y + S32(line->height))
         continue;
      for (TextRun* run = line->runs; run; run = run->next)
      {
         if (p.x < run->x)
            return S32(run->textStart);
         if (p.x < run->x + S32(run->width))
         {
            GFont* font = run->style->font->font.getPointer();
            return S32(run->textStart +
                       font->breakPosition(text + run->textStart, run->length, U32(p.x - run->x), false));
         }
      }
      return S32(line->textStart + line->length);
   }
   return S32(mTextBuffer.length()) - 1;
}

void GuiMLTextCtrl::cursorLineGeometry(Point2I& top, Point2I& bottom, ColorI& color)
{
   color = mProfile ? mProfile->mCursorColor : ColorI(0, 0, 0, 255);
   if (!mLines)
   {
      GFont* font = profileFont();
      top.set(0, 0);
      bottom.set(0, font ? S32(font->getHeight()) : 0);
      return;
   }
   LayoutLine* line = mLines;
   for (LayoutLine* walk = mLines; walk; walk = walk->next)
   {
      line = walk;
      if (S64(walk->textStart) + walk->length >= S64(mCursorIndex))
         break;
   }
   top.y = line->y;
   bottom.y = line->y + S32(line->height);
   S32 x = 0;
   const UTF16* text = mTextBuffer.data();
   for (TextRun* run = line->runs; run; run = run->next)
   {
      if (mCursorIndex < S32(run->textStart))
      {
         x = run->x;
         break;
      }
      if (mCursorIndex <= S32(run->textStart + run->length))
      {
         GFont* font = run->style->font->font.getPointer();
         const U32 before = U32(mCursorIndex) - run->textStart;
         x = run->x + S32(before ? font->wideTextWidthN(text + run->textStart, before) : 0);
         color = run->style->color;
         break;
      }
      x = run->x + S32(run->width);
   }
   top.x = bottom.x = x;
}

GFont* GuiMLTextCtrl::profileFont() const
{
   return mProfile ? mProfile->font() : nullptr;
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiMLTextCtrl::drawRunText(bool selected, U32 start, U32 end, TextRun* run, LayoutLine* line,
                                const Point2I& offset)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !mProfile)
      return;
   GuiControl* parent = getParent();
   F32 alpha = parent ? parent->getAlpha() : 1.0f;
   mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
   Transition* transition = currentTransition();
   if (transition)
      alpha *= transition->sample(Transition::ChannelAlpha, mTransitionElapsed, 1.0f);

   GFont* font = run->style->font->font.getPointer();
   const UTF16* text = mTextBuffer.data();
   const S32 before =
       start > run->textStart ? S32(font->wideTextWidthN(text + run->textStart, start - run->textStart)) : 0;
   const Point2I point(offset.x + run->x + before, offset.y + run->y);

   ColorI color = run->style->color;
   if (run->link)
   {
      if (run->link->pressed)
         color = run->style->linkColorHL;
      else if (run == mHoveredRun)
         color = mProfile->mFontColors[2];
      else
         color = run->style->linkColor;
   }
   const U32 count = end - start;
   const ColorI* table = mAllowColorChars ? mProfile->mFontColors : nullptr;
   const F32 textAlpha = mTextAlpha * alpha;
   auto drawCharacters = [&](const Point2I& at)
   {
      // The transition's count limits letters: the text goes as UTF-16, never cut inside a letter.
      if (transition)
         transition->drawTextN(this, font, at, text + start, count, table, 9, 0.0f);
      else
         draw->drawTextWideN(font, at, text + start, count, table, 9, 0.0f);
   };

   if (!selected)
   {
      const Point2I& shadow = run->style->shadowOffset;
      if (shadow.x != 0 || shadow.y != 0)
      {
         draw->setModulationColorF(scaledColour(run->style->shadowColor, textAlpha));
         drawCharacters(point + shadow);
         if (mUseSpecialColour)
            draw->setModulationColorF(mSpecialColour);
      }
      if (!mUseSpecialColour)
         draw->setModulationColorF(scaledColour(color, textAlpha));
      drawCharacters(point);
   }
   else
   {
      const S32 width = S32(font->wideTextWidthN(text + start, count));
      draw->drawFilledRect(RectI(point.x, offset.y + line->y, width + 1, S32(line->height) + 1),
                           mProfile->mFillColorHL);
      if (!mUseSpecialColour)
         draw->setModulationColor(mProfile->mFontColors[1]);
      drawCharacters(point);
   }
   // Text cut by clipping ends in dots, drawn in the room the layout kept for them.
   if (run->clipped && end == run->textStart + run->length && count)
   {
      const UTF16 dots[] = {'.', '.', '.'};
      draw->drawTextWideN(font, Point2I(point.x + S32(font->wideTextWidthN(text + start, count)), point.y),
                          dots, 3, nullptr, 9, 0.0f);
   }
   if (run->link && !run->link->noUnderline)
   {
      const S32 y = point.y + S32(run->baseline) + 2;
      const S32 width = S32(font->wideTextWidthPreciseN(text + start, count));
      draw->drawLine2I(Point2I(point.x, y), Point2I(point.x + width, y), color);
   }
}

void GuiMLTextCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   if (currentTransition())
      mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
   Parent::onRender(offset, updateRect);
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !mProfile)
      return;

   for (PlacedBitmap* bitmap = mPlacedBitmaps; bitmap; bitmap = bitmap->next)
   {
      const Point2I at(offset.x + bitmap->x, offset.y + bitmap->y);
      if (!rectsOverlap(RectI(at, Point2I(S32(bitmap->width), S32(bitmap->height))), updateRect))
         continue;
      draw->resetModulationColor();
      draw->drawTextureAt(bitmap->bitmap->texture.get(), at);
   }

   const Point2I textOffset = offset + mProfile->mTextOffset;
   if (mUseSpecialColour)
      draw->setModulationColorF(mSpecialColour);
   S32 drawn = 0;
   for (LayoutLine* line = mLines; line; line = line->next)
   {
      if (mMaxLine >= 0 && drawn >= mMaxLine)
         break;
      const RectI lineRect(textOffset.x, textOffset.y + line->y, mExtent.x, S32(line->height));
      if (!rectsOverlap(lineRect, updateRect))
         continue;
      if (line->div)
         draw->drawFilledRect(lineRect, mProfile->mFillColorHL);
      for (TextRun* run = line->runs; run; run = run->next)
      {
         const U32 runEnd = run->textStart + run->length;
         if (mSelectionActive && run->textStart <= mSelectionEnd && runEnd > mSelectionStart)
         {
            const U32 a = std::max(mSelectionStart, run->textStart);
            const U32 b = std::min(runEnd, mSelectionEnd + 1);
            if (a > run->textStart)
               drawRunText(false, run->textStart, a, run, line, textOffset);
            drawRunText(true, a, b, run, line, textOffset);
            if (runEnd > b)
               drawRunText(false, b, runEnd, run, line, textOffset);
         }
         else
            drawRunText(false, run->textStart, runEnd, run, line, textOffset);
      }
      drawn++;
   }
   draw->resetModulationColor();
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiMLTextCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   const Point2I local = toLocalPoint(event.mousePoint);
   TextRun* run = runAtPoint(local);
   if (run && !mIsEditCtrl)
   {
      lockMouse();
      mPressedLink = run->link;
      if (mPressedLink)
         mPressedLink->pressed = true;
   }
   setFirstResponder();
   lockMouse();
   mSelectionActive = false;
   mSelectionAnchor = std::clamp(textIndexAtPoint(local), 0, S32(mTextBuffer.length()));
   mMouseDownPoint = event.mousePoint;
   mGoalXValid = false;
   requestRedraw();
}

void GuiMLTextCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!mActive || !isMouseLocked())
      return;
   const Point2I local = toLocalPoint(event.mousePoint);
   TextRun* run = runAtPoint(local);
   if (mPressedLink)
      mPressedLink->pressed = run && run->link == mPressedLink;
   else
   {
      const S32 index = std::clamp(textIndexAtPoint(local), 0, S32(mTextBuffer.length()));
      if (index == mSelectionAnchor)
         mSelectionActive = false;
      else
      {
         mSelectionActive = true;
         mSelectionStart = U32(std::min(mSelectionAnchor, index));
         mSelectionEnd = U32(std::max(mSelectionAnchor, index) - 1);
      }
      mCursorIndex = index;
      mDirty = true;
   }
   requestRedraw();
}

void GuiMLTextCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive || !isMouseLocked())
      return;
   unlockMouse();
   const Point2I local = toLocalPoint(event.mousePoint);
   TextRun* run = runAtPoint(local);
   if (mPressedLink && run && run->link == mPressedLink && mPressedLink->pressed)
   {
      mPressedLink->pressed = false;
      const String url = utf8Range(mPressedLink->textStart, mPressedLink->length);
      mPressedLink = nullptr;
      SimObjectHold hold(this);
      raiseURL(url.chars());
      if (isDeleted())
         return;
      requestRedraw();
      return;
   }
   // A release away from the pressed link ends its press too.
   if (mPressedLink)
   {
      mPressedLink->pressed = false;
      mPressedLink = nullptr;
   }
   const F32 dx = F32(event.mousePoint.x - mMouseDownPoint.x);
   const F32 dy = F32(event.mousePoint.y - mMouseDownPoint.y);
   if (std::sqrt(dx * dx + dy * dy) < 3.0f)
      mSelectionActive = false;
   const S32 index = textIndexAtPoint(local);
   mCursorIndex = index < 0 ? -1 : std::min(index, S32(mTextBuffer.length()));
   mGoalXValid = false;
   requestRedraw();
}

void GuiMLTextCtrl::onMouseMove(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   if (isMouseLocked())
      unlockMouse();
   TextRun* run = runAtPoint(toLocalPoint(event.mousePoint));
   mHoveredRun = run && run->link ? run : nullptr;
}

void GuiMLTextCtrl::onMouseLeave(const GuiInputEvent&)
{
   if (!mActive)
      return;
   mHoveredRun = nullptr;
}

void GuiMLTextCtrl::restoreCursor(GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent)
{
   if (!mUseURLMouseCursor)
   {
      Parent::restoreCursor(cursor, show, lastEvent);
      return;
   }
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   PlatformWindow* window = root->platformWindow();
   PlatformCursorController* controller = window ? window->cursorController() : nullptr;
   TextRun* run = runAtPoint(toLocalPoint(lastEvent.mousePoint));
   if (!run || mIsEditCtrl || !run->link)
   {
      if (root->pushedCursorShape() != -1 && controller)
         controller->popCursor();
      root->setPushedCursorShape(-1);
      return;
   }
   if (root->pushedCursorShape() == kHandCursorShape)
      return;
   if (controller)
   {
      if (root->pushedCursorShape() != -1)
         controller->popCursor();
      controller->pushCursor(kHandCursorShape);
   }
   root->setPushedCursorShape(kHandCursorShape);
}

// --- keys ------------------------------------------------------------------------------------------------

void GuiMLTextCtrl::copySelectionToClipboard()
{
   if (!mSelectionActive)
      return;
   const String text = utf8Range(mSelectionStart, mSelectionEnd - mSelectionStart + 1);
   Platform::setClipboard(text.chars());
   requestRedraw();
}

bool GuiMLTextCtrl::onKeyDown(const GuiInputEvent& event)
{
   if ((event.modifier & SI_CTRL) && event.keyCode == kKeyC)
   {
      copySelectionToClipboard();
      return true;
   }
   return Parent::onKeyDown(event);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiMLTextCtrl, addText, void, ( const char* text, bool reformat), , 4, 4,
   "@brief Appends the text to the control's text.\n\n"
   "@param text The text to add.\n@param reformat Whether to lay the text out again now.\n\n")
{
   object->appendText(text, U32(std::strlen(text)), reformat);
}

DefineSimMethod(GuiMLTextCtrl, defineSpecialColour, void, ( const char* colour ), , 3, 3,
   "@brief Draws the text in one colour, given as \"r g b a\" (0 to 1).\n\n")
{
   object->defineSpecialColour(colour);
}

DefineSimMethod(GuiMLTextCtrl, forceReflow, void, (), , 0, 0,
   "@brief Lays the text out again now.\n\n")
{
   if (object->isAwake())
      object->layoutText();
}

DefineSimMethod(GuiMLTextCtrl, getText, const char*, (), , 0, 0,
   "@brief The control's text, markup included.\n\n")
{
   return Con::cstringToReturnBuffer(object->getValue());
}

DefineSimMethod(GuiMLTextCtrl, scrollToBottom, void, (), , 0, 0,
   "@brief Scrolls the scroll control around this one to the end of the text.\n\n")
{
   object->scrollToBottom();
}

DefineSimMethod(GuiMLTextCtrl, scrollToTag, void, (int tagID), , 3, 3,
   "@brief Scrolls the scroll control around this one to the line of the tag with the id.\n\n")
{
   object->scrollToTag(tagID);
}

DefineSimMethod(GuiMLTextCtrl, scrollToTop, void, ( S32 param1, S32 param2), , 4, 4,
   "@brief Scrolls the scroll control around this one to the top of the text.\n\n")
{
   object->scrollToTop();
}

DefineSimMethod(GuiMLTextCtrl, setAlpha, void, (F32 alphaVal), , 3, 3,
   "@brief Sets the text's own opacity factor.\n\n")
{
   object->setTextAlpha(alphaVal);
}

DefineSimMethod(GuiMLTextCtrl, setCursorPosition, bool, (int newPos), , 3, 3,
   "@brief Places the text cursor; true when the position had to be clamped.\n\n")
{
   return object->setCursorIndex(newPos);
}

DefineSimMethod(GuiMLTextCtrl, setSpecialBitmapMode, void, ( S32 mode ), , 3, 3,
   "@brief Draws the text in a team's colour: 1 and 2 the teams, 3 the active team, 4 the other one.\n\n")
{
   object->setSpecialBitmapMode(mode);
}

DefineSimMethod(GuiMLTextCtrl, setText, void, (const char* text), , 3, 3,
   "@brief Replaces the control's text.\n\n")
{
   object->replaceText(text, U32(std::strlen(text)));
}
// clang-format on
