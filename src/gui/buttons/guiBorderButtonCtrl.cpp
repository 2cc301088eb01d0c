/*
 * Draws a button as up to three coloured frames over the same pixels, choosing them from the
 * profile and from the state kept by GuiButtonBaseCtrl, and then draws the children.
 */
#include "gui/buttons/guiBorderButtonCtrl.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT_FULL(GuiBorderButtonCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons", "");
DefineSimCreateExport(GuiBorderButtonCtrl);
SIM_REF_TYPE(GuiBorderButtonCtrl);

ConsoleDocClass(
    GuiBorderButtonCtrl,
    "@brief A button drawn only as a frame along its edges, with no fill and no label.\n\n"
    "Each frame is the profile's borderThickness pixels wide and they are drawn in this order:\n\n"
    "- borderColor, when the profile's border is above 0.\n"
    "- fontColorSEL, while the active button is on or pressed.\n"
    "- fontColorHL, while the mouse is over the active button.\n\n"
    "@ingroup GuiButtons");

namespace
{
/// 'count' outlines from the rectangle inwards, each one pixel inside the last.
void nestedOutlines(GFXDrawUtil* draw, RectI rect, S32 count, const ColorI& color)
{
   // With a thickness of 2, a 140 by 30 button gets outlines of 140 by 30 and, one pixel further
   // in, 138 by 28. A count of zero or less draws nothing.
   for (S32 i = 0; i < count; i++)
   {
      draw->drawRectOutline(rect, color);
      rect = RectI(rect.point.x + 1, rect.point.y + 1, rect.extent.x - 2, rect.extent.y - 2);
   }
}
} // namespace

void GuiBorderButtonCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (mProfile && device)
   {
      GFXDrawUtil* draw = device->drawUtilOnDemand();
      const RectI rect(offset, mExtent);
      const S32 thickness = mProfile->mBorderThickness;
      if (mProfile->mBorder > 0)
         nestedOutlines(draw, rect, thickness, mProfile->mBorderColor);
      if (mActive)
      {
         // Not an either-or with the next test: a button both pressed and hovered draws both
         // frames, and the hover colour covers the other.
         if (mStateOn || mDepressed)
            nestedOutlines(draw, rect, thickness, mProfile->mFontColors[3]);
         if (mHighlighted)
            nestedOutlines(draw, rect, thickness, mProfile->mFontColors[1]);
      }
   }
   // Outside the test above, so children are drawn even without a profile or a device.
   renderChildren(offset, updateRect);
}
