/*
 * Holds menu items as plain data and the windows' menu bars in one process-wide list. Bars are
 * made on request, found by comparing window pointers and kept until forgetWindow erases them.
 * Positions are unsigned, so a caller's -1 arrives as a very large number: insertion then appends,
 * while lookup and removal find no item.
 */
#include "platform/menus/nativeMenu.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{
struct WindowMenuBar
{
   PlatformWindow* window;
   // Held by pointer, so the NativeMenu handed out by createMenuBar stays at its address when the
   // list grows.
   std::unique_ptr<NativeMenu> bar;
};

std::vector<WindowMenuBar>& menuBars()
{
   static std::vector<WindowMenuBar> bars;
   return bars;
}
} // namespace

void NativeMenu::insertItem(U32 position, const NativeMenuItem& item)
{
   if (position >= mItems.size())
      mItems.push_back(item);
   else
      mItems.insert(position, item);
}

// The pointer leads into the item list, so it must not be kept across an insertion or a removal.
NativeMenuItem* NativeMenu::itemAt(U32 position)
{
   return position < mItems.size() ? &mItems[position] : nullptr;
}

bool NativeMenu::removeItem(U32 position)
{
   if (position >= mItems.size())
      return false;
   mItems.erase(position);
   return true;
}

void NativeMenu::checkRadioItem(U32 first, U32 last, U32 checked)
{
   for (U32 position = first; position <= last && position < mItems.size(); position++)
      mItems[position].state &= ~NativeMenuItem::Checked;
   // The checked item must lie inside the range as well as inside the menu; otherwise the range is
   // left with no check at all.
   if (checked >= first && checked <= last && checked < mItems.size())
   {
      mItems[checked].state |= NativeMenuItem::Checked;
      mItems[checked].radio = true;
   }
}

namespace NativeMenuBars
{
NativeMenu* menuBarOf(PlatformWindow* window)
{
   for (WindowMenuBar& entry : menuBars())
      if (entry.window == window)
         return entry.bar.get();
   return nullptr;
}

NativeMenu* createMenuBar(PlatformWindow* window)
{
   if (NativeMenu* existing = menuBarOf(window))
      return existing;
   menuBars().push_back(WindowMenuBar{window, std::make_unique<NativeMenu>(false)});
   return menuBars().back().bar.get();
}

void forgetWindow(PlatformWindow* window)
{
   std::vector<WindowMenuBar>& bars = menuBars();
   for (size_t i = 0; i < bars.size(); i++)
   {
      if (bars[i].window == window)
      {
         bars.erase(bars.begin() + std::ptrdiff_t(i));
         return;
      }
   }
}
} // namespace NativeMenuBars
