/*
 * Draws an easing curve as a chain of straight segments, one for each pixel column, above a
 * horizontal axis line and beside a vertical one. The curve and its colours are script fields that
 * onRender reads afresh on every call, so nothing has to be rebuilt when a field changes. Waking
 * turns the control active and sleeping turns it off again.
 */
#include "gui/editor/guiEaseViewCtrl.h"

#include <algorithm>

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mColorBytes.h"
#include "math/mathTypes.h"

IMPLEMENT_CONOBJECT_FULL(GuiEaseViewCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Control that display an EaseF curve.");
DefineSimCreateExport(GuiEaseViewCtrl);
SIM_REF_TYPE(GuiEaseViewCtrl);

ConsoleDocClass(GuiEaseViewCtrl, "@brief Control that display an EaseF curve.\n\n"
                                 "Time runs from left to right and the eased value from bottom to top. "
                                 "Editor use only.\n\n"
                                 "@internal");

namespace
{
} // namespace

GuiEaseViewCtrl::GuiEaseViewCtrl() : mEase(Ease::In, Ease::Cubic) {}

void GuiEaseViewCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiEaseViewCtrl);
   Parent::initPersistFields();
   registerField("ease", TypeEaseF, Offset(mEase, GuiEaseViewCtrl));
   registerField("easeColor", TypeColorF, Offset(mEaseColor, GuiEaseViewCtrl));
   registerField("easeWidth", TypeF32, Offset(mEaseWidth, GuiEaseViewCtrl));
   registerField("axisColor", TypeColorF, Offset(mAxisColor, GuiEaseViewCtrl));
}

bool GuiEaseViewCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   return true;
}

void GuiEaseViewCtrl::onSleep()
{
   setActive(false);
   Parent::onSleep();
}

void GuiEaseViewCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const F32 w = F32(mExtent.x), h = F32(mExtent.y);
   const F32 left = F32(offset.x + 1), bottom = F32(offset.y) + h;
   const ColorI axis = mColorToBytes(mAxisColor), curve = mColorToBytes(mEaseColor);
   draw->drawLine2F(left, F32(offset.y), left, bottom, axis);
   draw->drawLine2F(left, bottom, left + w, bottom, axis);
   // One segment a column, only for the columns being drawn: a control as wide as the integer
   // range would otherwise draw for minutes.
   const S64 firstColumn = std::max<S64>(1, S64(updateRect.point.x) - S64(offset.x) - 1);
   // Columns count from 1 at the left axis. With a width of 100, an offset of 10 and an update
   // rectangle that starts at 40 and is 20 wide, the loop runs from column 29 to column 50. A zero
   // width gives a last column of at most 0, so no segment is drawn.
   const S64 lastColumn =
       std::min<S64>(S64(mExtent.x), S64(updateRect.point.x) + updateRect.extent.x - offset.x);
   const F32 start = F32(firstColumn - 1) / w;
   // The chain begins at the end of the column before the first drawn one, so a partial redraw
   // joins the part already on screen. From column 1 it begins in the bottom left corner.
   F32 px = left + start * w,
       py = bottom - (firstColumn > 1 ? mEase.evaluate(start, 0.0f, 1.0f, 1.0f) : 0.0f) * h;
   for (S64 i = firstColumn; i <= lastColumn; i++)
   {
      const F32 t = F32(i) / w;
      const F32 v = mEase.evaluate(t, 0.0f, 1.0f, 1.0f);
      const F32 x = left + t * w, y = bottom - v * h;
      draw->drawLine2F(px, py, x, y, curve);
      px = x;
      py = y;
   }
}
