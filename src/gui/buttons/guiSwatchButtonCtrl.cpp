/*
 * Draws a colour sample in layers: checker grid, colour, then outline. The colour lives in
 * mSwatchColor, which the color field writes and onRender reads at each draw. onWake loads the
 * grid once, and setColor goes through the field by name before it runs the command. onRender
 * replaces the parent's drawing altogether, which is why no label appears.
 */
#include "gui/buttons/guiSwatchButtonCtrl.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiSwatchButtonCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons",
                         "A color swatch button.");
DefineSimCreateExport(GuiSwatchButtonCtrl);
SIM_REF_TYPE(GuiSwatchButtonCtrl);

ConsoleDocClass(GuiSwatchButtonCtrl,
                "@brief A push button that shows a colour sample, as the property inspector's colour rows "
                "do.\n\nThe color field is drawn over a checker image, so that a transparent colour shows as "
                "such, inside a border from the profile. No label is drawn.\n\n@ingroup GuiButtons");

GuiSwatchButtonCtrl::GuiSwatchButtonCtrl()
{
   mExtent.set(140, 30);
   setText("");
   // The profile is looked up by name when the button is built; if it does not exist yet, the
   // button keeps the profile it has.
   if (GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("GuiInspectorSwatchButtonProfile"))
      setProfile(profile);
}

void GuiSwatchButtonCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiSwatchButtonCtrl);
   registerField("color", TypeColorF, Offset(mSwatchColor, GuiSwatchButtonCtrl),
                 "The foreground color of GuiSwatchButtonCtrl");
   Parent::initPersistFields();
}

bool GuiSwatchButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Kept from the first wake to destruction; a missing image leaves the fill and outline.
   if (!mGrid)
      mGrid.assignFromFile("core/art/gui/images/transp_grid", &GFXDefaultGUIProfile,
                           "GuiSwatchButtonCtrl::onWake() - mGrid (line 39)");
   return true;
}

void GuiSwatchButtonCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!mProfile || !device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // Inactive is tested before hover, so an inactive swatch keeps its border colour under the
   // mouse, though the rectangle below still grows.
   const ColorI& border = !mActive ? mProfile->mBorderColorNA
                                   : (mHighlighted ? mProfile->mBorderColorHL : mProfile->mBorderColor);
   RectI rect(offset, mExtent);
   // Without hover a 140x30 swatch is drawn as 138x28, one pixel in on each side; hover uses the
   // full size.
   if (!mHighlighted)
      rect = RectI(rect.point.x + 1, rect.point.y + 1, rect.extent.x - 2, rect.extent.y - 2);
   draw->resetModulationColor();
   // The grid goes first so that a colour with alpha below 1 lets it show through.
   if (mGrid)
      draw->drawTextureStretched(mGrid, rect, 0, GFXTextureFilterPoint);
   // Channels outside 0..1 are held at the ends so that the byte conversion stays defined.
   auto channel = [](F32 value) { return U8(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
   // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1.0 gives 255.5, which is cut to
   // 255.
   draw->drawFilledRect(rect, ColorI(channel(mSwatchColor.red), channel(mSwatchColor.green),
                                     channel(mSwatchColor.blue), channel(mSwatchColor.alpha)));
   // Drawn last, since the fill covers the same rectangle and would hide it.
   draw->drawRectOutline(rect, border);
}

void GuiSwatchButtonCtrl::setColor(const char* text)
{
   // The field must be stored before the command runs, so that a command reading the colour gets
   // the new one.
   storeFieldValue(gInternTable->intern("color"), nullptr, text);
   runAltCommand();
}

// clang-format off
DefineSimMethod(GuiSwatchButtonCtrl, setColor, void, ( const char* newColor ), , 3, 3,
   "Sets the colour the swatch shows, then runs altCommand.\n\n@param newColor The colour as \"red green "
   "blue alpha\", each from 0 to 1.")
{
   object->setColor(newColor);
}
// clang-format on
