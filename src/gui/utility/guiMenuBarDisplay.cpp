// The menu bar's layout, rendering, drop-down lists, mouse and keys, accelerators and the hover tick.

#include "gui/utility/guiMenuBar.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStructs.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "platform/input/inputEvent.h"
#include "sim/actionMap.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiMenuTextListCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "The drop-down list of an open menu bar menu.");
IMPLEMENT_CONOBJECT_FULL(GuiMenuBackgroundCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "The background behind an open menu bar list.");
IMPLEMENT_CONOBJECT_FULL(GuiSubmenuBackgroundCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "The background behind an open menu bar submenu list.");

namespace
{
/// Bitmap indices whose code byte would wrap or end the row text draw no bitmap.
const S32 kHighestBitmapIndex = 253;

// Returns null while there is no device, so callers test the result before drawing.
GFXDrawUtil* drawUtilNow()
{
   GFXDevice* device = GFXDevice::get();
   return device ? device->drawUtilOnDemand() : nullptr;
}

// Without a profile or font the height is 0, as is the width from textWidth, so layout and cell
// sizing still run and simply leave no room for text.
S32 fontHeight(GuiControlProfile* profile)
{
   GFont* font = profile ? profile->font() : nullptr;
   return font ? S32(font->getHeight()) : 0;
}

S32 textWidth(GuiControlProfile* profile, const char* text)
{
   GFont* font = profile ? profile->font() : nullptr;
   return font && text ? S32(font->textWidth(text)) : 0;
}

// The profile must not be null here; callers check it first. The modulation color is reset at the
// end so that the font color does not tint what is drawn next.
void drawText(GFXDrawUtil* draw, GuiControlProfile* profile, const Point2I& at, const char* text)
{
   GFont* font = profile->font();
   if (!font)
      return;
   draw->setModulationColor(profile->fontColor());
   draw->drawTextString(font, at, text, profile->mFontColors, 9);
   draw->resetModulationColor();
}

/// The visible item on a row of a list, or null.
GuiMenuBar::MenuItem* visibleItemAt(GuiMenuBar::MenuItem* first, S32 row)
{
   // A row of -1, which the lists use for "nothing selected", yields no item.
   if (row < 0)
      return nullptr;
   // Hidden items use up no row, because the countdown runs only for visible ones. With items A, B
   // (hidden) and C, row 1 is C. This must stay in step with the row numbers fillList hands out.
   for (GuiMenuBar::MenuItem* item = first; item; item = item->nextMenuItem)
      if (item->visible && row-- == 0)
         return item;
   return nullptr;
}

bool anyVisible(GuiMenuBar::MenuItem* first)
{
   return visibleItemAt(first, 0) != nullptr;
}

void fillTriangle(GFXDevice* device, GFXDrawUtil* draw, const Point2F& a, const Point2F& b, const Point2F& c,
                  const ColorI& color)
{
   // The triangle bypasses the draw utility, so whatever the utility has queued is flushed first;
   // otherwise it could come out later and cover the triangle.
   draw->flushQueuedDraws();
   GFXRenderStateDesc fill;
   fill.setCulling(GFXCullNone);
   fill.setDepthTest(false, true);
   fill.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   fill.vertexColorEnable = true;
   device->applyStateBlock(device->stateBlockFor(fill));
   ImmediatePrim::start(GFXTriangleList, 3);
   ImmediatePrim::setColorI(color);
   ImmediatePrim::addVertex2f(a.x, a.y);
   ImmediatePrim::addVertex2f(b.x, b.y);
   ImmediatePrim::addVertex2f(c.x, c.y);
   ImmediatePrim::finish();
}

/// Pops a background from its canvas and deletes it with its frame and list.
void dropBackground(GuiControl* background)
{
   // Popping the dialog can run other code that deletes the background. The tracking pointer turns
   // null in that case, which prevents a second delete.
   SimObjectPtr<GuiControl> held(background);
   if (GuiCanvas* root = background->getRoot())
      root->popDialog(background);
   if (held)
      held->deleteObject();
}
} // namespace

// --- wake, layout, hit test ------------------------------------------------------------------------------

bool GuiMenuBar::onWake()
{
   if (!Parent::onWake())
      return false;
   // The maxima start from zero on each wake, so a profile with smaller bitmaps does not inherit
   // old values. fillList sizes its columns from them and renderCell centers bitmaps with them.
   mMaxBitmapWidth = 0;
   mMaxBitmapHeight = 0;
   if (mProfile)
   {
      mProfile->constructBitmapArray();
      for (const RectI& rect : mProfile->bitmapArrayRects())
      {
         mMaxBitmapWidth = std::max(mMaxBitmapWidth, rect.extent.x);
         mMaxBitmapHeight = std::max(mMaxBitmapHeight, rect.extent.y);
      }
   }
   return true;
}

void GuiMenuBar::onSleep()
{
   if (mBackground)
   {
      // With the main list's selection cleared, closeMenu reads row -1 and reports no main list
      // item merely because the bar goes to sleep.
      if (mTextList)
         mTextList->setSelectedCell(Point2I(-1, -1));
      closeMenu();
   }
   Parent::onSleep();
}

void GuiMenuBar::onPreRender()
{
   layoutMenus();
}

void GuiMenuBar::layoutMenus()
{
   // Both onPreRender and onRender come through here; the dirty flag makes the second call free
   // and ensures that bounds are current before they are drawn.
   if (!mMenusDirty)
      return;
   mMenusDirty = false;
   S32 x = mPadding;
   const S32 barHeight = mExtent.y;
   // Menus are packed from left to right starting at the padding. A hidden menu takes no room and
   // keeps its old bounds, which is why hit testing and drawing both check visibility as well.
   for (Menu* menu = mMenuList; menu; menu = menu->nextMenu)
   {
      if (!menu->visible)
         continue;
      const S32 w = textWidth(mProfile, menu->text.chars());
      S32 width, height;
      if (menu->bitmapIndex == -1 || !mProfile)
      {
         // With no padding, a margin of 6 and text widths of 30 and 40, the first menu spans x 0
         // to 42 and the second 42 to 94.
         width = w + 2 * mHorizontalMargin;
         height = barHeight - 2 * mVerticalMargin;
      }
      else
      {
         // Each bitmap index owns three consecutive images, so index 2 starts at image 6. The
         // first of the three sets the width for all states, and an index below -1 is treated as
         // 0.
         const S32 b = mProfile->bitmapArrayRect(U32(3 * std::max(menu->bitmapIndex, 0))).extent.x;
         width = (menu->drawBitmapOnly ? b + mBitmapToTextSpacing : w + b) + 2 * mHorizontalMargin;
         height = barHeight + 2 * mVerticalMargin;
      }
      menu->bounds = RectI(x, 0, width, height);
      x += width;
   }
   // The hover pointer may refer to a menu that has since changed or gone, so it is dropped and
   // found again by the next mouse move.
   mMouseOverMenu = nullptr;
   // A shown list keeps the menu it belongs to.
   if (!mBackground)
      mMouseDownMenu = nullptr;
}

GuiMenuBar::Menu* GuiMenuBar::findHitMenu(const Point2I& canvasPoint)
{
   const Point2I p = toLocalPoint(canvasPoint);
   // The right and bottom edges are excluded, so a point on the border shared by two neighboring
   // menus belongs to the right-hand one only.
   for (Menu* menu = mMenuList; menu; menu = menu->nextMenu)
      if (menu->visible && p.x >= menu->bounds.point.x && p.y >= menu->bounds.point.y &&
          p.x < menu->bounds.point.x + menu->bounds.extent.x &&
          p.y < menu->bounds.point.y + menu->bounds.extent.y)
         return menu;
   return nullptr;
}

// --- rendering -------------------------------------------------------------------------------------------

void GuiMenuBar::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDrawUtil* draw = drawUtilNow();
   if (!draw || !mProfile)
      return;
   layoutMenus();
   const RectI rect(offset, mExtent);
   if (mProfile->mOpaque)
      draw->drawFilledRect(rect, mProfile->mFillColor);
   if (mProfile->mBorder != 0)
      drawProfileBorder(rect, mProfile);
   const S32 fh = fontHeight(mProfile);
   GFXTextureObject* texture = mProfile->texture();
   for (Menu* menu = mMenuList; menu; menu = menu->nextMenu)
   {
      if (!menu->visible)
         continue;
      const RectI r(menu->bounds.point + offset, menu->bounds.extent);
      const RectI inner(r.point.x + 1, r.point.y + 1, r.extent.x - 2, r.extent.y - 2);
      const bool down = menu == mMouseDownMenu;
      // While any menu is held down, no other menu shows the hover look.
      const bool over = menu == mMouseOverMenu && !mMouseDownMenu;
      if (menu->drawBorder)
      {
         if (down)
            drawFilledBorder(inner, mProfile->mBorderColorHL, mProfile->mFillColorHL, 1);
         else if (over)
            drawFilledBorder(inner, mProfile->mBorderColor, mProfile->mFillColor, 1);
      }
      if (menu->bitmapIndex == -1)
      {
         drawText(draw, mProfile, Point2I(r.point.x + mHorizontalMargin, r.point.y + (r.extent.y - fh) / 2),
                  menu->text.chars());
         continue;
      }
      // The bar's image order is normal, down, over: index 1 gives image 3 at rest, 4 when down
      // and 5 under the mouse. The rows of a list use a different order, see renderCell.
      const U32 image = U32(3 * std::max(menu->bitmapIndex, 0) + (down ? 1 : over ? 2 : 0));
      // An image number past the end of the profile's array draws nothing, while the menu's text
      // below is still drawn.
      if (texture && image < mProfile->bitmapArrayCount())
      {
         const RectI source = mProfile->bitmapArrayRect(image);
         draw->resetModulationColor();
         draw->drawTexturePartAt(
             texture, Point2I(r.point.x + mHorizontalMargin, r.point.y + (r.extent.y - source.extent.y) / 2),
             source);
      }
      if (!menu->drawBitmapOnly)
         drawText(
             draw, mProfile,
             Point2I(r.point.x + mHorizontalMargin + mBitmapToTextSpacing, r.point.y + (r.extent.y - fh) / 2),
             menu->text.chars());
   }
   renderChildren(offset, updateRect);
}

// --- opening ---------------------------------------------------------------------------------------------

bool GuiMenuBar::hasBitmapCells(S32 bitmapIndex)
{
   // All three state images must exist. Index 2 needs images 6 to 8, so the array must hold at
   // least 9; otherwise the row is given no bitmap at all.
   return bitmapIndex >= 0 && bitmapIndex <= kHighestBitmapIndex && mProfile &&
          U32(3 * bitmapIndex + 2) < mProfile->bitmapArrayCount();
}

bool GuiMenuBar::fillList(GuiMenuTextListCtrl* list, MenuItem* first, bool submenu, S32 cellExtraHeight)
{
   // Widths are measured over all visible items before any row is added, since the columns are
   // shared by the whole list.
   S32 textMax = 0, acceleratorMax = 0;
   for (MenuItem* item = first; item; item = item->nextMenuItem)
      if (item->visible)
      {
         textMax = std::max(textMax, textWidth(mProfile, item->text.chars()));
         acceleratorMax = std::max(acceleratorMax, textWidth(mProfile, item->accelerator.chars()));
      }
   // With bitmaps 16 wide, text up to 80 and accelerators up to 40, the cell is 158 wide. Text
   // then starts at 17 and accelerators at 101, which leaves 17 pixels on the right, where
   // renderCell puts the submenu arrow.
   list->setCellSize(
       Point2I(acceleratorMax + 2 * mMaxBitmapWidth + 6 + textMax, fontHeight(mProfile) + cellExtraHeight));
   // A negative offset hides the column of the two code bytes.
   list->setColumns(-1, mMaxBitmapWidth + 1, mMaxBitmapWidth + textMax + 5);
   S32 row = 0;
   for (MenuItem* item = first; item; item = item->nextMenuItem)
   {
      if (!item->visible)
         continue;
      // Code 1 means "none" and a bitmap index is stored plus 2, so index 0 becomes 2 and index
      // 253 becomes 255. The byte is thus never 0, which would end the string. renderCell
      // subtracts the 2 again.
      const char bitmapCode = hasBitmapCells(item->bitmapIndex) ? char(item->bitmapIndex + 2) : char(1);
      // Rows of a submenu list never carry the arrow code, as submenus open only one level deep.
      const char submenuCode = !submenu && item->isSubmenu ? char(2) : char(1);
      const String text = String::formatted("%c%c\t%s\t%s", bitmapCode, submenuCode, item->text.chars(),
                                            item->accelerator.chars());
      // The row's id equals its position among the visible items, which lets visibleItemAt turn a
      // selected row back into its item.
      list->addEntry(row, text.chars());
      if (!item->enabled)
         list->setRowActive(row, false);
      row++;
   }
   return row > 0;
}

// Opens the list of the menu in mMouseDownMenu. The script is told first, so it can fill or change
// the menu; the list is then built from what the menu holds afterwards.
void GuiMenuBar::onAction()
{
   if (!mMouseDownMenu)
      return;
   SimObjectPtr<GuiMenuBar> self(this);
   Menu* menu = mMouseDownMenu;
   // The text is passed as a copy, so the script can rename or remove the menu while the argument
   // is still in use.
   onMenuSelect(menu->id, String(menu->text).chars());
   // The script may have changed the menus or deleted the bar.
   if (!self || mMouseDownMenu != menu || mBackground)
      return;
   GuiCanvas* root = getRoot();
   if (!anyVisible(menu->firstMenuItem) || !root)
   {
      mMouseDownMenu = nullptr;
      return;
   }
   auto* list = new GuiMenuTextListCtrl;
   list->menuBar = this;
   list->setProfile(mProfile);
   auto* background = new GuiMenuBackgroundCtrl;
   background->menuBar = this;
   background->textList = list;
   // The background covers the whole canvas, so a press beside the list reaches it and closes the
   // menu.
   background->resize(Point2I(0, 0), root->getExtent());
   fillList(list, menu->firstMenuItem, false, 2);

   auto* frame = new GuiControl;
   frame->setProfile(mProfile);
   const Point2I menuCorner = toGlobalPoint(menu->bounds.point);
   list->setPosition(Point2I(3, 3));
   list->registerWithSim();
   Point2I framePosition(menuCorner.x, menuCorner.y + menu->bounds.extent.y);
   // The frame leaves 3 pixels on each side of the list, matching the list's position of (3, 3).
   // The list is filled before this point because the frame's size comes from it.
   const Point2I frameExtent = list->getExtent() + Point2I(6, 6);
   // A frame that would run off the bottom is placed above the menu instead. On a canvas 600 high,
   // a menu at y 560 with height 20 and a frame of 100 would end at 680, so the frame goes to y
   // 460.
   if (framePosition.y + frameExtent.y > root->getExtent().y)
      framePosition.y = menuCorner.y - frameExtent.y;
   frame->resize(framePosition, frameExtent);
   frame->registerWithSim();
   background->registerWithSim();
   frame->addObject(list);
   background->addObject(frame);
   // Both members are set before the push, so a close that happens during it finds the list.
   // closeMenu nulls mTextList, hence the test before the focus is set.
   mBackground = background;
   mTextList = list;
   root->pushDialog(background, getLayer() + 1, false);
   if (mTextList)
      mTextList->setFirstResponder();
}

void GuiMenuBar::onListRowHighlighted(S32 row, const RectI& anchor, const Point2I& cellSize)
{
   if (row == -1 || !mMouseDownMenu)
      return;
   MenuItem* item = visibleItemAt(mMouseDownMenu->firstMenuItem, row);
   // Hovering again over the row whose submenu is open changes nothing; otherwise the submenu
   // would be rebuilt on every report for that row.
   if (!item || item == mOpenSubmenuItem)
      return;
   closeSubmenu();
   // closeSubmenu returns early when no submenu list is shown and then leaves this pointer as it
   // was, so it is cleared here as well.
   mOpenSubmenuItem = nullptr;
   if (!item->isSubmenu || !item->firstSubmenuItem)
      return;
   // Set before the script runs, so that the check after the call can tell whether the script
   // closed the submenu or moved on to another item.
   mOpenSubmenuItem = item;
   SimObjectPtr<GuiMenuBar> self(this);
   onSubmenuSelect(item->id, String(item->text).chars());
   if (!self || mOpenSubmenuItem != item || !mBackground)
      return;
   GuiCanvas* root = getRoot();
   if (!anyVisible(item->firstSubmenuItem) || !root)
   {
      // Forgetting the item lets a later hover over the same row ask the script again.
      mOpenSubmenuItem = nullptr;
      return;
   }
   auto* list = new GuiMenuTextListCtrl;
   list->menuBar = this;
   list->isSubmenu = true;
   list->setProfile(mProfile);
   auto* background = new GuiSubmenuBackgroundCtrl;
   background->menuBar = this;
   background->textList = list;
   background->resize(Point2I(0, 0), root->getExtent());
   fillList(list, item->firstSubmenuItem, true, 3);
   list->setPosition(Point2I(3, 3));
   list->registerWithSim();

   auto* frame = new GuiControl;
   frame->setProfile(mProfile);
   const Point2I listExtent = list->getExtent();
   const Point2I frameExtent = listExtent + Point2I(6, 6);
   S32 x = anchor.point.x + anchor.extent.x;
   // The anchor already includes the list's 3 pixel offset. For a list at canvas y 100 with cells
   // 18 high, row 2 gives 36 + 103 - 6 = 133; the submenu's list sits 3 lower, at 136, level with
   // the row.
   S32 y = cellSize.y * row + anchor.point.y - 6;
   if (y + frameExtent.y > root->getExtent().y)
      y = y + 9 + cellSize.y - listExtent.y;
   // When there is no room on the right, the frame moves left until its right edge lies one cell
   // width left of where its left edge would have been.
   if (x + frameExtent.x > root->getExtent().x)
      x = x - 6 - listExtent.x - cellSize.x;
   frame->resize(Point2I(x, y), frameExtent);
   frame->registerWithSim();
   background->registerWithSim();
   frame->addObject(list);
   background->addObject(frame);
   mSubmenuBackground = background;
   mSubmenuTextList = list;
   root->pushDialog(background, getLayer() + 1, false);
   if (mSubmenuTextList)
      mSubmenuTextList->setFirstResponder();
}

// --- closing and choosing --------------------------------------------------------------------------------

GuiMenuBar::Choice GuiMenuBar::choose(Menu* menu, MenuItem* item)
{
   Choice choice;
   if (!menu || !item || !item->enabled)
      return choice;
   // Ids and texts are copied out, so the choice can be reported after the lists are gone and even
   // if a script frees the menu. A missing or disabled item leaves the choice unmade, and
   // reportChoice then does nothing.
   choice.made = true;
   choice.menuId = menu->id;
   choice.menuText = menu->text;
   choice.itemId = item->id;
   choice.itemText = item->text;
   return choice;
}

void GuiMenuBar::reportChoice(const Choice& choice)
{
   if (choice.made)
      onMenuItemSelect(choice.menuId, choice.menuText.chars(), choice.itemId, choice.itemText.chars());
}

void GuiMenuBar::closeSubmenuInto(Choice& choice)
{
   if (!mSubmenuBackground || !mSubmenuTextList)
      return;
   // The row must be read now, because dropping the background deletes the list that holds it.
   const S32 row = mSubmenuTextList->getSelectedCell().y;
   GuiSubmenuBackgroundCtrl* background = mSubmenuBackground;
   if (getRoot())
   {
      // The members are cleared before the background goes, so any code that runs during the pop
      // already sees the submenu as closed.
      mSubmenuBackground = nullptr;
      mSubmenuTextList = nullptr;
      dropBackground(background);
   }
   if (row != -1 && mOpenSubmenuItem)
   {
      MenuItem* item = visibleItemAt(mOpenSubmenuItem->firstSubmenuItem, row);
      if (item)
         choice = choose(item->submenuParentMenu, item);
   }
   mOpenSubmenuItem = nullptr;
}

void GuiMenuBar::closeSubmenu()
{
   Choice choice;
   closeSubmenuInto(choice);
   reportChoice(choice);
}

// Closes the submenu, then the main list, and only then reports. The selected rows decide what is
// reported, so callers that want no choice set the selection to (-1, -1) beforehand.
void GuiMenuBar::closeMenu()
{
   // The hold keeps this object's memory valid to the end even if a script deletes the bar; the
   // tracking pointer further down shows whether that happened.
   SimObjectHold hold(this);
   Choice submenuChoice;
   closeSubmenuInto(submenuChoice);
   const S32 row = mTextList ? mTextList->getSelectedCell().y : -1;
   if (!getRoot())
   {
      reportChoice(submenuChoice);
      return;
   }
   if (mBackground)
   {
      GuiMenuBackgroundCtrl* background = mBackground;
      mBackground = nullptr;
      mTextList = nullptr;
      dropBackground(background);
   }
   // A row chosen in the main list (by key) is reported too, after the submenu's item.
   Choice choice;
   if (row != -1 && mMouseDownMenu)
      choice = choose(mMouseDownMenu, visibleItemAt(mMouseDownMenu->firstMenuItem, row));
   // Cleared only after the choice is made, since the chosen row is looked up in this menu.
   mMouseDownMenu = nullptr;
   requestRedraw();
   // Everything is closed before the script hears of the choices.
   SimObjectPtr<GuiMenuBar> self(this);
   reportChoice(submenuChoice);
   if (self)
      reportChoice(choice);
}

void GuiMenuBar::closeWithoutChoice()
{
   // Both selections are cleared, so closeMenu finds row -1 in each list and reports nothing.
   if (mSubmenuTextList)
      mSubmenuTextList->setSelectedCell(Point2I(-1, -1));
   if (mTextList)
      mTextList->setSelectedCell(Point2I(-1, -1));
   if (mBackground || mSubmenuBackground)
      closeMenu();
   // Without a canvas closeMenu leaves the lists; they go here so that no list shows freed items.
   for (GuiControl* background :
        {static_cast<GuiControl*>(mSubmenuBackground), static_cast<GuiControl*>(mBackground)})
      if (background)
         dropBackground(background);
   mSubmenuBackground = nullptr;
   mSubmenuTextList = nullptr;
   mBackground = nullptr;
   mTextList = nullptr;
   mOpenSubmenuItem = nullptr;
   mMouseDownMenu = nullptr;
}

void GuiMenuBar::switchOpenMenu(const Point2I& canvasPoint)
{
   Menu* hit = findHitMenu(canvasPoint);
   if (!hit || hit == mMouseDownMenu)
      return;
   if (mTextList)
      mTextList->setSelectedCell(Point2I(-1, -1));
   closeMenu();
   // Set after closeMenu, which clears mMouseDownMenu; onAction then opens the list of the newly
   // hit menu.
   mMouseDownMenu = hit;
   mMouseOverMenu = hit;
   requestRedraw();
   onAction();
}

// --- the mouse on the bar --------------------------------------------------------------------------------

void GuiMenuBar::onMouseDown(const GuiInputEvent& event)
{
   // A press beside the menus stores null, and onAction then returns at once.
   mMouseDownMenu = mMouseOverMenu = findHitMenu(event.mousePoint);
   requestRedraw();
   onAction();
}

void GuiMenuBar::onMouseUp(const GuiInputEvent&)
{
   mMouseDownMenu = nullptr;
   requestRedraw();
}

void GuiMenuBar::onMouseMove(const GuiInputEvent& event)
{
   Menu* hit = findHitMenu(event.mousePoint);
   if (hit == mMouseOverMenu)
      return;
   if (hit)
   {
      // Entering another menu restarts the hover count, so the delay runs anew for each menu.
      mMouseInMenuTicks = 0;
      mMouseInMenu = true;
   }
   mMouseOverMenu = hit;
   requestRedraw();
}

void GuiMenuBar::onMouseDragged(const GuiInputEvent& event)
{
   Menu* hit = findHitMenu(event.mousePoint);
   if (hit != mMouseOverMenu)
   {
      if (hit)
      {
         mMouseInMenuTicks = 0;
         mMouseInMenu = true;
      }
      mMouseOverMenu = hit;
      requestRedraw();
   }
   mMouseDownMenu = hit;
   onAction();
}

void GuiMenuBar::onMouseLeave(const GuiInputEvent&)
{
   if (mMouseOverMenu)
      requestRedraw();
   mMouseOverMenu = nullptr;
   // Decided before the counters are reset. The script is called last, when the hover state is
   // already cleared.
   const bool report = mMouseInMenu && mMouseInMenuTicks >= mMouseInMenuTickLimit;
   mMouseInMenu = false;
   mMouseInMenuTicks = 0;
   if (report)
      onMouseInMenu(false);
}

void GuiMenuBar::processTick()
{
   // The count stops one past the limit, so the script hears true once per count. With a limit of
   // 5 the sixth tick reports and later ones return here until the count is restarted.
   if (!mMouseInMenu || mMouseInMenuTicks > mMouseInMenuTickLimit)
      return;
   mMouseInMenuTicks++;
   if (mMouseInMenuTicks == mMouseInMenuTickLimit + 1)
      onMouseInMenu(true);
}

// --- accelerators ----------------------------------------------------------------------------------------

void GuiMenuBar::registerAccelerators()
{
   Parent::registerAccelerators();
   mNextAcceleratorIndex = 1;
   GuiCanvas* root = getRoot();
   // Walks the items directly in each menu, hidden ones included; visibility is checked when the
   // key arrives. Items of submenus are not visited.
   for (Menu* menu = mMenuList; menu; menu = menu->nextMenu)
      for (MenuItem* item = menu->firstMenuItem; item; item = item->nextMenuItem)
      {
         if (item->accelerator.hasNoChars() || !*item->accelerator.chars())
            continue;
         EventDescriptor descriptor;
         if (ActionMap::parseEventDescriptor(item->accelerator.chars(), &descriptor) && root)
            root->addAccelerator(this, U32(mNextAcceleratorIndex), descriptor.eventCode, descriptor.flags);
         // The number advances even when the text does not parse or there is no canvas, so the
         // remaining items are numbered the same either way.
         item->acceleratorIndex = mNextAcceleratorIndex++;
      }
}

void GuiMenuBar::onAcceleratorDown(U32 index)
{
   auto findItem = [&](Menu*& holder) -> MenuItem*
   {
      for (Menu* menu = mMenuList; menu; menu = menu->nextMenu)
      {
         if (!menu->visible)
            continue;
         for (MenuItem* item = menu->firstMenuItem; item; item = item->nextMenuItem)
            if (item->acceleratorIndex == S32(index))
            {
               holder = menu;
               return item;
            }
      }
      return nullptr;
   };
   Menu* menu = nullptr;
   if (!findItem(menu))
      return;
   SimObjectPtr<GuiMenuBar> self(this);
   // The menu's select callback runs before the item's, as it does when the list is opened by
   // mouse, so a script can still enable, disable or hide the item.
   onMenuSelect(menu->id, String(menu->text).chars());
   // The script may have changed the menus: the item is found again by its index.
   if (!self)
      return;
   Menu* again = nullptr;
   MenuItem* item = findItem(again);
   if (item && item->visible && item->enabled)
      reportChoice(choose(again, item));
}

// --- the drop-down list ----------------------------------------------------------------------------------

void GuiMenuTextListCtrl::onMouseUp(const GuiInputEvent& event)
{
   // Taken before the base handles the release, because that may delete this list and its menuBar
   // member with it. The base call comes before closeMenu, which reads the list's selection.
   SimObjectPtr<GuiMenuBar> bar(menuBar);
   Parent::onMouseUp(event);
   if (bar)
      bar->closeMenu();
}

bool GuiMenuTextListCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.modifier == 0 && menuBar)
   {
      if (event.keyCode == KEY_RETURN)
      {
         // Closing normally deletes this list, so the handler returns without touching a member
         // again. Return keeps the selected row and so chooses it, while Escape clears the row
         // first.
         menuBar->closeMenu();
         return true;
      }
      if (event.keyCode == KEY_ESCAPE)
      {
         mSelectedCell.set(-1, -1);
         menuBar->closeMenu();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiMenuTextListCtrl::onCellHovered(Point2I cell)
{
   if (isSubmenu || !menuBar)
      return;
   // The anchor is the list's canvas corner moved once more by its place in the frame, so that the
   // submenu's frame starts at the right edge of this frame and its rows line up with the row.
   const RectI anchor(toGlobalPoint(Point2I(0, 0)) + mPosition, mExtent);
   menuBar->onListRowHighlighted(cell.y, anchor, mCellSize);
}

void GuiMenuTextListCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = drawUtilNow();
   const char* text = rowText(cell.y);
   // A row built by fillList has at least two code bytes and a tab; anything shorter is left to
   // the base to draw.
   if (!draw || !mProfile || std::strlen(text) < 3)
   {
      Parent::renderCell(offset, cell, selected, mouseOver);
      return;
   }
   const U8 bitmapCode = U8(text[0]);
   const U8 submenuCode = U8(text[1]);
   const S32 cw = mCellSize.x, ch = mCellSize.y;
   // Skipping the codes and the first tab leaves text, tab, accelerator. An item named "-" with no
   // accelerator is a separator and is drawn as a gray line above a white one; with an accelerator
   // it would be an ordinary row.
   if (std::strcmp(text + 3, "-\t") == 0)
   {
      const S32 y = offset.y + ch / 2;
      draw->drawLine2I(Point2I(offset.x, y), Point2I(offset.x + cw, y), ColorI(128, 128, 128, 255));
      draw->drawLine2I(Point2I(offset.x, y + 1), Point2I(offset.x + cw, y + 1), ColorI(255, 255, 255, 255));
   }
   else
      Parent::renderCell(offset, cell, selected, mouseOver);

   if (bitmapCode != 1 && menuBar && mProfile->texture())
   {
      const bool inactive = !isRowActive(rowId(cell.y));
      // Index 2 is stored as code 4 and leads back to images 6, 7 and 8 for normal, highlighted
      // and inactive. Inactive wins over highlighted.
      const U32 image = U32(3 * (bitmapCode - 2) + (inactive ? 2 : selected || mouseOver ? 1 : 0));
      if (image < mProfile->bitmapArrayCount())
      {
         const RectI source = mProfile->bitmapArrayRect(image);
         draw->resetModulationColor();
         draw->drawTexturePartAt(mProfile->texture(),
                                 Point2I(offset.x + (menuBar->maxBitmapWidth() - source.extent.x) / 2,
                                         offset.y + (menuBar->maxBitmapHeight() - source.extent.y) / 2),
                                 source);
      }
   }
   if (submenuCode != 1 && device)
   {
      // The arrow points right, 8 pixels wide and 8 high, and ends 4 pixels before the cell's
      // right edge.
      const F32 cy = F32(offset.y + ch / 2);
      const F32 right = F32(offset.x + cw);
      const ColorI& color = selected || mouseOver ? mProfile->mFontColors[1] : mProfile->fontColor();
      fillTriangle(device, draw, Point2F(right - 12, cy - 4), Point2F(right - 4, cy),
                   Point2F(right - 12, cy + 4), color);
   }
}

// --- the backgrounds -------------------------------------------------------------------------------------

void GuiMenuBackgroundCtrl::onMouseDown(const GuiInputEvent&)
{
   // A press outside the list closes it without a choice, which is why the selection is cleared
   // first.
   if (textList)
      textList->setSelectedCell(Point2I(-1, -1));
   if (menuBar)
      menuBar->closeMenu();
}

void GuiMenuBackgroundCtrl::onMouseMove(const GuiInputEvent& event)
{
   GuiCanvas* root = getRoot();
   if (!root || !menuBar)
      return;
   // This background lies over the bar, so the bar gets no mouse moves of its own while a list is
   // open. The search starts one layer lower to find what is beneath. Switching deletes this
   // background, so nothing may follow that call.
   GuiControl* hit = root->findHitControl(event.mousePoint, getLayer() - 1);
   if (hit == menuBar)
      menuBar->switchOpenMenu(event.mousePoint);
}

void GuiMenuBackgroundCtrl::onMouseDragged(const GuiInputEvent& event)
{
   GuiMenuBackgroundCtrl::onMouseMove(event);
}

// Only points on the submenu's frame count as inside. Everywhere else the mouse passes through to
// the main list and its background, so other rows can still be hovered while a submenu is open.
bool GuiSubmenuBackgroundCtrl::pointInControl(const Point2I& parentCoordPoint)
{
   const Point2I local = parentCoordPoint - mPosition;
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         if (child->pointInControl(local))
            return true;
   return false;
}
