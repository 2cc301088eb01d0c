#include "gfx/video/videoCapture.h"

#include "console/consoleTestSupport.h"
#include "console/scriptObjectTestSupport.h"
#include "core/gameVolume.h"
#include "core/module.h"
#include "core/stream/fileStream.h"
#include "core/util/journal/journal.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/video/videoEncoder.h"
#include "platform/platformTime.h"
#include "sfx/sfxStreamAudioGrabber.h"
#include "sfx/sfxTestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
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
   bool isAudioBufferFull() override { return false; }
   static U32& audioBuffers()
   {
      static U32 count = 0;
      return count;
   }
   bool pushSamples(VideoAudioBuffer* buffer) override
   {
      audioBuffers()++;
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

TEST_F(VideoCaptureTest, RenderingFasterThanTheFrameRateHandsOverOneFramePerPeriod)
{
   static const bool registered = VideoCapture::registerEncoder("frametimes", &TimingEncoder::make);
   ASSERT_TRUE(registered);
   capture.setEncoderName("frametimes");
   TimingEncoder::frameTimes().clear();
   capture.beginRecording(&canvas);
   ASSERT_TRUE(capture.isRecording());
   // A second at 100 renders a second, recorded at 30 frames a second: the attempts within a
   // period find the grabber's slot busy, and the ring holds the last two frames back.
   capture.captureFrame();
   for (U32 i = 0; i < 100; i++)
   {
      Platform::advanceTime(10);
      capture.captureFrame();
   }
   EXPECT_GT(grabber.captures, 31u);
   // Frames 0 to 30 were taken, one per period; the last two are still in the ring.
   EXPECT_EQ(TimingEncoder::frameTimes().size(), 29u);
}

TEST_F(VideoCaptureTest, TheWindowSizeTakenForTheFirstRecordingStaysForTheNext)
{
   class LargerCanvas : public TestCanvas
   {
   public:
      Point2I windowResolution() const override { return Point2I(10, 8); }
   };
   LargerCanvas larger;
   capture.beginRecording(&canvas);
   ASSERT_TRUE(capture.isRecording());
   capture.endRecording();
   capture.beginRecording(&larger);
   ASSERT_TRUE(capture.isRecording());
   EXPECT_EQ(capture.resolution(), Point2I(6, 4));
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
         {
            EXPECT_GE(times[i], times[i - 1]) << i;
         }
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

namespace
{
/// Stands in for the sound device's grabber: counts its starts and stops.
class DeviceGrabber : public VideoAudioGrabber
{
public:
   void start() override { starts++; }
   void stop() override { stops++; }
   U32 getSamples(void*, U32, U32&) override { return 0; }
   U32 getSampleRate() override { return 48000; }
   U32 starts = 0;
   U32 stops = 0;
};

DeviceGrabber gDevice;
VideoAudioGrabber* deviceGrabber()
{
   return &gDevice;
}
} // namespace

// A recording's audio: an audio file's own grabber for the recording, the sound device's for a
// continuous recording without a file, none for a stepped one; the file's samples reach the encoder
// and the file's grabber goes with the recording.
TEST_F(VideoCaptureTest, RecordingsTakeTheirAudioFromTheFileOrTheDevice)
{
   static const bool registered = VideoCapture::registerEncoder("frametimes", &TimingEncoder::make);
   ASSERT_TRUE(registered);
   capture.setEncoderName("frametimes");
   capture.setRecordAudio(true);
   VideoCapture::setDeviceAudioSource(&deviceGrabber);
   volume.folder().write("music/loop.ogg", SFXTestMedia::oggFile(2, 44100, 1000));

   ConsoleTest::call({"setVideoCaptureAudioSource", "game:/music/loop.ogg"});
   EXPECT_TRUE(capture.usesAudioFile());
   capture.beginRecording(&canvas);
   ASSERT_TRUE(capture.isRecording());
   auto* fromFile = dynamic_cast<SFXStreamAudioGrabber*>(capture.audioGrabber());
   ASSERT_NE(fromFile, nullptr);
   EXPECT_TRUE(fromFile->isGrabbing());
   EXPECT_STREQ(fromFile->filename().chars(), "game:/music/loop.ogg");
   const U32 buffersBefore = TimingEncoder::audioBuffers();
   Platform::advanceTime(100);
   capture.captureFrame();
   EXPECT_GT(TimingEncoder::audioBuffers(), buffersBefore) << "the file's samples reach the encoder";
   capture.endRecording();
   EXPECT_EQ(capture.audioGrabber(), nullptr) << "the file's grabber goes with its recording";

   ConsoleTest::call({"setVideoCaptureAudioSource"});
   EXPECT_FALSE(capture.usesAudioFile()) << "no name: back to the sound device";
   capture.beginRecording(&canvas);
   EXPECT_EQ(capture.audioGrabber(), &gDevice);
   EXPECT_EQ(gDevice.starts, 1u);
   capture.endRecording();
   EXPECT_EQ(gDevice.stops, 1u);
   EXPECT_EQ(capture.audioGrabber(), &gDevice) << "the device keeps its grabber";

   capture.setStepped(true);
   capture.beginRecording(&canvas);
   EXPECT_EQ(capture.audioGrabber(), nullptr) << "a stepped recording has no device audio";
   capture.endRecording();
   VideoCapture::setDeviceAudioSource(nullptr);
   capture.setRecordAudio(false);
}

namespace
{
/// An encoder whose stream never opens.
class RefusingEncoder : public TimingEncoder
{
public:
   static VideoEncoder* make() { return new RefusingEncoder; }
   bool begin() override { return false; }
};
} // namespace

// An encoder that cannot begin leaves no recording, stops the audio it started and goes, so the next
// start (with an encoder that can) records: kept, it refused every later start as a change of
// encoder while capturing.
TEST_F(VideoCaptureTest, AnEncoderThatCannotBeginLeavesTheNextStartFree)
{
   static const bool registered = VideoCapture::registerEncoder("refusing", &RefusingEncoder::make) &&
                                  VideoCapture::registerEncoder("frametimes", &TimingEncoder::make);
   ASSERT_TRUE(registered);
   capture.setRecordAudio(true);
   VideoCapture::setDeviceAudioSource(&deviceGrabber);
   const U32 starts = gDevice.starts;
   const U32 stops = gDevice.stops;

   capture.setEncoderName("refusing");
   capture.beginRecording(&canvas);
   EXPECT_FALSE(capture.isRecording());
   EXPECT_EQ(gDevice.starts, starts + 1);
   EXPECT_EQ(gDevice.stops, stops + 1) << "the audio started for the recording stops with it";

   capture.setEncoderName("frametimes");
   LevelCapture log;
   capture.beginRecording(&canvas);
   EXPECT_TRUE(capture.isRecording());
   EXPECT_FALSE(
       log.has(2, "VideoCapture:: cannot change video encoder while capturing! Stop the capture first!"));
   capture.endRecording();
   VideoCapture::setDeviceAudioSource(nullptr);
   capture.setRecordAudio(false);
}

// The capture's module comes before the device's at start-up, so that the device can hand it
// its grabber, and again at shutdown, where it ends a recording still running.
TEST_F(VideoCaptureTest, ShutdownEndsARunningRecordingBeforeTheDevice)
{
   static const bool registered = VideoCapture::registerEncoder("frametimes", &TimingEncoder::make);
   ASSERT_TRUE(registered);
   Module* module = ModuleManager::findModule("VideoCapture");
   Module* device = ModuleManager::findModule("GFX");
   ASSERT_NE(module, nullptr);
   ASSERT_NE(device, nullptr);
   for (const Module::Mode mode : {Module::ModeInitialize, Module::ModeShutdown})
   {
      const Vector<Module*> order = ModuleManager::orderFor(mode);
      const auto at = [&order](Module* m)
      { return std::find(order.begin(), order.end(), m) - order.begin(); };
      EXPECT_LT(at(module), at(device)) << (mode == Module::ModeInitialize ? "start-up" : "shutdown");
   }

   capture.setEncoderName("frametimes");
   capture.beginRecording(&canvas);
   ASSERT_TRUE(capture.isRecording());
   module->shutdown();
   EXPECT_FALSE(capture.isRecording());
   capture.beginRecording(&canvas);
   EXPECT_TRUE(capture.isRecording()) << "the encoder went with the recording";
}

TEST_F(VideoCaptureTest, AnAudioFileLoopsToFillAChunkAndAMissingOneGivesNothing)
{
   const std::string file = SFXTestMedia::oggFile(2, 44100, 1000);
   const std::string decoded = SFXTestMedia::decodeOgg(file);
   ASSERT_EQ(decoded.size(), 4000u);
   volume.folder().write("music/short.ogg", file);
   SFXStreamAudioGrabber grabber;
   grabber.setFilename("game:/music/short.ogg");
   grabber.start();
   std::string chunk(10000, '\x55');
   U32 stamp = 99;
   ASSERT_EQ(grabber.getSamples(&chunk[0], U32(chunk.size()), stamp), 10000u);
   EXPECT_EQ(stamp, 0u);
   EXPECT_EQ(chunk.substr(0, 4000), decoded);
   EXPECT_EQ(chunk.substr(4000, 4000), decoded) << "read from the start again";
   EXPECT_EQ(chunk.substr(8000), decoded.substr(0, 2000));
   // 2500 stereo frames delivered: the next chunk is stamped 2500 / 48000 s, truncated to 0 s.
   grabber.getSamples(&chunk[0], U32(chunk.size()), stamp);
   EXPECT_EQ(stamp, 0u);
   EXPECT_EQ(grabber.getSampleRate(), 44100u);

   SFXStreamAudioGrabber missing;
   missing.setFilename("game:/music/none.ogg");
   LevelCapture log;
   missing.start();
   EXPECT_TRUE(log.has(1, "[Youtube] Couldn't open audio file game:/music/none.ogg."));
   EXPECT_EQ(missing.getSamples(&chunk[0], U32(chunk.size()), stamp), 0u);
   EXPECT_EQ(chunk, std::string(10000, '\0')) << "zeros where nothing was read";
}

// A journal played into a video names the recording after the video file or, without one, after the
// journal, and waits for the canvas the journal makes.
TEST_F(VideoCaptureTest, AJournalPlayedToVideoWaitsForItsCanvas)
{
   const struct
   {
      const char* call[3];
      const char* name;
   } cases[] = {
       {{"playJournalToVideo", "game:/runs/attack.jrn", nullptr}, "attack"},
       {{"playJournalToVideo", "game:/runs/attack.jrn", "movies/clip.ogv"}, "clip"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      LevelCapture log;
      if (c.call[2])
         ConsoleTest::call({c.call[0], c.call[1], c.call[2], "png"});
      else
         ConsoleTest::call({c.call[0], c.call[1]});
      EXPECT_STREQ(capture.filename().chars(), c.name);
      // Without the file (or once a canvas exists) the journal refuses to play, and no canvas is
      // awaited: the next one drawn, the live one, would be recorded.
      EXPECT_TRUE(log.has(2, "Journal: Could not open journal file 'game:/runs/attack.jrn'") ||
                  log.has(2, "Journal::Play() - Cannot playback a journal after GuiCanvas or NetConnection "
                             "creation!"));
      EXPECT_FALSE(capture.isWaitingForCanvas());
   }
   // A journal that plays leaves the capture waiting for the canvas it will make.
   volume.folder().write("runs/empty.jrn", std::string(4, '\0'));
   ConsoleTest::call({"playJournalToVideo", "game:/runs/empty.jrn", "movies/clip.ogv", "png"});
   ASSERT_TRUE(Journal::isPlaying());
   EXPECT_TRUE(capture.isWaitingForCanvas());
   Journal::stop();
   EXPECT_STREQ(
       ConsoleTest::exportPrototype("fnplayJournalToVideo"),
       "void playJournalToVideo( const char *journalFile, const char *videoFile, const char *encoder, "
       "F32 framerate, Point2I resolution )");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnsetVideoCaptureAudioSource"),
                "void setVideoCaptureAudioSource( const char *filename )");
   capture.setFilename("game:/clip");
   capture.beginRecording(&canvas);
   EXPECT_FALSE(capture.isWaitingForCanvas());
   EXPECT_TRUE(capture.isRecording()) << "the canvas's first frame begins the recording";
   capture.endRecording();
}

// A PNG frame that cannot be opened (a plain file stands where the recording's folder would be) is
// reported with its name, hands its bitmap back and ends the recording.
TEST_F(VideoCaptureTest, APNGFrameThatCannotBeOpenedEndsTheRecording)
{
   {
      FileStream blocker;
      ASSERT_TRUE(blocker.openPath("game:/clip", Korvex::FS::File::Write));
      blocker.writeU32(1);
   }
   capture.setStepped(true);
   capture.beginRecording(&canvas);
   ASSERT_TRUE(capture.isRecording());
   LevelCapture log;
   ConsoleTest::call({"markVideoCaptureFrame"});
   for (U32 i = 0; i < 4 && capture.isRecording(); i++)
      capture.captureFrame();
   EXPECT_FALSE(capture.isRecording());
   EXPECT_TRUE(
       log.has(2, "VideoEncoderPNG::pushFrame() - Failed to open output file 'game:/clip\\000000.png'!"));
   EXPECT_TRUE(log.has(2, "VideoCapture: an error occurred while encoding a frame. Recording aborted."));
   EXPECT_TRUE(std::filesystem::is_regular_file(volume.native("clip")));
}
