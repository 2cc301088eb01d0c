// The tree's drawing: connector lines, expand buttons, badges and icons, labels with their
// highlight, the drop marker of a drag, the rename field's place, and the per-item tooltips.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/simSet.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/editorIconRegistry.h"

#include <algorithm>
#include <cstring>

namespace
{
enum TreeImage : S32
{
   ImageButtonExpanded = 3,
   ImageButtonCollapsed = 7,
   ImageContinuation = 11,
   ImageButtonGlow = 12,
};
enum IconSlot : S32
{
   IconGroupOpen = 1,
   IconGroupClosed = 2,
   IconTaggedOpen = 3,
   IconTaggedClosed = 4,
   IconHidden = 5,
   IconLocked = 6,
};
const ColorI kDropLineColor(128, 128, 128, 255);
constexpr S32 kDropLineLength = 250;
constexpr F32 kDropSquareWidth = 6.0f;

S32 textureWidth(GFXTextureObject* texture)
{
   return texture ? S32(texture->getWidth()) : 0;
}
} // namespace

// --- measuring ---------------------------------------------------------------------------------------------

S32 GuiTreeViewCtrl::buttonImage(const TreeItem* item, bool& drawn) const
{
   const bool lines = (mFlags & DrawTreeLines) != 0;
   if (isParentItem(item))
   {
      drawn = true;
      S32 image = isItemExpanded(item) ? ImageButtonExpanded : ImageButtonCollapsed;
      if (lines)
      {
         if (item->parent || item->previous)
            image += 2 + (item->next ? 1 : 0);
         else if (item->next)
            image += 1;
      }
      return image;
   }
   drawn = false;
   if (!lines)
      return 0;
   const bool hiddenRootParent = item->parent && item->parent == mRoot && !mShowRoot;
   const bool placed = item->previous || (item->parent && !hiddenRootParent);
   if (item->next)
   {
      drawn = true;
      return placed ? 2 : 0;
   }
   if (placed)
   {
      drawn = true;
      return 1;
   }
   return 0;
}

S32 GuiTreeViewCtrl::buttonImageWidth(const TreeItem* item) const
{
   // Measured by the item's own images, not by the connector or button drawn in the column: object
   // items take the collapsed (7) and expanded (3) images, plain items their two image indices.
   const bool expanded = isItemExpanded(item);
   const S32 image =
       item->isInspectorData() ? (expanded ? 3 : 7) : (expanded ? item->expandedImage : item->normalImage);
   if (!mProfile || image < 0 || image >= S32(mProfile->bitmapArrayCount()))
      return 0;
   return mProfile->bitmapArrayRect(U32(image)).extent.x;
}

GFXTextureObject* GuiTreeViewCtrl::iconSlot(S32 index) const
{
   return index >= 0 && index < S32(kIconCount) ? mIconTable[index].get() : nullptr;
}

GFXTextureObject* GuiTreeViewCtrl::objectIcon(const TreeItem* item) const
{
   if (GFXTextureObject* texture = item->icon != -1 ? iconSlot(item->icon) : nullptr)
      return texture;
   return EditorIconRegistry::get().findIcon(item->object.get());
}

S32 GuiTreeViewCtrl::iconStripWidth(const TreeItem* item) const
{
   if (!item->isInspectorData())
   {
      const S32 index = isItemExpanded(item) ? item->expandedImage : item->normalImage;
      return index != -1 ? textureWidth(iconSlot(index)) : 0;
   }
   const SimObject* object = item->object.get();
   if (!object)
      return 0;
   S32 width = 0;
   if (object->isMarkedLocked())
      width += textureWidth(iconSlot(IconLocked));
   if (object->isMarkedHidden())
      width += textureWidth(iconSlot(IconHidden));
   return width + textureWidth(objectIcon(item));
}

void GuiTreeViewCtrl::chooseObjectIcon(TreeItem* item) const
{
   const SimObject* object = item->object.get();
   if (EditorIconRegistry::get().hasOwnClassIcon(object))
      return;
   const bool group = dynamic_cast<const SimGroup*>(object) != nullptr;
   const bool expanded = isItemExpanded(item);
   if (item->state & VirtualParent)
      item->icon = group && expanded ? IconGroupOpen : IconGroupClosed;
   if ((item->state & Tagged) && group)
      item->icon = expanded ? IconTaggedOpen : IconTaggedClosed;
}

// --- drawing -----------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   dropRenameField(false);
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   device->applyClipRect(updateRect);
   if (!mDragInProgress || (mDragMidPoint != 1 && mDragMidPoint != 2))
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const S32 y = offset.y + (mDragMidPoint == 1 ? mCurrentDragCell : mCurrentDragCell + 1) * mItemHeight;
   draw->drawLine2I(Point2I(offset.x, y), Point2I(offset.x + kDropLineLength, y), kDropLineColor);
   draw->draw2DSquare(Point2F(F32(offset.x + kDropLineLength / 2), F32(y)), kDropSquareWidth, 90.0f);
}

void GuiTreeViewCtrl::drawIconAt(GFXTextureObject* texture, Point2I& pen, bool centre)
{
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   pen.x += S32(texture->getWidth());
   Point2I at = pen;
   const S32 slack = mItemHeight - S32(texture->getHeight());
   if (centre && slack > 0)
      at.y += slack / 2;
   draw->drawTextureAt(texture, at);
}

void GuiTreeViewCtrl::renderCell(Point2I offset, Point2I cell, bool, bool)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile || cell.y < 0 || cell.y >= S32(mVisibleItems.size()))
      return;
   TreeItem* item = mVisibleItems[size_t(cell.y)];
   SimObject* object = item->object.get();
   if (item->isInspectorData() && !object)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   draw->resetModulationColor();
   GFXTextureObject* array = mProfile->texture();
   const S32 images = S32(mProfile->bitmapArrayCount());
   auto drawImage = [&](S32 image, const Point2I& at)
   {
      if (array && image >= 0 && image < images)
         draw->drawTexturePartAt(array, at, mProfile->bitmapArrayRect(U32(image)));
   };

   const S32 indent = S32(item->tabLevel) * mTabSize;
   if (mFlags & DrawTreeLines)
   {
      Point2I pen(offset.x + indent, offset.y);
      const TreeItem* ancestor = item->parent;
      for (U32 level = 0; ancestor && level < item->tabLevel; level++, ancestor = ancestor->parent)
      {
         pen.x -= mTabSize;
         if (ancestor->next)
            drawImage(ImageContinuation, pen);
      }
   }

   Point2I pen(offset.x + indent, offset.y);
   if (isParentItem(item) && (item->state & ButtonHover))
      drawImage(ImageButtonGlow, pen);
   bool drawn = false;
   const S32 button = buttonImage(item, drawn);
   if (drawn)
      drawImage(button, pen);
   const S32 buttonWidth =
       button >= 0 && button < images ? mProfile->bitmapArrayRect(U32(button)).extent.x : 0;

   if (item->isInspectorData())
   {
      if (object->isMarkedLocked())
         if (GFXTextureObject* badge = iconSlot(IconLocked))
            drawIconAt(badge, pen, false);
      if (object->isMarkedHidden())
         if (GFXTextureObject* badge = iconSlot(IconHidden))
            drawIconAt(badge, pen, false);
      chooseObjectIcon(item);
      if (GFXTextureObject* texture = objectIcon(item))
         drawIconAt(texture, pen, true);
   }
   else
   {
      const S32 index = isItemExpanded(item) ? item->expandedImage : item->normalImage;
      if (GFXTextureObject* texture = index != 0 ? iconSlot(index) : nullptr)
         drawIconAt(texture, pen, true);
   }
   pen.x += buttonWidth;

   char label[1024];
   getDisplayText(item, sizeof(label), label);
   GFont* font = mProfile->font();
   const S32 labelWidth = font ? S32(font->textWidth(label)) : 0;
   pen.x += mTextOffset;
   const RectI highlight(pen, Point2I(labelWidth + 2 * mTextOffset, mCellSize.y));
   ColorI colour = mProfile->fontColor();
   if (item->state & Selected)
   {
      colour = mProfile->mFontColors[3];
      draw->drawFilledRect(highlight, mProfile->mFillColorSEL);
   }
   else if (item->state & TextHover)
      draw->drawFilledRect(highlight, mProfile->mFillColorHL);
   if (item->state & TextHover)
      colour = mProfile->mFontColors[1];

   draw->setModulationColor(colour);
   S32 centring = 0;
   if (font && mItemHeight > S32(font->getHeight()))
      centring = (mItemHeight - S32(font->getHeight())) / 2;
   pen.y += centring;
   pen.x += 2;
   if (font)
      draw->drawTextString(font, pen, label, mProfile->mFontColors, 9, 0.0f);

   if (item == mRenamingItem && mRenameField)
   {
      const Point2I local = toLocalPoint(pen) - Point2I(2, centring);
      mRenameField->resize(local, Point2I(getExtent().x - local.x, mCellSize.y));
      mRenameField->setVisible(true);
   }
}

// --- tooltips ----------------------------------------------------------------------------------------------

String GuiTreeViewCtrl::itemTooltipText(const Point2I& hoverPoint, const char* text)
{
   TreeItem* item = nullptr;
   U32 zones = 0;
   if (!hitTestItem(hoverPoint, item, zones) || !item ||
       (item->tooltip.hasNoChars() && !mUseInspectorTooltips))
      return String(text ? text : "");
   SimObject* object = item->isInspectorData() ? item->object.get() : nullptr;
   const String method = object ? String("GetTooltip") + object->getClassName() : String();
   const bool scripted = object && isProperlyAdded() && hasMethod(method.chars());
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (mTooltipOnWidthOnly && !scripted && scroll && mProfile)
   {
      GFont* font = mProfile->font();
      const S32 row = toLocalPoint(hoverPoint).y / std::max(1, mCellSize.y);
      S32 x = S32(item->tabLevel) * mTabSize + mTextOffset + iconStripWidth(item);
      if (mProfile->bitmapArrayCount() > 2)
         x += mProfile->bitmapArrayRect(2).extent.x;
      const RectI labelRect(x, row * mCellSize.y, font ? S32(getDisplayTextWidth(item, font)) : 0,
                            font ? S32(font->getHeight()) : 0);
      if (scroll->isRectInView(labelRect))
         return String(text ? text : "");
   }
   if (!mUseInspectorTooltips)
      return item->tooltip;
   char label[2048];
   getDisplayText(item, sizeof(label), label);
   String result(label);
   if (scripted)
   {
      const String extra(raise(method.chars(), object->getIdString()));
      if (!extra.hasNoChars() && std::strlen(label) + std::strlen(extra.chars()) + 1 < sizeof(label))
         result += String::formatted("\n%s", extra.chars());
   }
   return result;
}

bool GuiTreeViewCtrl::renderItemTooltip(const Point2I& hoverPoint, const Point2I& cursorPoint,
                                        const char* text)
{
   // The script's tooltip method may delete the tree: draw nothing then.
   SimObjectHold hold(this);
   const String chosen = itemTooltipText(hoverPoint, text);
   if (isDeleted())
      return false;
   return renderTooltip(hoverPoint, cursorPoint, chosen.chars());
}

void GuiTreeViewCtrl::setItemTooltip(S32 id, const char* text)
{
   TreeItem* item = getItem(id);
   if (!item)
   {
      Con::errorPrintf("GuiTreeViewCtrl::setTooltip() - invalid item id '%i'", id);
      return;
   }
   item->tooltip = text ? text : "";
}
