#pragma once

// VideoCapture: records what a canvas shows as frames at a fixed rate and hands them to an encoder
// chosen by name, continuously in virtual time or stepped (one frame per request). Reading frames
// back is pipelined by the device back-end's frame grabber: a captured back buffer becomes a bitmap
// a few grabber advances later, so the renderer never waits. The canvas calls captureFrame once per
// repaint, before it renders the new frame. Main thread only.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxTextureManager.h"
#include "math/mPoint2.h"

class GBitmap;
class VideoEncoder;
struct VideoAudioBuffer;

/// What the capture needs of the canvas it records.
class VideoCaptureCanvas
{
public:
   virtual ~VideoCaptureCanvas() = default;
   /// The size of the window's current video mode.
   virtual Point2I windowResolution() const = 0;
   /// Stepped capture: the requested frame was taken (the canvas calls its script method
   /// "onVideoFrameCaptured").
   virtual void onVideoFrameCaptured() = 0;
};

/// The back-end's read-back of the back buffer through a ring of textures.
class VideoFrameGrabber
{
public:
   VideoFrameGrabber();
   virtual ~VideoFrameGrabber();
   VideoFrameGrabber(const VideoFrameGrabber&) = delete;
   VideoFrameGrabber& operator=(const VideoFrameGrabber&) = delete;

   /// Copies the back buffer into the current slot; false while that slot is busy.
   virtual bool captureBackBuffer() = 0;
   /// Advances every other slot one stage (finished frames join capturedBitmaps), then moves on.
   virtual void makeBitmap() = 0;
   virtual void releaseTextures() {}

   void setResolution(const Point2I& resolution) { mResolution = resolution; }
   const Point2I& resolution() const { return mResolution; }
   /// Finished frames, oldest first; whoever removes one owns it.
   Vector<GBitmap*> capturedBitmaps;

protected:
   Point2I mResolution;

private:
   void onTextureEvent(GFXTexCallbackCode code);
};

/// Audio samples for a recording; filled on the sound thread, so implementations lock.
class VideoAudioGrabber
{
public:
   virtual ~VideoAudioGrabber() = default;
   virtual void start() = 0;
   virtual void stop() = 0;
   virtual U32 getSamples(void* buffer, U32 bytes, U32& timeStamp) = 0;
   virtual U32 getSampleRate() = 0;
};

class VideoCapture
{
public:
   typedef VideoEncoder* (*EncoderFactory)();

   /// The process-wide capture, made on first use.
   static VideoCapture& instance();
   /// Adds an encoder under a name (looked up without regard to case). Always true.
   static bool registerEncoder(const char* name, EncoderFactory factory);

   ~VideoCapture();

   void setFilename(const String& file) { mFilename = file; }
   void setEncoderName(const String& name) { mEncoderName = name; }
   /// Refuses a rate that is not above 0 with an error line.
   bool setFramerate(F32 framerate);
   void setResolution(const Point2I& resolution) { mResolution = resolution; }
   void setStepped(bool stepped) { mStepped = stepped; }
   void setRecordAudio(bool record) { mRecordAudio = record; }
   void setFrameGrabber(VideoFrameGrabber* grabber) { mFrameGrabber = grabber; }
   VideoFrameGrabber* frameGrabber() const { return mFrameGrabber; }
   /// Where the sound device's grabber comes from (the sound system installs it); a recording
   /// that is not stepped and has no audio file takes its audio there.
   typedef VideoAudioGrabber* (*DeviceAudioSource)();
   static void setDeviceAudioSource(DeviceAudioSource source);
   /// What makes the grabber of an audio file (the sound system installs it); the recording owns
   /// the grabber it makes.
   typedef VideoAudioGrabber* (*FileAudioSource)(const String& file);
   static void setFileAudioSource(FileAudioSource source);
   /// A file name makes recordings take their audio from that Ogg Vorbis file; an empty one
   /// switches back to the sound device.
   void setAudioFile(const String& file);
   bool usesAudioFile() const { return mUseAudioFile; }
   const String& audioFile() const { return mAudioFileName; }
   VideoAudioGrabber* audioGrabber() const { return mAudioGrabber; }
   const String& filename() const { return mFilename; }
   void requestFrame() { mFrameRequested = true; }
   /// A capture that waits for a canvas begins with the next canvas that renders a frame.
   void setWaitingForCanvas(bool waiting) { mWaitingForCanvas = waiting; }
   bool isWaitingForCanvas() const { return mWaitingForCanvas; }

   /// The settings a script's request gives: the encoder name, the frame rate, the resolution unless
   /// it is (0, 0), and whether to record audio ("$gRecordVideoAudio").
   void applyRequest(const char* encoder, F32 framerate, const Point2I& resolution);
   void beginRecording(VideoCaptureCanvas* canvas);
   void captureFrame();
   void endRecording();

   bool isRecording() const { return mRecording; }
   const Point2I& resolution() const { return mResolution; }
   F32 framerate() const { return mFramerate; }

private:
   VideoCapture() = default;
   bool selectEncoder(const char* name);
   void pushAudio();
   void recycleFrames();
   /// Stops the recording's audio grabber and deletes it when the recording made it.
   void releaseAudioGrabber();
   void recycleAudioBuffers();

   F32 mCapturedPosition = -1.0f;
   VideoEncoder* mEncoder = nullptr;
   VideoFrameGrabber* mFrameGrabber = nullptr;
   VideoAudioGrabber* mAudioGrabber = nullptr;
   VideoCaptureCanvas* mCanvas = nullptr;
   bool mRecording = false;
   bool mRecordAudio = false;
   bool mStepped = false;
   bool mFrameRequested = false;
   bool mWaitingForCanvas = false;
   bool mUseAudioFile = false;
   /// The grabber is the capture's own (an audio file's), deleted when the recording ends.
   bool mOwnsAudioGrabber = false;
   String mAudioFileName;
   U32 mStartTime = 0;
   F32 mNextFramePosition = 0.0f;
   F32 mFramePeriod = 1000.0f / 30.0f;
   F32 mFramerate = 30.0f;
   String mEncoderName = "THEORA";
   Point2I mResolution;
   String mFilename;
   Vector<GBitmap*> mFrameRecycleList;
   Vector<VideoAudioBuffer*> mAudioRecycleList;
};
