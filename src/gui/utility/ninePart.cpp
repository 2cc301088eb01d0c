/*
 * Turns a skin image into numbered piece rectangles and draws them as one batch of texture parts.
 * The constructor tries the shared profile atlas first and falls back to loading and cutting the
 * image file. Both ways end in a texture and a list of source rectangles in its texels, so drawing
 * does not depend on which one ran. Each draw refills a static item list, kept separately for bars
 * and nine-piece images, and hands it over in one call.
 */
#include "gui/utility/ninePart.h"

#include "console/console.h"
#include "core/util/path.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiBitmapArray.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/textureAtlas.h"
#include "gui/utility/textureAtlasCache.h"

#include <algorithm>
#include <memory>

namespace
{
// Owns the parts through raw pointers: find adds them and clearCache deletes them. The list is
// built on the first call, so it does not depend on the order in which global objects are
// constructed.
Vector<NinePart*>& cache()
{
   static Vector<NinePart*> parts;
   return parts;
}

/// The draw lists of nine-part and three-part drawing: emptied at each draw, their storage kept.
Vector<GFXTextureRegion>& scratch(bool threePart)
{
   static Vector<GFXTextureRegion> lists[2];
   return lists[threePart ? 1 : 0];
}

String textureDescription(S32 line)
{
   return String::formatted("%s() - NinePart texture (line %d)", "NinePart::NinePart", line);
}

/// One draw item of the batch: the destination and the source rectangle in texels.
void addItem(Vector<GFXTextureRegion>& items, GFXTextureObject* texture, const RectI& destination,
             const RectI& source)
{
   // Dropping empty rectangles here lets callers subtract piece sizes without checking. A bar 20
   // wide with two caps of 12 gets a middle of -4, which adds nothing.
   if (destination.extent.x <= 0 || destination.extent.y <= 0 || source.extent.x <= 0 || source.extent.y <= 0)
      return;
   GFXTextureRegion item;
   item.destination = RectF(F32(destination.point.x), F32(destination.point.y), F32(destination.extent.x),
                            F32(destination.extent.y));
   item.source = RectF(F32(source.point.x), F32(source.point.y), F32(source.extent.x), F32(source.extent.y));
   item.texture = texture;
   items.push_back(item);
}
} // namespace

NinePart* NinePart::find(const char* path)
{
   // Interning gives equal paths one pointer, so comparing pointers is enough to find a part
   // again.
   StringTableEntry name = gInternTable->intern(path ? path : "");
   for (NinePart* part : cache())
      if (part->mName == name)
         return part;
   NinePart* part = new NinePart(name);
   cache().push_back(part);
   return part;
}

// Pointers handed out by find dangle after this; a later find of the same path builds a new part.
void NinePart::clearCache()
{
   for (NinePart* part : cache())
      delete part;
   cache().clear();
}

NinePart::NinePart(const char* path) : mName(gInternTable->intern(path ? path : ""))
{
   if (TextureAtlasCache::smEnabled && TextureAtlasCache::profileAtlas())
   {
      mTexture.assignFromFile(GuiControlProfile::kAtlasImagePath, &GFXAtlasGUIProfile,
                              textureDescription(26).chars());
      if (loadFromAtlas())
         return;
   }
   // Also reached after a failed atlas lookup, when the handle moves on to the image's own file.
   // loadFromAtlas fails before it touches the rectangles, so the list is still empty and
   // constructBitmapArray does cut.
   mTexture.assignFromFile(mName, &GFXAtlasGUIProfile, textureDescription(33).chars());
   mIsThreePart = constructBitmapArray() == 3;
}

bool NinePart::loadFromAtlas()
{
   const TextureAtlas* atlas = TextureAtlasCache::profileAtlas();
   if (!atlas)
      return false;
   Vector<S32> indices;
   if (!GuiControlProfile::atlasEntryIndices(*atlas, mName, indices))
      return false;
   // Pieces are used only when the index numbers them 0..n-1 without a gap; an image listed
   // otherwise is drawn from its own file.
   for (S32 index : indices)
      if (index < 0)
         return false;
   // The loaded bitmap's size wins over the atlas's own figure, so the rectangles fit the texture
   // they are drawn from.
   const Point2I extent = mTexture
                              ? Point2I(S32(mTexture->getBitmapSize().x), S32(mTexture->getBitmapSize().y))
                              : GuiControlProfile::atlasExtent(*atlas);
   mSolidCenter = false;
   mRects.setSize(indices.size());
   for (U32 i = 0; i < indices.size(); i++)
   {
      const TextureAtlasEntry& entry = atlas->entries[U32(indices[i])];
      mRects[i] = GuiControlProfile::atlasEntryRect(entry, extent);
      if (i == 8 && entry.solid == 1)
         mSolidCenter = true;
   }
   mIsThreePart = mRects.size() == 3;
   mFromAtlas = true;
   return true;
}

S32 NinePart::constructBitmapArray()
{
   if (!mRects.empty())
      return S32(mRects.size());
   GBitmap* bitmap = mTexture.getBitmap();
   if (!bitmap)
   {
      Con::normalPrintf("Unable to load bitmap for control");
      return 0;
   }
   if (!GuiBitmapArray::cut(*bitmap, mRects))
   {
      Con::errorPrintf("Failed to create bitmap array from %s - couldn't ascertain seperator color!", mName);
      return 0;
   }
   return S32(mRects.size());
}

void NinePart::render(GuiControlProfile* profile, const RectI& bounds, const RectI& clip, bool stretchCenter,
                      F32 alpha, bool keepModulation)
{
   GFXDevice* device = GFXDevice::get();
   if (mRects.empty() || !mTexture || !device)
      return;
   // Fewer than nine pieces (other than a three-part bar) draw nothing.
   if (!mIsThreePart && mRects.size() < 9)
      return;
   if (clip != RectI())
      device->applyClipRect(clip);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // Clears a colour left by earlier drawing. With keepModulation the caller's colour stays and
   // alpha is ignored.
   if (!keepModulation)
      draw->resetModulationColor();

   const S32 X = bounds.point.x, Y = bounds.point.y, W = bounds.extent.x, H = bounds.extent.y;
   const Vector<RectI>& r = mRects;
   Vector<GFXTextureRegion>& items = scratch(mIsThreePart);
   items.clear();
   if (mIsThreePart)
   {
      // Piece 0 is the left cap, 1 the right cap and 2 the middle. With W = 100 and caps 10 and 12
      // wide, the middle covers 78 pixels from X + 10. Heights come from the pieces, not from the
      // bounds.
      addItem(items, mTexture, RectI(X, Y, r[0].extent.x, r[0].extent.y), r[0]);
      addItem(items, mTexture, RectI(X + W - r[1].extent.x, Y, r[1].extent.x, r[1].extent.y), r[1]);
      addItem(items, mTexture, RectI(X + r[0].extent.x, Y, W - r[0].extent.x - r[1].extent.x, r[2].extent.y),
              RectI(r[2].point.x + 1, r[2].point.y, r[2].extent.x - 2, r[2].extent.y));
      draw->drawTexturePartsBatch(items);
      return;
   }

   // The area left inside the edges: 3 is the left, 4 the right, 2 the top and 6 the bottom. With
   // W = 100 and side edges of 4 and 6, it starts at X + 4 and is 90 wide.
   RectI inner(X + r[3].extent.x, Y + r[2].extent.y, W - r[3].extent.x - r[4].extent.x,
               H - r[2].extent.y - r[6].extent.y);
   if (profile && profile->mNinePartOffsets[0] != Point2I(0, 0))
   {
      // The profile's first offset replaces the margins of the centre alone, equally on opposite
      // sides; the border pieces keep their places. An offset of (10, 5) in 100 x 40 leaves 80 x
      // 30.
      const Point2I o = profile->mNinePartOffsets[0];
      inner = RectI(X + o.x, Y + o.y, W - 2 * o.x, H - 2 * o.y);
   }
   if (alpha < 1.0f && !keepModulation)
      draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, alpha));

   const RectI centreSource(r[8].point.x + 1, r[8].point.y + 1, r[8].extent.x - 2, r[8].extent.y - 2);
   // A centre of 2 pixels or less in a direction has no inset source to tile: the whole piece is
   // stretched instead. An inner rectangle without area gets no centre.
   if (centreSource.extent.x <= 0 || centreSource.extent.y <= 0)
      addItem(items, mTexture, inner, r[8]);
   else if (mSolidCenter || stretchCenter)
      addItem(items, mTexture, inner, centreSource);
   else
      for (S32 ty = 0; ty < inner.extent.y; ty += centreSource.extent.y)
         for (S32 tx = 0; tx < inner.extent.x; tx += centreSource.extent.x)
         {
            // The last tile of a row or column is cut in destination and source alike, so its
            // texels are not squeezed. Tiles of 8 across 20 pixels get widths 8, 8 and 4.
            const S32 w = std::min(centreSource.extent.x, inner.extent.x - tx);
            const S32 h = std::min(centreSource.extent.y, inner.extent.y - ty);
            addItem(items, mTexture, RectI(inner.point.x + tx, inner.point.y + ty, w, h),
                    RectI(centreSource.point.x, centreSource.point.y, w, h));
         }

   addItem(items, mTexture, RectI(X, Y, r[0].extent.x, r[0].extent.y), r[0]);
   addItem(items, mTexture, RectI(X + W - r[1].extent.x, Y, r[1].extent.x, r[1].extent.y), r[1]);
   // A span shorter than the trimmed source cuts the source to match, and a longer one stretches
   // it: with 8 usable texels, a span of 5 takes 5 and a span of 50 spreads all 8.
   const S32 topSpan = W - r[0].extent.x - r[1].extent.x;
   if (topSpan > 0)
      addItem(items, mTexture, RectI(X + r[0].extent.x, Y, topSpan, r[2].extent.y),
              RectI(r[2].point.x + 1, r[2].point.y, std::min(topSpan, r[2].extent.x - 2), r[2].extent.y));
   // Side edges stretch over the height between their corners. The source is at least one texel
   // tall, so a piece 2 tall still draws although 2 - 2 leaves nothing.
   addItem(items, mTexture, RectI(X, Y + r[0].extent.y, r[3].extent.x, H - r[0].extent.y - r[5].extent.y),
           RectI(r[3].point.x, r[3].point.y + 1, r[3].extent.x, std::max(1, r[3].extent.y - 2)));
   addItem(items, mTexture,
           RectI(X + W - r[4].extent.x, Y + r[1].extent.y, r[4].extent.x, H - r[1].extent.y - r[7].extent.y),
           RectI(r[4].point.x, r[4].point.y + 1, r[4].extent.x, std::max(1, r[4].extent.y - 2)));
   addItem(items, mTexture, RectI(X, Y + H - r[5].extent.y, r[5].extent.x, r[5].extent.y), r[5]);
   addItem(items, mTexture, RectI(X + W - r[7].extent.x, Y + H - r[7].extent.y, r[7].extent.x, r[7].extent.y),
           r[7]);
   const S32 bottomSpan = W - r[5].extent.x - r[7].extent.x;
   if (bottomSpan > 0)
      addItem(items, mTexture, RectI(X + r[5].extent.x, Y + H - r[6].extent.y, bottomSpan, r[6].extent.y),
              RectI(r[6].point.x + 1, r[6].point.y, std::min(bottomSpan, std::max(1, r[6].extent.x - 2)),
                    r[6].extent.y));
   draw->drawTexturePartsBatch(items);
}

void NinePart::collectAtlasPieces(Vector<TextureAtlasImage*>& pieces, Vector<GBitmap*>& bitmaps,
                                  S32 solidSize)
{
   if (!mTexture)
   {
      Con::errorPrintf("Ninepart image %s couldn't be loaded! Check your gui profiles.", mName);
      return;
   }
   // The pieces are cut from the image file, whatever the atlas held before.
   GuiBitmapArray::collectPieces(mName, pieces, bitmaps, solidSize);
}
