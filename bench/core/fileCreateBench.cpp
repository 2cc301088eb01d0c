// Creates 10,000 small files in one new folder through the engine's mount system (FileStream over
// the native volume) and the same with Python, and prints both times and their ratio. Each side
// works in a fresh folder of its own per run; Python's time is taken inside Python, so its start
// is not counted.
//
//   fileCreateBench [COUNT]

#include "core/stream/fileStream.h"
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

double engineSeconds(const std::string& folder, int count)
{
   auto start = std::chrono::steady_clock::now();
   for (int i = 0; i < count; i++)
   {
      std::string path = folder + "/file" + std::to_string(i) + ".txt";
      FileStream* stream = FileStream::openNew(path.c_str(), FS::File::Write);
      if (!stream || !stream->writeBytes(U32(std::strlen(Contents)), Contents))
      {
         std::fprintf(stderr, "fileCreateBench: cannot write %s\n", path.c_str());
         std::exit(1);
      }
      delete stream;
   }
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
   const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
   FS::FileSystemRef root = Win32::createNativeFileSystem("/");
   FS::mount("/", root.get());
   char base[] = "/tmp/fileCreateBench.XXXXXX";
   if (!mkdtemp(base))
      return 1;

   std::vector<double> ours, python;
   for (int run = 0; run < Runs; run++)
   {
      std::string engineFolder = std::string(base) + "/engine" + std::to_string(run);
      std::string pythonFolder = std::string(base) + "/python" + std::to_string(run);
      ours.push_back(engineSeconds(engineFolder, count));
      python.push_back(pythonSeconds(pythonFolder, count));
      std::filesystem::remove_all(engineFolder);
      std::filesystem::remove_all(pythonFolder);
   }
   std::filesystem::remove_all(base);
   std::printf("%d files of %zu bytes in one folder\n", count, std::strlen(Contents));
   std::printf("engine (FileStream): median %.3f s\n", median(ours));
   std::printf("python open/write:   median %.3f s\n", median(python));
   std::printf("ratio engine / python: %.2f\n", median(ours) / median(python));
   return 0;
}
