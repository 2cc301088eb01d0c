#include "gui/core/guiOffscreenCanvas.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiCursor.h"
#include "math/mMatrix.h"
#include "math/mathTypes.h"
#include "platform/platformTime.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiOffscreenCanvas, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Core", "");
DefineSimCreateExport(GuiOffscreenCanvas);
SIM_REF_TYPE(GuiOffscreenCanvas);

namespace
{
const F32 kDeviceEventOrder = 0.5f;
}

GuiOffscreenCanvas::GuiOffscreenCanvas() = default;

GuiOffscreenCanvas::~GuiOffscreenCanvas() = default;

void GuiOffscreenCanvas::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiOffscreenCanvas);
   registerField("targetSize", TypePoint2I, Offset(mTargetSize, GuiOffscreenCanvas));
   registerField("targetFormat", TypeGFXFormat, Offset(mTargetFormat, GuiOffscreenCanvas));
   registerField("targetName", TypeRealString, Offset(mTargetName, GuiOffscreenCanvas));
   registerField("dynamicTarget", TypeBool, Offset(mDynamicTarget, GuiOffscreenCanvas));
   registerField("useDepth", TypeBool, Offset(mUseDepth, GuiOffscreenCanvas));
   Parent::initPersistFields();
}

bool GuiOffscreenCanvas::onAdd()
{
   // The control's registration only: no window, device, fences or menus.
   if (!GuiControl::onAdd())
      return false;
   setCursor(Sim::lookupObjectOf<GuiCursor>("DefaultCursor"));
   mRenderFrontFlag = true;
   offscreenCanvases().push_back(this);
   // An empty or taken name leaves the texture unpublished; the canvas still draws.
   mNamedTarget.registerName(mTargetName);
   _setupTargets();
   GFXDevice::eventSignal().insertByOrder(this, &GuiOffscreenCanvas::onDeviceEvent, kDeviceEventOrder);
   return true;
}

void GuiOffscreenCanvas::onRemove()
{
   GFXDevice::eventSignal().removeDelegate(this, &GuiOffscreenCanvas::onDeviceEvent);
   releaseTargets();
   Vector<GuiOffscreenCanvas*>& canvases = offscreenCanvases();
   for (U32 i = 0; i < canvases.size(); i++)
      if (canvases[i] == this)
      {
         canvases.erase(i);
         break;
      }
   mTarget = nullptr;
   mTargetTexture = nullptr;
   mTargetDepth = nullptr;
   Parent::onRemove();
}

void GuiOffscreenCanvas::releaseTargets()
{
   mNamedTarget.releaseTextures();
   mTargetTexture = nullptr;
   mTargetDepth = nullptr;
   mTargetDirty = true;
}

void GuiOffscreenCanvas::_setupTargets()
{
   releaseTargets();
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   if (!mTarget)
      mTarget = device->newTextureTarget();
   mTargetTexture.assignNew(U32(std::max(mTargetSize.x, 0)), U32(std::max(mTargetSize.y, 0)), mTargetFormat,
                            &GFXDefaultRenderTargetProfile,
                            String::formatted("%s() - (line %d)", "GuiOffscreenCanvas::_setupTargets", 92), 1,
                            0);
   if (mUseDepth)
   {
      mTargetDepth.assignNew(U32(std::max(mTargetSize.x, 0)), U32(std::max(mTargetSize.y, 0)), GFXFormatD24S8,
                             &GFXDefaultRenderTargetProfile,
                             String::formatted("%s() - (line %d)", "GuiOffscreenCanvas::_setupTargets", 98),
                             1, 0);
      if (mTarget)
         mTarget->attachTexture(GFXTextureTarget::DepthStencil, mTargetDepth);
   }
   if (mTarget)
      mTarget->attachTexture(GFXTextureTarget::Color0, mTargetTexture);
   mNamedTarget.putTexture(0, mTargetTexture);
}

bool GuiOffscreenCanvas::onDeviceEvent(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventCreate)
      releaseTargets();
   else if (event == GFXDeviceEventInit)
      _setupTargets();
   return true;
}

void GuiOffscreenCanvas::renderFrame(bool preRenderOnly, bool)
{
   if (!mTargetDirty)
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   SimObjectHold hold(this);
   // The debug event's name is cut at 256 bytes.
   String eventName = String::formatted("OffsceenCanvas %s", getName() ? getName() : getIdString());
   if (eventName.byteLength() > 256)
      eventName = eventName.subString(0, 256);
   device->beginDebugEvent(ColorI(0, 255, 0, 255), eventName.chars());

   if (mTarget && mTarget->targetSize() != mTargetSize)
   {
      _setupTargets();
      mNamedTarget.setViewport(RectI(Point2I(0, 0), mTargetSize));
   }
   const Point2I size = mTarget ? mTarget->targetSize() : Point2I(0, 0);
   if (size.x == 0 || size.y == 0)
   {
      // Nothing to draw into: the frame stays due.
      device->endDebugEvent();
      return;
   }
   fitChildrenToWindow();
   preRenderTree();
   if (preRenderOnly || isDeleted())
   {
      device->endDebugEvent();
      return;
   }

   reset();
   mLastCursorEnabled = true;
   mLastCursor = mDefaultCursor;
   mLastCursorPt.set(S32(mCursorPt.x), S32(mCursorPt.y));

   device->pushTargetStack();
   device->bindRenderTarget(mTarget);
   device->applyViewport(RectI(Point2I(0, 0), size));
   device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   reset();
   device->setWorldMatrix(MatrixF());
   device->setViewMatrix(MatrixF());
   device->setProjectionMatrix(MatrixF());

   const S32 scale = S32(mTarget->scale());
   const RectI clip(0, 0, size.x * scale, size.y * scale);
   for (U32 i = 0; i < this->size() && !isDeleted(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child)
         continue;
      device->applyClipRect(clip);
      if (mStateBlock)
         device->applyStateBlock(mStateBlock);
      child->onRender(child->getPosition(), clip);
   }
   if (empty())
      device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   device->applyClipRect(clip);
   if (mCursorEnabled && mShowCursor && mDefaultCursor)
      mDefaultCursor->render(Point2I(S32(mCursorPt.x), S32(mCursorPt.y)) - mDefaultCursor->hotSpot());
   device->drawUtilOnDemand()->resetModulationColor();
   mTarget->resolve();
   device->popTargetStack();

   mLastRenderTime = Platform::realMillis();
   mTargetDirty = mDynamicTarget;
   onFrameRendered();
   device->endDebugEvent();
}

// clang-format off
DefineSimMethod(GuiOffscreenCanvas, markDirty, void, (), , 0, 0, "")
{
   object->markDirty();
}

DefineSimMethod(GuiOffscreenCanvas, resetTarget, void, (), , 0, 0, "")
{
   object->_setupTargets();
}
// clang-format on
