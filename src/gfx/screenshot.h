#pragma once

// ScreenShot: saves what the canvas shows to an image file. One instance exists per process, made
// by the device when it is constructed; each back-end supplies its own back-buffer capture. The
// plain class captures nothing, so on a device without a back buffer a request stays pending.

#include "core/util/str.h"
#include "math/mPoint2.h"

class GBitmap;

class ScreenShot
{
public:
   ScreenShot() = default;
   virtual ~ScreenShot() = default;
   ScreenShot(const ScreenShot&) = delete;
   ScreenShot& operator=(const ScreenShot&) = delete;

   /// The back buffer as a new R8G8B8 bitmap of the window's size, owned by the caller; none on
   /// failure. The plain screenshot has no back buffer and answers none.
   virtual GBitmap* captureBackBuffer() { return nullptr; }

   bool isPending() const { return mPending; }

protected:
   /// A request waits for the next frame.
   bool mPending = false;
   /// Single captures are written as JPEG rather than PNG.
   bool mWriteJPEG = false;
   /// The output path without extension.
   String mFilename;
   /// Tiles per row and per column; 1 is a single capture.
   U32 mTiles = 1;
   /// The tiles' overlap as a fraction of the screen, at most 0.25.
   Point2F mPixelOverlap;
   Point2F mFrustumOverlap;
   Point2I mCurrentTile;
};

/// The process-wide screenshot object, or null before the first device.
extern ScreenShot* gScreenShot;
