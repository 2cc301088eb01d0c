// The markup control's layout: the tag parser, the runs, the line breaking around placed bitmaps,
// and the font and bitmap caches. Every layout record comes from one pool that is emptied at the
// start of each layout.

#include "gui/controls/guiMLTextCtrl.h"

#include "console/console.h"
#include "core/util/path.h"
#include "core/volume.h"
#include "gfx/gFont.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>
#include <cstring>
#include <new>

GFX_ImplementTextureProfile(GFXMLTextureProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::Static, GFXTexProfile::NONE);

namespace
{
/// The obstacle at the right edge ends no line: it reaches below any text.
const U32 kEdgeObstacleHeight = 8388607;

// Lists the units that end an ordinary run. layoutText handles tab, '<' and line feed itself, so a
// character added there must be added here too, or a run would swallow it.
bool isTextStop(UTF16 c)
{
   return c == 0 || c == '\t' || c == '<' || c == '\n';
}

bool isNameCharacter(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

template<class T> T* GuiMLTextCtrl::newRecord()
{
   // Records are built inside the pool and go away when its blocks are released, without a
   // destructor call. A record type must therefore own nothing that needs its destructor.
   return new (mLayoutPool.allocBytes(sizeof(T))) T();
}

// --- caches ----------------------------------------------------------------------------------------------

GuiMLTextCtrl::FontEntry* GuiMLTextCtrl::acquireFont(const char* face, U32 faceLength, U32 size)
{
   // The cache is keyed by size and the exact bytes of the face. The length is compared first
   // because the face is given with a length and not as a terminated string.
   for (const std::unique_ptr<FontEntry>& entry : mFonts)
      if (entry->size == size && entry->face.byteLength() == faceLength &&
          std::memcmp(entry->face.chars(), face, faceLength) == 0)
         return entry.get();
   std::unique_ptr<FontEntry> entry(new FontEntry);
   entry->face = String(face, faceLength);
   entry->size = size;
   // Always the ANSI set, whatever the profile asks for.
   entry->font = GFont::acquire(entry->face.chars(), size, GFont::cacheDirectory().chars(), 0);
   // A font that fails to load is not cached, so a later request tries again.
   if (!entry->font.getPointer())
      return nullptr;
   // The entries sit behind unique_ptr, so pointers handed out earlier stay valid when the vector
   // grows.
   mFonts.push_back(std::move(entry));
   return mFonts.back().get();
}

bool GuiMLTextCtrl::isGameVolumePath(const char* name)
{
   // Accepts only relative names. "art:ui/a.png" passes; "/ui/a.png", ":a.png" and "art:../a.png"
   // do not.
   if (!name || !name[0] || name[0] == '/' || name[0] == '\\')
      return false;
   // A volume prefix must name a volume; the file system's root is no game volume.
   const char* colon = std::strchr(name, ':');
   if (colon)
   {
      if (colon == name)
         return false;
      for (const char* p = name; p < colon; p++)
         if (!isNameCharacter(*p))
            return false;
   }
   else if (Korvex::FS::workingPath().rootPart() == "/")
      return false;
   // No component may climb.
   const char* component = colon ? colon + 1 : name;
   while (*component)
   {
      // Both kinds of slash separate components, so "a\..\b" is refused as well. Only a component
      // of exactly two dots counts: "..a" has three characters and passes.
      const char* end = component;
      while (*end && *end != '/' && *end != '\\')
         end++;
      if (end - component == 2 && component[0] == '.' && component[1] == '.')
         return false;
      component = *end ? end + 1 : end;
   }
   return true;
}

GuiMLTextCtrl::BitmapEntry* GuiMLTextCtrl::allocBitmap(const char* name, U32 nameLength)
{
   // The name is cut before the lookup as well as the load, so an overlong name finds its own
   // cached entry the next time.
   nameLength = std::min(nameLength, kMaxBitmapName);
   for (const std::unique_ptr<BitmapEntry>& entry : mBitmaps)
      if (entry->name.byteLength() == nameLength && std::memcmp(entry->name.chars(), name, nameLength) == 0)
         return entry.get();
   std::unique_ptr<BitmapEntry> entry(new BitmapEntry);
   entry->name = String(name, nameLength);
   if (!isGameVolumePath(entry->name.chars()))
   {
      // The flag is cleared at the start of each layout, so a text with many refused names warns
      // once per layout.
      if (!mWarnedBitmap)
         Con::warnPrintf("GuiMLTextCtrl::allocBitmap - '%s' is not a file of the game's volumes; not loaded",
                         entry->name.chars());
      mWarnedBitmap = true;
      return nullptr;
   }
   const String description =
       String::formatted("%s() - ret->bitmapObject (line %d)", "GuiMLTextCtrl::allocBitmap", 1256);
   // A failed load drops the entry, and the file is tried again when a tag next names it.
   if (!entry->texture.assignFromFile(entry->name.chars(), &GFXMLTextureProfile, description.chars()))
      return nullptr;
   mBitmaps.push_back(std::move(entry));
   return mBitmaps.back().get();
}

GuiMLTextCtrl::TagAnchor* GuiMLTextCtrl::addTagAnchor(S32 id)
{
   // The first anchor with an id wins; a later tag with the same id is reported and ignored.
   for (TagAnchor* anchor = mTagAnchors; anchor; anchor = anchor->next)
      if (anchor->id == id)
      {
         Con::warnPrintf("GuiMLTextCtrl - can't add duplicate line tags!");
         return nullptr;
      }
   TagAnchor* anchor = newRecord<TagAnchor>();
   anchor->id = id;
   // The anchor takes the top of the line being filled when the tag is read. Runs still queued
   // have not been placed and do not count.
   anchor->y = S32(mCurrentY);
   anchor->next = mTagAnchors;
   mTagAnchors = anchor;
   return anchor;
}

void GuiMLTextCtrl::freeLayout()
{
   // Releasing the blocks invalidates every record at once, so the pointers below are cleared with
   // it. The tail pointers go back to their heads because they may point into the last freed
   // record. A new member that points at a pool record and is read outside the layout belongs here
   // too.
   mLayoutPool.releaseBlocks(true);
   mLines = nullptr;
   mLinesTail = &mLines;
   mPlacedBitmaps = nullptr;
   mTagAnchors = nullptr;
   mPressedLink = nullptr;
   // Runs live in the pool: a hovered run would point into freed records.
   mHoveredRun = nullptr;
   mCurrentStyle = nullptr;
   mCurrentLink = nullptr;
   mTabStops = nullptr;
   mTabStopCount = 0;
   mLineRuns = mPendingRuns = nullptr;
   mLineRunsTail = &mLineRuns;
   mPendingRunsTail = &mPendingRuns;
}

void GuiMLTextCtrl::releaseResources()
{
   // The layout goes first: its styles and placed bitmaps point at entries of the caches cleared
   // next. mLayoutFonts also holds plain pointers into mFonts.
   freeLayout();
   mFonts.clear();
   mBitmaps.clear();
   mLayoutFonts.clear();
   mDirty = true;
}

// --- styles and runs -------------------------------------------------------------------------------------

GuiMLTextCtrl::TextStyle* GuiMLTextCtrl::copyStyle(const TextStyle* style)
{
   TextStyle* copy = newRecord<TextStyle>();
   if (style)
      *copy = *style;
   // The link to the next style is copied too, so a copy can take its original's place in the
   // style stack. Clearing the mark lets tags change the copy until a run uses it.
   copy->used = false;
   return copy;
}

GuiMLTextCtrl::TextStyle* GuiMLTextCtrl::writableStyle()
{
   // Runs point at their style instead of holding a copy, so changing a used style would recolour
   // text already queued. In "A<color:ff0000>B" the run of A keeps the old style and the colour
   // goes into a copy; a second tag before B changes that same copy.
   if (mCurrentStyle->used)
      mCurrentStyle = copyStyle(mCurrentStyle);
   return mCurrentStyle;
}

void GuiMLTextCtrl::queueTextRun(U32 start, U32 length)
{
   // With no width between the margins the text is left out of the layout.
   if (mLeftMargin >= mRightMargin)
      return;
   TextRun* run = newRecord<TextRun>();
   GFont* font = mCurrentStyle->font->font.getPointer();
   run->textStart = start;
   run->length = length;
   // The run only records its text and style here; width and x are set when fitRunsInSpan places
   // it. Marking the style as used makes writableStyle copy it from now on.
   run->style = mCurrentStyle;
   mCurrentStyle->used = true;
   run->link = mCurrentLink;
   run->baseline = font->getBaseline();
   run->descent = font->getDescent();
   *mPendingRunsTail = run;
   mPendingRunsTail = &run->next;
}

GuiMLTextCtrl::TextRun* GuiMLTextCtrl::fitRunsInSpan(TextRun* runs, U32 span)
{
   // Fills one horizontal gap. Runs are taken from the front of the list, cut where needed, given
   // their x from mCurrentX and appended to the current line; what did not fit is returned for the
   // next gap or line. Without a clip the text wraps, with one it is shortened with an ellipsis.
   const UTF16* text = mTextBuffer.data();
   U32 used = 0;
   U32 placedCount = 0;
   bool ellipsisDue = false;
   TextRun* lastWhole = nullptr;
   TextRun* placed = nullptr;
   TextRun** placedTail = &placed;
   TextRun* remaining = runs;

   while (remaining)
   {
      TextRun* run = remaining;
      GFont* font = run->style->font->font.getPointer();
      const UTF16* runText = text + run->textStart;
      // The widths are unsigned, and a placed run may measure wider than the room, so the
      // subtraction is guarded.
      const U32 room = span > used ? span - used : 0;
      TextRun* rest = nullptr;
      bool splitHere = false;
      if (mClipX == 0)
      {
         const U32 breakAt = font->breakPosition(runText, run->length, room, true);
         const bool inside = breakAt < run->length;
         // A cut that does not follow a space would split a word. It is refused when the gap
         // already holds a run, and the word moves on whole; in an empty gap it is accepted, or a
         // word wider than any line could not be placed.
         if (breakAt == 0 || (inside && runText[breakAt - 1] != ' ' && placedCount > 0))
            break;
         run->width = font->wideTextWidthPreciseN(runText, breakAt);
         if (inside)
         {
            // For a run of 10 units broken at 6, the placed run keeps units 0 to 5 and this record
            // starts 6 further on with length 4. Copying the run also keeps its style, its link
            // and the rest of the list.
            rest = newRecord<TextRun>();
            *rest = *run;
            rest->textStart = run->textStart + breakAt;
            rest->length = run->length - breakAt;
            run->length = breakAt;
            splitHere = true;
         }
      }
      else
      {
         const U32 breakAt = font->breakPosition(runText, run->length, room, false);
         if (breakAt == 0)
         {
            // Under a clip a run that finds no room is emptied, not passed on to the next line,
            // and the ellipsis falls to the last run that fitted whole.
            run->length = 0;
            run->width = 0;
            ellipsisDue = true;
         }
         else if (breakAt == run->length)
         {
            run->width = font->wideTextWidthPreciseN(runText, run->length);
            lastWhole = run;
         }
         else
         {
            const UTF16 dots[] = {'.', '.', '.'};
            const U32 dotsWidth = font->wideTextWidthN(dots, 3);
            // The dots' width is taken off the room before the text is cut: a room of 50 and dots
            // of 9 leave 41 for text.
            const U32 shorter =
                room > dotsWidth ? font->breakPosition(runText, run->length, room - dotsWidth, false) : 0;
            if (shorter == 0)
            {
               run->length = 0;
               run->width = 0;
               ellipsisDue = true;
            }
            else
            {
               run->length = shorter;
               run->clipped = true;
               // The cut run claims all the room, so the runs after it find none left.
               run->width = room;
               // This run carries the dots itself, so no earlier run needs them.
               lastWhole = nullptr;
            }
         }
      }
      // The successor is read before the link is cut, since the run now becomes the end of the
      // placed list.
      remaining = splitHere ? rest : run->next;
      run->next = nullptr;
      *placedTail = run;
      placedTail = &run->next;
      placedCount++;
      used += run->width;
      if (splitHere || used > span)
         break;
   }

   // Some run had no room even for dots, so the last whole run gives up enough text for them. Its
   // width stays as measured, and so do the positions of what follows.
   if (ellipsisDue && lastWhole)
   {
      GFont* font = lastWhole->style->font->font.getPointer();
      const UTF16 dots[] = {'.', '.', '.'};
      const U32 dotsWidth = font->wideTextWidthN(dots, 3);
      const U32 shorter = lastWhole->width > dotsWidth
                              ? font->breakPosition(text + lastWhole->textStart, lastWhole->length,
                                                    lastWhole->width - dotsWidth, false)
                              : 0;
      if (shorter)
      {
         lastWhole->length = shorter;
         lastWhole->clipped = true;
      }
   }

   // With a span of 100 and 60 used, centring shifts the runs by 20 and right alignment by 40.
   if (used < span)
   {
      if (mJustify == 2)
         mCurrentX += (span - used) / 2;
      else if (mJustify == 1)
         mCurrentX += span - used;
   }
   for (TextRun* run = placed; run; run = run->next)
   {
      run->x = S32(mCurrentX);
      mCurrentX += run->width;
   }
   // With nothing placed, placedTail still points at the local variable, and storing it would
   // leave the line with a dangling tail.
   if (placed)
   {
      *mLineRunsTail = placed;
      mLineRunsTail = placedTail;
   }
   return remaining;
}

void GuiMLTextCtrl::flushPendingRuns()
{
   // Fills the gaps between obstacles from left to right; when runs remain, it closes the line and
   // starts again below. The obstacle list is ordered by x, and its last entry is the right edge.
   TextRun* runs = mPendingRuns;
   mPendingRuns = nullptr;
   mPendingRunsTail = &mPendingRuns;
   if (!runs)
      return;
   bool retried = false;
   for (;;)
   {
      bool placedAny = false;
      for (PlacedBitmap* obstacle = mObstacles; obstacle && runs; obstacle = obstacle->nextObstacle)
      {
         const U32 obstacleRight = U32(obstacle->x) + obstacle->width;
         if (obstacleRight <= mCurrentX)
            continue;
         // The position lies inside the obstacle, so it moves to the obstacle's right side before
         // a gap is looked for.
         if (mCurrentX >= U32(obstacle->x))
         {
            mCurrentX = obstacleRight;
            continue;
         }
         U32 limit = std::min(U32(obstacle->x), mRightMargin);
         if (mClipX)
            limit = std::min(limit, mClipX);
         if (mCurrentX >= limit)
            break;
         // fitRunsInSpan moves the tail only when it placed something, so comparing it before and
         // after shows progress.
         TextRun** tailBefore = mLineRunsTail;
         runs = fitRunsInSpan(runs, limit - mCurrentX);
         if (mLineRunsTail != tailBefore)
            placedAny = true;
         if (runs)
            mCurrentX = obstacleRight;
      }
      // A line without bitmaps on which nothing fitted gets one more try, because the position may
      // have been far right, after a tab for instance, and the next line starts at the left
      // margin. A second failure gives up the remaining runs; otherwise lines would be closed
      // without end.
      if (mObstacles == &mEdgeObstacle && !placedAny)
      {
         if (retried)
            return;
         retried = true;
      }
      if (mMaxLine > 0 && mNLines >= mMaxLine)
      {
         if (!runs)
            return;
         if (runs->length > 3)
            return;
      }
      if (!runs)
         return;
      closeLine(mScanPosition);
   }
}

void GuiMLTextCtrl::closeLine(U32 index)
{
   // The index matters only for a line without runs. A line with runs ends where its last run
   // ends, so text broken off it, and tags after that run, belong to the next line's range.
   mNLines++;
   // A clip lasts no longer than its line.
   mClipX = 0;
   LayoutLine* line = newRecord<LayoutLine>();
   line->y = S32(mCurrentY);
   // A line without runs is as tall as the current style's font.
   line->height = mCurrentStyle->font->font->getHeight();
   line->div = mDivFlag;
   line->textStart = mLineStart;
   line->length = index > mLineStart ? index - mLineStart : 0;
   mLineStart = index;
   if (mLineRuns)
   {
      U32 baseline = 0, descent = 0;
      TextRun* last = mLineRuns;
      for (TextRun* run = mLineRuns; run; run = run->next)
      {
         baseline = std::max(baseline, run->baseline);
         descent = std::max(descent, run->descent);
         last = run;
      }
      // Runs of different fonts share one baseline. Baselines of 12 and 20 with descents of 3 and
      // 5 give a height of 20 + 5 = 25, and the first run sits 20 - 12 = 8 lower than the second.
      line->height = baseline + descent;
      for (TextRun* run = mLineRuns; run; run = run->next)
         run->y = S32(mCurrentY + baseline - run->baseline);
      const U32 end = last->textStart + last->length;
      line->length = end > line->textStart ? end - line->textStart : 0;
      mLineStart = end;
   }
   line->runs = mLineRuns;
   *mLinesTail = line;
   mLinesTail = &line->next;
   mCurrentX = mLeftMargin;
   mCurrentTabStop = 0;
   mLineRuns = nullptr;
   mLineRunsTail = &mLineRuns;

   // A line of a font without height still moves down, so that closing lines until the bitmaps
   // are passed always ends.
   mCurrentY += std::max<U32>(line->height, 1);
   // Bitmaps that end at or above the new line's top leave the obstacle list, which gives their
   // width back to the text. They stay in mPlacedBitmaps, and the right edge is kept.
   PlacedBitmap** link = &mObstacles;
   while (*link)
   {
      PlacedBitmap* obstacle = *link;
      if (obstacle != &mEdgeObstacle && U32(obstacle->y) + obstacle->height <= mCurrentY)
         *link = obstacle->nextObstacle;
      else
         link = &obstacle->nextObstacle;
   }
   // A maximum, because a bitmap may reach further down than the text beside it.
   mContentHeight = std::max(mContentHeight, mCurrentY);
}

void GuiMLTextCtrl::placeBitmap(BitmapEntry* bitmap, U32 index, bool keepClear)
{
   GFXTextureObject* texture = bitmap->texture.get();
   if (!texture)
      return;
   // Room is judged by the texture, the place by the picture.
   const U32 width = texture->getBitmapSize().x;
   const U32 height = texture->getBitmapSize().y;
   // A bitmap that needs more than the column is left out; without this test the search below
   // could close lines without end.
   if (mRightMargin <= mLeftMargin || mRightMargin - mLeftMargin < texture->getWidth())
      return;
   PlacedBitmap* placed = newRecord<PlacedBitmap>();
   placed->width = width;
   placed->height = height;
   placed->bitmap = bitmap;
   PlacedBitmap** tail = &mPlacedBitmaps;
   while (*tail)
      tail = &(*tail)->next;
   *tail = placed;

   // Closes lines until no bitmap is left beside the text, so this one stands next to no other.
   if (keepClear)
      while (mObstacles != &mEdgeObstacle)
         closeLine(index);
   for (;;)
   {
      U32 x = mCurrentX;
      PlacedBitmap** link = &mObstacles;
      for (PlacedBitmap* obstacle = mObstacles; obstacle; obstacle = obstacle->nextObstacle)
      {
         // Tries each gap of the current line. In a gap from 0 to 200 a picture 80 wide goes to x
         // 60 when centred and to 120 when aligned right.
         if (x < U32(obstacle->x))
         {
            const U32 gapEnd = std::min(U32(obstacle->x), mRightMargin);
            if (x < gapEnd && width <= gapEnd - x)
            {
               if (mJustify == 2)
                  x += (gapEnd - x - width) / 2;
               else if (mJustify == 1)
                  x += gapEnd - x - width;
               placed->x = S32(x);
               placed->y = S32(mCurrentY);
               // Inserting before the obstacle that ends the gap keeps the list in order of x,
               // which the gap searches depend on. From here on text flows around the bitmap.
               placed->nextObstacle = obstacle;
               *link = placed;
               mContentHeight = std::max(mContentHeight, mCurrentY + height);
               return;
            }
         }
         const U32 obstacleRight = U32(obstacle->x) + obstacle->width;
         if (x < obstacleRight)
            x = obstacleRight;
         link = &obstacle->nextObstacle;
      }
      // No gap was wide enough. Closing the line moves down and may drop obstacles that end there,
      // so the next pass can find more room.
      closeLine(index);
   }
}

// --- the parser ------------------------------------------------------------------------------------------

S32 GuiMLTextCtrl::hexDigitValue(UTF16 c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'A' && c <= 'Z')
      return 10 + (c - 'A');
   if (c >= 'a' && c <= 'z')
      return 10 + (c - 'a');
   return -1;
}

bool GuiMLTextCtrl::textStartsWith(U32 index, const char* word) const
{
   // Only the text is folded to lower case, so the word must be given in lower case.
   for (U32 i = 0; word[i]; i++)
   {
      UTF16 c = mTextBuffer.charAt(index + i);
      if (c >= 'A' && c <= 'Z')
         c = UTF16(c - 'A' + 'a');
      if (c != UTF16(word[i]))
         return false;
   }
   return true;
}

S32 GuiMLTextCtrl::argumentLength(U32 start, UTF16 terminator, bool colonEnds) const
{
   // Scans for the terminator and fails with -1 when a line feed, the tag's end or the end of the
   // text comes first, or when the argument is empty. For "font:Arial:14>" the face gives 5 and
   // the size 2. The scan relies on charAt returning 0 at the end of the text. Links pass false
   // for colonEnds, as their target may contain colons.
   U32 index = start;
   for (;;)
   {
      const UTF16 c = mTextBuffer.charAt(index);
      if (c == 0 || c == '\n' || c == '>' || (colonEnds && c == ':') || c == terminator)
         break;
      index++;
   }
   if (mTextBuffer.charAt(index) != terminator || terminator == 0 || index == start)
      return -1;
   return S32(index - start);
}

S32 GuiMLTextCtrl::readNumber(U32 start) const
{
   // Reads leading white space, one sign and digits, and stops at the first other character:
   // "14px" gives 14 and a text without digits gives 0.
   U32 index = start;
   UTF16 c = mTextBuffer.charAt(index);
   while (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
      c = mTextBuffer.charAt(++index);
   bool negative = false;
   if (c == '+' || c == '-')
   {
      negative = c == '-';
      c = mTextBuffer.charAt(++index);
   }
   // Saturated: a number of many digits reads as the largest one.
   S64 value = 0;
   while (c >= '0' && c <= '9')
   {
      value = std::min<S64>(value * 10 + (c - '0'), S64(1) << 32);
      c = mTextBuffer.charAt(++index);
   }
   if (negative)
      value = -value;
   return S32(std::clamp<S64>(value, S32_MIN, S32_MAX));
}

U32 GuiMLTextCtrl::readColour(U32 start, ColorI& color) const
{
   const S32 length = argumentLength(start, '>');
   // Returns the number of digits read, so 0 tells parseTag that this is no valid colour tag.
   if (length != 6 && length != 8)
      return 0;
   // Alpha starts at 255 for the six-digit form. "ff8000" gives 16 * 15 + 15 = 255, then 128 and
   // 0.
   U8 channels[4] = {0, 0, 0, 255};
   for (S32 i = 0; i < length / 2; i++)
   {
      const S32 high = hexDigitValue(mTextBuffer.charAt(start + U32(2 * i)));
      const S32 low = hexDigitValue(mTextBuffer.charAt(start + U32(2 * i + 1)));
      channels[i] = U8((16 * high + low) & 0xFF);
   }
   color.set(channels[0], channels[1], channels[2], channels[3]);
   return U32(length);
}

String GuiMLTextCtrl::utf8Range(U32 start, U32 length) const
{
   char* bytes = mTextBuffer.newUtf8Range(start, length);
   String text(bytes);
   std::free(bytes);
   return text;
}

void GuiMLTextCtrl::setLeftMargin(U32 margin)
{
   // Text queued before the tag is placed under the old margin first.
   flushPendingRuns();
   const U32 width = U32(std::max(mExtent.x, 0));
   const U32 old = mLeftMargin;
   // The margin stays at least one pixel inside the control, when it has any width.
   if (margin >= width)
      margin = width ? width - 1 : 0;
   mLeftMargin = margin;
   // A line that has not moved from the old margin starts at the new one. A position already past
   // the new margin stays, and the margin then takes effect on the next line.
   if (mCurrentX == old || mCurrentX < margin)
      mCurrentX = margin;
}

void GuiMLTextCtrl::setRightMargin(U32 margin)
{
   flushPendingRuns();
   const U32 width = U32(std::max(mExtent.x, 0));
   mRightMargin = std::min(margin, width);
   // Keeps the clip from reaching past the column's right side.
   if (mClipX > mRightMargin)
      mClipX = mRightMargin;
}

GuiMLTextCtrl::FontEntry* GuiMLTextCtrl::fontForTag(const String& face, U32 size)
{
   // A font this layout already uses is returned before the limit is checked, so switching back
   // and forth between fonts costs nothing.
   for (FontEntry* entry : mLayoutFonts)
      if (entry->size == size && entry->face == face)
         return entry;
   // Each new face and size may rasterise and write a cache file: a layout gets a few of them.
   if (mLayoutFonts.size() >= kMaxLayoutFonts)
   {
      if (!mWarnedFonts)
         Con::warnPrintf("GuiMLTextCtrl::layoutText - more than %u fonts in one text; '%s' at %u is not used",
                         kMaxLayoutFonts, face.chars(), size);
      mWarnedFonts = true;
      return nullptr;
   }
   FontEntry* entry = acquireFont(face.chars(), face.byteLength(), size);
   if (entry)
      mLayoutFonts.push_back(entry);
   return entry;
}

bool GuiMLTextCtrl::parseTag()
{
   // Returns true when the tag was consumed, with mScanPosition behind it. On false the position
   // is unchanged and layoutText shows the '<' as text, so each branch checks its arguments before
   // it consumes or changes anything.
   const U32 at = mScanPosition;
   const U32 word = at + 1;
   auto consume = [&](U32 end) { mScanPosition = end; };

   if (textStartsWith(word, "br>"))
   {
      consume(word + 3);
      flushPendingRuns();
      // The line is closed at the tag's start, so the tag's characters fall into the next line's
      // range.
      closeLine(at);
      mDivFlag = 0;
      return true;
   }
   if (textStartsWith(word, "font:"))
   {
      const U32 faceStart = word + 5;
      const S32 faceLength = argumentLength(faceStart, ':');
      if (faceLength < 0)
         return false;
      const U32 sizeStart = faceStart + U32(faceLength) + 1;
      const S32 sizeLength = argumentLength(sizeStart, '>');
      if (sizeLength < 0)
         return false;
      const S32 size = readNumber(sizeStart);
      if (size < 1 || size > 256)
         return false;
      consume(sizeStart + U32(sizeLength) + 1);
      // When no font is returned the tag still disappears from the text, which goes on in the font
      // it had.
      if (FontEntry* font = fontForTag(utf8Range(faceStart, U32(faceLength)), U32(size)))
         writableStyle()->font = font;
      return true;
   }
   if (textStartsWith(word, "tag:"))
   {
      const S32 length = argumentLength(word + 4, '>');
      if (length < 0)
         return false;
      consume(word + 4 + U32(length) + 1);
      addTagAnchor(readNumber(word + 4));
      return true;
   }
   static const struct
   {
      const char* word;
      ColorI TextStyle::*field;
   } kColourTags[] = {
       {"color:", &TextStyle::color},
       {"shadowcolor:", &TextStyle::shadowColor},
       {"linkcolor:", &TextStyle::linkColor},
       {"linkcolorhl:", &TextStyle::linkColorHL},
   };
   // The colon is part of each word, so "linkcolor:" does not match "linkcolorhl:" and the order
   // of the table does not matter.
   for (const auto& tag : kColourTags)
      if (textStartsWith(word, tag.word))
      {
         const U32 start = word + U32(std::strlen(tag.word));
         ColorI color;
         const U32 length = readColour(start, color);
         if (!length)
            return false;
         consume(start + length + 1);
         writableStyle()->*tag.field = color;
         return true;
      }
   if (textStartsWith(word, "shadow:"))
   {
      const U32 xStart = word + 7;
      const S32 xLength = argumentLength(xStart, ':');
      if (xLength < 0)
         return false;
      const U32 yStart = xStart + U32(xLength) + 1;
      const S32 yLength = argumentLength(yStart, '>');
      if (yLength < 0)
         return false;
      consume(yStart + U32(yLength) + 1);
      writableStyle()->shadowOffset.set(readNumber(xStart), readNumber(yStart));
      return true;
   }
   const bool keepClear = textStartsWith(word, "bitmapk:");
   if (keepClear || textStartsWith(word, "bitmap:"))
   {
      const U32 nameStart = word + (keepClear ? 8 : 7);
      const S32 length = argumentLength(nameStart, '>');
      if (length < 0)
         return false;
      consume(nameStart + U32(length) + 1);
      // Text before the tag must be on its line first, since the bitmap goes into the gaps that
      // are left.
      flushPendingRuns();
      const String name = utf8Range(nameStart, U32(length));
      if (BitmapEntry* bitmap = allocBitmap(name.chars(), name.byteLength()))
         placeBitmap(bitmap, nameStart, keepClear);
      return true;
   }
   if (textStartsWith(word, "spush>"))
   {
      consume(word + 6);
      TextStyle* pushed = copyStyle(mCurrentStyle);
      // Replaces the copied link, so that popping returns to the style that was current at the
      // push.
      pushed->next = mCurrentStyle;
      mCurrentStyle = pushed;
      return true;
   }
   if (textStartsWith(word, "spop>"))
   {
      consume(word + 5);
      // The bottom style has no successor, so a pop without a push changes nothing.
      if (mCurrentStyle->next)
         mCurrentStyle = mCurrentStyle->next;
      return true;
   }
   if (textStartsWith(word, "sbreak>"))
   {
      consume(word + 7);
      flushPendingRuns();
      // Moves down until the text is below all bitmaps placed so far.
      while (mObstacles != &mEdgeObstacle)
         closeLine(mScanPosition);
      return true;
   }
   static const struct
   {
      const char* word;
      S32 justify;
   } kJustifyTags[] = {{"just:left>", 0}, {"just:right>", 1}, {"just:center>", 2}};
   for (const auto& tag : kJustifyTags)
      if (textStartsWith(word, tag.word))
      {
         consume(word + U32(std::strlen(tag.word)));
         // The alignment is applied when runs are placed, so the text before the tag is placed
         // under the old one.
         flushPendingRuns();
         mJustify = tag.justify;
         return true;
      }
   if (textStartsWith(word, "a:"))
   {
      const U32 start = word + 2;
      const S32 length = argumentLength(start, '>', false);
      if (length < 0)
         return false;
      consume(start + U32(length) + 1);
      LinkSpan* link = newRecord<LinkSpan>();
      // The target is kept as a range of the buffer and not as a copy, so it holds only while the
      // text is unchanged. Runs queued from here on point at this record until the closing tag.
      link->textStart = start;
      link->length = U32(length);
      link->noUnderline = textStartsWith(start, "gamelink");
      mCurrentLink = link;
      return true;
   }
   if (textStartsWith(word, "/a>"))
   {
      consume(word + 3);
      mCurrentLink = nullptr;
      return true;
   }
   static const struct
   {
      const char* word;
      bool left;
      bool percent;
   } kMarginTags[] = {
       {"lmargin%:", true, true},
       {"lmargin:", true, false},
       {"rmargin%:", false, true},
       {"rmargin:", false, false},
   };
   for (const auto& tag : kMarginTags)
      if (textStartsWith(word, tag.word))
      {
         const U32 start = word + U32(std::strlen(tag.word));
         const S32 length = argumentLength(start, '>');
         if (length < 0)
            return false;
         consume(start + U32(length) + 1);
         const S32 value = readNumber(start);
         U32 margin = U32(value);
         if (tag.percent)
         {
            // In 64 bits and within the width: a large percentage must not overflow.
            const S64 width = std::max(mExtent.x, 0);
            // 25 percent of a width of 400 gives 100; a negative percentage gives 0.
            margin = U32(std::clamp<S64>(S64(value) * width / 100, 0, width));
         }
         if (tag.left)
            setLeftMargin(margin);
         else
            setRightMargin(margin);
         return true;
      }
   if (textStartsWith(word, "clip:"))
   {
      const S32 length = argumentLength(word + 5, '>');
      if (length < 0)
         return false;
      consume(word + 5 + U32(length) + 1);
      // mCurrentX does not yet include the queued runs, and the clip is measured from it.
      flushPendingRuns();
      // A negative width clips nothing, as 0 does.
      const S32 width = readNumber(word + 5);
      // Stored as a position and not as a width: a clip of 100 at x 40 ends at 140, or at the
      // right margin if that comes sooner.
      mClipX = width > 0 ? U32(std::min<S64>(S64(mCurrentX) + width, mRightMargin)) : 0;
      mClipX = std::min(mClipX, mRightMargin);
      return true;
   }
   if (textStartsWith(word, "/clip>"))
   {
      consume(word + 6);
      flushPendingRuns();
      mClipX = 0;
      return true;
   }
   if (textStartsWith(word, "div:"))
   {
      const S32 length = argumentLength(word + 4, '>');
      if (length < 0)
         return false;
      consume(word + 4 + U32(length) + 1);
      // Copied into each line as it is closed; a line feed or a br tag sets it back to 0.
      mDivFlag = readNumber(word + 4);
      return true;
   }
   if (textStartsWith(word, "tab:"))
      return parseTabTag(word + 4);
   return false;
}

bool GuiMLTextCtrl::parseTabTag(U32 start)
{
   // Entries up to ',' or '>'; an empty entry ends the list, and the text goes on after it.
   std::vector<U32> stops;
   U32 index = start;
   for (;;)
   {
      U32 end = index;
      UTF16 c = mTextBuffer.charAt(end);
      while (c != 0 && c != '\n' && c != ':' && c != '>' && c != ',')
         c = mTextBuffer.charAt(++end);
      if (c != ',' && c != '>')
         return false;
      if (end == index)
      {
         mScanPosition = end + 1;
         break;
      }
      // Stops are gathered locally, so a malformed list returns false with the previous stops
      // still in force. "50,120>" gives the stops 50 and 120.
      stops.push_back(U32(readNumber(index)));
      if (c == '>')
      {
         mScanPosition = end + 1;
         break;
      }
      index = end + 1;
   }
   mTabStopCount = U32(stops.size());
   // The array lives in the pool and goes away with the layout.
   mTabStops =
       mTabStopCount ? static_cast<U32*>(mLayoutPool.allocBytes(mTabStopCount * sizeof(U32))) : nullptr;
   if (mTabStopCount)
      std::memcpy(mTabStops, stops.data(), mTabStopCount * sizeof(U32));
   return true;
}

// --- the layout ------------------------------------------------------------------------------------------

void GuiMLTextCtrl::layoutText()
{
   // Everything allocated below comes from the pool, so it has to be emptied first.
   freeLayout();
   // Cleared before the early returns too, so a control without a usable font ends up with no
   // lines and is not marked for another layout.
   mDirty = false;
   mScanPosition = 0;
   mNLines = 0;
   mLayoutFonts.clear();
   mWarnedFonts = false;
   mWarnedBitmap = false;

   GuiControlProfile* profile = mProfile;
   if (!profile || !profile->mFontType)
      return;
   FontEntry* font = acquireFont(profile->mFontType, U32(std::strlen(profile->mFontType)),
                                 U32(std::max(profile->mFontSize, 0)));
   if (!font)
      return;
   // The profile's font counts towards the limit of fonts per layout.
   mLayoutFonts.push_back(font);
   // The bottom of the style stack. It holds the profile's font and colours, which tags change
   // through writableStyle.
   TextStyle* bottom = copyStyle(nullptr);
   bottom->font = font;
   bottom->color = profile->mFontColors[0];
   bottom->shadowColor = profile->mFontColors[0];
   bottom->linkColor = profile->mFontColors[4];
   bottom->linkColorHL = profile->mFontColors[5];
   bottom->shadowOffset.set(0, 0);
   mCurrentStyle = bottom;

   const U32 width = U32(std::max(mExtent.x, 0));
   mLeftMargin = 0;
   mRightMargin = width;
   mJustify = 0;
   mDivFlag = 0;
   mCurrentY = 0;
   mCurrentX = 0;
   mClipX = 0;
   mContentHeight = 0;
   mLineStart = 0;
   mCurrentTabStop = 0;
   // Stands for the right edge as the last entry of the obstacle list. Searches can then treat the
   // end of the line like any gap, and mObstacles pointing at it means that no bitmap is beside
   // the text.
   mEdgeObstacle = PlacedBitmap();
   mEdgeObstacle.x = S32(width);
   mEdgeObstacle.height = kEdgeObstacleHeight;
   mObstacles = &mEdgeObstacle;

   const U32 length = mTextBuffer.length();
   while (mScanPosition < length)
   {
      const UTF16 c = mTextBuffer.charAt(mScanPosition);
      if (c == '<' && parseTag())
         continue;
      if (c == '\n')
      {
         flushPendingRuns();
         // The line feed itself is not part of the closed line; the next line's range begins with
         // it.
         closeLine(mScanPosition);
         mDivFlag = 0;
         mScanPosition++;
         continue;
      }
      if (c == '\t')
      {
         flushPendingRuns();
         // Stops are positions from the control's left side, and a tab does not move back: at x 80
         // a stop at 50 has no effect. The tab is counted all the same, so the next one takes the
         // next stop.
         if (mTabStops && mCurrentTabStop < mTabStopCount)
            mCurrentX = std::max(mCurrentX, mTabStops[mCurrentTabStop]);
         mCurrentTabStop++;
         mScanPosition++;
         continue;
      }
      // Ordinary text up to the next tab, tag, line feed or the end; a '<' that starts no tag is
      // its first character.
      U32 end = mScanPosition + 1;
      // The search starts one unit on, so each pass consumes at least one and the loop ends.
      while (end < length && !isTextStop(mTextBuffer.charAt(end)))
         end++;
      queueTextRun(mScanPosition, end - mScanPosition);
      mScanPosition = end;
   }
   flushPendingRuns();
   // Closes the last line even when it is empty, so an empty text still has one line.
   closeLine(mScanPosition);

   // The height follows the text; the layout depends on the width only, so this is no new change.
   mInLayout = true;
   // The content height is unsigned, so it is capped before it becomes a signed extent.
   setHeight(S32(std::min<U32>(mContentHeight, U32(S32_MAX))));
   mInLayout = false;
   // The resize notification can delete this control; the hold keeps the object alive so that
   // isDeleted can still be asked.
   SimObjectHold hold(this);
   raiseResize(String::formatted("%d", mExtent.x).chars(), String::formatted("%u", mContentHeight).chars());
   if (!isDeleted())
      scrollCursorIntoView();
}
