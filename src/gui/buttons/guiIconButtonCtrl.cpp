/*
 * Sizes, lays out and draws a button made of a background, an icon and a label. setBitmap loads
 * the icon while awake and then calls resize, since an automatic size depends on the icon's
 * dimensions. iconRect and labelText compute the layout in local coordinates, and labelText uses
 * iconRect to keep clear of a left icon where the placement calls for it. onRender takes the state
 * from background, then draws background, icon, label and children in that order, so later layers
 * cover earlier ones.
 */
#include "gui/buttons/guiIconButtonCtrl.h"

#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"
#include "math/mathTypes.h"
#include "platform/platformFilePaths.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiIconButtonCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons",
                         "A button control that displays an icon on the button in addition\n"
                         "to the optional text label.");
DefineSimCreateExport(GuiIconButtonCtrl);
SIM_REF_TYPE(GuiIconButtonCtrl);

ConsoleDocClass(GuiIconButtonCtrl,
                "@brief A button that shows an icon image and a text label over its profile's "
                "background, each placed by its location field.\n\n"
                "A label too wide for the button is cut and ends in \"...\". With autoSize set the "
                "button takes the size of its icon, label and margins.\n\n@ingroup GuiButtons");

namespace
{
// Maps the enum values to the names used for the field; a value added to the enum needs a row
// here.
const EngineEnumTable::Value kIconLocationValues[] = {
    {IconLocNone, "None", ""},
    {IconLocLeft, "Left", ""},
    {IconLocRight, "Right", ""},
    {IconLocCenter, "Center", ""},
};
// The row count is written by hand and must match the array above, as must the 6 of the text
// table.
const EngineEnumTable kIconLocationTable = {4, kIconLocationValues};
const EngineEnumTable::Value kTextLocationValues[] = {
    {TextLocNone, "None", ""}, {TextLocBottom, "Bottom", ""}, {TextLocRight, "Right", ""},
    {TextLocTop, "Top", ""},   {TextLocLeft, "Left", ""},     {TextLocCenter, "Center", ""},
};
const EngineEnumTable kTextLocationTable = {6, kTextLocationValues};

const EngineTypeInfo* engineTypeIconLocation()
{
   // A function-local static is built on the first call, so the registration objects below can ask
   // for it during static initialisation without relying on the order of globals.
   static EngineZeroedTypeInfo type("GuiIconButtonIconLocation", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "", EngineTypeInstantiable, nullptr, &kIconLocationTable);
   return &type;
}
const EngineTypeInfo* engineTypeTextLocation()
{
   static EngineZeroedTypeInfo type("GuiIconButtonTextLocation", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "", EngineTypeInstantiable, nullptr, &kTextLocationTable);
   return &type;
}
} // namespace

// Each id is handed by address to its EnumConsoleType object below, and initPersistFields passes
// it to registerField as the field's type.
S32 TypeGuiIconButtonIconLocation = -1;
S32 TypeGuiIconButtonTextLocation = -1;
namespace
{
EnumConsoleType<S32> sIconLocation(&TypeGuiIconButtonIconLocation, "TypeGuiIconButtonIconLocation",
                                   engineTypeIconLocation());
EnumConsoleType<S32> sTextLocation(&TypeGuiIconButtonTextLocation, "TypeGuiIconButtonTextLocation",
                                   engineTypeTextLocation());
} // namespace

GuiIconButtonCtrl::GuiIconButtonCtrl()
{
   // An interned empty string, not null, so that setBitmap and onWake can read the first character
   // of the name.
   mBitmapName = gInternTable->intern("");
   mExtent.set(140, 30);
}

bool GuiIconButtonCtrl::setAutoSizeField(void* object, void*, const char*, const char* value)
{
   GuiIconButtonCtrl* button = static_cast<GuiIconButtonCtrl*>(object);
   button->mAutoSize = Con::textToBool(value);
   // A change by name resizes a registered button at once.
   if (button->isProperlyAdded())
      button->resize(button->mPosition, button->mExtent);
   return false;
}

void GuiIconButtonCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiIconButtonCtrl);
   registerField("buttonMargin", TypePoint2I, Offset(mButtonMargin, GuiIconButtonCtrl),
                 "Margin area around the button.\n");
   registerField("iconBitmap", TypeFilename, Offset(mBitmapName, GuiIconButtonCtrl),
                 "Bitmap file for the icon to display on the button.\n");
   registerField(
       "iconLocation", TypeGuiIconButtonIconLocation, Offset(mIconLocation, GuiIconButtonCtrl),
       "Where to place the icon on the control. Options are 0 (None), 1 (Left), 2 (Right), 3 (Center).\n");
   registerField("sizeIconToButton", TypeBool, Offset(mFitBitmapToButton, GuiIconButtonCtrl),
                 "If true, the icon will be scaled to be the same size as the button.\n");
   registerField("makeIconSquare", TypeBool, Offset(mMakeIconSquare, GuiIconButtonCtrl),
                 "If true, will make sure the icon is square.\n");
   registerField("textLocation", TypeGuiIconButtonTextLocation, Offset(mTextLocation, GuiIconButtonCtrl),
                 "Where to place the text on the control.\n"
                 "Options are 0 (None), 1 (Bottom), 2 (Right), 3 (Top), 4 (Left), 5 (Center).\n");
   registerField("textMargin", TypeS32, Offset(mTextMargin, GuiIconButtonCtrl),
                 "Margin between the icon and the text.\n");
   // Needs a setter of its own, because changing the flag has to trigger a resize as well as store
   // the value.
   registerFieldWithAccessors(
       "autoSize", TypeBool, Offset(mAutoSize, GuiIconButtonCtrl), setAutoSizeField, defaultFieldGetFn,
       "If true, the text and icon will be automatically sized to the size of the control.\n");
   Parent::initPersistFields();
}

void GuiIconButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = gInternTable->intern(name ? name : "");
   // Asleep, only the name is kept. onWake passes it back in here, and that is when the icon is
   // loaded and the size worked out.
   if (!mAwake)
      return;
   if (*mBitmapName)
   {
      // A failed load clears the handle, so the button carries on without an icon and iconRect
      // comes back empty.
      if (!mTextureNormal.assignFromFile(mBitmapName, &GFXDefaultPersistentProfile,
                                         "GuiIconButtonCtrl::setBitmap() - mTextureNormal (line 0)"))
         mTextureNormal = nullptr;
   }
   else
      mTextureNormal = nullptr;
   // The current size is passed on: it stays without autoSize and is recomputed from the new icon
   // with it.
   resize(mPosition, mExtent);
   requestRedraw();
}

bool GuiIconButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   setBitmap(mBitmapName);
   if (mProfile)
      mProfile->constructBitmapArray();
   return true;
}

void GuiIconButtonCtrl::onSleep()
{
   // Only the texture is dropped; mBitmapName stays so that the next wake can load it again.
   mTextureNormal = nullptr;
   GuiControl::onSleep();
}

bool GuiIconButtonCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   GFont* font = mProfile ? mProfile->font() : nullptr;
   // Automatic sizing needs a font to measure the label. Without one the requested size is used as
   // for a plain button.
   if (!mAutoSize || !font)
      return Parent::resize(newPosition, newExtent);
   // From here on newExtent is ignored and only newPosition counts. The minimum size is the
   // starting point when there is no icon location; otherwise icon plus margins replaces it. A
   // 16x16 icon with margins of 4 gives 24x24, and a missing icon gives 8x8.
   Point2I extent = mMinExtent;
   if (mIconLocation != IconLocNone)
   {
      const Point2I icon = mTextureNormal
                               ? Point2I(S32(mTextureNormal->getWidth()), S32(mTextureNormal->getHeight()))
                               : Point2I(0, 0);
      extent.set(icon.x + 2 * mButtonMargin.x, icon.y + 2 * mButtonMargin.y);
   }
   if (mTextLocation != TextLocNone && *getText())
   {
      // A label beside the icon adds to the width, while one above, below or centred shares it.
      // With a label 50 wide, a text margin of 4 and the 24 from above, w is 58: left or right
      // gives 24 + 58 = 82, the others the larger of 24 and 58, which is 58.
      const S32 w = S32(font->textWidthPrecise(getText())) + 2 * mTextMargin;
      if (mTextLocation == TextLocRight || mTextLocation == TextLocLeft)
         extent.x += w;
      else
         extent.x = std::max(extent.x, w);
   }
   return Parent::resize(newPosition, extent);
}

RectI GuiIconButtonCtrl::iconRect() const
{
   // An empty rectangle stands for "no icon"; callers test for a width above 0.
   if (!mTextureNormal || mIconLocation == IconLocNone)
      return RectI();
   if (mFitBitmapToButton)
   {
      // The scaled icon fills the button inside its margins and ignores the left, right or centre
      // setting. A 140x30 button with margins of 4 gives 132x22 at (4, 4), and makeIconSquare cuts
      // that to 22x22 at the same corner.
      RectI rect(mButtonMargin, mExtent - Point2I(2 * mButtonMargin.x, 2 * mButtonMargin.y));
      if (mMakeIconSquare)
         rect.extent.x = rect.extent.y = std::min(rect.extent.x, rect.extent.y);
      return rect;
   }
   // Unscaled, the icon keeps its own size and is centred vertically. For 16x16 in a 140x30 button
   // y is 7, and x is 4 on the left, 120 on the right and 62 in the centre.
   const S32 w = S32(mTextureNormal->getWidth()), h = S32(mTextureNormal->getHeight());
   const S32 y = (mExtent.y - h) / 2;
   S32 x = (mExtent.x - w) / 2;
   if (mIconLocation == IconLocLeft)
      x = mButtonMargin.x;
   else if (mIconLocation == IconLocRight)
      x = mExtent.x - w - mButtonMargin.x;
   return RectI(x, y, w, h);
}

String GuiIconButtonCtrl::labelText(Point2I& position)
{
   String text(getText());
   GFont* font = mProfile ? mProfile->font() : nullptr;
   // position is not written on this path, so a caller that needs it must check for a font first,
   // as onRender does.
   if (!font)
      return text;
   // The max keeps a very narrow button from turning a negative width into a huge unsigned one. At
   // width 140 and text margin 4 the label may take 132 pixels.
   truncateTextToWidth(text, U32(std::max(0, mExtent.x - mTextMargin - 4)));
   // Measured after the cut, because the centred placements need the width that is really drawn.
   const S32 tw = S32(font->textWidthPrecise(text.chars()));
   const S32 fh = S32(font->getHeight());
   const RectI icon = iconRect();
   const S32 iw = icon.extent.x;
   const bool hasIcon = iw > 0;
   const S32 middle = (mExtent.y - fh) / 2;
   switch (mTextLocation)
   {
   case TextLocRight:
      // With both margins at 4 and an icon 16 wide, the label starts at 4 + 4 + 16 = 24; without
      // an icon it starts at 4.
      position.set(mTextMargin + (hasIcon ? mButtonMargin.x + iw : 0), middle);
      break;
   case TextLocLeft:
      position.set(mTextMargin, middle);
      break;
   case TextLocCenter:
      // Beside a left icon the label is centred in the space that remains: width 140, icon 16 and
      // label 50 give 16 + 37 = 53. In other cases it is centred on the whole button, here at 45.
      position.set(hasIcon && mIconLocation == IconLocLeft ? iw + (mExtent.x - tw - iw) / 2
                                                           : (mExtent.x - tw) / 2,
                   middle);
      break;
   case TextLocBottom:
      position.set(tw > mExtent.x ? 0 : (mExtent.x - tw) / 2, mExtent.y - fh - mTextMargin);
      break;
   default:
      // Top is accepted but draws no text.
      return String();
   }
   return text;
}

GuiIconButtonCtrl::Background GuiIconButtonCtrl::background() const
{
   // The order sets the priority. Pressed or on wins even for an inactive button, a forced
   // highlight comes next and also ignores mActive, and a hover highlight needs an active button.
   if (mDepressed || mStateOn)
      return BackgroundPressed;
   if (mForceHighlight)
      return BackgroundForced;
   if (mHighlighted && mActive)
      return BackgroundHighlighted;
   return mActive ? BackgroundIdle : BackgroundInactive;
}

void GuiIconButtonCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const RectI rect(offset, mExtent);
   // The array is used only if the profile asks for it and at least one image was found; otherwise
   // the plain fills below take over.
   const bool hasArray = mProfile->mUseBitmapArray && mProfile->constructBitmapArray() > 0;
   auto drawState = [&](S32 state)
   {
      if (mProfile->mBorder == -2)
         drawNinePieceBitmap(rect, state, mProfile);
      else
         drawThreePieceBitmap(rect, state, mProfile);
   };
   const Background shown = background();
   if (hasArray)
   {
      // Indexed by the Background enum in its declared order: idle, highlighted, forced, pressed,
      // inactive. Reordering the enum without this table would show the wrong images. Forced and
      // pressed share state 3 here, but differ in the fills below.
      static const S32 kArrayState[] = {1, 2, 3, 3, 4};
      drawState(kArrayState[shown]);
   }
   else if (shown == BackgroundPressed)
   {
      draw->drawFilledRect(rect, mProfile->mFillColor);
      // The outline sits one pixel inside the fill, so a 140x30 button gets a 138x28 outline.
      draw->drawRectOutline(RectI(rect.point.x + 1, rect.point.y + 1, rect.extent.x - 2, rect.extent.y - 2),
                            mProfile->mBorderColor);
   }
   else if (shown == BackgroundHighlighted || shown == BackgroundForced)
      draw->drawFilledRect(rect, mProfile->mFillColor);

   const RectI icon = iconRect();
   if (icon.extent.x > 0)
   {
      // The background may have left a tint behind, which would colour the icon.
      draw->resetModulationColor();
      draw->drawTextureStretched(mTextureNormal, RectI(offset + icon.point, icon.extent), 0,
                                 GFXTextureFilterLinear);
   }
   // The font check also guarantees that labelText sets position whenever it returns text.
   if (mTextLocation != TextLocNone && mProfile->font())
   {
      Point2I position;
      const String text = labelText(position);
      if (text.byteLength() > 0)
      {
         draw->setModulationColor(mActive ? mProfile->fontColor() : mProfile->mFontColors[2]);
         draw->drawTextString(mProfile->font(), offset + position, text.chars(), mProfile->mFontColors, 9);
      }
   }
   renderChildren(offset, updateRect);
}

// clang-format off
DefineSimMethod(GuiIconButtonCtrl, setBitmap, void, (const char* buttonFilename), , 3, 3,
   "Sets iconBitmap and, while the button is awake, loads the icon and resizes the button (which "
   "applies autoSize).\n"
   "@param buttonFilename The image file, relative to the current folder; empty removes the icon\n")
{
   // setBitmap stores its argument as given, so the name is expanded to a full path before the
   // call.
   char path[512];
   Platform::expandToFullPath(buttonFilename, path, sizeof(path));
   object->setBitmap(path);
}

// Registered in this namespace too, so icon buttons keep it when a script redefines the plain
// button's method.
DefineSimConsoleMethod(GuiIconButtonCtrl, setForceHighlight, void, ( const char* force ), , 3, 3, "")
{
   object->forceHighlightFromText(force);
}
// clang-format on
