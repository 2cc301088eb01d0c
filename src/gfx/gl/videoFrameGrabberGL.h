#pragma once

// VideoFrameGrabberGL: copies window frames into bitmaps for video capture without waiting for the
// GPU. Three slots rotate: a frame is blitted into a slot's texture, read into the slot's
// pixel-pack buffer one makeBitmap later, and mapped into a bitmap one makeBitmap after that.

#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/video/videoCapture.h"

typedef unsigned int GLuint;

class VideoFrameGrabberGL : public VideoFrameGrabber
{
public:
   enum
   {
      SlotCount = 3,
   };
   enum SlotState
   {
      Free = 0,
      Copied = 1,
      Reading = 2,
   };

   VideoFrameGrabberGL();
   ~VideoFrameGrabberGL() override;

   bool captureBackBuffer() override;
   void makeBitmap() override;
   void releaseTextures() override;

   U32 currentSlot() const { return mCurrent; }
   SlotState slotState(U32 slot) const { return mSlots[slot].state; }

private:
   struct Slot
   {
      GLuint framebuffer = 0;
      GFXTexHandle texture;
      GLuint pixelBuffer = 0;
      SlotState state = Free;
   };

   /// Gives the slots back when the device is destroyed, while its context still exists.
   bool onDeviceEvent(GFXDeviceEventType event);
   void releaseSlot(Slot& slot);
   void readIntoPixelBuffer(Slot& slot);
   void mapIntoBitmap(Slot& slot);

   Slot mSlots[SlotCount];
   U32 mCurrent = 0;
};
