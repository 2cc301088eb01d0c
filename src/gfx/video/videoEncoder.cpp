/*
 * Hands finished frames and audio chunks back through two mutex-guarded first-in, first-out
 * queues, and implements the encoder that writes numbered PNG images. That encoder writes and
 * hands back a bitmap within the same pushFrame call, so nothing is left pending when end() runs.
 */
#include "gfx/video/videoEncoder.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/video/videoCapture.h"

void VideoEncoder::pushProcessedBitmap(GBitmap* bitmap)
{
   std::lock_guard<std::mutex> hold(mQueueLock);
   mProcessedFrames.push_back(bitmap);
}

void VideoEncoder::pushProcessedAudio(VideoAudioBuffer* buffer)
{
   std::lock_guard<std::mutex> hold(mQueueLock);
   mProcessedAudio.push_back(buffer);
}

GBitmap* VideoEncoder::popProcessedBitmap()
{
   std::lock_guard<std::mutex> hold(mQueueLock);
   if (mProcessedFrames.empty())
      return nullptr;
   GBitmap* bitmap = mProcessedFrames.front();
   mProcessedFrames.pop_front();
   return bitmap;
}

VideoAudioBuffer* VideoEncoder::popProcessedAudio()
{
   std::lock_guard<std::mutex> hold(mQueueLock);
   if (mProcessedAudio.empty())
      return nullptr;
   VideoAudioBuffer* buffer = mProcessedAudio.front();
   mProcessedAudio.pop_front();
   return buffer;
}

// --- PNG frames ------------------------------------------------------------------------------------

bool VideoEncoderPNG::begin()
{
   mPath += "\\";
   mFrameCounter = 0;
   return true;
}

bool VideoEncoderPNG::pushFrame(GBitmap* bitmap, U32 frameTime)
{
   // The precision pads the number to six digits: counter 12 gives 000012.png, so names sort in
   // frame order up to 999999.
   String name = mPath + String::formatted("%.6u.png", mFrameCounter);
   // The backslash that makes the path a folder is a separator to the mount system.
   const String native = String(name).replaceEvery("\\", "/");
   Korvex::FS::createPath(Korvex::Path(native));
   FileStream stream;
   if (!stream.openPath(native.chars(), Korvex::FS::File::Write))
   {
      Con::errorPrintf("VideoEncoderPNG::pushFrame() - Failed to open output file '%s'!", name.chars());
      // A failed open still hands the bitmap back, since the encoder owns it from the push on. The
      // counter has not moved, so the next frame tries the same number.
      pushProcessedBitmap(bitmap);
      return false;
   }
   mFrameCounter++;
   const bool written = bitmap->writeBitmap("png", stream, 0);
   // Queued only after writeBitmap has read the pixels, because the capture may take the bitmap as
   // soon as it is in the queue.
   pushProcessedBitmap(bitmap);
   stream.closeFile();
   return written;
}

bool VideoEncoderPNG::pushSamples(VideoAudioBuffer* buffer)
{
   pushProcessedAudio(buffer);
   return true;
}

namespace
{
VideoEncoder* makePNGEncoder()
{
   return new VideoEncoderPNG;
}
// The constant exists for the side effect of its initializer, which registers the factory.
const bool registeredPNG = VideoCapture::registerEncoder("PNG", makePNGEncoder);
} // namespace
