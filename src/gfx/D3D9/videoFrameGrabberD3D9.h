#pragma once

// VideoFrameGrabberD3D9: frames for video capture in three rotating slots, so the CPU never reads a
// surface the GPU was just asked to fill: a frame is scaled into a slot's render target, copied to
// system memory one makeBitmap later and read into a bitmap one makeBitmap after that.

#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/video/videoCapture.h"

class VideoFrameGrabberD3D9 : public VideoFrameGrabber
{
public:
   enum
   {
      SlotCount = 3,
   };
   enum Stage
   {
      Idle = 0,
      InVideoMemory = 1,
      InSystemMemory = 2,
   };

   VideoFrameGrabberD3D9();
   ~VideoFrameGrabberD3D9() override;

   bool captureBackBuffer() override;
   void makeBitmap() override;
   void releaseTextures() override;

   U32 currentSlot() const { return mCurrent; }
   Stage slotStage(U32 slot) const { return mSlots[slot].stage; }
   GFXTextureObject* videoMemoryTexture(U32 slot) const { return mSlots[slot].videoMemory.get(); }

private:
   struct Slot
   {
      GFXTexHandle videoMemory;
      GFXTexHandle systemMemory;
      Stage stage = Idle;
   };

   void copyToSystemMemory(Slot& slot);
   void copyToBitmap(Slot& slot);
   /// Device event 2 (the device is going) drops every slot's textures.
   bool onDeviceEvent(GFXDeviceEventType event);

   Slot mSlots[SlotCount];
   U32 mCurrent = 0;
};
