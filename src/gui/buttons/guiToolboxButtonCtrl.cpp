#include "gui/buttons/guiToolboxButtonCtrl.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT_FULL(GuiToolboxButtonCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons", "");
DefineSimCreateExport(GuiToolboxButtonCtrl);
SIM_REF_TYPE(GuiToolboxButtonCtrl);

ConsoleDocClass(GuiToolboxButtonCtrl,
                "@brief A tool-palette button of the editors, a radio button unless buttonType says "
                "otherwise.\n\n"
                "It draws normalBitmap centred; an active button draws it over loweredBitmap while "
                "pressed or on and over hoverBitmap while the mouse is on it; without a normal image it "
                "draws its label.\n\n"
                "@ingroup GuiButtons");

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
{
   mNormalBitmapName = gInternTable->intern("");
   // Both backgrounds have default names, so a button that sets only normalBitmap still asks for
   // them when it wakes.
   mLoweredBitmapName = gInternTable->intern("sceneeditor/client/images/buttondown");
   mHoverBitmapName = gInternTable->intern("sceneeditor/client/images/buttonup");
   mMinExtent.set(16, 16);
   mExtent.set(48, 48);
   // Only a default: buttonType can still change it after construction.
   mButtonType = ButtonTypeRadio;
   mTipHoverTime = 100;
}

void GuiToolboxButtonCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiToolboxButtonCtrl);
   registerField("normalBitmap", TypeFilename, Offset(mNormalBitmapName, GuiToolboxButtonCtrl));
   registerField("loweredBitmap", TypeFilename, Offset(mLoweredBitmapName, GuiToolboxButtonCtrl));
   registerField("hoverBitmap", TypeFilename, Offset(mHoverBitmapName, GuiToolboxButtonCtrl));
   Parent::initPersistFields();
}

// field and texture must belong to the same image, since both are changed through the references.
// name may be the string field already holds, as on waking; interning it again then leaves the
// name unchanged and just loads the texture.
void GuiToolboxButtonCtrl::loadImage(StringTableEntry& field, GFXTexHandle& texture, const char* name,
                                     const char* description)
{
   field = gInternTable->intern(name ? name : "");
   // Asleep, the name is enough, because onWake loads from it.
   if (!mAwake)
      return;
   if (*field)
   {
      // A failed load leaves a null handle, which onRender treats like an image that was never
      // set.
      if (!texture.assignFromFile(field, &GFXDefaultPersistentProfile, description))
         texture = nullptr;
   }
   else
      texture = nullptr;
   requestRedraw();
}

void GuiToolboxButtonCtrl::setNormalBitmap(const char* name)
{
   loadImage(mNormalBitmapName, mTextureNormal, name,
             "GuiToolboxButtonCtrl::setNormalBitmap() - mTextureNormal");
}

void GuiToolboxButtonCtrl::setLoweredBitmap(const char* name)
{
   loadImage(mLoweredBitmapName, mTextureLowered, name,
             "GuiToolboxButtonCtrl::setLoweredBitmap() - mTextureLowered");
}

void GuiToolboxButtonCtrl::setHoverBitmap(const char* name)
{
   loadImage(mHoverBitmapName, mTextureHover, name, "GuiToolboxButtonCtrl::setHoverBitmap() - mTextureHover");
}

bool GuiToolboxButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking makes the button active, whatever it was before.
   setActive(true);
   setNormalBitmap(mNormalBitmapName);
   setLoweredBitmap(mLoweredBitmapName);
   setHoverBitmap(mHoverBitmapName);
   return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
   mTextureNormal = nullptr;
   mTextureLowered = nullptr;
   mTextureHover = nullptr;
   GuiControl::onSleep();
}

void GuiToolboxButtonCtrl::inspectPostApply()
{
   GuiControl::inspectPostApply();
   // Both sides must be 0 for the image's size to be taken over, and the normal image must be
   // loaded; otherwise the size stays.
   if (mExtent.x == 0 && mExtent.y == 0 && mTextureNormal)
      setExtent(Point2I(S32(mTextureNormal->getWidth()), S32(mTextureNormal->getHeight())));
}

void GuiToolboxButtonCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const RectI rect(offset, mExtent);
   // An inactive button gets no background, but its normal image or label is still drawn below.
   if (mActive)
   {
      draw->resetModulationColor();
      // Pressed or on comes before hover. If the lowered image is missing, a pressed button under
      // the mouse falls through to the hover image. Both are stretched over the whole button,
      // unlike the normal image.
      if ((mDepressed || mStateOn) && mTextureLowered)
         draw->drawTextureStretched(mTextureLowered, rect, 0, GFXTextureFilterPoint);
      else if (mHighlighted && mTextureHover)
         draw->drawTextureStretched(mTextureHover, rect, 0, GFXTextureFilterPoint);
   }
   if (mTextureNormal)
   {
      draw->resetModulationColor();
      const Point2I size(S32(mTextureNormal->getWidth()), S32(mTextureNormal->getHeight()));
      // Centred at its own size: a 32x32 image in a 48x48 button starts at 24 - 16 = 8 on both
      // axes. One of 64x64 starts at -8 and so reaches past each edge.
      draw->drawTextureAt(mTextureNormal,
                          offset + Point2I(mExtent.x / 2, mExtent.y / 2) - Point2I(size.x / 2, size.y / 2), 0,
                          GFXTextureFilterPoint);
      renderChildren(offset, updateRect);
      return;
   }
   Point2I textPoint = offset + mProfile->mTextOffset;
   // The one-pixel shift follows the mouse press alone; a button that is merely on keeps its label
   // in place.
   if (mDepressed)
      textPoint = textPoint + Point2I(1, 1);
   // Set here because the background code above resets the tint for its images.
   draw->setModulationColor(mProfile->fontColor());
   drawAlignedText(textPoint, mExtent, getText(), false);
}

// clang-format off
DefineSimConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, ( const char* name ), , 3, 3, "")
{
   object->setNormalBitmap(name);
}

DefineSimConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, ( const char* name ), , 3, 3, "")
{
   object->setLoweredBitmap(name);
}

DefineSimConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, ( const char* name ), , 3, 3, "")
{
   object->setHoverBitmap(name);
}
// clang-format on
