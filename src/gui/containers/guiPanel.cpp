/*
 * Paints a left-to-right gradient behind a container's children and marks the parent for layout
 * when visibility changes. The gradient goes straight to the device instead of through the draw
 * utility's queue, so the queue is flushed and the render state set before the four vertices, and
 * the base class renders last, on top.
 */
#include "gui/containers/guiPanel.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStructs.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT_FULL(GuiPanel, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers", "");
DefineSimCreateExport(GuiPanel);
SIM_REF_TYPE(GuiPanel);

ConsoleDocClass(GuiPanel,
                "@brief A plain container. Unless its profile is opaque it fills itself with a "
                "gradient from the profile's fillColorHL on the left to its fillColor on the right.\n\n"
                "@ingroup GuiContainers");

GuiPanel::GuiPanel()
{
   mMinExtent.set(16, 16);
   setDockMode(dockNone);
   mIsContainer = true;
}

void GuiPanel::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (mProfile && draw && !mProfile->mOpaque)
   {
      RectI rect = clientArea();
      rect.point = rect.point + offset;
      // The border is a full fill that the gradient then covers except for the rim, so a
      // translucent fill colour lets the border colour through. With a thickness of 2, a 100 by 50
      // area leaves 96 by 46 for the gradient, starting 2 further in on both axes.
      if (mProfile->mBorder != 0)
      {
         draw->drawFilledRect(rect, mProfile->mBorderColor);
         const S32 t = mProfile->mBorderThickness;
         rect = RectI(rect.point.x + t, rect.point.y + t, rect.extent.x - 2 * t, rect.extent.y - 2 * t);
      }
      const F32 x = F32(rect.point.x), y = F32(rect.point.y), w = F32(rect.extent.x), h = F32(rect.extent.y);
      // Drawn at once: what the draw utility has queued goes first, and the fill state is set here.
      draw->flushQueuedDraws();
      GFXRenderStateDesc fill;
      fill.setCulling(GFXCullNone);
      fill.setDepthTest(false, true);
      fill.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      fill.vertexColorEnable = true;
      device->applyStateBlock(device->stateBlockFor(fill));
      ImmediatePrim::start(GFXTriangleStrip, 4);
      // A colour holds for the vertices after it: the left pair gets the highlight, the right pair
      // the fill colour, and the device blends between them.
      ImmediatePrim::setColorI(mProfile->mFillColorHL);
      ImmediatePrim::addVertex2f(x, y);
      ImmediatePrim::addVertex2f(x, y + h);
      ImmediatePrim::setColorI(mProfile->mFillColor);
      ImmediatePrim::addVertex2f(x + w, y);
      ImmediatePrim::addVertex2f(x + w, y + h);
      ImmediatePrim::finish();
   }
   Parent::onRender(offset, updateRect);
}

void GuiPanel::setVisible(bool value)
{
   Parent::setVisible(value);
   // Set on each call, even when the visibility did not change.
   mPendingLayout |= relayoutParent;
}
