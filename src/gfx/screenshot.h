#pragma once

// ScreenShot: saves what the canvas shows to an image file, as one frame or as a large image
// assembled from a grid of tiles rendered with an enlarged, shifted view. A request stays pending
// until the canvas renders its next frame and calls capture. One instance exists per process, made
// by the device when it is constructed; each back-end supplies its own back-buffer capture. The
// plain class captures nothing, so on a device without a back buffer a request stays pending.
// Main thread only.

#include "core/util/str.h"
#include "math/mPoint2.h"

class GBitmap;
class ViewFrustum;

/// What a screenshot needs of the canvas it records: a frame rendered on request (which asks the
/// screenshot for the tile's frustum and GUI transform) and the window's resolution.
class ScreenShotCanvas
{
public:
   virtual ~ScreenShotCanvas() = default;
   virtual void renderFrame() = 0;
   virtual Point2I windowResolution() const = 0;
};

class ScreenShot
{
public:
   enum
   {
      /// Tiles per row and column are capped here; a band of the tiled image at 1 GiB.
      MaxTiles = 32,
   };
   static const U64 MaxBandBytes = U64(1) << 30;

   ScreenShot() = default;
   virtual ~ScreenShot() = default;
   ScreenShot(const ScreenShot&) = delete;
   ScreenShot& operator=(const ScreenShot&) = delete;

   /// The back buffer as a new R8G8B8 bitmap of the window's size, owned by the caller; none on
   /// failure. The plain screenshot has no back buffer and answers none.
   virtual GBitmap* captureBackBuffer() { return nullptr; }

   /// The request of the script function screenShot: the output path without extension, "JPEG" or
   /// PNG, the tiles per row and column and their overlap (clamped to 0..0.25).
   void setPending(const char* file, const char* format, U32 tileCount, F32 tileOverlap);
   /// Takes the pending capture; a failed back-buffer read leaves it pending for the next frame.
   void capture(ScreenShotCanvas* canvas);
   /// With tiles, narrows the frustum to the current tile.
   void tileFrustum(ViewFrustum& frustum) const;
   /// With tiles, sets the device's world and view transforms so the GUI draws into the current tile.
   void tileGui(const Point2I& screenSize) const;

   bool isPending() const { return mPending; }
   bool writesJPEG() const { return mWriteJPEG; }
   const String& fileName() const { return mFilename; }
   U32 tiles() const { return mTiles; }
   const Point2F& pixelOverlap() const { return mPixelOverlap; }
   const Point2I& currentTile() const { return mCurrentTile; }

protected:
   void singleCapture(ScreenShotCanvas* canvas);
   void tiledCapture(ScreenShotCanvas* canvas);

   /// A request waits for the next frame.
   bool mPending = false;
   /// Single captures are written as JPEG rather than PNG.
   bool mWriteJPEG = false;
   /// The output path without extension (a mount-system path).
   String mFilename;
   /// Tiles per row and per column; 1 is a single capture.
   U32 mTiles = 1;
   /// The tiles' overlap as a fraction of the screen, 0 to 0.25.
   Point2F mPixelOverlap;
   Point2F mFrustumOverlap;
   Point2I mCurrentTile;
};

/// The process-wide screenshot object, or null before the first device.
extern ScreenShot* gScreenShot;
