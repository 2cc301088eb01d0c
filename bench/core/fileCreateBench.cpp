// Creates 10,000 small files in one new folder through the engine's mount system (FileStream over
// the native volume), the same with the safe save every saver uses (ReplacementFileStream: a new
// file beside the target, synced and renamed into place), and the same with Python, and prints the
// times and their ratio. The engine's times are also given per thousand files, so a cost that grows
// with the folder shows as a rising row. Each side works in a fresh folder of its own per run;
// Python's time is taken inside Python, so its start is not counted.
//
// The safe save's two syncs per file make it slow on a real disk, so it runs fewer times (three
// unless SAFE_RUNS, 1 to 5, says otherwise).
//
//   fileCreateBench [COUNT [SAFE_RUNS]]

#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
const char* const Contents = "a small file\n";

const int Block = 1000;

/// Seconds per block of 'Block' files, creating 'count' files in 'folder' with 'create'.
template<class Create> std::vector<double> blockSeconds(const std::string& folder, int count, Create create)
{
   std::vector<double> blocks;
   auto start = std::chrono::steady_clock::now();
   for (int i = 0; i < count; i++)
   {
      std::string path = folder + "/file" + std::to_string(i) + ".txt";
      if (!create(path))
      {
         std::fprintf(stderr, "fileCreateBench: cannot write %s\n", path.c_str());
         std::exit(1);
      }
      if ((i + 1) % Block == 0 || i + 1 == count)
      {
         auto now = std::chrono::steady_clock::now();
         blocks.push_back(std::chrono::duration<double>(now - start).count());
         start = now;
      }
   }
   return blocks;
}

bool createPlain(const std::string& path)
{
   FileStream* stream = FileStream::openNew(path.c_str(), FS::File::Write);
   const bool written = stream && stream->writeBytes(U32(std::strlen(Contents)), Contents);
   delete stream;
   return written;
}

bool createSafely(const std::string& path)
{
   // The folder is made first, as a saver's caller does.
   ReplacementFileStream stream;
   return stream.openReplacing(path.c_str()) && stream.writeBytes(U32(std::strlen(Contents)), Contents) &&
          stream.commit();
}

/// Python's own measure of the same work, read from its output.
double pythonSeconds(const std::string& folder, int count)
{
   const std::string program =
       "import os, sys, time\n"
       "folder, count = sys.argv[1], int(sys.argv[2])\n"
       "os.makedirs(folder)\n"
       "start = time.perf_counter()\n"
       "for i in range(count):\n"
       "   with open('%s/file%d.txt' % (folder, i), 'w') as f: f.write('a small file\\n')\n"
       "print(time.perf_counter() - start)\n";
   std::string countText = std::to_string(count);
   const char* argv[] = {"/usr/bin/python3", "-c",   program.c_str(), folder.c_str(),
                         countText.c_str(),  nullptr};
   int output[2];
   if (pipe(output) != 0)
      std::exit(1);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, output[1], 1);
   pid_t child;
   int spawned = posix_spawn(&child, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
   posix_spawn_file_actions_destroy(&actions);
   close(output[1]);
   char text[64] = {};
   ssize_t got = read(output[0], text, sizeof(text) - 1);
   close(output[0]);
   int status = 0;
   if (spawned == 0)
      waitpid(child, &status, 0);
   if (spawned != 0 || got <= 0 || status != 0)
   {
      std::fprintf(stderr, "fileCreateBench: python failed\n");
      std::exit(1);
   }
   return std::atof(text);
}

/// Whether the folder holds the 'count' files each side was to write, each with the contents.
bool holdsEveryFile(const std::string& folder, int count)
{
   const size_t size = std::strlen(Contents);
   for (int i = 0; i < count; i++)
   {
      const std::string path = folder + "/file" + std::to_string(i) + ".txt";
      std::error_code error;
      if (std::filesystem::file_size(path, error) != size || error)
         return false;
   }
   std::FILE* first = std::fopen((folder + "/file0.txt").c_str(), "rb");
   char text[64] = {};
   const size_t got = first ? std::fread(text, 1, sizeof(text) - 1, first) : 0;
   if (first)
      std::fclose(first);
   return count == 0 || (got == size && std::strcmp(text, Contents) == 0);
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

double total(const std::vector<double>& blocks)
{
   double sum = 0;
   for (double block : blocks)
      sum += block;
   return sum;
}

/// The median of each block over the runs.
std::vector<double> medianBlocks(const std::vector<std::vector<double>>& runs)
{
   std::vector<double> medians;
   for (size_t block = 0; block < runs[0].size(); block++)
   {
      std::vector<double> values;
      for (const std::vector<double>& run : runs)
         values.push_back(run[block]);
      medians.push_back(median(values));
   }
   return medians;
}
} // namespace

int main(int argc, char** argv)
{
   const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
   const int safeRuns = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, Runs) : 3;
   FS::FileSystemRef root = Win32::createNativeFileSystem("/");
   FS::mount("/", root.get());
   char base[] = "/tmp/fileCreateBench.XXXXXX";
   if (!mkdtemp(base))
      return 1;

   std::vector<double> ours, safe, python;
   std::vector<std::vector<double>> oursBlocks, safeBlocks;
   int missing = 0;
   for (int run = 0; run < Runs; run++)
   {
      std::string engineFolder = std::string(base) + "/engine" + std::to_string(run);
      std::string safeFolder = std::string(base) + "/safe" + std::to_string(run);
      std::string pythonFolder = std::string(base) + "/python" + std::to_string(run);
      std::filesystem::create_directories(safeFolder);
      oursBlocks.push_back(blockSeconds(engineFolder, count, createPlain));
      ours.push_back(total(oursBlocks.back()));
      if (run < safeRuns)
      {
         safeBlocks.push_back(blockSeconds(safeFolder, count, createSafely));
         safe.push_back(total(safeBlocks.back()));
      }
      python.push_back(pythonSeconds(pythonFolder, count));
      // Each side must have written every file, whole; checked outside the times.
      missing += holdsEveryFile(engineFolder, count) ? 0 : 1;
      missing += run < safeRuns && !holdsEveryFile(safeFolder, count) ? 1 : 0;
      missing += holdsEveryFile(pythonFolder, count) ? 0 : 1;
      std::filesystem::remove_all(engineFolder);
      std::filesystem::remove_all(safeFolder);
      std::filesystem::remove_all(pythonFolder);
   }
   std::filesystem::remove_all(base);
   std::printf("%d files of %zu bytes in one folder\n", count, std::strlen(Contents));
   std::printf("engine (FileStream): median %.3f s\n", median(ours));
   std::printf("engine safe save (ReplacementFileStream): median %.3f s\n", median(safe));
   std::printf("python open/write:   median %.3f s\n", median(python));
   if (missing == 0)
      std::printf("ratio engine / python: %.2f\n", median(ours) / median(python));
   else
      std::printf("no ratio: %d folders lack files or contents, not the same work\n", missing);

   const std::vector<double> plainMedians = medianBlocks(oursBlocks);
   const std::vector<double> safeMedians = medianBlocks(safeBlocks);
   std::printf("per %d files (median ms)   FileStream   safe save\n", Block);
   for (size_t block = 0; block < plainMedians.size(); block++)
      std::printf("  files %5zu-%5zu        %10.1f  %10.1f\n", block * Block + 1,
                  std::min<size_t>((block + 1) * Block, size_t(count)), plainMedians[block] * 1000.0,
                  safeMedians[block] * 1000.0);
   if (plainMedians.size() > 1)
      std::printf("last / first block: FileStream %.2f, safe save %.2f\n",
                  plainMedians.back() / plainMedians.front(), safeMedians.back() / safeMedians.front());
   return missing == 0 ? 0 : 1;
}
