#pragma once

// The audio of a recording taken from an Ogg Vorbis file instead of the sound device: the file is
// read from its start each time a recording starts and loops to fill every chunk. Samples are
// counted as 16-bit stereo frames and stamped at 48,000 a second.

#include "core/util/str.h"
#include "gfx/video/videoCapture.h"
#include "platform/threads/threadSafeRefCount.h"
#include "sfx/sfxStream.h"

#include <mutex>

class SFXStreamAudioGrabber : public VideoAudioGrabber
{
public:
   SFXStreamAudioGrabber();
   ~SFXStreamAudioGrabber() override;

   /// Closes an open file; the next start opens the named one.
   void setFilename(const String& name);
   const String& filename() const { return mFilename; }

   void start() override;
   void stop() override;
   /// Fills the buffer from the file (zeros after what could be read), looping at its end; the
   /// bytes asked for, or 0 when the file gives no sample at all (missing or empty).
   U32 getSamples(void* buffer, U32 bytes, U32& timeStamp) override;
   U32 getSampleRate() override { return 44100; }
   bool isGrabbing() const { return mGrabbing; }

private:
   /// Opens the file when it is not open; a file that does not open warns and leaves none.
   void openStream();

   std::mutex mMutex;
   String mFilename;
   ThreadSafeRef<SFXStream> mStream;
   bool mGrabbing = false;
   U32 mSamplesDelivered = 0;
};
