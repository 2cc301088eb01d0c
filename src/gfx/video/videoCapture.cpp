/*
 * Runs a recording from its start, through one captureFrame call per repaint, to its end.
 * beginRecording creates the encoder, passes it the settings and picks an audio source;
 * captureFrame then feeds it audio and finished bitmaps and frees the buffers it hands back. Time
 * is measured in frame periods, so position 3 is the moment of the fourth frame. A failed push
 * ends the recording from within and deletes the encoder, which is why mRecording or mEncoder is
 * tested again after such steps.
 */
#include "gfx/video/videoCapture.h"

#include "console/console.h"
#include "core/module.h"
#include "core/strings/stringFunctions.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/video/videoEncoder.h"
#include "math/mSaturate.h"
#include "platform/platformTime.h"

#include <cmath>
#include <cstring>

namespace
{
struct EncoderEntry
{
   // Only the pointer is stored, so the name must outlive the registry; a string literal does.
   const char* name;
   VideoCapture::EncoderFactory factory;
};

// Built on first use, so an encoder registered during static initialization finds it ready,
// whatever order the source files are initialized in.
Vector<EncoderEntry>& encoderRegistry()
{
   static Vector<EncoderEntry> registry;
   return registry;
}

VideoCapture::DeviceAudioSource gDeviceAudioSource = nullptr;
VideoCapture::FileAudioSource gFileAudioSource = nullptr;

void freeAudioBuffer(VideoAudioBuffer* buffer)
{
   delete[] buffer->data;
   delete buffer;
}
} // namespace

// --- frame grabber -----------------------------------------------------------------------------------

VideoFrameGrabber::VideoFrameGrabber()
{
   GFXTextureManager::eventSignal().insertByOrder(this, &VideoFrameGrabber::onTextureEvent, 0.5f);
}

VideoFrameGrabber::~VideoFrameGrabber()
{
   // Without this the signal would go on calling a grabber that no longer exists.
   GFXTextureManager::eventSignal().removeDelegate(this, &VideoFrameGrabber::onTextureEvent);
}

void VideoFrameGrabber::onTextureEvent(GFXTexCallbackCode code)
{
   if (code == GFXTexZombify)
      releaseTextures();
}

// --- the capture -------------------------------------------------------------------------------------

VideoCapture& VideoCapture::instance()
{
   static VideoCapture capture;
   return capture;
}

bool VideoCapture::registerEncoder(const char* name, EncoderFactory factory)
{
   encoderRegistry().push_back(EncoderEntry{name, factory});
   return true;
}

void VideoCapture::setDeviceAudioSource(DeviceAudioSource source)
{
   gDeviceAudioSource = source;
}

void VideoCapture::setFileAudioSource(FileAudioSource source)
{
   gFileAudioSource = source;
}

void VideoCapture::setAudioFile(const String& file)
{
   mUseAudioFile = !file.hasNoChars();
   mAudioFileName = file;
}

VideoCapture::~VideoCapture()
{
   endRecording();
}

bool VideoCapture::setFramerate(F32 framerate)
{
   // Written as a negated comparison so that NaN is refused too. Infinity would make the frame
   // period 0, which captureFrame divides by. A refused rate leaves the earlier one in place.
   if (!(framerate > 0.0f) || !std::isfinite(framerate))
   {
      Con::errorPrintf("VideoCapture: a frame rate of %g is not above 0!", framerate);
      return false;
   }
   mFramerate = framerate;
   return true;
}

bool VideoCapture::selectEncoder(const char* name)
{
   // An encoder exists only while a recording runs or is being started, so its presence is what
   // marks a capture as busy.
   if (mEncoder)
   {
      Con::errorPrintf("VideoCapture:: cannot change video encoder while capturing! Stop the capture first!");
      return false;
   }
   for (const EncoderEntry& entry : encoderRegistry())
      if (compareTextNoCase(entry.name, name) == 0)
      {
         // The capture owns what the factory returns and deletes it in endRecording, or in
         // beginRecording when the encoder cannot begin.
         mEncoder = entry.factory();
         return true;
      }
   Con::errorPrintf("\"%s\" isn't a valid encoder!", name);
   return false;
}

void VideoCapture::applyRequest(const char* encoder, F32 framerate, const Point2I& resolution)
{
   setEncoderName(encoder ? encoder : "");
   setFramerate(framerate);
   if (resolution != Point2I(0, 0))
      setResolution(resolution);
   setRecordAudio(Con::readBoolVariable("$gRecordVideoAudio", false));
}

void VideoCapture::beginRecording(VideoCaptureCanvas* canvas)
{
   // Cleared ahead of the checks, so a start that fails is not left waiting for a later canvas.
   mWaitingForCanvas = false;
   if (mFilename.hasNoChars())
   {
      Con::errorPrintf("VideoCapture: no file specified!");
      return;
   }
   if (!mFrameGrabber)
   {
      Con::errorPrintf(
          "VideoCapture: cannot capture without a VideoFrameGrabber! One should be created in the "
          "GFXDevice initialization!");
      return;
   }
   if (!(mFramerate > 0.0f))
   {
      Con::errorPrintf("VideoCapture: a frame rate of %g is not above 0!", mFramerate);
      return;
   }
   // Last of the checks because it creates the encoder: from here on, each way out must either
   // leave a recording running or delete it.
   if (!selectEncoder(mEncoderName.chars()))
      return;
   mCanvas = canvas;
   mFrameRequested = false;
   if (mResolution.x == 0 && mResolution.y == 0 && canvas)
      mResolution = canvas->windowResolution();

   mEncoder->setPath(mFilename);
   mEncoder->setFramerate(mFramerate);
   mEncoder->setResolution(mResolution);
   if (mOwnsAudioGrabber)
      delete mAudioGrabber;
   mAudioGrabber = nullptr;
   mOwnsAudioGrabber = false;
   // An audio file takes precedence over the sound device and is used for stepped recordings as
   // well. The grabber is set even when audio recording is off, but is then not started.
   if (mUseAudioFile)
   {
      mAudioGrabber = gFileAudioSource ? gFileAudioSource(mAudioFileName) : nullptr;
      mOwnsAudioGrabber = mAudioGrabber != nullptr;
   }
   else if (!mStepped && gDeviceAudioSource)
      mAudioGrabber = gDeviceAudioSource();
   if (mAudioGrabber && mRecordAudio)
   {
      mEncoder->setAudioSampleRate(mAudioGrabber->getSampleRate());
      mEncoder->setAudioEnabled(true);
      mAudioGrabber->start();
   }
   else
   {
      mEncoder->setAudioEnabled(false);
      mEncoder->setAudioSampleRate(0);
   }
   mFrameGrabber->setResolution(mResolution);
   // Milliseconds per frame: 30 frames per second give about 33.3.
   mFramePeriod = 1000.0f / mFramerate;
   if (mEncoder->begin())
   {
      mRecording = true;
      // Position 0 also tells captureFrame to start the clock, so the time between this call and
      // the first repaint is not recorded.
      mNextFramePosition = 0.0f;
      return;
   }
   // An encoder that cannot begin goes with its audio, so that a later start may try again: kept,
   // it would refuse every start as a change of encoder while capturing, and no stop removes it.
   releaseAudioGrabber();
   delete mEncoder;
   mEncoder = nullptr;
}

void VideoCapture::pushAudio()
{
   U8 block[VideoAudioBuffer::DataBytes];
   while (mRecording && !mEncoder->isAudioBufferFull())
   {
      U32 timeStamp = 0;
      // Samples go to a local block first, so a buffer is taken or allocated only when there is
      // something to put in it.
      const U32 bytes = mAudioGrabber->getSamples(block, sizeof(block), timeStamp);
      if (bytes == 0)
         break;
      // Reuses a buffer the encoder has finished with before allocating one. Each has room for
      // DataBytes, so either kind fits the block.
      VideoAudioBuffer* buffer = mEncoder->popProcessedAudio();
      if (!buffer)
      {
         buffer = new VideoAudioBuffer;
         buffer->data = new U8[VideoAudioBuffer::DataBytes];
      }
      buffer->byteCount = bytes < U32(VideoAudioBuffer::DataBytes) ? bytes : U32(VideoAudioBuffer::DataBytes);
      buffer->timeStamp = timeStamp;
      std::memcpy(buffer->data, block, buffer->byteCount);
      if (!mEncoder->pushSamples(buffer))
      {
         // A refused buffer still belongs to the capture, and it is in no list that the clean-up
         // in endRecording goes through.
         freeAudioBuffer(buffer);
         Con::errorPrintf("VideoCapture: an error occurred while encoding audio. Recording aborted.");
         endRecording();
         break;
      }
      if ((buffer->byteCount / 2 * 1000 / 48000 + timeStamp) / 1000 >= U32(mNextFramePosition))
         break;
   }
}

void VideoCapture::captureFrame()
{
   if (!mRecording || !mEncoder || !mFrameGrabber)
      return;
   // A stepped recording never advances this position, so there the clock restarts on each call.
   if (mNextFramePosition == 0.0f)
   {
      mStartTime = Platform::virtualMillis();
      mCapturedPosition = -1.0f;
   }
   // Time since the start in frame periods: 50 ms at 30 frames per second is 1.5. The unsigned
   // difference stays right when the millisecond counter wraps.
   const F32 elapsed = F32(U32(Platform::virtualMillis() - mStartTime)) / mFramePeriod;

   if (mRecordAudio && mAudioGrabber)
      pushAudio();
   if (!mRecording)
      return;

   if (mStepped)
   {
      if (mFrameRequested)
      {
         // When the slot is busy the request stays set and the grabber advances instead, so a
         // later call can take the frame. The canvas is notified once the back buffer is copied,
         // before the bitmap reaches the encoder.
         if (mFrameGrabber->captureBackBuffer())
         {
            mFrameRequested = false;
            if (mCanvas)
               mCanvas->onVideoFrameCaptured();
         }
         else
            mFrameGrabber->makeBitmap();
      }
      else
         mFrameGrabber->makeBitmap();
   }
   else
   {
      while (elapsed > mCapturedPosition)
      {
         // Takes a new picture only if the present moment is nearer to the next frame's position
         // than the last capture. With the last capture at 0.4 and position 1 due, a repaint at
         // 1.3 is captured (0.3 against 0.6); at 1.8 the old picture serves position 1 and the new
         // one is captured on the next pass, for position 2.
         if (std::fabs(mCapturedPosition - mNextFramePosition) > std::fabs(elapsed - mNextFramePosition))
         {
            mFrameGrabber->captureBackBuffer();
            mCapturedPosition = elapsed;
         }
         // Advances once per position already reached, so a slow repaint still fills each frame
         // slot: at 3.2 with position 1 due, it runs for 1, 2 and 3.
         while (elapsed >= mNextFramePosition)
         {
            mFrameGrabber->makeBitmap();
            mNextFramePosition += 1.0f;
         }
      }
   }

   while (mRecording && !mFrameGrabber->capturedBitmaps.empty())
   {
      GBitmap* bitmap = mFrameGrabber->capturedBitmaps.front();
      // Taking the bitmap off the list takes over its ownership; a successful push passes it to
      // the encoder, which returns it through popProcessedBitmap.
      mFrameGrabber->capturedBitmaps.erase(U32(0));
      if (!bitmap)
         break;
      // A stepped recording never moves the captured position off its start value of -1: a
      // position before the start stamps the frame at 0.
      const U32 frameTime = mSaturateU32(F64(mCapturedPosition * mFramePeriod));
      if (!mEncoder->pushFrame(bitmap, frameTime))
      {
         Con::errorPrintf("VideoCapture: an error occurred while encoding a frame. Recording aborted.");
         endRecording();
         break;
      }
   }
   recycleFrames();
   recycleAudioBuffers();
}

void VideoCapture::recycleFrames()
{
   if (!mEncoder)
      return;
   while (GBitmap* bitmap = mEncoder->popProcessedBitmap())
      mFrameRecycleList.push_back(bitmap);
   // The encoder may return one bitmap several times, and it must be deleted once: for A, A, B the
   // first A is skipped. Only neighbours are compared, so repeats have to come back in a row.
   for (U32 i = 0; i < mFrameRecycleList.size(); i++)
      if (i + 1 >= mFrameRecycleList.size() || mFrameRecycleList[i] != mFrameRecycleList[i + 1])
         delete mFrameRecycleList[i];
   mFrameRecycleList.clear();
}

void VideoCapture::recycleAudioBuffers()
{
   if (!mEncoder)
      return;
   while (VideoAudioBuffer* buffer = mEncoder->popProcessedAudio())
      mAudioRecycleList.push_back(buffer);
   for (U32 i = 0; i < mAudioRecycleList.size(); i++)
      if (i + 1 >= mAudioRecycleList.size() || mAudioRecycleList[i] != mAudioRecycleList[i + 1])
         freeAudioBuffer(mAudioRecycleList[i]);
   mAudioRecycleList.clear();
}

void VideoCapture::releaseAudioGrabber()
{
   // Also reached when audio recording was off, so a grabber's stop() must cope with never having
   // been started. The sound device's grabber is borrowed: it is stopped but not deleted.
   if (mAudioGrabber)
      mAudioGrabber->stop();
   if (mOwnsAudioGrabber)
   {
      delete mAudioGrabber;
      mAudioGrabber = nullptr;
      mOwnsAudioGrabber = false;
   }
}

void VideoCapture::endRecording()
{
   // Makes repeated calls harmless; a script, the module's shutdown and the destructor can each
   // end the same recording.
   if (!mRecording)
      return;
   if (!mEncoder->end())
      Con::errorPrintf("VideoCapture: an error has ocurred while closing the video stream");
   // Drained after end(), to catch buffers finished while closing, and before the encoder they are
   // fetched from is deleted. An error from end() does not skip this.
   recycleFrames();
   recycleAudioBuffers();
   releaseAudioGrabber();
   delete mEncoder;
   // The null pointer is what lets selectEncoder accept the next recording.
   mEncoder = nullptr;
   mRecording = false;
}

// --- the "VideoCapture" module ---------------------------------------------------------------------------

namespace
{
/// Makes the capture before the device starts, so that device initialisation can hand it the
/// frame grabber, and ends a running recording before the device and its grabber go.
class VideoCaptureModule : public Module
{
public:
   VideoCaptureModule()
   {
      addDependency(ModeInitialize, DependencyBefore, "GFX");
      addDependency(ModeShutdown, DependencyBefore, "GFX");
   }
   const char* moduleName() const override { return "VideoCapture"; }
   // Calling instance() constructs the capture here; the returned reference is not needed.
   void initialize() override { VideoCapture::instance(); }
   void shutdown() override { VideoCapture::instance().endRecording(); }
};
VideoCaptureModule sVideoCaptureModule;
} // namespace
