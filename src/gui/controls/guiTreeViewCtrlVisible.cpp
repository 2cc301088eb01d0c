// The tree's labels, its text filter, its icon table and the rebuild of the visible list.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "gfx/gFont.h"
#include "gfx/gfxTextureManager.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
/// Appends a bounded format to a label buffer; the text stops at 'size' - 1 characters.
class LabelWriter
{
public:
   // An empty string is written at once, so a caller that appends nothing still gets a valid
   // label. A size of 0 leaves the buffer untouched.
   LabelWriter(char* buffer, U32 size) : mBuffer(buffer), mSize(size)
   {
      if (size)
         buffer[0] = 0;
   }
   void append(const char* format, ...) KORVEX_PRINTF(2, 3)
   {
      if (mUsed + 1 >= mSize)
         return;
      va_list args;
      va_start(args, format);
      const S32 written = std::vsnprintf(mBuffer + mUsed, mSize - mUsed, format, args);
      va_end(args);
      // vsnprintf returns the length it wanted, not what it stored, so the sum is capped. With
      // size 8 and 5 used, a 6-character piece stores 2 characters and a terminator; mUsed becomes
      // min(7, 11) = 7, and later appends return at once.
      if (written > 0)
         mUsed = std::min(mSize - 1, mUsed + U32(written));
   }

private:
   char* mBuffer;
   U32 mSize;
   U32 mUsed = 0;
};

const char* orEmpty(const char* text)
{
   return text ? text : "";
}

/// Finds 'needle' in 'text' ignoring ASCII case.
bool containsNoCase(const char* text, const char* needle)
{
   const size_t length = std::strlen(needle);
   // Tries the needle at each position; the comparison stops at the terminator, so a needle longer
   // than the rest of the text simply fails. An empty needle matches any text, with the last line
   // covering the empty text.
   for (; *text; text++)
      if (strncasecmp(text, needle, length) == 0)
         return true;
   return length == 0;
}
} // namespace

// Builds the label from the item's state bits. A lone name mode shows a placeholder when it has
// nothing to show, while a combination joins its parts and leaves out empty ones. An inspector
// item whose object is gone gives an empty label.
void GuiTreeViewCtrl::getDisplayText(const TreeItem* item, U32 size, char* buffer) const
{
   LabelWriter label(buffer, size);
   if (!item->isInspectorData())
   {
      label.append("%s", orEmpty(item->text));
      return;
   }
   const SimObject* object = item->object.get();
   if (!object)
      return;
   const char* name = orEmpty(object->getName());
   const char* internal = orEmpty(object->getInternalName());
   const char* className = object->getClassName();
   const U32 shown = item->state & LabelBits;
   const bool classForUnnamed = (item->state & ShowClassNameForUnnamed) != 0;
   // Equality, not a bit test: only when the internal name is the sole part does a missing one
   // become "(none)". In a combination it is dropped.
   if (shown == ShowInternalName)
   {
      label.append("%s", *internal ? internal : "(none)");
      return;
   }
   if (shown == ShowObjectName)
   {
      label.append("%s", *name ? name : (classForUnnamed ? className : "(none)"));
      return;
   }
   if (shown & ShowObjectId)
      label.append("%d: ", S32(object->getId()));
   // With all four parts on, object 1200 of class SimGroup, named Lights with internal name main,
   // reads "1200: SimGroup - Lights [main]". The dash appears only if a name follows it.
   if (shown & ShowClassName)
      label.append(*name && (shown & ShowObjectName) ? "%s - " : "%s", className);
   if (shown & ShowObjectName)
      label.append("%s", *name ? name : (classForUnnamed ? className : ""));
   if ((shown & ShowInternalName) && *internal)
      label.append(" [%s]", internal);
}

// For object items this is an upper estimate without the terminator, not the exact length; for
// plain items it is exact.
U32 GuiTreeViewCtrl::getDisplayTextLength(const TreeItem* item) const
{
   if (!item->isInspectorData())
      return U32(std::strlen(orEmpty(item->text)));
   const SimObject* object = item->object.get();
   if (!object)
      return 0;
   const char* name = orEmpty(object->getName());
   const U32 classLength = U32(std::strlen(object->getClassName()));
   // The 6 covers "(none)" and the class length covers a class shown in place of a name. For the
   // label "1200: SimGroup - Lights [main]" the sum is 14 + 6 + 11 + 6 + 7 = 44, against 30
   // characters really shown.
   U32 length = 6 + classLength;
   if (item->state & ShowObjectId)
      length += U32(std::snprintf(nullptr, 0, "%d", S32(object->getId()))) + 2;
   if (item->state & ShowClassName)
      length += classLength + (*name ? 3 : 0);
   length += U32(std::strlen(name));
   length += U32(std::strlen(orEmpty(object->getInternalName()))) + 3;
   return length;
}

// Measures the real label, cut at 2,047 characters. Without a font, or with an empty label, the
// width is 0.
U32 GuiTreeViewCtrl::getDisplayTextWidth(const TreeItem* item, GFont* font) const
{
   if (!font)
      return 0;
   char buffer[2048];
   getDisplayText(item, sizeof(buffer), buffer);
   return buffer[0] ? font->textWidth(buffer) : 0;
}

// Null counts as no filter. Nothing is hidden here; the filter takes effect when the visible list
// is next rebuilt.
void GuiTreeViewCtrl::setFilterText(const char* text)
{
   mFilterText = text ? text : "";
   mFlags |= RebuildPending;
}

// --- the visible list ------------------------------------------------------------------------------------

void GuiTreeViewCtrl::measureItem(TreeItem* item)
{
   GFont* font = mProfile->font();
   // Indent, text offset, label, icons and button add up to the row's width. mMaxWidth only grows
   // here, so buildVisibleTree zeroes it before each walk.
   S32 width = mTabSize * S32(item->tabLevel) + mTextOffset + S32(getDisplayTextWidth(item, font)) +
               iconStripWidth(item);
   width += buttonImageWidth(item);
   mMaxWidth = std::max(mMaxWidth, width);
}

// Decides whether one item is listed and whether its children are walked. False makes
// buildVisibleItem skip the item's children; the item may have been released by then, so the
// caller checks its generation before using it again.
bool GuiTreeViewCtrl::visitVisibleItem(TreeItem* item, U32 tabLevel, bool force, bool& showChildren)
{
   showChildren = false;
   if (!item || !mActive || !mVisible || !mProfile)
      return false;
   const U32 generation = item->generation;
   if (item->isInspectorData() && !item->object)
   {
      // An inspector item that outlived its object is taken out of the tree during the walk.
      removeItem(item->id, true);
      return false;
   }
   if ((item->state & VirtualParent) && (!syncVirtualParent(item, force) || !stillLive(item, generation)))
      return false;

   if (mFilterText.hasNoChars())
      item->state &= ~U32(FilteredOut);
   else
   {
      char label[2048];
      getDisplayText(item, sizeof(label), label);
      if (containsNoCase(label, mFilterText.chars()))
         item->state &= ~U32(FilteredOut);
      else
      {
         // A parent that does not match is hidden, but its children are still visited so that
         // matches below it can appear; a leaf that does not match ends here.
         item->state |= FilteredOut;
         if (!isParentItem(item))
            return false;
      }
   }

   const bool hiddenRoot = item == mRoot && !mShowRoot;
   if (!(item->state & FilteredOut) && !hiddenRoot)
   {
      item->tabLevel = tabLevel;
      mVisibleItems.push_back(item);
      mProfile->incLoadCount();
      measureItem(item);
      mProfile->decLoadCount();
   }
   // A hidden root must open whatever its own state, or nothing below it would ever be listed.
   showChildren = isItemExpanded(item) || force || hiddenRoot;
   return true;
}

void GuiTreeViewCtrl::buildVisibleItem(TreeItem* item, U32 tabLevel, bool force)
{
   // Depth first in the order of a recursive walk: each item before its children, the children in
   // order. The stack holds the next sibling to visit at each depth, taken before the visit, since a
   // visit may release the item it visits.
   struct Frame
   {
      TreeItem* item;
      U32 generation;
      U32 tabLevel;
   };
   // The hold outlives the walk's count: a tree deleted by a callback is freed only after both.
   SimObjectHold hold(this);
   WalkScope scope(mWalkDepth);
   std::vector<Frame> stack;
   stack.push_back(Frame{item, item ? item->generation : 0, tabLevel});
   bool first = true;
   while (!stack.empty() && !isDeleted())
   {
      Frame frame = stack.back();
      stack.pop_back();
      if (!first && !stillLive(frame.item, frame.generation))
         continue;
      TreeItem* at = frame.item;
      // Siblings below the first level follow the item; the item the caller gave stands alone.
      if (!first && at->next)
         stack.push_back(Frame{at->next, at->next->generation, frame.tabLevel});
      first = false;
      bool showChildren = false;
      const U32 generation = at ? at->generation : 0;
      if (!visitVisibleItem(at, frame.tabLevel, force, showChildren) || !stillLive(at, generation))
         continue;
      if (showChildren && at->firstChild)
      {
         // The pushed sibling frame (if any) waits below the first child.
         stack.push_back(Frame{at->firstChild, at->firstChild->generation, frame.tabLevel + 1});
      }
   }
}

// Rebuilds the list from nothing and then sizes the grid to it. A nested call made by a callback
// during the walk returns at once, because Rebuilding is set.
void GuiTreeViewCtrl::buildVisibleTree(bool force)
{
   if (mFlags & Rebuilding)
      return;
   mFlags |= Rebuilding;
   if (mDebug)
      Con::normalPrintf("Rebuilding visible tree");
   mMaxWidth = 0;
   mVisibleItems.clear();
   // Cleared before the walk, not after it, so a rebuild requested by a callback during the walk
   // stays pending.
   mFlags &= ~U32(RebuildPending);
   SimObjectHold hold(this);
   // With a filter set, collapsed parents are walked too, otherwise matches inside them would stay
   // hidden.
   const bool forceAll = mFilterText.hasNoChars() ? force : true;
   for (TreeItem* item = mRoot; item && !isDeleted();)
   {
      // Taken before the walk, which may release the current item. If the next top-level item is
      // released as well, the loop ends there.
      TreeItem* next = item->next;
      const U32 nextGeneration = next ? next->generation : 0;
      buildVisibleItem(item, 0, forceAll);
      item = stillLive(next, nextGeneration) ? next : nullptr;
   }
   if (isDeleted())
      return;
   // Must precede setGridSize, which computes the control's extent from mCellSize.
   mCellSize.set(mTextOffset + mMaxWidth, mItemHeight);
   setGridSize(Point2I(1, S32(mVisibleItems.size())));
   restoreSelectionFlags();
   mFlags &= ~U32(Rebuilding);
}

// Reads icon files separated by colons up to the first tab. "a:b::c" fills slots 0 and 1, empties
// slot 2 and fills slot 3. 'icons' must not be null, and the result is true even if a texture
// fails to load.
bool GuiTreeViewCtrl::buildIconTable(const char* icons)
{
   const char* end = std::strchr(icons, '\t');
   const String list(icons, U32(end ? end - icons : std::strlen(icons)));
   const char* at = list.chars();
   for (U32 slot = 0; slot < kIconCount; slot++)
   {
      const char* colon = std::strchr(at, ':');
      const String entry(at, U32(colon ? colon - at : std::strlen(at)));
      if (entry.hasNoChars())
         mIconTable[slot] = nullptr;
      else
      {
         GFXTexHandle texture;
         texture.assignFromFile(entry, &GFXDefaultPersistentProfile, "GuiTreeViewCtrl::buildIconTable");
         mIconTable[slot] = texture;
      }
      // Slots beyond the last entry keep their earlier textures; entries beyond kIconCount are
      // ignored.
      if (!colon)
         break;
      at = colon + 1;
   }
   return true;
}
