/*
 * Shows the lines of a MessageVector as wrapped rows with clickable words, and follows the vector
 * as a spectator. Each inserted line is searched for the allowed patterns, wrapped to the
 * control's width and cut into runs, which are pieces of a row that lie either wholly inside or
 * wholly outside a match. Drawing and hit testing both walk these stored runs but read the
 * characters from the vector, so the stored lines must stay in step with the vector's by index.
 * The control attaches only while awake, and it has to unregister before it sleeps or is removed,
 * because the vector holds a plain pointer to it.
 */
#include "gui/utility/guiMessageVectorCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/messageVector.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT_FULL(GuiMessageVectorCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Game",
                         "A chat HUD control that displays messages from a MessageVector.");
DefineSimCreateExport(GuiMessageVectorCtrl);
SIM_REF_TYPE(GuiMessageVectorCtrl);

ConsoleDocClass(GuiMessageVectorCtrl,
                "@brief A chat HUD control that displays messages from a MessageVector.\n\n"
                "The lines belong to the MessageVector, so the control can be made and deleted freely "
                "without losing them.\n\n"
                "@ingroup GuiGame");

namespace
{
bool isBlank(char c)
{
   return c == ' ' || c == '\t';
}

/// The length of the UTF-8 sequence that starts with the byte, 1 for a stray continuation byte,
/// cut to the bytes left.
S32 characterLength(const char* text, S32 at, S32 end)
{
   // The lead byte gives the length: below 0xC0 one byte, then two, three or four. A sequence
   // broken by a byte that is no continuation ends there, so the result is 1 or more whenever
   // bytes are left, and 0 for an empty piece.
   const U8 lead = U8(text[at]);
   S32 length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
   length = std::min(length, end - at + 1);
   for (S32 i = 1; i < length; i++)
      if ((U8(text[at + i]) & 0xC0) != 0x80)
         return i;
   return length;
}

S32 spanLength(const GuiMessageVectorCtrl::Span& span)
{
   // The end is inclusive, so an empty span has its end one before its start, such as {0, -1}, and
   // a length of 0.
   return span.end - span.start + 1;
}
} // namespace

GuiMessageVectorCtrl::GuiMessageVectorCtrl() = default;

GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
   if (mMessageVector)
      detach();
}

void GuiMessageVectorCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMessageVectorCtrl);
   registerField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMessageVectorCtrl));
   registerField("lineContinuedIndex", TypeS32, Offset(mLineContinuedIndex, GuiMessageVectorCtrl));
   // Patterns are compared with a lower-cased copy of the text, so an entry with capital letters A
   // to Z finds nothing.
   registerFieldElements("allowedMatches", TypeRealString, Offset(mAllowedMatches, GuiMessageVectorCtrl),
                         MaxMatches);
   registerField("matchColor", TypeColorI, Offset(mMatchColor, GuiMessageVectorCtrl));
   registerField("maxColorIndex", TypeS32, Offset(mMaxColorIndex, GuiMessageVectorCtrl));
   Parent::initPersistFields();
}

void GuiMessageVectorCtrl::onRemove()
{
   // A control removed while attached would leave the vector calling into a deleted object.
   if (mMessageVector)
      detach();
   Parent::onRemove();
}

// --- attachment ------------------------------------------------------------------------------------------

void GuiMessageVectorCtrl::spectatorCallback(void* user, U32 message, U32 lineIndex)
{
   // The user pointer is the control given to registerSpectator; the same pointer is the key for
   // unregistering. Other messages are ignored.
   GuiMessageVectorCtrl* control = static_cast<GuiMessageVectorCtrl*>(user);
   if (message == MessageVector::LineInserted)
      control->lineInserted(lineIndex);
   else if (message == MessageVector::LineDeleted)
      control->lineDeleted(lineIndex);
   else if (message == MessageVector::VectorDeletion)
      control->vectorDeleted();
}

bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
   if (!vector || !isAwake())
      return false;
   if (mMessageVector)
   {
      Con::warnPrintf("GuiMessageVectorCtrl::attach: overriding attachment");
      detach();
   }
   // Set before registering, because lineInserted does nothing while this pointer is null and the
   // vector may report its lines during the call.
   mMessageVector = vector;
   mLines.reserve(vector->getNumLines());
   vector->registerSpectator(spectatorCallback, this);
   return true;
}

void GuiMessageVectorCtrl::detach()
{
   if (!mMessageVector)
   {
      Con::warnPrintf("GuiMessageVectorCtrl: double detach");
      return;
   }
   mMessageVector->unregisterSpectator(this);
   mMessageVector = nullptr;
}

// --- layout ----------------------------------------------------------------------------------------------

GFont* GuiMessageVectorCtrl::font() const
{
   return mProfile ? mProfile->font() : nullptr;
}

S32 GuiMessageVectorCtrl::rowHeight() const
{
   GFont* f = font();
   // A negative spacing as large as the font would give rows of no height.
   return std::max(1, (f ? S32(f->getHeight()) : 0) + mLineSpacing);
}

std::vector<GuiMessageVectorCtrl::Span> GuiMessageVectorCtrl::wrapText(GFont* font, const char* text,
                                                                       S32 width, S32 continuedIndent)
{
   std::vector<Span> pieces;
   const S32 length = S32(std::strlen(text));
   // Line breaks are cut first and belong to no piece. "a\n\nb" gives {0, 0}, {2, 1} and {3, 3},
   // where the middle one is an empty row. A break at the very end adds no row, and an empty text
   // still gives one.
   S32 start = 0;
   for (S32 i = 0; i < length; i++)
      if (text[i] == '\n')
      {
         pieces.push_back(Span{start, i - 1});
         start = i + 1;
      }
   if (start < length || pieces.empty())
      pieces.push_back(Span{start, length - 1});
   if (!font)
      return pieces;

   // The list grows during the loop: the rest of a split piece is inserted right after it and is
   // measured in the next round.
   for (size_t p = 0; p < pieces.size(); p++)
   {
      // Only the very first row has the full width. Every later one, whether from wrapping or from
      // a line break, is drawn indented and so has less room.
      const S32 limit = p == 0 ? width : width - continuedIndent;
      // This is a copy, because the insert below can move the vector's storage.
      const Span piece = pieces[p];
      // A piece of one character stays whole, however many bytes it takes.
      if (characterLength(text, piece.start, piece.end) >= spanLength(piece))
         continue;
      // Widths grow character by character: the advances of the characters before, plus the
      // precise width of the last one.
      S32 advance = 0;
      S32 fitEnd = -1;
      bool tooWide = false;
      for (S32 at = piece.start; at <= piece.end;)
      {
         const S32 bytes = characterLength(text, at, piece.end);
         const S32 widthHere = advance + S32(font->textWidthPreciseN(text + at, U32(bytes)));
         if (widthHere > limit)
         {
            tooWide = true;
            break;
         }
         fitEnd = at + bytes - 1;
         advance += S32(font->textWidthN(text + at, U32(bytes)));
         at += bytes;
      }
      if (!tooWide)
         continue;
      // At least one character stays on each row.
      if (fitEnd < piece.start)
         fitEnd = piece.start + characterLength(text, piece.start, piece.end) - 1;
      S32 splitEnd = fitEnd;
      // Splits after the last blank that fits, and the blank stays at the end of its row; without
      // one the word itself is cut. With characters 10 wide, width 80 and indent 10, "hello big
      // world" fits up to index 7 and splits into "hello " and {6, 14}, which splits again into
      // "big " and "world".
      for (S32 at = fitEnd; at >= piece.start; at--)
         if (isBlank(text[at]))
         {
            splitEnd = at;
            break;
         }
      pieces[p].end = splitEnd;
      pieces.insert(pieces.begin() + std::ptrdiff_t(p + 1), Span{splitEnd + 1, piece.end});
   }
   return pieces;
}

// Finds every stretch that begins with a pattern and runs to the next blank or line break. In "x
// abc d" the pattern "ab" gives the match {2, 4}. Matches come out in text order and do not
// overlap.
std::vector<GuiMessageVectorCtrl::Match>
GuiMessageVectorCtrl::findMatches(const char* text, const String* patterns, U32 patternCount)
{
   std::vector<Match> matches;
   std::string lower(text);
   for (char& c : lower)
      c = char(std::tolower(U8(c)));
   size_t from = 0;
   for (;;)
   {
      size_t best = std::string::npos;
      S32 bestPattern = -1;
      for (U32 i = 0; i < patternCount; i++)
      {
         if (patterns[i].byteLength() == 0)
            continue;
         const size_t found = lower.find(patterns[i].chars(), from);
         // The earliest find wins, and on a tie the pattern with the lower index. A pattern that
         // is not found returns npos, the largest value, so it never passes this test.
         if (found < best)
         {
            best = found;
            bestPattern = S32(i);
         }
      }
      if (bestPattern < 0)
         return matches;
      size_t end = best;
      while (end < lower.size() && !isBlank(lower[end]) && lower[end] != '\n')
         end++;
      matches.push_back(Match{bestPattern, S32(best), S32(end) - 1});
      // Moves on by at least one character. Without this, a pattern that starts with a blank,
      // whose match is empty, would be found at the same place forever.
      from = std::max(end, best + 1);
   }
}

void GuiMessageVectorCtrl::renumberRows(U32 from)
{
   // firstRow is the number of rows in all lines before. Lines of 1, 3 and 2 rows start at rows 0,
   // 1 and 4. Lines before the given index must already be numbered correctly.
   S32 row = from > 0 ? mLines[from - 1].firstRow + S32(mLines[from - 1].rows.size()) : 0;
   for (U32 i = from; i < mLines.size(); i++)
   {
      mLines[i].firstRow = row;
      row += S32(mLines[i].rows.size());
   }
}

S32 GuiMessageVectorCtrl::totalRows() const
{
   return mLines.empty() ? 0 : mLines.back().firstRow + S32(mLines.back().rows.size());
}

void GuiMessageVectorCtrl::sizeToRows()
{
   // At least one row of height is kept, even with no lines.
   setExtent(Point2I(mExtent.x, rowHeight() * std::max(1, totalRows())));
}

void GuiMessageVectorCtrl::lineInserted(U32 index)
{
   // An index beyond the end of the stored lines would leave a gap and break the match between the
   // two lists.
   if (!mMessageVector || index > mLines.size() || index >= mMessageVector->getNumLines())
      return;
   // Without an enclosing scroll control there is nothing to keep at the bottom.
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   // Asked before the control grows, since afterwards the old position would no longer be the
   // bottom. A reader who has scrolled up is left in place.
   const bool atBottom = scroll && scroll->isScrolledToBottom();

   const char* text = mMessageVector->getLine(index).text.chars();
   Line line;
   line.matches = findMatches(text, mAllowedMatches, MaxMatches);
   for (const Span& span : wrapText(font(), text, mExtent.x, mLineContinuedIndex))
   {
      Row row;
      row.span = span;
      S32 start = span.start;
      while (start <= span.end)
      {
         const Match* hit = nullptr;
         S32 hitIndex = -1;
         // A match that crosses a row break yields a run on each row with the same match index.
         // For match {4, 12} and rows {0, 8} and {9, 15}, the first row gets {0, 3} plain and {4,
         // 8} matched, the second {9, 12} matched and {13, 15} plain.
         for (size_t m = 0; m < line.matches.size(); m++)
            if (line.matches[m].start <= span.end && line.matches[m].end >= start)
            {
               hit = &line.matches[m];
               hitIndex = S32(m);
               break;
            }
         if (!hit)
            break;
         if (hit->start > start)
            row.runs.push_back(Run{start, hit->start - 1, -1});
         const S32 matchEnd = std::min(span.end, hit->end);
         row.runs.push_back(Run{std::max(start, hit->start), matchEnd, hitIndex});
         start = matchEnd + 1;
      }
      // Adds the plain text after the last match. An empty row also gets one run, of zero length,
      // so no row is without runs.
      if (start <= span.end || row.runs.empty())
         row.runs.push_back(Run{start, span.end, -1});
      line.rows.push_back(std::move(row));
   }
   mLines.insert(mLines.begin() + std::ptrdiff_t(index), std::move(line));
   renumberRows(index);
   sizeToRows();
   // Comes after the resize, so that the target is the new bottom; 0x7FFFFFFF is the largest S32.
   if (atBottom)
      scroll->setScrollPosition(0, 0x7FFFFFFF);
}

void GuiMessageVectorCtrl::lineDeleted(U32 index)
{
   if (index >= mLines.size())
      return;
   mLines.erase(mLines.begin() + std::ptrdiff_t(index));
   // Deleting the last line moves no other, so numbering is skipped then.
   if (index < mLines.size())
      renumberRows(index);
   sizeToRows();
}

void GuiMessageVectorCtrl::vectorDeleted()
{
   // The vector is going away itself, so the pointer is only dropped and nothing is unregistered.
   mMessageVector = nullptr;
   mLines.clear();
   setExtent(Point2I(mExtent.x, rowHeight()));
}

// --- life cycle ------------------------------------------------------------------------------------------

bool GuiMessageVectorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   return font() != nullptr;
}

void GuiMessageVectorCtrl::onSleep()
{
   if (mMessageVector)
   {
      // The attachment does not survive sleep. As attach refuses while the control is asleep, a
      // script has to attach again after the next wake.
      mMessageVector->unregisterSpectator(this);
      mMessageVector = nullptr;
   }
   Parent::onSleep();
}

void GuiMessageVectorCtrl::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   Parent::onParentResized(oldParentRect, newParentRect);
   if (!mMessageVector)
      return;
   // Every line is wrapped anew at the new width by registering again.
   MessageVector* vector = mMessageVector;
   // The local pointer is kept because the member is cleared between the two calls. It is set
   // again before registering, since lineInserted needs it.
   vector->unregisterSpectator(this);
   mMessageVector = nullptr;
   if (isAwake())
   {
      mMessageVector = vector;
      vector->registerSpectator(spectatorCallback, this);
   }
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiMessageVectorCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   GFont* f = font();
   if (!mMessageVector || !device || !f)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const S32 height = rowHeight();
   const S32 fontHeight = S32(f->getHeight());
   const S32 updateTop = updateRect.point.y;
   const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
   // The running text color is carried from one plain run to the next, even across rows and lines.
   // Color codes in the text can change it, so it is read back after each plain run; matched runs
   // leave it alone.
   ColorI current = mProfile->fontColor();
   for (U32 l = 0; l < mLines.size(); l++)
   {
      const Line& line = mLines[l];
      const char* text = mMessageVector->getLine(l).text.chars();
      for (size_t r = 0; r < line.rows.size(); r++)
      {
         const S32 top = offset.y + (line.firstRow + S32(r)) * height;
         // Rows wholly above or below the update area are skipped, which spares long histories
         // most of the drawing.
         if (top > updateBottom || top + fontHeight < updateTop)
            continue;
         S32 x = offset.x + (r == 0 ? 0 : mLineContinuedIndex);
         for (const Run& run : line.rows[r].runs)
         {
            // An empty run has its end before its start; the clamp keeps the count from ever
            // wrapping to a huge unsigned number.
            const U32 bytes = U32(std::max(0, run.end - run.start + 1));
            if (run.match < 0)
            {
               draw->setModulationColor(current);
               draw->setSavedTextColor(mProfile->fontColor());
               // The returned x is where the next run begins. The color index limit is clamped at
               // 0 before the cast for the same reason as the byte count.
               x = S32(draw->drawTextBytes(f, Point2I(x, top), text + run.start, bytes, mProfile->mFontColors,
                                           U32(std::max(0, mMaxColorIndex))));
               draw->readModulationColor(current);
            }
            else
            {
               draw->setModulationColor(mMatchColor);
               const S32 start = x;
               x = S32(draw->drawTextBytes(f, Point2I(x, top), text + run.start, bytes));
               const S32 underline = top + S32(f->getBaseline()) + 1;
               draw->drawLine2I(Point2I(start, underline), Point2I(x, underline), mMatchColor);
            }
         }
      }
   }
   draw->resetModulationColor();
}

// --- the mouse -------------------------------------------------------------------------------------------

bool GuiMessageVectorCtrl::hitTest(const Point2I& localPoint, S32& lineIndex, S32& match) const
{
   // Both results stay -1 unless the point lies on text. A hit on plain text returns true with
   // match -1, so callers must check the match too.
   lineIndex = -1;
   match = -1;
   GFont* f = font();
   if (!mMessageVector || !f || mLines.empty() || localPoint.x < 0 || localPoint.y < 0 ||
       localPoint.x >= mExtent.x || localPoint.y >= mExtent.y)
      return false;
   const S32 row = localPoint.y / rowHeight();
   S32 found = -1;
   for (U32 i = 0; i < mLines.size() && mLines[i].firstRow <= row; i++)
      found = S32(i);
   if (found < 0)
      return false;
   const Line& line = mLines[U32(found)];
   const S32 rowInLine = row - line.firstRow;
   if (rowInLine >= S32(line.rows.size()))
      return false;
   S32 x = 0;
   if (rowInLine > 0)
   {
      // The indent of a continued row holds no text, so a point there hits nothing.
      if (localPoint.x < mLineContinuedIndex)
         return false;
      x = mLineContinuedIndex;
   }
   const char* text = mMessageVector->getLine(U32(found)).text.chars();
   for (const Run& run : line.rows[size_t(rowInLine)].runs)
   {
      x += S32(f->textWidthN(text + run.start, U32(std::max(0, run.end - run.start + 1))));
      if (x > localPoint.x)
      {
         lineIndex = found;
         match = run.match;
         return true;
      }
   }
   return false;
}

void GuiMessageVectorCtrl::onMouseDown(const GuiInputEvent& event)
{
   // The command the base runs may delete the control.
   SimObjectHold hold(this);
   Parent::onMouseDown(event);
   if (isDeleted())
      return;
   unlockMouse();
   mMouseDown = true;
   // Remembers what was pressed; a miss stores -1 for both, which no valid release can equal.
   hitTest(toLocalPoint(event.mousePoint), mMouseDownLine, mMouseDownMatch);
}

void GuiMessageVectorCtrl::onMouseUp(const GuiInputEvent& event)
{
   unlockMouse();
   S32 line = -1, match = -1;
   // A click counts only if press and release fall on the same match of the same line. The two may
   // be on different rows when the word is wrapped, since its runs share one match index.
   if (mMouseDown && hitTest(toLocalPoint(event.mousePoint), line, match) && match != -1 &&
       line == mMouseDownLine && match == mMouseDownMatch)
   {
      const Match& m = mLines[U32(line)].matches[size_t(match)];
      const String& text = mMessageVector->getLine(U32(line)).text;
      // The word is taken from the vector's text, with its capitals intact, and held in a local
      // String, since the callback may change the vector.
      const String word(text.chars() + m.start, U32(m.end - m.start + 1));
      SimObjectHold hold(this);
      Con::executeMethod1(this, "urlClickCallback", word.chars());
      // If the callback deleted the control, the press state below must not be written any more.
      if (isDeleted())
         return;
   }
   mMouseDown = false;
   mMouseDownLine = -1;
   mMouseDownMatch = -1;
}

// --- script face -----------------------------------------------------------------------------------------

// The host passes the vector itself; the export's prototype keeps its published spacing.
// clang-format off
DefineSimMethod(GuiMessageVectorCtrl, attach, bool, ( MessageVector* item), , 3, 3,
                "Push a line onto the back of the list.\n\n"
                "Shows the lines of the MessageVector @a item, and follows it as lines are added.\n\n"
                "@param item Name or id of a MessageVector.\n"
                "@return false when there is no such MessageVector.")
{
   if (!item)
   {
      Con::errorPrintf("Could not find MessageVector");
      return false;
   }
   // This is also false while the control is asleep, because the member function refuses to attach
   // then.
   return object->attach(item);
}
// clang-format on

DefineSimMethod(GuiMessageVectorCtrl, detach, void, (), , 0, 0,
                "Stop listing messages from the MessageVector previously attached to, if any.\n\n"
                "\n")
{
   // With nothing attached, the member function prints a warning and changes nothing.
   object->detach();
}
