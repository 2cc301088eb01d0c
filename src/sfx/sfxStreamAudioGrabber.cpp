#include "sfx/sfxStreamAudioGrabber.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "sfx/media/sfxVorbisStream.h"

#include <cstring>

namespace
{
/// Recordings with an audio file take it through this grabber.
VideoAudioGrabber* grabberForFile(const String& file)
{
   SFXStreamAudioGrabber* grabber = new SFXStreamAudioGrabber();
   grabber->setFilename(file);
   return grabber;
}

const bool sFileAudioSourceInstalled = (VideoCapture::setFileAudioSource(&grabberForFile), true);
} // namespace

SFXStreamAudioGrabber::SFXStreamAudioGrabber() = default;
SFXStreamAudioGrabber::~SFXStreamAudioGrabber() = default;

void SFXStreamAudioGrabber::setFilename(const String& name)
{
   std::lock_guard<std::mutex> lock(mMutex);
   mStream.clear();
   mFilename = name;
}

void SFXStreamAudioGrabber::openStream()
{
   if (mStream.ptr())
      return;
   FileStream* file = FileStream::openNew(mFilename.chars(), Korvex::FS::File::Read);
   if (!file || file->getStatus() != Stream::Ok)
   {
      Con::warnPrintf("[Youtube] Couldn't open audio file %s.", mFilename.chars());
      delete file;
      return;
   }
   // The decoder owns the file from here, or deletes it when it holds no Ogg Vorbis sound.
   mStream = SFXVorbisStream::create(file);
}

void SFXStreamAudioGrabber::start()
{
   std::lock_guard<std::mutex> lock(mMutex);
   openStream();
   if (mStream.ptr())
      mStream->reset();
   mGrabbing = true;
   mSamplesDelivered = 0;
}

void SFXStreamAudioGrabber::stop()
{
   std::lock_guard<std::mutex> lock(mMutex);
   if (mStream.ptr())
      mStream->reset();
   mGrabbing = false;
}

U32 SFXStreamAudioGrabber::getSamples(void* buffer, U32 bytes, U32& timeStamp)
{
   std::lock_guard<std::mutex> lock(mMutex);
   openStream();
   std::memset(buffer, 0, bytes);
   U8* out = static_cast<U8*>(buffer);
   U32 filled = 0;
   U32 samples = 0;
   bool lastReadEmpty = false;
   while (mStream.ptr() && filled < bytes)
   {
      const U32 read = mStream->read(out + filled, bytes - filled);
      if (read == 0)
      {
         // The file loops; two empty reads in a row mean it gives nothing more.
         if (lastReadEmpty)
            break;
         lastReadEmpty = true;
         mStream->reset();
         continue;
      }
      lastReadEmpty = false;
      filled += read;
      samples += read / 4;
   }
   timeStamp = U32(F32(mSamplesDelivered) / 48000.0f);
   mSamplesDelivered += samples;
   // A file that gives nothing delivers nothing: the capture would otherwise ask forever for
   // chunks whose stamps never reach the frame.
   return samples == 0 ? 0 : bytes;
}
