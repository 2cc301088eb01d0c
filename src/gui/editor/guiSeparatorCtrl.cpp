/*
 * Draws a thin lowered line that separates groups of controls, either horizontal or vertical, and
 * the child controls on top of it. A horizontal separator with a caption and a font is drawn in
 * pieces: an optional lead-in, the text, then a line from the end of the text to the right edge.
 * In all other cases one plain line through the middle is drawn. The orientation is exposed to
 * scripts as an enumeration registered here and used by the "type" field.
 */
#include "gui/editor/guiSeparatorCtrl.h"

#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

IMPLEMENT_CONOBJECT_FULL(GuiSeparatorCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Other",
                         "A control that renders a horizontal or vertical separator with\n"
                         "an optional text label (horizontal only). ");
DefineSimCreateExport(GuiSeparatorCtrl);
SIM_REF_TYPE(GuiSeparatorCtrl);

ConsoleDocClass(GuiSeparatorCtrl,
                "@brief A line dividing groups of controls, with an optional caption when horizontal.\n\n"
                "@ingroup GuiControls");

namespace
{
// In alphabetical order of the names.
const EngineEnumTable::Value kSeparatorValues[] = {
    {GuiSeparatorHorizontal, "Horizontal", ""},
    {GuiSeparatorVertical, "Vertical", ""},
};
// The count has to agree with the rows above.
const EngineEnumTable kSeparatorTable = {2, kSeparatorValues};

const EngineTypeInfo* engineTypeGuiSeparatorType()
{
   // Built on first use, which lets the registration below run during static initialisation.
   static EngineZeroedTypeInfo type("GuiSeparatorType", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "GuiSeparatorCtrl orientations\n\n@ingroup GuiControls",
                                    EngineTypeInstantiable, nullptr, &kSeparatorTable);
   return &type;
}
} // namespace

S32 TypeGuiSeparatorType = -1;
namespace
{
EnumConsoleType<S32> sSeparatorType(&TypeGuiSeparatorType, "TypeGuiSeparatorType",
                                    engineTypeGuiSeparatorType());
}

GuiSeparatorCtrl::GuiSeparatorCtrl()
{
   // Taller than wide, to suit the vertical orientation a new separator starts with.
   mExtent.set(12, 35);
}

void GuiSeparatorCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiSeparatorCtrl);
   registerField("invisible", TypeBool, Offset(mInvisible, GuiSeparatorCtrl));
   registerField("caption", TypeRealString, Offset(mCaption, GuiSeparatorCtrl),
                 "Optional text label to display.");
   registerField("leftMargin", TypeS32, Offset(mLeftMargin, GuiSeparatorCtrl), "Left margin of text label.");
   registerField("borderMargin", TypeS32, Offset(mBorderMargin, GuiSeparatorCtrl));
   registerField("type", TypeGuiSeparatorType, Offset(mType, GuiSeparatorCtrl), "Orientation of separator.");
   Parent::initPersistFields();
}

void GuiSeparatorCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // The control's own fill and border; the children come last.
   const RectI rect(offset, mExtent);
   if (mProfile->mOpaque)
      draw->drawFilledRect(rect, mProfile->mFillColor);
   if (mProfile->mBorder != 0)
      drawProfileBorder(rect, mProfile);
   // An invisible separator still shows its profile's fill and border; the line, the caption and
   // the children are skipped.
   if (mInvisible)
      return;

   GFont* font = mProfile->font();
   if (mCaption.byteLength() == 0 || mType == GuiSeparatorVertical || !font)
   {
      // Any type other than horizontal is drawn as vertical. For a control 200 by 20 with a border
      // margin of 2, the horizontal line starts at x 2, y 10 and is 196 long.
      if (mType == GuiSeparatorHorizontal)
         drawLoweredBox(
             RectI(offset.x + mBorderMargin, offset.y + mExtent.y / 2, mExtent.x - 2 * mBorderMargin, 2),
             mProfile);
      else
         drawLoweredBox(
             RectI(offset.x + mExtent.x / 2, offset.y + mBorderMargin, 2, mExtent.y - 2 * mBorderMargin),
             mProfile);
   }
   else
   {
      S32 x = offset.x + mBorderMargin;
      // Centres the two-pixel line on the text's height, not on the control's: a font 16 high puts
      // it 7 pixels down.
      const S32 y = offset.y + (S32(font->getHeight()) - 2) / 2;
      if (mLeftMargin > 0)
      {
         drawLoweredBox(RectI(x, y, mLeftMargin, 2), mProfile);
         x += mLeftMargin;
      }
      draw->setModulationColor(mProfile->fontColor());
      // The returned value is used as the screen x where the text ended, so the rest of the line
      // can start after it.
      const S32 end =
          S32(draw->drawTextString(font, Point2I(x, offset.y), mCaption.chars(), mProfile->mFontColors, 9));
      draw->resetModulationColor();
      // Leaves a gap of 2 after the text and runs to the control's right edge: with offset 10,
      // width 200 and the text ending at 60, the line starts at 62 and is 148 long, up to 210. A
      // caption that fills the control leaves no width and no line.
      const S32 width = offset.x + mExtent.x - end - 2;
      if (width > 0)
         drawLoweredBox(RectI(end + 2, y, width, 2), mProfile);
   }
   renderChildren(offset, updateRect);
}
