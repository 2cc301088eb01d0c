// Sound decoding against its plain peers, in one run, medians of 5:
//
// - streaming: 16 Ogg Vorbis files of 60 s of 48 kHz stereo read in 8 s packets through
//   SFXVorbisStream and the packet reader, against a plain ov_read loop over the same files
//   (both from memory). The reader runs once with every read on the calling thread and once on
//   the "SFX" pool; process CPU time is compared, so the pool's threads count too.
// - whole files: 100 loads of 1 MB WAVE files through SFXFileStream and a whole-buffer reader,
//   against fread of the same files, once with every read on the calling thread and once on the
//   pool.
//
//   sfxDecodeBench [--quick]     --quick: 2 Ogg files and 10 WAVE files, one run each

#include "core/stream/memStream.h"
#include "core/volume.h"
#include "platform/threads/threadPool.h"
#include "platformPOSIX/posixVolume.h"
#include "sfx/media/sfxVorbisStream.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxTestMedia.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using SFXInternal::SFXAsyncStream;
using SFXInternal::SFXStreamPacket;

namespace
{
struct Timing
{
   double cpu;
   double wall;
};

double cpuSeconds()
{
   timespec now;
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
   return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double wallSeconds()
{
   return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Timing median(int runs, const std::function<U64()>& body, U64& checksum)
{
   std::vector<double> cpu, wall;
   for (int i = 0; i < runs; i++)
   {
      double cpuStart = cpuSeconds(), wallStart = wallSeconds();
      checksum = body();
      cpu.push_back(cpuSeconds() - cpuStart);
      wall.push_back(wallSeconds() - wallStart);
   }
   std::sort(cpu.begin(), cpu.end());
   std::sort(wall.begin(), wall.end());
   return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

/// A sample of every 64th byte: cheap beside the loads it checks.
U64 sum(const char* data, U32 size)
{
   U64 total = 0;
   for (U32 i = 0; i < size; i += 64)
      total += U8(data[i]);
   return total;
}

/// Every byte: the decoders hand out chunks of different sizes.
U64 sumAll(const char* data, U32 size)
{
   U64 total = 0;
   for (U32 i = 0; i < size; i++)
      total += U8(data[i]);
   return total;
}

// --- the peer: ov_read over memory ---------------------------------------------------------------

struct Memory
{
   const std::string* bytes;
   size_t position;
};

size_t memoryRead(void* target, size_t size, size_t count, void* source)
{
   Memory* memory = static_cast<Memory*>(source);
   size_t taken = std::min(size * count, memory->bytes->size() - memory->position);
   std::memcpy(target, memory->bytes->data() + memory->position, taken);
   memory->position += taken;
   return size ? taken / size : 0;
}

int memorySeek(void* source, ogg_int64_t offset, int whence)
{
   Memory* memory = static_cast<Memory*>(source);
   ogg_int64_t base = whence == SEEK_CUR ? ogg_int64_t(memory->position)
                                         : (whence == SEEK_END ? ogg_int64_t(memory->bytes->size()) : 0);
   if (base + offset < 0 || base + offset > ogg_int64_t(memory->bytes->size()))
      return -1;
   memory->position = size_t(base + offset);
   return 0;
}

long memoryTell(void* source)
{
   return long(static_cast<Memory*>(source)->position);
}

U64 plainDecode(const std::vector<std::string>& files)
{
   U64 checksum = 0;
   static char chunk[4096];
   for (const std::string& file : files)
   {
      Memory memory{&file, 0};
      OggVorbis_File decoder;
      ov_callbacks callbacks = {memoryRead, memorySeek, nullptr, memoryTell};
      if (ov_open_callbacks(&memory, &decoder, nullptr, 0, callbacks) != 0)
         continue;
      int bitstream = 0;
      long read;
      while ((read = ov_read(&decoder, chunk, sizeof(chunk), 0, 2, 1, &bitstream)) > 0)
         checksum += sumAll(chunk, U32(read));
      ov_clear(&decoder);
   }
   return checksum;
}

// --- the engine: streams and packet readers ------------------------------------------------------

MemStream* memoryStream(const std::string& bytes)
{
   MemStream* stream = new MemStream(U32(bytes.size()), nullptr, true, false);
   std::memcpy(stream->getBuffer(), bytes.data(), bytes.size());
   return stream;
}

/// Reads every file in 8 s packets, all readers at once as streamed voices would; answers a
/// checksum of the sample bytes.
U64 streamDecode(const std::vector<std::string>& files)
{
   std::vector<ThreadSafeRef<SFXAsyncStream>> readers;
   for (const std::string& file : files)
   {
      ThreadSafeRef<SFXStream> stream(SFXVorbisStream::create(memoryStream(file)));
      readers.emplace_back(new SFXAsyncStream(stream, true, 8, 3, false));
      readers.back()->requestNext();
   }
   U64 checksum = 0;
   std::vector<bool> done(files.size(), false);
   for (U32 finished = 0; finished < files.size();)
   {
      bool tookAny = false;
      for (U32 i = 0; i < readers.size(); i++)
      {
         SFXStreamPacket* packet = nullptr;
         if (done[i] || readers[i]->read(&packet, 1) == 0)
            continue;
         tookAny = true;
         checksum += sumAll(packet->data, packet->sizeActual);
         if (packet->isLast)
         {
            done[i] = true;
            finished++;
         }
         SFXStreamPacket::destroy(packet);
      }
      // Waiting on the pool: the consumer sleeps as the update thread would.
      if (!tookAny)
         std::this_thread::sleep_for(std::chrono::microseconds(200));
   }
   return checksum;
}

U64 wholeWaveLoads(const std::vector<std::string>& paths)
{
   U64 checksum = 0;
   for (const std::string& path : paths)
   {
      ThreadSafeRef<SFXStream> stream(SFXFileStream::create(path.c_str()));
      ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(stream, false, 8, 3, false));
      reader->requestNext();
      SFXStreamPacket* packet = nullptr;
      while (reader->read(&packet, 1) == 0)
         std::this_thread::yield();
      checksum += sum(packet->data, packet->sizeActual);
      SFXStreamPacket::destroy(packet);
   }
   return checksum;
}

U64 freadLoads(const std::vector<std::string>& paths)
{
   U64 checksum = 0;
   for (const std::string& path : paths)
   {
      FILE* file = std::fopen(path.c_str(), "rb");
      std::fseek(file, 0, SEEK_END);
      long size = std::ftell(file);
      std::fseek(file, 0, SEEK_SET);
      std::vector<char> bytes(static_cast<size_t>(size));
      size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
      // The samples behind the 44-byte header, as the engine side sums them.
      if (read > 44)
         checksum += sum(bytes.data() + 44, U32(read - 44));
   }
   return checksum;
}

/// One line; the ratio only when both sides read the same bytes (their checksums agree).
void report(const char* what, const Timing& ours, const Timing& peer, bool sameBytes)
{
   if (sameBytes)
      std::printf("%-58s ours %7.3f s cpu (%6.3f s wall)   peer %7.3f s cpu (%6.3f s wall)   ratio %.2f\n",
                  what, ours.cpu, ours.wall, peer.cpu, peer.wall, ours.cpu / peer.cpu);
   else
      std::printf("%-58s ours %7.3f s cpu (%6.3f s wall)   peer %7.3f s cpu (%6.3f s wall)   no ratio: other "
                  "bytes\n",
                  what, ours.cpu, ours.wall, peer.cpu, peer.wall);
}
} // namespace

int main(int argc, char** argv)
{
   const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
   const int runs = quick ? 1 : 5;
   const U32 oggCount = quick ? 2 : 16;
   const U32 wavCount = quick ? 10 : 100;

   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
   SFXFileStream::registerExtension(".ogg", &SFXVorbisStream::create);

   std::printf("encoding %u Ogg Vorbis files of 60 s, 48 kHz stereo...\n", oggCount);
   std::vector<std::string> oggFiles;
   for (U32 i = 0; i < oggCount; i++)
      oggFiles.push_back(SFXTestMedia::oggFile(2, 48000, 48000 * 60, 0.4f));

   std::string folder =
       (std::filesystem::temp_directory_path() / ("sfxDecodeBench." + std::to_string(getpid()))).string();
   std::filesystem::create_directories(folder);
   std::vector<std::string> wavPaths;
   // 1 MB: 262,144 frames of 16-bit stereo and the 44-byte header.
   for (U32 i = 0; i < wavCount; i++)
   {
      wavPaths.push_back(folder + "/load" + std::to_string(i) + ".wav");
      SFXTestMedia::writeFile(wavPaths.back(), SFXTestMedia::wavFile(2, 44100, 16, 262144 - 11));
   }

   U64 oggPeer = 0, wavPeer = 0, ours = 0;
   int result = 0;
   auto check = [&](U64 peer)
   {
      if (ours == peer)
         return true;
      std::printf("   checksums differ: %llu against %llu\n", (unsigned long long)ours,
                  (unsigned long long)peer);
      result = 1;
      return false;
   };
   ThreadPool::forceAllMainThread = true;
   Timing plain = median(
       runs, [&] { return plainDecode(oggFiles); }, oggPeer);
   Timing forced = median(
       runs, [&] { return streamDecode(oggFiles); }, ours);
   report("stream 16 x 60 s Ogg, 8 s packets, reads on the caller", forced, plain, check(oggPeer));

   Timing reads = median(
       runs, [&] { return freadLoads(wavPaths); }, wavPeer);
   Timing loads = median(
       runs, [&] { return wholeWaveLoads(wavPaths); }, ours);
   report("100 whole 1 MB WAVE loads against fread, on the caller", loads, reads, check(wavPeer));

   ThreadPool::forceAllMainThread = false;
   SFXInternal::createThreadPool();
   Timing pooled = median(
       runs, [&] { return streamDecode(oggFiles); }, ours);
   report("stream 16 x 60 s Ogg, 8 s packets, on the SFX pool", pooled, plain, check(oggPeer));

   // The caller waits by yielding, so its spinning counts beside the worker's read.
   loads = median(
       runs, [&] { return wholeWaveLoads(wavPaths); }, ours);
   report("100 whole 1 MB WAVE loads against fread, on the SFX pool", loads, reads, check(wavPeer));

   SFXInternal::destroyThreadPool();
   std::filesystem::remove_all(folder);
   Korvex::FS::mountSystem().unmount(root.get());
   return result;
}
