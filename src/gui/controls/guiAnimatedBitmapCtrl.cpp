/*
 * Plays a sprite sheet by drawing one cell of its texture and moving a frame counter on from
 * inside rendering, so a control that is not drawn does not advance. The script methods set only
 * the playing flag and the counter; onRender reads both, wraps the counter to the sheet and turns
 * it into a texel offset. The grid is worked out afresh from the texture and mFrameSize at each
 * use, so a changed picture or frame size needs no extra update. Fading, zoom placement and tiling
 * come from the base class helpers.
 */
#include "gui/controls/guiAnimatedBitmapCtrl.h"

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
#include "math/mathTypes.h"
#include "platform/platformTime.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiAnimatedBitmapCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Images",
                         "A control that plays a sprite sheet animation.");
DefineSimCreateExport(GuiAnimatedBitmapCtrl);
SIM_REF_TYPE(GuiAnimatedBitmapCtrl);
ConsoleDocClass(GuiAnimatedBitmapCtrl, "@brief Plays the frames of a sprite sheet.\n\n@ingroup GuiImages");

namespace
{
using RectMath::finiteRect;
} // namespace

void GuiAnimatedBitmapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiAnimatedBitmapCtrl);
   Parent::initPersistFields();
   beginFieldGroup("Misc");
   registerField("frameSize", TypePoint2I, Offset(mFrameSize, GuiAnimatedBitmapCtrl));
   registerField("fps", TypeF32, Offset(mFps, GuiAnimatedBitmapCtrl));
   endFieldGroup("Misc");
}

// While the control is asleep only the name is stored and no texture is touched. The name
// "texhandle" marks a picture handed over as a texture, so the current texture stays as it is.
void GuiAnimatedBitmapCtrl::setBitmap(const char* name, bool resize)
{
   // Unlike the base, the same name loads the picture again.
   mBitmapName = name ? name : "";
   if (!mAwake)
      return;
   if (mBitmapName.byteLength() == 0)
      mTextureObject = nullptr;
   else if (strcasecmp(mBitmapName.chars(), "texhandle") != 0)
   {
      // A failed load clears the handle, which makes the resize below and the grid in sheetGrid
      // treat the control as having no picture.
      if (!mTextureObject.assignFromFile(mBitmapName, &GFXDefaultGUIProfile,
                                         "GuiAnimatedBitmapCtrl::setBitmap() - mTextureObject (line 300)"))
         mTextureObject = nullptr;
   }
   if (mTextureObject && resize)
      sizeToPicture();
   requestRedraw();
}

void GuiAnimatedBitmapCtrl::setBitmapHandle(GFXTexHandle texture, bool resize)
{
   Parent::setBitmapHandle(texture, resize);
}

Point2F GuiAnimatedBitmapCtrl::sheetSize() const
{
   // The picture's own size: a back-end that pads textures to powers of two would otherwise add
   // columns and rows of empty frames and shift the cells of a sheet that is not.
   const auto& picture = mTextureObject->getBitmapSize();
   if (picture.x && picture.y)
      return Point2F(F32(picture.x), F32(picture.y));
   return Point2F(F32(mTextureObject->getWidth()), F32(mTextureObject->getHeight()));
}

// Rounds up, so a partly filled last column or row still counts: a 250 texel wide sheet with 64
// wide frames gives (250 + 63) / 64 = 4 columns. Callers must take 0 0 as nothing to draw, since
// onRender divides by these counts.
Point2I GuiAnimatedBitmapCtrl::sheetGrid() const
{
   // A frame side below 1 means no frames (a negative one would make the count meaningless).
   if (!mTextureObject || mFrameSize.x < 1 || mFrameSize.y < 1)
      return Point2I(0, 0);
   const Point2F size = sheetSize();
   // The sums are made in 64 bits because a frame side near the S32 maximum would overflow when
   // added to the sheet's size.
   const S64 tw = S64(size.x), th = S64(size.y);
   return Point2I(S32((tw + mFrameSize.x - 1) / mFrameSize.x), S32((th + mFrameSize.y - 1) / mFrameSize.y));
}

void GuiAnimatedBitmapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDrawUtil* draw = beginPictureRender(offset, updateRect);
   if (!draw)
      return;
   const Point2I grid = sheetGrid();
   if (grid.x < 1 || grid.y < 1)
      return;

   // An fps of zero or less holds the current frame and keeps the division below from seeing zero.
   if (mPlaying && mFps > 0.0f)
   {
      const U32 now = Platform::virtualMillis();
      // The comparison is strict and keeps the fraction: at 15 fps the step is 66.67 ms, so the
      // frame changes once 67 ms have passed. The time is then set to now, so a late render moves
      // one frame and does not catch up on the missed ones.
      if (F64(now) > 1000.0 / F64(mFps) + F64(mLastFrameTime))
      {
         mCurrentFrame++;
         mLastFrameTime = now;
      }
   }
   const U32 frames = U32(grid.x) * U32(grid.y);
   // Wraps after the last frame and also catches numbers from setFrame outside the sheet. A
   // negative one has become a huge unsigned value and so shows frame 0.
   if (mCurrentFrame >= frames)
      mCurrentFrame = 0;
   const Point2F sheet = sheetSize();
   const F32 cw = sheet.x / F32(grid.x), ch = sheet.y / F32(grid.y);
   // Frames count along a row first, then down. On a 256 by 128 sheet with 64 by 64 frames the
   // grid is 4 by 2, and frame 5 is column 1, row 1, at texel 64, 64.
   const F32 sx = F32(mCurrentFrame % U32(grid.x)) * cw;
   const F32 sy = F32(mCurrentFrame / U32(grid.x)) * ch;

   const TransitionFrame frame = sampleTransition();
   Transition* transition = frame.transition;
   const F32 curveAlpha = frame.curveAlpha;
   // The script tint and the active and other team's tints are not this class's.
   const bool special = mUseSpecialColour;
   const S32 mode = mSpecialBitmapMode;
   // The members are changed only for the pictureColour call, which reads this object's state, and
   // put back right after it. A return added between the two would lose the user's settings.
   mUseSpecialColour = false;
   if (mode == 3 || mode == 4)
      mSpecialBitmapMode = -1;
   draw->setModulationColorF(pictureColour(curveAlpha, transition != nullptr));
   mUseSpecialColour = special;
   mSpecialBitmapMode = mode;

   const F32 fw = F32(mFrameSize.x), fh = F32(mFrameSize.y);
   const RectI rect(offset, mExtent);
   if (transition && transition->channel(Transition::ChannelWidthScale))
   {
      draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, curveAlpha));
      Placement zoom = zoomPlacement(rect);
      const F32 s = transition->sample(Transition::ChannelWidthScale, mTransitionElapsed, 1.0f);
      const F32 u = transition->sample(Transition::ChannelOffsetX, mTransitionElapsed, 1.0f);
      const F32 v = transition->sample(Transition::ChannelOffsetY, mTransitionElapsed, 1.0f);
      // The curves are fractions of the current cell, not of the sheet. The source starts at the
      // lower edge and has a negative height, so with v = 0.25 and s = 0.5 it runs from 0.75 of
      // the cell up to 0.25.
      zoom.source = RectF(sx + u * cw, sy + (v + s) * ch, s * cw, -s * ch);
      if (finiteRect(zoom.destination) && finiteRect(zoom.source) && zoom.destination.extent.x > 0.0f)
         draw->drawTextureRegionCore(mTextureObject, zoom.destination, zoom.source, 0, GFXTextureFilterLinear,
                                     true);
   }
   else if (mWrap)
   {
      // Tiling takes the size of the whole picture, so the current cell's offset plays no part in
      // this branch.
      const Point2I image(S32(mTextureObject->getBitmapSize().x), S32(mTextureObject->getBitmapSize().y));
      const auto tile = [](const Placement& p, void* context)
      {
         GFXDrawUtil* d = GFXDevice::get()->drawUtilOnDemand();
         d->drawTextureRegionCore(static_cast<GFXTextureObject*>(context), p.destination, p.source, 0,
                                  GFXTextureFilterLinear, p.wrap);
      };
      visitPlacements(image, rect, tile, mTextureObject.get());
   }
   else if (mCentered)
   {
      // The frame keeps its own size here and is not stretched to the control.
      const RectF destination(F32(mExtent.x) * 0.5f + F32(mPosition.x) - fw * 0.5f,
                              F32(mExtent.y) * 0.5f + F32(mPosition.y) - fh * 0.5f, fw, fh);
      draw->drawTextureRegionCore(mTextureObject, destination, RectF(sx, sy, fw, fh), 0,
                                  GFXTextureFilterLinear, true);
   }
   else
      draw->drawTextureRegionCore(mTextureObject,
                                  RectF(F32(offset.x), F32(offset.y), F32(mExtent.x), F32(mExtent.y)),
                                  RectF(sx, sy, fw, fh), 0, GFXTextureFilterLinear, false);

   // Reset before the children so that they do not inherit the picture's tint and alpha, and again
   // afterwards so that theirs does not reach the next control.
   draw->resetModulationColor();
   if (frame.drawChildren)
      renderChildren(offset, updateRect);
   draw->resetModulationColor();
   // Hiding comes last, so the final frame of the transition is still drawn.
   if (frame.hide)
      setVisible(false);
}

// clang-format off
DefineSimMethod(GuiAnimatedBitmapCtrl, play, void, (), , 2, 2, "Start playing the animation.")
{
   // Playing goes on from the current frame; only stop rewinds.
   object->play();
}

DefineSimMethod(GuiAnimatedBitmapCtrl, stop, void, (), , 2, 2, "Stop the animation and rewind it.")
{
   object->stop();
}

ConsoleMethod(GuiAnimatedBitmapCtrl, setFrame, void, 3, 3, "(int frame) Show this frame of the sheet.")
{
   // Text that is not a number reads as 0. The range is not checked here because the sheet may not
   // be loaded yet; the next render does it.
   object->setFrame(S32(std::strtol(argv[2], nullptr, 10)));
}
// clang-format on
