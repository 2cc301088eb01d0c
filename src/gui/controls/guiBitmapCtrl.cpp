/*
 * A picture is loaded by name or handed over as a texture, then drawn each frame by one of several
 * layouts. A name set during sleep is loaded by onWake, and onSleep releases textures that came
 * from files. Each frame, beginPictureRender sets the transition clock, sampleTransition derives
 * the alpha values from it, and pictureColour picks the tint; this order matters, as each step
 * reads what the one before stored. The layout itself is computed apart from drawing:
 * visitPlacements hands out rectangles and a callback draws them. A transition with a width scale
 * curve takes the zoom path instead.
 */
#include "gui/controls/guiBitmapCtrl.h"

#include "app/gameInterface.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simEvents.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"
#include "util/valueTicker.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiBitmapCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Images",
                         "A control that displays a single, static image from a file.\n"
                         "The bitmap can either be tiled or stretched inside the control.");
DefineSimCreateExport(GuiBitmapCtrl);
SIM_REF_TYPE(GuiBitmapCtrl);

ConsoleDocClass(GuiBitmapCtrl, "@brief A control that shows one picture.\n\n@ingroup GuiImages");

namespace
{
// The name is a marker, not a file: setBitmap does not try to load it and onSleep keeps the
// texture that goes with it.
bool isTexHandleName(const String& name)
{
   return strcasecmp(name.chars(), "texhandle") == 0;
}

/// Channels of the transition that move the zoom window.
enum
{
   // Only the presence of this curve is tested; its values are not sampled here.
   ChannelZoomLift = 12,
};

using RectMath::finiteRect;

/// Draws one placement of the picture handed over as the context.
void drawPlacement(const GuiBitmapCtrl::Placement& p, void* context)
{
   // The context must be the texture pointer that onRender passes to visitPlacements, as the cast
   // cannot check it.
   GFXTextureObject* texture = static_cast<GFXTextureObject*>(context);
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   const RectI destination(S32(p.destination.point.x), S32(p.destination.point.y),
                           S32(p.destination.extent.x), S32(p.destination.extent.y));
   const RectI source(S32(p.source.point.x), S32(p.source.point.y), S32(p.source.extent.x),
                      S32(p.source.extent.y));
   // Only the plain stretch leaves wrap off, and its source is the whole picture, so that call
   // needs no source rectangle.
   if (p.wrap)
      draw->drawTexturePartStretched(texture, destination, source, 0, GFXTextureFilterLinear, true);
   else
      draw->drawTextureStretched(texture, destination, 0, GFXTextureFilterLinear, false);
}

/// A float truncated towards zero, or false when it does not fit an S32.
bool truncated(F64 value, S32& out)
{
   // Converting a float outside the integer range is undefined in C++, so such values and NaN are
   // refused first. 2147483647.5 still passes and gives 2147483647.
   if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0)
      return false;
   out = S32(value);
   return true;
}
} // namespace

GuiBitmapCtrl::GuiBitmapCtrl() = default;

GuiBitmapCtrl::~GuiBitmapCtrl()
{
   mTextureObject = nullptr;
}

bool GuiBitmapCtrl::setBitmapField(void* object, void*, const char*, const char* value)
{
   // Writing the field goes through the virtual setBitmap, so an awake control changes its picture
   // at once; its size stays as it is.
   static_cast<GuiBitmapCtrl*>(object)->setBitmap(value ? value : "", false);
   return false;
}

void GuiBitmapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiBitmapCtrl);
   beginFieldGroup("Bitmap");
   registerFieldWithAccessors("bitmap", TypeImageFilename, Offset(mBitmapName, GuiBitmapCtrl), setBitmapField,
                              defaultFieldGetFn, "The bitmap file to display in the control.");
   // When several layout flags are set, wrap wins over centered, centered over both stretch flags,
   // and the cutting stretch over the one without cutting.
   registerField("wrap", TypeBool, Offset(mWrap, GuiBitmapCtrl),
                 "If true, the bitmap is tiled inside the control rather than stretched to fit.");
   registerField("centered", TypeBool, Offset(mCentered, GuiBitmapCtrl));
   registerField("mStretchKeepAssRatioCut", TypeBool, Offset(mStretchKeepAssRatioCut, GuiBitmapCtrl));
   registerField("mStretchKeepAssRatioNoCut", TypeBool, Offset(mStretchKeepAssRatioNoCut, GuiBitmapCtrl));
   endFieldGroup("Bitmap");
   Parent::initPersistFields();
}

// --- the picture -----------------------------------------------------------------------------------------

void GuiBitmapCtrl::setBitmap(const char* name, bool resize)
{
   const String wanted(name ? name : "");
   // The comparison ignores case. A repeated name returns here even with resize set, but only
   // while a texture is held; without one the same name goes on to load, which is how onWake
   // brings the picture back.
   if (mTextureObject && strcasecmp(wanted.chars(), mBitmapName.chars()) == 0)
      return;
   mBitmapName = wanted;
   if (!mAwake)
      return;
   if (mBitmapName.byteLength() == 0)
      mTextureObject = nullptr;
   else if (!isTexHandleName(mBitmapName))
   {
      // A failed load leaves no texture, and the control then draws only its children.
      if (!mTextureObject.assignFromFile(mBitmapName, &GFXDefaultGUIProfile,
                                         "GuiBitmapCtrl::setBitmap() - mTextureObject (line 157)"))
         mTextureObject = nullptr;
   }
   if (mTextureObject && resize)
      sizeToPicture();
   requestRedraw();
}

void GuiBitmapCtrl::setBitmapHandle(GFXTexHandle texture, bool resize)
{
   mTextureObject = texture;
   // Marks the texture as one that no file name can bring back.
   mBitmapName = "texhandle";
   if (mTextureObject && resize)
      sizeToPicture();
}

void GuiBitmapCtrl::sizeToPicture()
{
   // Both sides from the image size: a handle texture may be padded beyond its picture.
   const Point2I size = mUseOverrideImageSize ? mOverrideImageSize
                                              : Point2I(S32(mTextureObject->getBitmapSize().x),
                                                        S32(mTextureObject->getBitmapSize().y));
   setExtent(size);
   updateSizing();
}

void GuiBitmapCtrl::updateSizing()
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   const RectI parentRect(mPosition, parent->getExtent());
   // Both arguments are the same rectangle, so the call reports a parent whose size has not
   // changed.
   onParentResized(parentRect, parentRect);
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   if (mTextureObject)
   {
      x += S32(mTextureObject->getWidth() / 2);
      y += S32(mTextureObject->getHeight() / 2);
   }
   // The remainder of a negative number is negative in C++, hence the second step: with a texture
   // 64 wide, x = -50 becomes -18 and then 238. The result is never negative, which the unsigned
   // casts in visitPlacements rely on.
   auto wrap256 = [](S32 value) { return ((value % 256) + 256) % 256; };
   mBitmapOffset.set(wrap256(x), wrap256(y));
}

// --- opacity and tints -----------------------------------------------------------------------------------

void GuiBitmapCtrl::assignTicker(const char* fieldName, bool hideWhenDone)
{
   ValueTicker<float>* ticker = Game::addValueTicker(fieldName);
   mHideWhenTickerDone = hideWhenDone;
   // The old ticker must be released before the pointer is overwritten; the other way round the
   // new one would be released and the old one lost.
   removeTicker();
   mTicker = ticker;
}

void GuiBitmapCtrl::removeTicker()
{
   Game::releaseValueTicker(mTicker);
}

void GuiBitmapCtrl::defineSpecialColour(const char* text)
{
   mUseSpecialColour = true;
   // Parsing stops at the first part that is not a number, and the remaining components keep their
   // values: "0.5 0.2" changes only red and green. The tint is switched on in either case.
   std::sscanf(text ? text : "", "%f %f %f %f", &mSpecialColour.red, &mSpecialColour.green,
               &mSpecialColour.blue, &mSpecialColour.alpha);
}

void GuiBitmapCtrl::setOverrideImageSize(bool enable, const Point2I& size)
{
   // Only stored here; the size is used the next time the control sizes itself to its picture.
   mUseOverrideImageSize = enable;
   mOverrideImageSize = size;
}

ColorF GuiBitmapCtrl::pictureColour(F32 curveAlpha, bool hasTransition)
{
   // The ticker is read only while the match that made it lives.
   if (mTicker && Game::matchRunning())
      return ColorF(1.0f, 1.0f, 1.0f, mTicker->value() * mAlpha);
   // Anything above -1 counts as an override, including 0, which makes the picture fully
   // transparent.
   if (mOverrideAlpha > -1.0f)
      return ColorF(1.0f, 1.0f, 1.0f, mOverrideAlpha);
   if (mUseSpecialColour)
      return mSpecialColour;
   // Modes outside 1 to 4, the default -1 among them, fall through to the untinted case.
   if (mSpecialBitmapMode >= 1 && mSpecialBitmapMode <= 4)
   {
      const S32 activeTeam = Game::activeTeam(0);
      // Mode 2 needs no branch, as it simply leaves this false. In mode 4 with team 1 active the
      // test for team 2 fails, so team 2's colour is returned. If the active team is neither 1 nor
      // 2, modes 3 and 4 both give team 2's colour.
      bool teamOne = mSpecialBitmapMode == 1;
      if (mSpecialBitmapMode == 3)
         teamOne = activeTeam == 1;
      else if (mSpecialBitmapMode == 4)
         teamOne = activeTeam == 2;
      return teamOne ? Game::team1HudColour() : Game::team2HudColour();
   }
   return ColorF(1.0f, 1.0f, 1.0f, hasTransition ? curveAlpha : mAlpha);
}

// --- lifecycle -------------------------------------------------------------------------------------------

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // A separate copy, so the pointer handed over stays valid while setBitmap reassigns the member.
   // The call follows the parent's wake because setBitmap loads nothing until mAwake is set.
   const String name = mBitmapName;
   setBitmap(name.chars(), false);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   // A file picture can be loaded again by name on the next wake; a handed over texture cannot, so
   // it is kept.
   if (!isTexHandleName(mBitmapName))
      mTextureObject = nullptr;
   Parent::onSleep();
}

void GuiBitmapCtrl::onRemove()
{
   removeTicker();
   Parent::onRemove();
}

void GuiBitmapCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Only a control with both sides zero takes the picture's size; one of 0 by 20 is left alone.
   if (!mWrap && mExtent.x == 0 && mExtent.y == 0 && mTextureObject)
      setExtent(mUseOverrideImageSize ? mOverrideImageSize
                                      : Point2I(S32(mTextureObject->getBitmapSize().x),
                                                S32(mTextureObject->getBitmapSize().y)));
}

// --- drawing ---------------------------------------------------------------------------------------------

Vector<GuiBitmapCtrl::Placement> GuiBitmapCtrl::placements(const Point2I& imageSize, const RectI& rect) const
{
   Vector<Placement> out;
   // A lambda without captures converts to the plain function pointer the visitor needs, so the
   // list travels through the context.
   visitPlacements(
       imageSize, rect,
       [](const Placement& placement, void* context)
       { static_cast<Vector<Placement>*>(context)->push_back(placement); },
       &out);
   return out;
}

void GuiBitmapCtrl::visitPlacements(const Point2I& imageSize, const RectI& rect, PlacementVisitor visit,
                                    void* context) const
{
   // A picture or a control without area draws nothing: every mode divides by these sides.
   if (imageSize.x <= 0 || imageSize.y <= 0 || rect.extent.x <= 0 || rect.extent.y <= 0)
      return;
   const S32 bw = imageSize.x, bh = imageSize.y, w = rect.extent.x, h = rect.extent.y;
   const RectF whole(0.0f, 0.0f, F32(bw), F32(bh));

   if (mWrap)
   {
      // Reduces the offset to less than one tile: 200 with a picture 64 wide gives a shift of 8.
      const S32 shiftX = S32(U32(mBitmapOffset.x) % U32(bw));
      const S32 shiftY = S32(U32(mBitmapOffset.y) % U32(bh));
      // The extra row and column make up for the shift, which moves the tiles up and left by at
      // most one pixel less than a tile. A control 100 wide with tiles of 64 gives 2.56 columns,
      // so three are drawn.
      const F32 rows = F32(h) / F32(bh) + 1.0f;
      const F32 columns = F32(w) / F32(bw) + 1.0f;
      for (S32 y = 0; F32(y) < rows; y++)
         for (S32 x = 0; F32(x) < columns; x++)
         {
            Placement tile;
            tile.destination = RectF(F32(rect.point.x + x * bw - shiftX), F32(rect.point.y + y * bh - shiftY),
                                     F32(bw), F32(bh));
            tile.source = whole;
            tile.wrap = true;
            visit(tile, context);
         }
      return;
   }
   if (mCentered)
   {
      Placement centred;
      // The start is cut to a whole pixel: a picture 31 wide in a control 100 wide at x = 10
      // starts at 44.5, so at 44. A picture larger than the control begins before its edge and
      // runs past the other side.
      centred.destination = RectF(F32(S32(F64(w) * 0.5 + rect.point.x - F64(bw) * 0.5)),
                                  F32(S32(F64(h) * 0.5 + rect.point.y - F64(bh) * 0.5)), F32(bw), F32(bh));
      centred.source = whole;
      centred.wrap = true;
      visit(centred, context);
      return;
   }
   Placement fit;
   fit.destination = RectF(F32(rect.point.x), F32(rect.point.y), F32(w), F32(h));
   fit.source = whole;
   // Width over height of the picture and of the control; which one is larger decides the side
   // that is cropped or gets margins.
   const F32 ia = F32(bw) / F32(bh);
   const F32 ca = F32(w) / F32(h);
   if ((!mStretchKeepAssRatioCut && !mStretchKeepAssRatioNoCut) || ia == ca)
   {
      visit(fit, context);
      return;
   }
   // Makes drawPlacement use the call that honours the source rectangle, which the cropping below
   // narrows.
   fit.wrap = true;
   S32 a = 0, b = 0;
   if (mStretchKeepAssRatioCut)
   {
      if (ia > ca)
      {
         // The picture is relatively wider, so its sides are cropped. For 200x100 in a 100x100
         // control c is 100, so columns 50 to 149 are shown.
         const F32 c = (1.0f - F32(w) / (F32(h) / F32(bh) * F32(bw))) * F32(bw);
         if (!truncated(c * 0.5f, a) || !truncated(F32(bw) - c, b))
            return;
         fit.source.point.x = F32(a);
         fit.source.extent.x = F32(b);
      }
      else
      {
         // Here the top and bottom are cropped: 100x200 in a 100x100 control shows rows 50 to 149.
         const F32 c = (1.0f - F32(h) / (F32(w) / F32(bw) * F32(bh))) * F32(bh);
         if (!truncated(c * 0.5f, a) || !truncated(F32(bh) - c, b))
            return;
         fit.source.point.y = F32(a);
         fit.source.extent.y = F32(b);
      }
   }
   else if (ca > ia)
   {
      // The control is relatively wider, so m is the total margin left and right. A 100x100
      // picture in a 200x100 control at x = 10 gives m = 100, a start of 60 and a width of 100.
      const F32 m = (1.0f - (F32(h) / F32(bh) * F32(bw)) / F32(w)) * F32(w);
      if (!truncated(m * 0.5f + F32(rect.point.x), a) || !truncated(F32(w) - m, b))
         return;
      fit.destination.point.x = F32(a);
      fit.destination.extent.x = F32(b);
   }
   else
   {
      // The same with margins above and below. If a result does not fit an integer, nothing is
      // drawn.
      const F32 m = (1.0f - (F32(w) / F32(bw) * F32(bh)) / F32(h)) * F32(h);
      if (!truncated(m * 0.5f + F32(rect.point.y), a) || !truncated(F32(h) - m, b))
         return;
      fit.destination.point.y = F32(a);
      fit.destination.extent.y = F32(b);
   }
   visit(fit, context);
   return;
}

// Needs a current transition, which it uses unchecked; onRender calls it only after finding a
// width scale curve.
GuiBitmapCtrl::Placement GuiBitmapCtrl::zoomPlacement(const RectI& rect) const
{
   Transition* transition = currentTransition();
   const F32 tw = mTextureObject ? F32(mTextureObject->getWidth()) : 0.0f;
   const F32 th = mTextureObject ? F32(mTextureObject->getHeight()) : 0.0f;
   const F32 s = transition->sample(Transition::ChannelWidthScale, mTransitionElapsed, 1.0f);
   const F32 u = transition->sample(Transition::ChannelOffsetX, mTransitionElapsed, 1.0f);
   const F32 v = transition->sample(Transition::ChannelOffsetY, mTransitionElapsed, 1.0f);
   Placement zoom;
   // A square window of the picture read from its bottom edge upwards.
   zoom.source = RectF(tw * u, th * (v + s), tw * s, -th * s);
   // The longer side is used for both directions, so the square spans the control. At 640x480 it
   // is 640 high, and the lift below raises it by 80, leaving 80 over at top and bottom.
   const F32 side = F32(rect.extent.x > rect.extent.y ? rect.extent.x : rect.extent.y);
   F64 top = F64(rect.point.y);
   if (transition->channel(ChannelZoomLift))
      top -= F64(rect.extent.x - rect.extent.y) * 0.5;
   zoom.destination = RectF(F32(rect.point.x), F32(top), side, side);
   zoom.wrap = true;
   return zoom;
}

GFXDrawUtil* GuiBitmapCtrl::beginPictureRender(const Point2I& offset, const RectI& updateRect)
{
   // Set once per frame, so that every curve is sampled at the same moment.
   mTransitionElapsed = S32(Sim::currentTime()) - mWakeTime;
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!mTextureObject || !draw)
   {
      renderChildren(offset, updateRect);
      if (draw)
         draw->resetModulationColor();
      return nullptr;
   }
   draw->resetModulationColor();
   return draw;
}

GuiBitmapCtrl::TransitionFrame GuiBitmapCtrl::sampleTransition()
{
   GuiControl* parent = getParent();
   const F32 parentAlpha = parent ? parent->getAlpha() : 1.0f;
   TransitionFrame frame;
   frame.transition = currentTransition();
   // Recomputed each frame from the parent, so fading does not build up: a parent at 0.5 and a
   // curve at 0.5 give 0.25. The curve's own value is kept apart in the frame.
   mAlpha = parentAlpha;
   if (Transition* transition = frame.transition)
   {
      frame.curveAlpha = transition->sample(Transition::ChannelAlpha, mTransitionElapsed, 1.0f);
      mAlpha = frame.curveAlpha * parentAlpha;
      // A curve of continuous values is used as a switch here, on above one half.
      frame.drawChildren = transition->sample(Transition::ChannelVisibility, mTransitionElapsed, 1.0f) > 0.5f;
      // Hiding needs a finished alpha curve that ended near zero, so a fade in never hides the
      // control.
      frame.hide = transition->hideWhenFinished() && frame.curveAlpha < 0.1f &&
                   transition->channelFinished(Transition::ChannelAlpha, mTransitionElapsed);
   }
   return frame;
}

void GuiBitmapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDrawUtil* draw = beginPictureRender(offset, updateRect);
   if (!draw)
      return;
   const TransitionFrame frame = sampleTransition();
   Transition* transition = frame.transition;
   const F32 curveAlpha = frame.curveAlpha;

   // Must come after sampleTransition, since the ticker and the plain case multiply or use the
   // alpha it just set.
   draw->setModulationColorF(pictureColour(curveAlpha, transition != nullptr));
   // The control is hidden for later frames; the rest of this one is still drawn.
   if (mTicker && Game::matchRunning() && mTicker->finished && mHideWhenTickerDone)
      setVisible(false);

   const RectI rect(offset, mExtent);
   if (transition && transition->channel(Transition::ChannelWidthScale))
   {
      // Replaces the colour chosen above, so tints, overrides and tickers do not affect the zoom
      // window.
      draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, curveAlpha));
      const Placement zoom = zoomPlacement(rect);
      if (finiteRect(zoom.destination) && finiteRect(zoom.source) && zoom.destination.extent.x > 0.0f)
         draw->drawTextureRegionCore(mTextureObject, zoom.destination, zoom.source, 0, GFXTextureFilterLinear,
                                     true);
   }
   else
   {
      // The picture's own size, not the texture's, which may be padded.
      const Point2I image(S32(mTextureObject->getBitmapSize().x), S32(mTextureObject->getBitmapSize().y));
      visitPlacements(image, rect, drawPlacement, mTextureObject.get());
   }

   // Keeps the picture's tint from colouring the children.
   draw->resetModulationColor();
   if (frame.drawChildren)
      renderChildren(offset, updateRect);
   draw->resetModulationColor();
   // Left until the end, so that the last frame is drawn complete.
   if (frame.hide)
      setVisible(false);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 4,
   "(string file, bool resize = false) Shows the picture in the file, a path relative to the running "
   "script allowed; with resize the control takes the picture's size. While the control sleeps only "
   "the name is kept: the picture loads when it wakes, without resizing.\n\n")
{
   char path[1024];
   Con::expandRelativeScriptPath(path, sizeof(path), argv[2]);
   // The first two entries of argv are the method and the object, so script arguments start at
   // index 2 and the optional one is present only when argc exceeds 3.
   object->setBitmap(path, argc > 3 && Con::textToBool(argv[3]));
}

DefineSimMethod(GuiBitmapCtrl, setValue, void, ( S32 x, S32 y ), , 4, 4,
   "Shifts a tiled picture, counted from the picture's centre and wrapped to 0-255 pixels.\n"
   "@param x The horizontal shift.\n@param y The vertical shift.\n")
{
   object->setValue(x, y);
}

ConsoleMethod(GuiBitmapCtrl, assignTicker, void, 4, 4,
   "(string tickedField, bool hideWhenDone) Fade the picture with a ticked value of the match.")
{
   object->assignTicker(argv[2], Con::textToBool(argv[3]));
}

ConsoleMethod(GuiBitmapCtrl, removeTicker, void, 2, 2, "() Stop following the ticked value.")
{
   object->removeTicker();
}

ConsoleMethod(GuiBitmapCtrl, setOverrideAlpha, void, 3, 3,
   "(float alpha) Draw the picture with this opacity; -1 turns the override off.")
{
   // Text that is not a number reads as 0, which is a valid override and makes the picture
   // transparent.
   object->setOverrideAlpha(F32(std::atof(argv[2])));
}

ConsoleMethod(GuiBitmapCtrl, setSpecialBitmapMode, void, 3, 3,
   "(int mode) Tint the picture with a team's HUD colour: 1 and 2 the teams, 3 the active team, 4 the "
   "other one.")
{
   // Text that is not a number gives mode 0, which means no team colour.
   object->setSpecialBitmapMode(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(GuiBitmapCtrl, defineSpecialColour, void, 3, 3, "(\"r g b a\") Tint the picture with a colour.")
{
   object->defineSpecialColour(argv[2]);
}

ConsoleMethod(GuiBitmapCtrl, cancelSpecialColour, void, 2, 2, "() Stop tinting the picture.")
{
   // Clears only the switch; the colour itself stays stored.
   object->cancelSpecialColour();
}

ConsoleMethod(GuiBitmapCtrl, setOverrideImageSize, void, 3, 4,
   "(bool enable, \"w h\") The size the control takes when it sizes itself to its picture.")
{
   // Stays at zero when the size is left out, which is enough for turning the override off.
   Point2I size(0, 0);
   if (argc > 3)
      std::sscanf(argv[3], "%i %i", &size.x, &size.y);
   object->setOverrideImageSize(Con::textToBool(argv[2]), size);
}
// clang-format on
