// Reads every member of a large mixed zip archive through the zip volume and compares the time
// with `unzip -p` of the same archive.
//
//   zipReadBench                  makes a ~100 MB archive with zip, then measures both (5 runs each)
//   zipReadBench --archive FILE   measures both on an existing archive
//   zipReadBench --read FILE      reads every member once through the zip volume (for timing the
//                                 whole process from outside, beside `unzip -p FILE`)

#include "core/util/zip/zipVolume.h"
#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace Korvex;

namespace
{
const int Runs = 5;

/// Runs a program with its output thrown away; returns its exit status.
int runQuietly(const std::vector<std::string>& argv, const char* workingFolder = nullptr)
{
   std::vector<char*> args;
   for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
   args.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
   if (workingFolder)
      posix_spawn_file_actions_addchdir_np(&actions, workingFolder);
   pid_t child;
   int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   if (spawned != 0)
      return -1;
   int status = 0;
   waitpid(child, &status, 0);
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeFile(const std::string& path, const std::string& bytes)
{
   std::filesystem::create_directories(std::filesystem::path(path).parent_path());
   std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

/// Text from a vocabulary of made-up words with numbers: deflates to about a third.
std::string text(size_t size, std::mt19937& random)
{
   std::string out;
   out.reserve(size + 32);
   while (out.size() < size)
   {
      U32 word = random() % 4000;
      out += 'w';
      out += std::to_string(word * 7919 % 100000);
      out += (random() % 12 == 0) ? '\n' : ' ';
      if (random() % 9 == 0)
      {
         out += std::to_string(random() % 100000);
         out += ' ';
      }
   }
   out.resize(size);
   return out;
}

std::string noise(size_t size, std::mt19937& random)
{
   std::string out(size, '\0');
   for (size_t i = 0; i < size; i += 4)
   {
      U32 value = random();
      std::memcpy(&out[i], &value, std::min<size_t>(4, size - i));
   }
   return out;
}

/// Makes a mixed archive of about 100 MB: text that deflates, noise that zip stores, and many
/// small files.
std::string makeArchive(const std::string& folder)
{
   std::mt19937 random(12345);
   std::string source = folder + "/src";
   for (int i = 0; i < 12; i++)
      writeFile(source + "/text/book" + std::to_string(i) + ".txt", text(10 << 20, random));
   for (int i = 0; i < 40; i++)
      writeFile(source + "/media/clip" + std::to_string(i) + ".bin", noise(1 << 20, random));
   for (int i = 0; i < 3000; i++)
   {
      std::string name = source + "/small/" + std::to_string(i % 30) + "/item" + std::to_string(i);
      writeFile(name + ".txt", text(1000 + random() % 8000, random));
   }
   std::string archive = folder + "/mixed.zip";
   if (runQuietly({"zip", "-q", "-r", archive, "."}, source.c_str()) != 0)
   {
      std::fprintf(stderr, "zipReadBench: zip failed\n");
      std::exit(1);
   }
   std::filesystem::remove_all(source);
   return archive;
}

/// Bytes and the sum of their values: what two readers of one archive must agree on, whatever the
/// order of its members.
struct ByteSum
{
   U64 bytes = 0;
   U64 sum = 0;
   void add(const char* data, size_t size)
   {
      bytes += size;
      for (size_t i = 0; i < size; i++)
         sum += U8(data[i]);
   }
};

/// Reads every member through the mounted volume; returns the bytes read (and sums them when asked).
U64 readEveryMember(const std::string& archive, ByteSum* summed = nullptr)
{
   FS::FileSystemRef volume = new ZipFileSystem(archive.c_str());
   FS::mount("bench", volume.get());
   Vector<String> names;
   FS::findByPattern(Path("bench:/"), "*", true, names);
   static std::vector<char> buffer(256 * 1024);
   U64 total = 0;
   for (const String& name : names)
   {
      if (name.byteLength() > 0 && name.chars()[name.byteLength() - 1] == '/')
         continue;
      FS::FileRef file = FS::openFileForPath(Path(name), FS::File::Read);
      if (!file)
      {
         std::fprintf(stderr, "zipReadBench: cannot open %s\n", name.chars());
         std::exit(1);
      }
      while (U32 got = file->readBytes(buffer.data(), U32(buffer.size())))
      {
         total += got;
         if (summed)
            summed->add(buffer.data(), got);
      }
   }
   FS::mountSystem().unmount(volume.get());
   return total;
}

/// What `unzip -p` writes for the archive, summed; false when it failed.
bool unzipSum(const std::string& archive, ByteSum& summed)
{
   int output[2];
   if (pipe(output) != 0)
      return false;
   const char* argv[] = {"unzip", "-p", archive.c_str(), nullptr};
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, output[1], 1);
   posix_spawn_file_actions_addclose(&actions, output[0]);
   pid_t child;
   const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
   posix_spawn_file_actions_destroy(&actions);
   close(output[1]);
   std::vector<char> buffer(256 * 1024);
   ssize_t got;
   while ((got = read(output[0], buffer.data(), buffer.size())) > 0)
      summed.add(buffer.data(), size_t(got));
   close(output[0]);
   int status = 0;
   if (spawned == 0)
      waitpid(child, &status, 0);
   return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsOf(const std::function<void()>& work)
{
   auto start = std::chrono::steady_clock::now();
   work();
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

/// Times both readers; false when they did not read the same bytes.
bool compare(const std::string& archive)
{
   // Both must read the same member data: the bytes and their sum compared, outside the times.
   ByteSum ourSum, theirSum;
   U64 bytes = readEveryMember(archive, &ourSum);
   const bool unzipped = unzipSum(archive, theirSum);
   std::vector<double> ours, unzip;
   int failedRuns = 0;
   for (int run = 0; run < Runs; run++)
   {
      ours.push_back(secondsOf([&] { readEveryMember(archive); }));
      int status = 0;
      unzip.push_back(secondsOf([&] { status = runQuietly({"unzip", "-p", archive}); }));
      failedRuns += status == 0 ? 0 : 1;
   }
   double archiveMB = double(std::filesystem::file_size(archive)) / (1 << 20);
   std::printf("archive: %.1f MB, %.1f MB of member data\n", archiveMB, double(bytes) / (1 << 20));
   std::printf("zip volume: median %.3f s (%.0f MB/s)\n", median(ours),
               double(bytes) / (1 << 20) / median(ours));
   std::printf("unzip -p:   median %.3f s\n", median(unzip));
   if (unzipped && failedRuns == 0 && ourSum.bytes == theirSum.bytes && ourSum.sum == theirSum.sum)
   {
      std::printf("ratio zip volume / unzip -p: %.2f\n", median(ours) / median(unzip));
      return true;
   }
   std::printf("no ratio: the zip volume read %llu bytes (sum %llu), unzip -p %llu (sum %llu, %d runs "
               "failed), not the same work\n",
               (unsigned long long)ourSum.bytes, (unsigned long long)ourSum.sum,
               (unsigned long long)theirSum.bytes, (unsigned long long)theirSum.sum,
               failedRuns + (unzipped ? 0 : 1));
   return false;
}
} // namespace

int main(int argc, char** argv)
{
   FS::FileSystemRef root = Win32::createNativeFileSystem("/");
   FS::mount("/", root.get());

   std::string absolute;
   if (argc == 3)
      absolute = std::filesystem::absolute(argv[2]).string();
   if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
   {
      std::printf("%llu bytes read\n", (unsigned long long)readEveryMember(absolute));
      return 0;
   }
   if (argc == 3 && std::strcmp(argv[1], "--archive") == 0)
   {
      return compare(absolute) ? 0 : 1;
   }
   if (argc != 1)
   {
      std::fprintf(stderr, "usage: zipReadBench [--archive FILE | --read FILE]\n");
      return 2;
   }
   char folder[] = "/tmp/zipReadBench.XXXXXX";
   if (!mkdtemp(folder))
      return 1;
   const bool same = compare(makeArchive(folder));
   std::filesystem::remove_all(folder);
   return same ? 0 : 1;
}
