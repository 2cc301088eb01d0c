/*
 * Makes FMOD sounds either over an engine stream or straight from a file, and releases them again.
 * The constructors signal failure by leaving mSound null; the two create() functions check this
 * and dispose of the buffer, so callers get a working buffer or null. A stream's sound starts
 * without data and copyData() fills it piece by piece as a ring, while for a file FMOD reads the
 * data and the format and duration are asked back from it. flush() also has to reach the channel
 * of the unique voice, since the play position belongs to the channel and not to the sound.
 */
#include "sfx/fmod/sfxFMODBuffer.h"

#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "platform/platformAssert.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODVoice.h"
#include "sfx/sfxDescription.h"

#include <cstring>

namespace
{
/// Extensions tried, in order, for a file FMOD does not load under its own name.
const char* const kExtensions[] = {"",    "aiff", "asf", "asx", "dls", "flac", "fsb",
                                   "it",  "m3u",  "mid", "mod", "mp2", "mp3",  "ogg",
                                   "pls", "s3m",  "vag", "wav", "wax", "wma",  "xm"};

using FModCalls::functions;
} // namespace

// Expects the bits of one channel, not of a whole sample frame: 16-bit stereo has 32 bits per
// frame and must be passed as 16, or it would be taken for 32-bit sound.
S32 SFXFMODBuffer::formatForBits(U32 bitsPerChannel)
{
   switch (bitsPerChannel)
   {
   case 8:
      return FMOD_SOUND_FORMAT_PCM8;
   case 16:
      return FMOD_SOUND_FORMAT_PCM16;
   case 24:
      return FMOD_SOUND_FORMAT_PCM24;
   case 32:
      return FMOD_SOUND_FORMAT_PCM32;
   }
   return FMOD_SOUND_FORMAT_NONE;
}

SFXFMODBuffer* SFXFMODBuffer::create(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description)
{
   SFXFMODBuffer* buffer = new SFXFMODBuffer(stream, description);
   if (!buffer->mSound)
   {
      // Never loaded: without its reader it goes at once.
      buffer->exchangeLoadState(nullptr);
      buffer->disposeSelf();
      return nullptr;
   }
   return buffer;
}

SFXFMODBuffer* SFXFMODBuffer::create(const String& fileName, SFXDescription* description)
{
   SFXFMODBuffer* buffer = new SFXFMODBuffer(fileName, description);
   // A buffer over a file has no stream reader to detach, so unlike the stream version it can be
   // disposed of directly.
   if (!buffer->mSound)
   {
      buffer->disposeSelf();
      return nullptr;
   }
   return buffer;
}

SFXFMODBuffer::SFXFMODBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description)
    : SFXWrapAroundBuffer(stream, description)
{
   // FMOD_OPENUSER makes a sound of the given size and format without reading a file, which is why
   // a null name is passed below.
   U32 mode = FMOD_OPENUSER | (description->mIs3D ? FMOD_3D : FMOD_2D) |
              (description->mUseHardware ? FMOD_HARDWARE : FMOD_SOFTWARE);
   // A streaming buffer is a ring that is refilled while it plays, so the sound has to loop from
   // its end back to its start. It can serve only one voice, because a second one would read the
   // ring at another place.
   if (mIsStreaming)
      mode |= FMOD_UNIQUE | FMOD_LOOP_NORMAL;

   U32 channels = mFormat.getChannels();
   // The format counts the bits of all channels together: 32 bits over 2 channels gives 16. With
   // no channels the result is 0, which avoids the division and is then turned down as an unknown
   // size.
   U32 bitsPerChannel = channels ? mFormat.getBitsPerSample() / channels : 0;
   S32 format = formatForBits(bitsPerChannel);
   if (format == FMOD_SOUND_FORMAT_NONE)
   {
      // A sample size FMOD has no format for (a damaged or odd file) fails like any other refusal
      // instead of stopping the engine.
      Con::errorPrintf("SFXFMODBuffer::SFXFMODBuffer - failed to create buffer (%i)", FMOD_ERR_FORMAT);
      return;
   }

   FMOD_CREATESOUNDEXINFO info;
   // FMOD takes a zero member as not given, so everything that is not set below must be cleared.
   // cbsize tells FMOD which layout of the struct the caller was built with.
   std::memset(&info, 0, sizeof(info));
   info.cbsize = sizeof(info);
   info.length = mBufferSize;
   info.numchannels = S32(channels);
   info.defaultfrequency = S32(mFormat.getSamplesPerSecond());
   info.format = format;
   // Counted in samples, so the sample rate stands for one second of sound.
   info.decodebuffersize = mFormat.getSamplesPerSecond();

   FMOD_SOUND* sound = nullptr;
   FMOD_RESULT result = FMODCall(functions().FMOD_System_CreateSound, SFXFMODDevice::fmodSystem,
                                 static_cast<const char*>(nullptr), mode, &info, &sound);
   if (result != FMOD_OK)
   {
      Con::errorPrintf("SFXFMODBuffer::SFXFMODBuffer - failed to create buffer (%i)", result);
      return;
   }
   mSound = sound;
   // The mode is read back because FMOD may add defaults to the flags that were asked for.
   FMODCall(functions().FMOD_Sound_GetMode, mSound, &mMode);
}

SFXFMODBuffer::SFXFMODBuffer(const String& fileName, SFXDescription* description)
    : SFXWrapAroundBuffer(description)
{
   U32 mode =
       (description->mUseHardware ? FMOD_HARDWARE : FMOD_SOFTWARE) | (description->mIs3D ? FMOD_3D : FMOD_2D);
   if (description->mIsStreaming)
   {
      mode |= FMOD_CREATESTREAM;
      // An FMOD stream has one decode buffer and one read position, so it cannot be played by two
      // voices at once.
      mIsUnique = true;
   }

   FMOD_SOUND* sound = nullptr;
   FMOD_RESULT result =
       FMODCall(functions().FMOD_System_CreateSound, SFXFMODDevice::fmodSystem, fileName.chars(), mode,
                static_cast<FMOD_CREATESOUNDEXINFO*>(nullptr), &sound);
   // Runs only when the name as given did not load, and stops at the first sibling that does. For
   // "theme.xyz" with both theme.ogg and theme.wav present, the ogg is loaded because it comes
   // first in the list.
   for (U32 i = 0; result != FMOD_OK && i < sizeof(kExtensions) / sizeof(kExtensions[0]); ++i)
   {
      Korvex::Path candidate(fileName);
      candidate.setExtensionPart(kExtensions[i]);
      Korvex::Path native;
      // FMOD opens files by their native path, so the candidate is looked up in the engine's file
      // system and translated first. A skipped candidate leaves the earlier error in result, which
      // keeps the loop going.
      if (!Korvex::FS::fileExists(candidate) || !Korvex::FS::nativePathFor(candidate, native))
         continue;
      result = FMODCall(functions().FMOD_System_CreateSound, SFXFMODDevice::fmodSystem,
                        native.fullPathString().chars(), mode, static_cast<FMOD_CREATESOUNDEXINFO*>(nullptr),
                        &sound);
   }
   if (result != FMOD_OK)
   {
      Con::errorPrintf("SFXFMODBuffer::SFXFMODBuffer - failed to load '%s' through FMOD", fileName.chars());
      return;
   }
   mSound = sound;
   FMODCall(functions().FMOD_Sound_GetMode, mSound, &mMode);
   S32 channels = 0, bits = 0;
   FMODCall(functions().FMOD_Sound_GetFormat, mSound, static_cast<int*>(nullptr), static_cast<int*>(nullptr),
            &channels, &bits);
   U32 length = 0;
   FMODCall(functions().FMOD_Sound_GetLength, mSound, &length, U32(FMOD_TIMEUNIT_MS));
   F32 frequency = 0.0f;
   FMODCall(functions().FMOD_Sound_GetDefaults, mSound, &frequency, static_cast<float*>(nullptr),
            static_cast<float*>(nullptr), static_cast<int*>(nullptr));
   // SFXFormat wants the bits of all channels together, the reverse of the division in the stream
   // constructor: 2 channels of 16 bits are stored as 32.
   mFormat = SFXFormat(U8(channels), U8(channels * bits), U32(frequency));
   mDuration = length;
}

SFXFMODBuffer::~SFXFMODBuffer()
{
   if (mSound)
   {
      FMOD_RESULT result = FMODCall(functions().FMOD_Sound_Release, mSound);
      AssertFatal(result == FMOD_OK,
                  formatToScratch("%s: %s", "SFXFMODBuffer::~SFXFMODBuffer - Failed to release a sound!",
                                  FMODErrorString(result)));
   }
}

U32 SFXFMODBuffer::getMemoryUsed() const
{
   U32 used = 0;
   // All bits set in both masks asks for every kind of memory that FMOD accounts to this sound.
   if (mSound)
      FMODCall(functions().FMOD_Sound_GetMemoryInfo, mSound, 0xFFFFFFFFu, 0xFFFFFFFFu, &used,
               static_cast<void*>(nullptr));
   return used;
}

bool SFXFMODBuffer::copyData(U32 offset, const U8* data, U32 count)
{
   void* first = nullptr;
   void* second = nullptr;
   U32 firstLength = 0, secondLength = 0;
   // The ring writer names the offset just past the end for the part that wraps.
   if (mBufferSize)
      offset %= mBufferSize;
   // A range that passes the end of the sound comes back as two regions. With 1000 bytes, offset
   // 800 and count 400, the first holds bytes 800 to 999 and the second bytes 0 to 199. An offset
   // of 1000 was turned into 0 above.
   FMOD_RESULT result = FMODCall(functions().FMOD_Sound_Lock, mSound, offset, count, &first, &second,
                                 &firstLength, &secondLength);
   if (result != FMOD_OK)
   {
      Con::errorPrintf("SFXFMODBuffer::_copyData - failed to lock a sound buffer! (%d)", result);
      return false;
   }
   // The regions never hold more than was asked for.
   U32 firstCopy = firstLength < count ? firstLength : count;
   std::memcpy(first, data, firstCopy);
   if (second && secondLength && count > firstCopy)
      std::memcpy(second, data + firstCopy,
                  secondLength < count - firstCopy ? secondLength : count - firstCopy);
   // Unlock needs the pointers and lengths exactly as Lock gave them, not the number of bytes
   // copied.
   result = FMODCall(functions().FMOD_Sound_Unlock, mSound, first, second, firstLength, secondLength);
   AssertFatal(result == FMOD_OK,
               formatToScratch("%s: %s", "Failed to unlock sound buffer!", FMODErrorString(result)));
   return true;
}

void SFXFMODBuffer::flush()
{
   SFXWrapAroundBuffer::flush();
   SFXVoice* voice = getUniqueVoice();
   if (!voice)
      return;
   // A voice without a channel has no position to reset. Otherwise playback goes back to sample 0,
   // the start of the ring. The cast holds because createVoice() of the FMOD device makes only
   // SFXFMODVoice objects.
   if (FMOD_CHANNEL* channel = static_cast<SFXFMODVoice*>(voice)->getChannel())
      FMODCall(functions().FMOD_Channel_SetPosition, channel, 0u, U32(FMOD_TIMEUNIT_PCM));
}
