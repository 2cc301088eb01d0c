/*
 * Carries window frames to bitmaps through slots that move from Free to Copied to Reading and back
 * to Free. captureBackBuffer fills the current slot; makeBitmap then moves the other slots one
 * stage on and makes the next slot current. The two are meant to alternate: a frame captured into
 * slot 0 is passed over by the first makeBitmap, read by the second and delivered by the third,
 * just as slot 0 becomes current again. OpenGL objects are made on first use and kept until the
 * frame size changes, the device is destroyed or the grabber goes away.
 */
#include "gfx/gl/videoFrameGrabberGL.h"

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLTarget.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "gfx/gl/glFunctions.h"

VideoFrameGrabberGL::VideoFrameGrabberGL()
{
   // The signal is given this object's address, so the destructor has to take it off again.
   GFXDevice::eventSignal().insertByOrder(this, &VideoFrameGrabberGL::onDeviceEvent, 0.5f);
}

VideoFrameGrabberGL::~VideoFrameGrabberGL()
{
   // Unsubscribing comes first so that no device event can reach the object once its slots are
   // being released.
   GFXDevice::eventSignal().removeDelegate(this, &VideoFrameGrabberGL::onDeviceEvent);
   releaseTextures();
}

bool VideoFrameGrabberGL::onDeviceEvent(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventDestroy)
      releaseTextures();
   return true;
}

void VideoFrameGrabberGL::releaseSlot(Slot& slot)
{
   // The texture handle is let go with or without a device, while the raw OpenGL names below can
   // be deleted only while there is one.
   slot.texture.free();
   if (GFXGLDevice::current())
   {
      if (slot.framebuffer)
         gGL.glDeleteFramebuffers(1, &slot.framebuffer);
      if (slot.pixelBuffer)
         gGL.glDeleteBuffers(1, &slot.pixelBuffer);
   }
   // Zero names make the next capture create new objects. Setting the state to Free also drops a
   // frame that was copied or being read but not yet delivered.
   slot.framebuffer = 0;
   slot.pixelBuffer = 0;
   slot.state = Free;
}

void VideoFrameGrabberGL::releaseTextures()
{
   // The current index is left alone: with all the slots Free, the rotation can go on from any of
   // them.
   for (Slot& slot : mSlots)
      releaseSlot(slot);
}

// Copies the window's image, scaled to the capture resolution, into the current slot. On false no
// frame was taken and the slot is not marked Copied.
bool VideoFrameGrabberGL::captureBackBuffer()
{
   GFXGLDevice* device = GFXGLDevice::current();
   Slot& slot = mSlots[mCurrent];
   // A second capture before makeBitmap has rotated the slots is refused, so the waiting frame is
   // not overwritten.
   if (slot.state != Free)
      return false;
   // The sizes are tested while still signed; a negative one would turn into a huge value in the
   // unsigned conversion below.
   if (!device || !device->windowTarget() || mResolution.x <= 0 || mResolution.y <= 0)
      return false;
   const U32 width = U32(mResolution.x), height = U32(mResolution.y);
   // A new size remakes the whole slot: a pixel buffer of the old size would be read past its end.
   if (slot.texture && (slot.texture.getWidth() != width || slot.texture.getHeight() != height))
      releaseSlot(slot);
   if (!slot.texture)
   {
      const String description =
          String::formatted("%s() - mVidMemTex (line %d)", "VideoFrameGrabberGL::captureBackBuffer", 50);
      // On failure the slot stays Free without a texture, so the next capture tries again.
      if (!slot.texture.assignNew(width, height, GFXFormatR8G8B8X8, &GFXDefaultRenderTargetProfile,
                                  description, 1))
         return false;
   }
   // Both bindings are noted before the first change, since creating the slot's framebuffer
   // already rebinds the draw side.
   const GLuint previousRead = device->readFramebuffer();
   const GLuint previousDraw = device->drawFramebuffer();
   // The framebuffer and the pixel buffer are made and released together, so testing one name
   // covers both.
   if (!slot.framebuffer)
   {
      gGL.glGenFramebuffers(1, &slot.framebuffer);
      device->bindDrawFramebuffer(slot.framebuffer);
      gGL.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                 static_cast<GFXGLTextureObject*>(slot.texture.get())->glName(), 0);
      gGL.glGenBuffers(1, &slot.pixelBuffer);
      gGL.glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.pixelBuffer);
      // Four bytes per pixel, to match the BGRA bytes read later: 640 x 480 needs 1,228,800 bytes.
      gGL.glBufferData(GL_PIXEL_PACK_BUFFER, width * height * 4, nullptr, GL_STREAM_READ);
      // While a pack buffer is bound, OpenGL takes the pointer given to a pixel read as an offset
      // into that buffer, so leaving it bound would misdirect reads made elsewhere.
      gGL.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
   }
   else
      device->bindDrawFramebuffer(slot.framebuffer);
   GFXGLWindowTarget* window = device->windowTarget();
   const Point2I windowSize = window->targetSize();
   device->bindReadFramebuffer(window->framebuffer());
   // Source and target sizes may differ. Nearest filtering then picks single pixels: a 1280 x 720
   // window copied to 640 x 360 keeps one pixel of each 2 x 2 block.
   gGL.glBlitFramebuffer(0, 0, windowSize.x, windowSize.y, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
   // The device keeps drawing where it drew before.
   device->bindReadFramebuffer(previousRead);
   device->bindDrawFramebuffer(previousDraw);
   slot.state = Copied;
   return true;
}

// Expects a Copied slot and a live device; makeBitmap checks both before calling.
void VideoFrameGrabberGL::readIntoPixelBuffer(Slot& slot)
{
   GFXGLDevice* device = GFXGLDevice::current();
   const GLuint previousRead = device->readFramebuffer();
   device->bindReadFramebuffer(slot.framebuffer);
   gGL.glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.pixelBuffer);
   // Rows must follow each other without padding, because mapIntoBitmap steps by width * 4. With
   // an alignment of 8, a row 3 pixels wide would take 16 bytes instead of 12.
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   // With the pack buffer bound, the null pointer means offset 0 in that buffer. The transfer can
   // then proceed on the GPU while the call returns.
   gGL.glReadPixels(0, 0, slot.texture.getWidth(), slot.texture.getHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                    nullptr);
   gGL.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
   device->bindReadFramebuffer(previousRead);
   slot.state = Reading;
}

// Mapping has to wait for a transfer that is still running, which is why it is left to the
// makeBitmap after the read.
void VideoFrameGrabberGL::mapIntoBitmap(Slot& slot)
{
   gGL.glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.pixelBuffer);
   // If mapping fails the pointer is null: this frame yields no bitmap, but the slot is still
   // freed so capture can go on.
   const U8* pixels = static_cast<const U8*>(gGL.glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY));
   if (pixels)
   {
      const U32 width = slot.texture.getWidth(), height = slot.texture.getHeight();
      GBitmap* bitmap = new GBitmap(width, height, false, GFXFormatR8G8B8);
      // Pixel-buffer rows run bottom-up in B, G, R, A order; bitmap rows top-down in R, G, B.
      for (U32 row = 0; row < height; row++)
      {
         // Flips the image: with a width of 2 and a height of 4, row 0 starts at byte 24, the last
         // row stored, and row 3 at byte 0.
         const U8* source = pixels + (height - row - 1) * width * 4;
         // The address is asked for row by row, so the copy does not rely on how the bitmap spaces
         // its rows.
         U8* target = bitmap->getAddress(0, row);
         for (U32 column = 0; column < width; column++, source += 4, target += 3)
         {
            // Red and blue change places, and the fourth source byte is skipped because the bitmap
            // holds three bytes per pixel.
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
         }
      }
      // The list receives the bare pointer; the grabber keeps no other reference to the bitmap.
      capturedBitmaps.push_back(bitmap);
      // The buffer must be unmapped before a later glReadPixels may write into it, and this has to
      // happen while it is still bound.
      gGL.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
   }
   gGL.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
   slot.state = Free;
}

void VideoFrameGrabberGL::makeBitmap()
{
   // Without a device neither the states nor the current index change, so the slots keep their
   // order.
   if (!GFXGLDevice::current())
      return;
   // Starting at 1 leaves out the slot just captured. It also visits the older frame first: with
   // slot 2 current, slot 0 is mapped before slot 1 is read, so bitmaps come out in capture order.
   for (U32 step = 1; step < SlotCount; step++)
   {
      Slot& slot = mSlots[(mCurrent + step) % SlotCount];
      // A slot moves one stage per call; mapping right after the read would bring back the wait
      // for the GPU.
      if (slot.state == Copied)
         readIntoPixelBuffer(slot);
      else if (slot.state == Reading)
         mapIntoBitmap(slot);
   }
   // Rotates even when nothing was captured, so after the last frame further calls still bring out
   // the ones under way.
   mCurrent = (mCurrent + 1) % SlotCount;
}
