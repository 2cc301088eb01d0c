// The OpenGL frame grabber: frames become bitmaps two makeBitmap calls after their capture, a busy
// slot refuses a capture, a new capture size remakes the slot, and the device keeps drawing into
// its own target afterwards.

#include "gfx/gl/videoFrameGrabberGL.h"
#include "gfx/gl/glTestSupport.h"

using namespace GLTest;

namespace
{
class GLFrameGrabber : public GLFixture
{
protected:
   VideoFrameGrabberGL* grabber() { return device()->frameGrabber(); }

   ColorI frameColor(U32 frame)
   {
      return ColorI(U8(40 + frame * 30), U8(200 - frame * 20), U8(frame * 7), 255);
   }

   /// Clears the window to the frame's colour and captures it.
   bool captureFrame(U32 frame)
   {
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget, frameColor(frame), 1.0f, 0);
      device()->flushRenderTarget();
      return grabber()->captureBackBuffer();
   }

   void expectBitmap(GBitmap* bitmap, U32 width, U32 height, ColorI color)
   {
      ASSERT_EQ(bitmap->getWidth(), width);
      ASSERT_EQ(bitmap->getHeight(), height);
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
         {
            const U8* p = bitmap->getAddress(x, y);
            ASSERT_TRUE(abs(p[0] - color.red) <= 2 && abs(p[1] - color.green) <= 2 &&
                        abs(p[2] - color.blue) <= 2)
                << x << " " << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
         }
   }

   void TearDown() override
   {
      if (mDevice && grabber())
         for (GBitmap* bitmap : grabber()->capturedBitmaps)
            delete bitmap;
      if (mDevice && grabber())
         grabber()->capturedBitmaps.clear();
      GLFixture::TearDown();
   }
};
} // namespace

TEST_F(GLFrameGrabber, IsTheCapturesGrabber)
{
   EXPECT_EQ(VideoCapture::instance().frameGrabber(), grabber());
}

TEST_F(GLFrameGrabber, FramesArriveTwoCallsLateAndABusySlotRefuses)
{
   grabber()->setResolution(Point2I(64, 48));
   ASSERT_TRUE(captureFrame(0));
   // The slot holds frame 0 until makeBitmap moves on.
   EXPECT_FALSE(captureFrame(9));
   for (U32 frame = 0; frame < 5; frame++)
   {
      if (frame > 0)
      {
         ASSERT_TRUE(captureFrame(frame));
      }
      grabber()->makeBitmap();
      // Frame f is mapped by the makeBitmap of frame f + 2.
      ASSERT_EQ(grabber()->capturedBitmaps.size(), frame >= 2 ? frame - 1 : 0u) << frame;
   }
   for (U32 i = 0; i < grabber()->capturedBitmaps.size(); i++)
      expectBitmap(grabber()->capturedBitmaps[i], 64, 48, frameColor(i));

   // The device draws into its own target again, not into a slot.
   device()->clearTargets(GFXClearTarget, ColorI(1, 2, 3, 255), 1.0f, 0);
   expectFrame(readFrame(), [](U32, U32) { return Rgb{1, 2, 3}; });
}

// A slot first made for a smaller size is remade whole for a larger one: its pixel buffer would
// otherwise be too small for the read.
TEST_F(GLFrameGrabber, ANewSizeRemakesTheSlot)
{
   grabber()->setResolution(Point2I(16, 12));
   for (U32 frame = 0; frame < 3; frame++)
   {
      ASSERT_TRUE(captureFrame(frame));
      grabber()->makeBitmap();
   }
   grabber()->setResolution(Point2I(64, 48));
   for (U32 frame = 3; frame < 6; frame++)
   {
      ASSERT_TRUE(captureFrame(frame));
      grabber()->makeBitmap();
   }
   grabber()->makeBitmap();
   grabber()->makeBitmap();
   ASSERT_EQ(grabber()->capturedBitmaps.size(), 6u);
   for (U32 frame = 0; frame < 6; frame++)
   {
      const U32 scale = frame < 3 ? 1 : 4;
      expectBitmap(grabber()->capturedBitmaps[frame], 16 * scale, 12 * scale, frameColor(frame));
   }
}

// The device's destruction gives every slot back while its context is still there; other device
// events leave a captured frame where it is.
TEST_F(GLFrameGrabber, DeviceDestructionFreesTheSlots)
{
   grabber()->setResolution(Point2I(16, 12));
   ASSERT_TRUE(captureFrame(0));
   grabber()->makeBitmap();
   ASSERT_TRUE(captureFrame(1));
   GFXDevice::eventSignal().raise(GFXDeviceEventEndOfFrame);
   EXPECT_EQ(grabber()->slotState(0), VideoFrameGrabberGL::Copied);
   EXPECT_EQ(grabber()->slotState(1), VideoFrameGrabberGL::Copied);
   GFXDevice::eventSignal().raise(GFXDeviceEventDestroy);
   for (U32 slot = 0; slot < VideoFrameGrabberGL::SlotCount; slot++)
      EXPECT_EQ(grabber()->slotState(slot), VideoFrameGrabberGL::Free) << slot;
   // The slot is made again for the next capture.
   ASSERT_TRUE(captureFrame(2));
   grabber()->makeBitmap();
   grabber()->makeBitmap();
   grabber()->makeBitmap();
   ASSERT_EQ(grabber()->capturedBitmaps.size(), 1u);
   expectBitmap(grabber()->capturedBitmaps[0], 16, 12, frameColor(2));
}
