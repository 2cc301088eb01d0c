// Collapse groups of windows: columns of sibling windows, top first, that move, resize, collapse
// and come to the front together. Each parent's groups are kept here, keyed by the parent; the
// windows leave them when they leave the parent, and a parent without groups has no entry.

#include "gui/containers/guiWindowCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/simEngineExports.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace
{
// The parent pointer serves only as a key and is never dereferenced through the map. Each window
// mirrors its place here in mGroupIndex and mGroupPosition, so any change to a list must be
// followed by renumbering.
std::unordered_map<const GuiControl*, Vector<GuiWindowCtrl::CollapseGroup>> sCollapseGroups;

// Erases the parent's entry once none of its groups has a member. Pointers obtained from
// groupsOfParent() are dead after that, so callers make this their last use of the groups.
void dropEmptyEntry(const GuiControl* parent)
{
   auto found = sCollapseGroups.find(parent);
   if (found == sCollapseGroups.end())
      return;
   for (const GuiWindowCtrl::CollapseGroup& group : found->second)
      if (!group.empty())
         return;
   sCollapseGroups.erase(found);
}
} // namespace

// Returns null without a parent, and also without an entry unless create is set. Read-only callers
// pass false so that asking never leaves an empty entry behind. The pointer stays good while other
// parents gain entries, as unordered_map does not move its elements on insertion.
Vector<GuiWindowCtrl::CollapseGroup>* GuiWindowCtrl::groupsOfParent(bool create) const
{
   GuiControl* parent = getParent();
   if (!parent)
      return nullptr;
   auto found = sCollapseGroups.find(parent);
   if (found == sCollapseGroups.end())
   {
      if (!create)
         return nullptr;
      found = sCollapseGroups.emplace(parent, Vector<CollapseGroup>()).first;
   }
   return &found->second;
}

const Vector<GuiWindowCtrl::CollapseGroup>* GuiWindowCtrl::collapseGroups() const
{
   return groupsOfParent(false);
}

// Rewrites both numbers of every member from its actual place. Erasing a group shifts the indices
// of those after it, so all groups are walked, not just the changed one.
void GuiWindowCtrl::renumberCollapseGroups(Vector<CollapseGroup>& groups)
{
   for (U32 i = 0; i < groups.size(); i++)
      for (U32 k = 0; k < groups[i].size(); k++)
      {
         groups[i][k]->mGroupIndex = S32(i);
         groups[i][k]->mGroupPosition = S32(k);
      }
}

// Resets only the window's own numbers; taking it out of the group's list is up to the caller.
void GuiWindowCtrl::ungroup(GuiWindowCtrl* window)
{
   window->mGroupIndex = -1;
   window->mGroupPosition = -1;
}

// Cuts the group at position and returns the members from there on. With A, B, C, D and position 2
// the group keeps A, B and the tail is C, D. With position 1 only A would be left, and one window
// is no group, so A is ungrouped and the group erased. The tail's members keep their old numbers
// until the caller stores them and renumbers.
GuiWindowCtrl::CollapseGroup GuiWindowCtrl::takeTail(Vector<CollapseGroup>& groups, U32 index, U32 position)
{
   CollapseGroup& group = groups[index];
   CollapseGroup tail;
   for (U32 k = position; k < group.size(); k++)
      tail.push_back(group[k]);
   group.setSize(position);
   if (position < 2)
   {
      if (!group.empty())
         ungroup(group[0]);
      // Later groups move up by one here, so indices read before the call may no longer fit.
      groups.erase(index);
   }
   return tail;
}

// Yields null for an ungrouped window and for a position outside the group, which is what ends the
// loops that walk down from mGroupPosition + 1.
GuiWindowCtrl* GuiWindowCtrl::groupMember(S32 position) const
{
   const Vector<CollapseGroup>* groups = collapseGroups();
   if (!groups || mGroupIndex < 0 || mGroupIndex >= S32(groups->size()))
      return nullptr;
   const CollapseGroup& group = (*groups)[U32(mGroupIndex)];
   return position >= 0 && position < S32(group.size()) ? group[U32(position)] : nullptr;
}

// Puts this window, together with the members below it if it is grouped, into one group with
// target. Both must share a parent, since groups are kept per parent. Four cases follow, by which
// of the two is already grouped.
void GuiWindowCtrl::joinCollapseGroup(GuiWindowCtrl* target, bool below)
{
   if (!getParent() || !target || target == this || target->getParent() != getParent())
      return;
   // Two ungrouped windows both have index -1, so the isGrouped() test is needed to keep them from
   // passing as members of the same group.
   if (isGrouped() && mGroupIndex == target->mGroupIndex)
      return;
   Vector<CollapseGroup>& groups = *groupsOfParent(true);
   if (!isGrouped() && !target->isGrouped())
   {
      CollapseGroup group;
      group.push_back(below ? target : this);
      group.push_back(below ? this : target);
      groups.push_back(group);
   }
   else if (!target->isGrouped())
   {
      // Only this window and those below it leave the old group. Dragging C out of A, B, C, D onto
      // a lone X gives X, C, D when below is set, and A, B stay a group.
      CollapseGroup tail = takeTail(groups, U32(mGroupIndex), U32(mGroupPosition));
      if (below)
         tail.insert(0, target);
      else
         tail.push_back(target);
      groups.push_back(tail);
   }
   else if (!isGrouped())
   {
      CollapseGroup& group = groups[U32(target->mGroupIndex)];
      if (below)
         group.push_back(this);
      else
         group.insert(0, this);
   }
   else
   {
      CollapseGroup tail = takeTail(groups, U32(mGroupIndex), U32(mGroupPosition));
      // The target's group may have moved up when ours was dissolved: find it by its member.
      for (CollapseGroup& group : groups)
         if (group.find_next(target) >= 0)
         {
            for (GuiWindowCtrl* window : tail)
               group.push_back(window);
            break;
         }
   }
   // Must come before anything that reads the group numbers, as the moved windows still carry
   // their old ones.
   renumberCollapseGroups(groups);
   selectWindow();
}

// Splits the group at this window, which keeps the members below it. From A, B, C, D, C leaving
// gives A, B and C, D; B leaving gives a lone A and B, C, D; D leaving is on its own. This differs
// from onGroupRemove(), where only the window itself goes.
void GuiWindowCtrl::leaveCollapseGroup()
{
   Vector<CollapseGroup>* groups = groupsOfParent(false);
   if (!groups || !isGrouped())
      return;
   const U32 index = U32(mGroupIndex), k = U32(mGroupPosition);
   CollapseGroup& group = (*groups)[index];
   const U32 n = group.size();
   if (k + 1 < n)
   {
      // The tail is copied out before the group is cut or erased, because the group reference is
      // not usable after the erase.
      CollapseGroup tail;
      for (U32 i = k; i < n; i++)
         tail.push_back(group[i]);
      if (k == 1)
      {
         ungroup(group[0]);
         groups->erase(index);
      }
      else
         group.setSize(k);
      groups->push_back(tail);
   }
   else
   {
      group.pop_back();
      ungroup(this);
      // A group needs two members, so the last one left is released too.
      if (group.size() == 1)
      {
         ungroup(group[0]);
         groups->erase(index);
      }
   }
   renumberCollapseGroups(*groups);
   dropEmptyEntry(getParent());
}

void GuiWindowCtrl::onGroupRemove()
{
   // A window leaving its parent takes itself out of its group; the rest stays together.
   if (Vector<CollapseGroup>* groups = groupsOfParent(false))
   {
      // Done ahead of the base call because the groups are looked up through getParent().
      if (isGrouped())
      {
         const U32 index = U32(mGroupIndex);
         CollapseGroup& group = (*groups)[index];
         group.erase(U32(mGroupPosition));
         if (group.size() < 2)
         {
            if (!group.empty())
               ungroup(group[0]);
            groups->erase(index);
         }
         ungroup(this);
         renumberCollapseGroups(*groups);
      }
      dropEmptyEntry(getParent());
   }
   Parent::onGroupRemove();
}

// --- following the parent ------------------------------------------------------------------------------

void GuiWindowCtrl::fitGroupIntoHeight(S32 newParentHeight, S32& height, bool& collapseNeeded) const
{
   const Vector<CollapseGroup>* groups = collapseGroups();
   if (!groups)
      return;
   const CollapseGroup& members = (*groups)[U32(mGroupIndex)];
   // The column's bottom edge: the top member's y plus all heights.
   S32 total = members[0]->mPosition.y;
   for (GuiWindowCtrl* member : members)
      total += member->mExtent.y;
   if (total <= newParentHeight / 2 || total < newParentHeight)
      return;
   // First shrink members from the last upwards; then count them collapsed, again from the last.
   for (S32 pass = 0; pass < 2 && total >= newParentHeight; pass++)
      for (S32 k = S32(members.size()) - 1; k >= 0 && total >= newParentHeight; k--)
      {
         GuiWindowCtrl* member = members[U32(k)];
         if (member->mCollapsed)
            continue;
         const S32 minimum = member->getMinExtent().y;
         if (pass == 0)
         {
            // This member can absorb the rest, so those above it keep their height. Take a top at
            // 20, three windows 200 high with minimum 100, and a new height of 500: the total is
            // 620. The last shrinks to 100, leaving 520; the middle one gives up the remaining 20
            // and becomes 180; the first is untouched.
            if (minimum - member->mExtent.y + total <= newParentHeight)
            {
               if (member == this)
                  height += newParentHeight - total;
               return;
            }
            total += minimum - member->mExtent.y;
            if (member == this)
               height = minimum;
         }
         else
         {
            total -= member->mExtent.y + 32;
            if (member == this)
               collapseNeeded = true;
         }
      }
}

// Only window-relative sizing is handled here; other modes go to the base class. New bounds are
// gathered in locals first, so that group members can be adjusted, and can refuse, before this
// window changes.
void GuiWindowCtrl::onParentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   if (!mResizesWithParent || !getParent())
      return;
   if (mHorizSizing != horizResizeWindowRelative)
   {
      Parent::onParentResized(oldParentRect, newParentRect);
      return;
   }
   const Point2I oldSize = oldParentRect.extent, newSize = newParentRect.extent;
   const Point2I delta = newSize - oldSize;
   S32 x = mPosition.x, y = mPosition.y, w = mExtent.x, h = mExtent.y;
   bool collapseNeeded = false;
   // A window starting in the right half follows the right edge. When the parent grows from 800 to
   // 1000, x = 500 becomes 700, while x = 300 stays.
   if (x > oldSize.x / 2)
      x += delta.x;
   if (oldSize.y != 0)
   {
      if (mCanCollapse && isGrouped())
         fitGroupIntoHeight(newSize.y, h, collapseNeeded);
      else if (y > oldSize.y / 2)
         y += delta.y;
   }
   // Resizing and collapsing may reach scripts that delete this window; the hold keeps isDeleted()
   // readable afterwards.
   SimObjectHold hold(this);
   const Point2I minimum = getMinExtent();
   if (w >= minimum.x && h >= minimum.y)
   {
      // A move or growth that ends more than 4 pixels outside the parent is dropped for this axis.
      // A window that already stuck out is not pulled back.
      if (x + w > newSize.x + 4 && x + w > mPosition.x + mExtent.x)
      {
         x = mPosition.x;
         w = mExtent.x;
      }
      if (y + h > newSize.y + 4 && y + h > mPosition.y + mExtent.y)
      {
         y = mPosition.y;
         h = mExtent.y;
      }
      if (!mCanCollapse || !isGrouped())
         resize(Point2I(x, y), Point2I(w, h));
      else if (mGroupPosition == 0)
      {
         if (resizeGroupMembers(true, true, mPosition - Point2I(x, y), mExtent - Point2I(w, h)))
            resize(Point2I(x, y), Point2I(w, h));
      }
      else if (Point2I(w, h) != mExtent &&
               resizeGroupMembers(false, true, mPosition - Point2I(x, y), mExtent - Point2I(w, h)))
         resize(mPosition, Point2I(w, h));
   }
   if (isDeleted())
      return;
   if (mCanCollapse && !mCollapsed && collapseNeeded)
      toggleCollapse();
   if (isDeleted() || (mDocking & dockNone) || (mDocking & dockInvalid))
      return;
   // Taken after the resize above, so the children are told here only of the change made by
   // anchorChild().
   const RectI before = getBounds();
   anchorChild(this, delta);
   const RectI after = getBounds();
   for (U32 i = 0; i < size() && !isDeleted(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->onParentResized(before, after);
}

// --- collapsing ------------------------------------------------------------------------------------------

void GuiWindowCtrl::setCollapseGroup(bool state)
{
   if (getParent() && state != mCollapsed)
   {
      mCollapsed = state;
      applyCollapseState();
   }
}

void GuiWindowCtrl::toggleCollapse()
{
   if (!getParent())
      return;
   mCollapsed = !mCollapsed;
   applyCollapseState();
}

// Expects mCollapsed to hold the new state already. It resizes this window, shifts the members
// below by the height difference, and raises the callback last, when the column is in its final
// place.
void GuiWindowCtrl::applyCollapseState()
{
   if (!getParent())
      return;
   SimObjectHold hold(this);
   // The restore distance uses the height saved at the last collapse. It does not serve for
   // collapsing, as mExpandedHeight is overwritten just below; move then computes it anew.
   const S32 shift = mExpandedHeight - kCollapsedHeight;
   if (mCollapsed)
   {
      mExpandedHeight = mExtent.y;
      mExpandedMinHeight = mMinExtent.y;
      mResizeHeight = false;
      // Lowered before the resize so that the collapsed height is not under the window's own
      // minimum.
      mMinExtent.y = kCollapsedHeight;
      for (U32 i = 0; i < size(); i++)
         if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         {
            child->setVisible(false);
            // Children stop following the parent before it shrinks and start again only after it
            // has regrown, so the round trip leaves their layout alone.
            child->setResizesWithParent(false);
         }
      resize(mPosition, Point2I(mExtent.x, kCollapsedHeight));
   }
   else
   {
      mResizeHeight = true;
      mMinExtent.y = mExpandedMinHeight;
      resize(mPosition, Point2I(mExtent.x, mExpandedHeight));
      for (U32 i = 0; i < size() && !isDeleted(); i++)
         if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         {
            child->setVisible(true);
            child->setResizesWithParent(true);
         }
   }
   if (isDeleted())
      return;
   const S32 move = mCollapsed ? -(mExpandedHeight - kCollapsedHeight) : shift;
   // Looks up each member afresh and tests isGrouped() every time, because a resize may change the
   // group.
   for (S32 k = mGroupPosition + 1; isGrouped(); k++)
   {
      GuiWindowCtrl* member = groupMember(k);
      if (!member)
         break;
      member->resize(Point2I(member->mPosition.x, member->mPosition.y + move), member->mExtent);
   }
   if (mCollapsed)
      raiseOnCollapse();
   else
      raiseOnRestore();
}

// --- moving and resizing together ------------------------------------------------------------------------

bool GuiWindowCtrl::resizeGroupMembers(bool horizontal, bool vertical, const Point2I& positionDelta,
                                       const Point2I& extentDelta)
{
   const Vector<CollapseGroup>* groups = collapseGroups();
   if (!groups || !isGrouped())
      return true;
   // A copy: resizing members may reach scripts.
   const CollapseGroup members = (*groups)[U32(mGroupIndex)];
   bool accepted = true;
   for (U32 k = 0; k < members.size(); k++)
   {
      GuiWindowCtrl* member = members[k];
      if (member == this)
         continue;
      RectI bounds = member->getBounds();
      if (horizontal)
      {
         bounds.point.x -= positionDelta.x;
         bounds.extent.x -= extentDelta.x;
      }
      if (vertical)
      {
         // Members below follow this window's bottom edge, and the one directly above stretches to
         // its top edge. Going from y 100, height 200 to y 90, height 230 gives deltas of 10 and
         // -30: those below move down 20, and the one above loses 10.
         if (S32(k) > mGroupPosition)
            bounds.point.y -= positionDelta.y + extentDelta.y;
         else if (S32(k) == mGroupPosition - 1)
            bounds.extent.y -= positionDelta.y;
      }
      if (member->mCollapsed || bounds.extent.y >= member->getMinExtent().y)
         member->resize(bounds.point, bounds.extent);
      else
         accepted = false;
   }
   return accepted;
}

// Places the members below one under another from this window's bottom at newPosition. Each step
// adds the height the member has after its resize, so no gap opens if that differs.
void GuiWindowCtrl::stackGroupBelow(const Point2I& newPosition)
{
   S32 y = newPosition.y + mExtent.y;
   for (S32 k = mGroupPosition + 1; isGrouped(); k++)
   {
      GuiWindowCtrl* member = groupMember(k);
      if (!member)
         break;
      member->resize(Point2I(newPosition.x, y), member->mExtent);
      y += member->mExtent.y;
   }
}

// Tells whether dragged may sit under this window. An ungrouped window or the last of a group has
// a free bottom edge. Within one group only the present neighbour above qualifies: in A, B, C with
// C dragged, B does and A does not.
bool GuiWindowCtrl::mayStackBelow(const GuiWindowCtrl* dragged) const
{
   const Vector<CollapseGroup>* groups = collapseGroups();
   auto lastOfGroup = [&](const GuiWindowCtrl* window)
   {
      return groups && window->isGrouped() &&
             window->mGroupPosition == S32((*groups)[U32(window->mGroupIndex)].size()) - 1;
   };
   if (!dragged->isGrouped())
      return !isGrouped() || lastOfGroup(this);
   if (dragged->mGroupIndex == mGroupIndex)
      return mGroupPosition == dragged->mGroupPosition - 1;
   return !isGrouped() || lastOfGroup(this);
}

// Decides on release whether the window joins a sibling, stays in its group or leaves it. The
// first matching sibling in child order wins. The window must have a parent.
void GuiWindowCtrl::dropIntoGroup(const Point2I& releasePoint)
{
   GuiControl* parent = getParent();
   const Point2I delta = releasePoint - mMouseDownPosition;
   // Rebuilt from the bounds at mouse down plus the mouse travel, so it reflects the drag and not
   // the current, possibly snapped, position.
   const RectI dropped(mOrigBounds.point + delta, mExtent);
   const RectI zone(dropped.point.x - kSnapDistance, dropped.point.y - kSnapDistance,
                    dropped.extent.x + 2 * kSnapDistance, dropped.extent.y + 2 * kSnapDistance);
   const Vector<CollapseGroup>* groups = collapseGroups();
   const bool parentHasGroups = groups && !groups->empty();
   GuiWindowCtrl* match = nullptr;
   bool below = false;
   for (U32 i = 0; i < parent->size() && !match; i++)
   {
      GuiWindowCtrl* other = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
      if (!other || other == this || !other->isVisible() || !other->mEdgeSnap || !other->mCanCollapse)
         continue;
      const RectI theirs = other->getBounds();
      if (!rectsOverlap(theirs, zone))
         continue;
      const S32 theirBottom = theirs.point.y + theirs.extent.y;
      const bool directlyAbove =
          isGrouped() && other->mGroupIndex == mGroupIndex && other->mGroupPosition == mGroupPosition - 1;
      const bool lastOfItsGroup = parentHasGroups && other->isGrouped() &&
                                  other->mGroupPosition == S32((*groups)[U32(other->mGroupIndex)].size()) - 1;
      // This window's bottom is near the other's top, so it goes above. With a dropped bottom at
      // 400, tops from 376 to 424 match. Grouped windows are not considered for this side.
      if (!other->isGrouped() && std::abs(theirs.point.y - (dropped.point.y + dropped.extent.y)) <= 24)
      {
         match = other;
         below = false;
      }
      else if ((!other->isGrouped() || directlyAbove || lastOfItsGroup) &&
               std::abs(theirBottom - dropped.point.y) <= 24)
      {
         match = other;
         below = true;
      }
   }
   // Leaving comes before joining, so that a window dropped on another group takes its lower
   // members along. Dropped on its own group it stays, and the join below returns early.
   if (isGrouped() && (!match || match->mGroupIndex != mGroupIndex))
      leaveCollapseGroup();
   if (match)
   {
      SimObjectHold hold(this);
      joinCollapseGroup(match, below);
      // Joining selects the window, which may end in its deletion, hence the check before it takes
      // on the width of its match.
      if (!isDeleted())
         resize(mPosition, Point2I(match->getExtent().x, mExtent.y));
   }
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiWindowCtrl, attachTo, void, ( GuiWindowCtrl* window ), , 3, 3, "")
{
   object->joinCollapseGroup(window, true);
}

DefineSimStaticExport(GuiWindowCtrl, attach, void, ( GuiWindowCtrl* bottomWindow, GuiWindowCtrl* topWindow ),
   "Attach @a bottomWindow to @topWindow so that @a bottomWindow moves along with @a topWindow when it is "
   "dragged.\n\n@param bottomWindow \n@param topWindow ")
{
   // The join is called on bottomWindow, so a null must be caught here; joinCollapseGroup() itself
   // checks only its target.
   if (!bottomWindow || !topWindow)
   {
      Con::warnPrintf("Warning: AttachWindows - could not find windows");
      return;
   }
   bottomWindow->joinCollapseGroup(topWindow, true);
}

DefineSimMethod(GuiWindowCtrl, setCollapseGroup, void, ( bool state ), , 3, 3, "Set the window's collapsing state.")
{
   object->setCollapseGroup(state);
}

DefineSimMethod(GuiWindowCtrl, toggleCollapseGroup, void, (), , 0, 0, "Toggle the window collapsing.")
{
   object->toggleCollapse();
}

// Called as GuiWindowCtrl::attach(bottom, top) or on a window with the two windows: the last two
// arguments are the windows either way.
ConsoleMethod(GuiWindowCtrl, attach, void, 3, 4,
   "(GuiWindowCtrl bottomWindow, GuiWindowCtrl topWindow) Attach @a bottomWindow to @topWindow so that "
   "@a bottomWindow moves along with @a topWindow when it is dragged.")
{
   // Counting from the end covers both forms: with argc 3 the windows are argv[1] and argv[2],
   // with argc 4 they are argv[2] and argv[3].
   GuiWindowCtrl* bottom = Sim::lookupObjectOf<GuiWindowCtrl>(argv[argc - 2]);
   GuiWindowCtrl* top = Sim::lookupObjectOf<GuiWindowCtrl>(argv[argc - 1]);
   if (!bottom || !top)
   {
      Con::warnPrintf("Warning: AttachWindows - could not find windows");
      return;
   }
   bottom->joinCollapseGroup(top, true);
}
// clang-format on
