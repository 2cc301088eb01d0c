#pragma once

// Video encoders: receive the frames (and, where they want them, the audio chunks) of a recording
// and write them out. The capture makes one encoder per recording by name from its registry and
// destroys it when the recording ends. An encoder owns a frame or audio buffer from the push on and
// hands it back through its processed queues, which the capture drains on the main thread; the
// queues are thread-safe so an encoder may finish items on a thread of its own.

#include "core/util/str.h"
#include "math/mPoint2.h"

#include <deque>
#include <mutex>

class GBitmap;

/// One chunk of audio samples.
struct VideoAudioBuffer
{
   enum
   {
      DataBytes = 22500,
   };
   U32 byteCount = 0;
   U8* data = nullptr;
   U32 timeStamp = 0;
};

class VideoEncoder
{
public:
   VideoEncoder() = default;
   virtual ~VideoEncoder() = default;
   VideoEncoder(const VideoEncoder&) = delete;
   VideoEncoder& operator=(const VideoEncoder&) = delete;

   virtual void setFramerate(const F32& framerate) { mFramerate = framerate; }
   virtual void setResolution(const Point2I& resolution) { mResolution = resolution; }
   virtual bool begin() = 0;
   /// Takes the bitmap; the frame time is the encoder's to use or ignore.
   virtual bool pushFrame(GBitmap* bitmap, U32 frameTime) = 0;
   virtual bool pushSamples(VideoAudioBuffer* buffer) = 0;
   virtual bool end() = 0;
   /// True while the encoder wants no audio.
   virtual bool isAudioBufferFull() { return true; }

   void setPath(const String& path) { mPath = path; }
   const String& path() const { return mPath; }
   void setAudioSampleRate(U32 rate) { mAudioSampleRate = rate; }
   void setAudioEnabled(bool enabled) { mAudioEnabled = enabled; }

   /// Hands a finished frame or audio buffer back to the capture.
   void pushProcessedBitmap(GBitmap* bitmap);
   void pushProcessedAudio(VideoAudioBuffer* buffer);
   /// The oldest handed-back item, or null.
   GBitmap* popProcessedBitmap();
   VideoAudioBuffer* popProcessedAudio();

protected:
   String mPath;
   F32 mFramerate = 0.0f;
   U32 mAudioSampleRate = 48000;
   bool mAudioEnabled = false;
   Point2I mResolution;

private:
   std::mutex mQueueLock;
   std::deque<GBitmap*> mProcessedFrames;
   std::deque<VideoAudioBuffer*> mProcessedAudio;
};

/// Writes every frame as "<path>\%.6u.png" (the backslash is a folder separator to the mount
/// system), creating the folder when it is missing. Audio is neither wanted nor written.
class VideoEncoderPNG : public VideoEncoder
{
public:
   bool begin() override;
   bool pushFrame(GBitmap* bitmap, U32 frameTime) override;
   bool pushSamples(VideoAudioBuffer* buffer) override;
   bool end() override { return true; }
   bool isAudioBufferFull() override { return true; }

private:
   U32 mFrameCounter = 0;
};
