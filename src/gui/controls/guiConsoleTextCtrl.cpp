/*
 * Evaluates a script expression before each render and draws its value as text. onPreRender stores
 * the value in mResult, splits it into lines and fits the control's extent to them; onRender then
 * draws those stored lines without evaluating again. The line starts are offsets into mResult, so
 * the text and both line arrays have to change together.
 */
#include "gui/controls/guiConsoleTextCtrl.h"

#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiConsoleTextCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor", "");
DefineSimCreateExport(GuiConsoleTextCtrl);
SIM_REF_TYPE(GuiConsoleTextCtrl);

ConsoleDocClass(GuiConsoleTextCtrl,
                "@brief Shows the value of a script expression, evaluated every frame.\n\n"
                "@ingroup GuiCore");

namespace
{
/// Only line feeds break the value's lines.
constexpr U32 kNoWidthLimit = 0xFFFFFFFFu;
} // namespace

GuiConsoleTextCtrl::GuiConsoleTextCtrl() = default;

GuiConsoleTextCtrl::~GuiConsoleTextCtrl() = default;

void GuiConsoleTextCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiConsoleTextCtrl);
   beginFieldGroup("GuiConsoleTextCtrl");
   registerField("expression", TypeRealString, Offset(mExpression, GuiConsoleTextCtrl));
   endFieldGroup("GuiConsoleTextCtrl");
   Parent::initPersistFields();
}

void GuiConsoleTextCtrl::setExpression(const char* text)
{
   // A null expression is stored as an empty one, which onPreRender shows as no text without
   // running script.
   mExpression = text ? text : "";
   if (!mProfile)
      return;
   // Loading the profile makes its font; the handle keeps it past the load.
   mProfile->incLoadCount();
   mFont = mProfile->fontResource();
   requestRedraw();
   mProfile->decLoadCount();
}

bool GuiConsoleTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->fontResource();
   return true;
}

void GuiConsoleTextCtrl::onSleep()
{
   Parent::onSleep();
   // Dropping the handle gives up this control's share of the font while it sleeps; onWake takes
   // it again.
   mFont = Resource<GFont>();
}

void GuiConsoleTextCtrl::onPreRender()
{
   GFont* font = mProfile ? mProfile->font() : nullptr;
   // Cleared before the script runs, so that no early return leaves offsets that belong to the
   // previous value.
   mLineStarts.clear();
   mLineLengths.clear();
   if (mExpression.byteLength() == 0)
      mResult = "";
   else
   {
      // The script may delete this control; it stays in memory until the hold lets go.
      SimObjectHold hold(this);
      // The expression becomes the right side of an assignment: $x runs as $guiConsoleTextCtrlTemp
      // = $x; and the assigned value comes back as the result.
      mResult = Con::evaluateScriptFormatted("$guiConsoleTextCtrlTemp = %s;", mExpression.chars());
      if (isDeleted())
         return;
      if (font)
         font->wrapText(mResult.chars(), kNoWidthLimit, mLineStarts, mLineLengths);
   }
   GFont* measure = mFont.getPointer();
   // With nothing to measure, the control keeps its last extent.
   if (mResult.byteLength() == 0 || !font || !measure)
      return;
   U32 widest = 0;
   for (U32 i = 0; i < mLineStarts.size(); i++)
      widest = std::max(widest, measure->textWidthN(mResult.chars() + mLineStarts[i], mLineLengths[i]));
   const Point2I textOffset = mProfile->mTextOffset;
   setExtent(Point2I(2 * textOffset.x + S32(widest),
                     S32(font->getHeight() * mLineStarts.size()) + 2 * textOffset.y));
}

void GuiConsoleTextCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (draw && mProfile)
   {
      const RectI rect(offset, getExtent());
      if (mProfile->mOpaque)
         draw->drawFilledRect(rect, mProfile->mFillColor);
      if (mProfile->mBorder != 0)
         drawProfileBorder(rect, mProfile);
      GFont* font = mProfile->font();
      if (mResult.byteLength() > 0 && font)
      {
         draw->setModulationColor(mProfile->fontColor());
         const Point2I textOffset = mProfile->mTextOffset;
         // Rows advance by the same font height that onPreRender used for the extent, so the last
         // line ends inside the control.
         for (U32 i = 0; i < mLineStarts.size(); i++)
            draw->drawTextBytes(
                font, Point2I(offset.x + textOffset.x, offset.y + S32(i * font->getHeight()) + textOffset.y),
                mResult.chars() + mLineStarts[i], mLineLengths[i], mProfile->mFontColors, 9, 0.0f);
      }
   }
   // Outside the test above, so children are rendered even when this control has no profile to
   // draw with.
   renderChildren(offset, updateRect);
}
