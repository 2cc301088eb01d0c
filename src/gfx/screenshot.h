#pragma once

// ScreenShot: saves what the canvas shows to an image file. One process-wide instance exists while
// a device does; each device creates its own kind, whose captureBackBuffer reads the back buffer.
// The plain ScreenShot, which the null device installs, has no back buffer to read.

class GBitmap;

class ScreenShot
{
public:
   ScreenShot() = default;
   virtual ~ScreenShot() = default;
   ScreenShot(const ScreenShot&) = delete;
   ScreenShot& operator=(const ScreenShot&) = delete;

   /// The back buffer as a new R8G8B8 bitmap of the window's size, owned by the caller; null when
   /// there is nothing to read.
   virtual GBitmap* captureBackBuffer() { return nullptr; }
};

/// The process-wide instance; null until a device creates one.
extern ScreenShot* gScreenShot;
