/*
 * Shows a colour swatch, strip or square and takes a colour from it by reading the drawn pixel
 * back. Mouse events and script calls move the selector through setSelectorPos, which stores the
 * point and raises mNeedsPick. The next onRender draws the box and reticle, lowers the flag and
 * calls pick, which fills mPickColor from the render target. The colour is therefore known only
 * after a render, and drawing has to come before reading. mBaseColor is the input colour, shown by
 * the swatch and the blend square.
 */
#include "gui/controls/guiColorPickerCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gl/glFunctions.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "math/mColorBytes.h"
#include "math/mathTypes.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(
    GuiColorPickerCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
    "A control that picks a colour from a palette, a hue strip, a blend square or an alpha ramp.");
DefineSimCreateExport(GuiColorPickerCtrl);
SIM_REF_TYPE(GuiColorPickerCtrl);
ConsoleDocClass(GuiColorPickerCtrl, "@brief Picks a colour from a palette, a hue strip, a blend square or an "
                                    "alpha ramp.\n\n@ingroup GuiCore");

namespace
{
const EngineEnumTable::Value kModeValues[] = {
    {GuiColorPickerCtrl::pPallet, "Pallete", ""},
    {GuiColorPickerCtrl::pHorizColorRange, "HorizColor", ""},
    {GuiColorPickerCtrl::pVertColorRange, "VertColor", ""},
    {GuiColorPickerCtrl::pHorizColorBrightnessRange, "HorizBrightnessColor", ""},
    {GuiColorPickerCtrl::pVertColorBrightnessRange, "VertBrightnessColor", ""},
    {GuiColorPickerCtrl::pBlendColorRange, "BlendColor", ""},
    {GuiColorPickerCtrl::pHorizAlphaRange, "HorizAlpha", ""},
    {GuiColorPickerCtrl::pVertAlphaRange, "VertAlpha", ""},
    {GuiColorPickerCtrl::pDropperBackground, "Dropper", ""},
};
// The count is written by hand and has to match the rows above.
const EngineEnumTable kModeTable = {9, kModeValues};

const EngineTypeInfo* engineTypeGuiColorPickMode()
{
   static EngineZeroedTypeInfo type("GuiColorPickMode", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "", EngineTypeInstantiable, nullptr, &kModeTable);
   return &type;
}
} // namespace

S32 TypeGuiColorPickMode = -1;
namespace
{
EnumConsoleType<S32> sModeType(&TypeGuiColorPickMode, "TypeGuiColorPickMode", engineTypeGuiColorPickMode());

// The last stop repeats the first, which closes the hue circle and lets each of the six bands run
// from stop i to stop i + 1.
const ColorI kHue[7] = {ColorI(255, 0, 0, 255),   ColorI(255, 0, 255, 255), ColorI(0, 0, 255, 255),
                        ColorI(0, 255, 255, 255), ColorI(0, 255, 0, 255),   ColorI(255, 255, 0, 255),
                        ColorI(255, 0, 0, 255)};
const ColorF kWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Not interchangeable with clear black: colour is interpolated along with alpha, so a white layer
// fading to clear black would turn grey on the way.
const ColorF kClearWhite(1.0f, 1.0f, 1.0f, 0.0f);
const ColorF kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const ColorF kClearBlack(0.0f, 0.0f, 0.0f, 0.0f);
const ColorI kSelector(255, 255, 255, 191);

/// The draw utility's queued draws go first, so that the immediate primitives land above them.
void flushQueued(GFXDevice* device)
{
   device->drawUtilOnDemand()->flushQueuedDraws();
}

// Corners go clockwise from the top left, c1 to c4, so the fan fills the rectangle as two
// triangles that share the diagonal from c1 to c3.
void fan(F32 left, F32 top, F32 right, F32 bottom, const ColorF& c1, const ColorF& c2, const ColorF& c3,
         const ColorF& c4)
{
   ImmediatePrim::start(GFXTriangleFan, 4);
   ImmediatePrim::setColor4f(c1.red, c1.green, c1.blue, c1.alpha);
   ImmediatePrim::addVertex2f(left, top);
   ImmediatePrim::setColor4f(c2.red, c2.green, c2.blue, c2.alpha);
   ImmediatePrim::addVertex2f(right, top);
   ImmediatePrim::setColor4f(c3.red, c3.green, c3.blue, c3.alpha);
   ImmediatePrim::addVertex2f(right, bottom);
   ImmediatePrim::setColor4f(c4.red, c4.green, c4.blue, c4.alpha);
   ImmediatePrim::addVertex2f(left, bottom);
   ImmediatePrim::finish();
}

ColorF hueColor(U32 index)
{
   return ColorF(kHue[index].red / 255.0f, kHue[index].green / 255.0f, kHue[index].blue / 255.0f, 1.0f);
}

void drawHueBands(const RectI& r, bool vertical)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   flushQueued(device);
   device->applyStateBlock(GuiColorPickerCtrl::blendState());
   // Whole-pixel bands keep the seams on pixel edges. A strip 139 pixels wide gives (139 + 4) / 6
   // = 23.8, so 23 per band, and the six bands cover 138 pixels.
   const F32 step = std::floor(F32((vertical ? r.extent.y : r.extent.x) + 4) / 6.0f);
   for (U32 i = 0; i < 6; i++)
   {
      const ColorF a = hueColor(i), b = hueColor(i + 1);
      if (vertical)
      {
         const F32 top = F32(r.point.y) + F32(i) * step;
         fan(F32(r.point.x), top, F32(r.point.x + r.extent.x + 4), top + step, a, a, b, b);
      }
      else
      {
         const F32 left = F32(r.point.x) + F32(i) * step;
         fan(left, F32(r.point.y), left + step, F32(r.point.y + r.extent.y + 4), a, b, b, a);
      }
   }
}
} // namespace

void guiDrawBlendBox(const RectI& bounds, const ColorF& c1, const ColorF& c2, const ColorF& c3,
                     const ColorF& c4)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   flushQueued(device);
   device->applyStateBlock(GuiColorPickerCtrl::blendState());
   const F32 l = F32(bounds.point.x), t = F32(bounds.point.y);
   const F32 r = F32(bounds.point.x + bounds.extent.x), b = F32(bounds.point.y + bounds.extent.y);
   // One fan interpolates within two separate triangles and cannot mix four corners evenly, so
   // this square is layered: flat c2, then white fading out to the right, then black fading in
   // downwards. At the centre of a magenta (1, 0, 1) square, half white gives (1, 0.5, 1) and half
   // black over that gives (0.5, 0.25, 0.5).
   if (c1 == kWhite && c3 == kClearBlack && c4 == kBlack)
   {
      fan(l, t, r, b, c2, c2, c2, c2);
      fan(l, t, r, b, kWhite, kClearWhite, kClearWhite, kWhite);
      fan(l, t, r, b, kClearBlack, kClearBlack, kBlack, kBlack);
      return;
   }
   fan(l, t, r, b, c1, c2, c3, c4);
}

GFXStateBlock* GuiColorPickerCtrl::blendState()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return nullptr;
   // The device keeps one block per description for its life.
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   // The boxes are flat and layered by draw order alone, so depth must neither reject a later
   // layer nor be written by an earlier one.
   desc.setDepthTest(false, false);
   desc.setCulling(GFXCullNone);
   return device->stateBlockFor(desc).get();
}

bool GuiColorPickerCtrl::readScreenPixel(const GuiControl* control, const Point2I& canvasPoint, ColorI& out)
{
   GFXDevice* device = GFXDevice::get();
   GuiCanvas* root = control->getRoot();
   // The readback uses OpenGL calls, so another adapter fails here, as does a control without a
   // canvas; 'out' is then left untouched.
   if (!device || !root || device->adapterKind() != OpenGL)
      return false;
   // Between frames the pick reads the window's last frame; inside one, the target being drawn.
   if (device->isInScene())
      flushQueued(device);
   else if (PlatformWindow* window = root->platformWindow())
   {
      if (GFXWindowTarget* windowTarget = window->gfxTarget())
         device->bindRenderTarget(windowTarget);
   }
   device->flushRenderTarget();
   GFXTarget* target = device->activeRenderTarget();
   if (!target)
      return false;
   const Point2I size = target->targetSize();
   const Point2I extent = root->getExtent();
   if (size.x <= 0 || size.y <= 0 || extent.x <= 0 || extent.y <= 0)
      return false;
   // GUI units to target pixels (they differ under a GUI scale); OpenGL counts rows from the bottom.
   const S32 x = S32(std::floor(F64(canvasPoint.x) * size.x / extent.x));
   // With an 800 x 600 canvas on a 1600 x 1200 target, point (10, 20) becomes pixel (20, 40), read
   // as row 1200 - 1 - 40 = 1159. Flooring matters below zero: -0.5 becomes -1 and is rejected,
   // where truncation would give 0.
   const S32 y = S32(std::floor(F64(canvasPoint.y) * size.y / extent.y));
   if (x < 0 || y < 0 || x >= size.x || y >= size.y)
      return false;
   U8 pixel[4] = {0, 0, 0, 255};
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glReadPixels(x, size.y - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
   out = ColorI(pixel[0], pixel[1], pixel[2], 255);
   return true;
}

// --- the control -----------------------------------------------------------------------------------------

GuiColorPickerCtrl::GuiColorPickerCtrl()
{
   mActive = true;
   mExtent.set(140, 30);
}

void GuiColorPickerCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiColorPickerCtrl);
   beginFieldGroup("ColorPicker");
   registerField("baseColor", TypeColorF, Offset(mBaseColor, GuiColorPickerCtrl));
   registerField("pickColor", TypeColorF, Offset(mPickColor, GuiColorPickerCtrl));
   registerField("selectorGap", TypeS32, Offset(mSelectorGap, GuiColorPickerCtrl));
   registerField("displayMode", TypeGuiColorPickMode, Offset(mDisplayMode, GuiColorPickerCtrl));
   registerField("actionOnMove", TypeBool, Offset(mActionOnMove, GuiColorPickerCtrl));
   registerField("showReticle", TypeBool, Offset(mShowReticle, GuiColorPickerCtrl));
   endFieldGroup("ColorPicker");
   Parent::initPersistFields();
}

const char* GuiColorPickerCtrl::getValue()
{
   static char buffer[256];
   // The swatch reports the colour it shows, the other modes the colour last picked. setValue
   // writes mBaseColor in every mode, so outside the swatch the value set is not the value read
   // back.
   const ColorF& color = mDisplayMode == pPallet ? mBaseColor : mPickColor;
   std::snprintf(buffer, sizeof(buffer), "%f %f %f %f", F64(color.red), F64(color.green), F64(color.blue),
                 F64(color.alpha));
   return buffer;
}

void GuiColorPickerCtrl::setValue(const char* value)
{
   // Channels the text leaves out keep their colour.
   F32 r = mBaseColor.red, g = mBaseColor.green, b = mBaseColor.blue, a = mBaseColor.alpha;
   // Parsing stops at the first channel that does not read as a number: "0.5 0.25" on the default
   // (1, 0, 1, 1) gives (0.5, 0.25, 1, 1). A null value changes nothing.
   if (value)
      std::sscanf(value, "%f %f %f %f", &r, &g, &b, &a);
   mBaseColor = ColorF(r, g, b, a);
}

void GuiColorPickerCtrl::setSelectorPos(const Point2I& point)
{
   const bool dropper = mDisplayMode == pDropperBackground;
   // A 140 x 30 control accepts x from 1 to 137 and y from 1 to 28; the dropper accepts its full
   // extent from 0. Points outside are clamped, so (200, -5) becomes (137, 1).
   const RectI area = dropper ? RectI(0, 0, mExtent.x, mExtent.y) : RectI(1, 1, mExtent.x - 3, mExtent.y - 2);
   Point2I p = point;
   if (!(p.x >= area.point.x && p.x < area.point.x + area.extent.x && p.y >= area.point.y &&
         p.y < area.point.y + area.extent.y))
   {
      p.x = std::max(area.point.x, std::min(p.x, area.point.x + area.extent.x - 1));
      p.y = std::max(area.point.y, std::min(p.y, area.point.y + area.extent.y - 1));
   }
   mSelectorPoint = p;
   // Several moves between two renders cost one readback, because they only raise the same flag.
   mNeedsPick = true;
   requestRedraw();
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiColorPickerCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive || mDisplayMode == pDropperBackground)
      return;
   // onAction can run script that deletes this control. The hold keeps the memory valid, and the
   // isDeleted test stops further work on it.
   SimObjectHold hold(this);
   lockMouse();
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   // Runs before the selector moves, so a handler still sees the earlier picked colour; the one
   // under this click comes with the next render.
   onAction();
   if (isDeleted())
      return;
   if (mDisplayMode != pPallet)
      setSelectorPos(toLocalPoint(event.mousePoint));
   mMouseHeld = true;
}

void GuiColorPickerCtrl::onMouseDragged(const GuiInputEvent& event)
{
   // mMouseHeld limits the strips and squares to drags that began with a press here. The dropper
   // never sets it and is admitted by its mode.
   if (mActive && (mMouseHeld || mDisplayMode == pDropperBackground) && mDisplayMode != pPallet)
      setSelectorPos(toLocalPoint(event.mousePoint));
   // With mActionOnMove set, pick reports through onAction instead, once the new colour has been
   // read.
   if (!mActionOnMove)
      runAltCommand();
}

void GuiColorPickerCtrl::onMouseMove(const GuiInputEvent& event)
{
   if (mActive && mDisplayMode == pDropperBackground)
      setSelectorPos(toLocalPoint(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseEnter(const GuiInputEvent&)
{
   mHovered = true;
}

void GuiColorPickerCtrl::onMouseLeave(const GuiInputEvent&)
{
   mHovered = false;
}

void GuiColorPickerCtrl::onMouseUp(const GuiInputEvent&)
{
   SimObjectHold hold(this);
   if (mActive)
   {
      if (mDisplayMode != pDropperBackground)
         mMouseHeld = false;
      else
         runAltCommand();
   }
   // Outside the mActive test, so that a control made inactive during a press still gives up the
   // mouse lock.
   if (!isDeleted())
      unlockMouse();
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiColorPickerCtrl::drawSelector(const RectI& p, const Point2I& s, bool vertical)
{
   GFXDevice* device = GFXDevice::get();
   if (!mShowReticle || !device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // The default gap of 1 gives g = 2: with s.y = 20, a vertical line stops at 17 and resumes at
   // 22. This keeps the translucent white off the pixel at s, which pick reads after the reticle
   // is drawn.
   const S32 g = 2 * S32(S16(mSelectorGap));
   if (vertical)
   {
      if (s.y != p.point.y + 1)
         draw->drawLine2F(F32(s.x), F32(p.point.y), F32(s.x), F32(s.y - g - 1), kSelector);
      if (s.y != p.point.y + p.extent.y)
         draw->drawLine2F(F32(s.x), F32(s.y + g), F32(s.x), F32(p.point.y + p.extent.y), kSelector);
   }
   else
   {
      if (s.x != p.point.x)
         draw->drawLine2F(F32(p.point.x), F32(s.y - 1), F32(s.x - g), F32(s.y - 1), kSelector);
      if (s.x != p.point.x + p.extent.x)
         draw->drawLine2F(F32(s.x + g), F32(s.y - 1), F32(p.point.x + p.extent.x), F32(s.y - 1), kSelector);
   }
}

void GuiColorPickerCtrl::renderColorBox(const RectI& bounds)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const RectI p(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 1, bounds.extent.y - 1);
   if (mProfile && mProfile->mBorder != 0)
      draw->drawRectOutline(bounds, mProfile->mBorderColor);
   // This is the pixel that pick reads: control position plus selector plus one. The two sums have
   // to change together.
   const Point2I s(bounds.point.x + mSelectorPoint.x + 1, bounds.point.y + mSelectorPoint.y + 1);
   switch (mDisplayMode)
   {
   case pHorizColorRange:
      drawHueBands(p, false);
      drawSelector(p, s, true);
      break;
   case pVertColorRange:
      drawHueBands(p, true);
      drawSelector(p, s, false);
      break;
   case pHorizColorBrightnessRange:
   {
      drawHueBands(p, false);
      const RectI box(p.point.x, p.point.y + 1, p.extent.x, p.extent.y - 2);
      guiDrawBlendBox(box, kClearBlack, kClearBlack, kBlack, kBlack);
      // Closes the bottom in solid black. In a control 30 high at y = 0, the overlay spans rows 2
      // to 28 and this strip rows 28 and 29; the lowest selector, y = 28, reads row 29.
      draw->drawRectOutline(RectI(box.point.x, box.point.y + box.extent.y - 1, box.extent.x, 2),
                            ColorI(0, 0, 0, 255));
      drawSelector(p, s, false);
      drawSelector(p, s, true);
      break;
   }
   case pVertColorBrightnessRange:
      drawHueBands(p, true);
      guiDrawBlendBox(p, kClearBlack, kBlack, kBlack, kClearBlack);
      drawSelector(p, s, false);
      drawSelector(p, s, true);
      break;
   case pBlendColorRange:
      guiDrawBlendBox(p, kWhite, mBaseColor, kClearBlack, kBlack);
      drawSelector(p, s, false);
      drawSelector(p, s, true);
      break;
   case pHorizAlphaRange:
      // The ramp is opaque, so the grey level carries the position: the middle picks about 0.5 in
      // red, green and blue, with alpha still 1.
      guiDrawBlendBox(p, kBlack, kWhite, kWhite, kBlack);
      drawSelector(p, s, true);
      break;
   case pVertAlphaRange:
      guiDrawBlendBox(p, kBlack, kBlack, kWhite, kWhite);
      drawSelector(p, s, false);
      break;
   // No box is drawn, so the pixel read is the one left by whatever was rendered before this
   // control.
   case pDropperBackground:
      break;
   default:
      draw->drawFilledRect(p, mColorToBytes(mBaseColor));
      break;
   }
}

void GuiColorPickerCtrl::pick(const Point2I& offset)
{
   ColorI pixel;
   // A point the target cannot give keeps the colour picked before.
   if (!readScreenPixel(this, offset + mSelectorPoint + Point2I(1, 1), pixel))
      return;
   // Alpha is fixed at 1, because the readback carries no alpha of its own.
   mPickColor = ColorF(pixel.red / 255.0f, pixel.green / 255.0f, pixel.blue / 255.0f, 1.0f);
   if (mActionOnMove)
      onAction();
}

void GuiColorPickerCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   SimObjectHold hold(this);
   renderColorBox(RectI(offset, mExtent));
   if (mNeedsPick)
   {
      // Lowered before the pick, because its onAction may call setSelectorPos and ask for another;
      // clearing the flag afterwards would lose that request.
      mNeedsPick = false;
      if (mDisplayMode != pPallet)
         pick(offset);
      if (isDeleted())
         return;
   }
   // Children come after the pick, so that they do not cover the box while it is read.
   renderChildren(offset, updateRect);
}

// clang-format off
DefineSimMethod(GuiColorPickerCtrl, getSelectorPos, const char*, (), , 2, 2,
   "The selector's position as \"x y\" in the control's own pixels.")
{
   // Shared by all pickers: the text holds until the next call. Two 32-bit numbers, a space and
   // the terminator need at most 24 bytes.
   static char buffer[32];
   const Point2I& point = object->getSelectorPos();
   std::snprintf(buffer, sizeof(buffer), "%d %d", point.x, point.y);
   return buffer;
}

DefineSimMethod(GuiColorPickerCtrl, setSelectorPos, void, (Point2I newPos), , 3, 3,
   "Moves the selector to \"x y\" in the control's own pixels, held inside the picking area; the "
   "colour under it is picked at the next render.")
{
   object->setSelectorPos(newPos);
}

DefineSimMethod(GuiColorPickerCtrl, updateColor, void, (), , 2, 2,
   "Picks the colour under the selector again at the next render.")
{
   object->updateColor();
}
// clang-format on
