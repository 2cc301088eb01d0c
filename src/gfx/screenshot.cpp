/*
 * Turns a stored request into an image file, either from one frame or from a grid of frames
 * blended into a larger picture. setPending stores the request; capture carries it out later and
 * does nothing while none is pending. tiledCapture sets the frustum overlap and the current tile
 * before each renderFrame, because tileFrustum and tileGui read them to place that frame. A
 * back-buffer read that fails keeps the request for another try, while a file that cannot be
 * opened does not.
 */
#include "gfx/screenshot.h"

#include "console/console.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/stringFunctions.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/bitmapPng.h"
#include "gfx/gfxDevice.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cstring>
#include <memory>

ScreenShot* gScreenShot = nullptr;

namespace
{
/// The output name: the file name with the format's extension, unless the name already ends in it
/// (".png", or ".jpg" or ".jpeg" for JPEG, in any case), which would double it.
String outputName(const String& file, bool jpeg)
{
   const char* name = file.chars();
   const U32 length = U32(std::strlen(name));
   const char* const endings[] = {jpeg ? ".jpg" : ".png", jpeg ? ".jpeg" : nullptr};
   for (const char* ending : endings)
   {
      // The strict length test lets a bare ".png" become ".png.png". "shot.PNG" is kept as it is.
      const U32 size = ending ? U32(std::strlen(ending)) : 0;
      if (ending && length > size && compareTextNoCase(name + length - size, ending) == 0)
         return file;
   }
   return String::formatted("%s.%s", name, jpeg ? "jpg" : "png");
}
} // namespace

// A second call before the capture replaces the first request, as there is one set of fields and
// no queue.
void ScreenShot::setPending(const char* file, const char* format, U32 tileCount, F32 tileOverlap)
{
   const Korvex::Path path(file ? file : "");
   Korvex::FS::createPath(path);
   mFilename = path.fullPathString();
   mWriteJPEG = format && compareTextNoCase(format, "JPEG") == 0;

   // A tile count beyond the cap would make a band no memory holds; the overlap is kept inside
   // 0..0.25 so every tile keeps a positive part of the screen.
   U32 tiles = tileCount < 2 ? 1 : tileCount;
   if (tiles > MaxTiles)
   {
      Con::errorPrintf("screenShot - a tile count of %u is above the limit of %d; %d is used", tiles,
                       S32(MaxTiles), S32(MaxTiles));
      tiles = MaxTiles;
   }
   mTiles = tiles;
   // The negated test also turns a NaN overlap into 0, since > is false for it.
   const F32 overlap = !(tileOverlap > 0.0f) ? 0.0f : std::min(tileOverlap, 0.25f);
   mPixelOverlap.set(overlap, overlap);
   mPending = true;
}

void ScreenShot::capture(ScreenShotCanvas* canvas)
{
   if (!mPending || !canvas)
      return;
   if (mTiles > 1)
      tiledCapture(canvas);
   else
      singleCapture(canvas);
}

void ScreenShot::singleCapture(ScreenShotCanvas* canvas)
{
   canvas->renderFrame();
   std::unique_ptr<GBitmap> image(captureBackBuffer());
   if (!image)
      return;
   // Cleared once the frame is in hand and before the file is opened, so a path that cannot be
   // written is reported once, not on every frame.
   mPending = false;
   const char* extension = mWriteJPEG ? "jpg" : "png";
   const String name = outputName(mFilename, mWriteJPEG);
   ReplacementFileStream stream;
   if (!stream.openReplacing(name.chars()))
   {
      Con::errorPrintf("ScreenShot::_singleCapture() - Failed to open output file '%s'!", name.chars());
      return;
   }
   if (image->writeBitmap(extension, stream))
      stream.commit();
   else
      stream.discard();
}

void ScreenShot::tiledCapture(ScreenShotCanvas* canvas)
{
   const Point2I screen = canvas->windowResolution();
   const S32 W = screen.x;
   const S32 H = screen.y;
   const S32 T = S32(mTiles);
   // Each frame has a margin of ox columns and oy rows on every side. At 1000 by 800 with an
   // overlap of 0.125, ox is 125 and oy 100, so a tile adds 750 columns and 600 rows to the
   // picture.
   const S32 ox = S32(F32(W) * mPixelOverlap.x);
   const S32 oy = S32(F32(H) * mPixelOverlap.y);
   const S32 runWidth = W - 2 * ox;
   const S32 keptHeight = H - 2 * oy;
   if (W <= 0 || H <= 0 || runWidth <= 0 || keptHeight <= 0)
      return;
   // The margin is measured against the kept part, not the whole screen: 125 / 750 across and 100
   // / 600 down with those numbers.
   mFrustumOverlap.set(ox ? (F32(W) / F32(runWidth)) * (F32(ox) / F32(W)) : 0.0f,
                       oy ? (F32(H) / F32(keptHeight)) * (F32(oy) / F32(H)) : 0.0f);

   // Computed in 64 bits before the bitmap is made, whose sizes are 32 bits wide. The height H -
   // oy is the kept rows plus the bottom margin carried over to the next tile row.
   const U64 bandBytes = U64(runWidth) * U64(T) * U64(H - oy) * 3;
   if (bandBytes > MaxBandBytes || U64(runWidth) * U64(T) > 0x7FFFFFFF)
   {
      Con::errorPrintf(
          "ScreenShot::capture() - a band of %llu bytes is above the limit of 1 GiB; the request "
          "is dropped",
          (unsigned long long)bandBytes);
      mPending = false;
      return;
   }
   GBitmap band(U32(runWidth * T), U32(H - oy), false, GFXFormatR8G8B8);

   const String name = outputName(mFilename, false);
   ReplacementFileStream stream;
   const bool opened = stream.openReplacing(name.chars());
   if (!opened)
      Con::errorPrintf("ScreenShot::capture() - Failed to open output file '%s'!", name.chars());
   PNGRowWriter writer;
   if (opened)
      writer.begin(band.getFormat(), S32(band.getWidth()), keptHeight * T, stream, 0);

   for (S32 ty = 0; ty < T; ty++)
   {
      for (S32 tx = 0; tx < T; tx++)
      {
         // The file is filled from the top down while the tile's y counts from the bottom: with
         // three tiles, ty 0 renders tile y 2.
         mCurrentTile.set(tx, T - ty - 1);
         canvas->renderFrame();
         std::unique_ptr<GBitmap> image(captureBackBuffer());
         if (!image)
         {
            // Stays pending: the next frame starts again from the first tile.
            mCurrentTile.set(0, 0);
            if (opened)
               stream.discard();
            return;
         }
         const S32 imageWidth = S32(image->getWidth());
         const S32 imageHeight = S32(image->getHeight());
         const S32 copyWidth = std::min(imageWidth - 2 * ox, runWidth);
         for (S32 r = 0; r < imageHeight - oy && r < H - oy; r++)
         {
            U8* bandRow = band.getAddress(tx * runWidth, r);
            const U8* source = image->getAddress(ox, r + oy);
            std::memcpy(bandRow, source, size_t(std::max(copyWidth, 0)) * 3);

            // Rows in the top seam are left out, as the left neighbour's pixels there are already
            // blended with the tile row above.
            if (tx > 0 && !(ty > 0 && r < oy))
            {
               // Left seam: the previous tile's right margin fades into this tile's left margin.
               U8* left = bandRow - ox * 3;
               const U8* margin = image->getAddress(0, r + oy);
               for (S32 p = 0; p < ox; p++)
               {
                  // The new tile's weight grows from 0 at the margin's outer edge: with ox 125,
                  // column 50 gives 102 of 256, about 40 percent.
                  const U32 f = U32(F32(p) / F32(ox) * 256.0f);
                  for (S32 b = 0; b < 3; b++)
                     left[p * 3 + b] = U8((margin[p * 3 + b] * f + left[p * 3 + b] * (256 - f)) >> 8);
               }
            }
            if (ty > 0 && r < oy)
            {
               // Top seam: the rows kept from the tile row above fade into this one.
               const U8* kept = band.getAddress(tx * runWidth, r + keptHeight);
               const U32 v = U32((1.0f - F32(r) / F32(oy)) * 256.0f);
               for (S32 b = 0; b < copyWidth * 3; b++)
                  bandRow[b] = U8((kept[b] * v + bandRow[b] * (256 - v)) >> 8);
            }
         }
      }
      if (opened)
         writer.writeRows(&band, U32(keptHeight));
      // The band's last oy rows are not written: they stay for the next tile row's top seam.
   }
   if (opened)
   {
      writer.end();
      stream.commit();
   }
   mCurrentTile.set(0, 0);
   mPending = false;
}

void ScreenShot::tileFrustum(ViewFrustum& frustum) const
{
   if (mTiles > 1)
      frustum.tile(mTiles, mCurrentTile, mFrustumOverlap);
}

void ScreenShot::tileGui(const Point2I& screenSize) const
{
   GFXDevice* device = GFXDevice::get();
   if (mTiles <= 1 || !device)
      return;
   device->setWorldMatrix(MatrixF());
   const F32 T = F32(mTiles);
   const F32 cx = F32(mCurrentTile.x);
   const F32 cy = T - 1.0f - F32(mCurrentTile.y);
   const F32 W = F32(screenSize.x);
   const F32 H = F32(screenSize.y);
   // Moves the tile's share of the GUI to the left edge of the kept area. With W 1000, overlap
   // 0.125, two tiles and cx 1, sx is 1.5 and tx is -624.5, so GUI column 500 lands at 125.5: the
   // margin plus the half pixel.
   const F32 tx = W * mPixelOverlap.x * (2.0f * cx + 1.0f) - W * cx + 0.5f;
   const F32 ty = H * mPixelOverlap.y * (2.0f * cy + 1.0f) - H * cy + 0.5f;
   const F32 sx = T * (1.0f - 2.0f * mPixelOverlap.x);
   const F32 sy = T * (1.0f - 2.0f * mPixelOverlap.y);
   MatrixF view;
   F32* m = view.m;
   m[0] = sx, m[1] = 0.0f, m[2] = 0.0f, m[3] = tx;
   m[4] = 0.0f, m[5] = sy, m[6] = 0.0f, m[7] = ty;
   m[8] = 0.0f, m[9] = 0.0f, m[10] = 0.0f, m[11] = 0.0f;
   m[12] = 0.0f, m[13] = 0.0f, m[14] = 0.0f, m[15] = 1.0f;
   device->setViewMatrix(view);
}
