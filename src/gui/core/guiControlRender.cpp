// How a control draws: its default look (fill, border, children, transition alpha), the child loop
// with its clipping, redraw requests, the border styles and bitmap pieces most controls use,
// aligned text and the default tooltip. A control without a profile draws nothing of its own.

#include "gui/core/guiControl.h"

#include "console/simEvents.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/transition.h"

#include <algorithm>
#include <cstring>

namespace
{
using GFXDrawing::drawUtil;

// The border code counts in whole pixels while the draw call takes floats. A float holds whole
// numbers exactly only up to 16777216, so very large coordinates have to be cut down before they
// reach this point, as onRender does with its rectangle.
void line(GFXDrawUtil* draw, S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   draw->drawLine2F(F32(x1), F32(y1), F32(x2), F32(y2), color);
}

const ColorI kWhite(255, 255, 255, 255);
const ColorI kBlack(0, 0, 0, 255);

/// How far past the update rectangle a control's drawn rectangle may reach: beyond every border
/// piece, and small enough that float vertices stay exact.
const S32 kDrawReach = 1 << 20;
} // namespace

// --- the frame walk --------------------------------------------------------------------------------------

void GuiControl::preRenderTree()
{
   // A sleeping control ends the walk for its whole branch, so its children get no onPreRender
   // from here either.
   if (!mAwake)
      return;
   // A child's onPreRender may delete this control. The hold keeps the object readable, so that
   // isDeleted() can still be asked in the loop and after it.
   SimObjectHold hold(this);
   for (U32 i = 0; i < size() && !isDeleted(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->preRenderTree();
   // Children come first, so a control's own onPreRender runs when those of its awake descendants
   // have already run.
   if (!isDeleted())
      onPreRender();
}

// The steps depend on their order: mAlpha is settled first because the border and the children
// read it, the control's own look is drawn next so that the children lie over it, and hiding waits
// until the end.
void GuiControl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GuiControl* parent = getParent();
   // Alpha multiplies down the tree: with a parent at 0.5 and a sample of 0.5 this control gets
   // 0.25. The parent's mAlpha has to be current, which holds because a parent sets it before it
   // renders its children. A control without a parent starts from 1.
   const F32 parentAlpha = parent ? parent->mAlpha : 1.0f;
   // Only the part near the update rectangle is drawn: the far edges of a huge control move just
   // outside it, and its borders' sums stay in range.
   const RectI rect = RectMath::withinReach(offset.x, offset.y, mExtent.x, mExtent.y, updateRect, kDrawReach);

   bool drawChildren = true;
   bool hide = false;
   Transition* transition = currentTransition();
   if (!transition)
      mAlpha = parentAlpha;
   else
   {
      const S32 elapsed = S32(Sim::currentTime()) - mWakeTime;
      mTransitionElapsed = elapsed;
      const F32 a = transition->sample(Transition::ChannelAlpha, elapsed, 1.0f);
      const F32 v = transition->sample(Transition::ChannelVisibility, elapsed, 1.0f);
      mAlpha = a * parentAlpha;
      // Visibility acts as a switch for the children only: a sample of exactly 0.5 already leaves
      // them out, while the control's own fill and border are still drawn.
      drawChildren = v > 0.5f;
      // Hiding tests the control's own sample, not mAlpha, so a faded parent cannot set it off.
      // The alpha channel must also have finished, otherwise a fade-in that starts near zero would
      // hide the control at once.
      hide = transition->hideWhenFinished() && a < 0.1f &&
             transition->channelFinished(Transition::ChannelAlpha, elapsed);
   }

   GFXDrawUtil* draw = drawUtil();
   if (mProfile && draw)
   {
      if (mProfile->mOpaque)
         draw->drawFilledRect(rect, mProfile->mFillColor);
      draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, mAlpha));
      if (mProfile->mBorder != 0)
         drawProfileBorder(rect, mProfile);
   }
   // The children get the true offset and update rectangle, not the limited 'rect', whose edges
   // may have been moved and would misplace them.
   if (drawChildren)
      renderChildren(offset, updateRect);
   // Done last, so that the control and its children are still drawn in the frame that ends the
   // transition.
   if (hide)
      setVisible(false);
}

void GuiControl::renderChildren(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Each child below replaces the device's clip rectangle, so the caller's is kept for the end.
   const RectI saved = device->currentClipRect();
   // A child's onRender may delete this control; the hold lets the loop condition still read it
   // and stop.
   SimObjectHold hold(this);
   for (U32 i = 0; i < size() && !isDeleted(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child || !child->mVisible)
         continue;
      // In 64 bits: a child placed or sized at the integer limits must not wrap out of view.
      const S64 childX = S64(offset.x) + child->mPosition.x, childY = S64(offset.y) + child->mPosition.y;
      // The child's rectangle grown by one pixel right and down, within the update rectangle.
      const S64 left = std::max<S64>(childX, updateRect.point.x);
      const S64 top = std::max<S64>(childY, updateRect.point.y);
      // 'right' and 'bottom' are inclusive pixels, and leaving out the -1 on the child's side
      // gives the extra pixel. A child at 10 with width 20 in an update rectangle from 0 to 99
      // gets right = 30 and a clip 21 wide; if the update rectangle ends at 24, right = 24 and the
      // clip is 15 wide.
      const S64 right =
          std::min<S64>(childX + child->mExtent.x, S64(updateRect.point.x) + updateRect.extent.x - 1);
      const S64 bottom =
          std::min<S64>(childY + child->mExtent.y, S64(updateRect.point.y) + updateRect.extent.y - 1);
      // Equal edges still count as one visible pixel, so only a child wholly outside the update
      // rectangle is skipped.
      if (right < left || bottom < top)
         continue;
      const RectI clip(S32(left), S32(top), S32(right - left + 1), S32(bottom - top + 1));
      // A corner beyond the integer range is drawn from the nearest one within it.
      const Point2I childOffset(S32(std::clamp<S64>(childX, S32_MIN, S32_MAX)),
                                S32(std::clamp<S64>(childY, S32_MIN, S32_MAX)));
      device->applyClipRect(clip);
      // Set anew for every child, since the one drawn before may have left another state block on
      // the device.
      if (mStateBlock)
         device->applyStateBlock(mStateBlock);
      // A child with a profile sets the modulation colour to its own alpha in onRender, so this
      // control's alpha is put back before the next child draws.
      if (mAlpha != 1.0f)
         if (GFXDrawUtil* draw = drawUtil())
            draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, mAlpha));
      // The clip becomes the child's update rectangle, so each level of the tree can only narrow
      // the area. The offset stays the child's own corner even when the clip starts further in.
      child->onRender(childOffset, clip);
   }
   // Also reached when the loop stopped because the control was deleted, so the caller gets its
   // clip back then too.
   device->applyClipRect(saved);
}

void GuiControl::requestRedraw()
{
   requestRedrawRegion(Point2I(0, 0), mExtent);
}

void GuiControl::requestRedrawRegion(const Point2I& localPoint, const Point2I& size)
{
   // The canvas keeps dirty regions in global coordinates, hence the conversion. A control that is
   // not under a canvas has nowhere to send the request, and it is dropped.
   if (GuiCanvas* root = getRoot())
      root->addDirtyRegion(toGlobalPoint(localPoint), size);
}

// --- text ------------------------------------------------------------------------------------------------

U32 GuiControl::measureText(const char* text) const
{
   GFont* font = mProfile ? mProfile->font() : nullptr;
   // 0 stands for a missing profile, font or text as well as for empty text, so callers cannot
   // tell these apart.
   return font && text ? font->textWidthPrecise(text) : 0;
}

// 'plain' bypasses the transition's own text drawing; without a current transition both ways are
// the same.
void GuiControl::drawAlignedText(const Point2I& offset, const Point2I& extent, const char* text, bool plain)
{
   GFont* font = mProfile ? mProfile->font() : nullptr;
   GFXDrawUtil* draw = drawUtil();
   if (!font || !draw || !text)
      return;
   const U32 w = font->textWidthPrecise(text);
   const U32 h = font->getHeight();

   // In 64 bits, the place held to the integer range: a rectangle at the integer limits must not
   // wrap the text to the far side.
   S64 dx = 0;
   // Text wider than the rectangle keeps dx at 0 whatever the alignment, so its beginning stays in
   // view. For text 40 wide in a rectangle of 100, right alignment gives 60 and the centred ones
   // 30.
   if (extent.x >= S64(w))
      switch (mProfile->mAlignment)
      {
      case RightJustify:
         dx = S64(extent.x) - w;
         break;
      case CenterJustify:
      case TopJustify:
      case BottomJustify:
         // Top and bottom alignment choose only the vertical place, so across the rectangle they
         // centre.
         dx = (S64(extent.x) - w) / 2;
         break;
      default:
         break;
      }
   // For a font height of 12 in a rectangle 30 high, top gives 0, bottom 17 (one pixel stays free
   // below) and the rest 9. A font of 20 in a height of 10 gives -5, so it sticks out equally
   // above and below, and this case goes before any alignment.
   S64 dy;
   // The comparison and the halving are unsigned, as the text is placed over the rectangle.
   if (h > U32(extent.y))
      dy = -S64((h - U32(extent.y)) >> 1);
   else if (mProfile->mAlignment == TopJustify)
      dy = 0;
   else if (mProfile->mAlignment == BottomJustify)
      dy = S64(extent.y) - h - 1;
   else
      dy = S64((U32(extent.y) - h) >> 1);

   const Point2I point(RectMath::clampToS32(offset.x + dx), RectMath::clampToS32(offset.y + dy));
   Transition* transition = currentTransition();
   if (!plain && transition)
      transition->drawText(this, font, point, text, mProfile->mFontColors, 9, 0.0f);
   else
      draw->drawTextString(font, point, text, mProfile->mFontColors, 9, 0.0f);
}

// Shortens the text only when it is too wide: "abcdef" is tried as "abcde...", then "abcd...",
// until one fits. The result is the width of what 'text' then holds. If not even "..." fits, the
// result is 0 and 'text' stays as it was.
U32 GuiControl::truncateTextToWidth(String& text, U32 width)
{
   U32 measured = measureText(text.chars());
   String remaining = text;
   String trial;
   bool tried = false;
   while (measured > width)
   {
      // Reached after "..." alone has been measured and found too wide.
      if (remaining.hasNoChars())
         return 0;
      // The last character (a whole UTF-8 sequence) goes; "..." follows each trial afresh.
      U32 cut = remaining.byteLength() - 1;
      // Bytes of the form 10xxxxxx continue a UTF-8 sequence. For a final C3 A9 the cut moves from
      // A9 back to C3 and both bytes go, so no half character is left behind.
      while (cut > 0 && (U8(remaining.chars()[cut]) & 0xC0) == 0x80)
         cut--;
      remaining = remaining.subString(0, S32(cut));
      trial = remaining + "...";
      tried = true;
      measured = measureText(trial.chars());
   }
   // Text that fitted from the start is not written to.
   if (tried)
      text = trial;
   return measured;
}

// --- borders and boxes -----------------------------------------------------------------------------------

void GuiControl::drawProfileBorder(const RectI& rect, GuiControlProfile* profile)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !profile)
      return;
   const S32 x = rect.point.x, y = rect.point.y;
   // 'r' and 'b' are the last column and row inside the rectangle: x = 10 with a width of 20 gives
   // r = 29.
   const S32 r = x + rect.extent.x - 1, b = y + rect.extent.y - 1;
   // Positive styles use lines and fills in the profile's colours, negative ones use cells of its
   // bitmap array. Style 0 and unknown numbers draw nothing.
   switch (profile->mBorder)
   {
   case 1:
      draw->drawRectOutline(rect, profile->mBorderColor);
      break;
   case 2:
      // An etched look from two rings, the inner one a pixel in, with the two colours swapped
      // between them. Here and in styles 3 and 4 the line ends are staggered so that, counted as
      // inclusive pixels, no corner is covered twice; a changed end leaves a gap or an overlap.
      line(draw, x + 1, y + 1, x + 1, b - 2, profile->mBevelColorHL);
      line(draw, x + 2, y + 1, r - 2, y + 1, profile->mBevelColorHL);
      line(draw, r, y, r, b, profile->mBevelColorHL);
      line(draw, x, b, r - 1, b, profile->mBevelColorHL);
      line(draw, x, y, r - 1, y, profile->mBorderColorNA);
      line(draw, x, y + 1, x, b - 1, profile->mBorderColorNA);
      line(draw, x + 1, b - 1, r - 1, b - 1, profile->mBorderColorNA);
      line(draw, r - 1, y + 1, r - 1, b - 2, profile->mBorderColorNA);
      break;
   case 3:
      // A sunken look: the outer ring is mBorderColorNA at the left and top and mBevelColorHL at
      // the right and bottom, and the inner ring is mBevelColorLL against mFillColor.
      line(draw, x, b, r, b, profile->mBevelColorHL);
      line(draw, r, y, r, b - 1, profile->mBevelColorHL);
      line(draw, x + 1, b - 1, r - 1, b - 1, profile->mFillColor);
      line(draw, r - 1, y + 1, r - 1, b - 2, profile->mFillColor);
      line(draw, x, y, x, b - 1, profile->mBorderColorNA);
      line(draw, x + 1, y, r - 1, y, profile->mBorderColorNA);
      line(draw, x + 1, y + 1, x + 1, b - 2, profile->mBevelColorLL);
      line(draw, x + 2, y + 1, r - 2, y + 1, profile->mBevelColorLL);
      break;
   case 4:
      // A raised look: the highlight runs along the left and top, the dark bevel along the right
      // and bottom, with a second line inside the dark sides only.
      line(draw, x, y, x, b - 1, profile->mBevelColorHL);
      line(draw, x + 1, y, r, y, profile->mBevelColorHL);
      line(draw, x, b, r, b, profile->mBevelColorLL);
      line(draw, r, y + 1, r, b - 1, profile->mBevelColorLL);
      line(draw, x + 1, b - 1, r - 1, b - 1, profile->mBorderColor);
      line(draw, r - 1, y + 1, r - 1, b - 2, profile->mBorderColor);
      break;
   case 5:
      // This style paints the inside with mFillColor even when the profile is not opaque, and it
      // is the only one here that reads mBorderThickness.
      drawFilledBorder(rect, profile->mBorderColor, profile->mFillColor, profile->mBorderThickness);
      break;
   case -1:
      drawBitmapFrame(rect, profile);
      break;
   case -2:
      drawNinePieceBitmap(rect, 1, profile);
      break;
   case -3:
      drawThreePieceBitmap(rect, 1, profile);
      break;
   default:
      break;
   }
}

void GuiControl::drawFilledBorder(const RectI& rect, const ColorI& borderColor, const ColorI& fillColor,
                                  S32 thickness)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw)
      return;
   // The border is what the second fill leaves uncovered. A 100 by 20 rectangle with thickness 2
   // gets an inner fill of 96 by 16; with thickness 10 the inner height is 0 and the whole
   // rectangle keeps the border colour.
   draw->drawFilledRect(rect, borderColor);
   const RectI inner(rect.point.x + thickness, rect.point.y + thickness, rect.extent.x - 2 * thickness,
                     rect.extent.y - 2 * thickness);
   if (inner.extent.x > 0 && inner.extent.y > 0)
      draw->drawFilledRect(inner, fillColor);
}

void GuiControl::drawRaisedBox(const RectI& rect, GuiControlProfile* profile)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !profile)
      return;
   const S32 x = rect.point.x, y = rect.point.y;
   const S32 r = x + rect.extent.x - 1, b = y + rect.extent.y - 1;
   // The fill goes first because the edge lines are drawn over it. The outer edges are always
   // white and black; only the fill and the inner line at the right and bottom follow the profile.
   draw->drawFilledRect(rect, profile->mFillColor);
   line(draw, x, y, x, b - 1, kWhite);
   line(draw, x, y, r - 1, y, kWhite);
   line(draw, x, b, r, b, kBlack);
   line(draw, r, b - 1, r, y, kBlack);
   line(draw, x + 1, b - 1, r - 1, b - 1, profile->mBorderColor);
   line(draw, r - 1, b - 2, r - 1, y + 1, profile->mBorderColor);
}

void GuiControl::drawLoweredBox(const RectI& rect, GuiControlProfile* profile)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !profile)
      return;
   const S32 x = rect.point.x, y = rect.point.y;
   const S32 r = x + rect.extent.x - 1, b = y + rect.extent.y - 1;
   draw->drawFilledRect(rect, profile->mFillColor);
   // The outline starts one pixel in from the left and top, so the outermost column and row on
   // those sides keep the fill colour.
   line(draw, x + 1, b, r, b, profile->mBorderColor);
   line(draw, r, y + 1, r, b - 1, profile->mBorderColor);
   line(draw, x + 1, y + 1, x + 1, b - 1, profile->mBorderColor);
   line(draw, x + 2, y + 1, r - 1, y + 1, profile->mBorderColor);
}

void GuiControl::drawProfileFill(const RectI& rect, GuiControlProfile* profile)
{
   // Fills whether or not the profile is opaque; that test belongs to the caller.
   if (GFXDrawUtil* draw = drawUtil(); draw && profile)
      draw->drawFilledRect(rect, profile->mFillColor);
}

// --- bitmap pieces ---------------------------------------------------------------------------------------

namespace
{
/// A source cell shrunk by one pixel at both ends along x, y or both.
RectI shrunk(const RectI& cell, bool alongX, bool alongY)
{
   // Leaving out the outermost pixels keeps a filtered stretch from blending in the neighbouring
   // cell. A cell at (32, 0) of 16 by 8 shrunk along x becomes (33, 0) of 14 by 8. A cell needs at
   // least three pixels along a shrunk axis to have any left.
   return RectI(cell.point.x + (alongX ? 1 : 0), cell.point.y + (alongY ? 1 : 0),
                cell.extent.x - (alongX ? 2 : 0), cell.extent.y - (alongY ? 2 : 0));
}

void stretch(GFXDrawUtil* draw, GFXTextureObject* texture, const RectI& destination, const RectI& source)
{
   // The space between two corners can be empty or negative: corners of 12 and 12 in a width of 20
   // leave -4. The stretched piece is then left out and only the corners are drawn.
   if (destination.extent.x > 0 && destination.extent.y > 0)
      draw->drawTexturePartStretched(texture, destination, source);
}

void addPart(Vector<GFXTextureRegion>& parts, GFXTextureObject* texture, const RectI& destination,
             const RectI& source)
{
   if (destination.extent.x <= 0 || destination.extent.y <= 0)
      return;
   GFXTextureRegion part;
   part.texture = texture;
   part.destination = RectF(F32(destination.point.x), F32(destination.point.y), F32(destination.extent.x),
                            F32(destination.extent.y));
   part.source = RectF(F32(source.point.x), F32(source.point.y), F32(source.extent.x), F32(source.extent.y));
   parts.push_back(part);
}
} // namespace

void GuiControl::drawBitmapFrame(const RectI& rect, GuiControlProfile* profile)
{
   GFXDrawUtil* draw = drawUtil();
   // constructBitmapArray() has to run before any bitmapArrayRect() call, because it builds the
   // cells on first use; its result tells whether a full frame of eight is there.
   if (!draw || !profile || profile->constructBitmapArray() < 8 || !profile->texture())
      return;
   // This drops the modulation colour that onRender set from the control's alpha.
   draw->resetModulationColor();
   GFXTextureObject* texture = profile->texture();
   RectI c[8];
   for (U32 i = 0; i < 8; i++)
      c[i] = profile->bitmapArrayRect(i);
   // The cells run in reading order without a centre: 0 to 2 along the top, 3 left, 4 right, 5 to
   // 7 along the bottom. Corners keep their size and the edges stretch between them, so with
   // corners 10 and 12 wide in a width of 100 the top edge is 78 wide. The inside is not touched.
   const S32 x = rect.point.x, y = rect.point.y, w = rect.extent.x, h = rect.extent.y;
   draw->drawTexturePartAt(texture, Point2I(x, y), c[0]);
   draw->drawTexturePartAt(texture, Point2I(x + w - c[2].extent.x, y), c[2]);
   draw->drawTexturePartAt(texture, Point2I(x, y + h - c[5].extent.y), c[5]);
   draw->drawTexturePartAt(texture, Point2I(x + w - c[7].extent.x, y + h - c[7].extent.y), c[7]);
   stretch(draw, texture, RectI(x + c[0].extent.x, y, w - c[2].extent.x - c[0].extent.x, c[1].extent.y),
           shrunk(c[1], true, false));
   stretch(draw, texture,
           RectI(x + c[5].extent.x, y + h - c[6].extent.y, w - c[7].extent.x - c[5].extent.x, c[6].extent.y),
           shrunk(c[6], true, false));
   stretch(draw, texture, RectI(x, y + c[0].extent.y, c[3].extent.x, h - c[5].extent.y - c[0].extent.y),
           shrunk(c[3], false, true));
   // The right edge is measured from the right-hand corners and the left edge from the left-hand
   // ones, so corners may differ in height.
   stretch(draw, texture,
           RectI(x + w - c[4].extent.x, y + c[2].extent.y, c[4].extent.x, h - c[2].extent.y - c[7].extent.y),
           shrunk(c[4], false, true));
}

namespace
{
/// The nine pieces from 'first' as parts: corners unscaled, edges and centre stretched from sources
/// shrunk by a pixel where they stretch.
void nineParts(Vector<GFXTextureRegion>& parts, GFXTextureObject* texture, const RectI& rect, const RectI* c)
{
   // Cells are in reading order, three to a row, with 4 as the centre. Their sizes need not match,
   // as each piece is placed from the sizes of its own neighbours.
   const S32 x = rect.point.x, y = rect.point.y, w = rect.extent.x, h = rect.extent.y;
   addPart(parts, texture, RectI(x, y, c[0].extent.x, c[0].extent.y), c[0]);
   addPart(parts, texture, RectI(x + c[0].extent.x, y, w - c[0].extent.x - c[2].extent.x, c[1].extent.y),
           shrunk(c[1], true, false));
   addPart(parts, texture, RectI(x + w - c[2].extent.x, y, c[2].extent.x, c[2].extent.y), c[2]);
   addPart(parts, texture, RectI(x, y + c[0].extent.y, c[3].extent.x, h - c[0].extent.y - c[6].extent.y),
           shrunk(c[3], false, true));
   // The centre is bounded by the four edge cells, not by the corners: side cells 8 wide in a
   // width of 100 leave it 84 wide.
   addPart(parts, texture,
           RectI(x + c[3].extent.x, y + c[1].extent.y, w - c[3].extent.x - c[5].extent.x,
                 h - c[1].extent.y - c[7].extent.y),
           shrunk(c[4], true, true));
   addPart(parts, texture,
           RectI(x + w - c[5].extent.x, y + c[2].extent.y, c[5].extent.x, h - c[2].extent.y - c[8].extent.y),
           shrunk(c[5], false, true));
   addPart(parts, texture, RectI(x, y + h - c[6].extent.y, c[6].extent.x, c[6].extent.y), c[6]);
   addPart(parts, texture,
           RectI(x + c[6].extent.x, y + h - c[7].extent.y, w - c[6].extent.x - c[8].extent.x, c[7].extent.y),
           shrunk(c[7], true, false));
   addPart(parts, texture, RectI(x + w - c[8].extent.x, y + h - c[8].extent.y, c[8].extent.x, c[8].extent.y),
           c[8]);
}
} // namespace

void GuiControl::drawNinePieceBitmap(const RectI& rect, S32 group, GuiControlProfile* profile)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !profile || group < 1)
      return;
   draw->resetModulationColor();
   // Groups count from 1 and hold nine cells each: group 2 uses cells 9 to 17 and needs at least
   // 18 in the array. With fewer, nothing is drawn.
   if (!profile->texture() || profile->constructBitmapArray() < group * 9)
      return;
   RectI c[9];
   for (U32 i = 0; i < 9; i++)
      c[i] = profile->bitmapArrayRect(U32((group - 1) * 9) + i);
   Vector<GFXTextureRegion> parts;
   nineParts(parts, profile->texture(), rect, c);
   draw->drawTexturePartsBatch(parts);
}

void GuiControl::drawNinePieceBitmapAt(const RectI& rect, S32 firstCell, GuiControlProfile* profile)
{
   GFXDrawUtil* draw = drawUtil();
   // Unlike a group number, 'firstCell' counts from 0 and need not be a multiple of nine.
   if (!draw || !profile || firstCell < 0 || !profile->texture() ||
       profile->constructBitmapArray() < firstCell + 9)
      return;
   draw->resetModulationColor();
   RectI c[9];
   for (U32 i = 0; i < 9; i++)
      c[i] = profile->bitmapArrayRect(U32(firstCell) + i);
   Vector<GFXTextureRegion> parts;
   nineParts(parts, profile->texture(), rect, c);
   // Piece by piece.
   for (const GFXTextureRegion& part : parts)
      draw->drawTexturePartStretched(part.texture,
                                     RectI(S32(part.destination.point.x), S32(part.destination.point.y),
                                           S32(part.destination.extent.x), S32(part.destination.extent.y)),
                                     RectI(S32(part.source.point.x), S32(part.source.point.y),
                                           S32(part.source.extent.x), S32(part.source.extent.y)));
}

void GuiControl::drawThreePieceBitmap(const RectI& rect, S32 group, GuiControlProfile* profile)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !profile || group < 1)
      return;
   draw->resetModulationColor();
   // Group 2 takes cells 3 to 5 and needs six in the array.
   if (!profile->texture() || profile->constructBitmapArray() < group * 3)
      return;
   const U32 first = U32((group - 1) * 3);
   const RectI left = profile->bitmapArrayRect(first);
   const RectI middle = profile->bitmapArrayRect(first + 1);
   const RectI right = profile->bitmapArrayRect(first + 2);
   GFXTextureObject* texture = profile->texture();
   // Only the width is taken from the rectangle; the height of each piece is that of its cell.
   const S32 x = rect.point.x, y = rect.point.y, w = rect.extent.x;
   draw->drawTexturePartAt(texture, Point2I(x, y), left);
   draw->drawTexturePartAt(texture, Point2I(x + w - right.extent.x, y), right);
   stretch(draw, texture, RectI(x + left.extent.x, y, w - left.extent.x - right.extent.x, middle.extent.y),
           shrunk(middle, true, false));
}

// --- tooltips --------------------------------------------------------------------------------------------

bool GuiControl::renderTooltip(const Point2I& hoverPoint, const Point2I& cursorPoint, const char* text)
{
   if (!mAwake)
      return false;
   const bool hasText = text && *text;
   // The passed text wins over mTooltip; with both empty there is no tooltip. The result is true
   // only when one was drawn.
   if (mTooltip.hasNoChars() && !hasText)
      return false;
   GuiCanvas* root = getRoot();
   GFXDevice* device = GFXDevice::get();
   GFont* font = mTooltipProfile ? mTooltipProfile->font() : nullptr;
   if (!root || !device || !font)
      return false;
   const String tip = hasText ? String(text) : mTooltip;

   // Lines at line feeds only.
   Vector<U32> starts, lengths;
   // 'starts' and 'lengths' are byte positions within 'tip', so 'tip' must stay unchanged until
   // the last line is drawn.
   font->wrapText(tip.chars(), U32(-1), starts, lengths);
   U32 widest = 0;
   for (U32 i = 0; i < starts.size(); i++)
      widest = std::max(widest, font->textWidthN(tip.chars() + starts[i], lengths[i]));
   const S32 lineHeight = S32(font->getHeight());
   // The padding matches the text offsets below, 4 pixels on each side and 2 above and below. Two
   // lines of height 14, the widest 100, give a box of 108 by 32.
   const S32 W = S32(widest) + 8;
   const S32 H = S32(starts.size()) * lineHeight + 4;
   const Point2I screen = root->windowExtent();

   // The box is pushed left to keep 5 pixels from the screen's right edge: on a screen 800 wide, a
   // hover point at 750 and a box of 108 give x = 687.
   S32 x = hoverPoint.x;
   if (x + W + 5 > screen.x)
      x = screen.x - W - 5;
   // The box normally starts 20 pixels below the hover point. If it would come too near the bottom
   // it flips above: at y = 590 on a screen 600 high, a height of 32 gives 590 - 32 - 5 = 553.
   S32 y = hoverPoint.y + 20;
   if (y + H + 5 > screen.y)
      y = hoverPoint.y - H - 5;

   // The tooltip draws under a clip of its own, the box, so the current clip is saved here and put
   // back before returning.
   const RectI saved = device->currentClipRect();
   const RectI box(x, y, W, H);
   device->applyClipRect(box);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   draw->drawFilledRect(box, mTooltipProfile->mFillColor);
   draw->drawRectOutline(box, mTooltipProfile->mBorderColor);
   draw->setModulationColor(mTooltipProfile->fontColor());
   // The font, box colours and modulation colour come from the tooltip's profile, but the colour
   // table handed to the text is that of the control's own profile, or null without one.
   const ColorI* colors = mProfile ? mProfile->mFontColors : nullptr;
   for (U32 i = 0; i < starts.size(); i++)
      draw->drawTextBytes(font, Point2I(x + 4, y + S32(i) * lineHeight + 2), tip.chars() + starts[i],
                          lengths[i], colors, 9, 0.0f);
   device->applyClipRect(saved);
   return true;
}
