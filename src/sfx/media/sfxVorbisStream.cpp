#include "sfx/media/sfxVorbisStream.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "platform/platformDlibrary.h"

#include <vorbis/vorbisfile.h>

#include <cstdlib>

namespace
{
/// libvorbisfile (with libvorbis and libogg), opened at the first Ogg Vorbis file read rather than
/// linked: a run that plays none never loads them.
#define KORVEX_VORBISFILE_FUNCTIONS(X)                                                                       \
   X(ov_clear)                                                                                               \
   X(ov_info)                                                                                                \
   X(ov_open_callbacks)                                                                                      \
   X(ov_pcm_seek)                                                                                            \
   X(ov_pcm_seek_page)                                                                                       \
   X(ov_pcm_tell)                                                                                            \
   X(ov_pcm_total)                                                                                           \
   X(ov_read)                                                                                                \
   X(ov_streams)

KORVEX_LIBRARY_TABLE(VorbisFileLibrary, KORVEX_VORBISFILE_FUNCTIONS)
KORVEX_REQUIRED_LIBRARY(VorbisFileLibrary, KORVEX_VORBISFILE_FUNCTIONS, vorbisFile, "libvorbisfile.so.3")

// The decoder reads the engine stream through these; it never closes it (the stream belongs to
// the sound stream, not to the decoder).
size_t readCallback(void* pointer, size_t size, size_t count, void* dataSource)
{
   Stream* source = static_cast<Stream*>(dataSource);
   if (size == 0)
      return 0;
   U64 bytes = U64(size) * count;
   if (bytes > U32_MAX)
      bytes = U32_MAX - U32_MAX % size;
   U32 before = source->tell();
   source->readBytes(U32(bytes), pointer);
   U32 after = source->tell();
   return after > before ? (after - before) / size : 0;
}

int seekCallback(void* dataSource, ogg_int64_t offset, int whence)
{
   Stream* source = static_cast<Stream*>(dataSource);
   S64 target;
   if (whence == SEEK_CUR)
      target = offset + S64(source->tell());
   else if (whence == SEEK_END)
      target = S64(source->totalSize()) + offset;
   else
      target = offset;
   if (target < 0 || target > S64(U32_MAX))
      return -1;
   return source->seek(U32(target)) ? 0 : -1;
}

long tellCallback(void* dataSource)
{
   return long(static_cast<Stream*>(dataSource)->tell());
}

ov_callbacks callbacksFor(const Stream* source)
{
   ov_callbacks callbacks = {readCallback, nullptr, nullptr, nullptr};
   if (source->supports(Stream::StreamPosition))
   {
      callbacks.seek_func = seekCallback;
      callbacks.tell_func = tellCallback;
   }
   return callbacks;
}
} // namespace

SFXFileStream* SFXVorbisStream::create(Stream* source)
{
   return openOrDelete(new SFXVorbisStream(), source);
}

SFXVorbisStream::SFXVorbisStream(const SFXVorbisStream& other) : SFXFileStream(other)
{
   if (!mSource || !other.mDecoder)
      return;
   if (!mSource->supports(Stream::StreamPosition))
   {
      Con::errorPrintf("SFXVorbisStream::SFXVorbisStream() - Source stream does not allow seeking");
      return;
   }
   mSource->seek(0);
   if (!openDecoder())
   {
      Con::errorPrintf("SFXVorbisStream::SFXVorbisStream() - Opening Vorbis stream failed");
      return;
   }
   vorbisFile().ov_pcm_seek(mDecoder, vorbisFile().ov_pcm_tell(other.mDecoder));
   mBitstream = other.mBitstream;
   mBytesDecoded = other.mBytesDecoded;
}

SFXVorbisStream::~SFXVorbisStream()
{
   close();
}

bool SFXVorbisStream::openDecoder()
{
   mDecoder = static_cast<OggVorbis_File*>(std::calloc(1, sizeof(OggVorbis_File)));
   if (vorbisFile().ov_open_callbacks(mSource, mDecoder, nullptr, 0, callbacksFor(mSource)) < 0)
   {
      // A failed open has already cleared the decoder state.
      std::free(mDecoder);
      mDecoder = nullptr;
      return false;
   }
   vorbis_info* info = vorbisFile().ov_info(mDecoder, -1);
   ogg_int64_t total = vorbisFile().ov_pcm_total(mDecoder, -1);
   // A negative total (an unseekable or damaged source) or one beyond 32 bits cannot be served.
   if (!info || info->channels < 1 || U32(info->channels) > MaxChannels || info->rate < 1 || total < 0 ||
       total > ogg_int64_t(U32_MAX))
   {
      closeFormat();
      return false;
   }
   // A chained stream (files joined end to end) plays every part in one format, so every part
   // must have the first one's; just opened, the decoder stands at the second part, so it goes
   // back to the first.
   const long parts = vorbisFile().ov_streams(mDecoder);
   if (parts > 1)
   {
      vorbis_info* first = vorbisFile().ov_info(mDecoder, 0);
      for (long part = 1; first && part < parts; part++)
      {
         vorbis_info* other = vorbisFile().ov_info(mDecoder, int(part));
         if (other && (other->channels != first->channels || other->rate != first->rate))
         {
            noteRefusal(
                String::formatted("part %ld of the chained stream has %d channels at %ld Hz, part 1 has "
                                  "%d at %ld Hz; every part must match",
                                  part + 1, other->channels, other->rate, first->channels, first->rate));
            closeFormat();
            return false;
         }
      }
      info = first;
      vorbisFile().ov_pcm_seek(mDecoder, 0);
   }
   mFormat = SFXFormat(U8(info->channels), U8(info->channels * 16), U32(info->rate));
   mSampleCount = U32(total);
   mBitstream = 0;
   return true;
}

bool SFXVorbisStream::readHeader()
{
   return openDecoder();
}

void SFXVorbisStream::closeFormat()
{
   if (!mDecoder)
      return;
   vorbisFile().ov_clear(mDecoder);
   std::free(mDecoder);
   mDecoder = nullptr;
   mBitstream = -1;
}

U32 SFXVorbisStream::read(U8* buffer, U32 count)
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   if (!mDecoder)
      return 0;
   U32 sum = 0;
   while (sum < count)
   {
      U32 chunk = count - sum < DecodeChunk ? count - sum : DecodeChunk;
      long result = vorbisFile().ov_read(mDecoder, reinterpret_cast<char*>(buffer + sum), int(chunk), 0, 2, 1,
                                         &mBitstream);
      // A hole or a decoding error ends the read with what was decoded before it.
      if (result <= 0)
         break;
      mBytesDecoded += U32(result);
      sum += U32(result);
   }
   return sum;
}

void SFXVorbisStream::reset()
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   // A stream that was moved without decoding anything must still go back to its start.
   if (!mDecoder || (mBytesDecoded == 0 && vorbisFile().ov_pcm_tell(mDecoder) == 0))
      return;
   vorbisFile().ov_pcm_seek_page(mDecoder, 0);
   mBitstream = 0;
   mBytesDecoded = 0;
}

bool SFXVorbisStream::isEOS() const
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   return sourceEnded() || !mDecoder || vorbisFile().ov_pcm_tell(mDecoder) == ogg_int64_t(mSampleCount);
}

SFXStream* SFXVorbisStream::clone() const
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   SFXVorbisStream* copy = new SFXVorbisStream(*this);
   if (copy->mDecoder)
      return copy;
   delete copy;
   return nullptr;
}

U32 SFXVorbisStream::getPosition()
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   if (!mDecoder)
      return 0;
   U64 position = U64(vorbisFile().ov_pcm_tell(mDecoder)) * mFormat.getBytesPerSample();
   return position < U32_MAX ? U32(position) : U32_MAX;
}

void SFXVorbisStream::setPosition(U32 position)
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   if (mDecoder)
      vorbisFile().ov_pcm_seek(mDecoder, position / mFormat.getBytesPerSample());
}

#undef KORVEX_VORBISFILE_FUNCTIONS
