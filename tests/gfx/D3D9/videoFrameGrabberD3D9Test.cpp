/*
 * Checks the Direct3D 9 screenshot and video frame grabber by clearing the back buffer to a known
 * colour and reading pixels out of the resulting bitmaps. A screenshot is returned at once and
 * belongs to the caller. A video frame takes longer: captureBackBuffer fills the current slot, and
 * later makeBitmap calls carry it through system memory into capturedBitmaps, a list of raw
 * pointers that the fixture empties.
 */
#include "gfx/D3D9/videoFrameGrabberD3D9.h"
#include "d3d9DeviceFixture.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/screenshot.h"
#include "gfx/video/videoCapture.h"

#include <memory>

namespace
{
class D3D9CaptureTest : public D3D9DeviceFixture
{
protected:
   void releaseObjects() override
   {
      // The list holds raw pointers, so the bitmaps are deleted here and the list is cleared
      // straight after; otherwise the grabber would be left with dangling pointers.
      if (VideoFrameGrabber* grabber = mDevice->frameGrabber())
      {
         for (GBitmap* bitmap : grabber->capturedBitmaps)
            delete bitmap;
         grabber->capturedBitmaps.clear();
      }
   }

   /// Fills the back buffer with a colour (alpha, red, green, blue from the top byte down).
   void clearBackBuffer(D3DCOLOR color)
   {
      // Clear acts on the bound render target, so the back buffer has to be bound first.
      mDevice->d3dDevice()->SetRenderTarget(0, mDevice->backBufferSurface());
      mDevice->d3dDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0);
   }
};
} // namespace

TEST_F(D3D9CaptureTest, AScreenshotOfAClearedBackBufferIsTheClearColour)
{
   ASSERT_NE(gScreenShot, nullptr);
   clearBackBuffer(0xFF102030);
   std::unique_ptr<GBitmap> bitmap(gScreenShot->captureBackBuffer());
   ASSERT_NE(bitmap, nullptr);
   const IDirect3DSurface9* backBuffer = mDevice->backBufferSurface();
   EXPECT_EQ(bitmap->getWidth(), backBuffer->width());
   EXPECT_EQ(bitmap->getHeight(), backBuffer->height());
   EXPECT_EQ(bitmap->getFormat(), GFXFormatR8G8B8);
   ColorI color;
   // The far corner is at size minus one in both directions; a wrong row pitch or copied size
   // would show up there.
   ASSERT_TRUE(bitmap->readPixel(backBuffer->width() - 1, backBuffer->height() - 1, color));
   EXPECT_EQ(color, ColorI(0x10, 0x20, 0x30));
}

TEST_F(D3D9CaptureTest, FramesBecomeBitmapsTwoCallsLaterAndBusySlotsAnswerFalse)
{
   VideoFrameGrabberD3D9* grabber = mDevice->frameGrabber();
   ASSERT_NE(grabber, nullptr);
   EXPECT_EQ(VideoCapture::instance().frameGrabber(), grabber);
   grabber->setResolution(Point2I(8, 6));
   clearBackBuffer(0xFF0000FF);

   // Three captures without a makeBitmap between them: the slot stays busy.
   EXPECT_TRUE(grabber->captureBackBuffer());
   EXPECT_FALSE(grabber->captureBackBuffer());
   EXPECT_FALSE(grabber->captureBackBuffer());
   GFXTextureObject* first = grabber->videoMemoryTexture(0);
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->getWidth(), 8u);

   grabber->makeBitmap();
   EXPECT_EQ(grabber->slotStage(0), VideoFrameGrabberD3D9::InVideoMemory);
   // A capture succeeds again although slot 0 is still on its way, because makeBitmap has moved on
   // to another slot. Slot 0 needs two more makeBitmap calls: one to reach system memory, one to
   // become a bitmap.
   EXPECT_TRUE(grabber->captureBackBuffer());
   grabber->makeBitmap();
   EXPECT_EQ(grabber->slotStage(0), VideoFrameGrabberD3D9::InSystemMemory);
   EXPECT_TRUE(grabber->capturedBitmaps.empty());
   grabber->makeBitmap();
   EXPECT_EQ(grabber->slotStage(0), VideoFrameGrabberD3D9::Idle);
   ASSERT_EQ(grabber->capturedBitmaps.size(), 1u);
   GBitmap* frame = grabber->capturedBitmaps[0];
   EXPECT_EQ(frame->getWidth(), 8u);
   EXPECT_EQ(frame->getHeight(), 6u);
   ColorI color;
   ASSERT_TRUE(frame->readPixel(7, 5, color));
   EXPECT_EQ(color, ColorI(0, 0, 255));

   // Back at slot 0 with another resolution: its texture is made again at the new size.
   EXPECT_EQ(grabber->currentSlot(), 0u);
   grabber->setResolution(Point2I(4, 4));
   EXPECT_TRUE(grabber->captureBackBuffer());
   EXPECT_EQ(grabber->videoMemoryTexture(0)->getWidth(), 4u);

   // The device going drops every slot's textures.
   GFXDevice::eventSignal().raiseUntilFalse(GFXDeviceEventDestroy);
   EXPECT_EQ(grabber->videoMemoryTexture(0), nullptr);
   EXPECT_EQ(grabber->slotStage(0), VideoFrameGrabberD3D9::Idle);
}
