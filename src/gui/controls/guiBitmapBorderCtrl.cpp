/*
 * Waking looks up the profile's texture and the rectangles of its eight pieces, and rendering cuts
 * the frame from them around the children. The stored rectangle pointer doubles as the switch for
 * the frame: while it is null, rendering stops after the children. Sleeping drops both texture and
 * pointer, so each wake looks them up again. Corners keep their own size, while edges stretch to
 * fill what the corners leave. The second control only passes rendering on to its children.
 */
#include "gui/controls/guiBitmapBorderCtrl.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT_FULL(GuiBitmapBorderCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Images",
                         "A control that renders a skinned border.");
DefineSimCreateExport(GuiBitmapBorderCtrl);
SIM_REF_TYPE(GuiBitmapBorderCtrl);
ConsoleDocClass(GuiBitmapBorderCtrl, "@brief A skinned border from eight pieces of the profile's bitmap.\n\n"
                                     "@ingroup GuiImages");

IMPLEMENT_CONOBJECT_FULL(GuiBackgroundCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A container that draws nothing of its own, only its children.");
DefineSimCreateExport(GuiBackgroundCtrl);
SIM_REF_TYPE(GuiBackgroundCtrl);
ConsoleDocClass(GuiBackgroundCtrl, "@brief An invisible container that draws only its children.\n\n"
                                   "@ingroup GuiContainers");

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Cleared first, so that a failed lookup cannot leave the rectangles of an earlier wake in use.
   mBitmapBounds = nullptr;
   mTextureObject = mProfile ? mProfile->texture() : nullptr;
   // Fewer than eight pieces counts as failure, since rendering indexes all of them. The control
   // still wakes, only without its frame.
   if (!mProfile || mProfile->constructBitmapArray() < NumBitmaps)
      Con::errorPrintf("GuiBitmapBorderCtrl: Could not construct bitmap array for profile '%s'",
                       mProfile ? mProfile->getName() : "");
   else
      mBitmapBounds = mProfile->bitmapArrayRects().address();
   return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
   // The pointer leads into the profile's array and is not owned here, so it is forgotten and not
   // freed.
   mTextureObject = nullptr;
   mBitmapBounds = nullptr;
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // Children come before the early return, so they show even when the profile gives no usable
   // pieces.
   renderChildren(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!mBitmapBounds || !device || !mProfile)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   device->applyClipRect(updateRect);
   const RectI* b = mBitmapBounds;
   const S32 x = offset.x, y = offset.y, w = mExtent.x, h = mExtent.y;
   // The fill covers what lies inside the four edges: with a control 100 wide, a left edge of 8
   // and a right edge of 6, it starts at x + 8 and is 86 wide.
   if (mProfile->mOpaque)
      draw->drawFilledRect(RectI(x + b[BorderLeft].extent.x, y + b[BorderTop].extent.y,
                                 w - (b[BorderRight].extent.x + b[BorderLeft].extent.x),
                                 h - (b[BorderBottom].extent.y + b[BorderTop].extent.y)),
                           mProfile->mFillColor);
   draw->resetModulationColor();
   GFXTextureObject* texture = mTextureObject;
   if (!texture)
      return;
   // Edges are cut one pixel in along their length, so that neighbouring pieces do not bleed in.
   const auto across = [](const RectI& r)
   { return RectI(r.point.x + 1, r.point.y, r.extent.x - 2, r.extent.y); };
   // A piece 16 tall starting at row 20 is read from row 21 for 14 rows.
   const auto down = [](const RectI& r)
   { return RectI(r.point.x, r.point.y + 1, r.extent.x, r.extent.y - 2); };
   // Point filtering takes single texels, so neighbouring pieces of the bitmap are not blended in.
   const GFXTextureFilterType point = GFXTextureFilterPoint;
   draw->drawTexturePartAt(texture, Point2I(x, y), b[BorderTopLeft], 0, point, true);
   draw->drawTexturePartAt(texture, Point2I(x + w - b[BorderTopRight].extent.x, y), b[BorderTopRight], 0,
                           point, true);
   // With a control 100 wide and top corners of 10 and 12, the top edge starts at x + 10 and is 78
   // wide.
   draw->drawTexturePartStretched(texture,
                                  RectI(x + b[BorderTopLeft].extent.x, y,
                                        w - b[BorderTopRight].extent.x - b[BorderTopLeft].extent.x,
                                        b[BorderTop].extent.y),
                                  across(b[BorderTop]), 0, point, true);
   draw->drawTexturePartStretched(texture,
                                  RectI(x, y + b[BorderTopLeft].extent.y, b[BorderLeft].extent.x,
                                        h - b[BorderBottomLeft].extent.y - b[BorderTopLeft].extent.y),
                                  down(b[BorderLeft]), 0, point, true);
   // Placed by its own width, so it stays flush with the right side even when the corners are
   // wider than the edge.
   draw->drawTexturePartStretched(texture,
                                  RectI(x + w - b[BorderRight].extent.x, y + b[BorderTopRight].extent.y,
                                        b[BorderRight].extent.x,
                                        h - b[BorderBottomRight].extent.y - b[BorderTopRight].extent.y),
                                  down(b[BorderRight]), 0, point, true);
   draw->drawTexturePartAt(texture, Point2I(x, y + h - b[BorderBottomLeft].extent.y), b[BorderBottomLeft], 0,
                           point, true);
   draw->drawTexturePartAt(
       texture, Point2I(x + w - b[BorderBottomRight].extent.x, y + h - b[BorderBottomRight].extent.y),
       b[BorderBottomRight], 0, point, true);
   // Its length comes from the bottom corners, which may differ in width from the top ones.
   draw->drawTexturePartStretched(texture,
                                  RectI(x + b[BorderBottomLeft].extent.x, y + h - b[BorderBottom].extent.y,
                                        w - b[BorderBottomRight].extent.x - b[BorderBottomLeft].extent.x,
                                        b[BorderBottom].extent.y),
                                  across(b[BorderBottom]), 0, point, true);
}

GuiBackgroundCtrl::GuiBackgroundCtrl()
{
   mIsContainer = true;
}

// The parent's onRender is not called, so the children are all that is drawn here.
void GuiBackgroundCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   renderChildren(offset, updateRect);
}
