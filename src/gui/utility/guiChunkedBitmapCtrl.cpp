/*
 * Loads one texture when the control wakes, draws it stretched over the control and lets go of it
 * when the control sleeps. onWake is the only place that loads, taking the file name either from
 * mBitmapName or from a script global. A new name therefore shows only after another wake, which
 * is why setBitmap makes its change through changeWhileAsleep.
 */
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
                "The bitmap field names the image file, stretched over the whole control; setBitmap() "
                "changes it at run time. With useVariable set, the image is named instead by the value "
                "of the global whose name the variable field holds; that global is read when the "
                "control wakes.\n\n"
                "@tsexample\n"
                "$splashImage = \"art/gui/splash\";\n"
                "new GuiChunkedBitmapCtrl(Splash)\n"
                "{\n"
                "   useVariable = true;\n"
                "   variable = \"$splashImage\";\n"
                "   extent = \"640 480\";\n"
                "};\n"
                "@endtsexample\n\n"
                "@ingroup GuiImages");

void GuiChunkedBitmapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiChunkedBitmapCtrl);
   beginFieldGroup("GuiChunkedBitmapCtrl");
   registerField("bitmap", TypeFilename, Offset(mBitmapName, GuiChunkedBitmapCtrl),
                 "This is the bitmap to render to the control.");
   // The "variable" field that this flag turns to is not registered here: its value,
   // mConsoleVariable, is inherited.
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
   // onSleep empties the handle, so an ordinary wake goes on to load; a texture that is still held
   // is kept as it is.
   if (mTexHandle)
      return true;
   // Both tests are needed: the name is null until it is first set, and setBitmap(nullptr) makes
   // it an empty string.
   const bool hasBitmap = mBitmapName && *mBitmapName;
   const bool hasVariable = mConsoleVariable && *mConsoleVariable;
   // With useVariable set the image is the variable's only: without a variable name there is none.
   if (mUseVariable)
   {
      // The global's value is the file name: if "variable" is "$splashImage" and that global holds
      // "art/gui/splash", the file art/gui/splash is loaded. Later changes to the global have no
      // effect until the next wake, and the bitmap field is ignored in this branch.
      if (hasVariable)
         mTexHandle = GFXTexHandle(
             Con::readVariable(mConsoleVariable), &GFXDefaultGUIProfile,
             String::formatted("%s() - mTexHandle (line %d)", "GuiChunkedBitmapCtrl::onWake", 126));
   }
   else if (hasBitmap)
      mTexHandle =
          GFXTexHandle(mBitmapName, &GFXDefaultGUIProfile,
                       String::formatted("%s() - mTexHandle (line %d)", "GuiChunkedBitmapCtrl::onWake", 128));
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   // Emptying the handle also makes the next onWake read the name or the global afresh.
   mTexHandle = nullptr;
   Parent::onSleep();
}

void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   // The name is interned because mBitmapName keeps only a pointer, which must outlive the
   // caller's buffer. A null name becomes the empty string, and the next wake then loads no bitmap
   // file.
   changeWhileAsleep(this, [&] { mBitmapName = gInternTable->intern(name ? name : ""); });
}

void GuiChunkedBitmapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // With no texture or no device the picture is skipped and the children are still drawn; they
   // come after it and so appear on top.
   if (mTexHandle)
      if (GFXDevice* device = GFXDevice::get())
         device->drawUtilOnDemand()->drawTextureStretched(mTexHandle, RectI(offset, mExtent), 0,
                                                          GFXTextureFilterLinear);
   renderChildren(offset, updateRect);
}

// The counts of 3 include the method name and the object, which leaves exactly one script
// argument.
DefineSimMethod(GuiChunkedBitmapCtrl, setBitmap, void, (const char* filename), , 3, 3,
                "Set the image rendered in this control.\n\n"
                "@param filename Path of the image file.\n")
{
   object->setBitmap(filename);
}
