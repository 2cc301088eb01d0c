#include "gfx/video/videoCapture.h"

#include "console/consoleTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/video/videoEncoder.h"
#include "platform/platformTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ConsoleTest::LevelCapture;

namespace
{
/// A ring of three slots as the back-ends keep: a captured frame becomes a bitmap whose pixels all
/// carry its number two advances after its slot was left.
class GeneratedGrabber : public VideoFrameGrabber
{
public:
   bool captureBackBuffer() override
   {
      captures++;
      if (mSlots[mCurrent].stage != 0)
         return false;
      mSlots[mCurrent] = Slot{1, mNextFrame++};
      return true;
   }
   void makeBitmap() override
   {
      advances++;
      for (U32 i = 0; i < 3; i++)
      {
         if (i == mCurrent)
            continue;
         Slot& slot = mSlots[i];
         if (slot.stage == 1)
            slot.stage = 2;
         else if (slot.stage == 2)
         {
            GBitmap* bitmap = new GBitmap(U32(mResolution.x), U32(mResolution.y), false, GFXFormatR8G8B8);
            bitmap->fill(ColorI(U8(slot.frame), 7, 9, 255));
            capturedBitmaps.push_back(bitmap);
            slot.stage = 0;
         }
      }
      mCurrent = (mCurrent + 1) % 3;
   }
   U32 captures = 0;
   U32 advances = 0;

private:
   struct Slot
   {
      U32 stage = 0;
      U32 frame = 0;
   };
   Slot mSlots[3];
   U32 mCurrent = 0;
   U32 mNextFrame = 0;
};

/// Keeps the time stamp of every frame it is handed and writes nothing.
class TimingEncoder : public VideoEncoder
{
public:
   static std::vector<U32>& frameTimes()
   {
      static std::vector<U32> times;
      return times;
   }
   static VideoEncoder* make() { return new TimingEncoder; }

   bool begin() override { return true; }
   bool pushFrame(GBitmap* bitmap, U32 frameTime) override
   {
      frameTimes().push_back(frameTime);
      pushProcessedBitmap(bitmap);
      return true;
   }
   bool pushSamples(VideoAudioBuffer* buffer) override
   {
      pushProcessedAudio(buffer);
      return true;
   }
   bool end() override { return true; }
};

class TestCanvas : public VideoCaptureCanvas
{
public:
   Point2I windowResolution() const override { return Point2I(6, 4); }
   void onVideoFrameCaptured() override { callbacks++; }
   U32 callbacks = 0;
};

class VideoCaptureTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      capture.setFrameGrabber(&grabber);
      capture.setFilename("game:/clip");
      capture.setEncoderName("png");
      capture.setResolution(Point2I(0, 0));
      capture.setStepped(false);
      ASSERT_TRUE(capture.setFramerate(30.0f));
   }
   void TearDown() override
   {
      capture.endRecording();
      capture.setFrameGrabber(nullptr);
      capture.setEncoderName("THEORA");
   }

   GameVolume volume{false};
   GeneratedGrabber grabber;
   TestCanvas canvas;
   VideoCapture& capture = VideoCapture::instance();
};
} // namespace

TEST_F(VideoCaptureTest, SteppedCaptureWritesNumberedPNGFrames)
{
   capture.setStepped(true);
   capture.beginRecording(&canvas);
   ASSERT_TRUE(capture.isRecording());
   EXPECT_EQ(capture.resolution(), Point2I(6, 4));
   // No request, no frame.
   capture.captureFrame();
   EXPECT_EQ(grabber.captures, 0u);
   for (U32 i = 0; i < 3; i++)
   {
      ConsoleTest::call({"markVideoCaptureFrame"});
      capture.captureFrame();
      capture.captureFrame();
   }
   for (U32 i = 0; i < 4; i++)
      capture.captureFrame();
   EXPECT_EQ(canvas.callbacks, 3u);
   ConsoleTest::call({"stopVideoCapture"});
   EXPECT_FALSE(capture.isRecording());

   for (U32 frame = 0; frame < 3; frame++)
   {
      const std::string name = "clip/00000" + std::to_string(frame) + ".png";
      SCOPED_TRACE(name);
      std::string output;
      ASSERT_EQ(VL2Test::runProgram({"/usr/bin/pngcheck", volume.native(name)}, &output), 0) << output;
      FileStream stream;
      ASSERT_TRUE(stream.openPath(("game:/" + name).c_str(), Korvex::FS::File::Read));
      GBitmap image;
      ASSERT_TRUE(image.readBitmap("png", stream));
      EXPECT_EQ(image.getWidth(), 6u);
      ColorI pixel;
      image.readPixel(5, 3, pixel);
      EXPECT_EQ(pixel, ColorI(U8(frame), 7, 9, 255));
   }
   EXPECT_FALSE(std::filesystem::exists(volume.native("clip/000003.png")));
}

TEST_F(VideoCaptureTest, ContinuousCaptureFollowsTheVirtualClock)
{
   capture.beginRecording(&canvas);
   ASSERT_TRUE(capture.isRecording());
   capture.captureFrame();
   const U32 advancesAtStart = grabber.advances;
   // Rendering at 15 frames per second while recording at 30: one capture, two advances per frame.
   for (U32 i = 0; i < 4; i++)
   {
      const U32 captures = grabber.captures;
      const U32 advances = grabber.advances;
      Platform::advanceTime(67);
      capture.captureFrame();
      EXPECT_EQ(grabber.captures - captures, 1u);
      EXPECT_EQ(grabber.advances - advances, 2u);
   }
   EXPECT_GT(grabber.advances, advancesAtStart);
}

TEST_F(VideoCaptureTest, FramesAreStampedFromTheStartOfTheRecording)
{
   static const bool registered = VideoCapture::registerEncoder("frametimes", &TimingEncoder::make);
   ASSERT_TRUE(registered);
   capture.setEncoderName("frametimes");
   // Stepped frames never move the captured position off the start; continuous ones follow the
   // virtual clock at 30 frames per second.
   for (const bool stepped : {true, false})
   {
      SCOPED_TRACE(stepped ? "stepped" : "continuous");
      TimingEncoder::frameTimes().clear();
      capture.setStepped(stepped);
      capture.beginRecording(&canvas);
      ASSERT_TRUE(capture.isRecording());
      for (U32 i = 0; i < 9; i++)
      {
         if (stepped)
            ConsoleTest::call({"markVideoCaptureFrame"});
         else
            Platform::advanceTime(100);
         capture.captureFrame();
      }
      capture.endRecording();
      const std::vector<U32>& times = TimingEncoder::frameTimes();
      ASSERT_FALSE(times.empty());
      for (size_t i = 0; i < times.size(); i++)
      {
         EXPECT_LE(times[i], stepped ? 0u : 900u) << i;
         if (i > 0)
            EXPECT_GE(times[i], times[i - 1]) << i;
      }
   }
}

TEST_F(VideoCaptureTest, RecordingsThatCannotStart)
{
   struct Case
   {
      const char* what;
      std::function<void()> setUp;
      const char* error;
   };
   const std::vector<Case> cases = {
       {"default encoder", [&] { capture.setEncoderName("THEORA"); }, "\"THEORA\" isn't a valid encoder!"},
       {"no file", [&] { capture.setFilename(""); }, "VideoCapture: no file specified!"},
       {"no grabber", [&] { capture.setFrameGrabber(nullptr); },
        "VideoCapture: cannot capture without a VideoFrameGrabber! One should be created in the GFXDevice "
        "initialization!"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      SetUp();
      c.setUp();
      LevelCapture log;
      capture.beginRecording(&canvas);
      EXPECT_FALSE(capture.isRecording());
      EXPECT_TRUE(log.has(2, c.error));
   }
   for (F32 rate : {0.0f, -5.0f})
   {
      LevelCapture log;
      EXPECT_FALSE(capture.setFramerate(rate));
      EXPECT_EQ(log.all().size(), 1u);
   }
   EXPECT_FLOAT_EQ(capture.framerate(), 30.0f);
}
