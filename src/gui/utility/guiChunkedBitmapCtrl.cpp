#include "gui/utility/guiChunkedBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/guiRewake.h"

IMPLEMENT_CONOBJECT_FULL(GuiChunkedBitmapCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Images", "");
DefineSimCreateExport(GuiChunkedBitmapCtrl);
SIM_REF_TYPE(GuiChunkedBitmapCtrl);

ConsoleDocClass(GuiChunkedBitmapCtrl,
                "@brief This is a control that will render a specified bitmap or a bitmap specified in a "
                "referenced variable.\n\n"
                "This control allows you to either set a bitmap with the \"bitmap\" field or with the "
                "setBitmap method.  You can also choose to reference a variable in the \"variable\" field "
                "such as \"$image\" and then set \"useVariable\" to true.  This will cause it to "
                "synchronize the variable with the bitmap displayed (if the variable holds a valid "
                "image).  You can then change the variable and effectively changed the displayed "
                "image.\n\n"
                "\n"
                "@see GuiControl::variable\n\n@ingroup GuiImages");

void GuiChunkedBitmapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiChunkedBitmapCtrl);
   beginFieldGroup("GuiChunkedBitmapCtrl");
   registerField("bitmap", TypeFilename, Offset(mBitmapName, GuiChunkedBitmapCtrl),
                 "This is the bitmap to render to the control.");
   registerField("useVariable", TypeBool, Offset(mUseVariable, GuiChunkedBitmapCtrl),
                 "This decides whether to use the \"bitmap\" file or a bitmap stored in \"variable\"");
   registerField("tile", TypeBool, Offset(mTile, GuiChunkedBitmapCtrl), "This is no longer in use");
   endFieldGroup("GuiChunkedBitmapCtrl");
   Parent::initPersistFields();
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mTexHandle)
      return true;
   const bool hasBitmap = mBitmapName && *mBitmapName;
   const bool hasVariable = mConsoleVariable && *mConsoleVariable;
   if (mUseVariable && hasVariable)
      mTexHandle =
          GFXTexHandle(Con::readVariable(mConsoleVariable), &GFXDefaultGUIProfile,
                       String::formatted("%s() - mTexHandle (line %d)", "GuiChunkedBitmapCtrl::onWake", 126));
   else if (hasBitmap)
      mTexHandle =
          GFXTexHandle(mBitmapName, &GFXDefaultGUIProfile,
                       String::formatted("%s() - mTexHandle (line %d)", "GuiChunkedBitmapCtrl::onWake", 128));
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   mTexHandle = nullptr;
   Parent::onSleep();
}

void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   changeWhileAsleep(this, [&] { mBitmapName = gInternTable->intern(name ? name : ""); });
}

void GuiChunkedBitmapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   if (mTexHandle)
      if (GFXDevice* device = GFXDevice::get())
         device->drawUtilOnDemand()->drawTextureStretched(mTexHandle, RectI(offset, mExtent), 0,
                                                          GFXTextureFilterLinear);
   renderChildren(offset, updateRect);
}

DefineSimMethod(GuiChunkedBitmapCtrl, setBitmap, void, (const char* filename), , 3, 3,
                "Set the image rendered in this control.\n\n"
                "@param filename The image name you want to set\n"
                "\n")
{
   object->setBitmap(filename);
}
