/*
 * Builds WAVE and Ogg Vorbis files as byte strings and decodes the Ogg ones again. The WAVE path
 * runs from pcmBytes through formatChunk and dataChunk to riffFile, which puts the sizes and
 * padding around them. The Ogg path sends a computed signal through the Vorbis encoder into Ogg
 * pages, and the decoding functions read such a string through the MemorySource callbacks. Both
 * signal generators start from fixed state, so equal arguments give equal samples.
 */
#include "sfx/sfxTestMedia.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace SFXTestMedia
{
namespace
{
// Low byte first whatever the host's byte order, as RIFF requires: 0x1234 becomes 34 12.
void appendU16(std::string& out, U16 value)
{
   out.push_back(char(value & 0xFF));
   out.push_back(char(value >> 8));
}

void appendU32(std::string& out, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Without flush, a page comes out only once libogg has gathered enough data for one; with flush,
// waiting packets are forced out. The page points into the stream's own memory, so it is copied
// before the next call.
void appendPages(std::string& out, ogg_stream_state& stream, bool flush)
{
   ogg_page page;
   while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
   {
      out.append(reinterpret_cast<const char*>(page.header), page.header_len);
      out.append(reinterpret_cast<const char*>(page.body), page.body_len);
   }
}

/// libvorbisfile over a string in memory, with seeking.
struct MemorySource
{
   // Borrowed: the string must outlive the decoder that reads through this source.
   const std::string* bytes;
   size_t position = 0;
};

// Follows fread: at position 90 of 100 bytes, a request for 32 items of size 1 copies 10 and
// returns 10, and at the end it returns 0. The subtraction cannot wrap because memorySeek keeps
// the position within the string.
size_t memoryRead(void* target, size_t size, size_t count, void* source)
{
   MemorySource* memory = static_cast<MemorySource*>(source);
   size_t available = memory->bytes->size() - memory->position;
   size_t wanted = size * count;
   size_t taken = wanted < available ? wanted : available;
   std::memcpy(target, memory->bytes->data() + memory->position, taken);
   memory->position += taken;
   return size ? taken / size : 0;
}

// Follows fseek: in 100 bytes, SEEK_END with -20 gives 80. The end itself is a valid target; a
// target outside the string returns -1 and leaves the position as it was.
int memorySeek(void* source, ogg_int64_t offset, int whence)
{
   MemorySource* memory = static_cast<MemorySource*>(source);
   ogg_int64_t base = whence == SEEK_CUR ? ogg_int64_t(memory->position)
                                         : (whence == SEEK_END ? ogg_int64_t(memory->bytes->size()) : 0);
   ogg_int64_t target = base + offset;
   if (target < 0 || target > ogg_int64_t(memory->bytes->size()))
      return -1;
   memory->position = size_t(target);
   return 0;
}

long memoryTell(void* source)
{
   return long(static_cast<MemorySource*>(source)->position);
}

bool openMemory(OggVorbis_File& file, MemorySource& source)
{
   // The null entry is the close callback, as there is nothing to close. The decoder keeps the
   // address of source, so source must live until ov_clear.
   ov_callbacks callbacks = {memoryRead, memorySeek, nullptr, memoryTell};
   return ov_open_callbacks(&source, &file, nullptr, 0, callbacks) == 0;
}
} // namespace

std::string pcmBytes(U32 frames, U32 channels, U32 bitsPerChannel, U32 seed)
{
   std::string out;
   U32 total = frames * channels * (bitsPerChannel / 8);
   out.reserve(total);
   // A linear congruential generator in wrapping 32-bit arithmetic. Bytes are taken from bits 16
   // to 23 because the lowest bits of such a generator repeat after very few steps.
   U32 state = seed * 2654435761u + 12345u;
   for (U32 i = 0; i < total; i++)
   {
      state = state * 1103515245u + 12345u;
      out.push_back(char((state >> 16) & 0xFF));
   }
   return out;
}

Chunk formatChunk(U16 formatTag, U16 channels, U32 sampleRate, U16 bitsPerChannel)
{
   Chunk chunk;
   chunk.id = "fmt ";
   // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 Hz the byte rate is 176400. The
   // values are not checked, so a test can also build a header that a reader should refuse.
   U16 blockAlign = U16(channels * (bitsPerChannel / 8));
   appendU16(chunk.data, formatTag);
   appendU16(chunk.data, channels);
   appendU32(chunk.data, sampleRate);
   appendU32(chunk.data, sampleRate * blockAlign);
   appendU16(chunk.data, blockAlign);
   appendU16(chunk.data, bitsPerChannel);
   return chunk;
}

Chunk dataChunk(const std::string& samples)
{
   Chunk chunk;
   chunk.id = "data";
   chunk.data = samples;
   return chunk;
}

std::string riffFile(const std::vector<Chunk>& chunks, const U32* riffSize)
{
   std::string body = "WAVE";
   for (const Chunk& chunk : chunks)
   {
      body += chunk.id;
      // An override changes only the number written; the data and its padding still follow the
      // real length.
      appendU32(body, chunk.overrideSize ? chunk.size : U32(chunk.data.size()));
      body += chunk.data;
      // The pad byte is left out of the chunk's own size but counts in the RIFF size. A 16-byte
      // format chunk and 3 data bytes give 4 + 24 + 12 = 40, in a file of 48 bytes.
      if (chunk.pad && chunk.data.size() % 2)
         body.push_back('\0');
   }
   std::string file = "RIFF";
   appendU32(file, riffSize ? *riffSize : U32(body.size()));
   return file + body;
}

std::string wavFile(U32 channels, U32 sampleRate, U32 bitsPerChannel, U32 frames, std::string* samples)
{
   std::string data = pcmBytes(frames, channels, bitsPerChannel);
   if (samples)
      *samples = data;
   return riffFile({formatChunk(1, U16(channels), sampleRate, U16(bitsPerChannel)), dataChunk(data)});
}

std::string oggFile(U32 channels, U32 sampleRate, U32 frames, F32 quality, int serial)
{
   vorbis_info info;
   vorbis_info_init(&info);
   // Settings that the encoder refuses give an empty string.
   if (vorbis_encode_init_vbr(&info, long(channels), long(sampleRate), quality) != 0)
   {
      vorbis_info_clear(&info);
      return std::string();
   }
   vorbis_comment comment;
   vorbis_comment_init(&comment);
   vorbis_dsp_state dsp;
   vorbis_analysis_init(&dsp, &info);
   vorbis_block block;
   vorbis_block_init(&dsp, &block);
   ogg_stream_state stream;
   ogg_stream_init(&stream, serial);

   std::string out;
   ogg_packet header, headerComment, headerCode;
   vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
   ogg_stream_packetin(&stream, &header);
   ogg_stream_packetin(&stream, &headerComment);
   ogg_stream_packetin(&stream, &headerCode);
   // The three headers are flushed so that the first audio packet starts on a new page, as the
   // Vorbis mapping in Ogg demands.
   appendPages(out, stream, true);

   U32 noise = 99;
   const U32 step = 1024;
   for (U32 done = 0;;)
   {
      // 2500 frames go in as 1024, 1024, 452 and then 0; the final 0 is needed even when the
      // frames divide evenly.
      U32 count = frames - done < step ? frames - done : step;
      if (count > 0)
      {
         float** buffer = vorbis_analysis_buffer(&dsp, int(count));
         for (U32 c = 0; c < channels; c++)
            for (U32 i = 0; i < count; i++)
            {
               noise = noise * 1103515245u + 12345u;
               // Time counts from the start of the file, so the tone runs on smoothly from one
               // step to the next. Channel 0 carries 220 Hz and channel 1 carries 330 Hz, with a
               // peak of about 0.45, inside the range of -1 to 1.
               F32 t = F32(done + i) / F32(sampleRate);
               buffer[c][i] = 0.4f * std::sin(6.2831853f * (220.0f + 110.0f * F32(c)) * t) +
                              0.05f * (F32((noise >> 16) & 0xFFFF) / 32768.0f - 1.0f);
            }
      }
      vorbis_analysis_wrote(&dsp, int(count));
      while (vorbis_analysis_blockout(&dsp, &block) == 1)
      {
         // With a null packet, the result goes through the bitrate manager, which the inner loop
         // empties.
         vorbis_analysis(&block, nullptr);
         vorbis_bitrate_addblock(&block);
         ogg_packet packet;
         while (vorbis_bitrate_flushpacket(&dsp, &packet))
         {
            ogg_stream_packetin(&stream, &packet);
            appendPages(out, stream, false);
         }
      }
      // A count of 0 told the encoder that the signal ended.
      if (count == 0)
         break;
      done += count;
   }
   // Writes out packets still waiting for a full page.
   appendPages(out, stream, true);

   // The info is cleared last because the encoder state refers to it.
   ogg_stream_clear(&stream);
   vorbis_block_clear(&block);
   vorbis_dsp_clear(&dsp);
   vorbis_comment_clear(&comment);
   vorbis_info_clear(&info);
   return out;
}

std::string decodeOgg(const std::string& file)
{
   MemorySource source{&file};
   OggVorbis_File decoder;
   if (!openMemory(decoder, source))
      return std::string();
   std::string out;
   char chunk[4096];
   int bitstream = 0;
   for (;;)
   {
      long result = ov_read(&decoder, chunk, sizeof(chunk), 0, 2, 1, &bitstream);
      // A hole is a gap in the data, and decoding can go on after it. Other errors end the loop
      // like the end of the file does, keeping what was decoded so far.
      if (result == OV_HOLE)
         continue;
      if (result <= 0)
         break;
      out.append(chunk, size_t(result));
   }
   ov_clear(&decoder);
   return out;
}

S64 oggSampleCount(const std::string& file)
{
   MemorySource source{&file};
   OggVorbis_File decoder;
   if (!openMemory(decoder, source))
      return -1;
   // -1 asks for the total over all links of a chained file. It counts frames, not multiplied by
   // the channels.
   S64 total = ov_pcm_total(&decoder, -1);
   ov_clear(&decoder);
   return total;
}

void writeFile(const std::string& path, const std::string& bytes)
{
   // Binary mode keeps a 0x0A byte from being expanded to two bytes on Windows.
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream out;
   // A missing file and an empty one both end up as an empty string.
   out << in.rdbuf();
   return out.str();
}
} // namespace SFXTestMedia
