#include "gui/core/guiCursor.h"

#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiControlProfile.h"
#include "math/mathTypes.h"

IMPLEMENT_CONOBJECT(GuiCursor);
DefineSimCreateExport(GuiCursor);
SIM_REF_TYPE(GuiCursor);

ConsoleDocClass(GuiCursor, "@brief A cursor skin with its own image, hot spot (\"click zone\") and render "
                           "offset, chosen per canvas with setCursor.\n@ingroup GuiCore\n");

void GuiCursor::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiCursor);
   registerField("hotSpot", TypePoint2I, Offset(mHotSpot, GuiCursor),
                 "The location of the cursor's hot spot (which pixel carries the click).");
   registerField(
       "renderOffset", TypePoint2F, Offset(mRenderOffset, GuiCursor),
       "Offset of the bitmap, where 0 signifies left edge of the bitmap, 1, the right. Similarly for "
       "the Y-component.");
   registerField("bitmapName", TypeFilename, Offset(mBitmapName, GuiCursor),
                 "File name of the bitmap for the cursor.");
   Parent::initPersistFields();
}

bool GuiCursor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Sim::getGuiDataGroup()->addObject(this);
   return true;
}

void GuiCursor::render(const Point2I& point)
{
   if (!mTextureObject && mBitmapName && *mBitmapName)
   {
      if (!mTextureObject.assignFromFile(mBitmapName, &GFXGuiCursorProfile, "GuiCursor"))
         return;
      mExtent.set(S32(mTextureObject.getWidth()), S32(mTextureObject.getHeight()));
   }
   if (!mTextureObject || !GFXDevice::get())
      return;
   const Point2I drawPoint(point.x - S32(F32(mTextureObject.getWidth()) * mRenderOffset.x),
                           point.y - S32(F32(mTextureObject.getHeight()) * mRenderOffset.y));
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   draw->resetModulationColor();
   draw->drawTextureAt(mTextureObject, drawPoint);
}
