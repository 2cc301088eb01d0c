// How long vl2 takes to start, run a main.cs that quits at once, and shut down, beside the start-up
// of the Lua interpreter (`lua5.4 -e ''`) on the same machine.
//
//   startupBench [runs]     each command once to warm up, then 'runs' times (default 20)
//
// Prints the minimum and the median wall time of each in milliseconds, and the ratio of the medians.

#include "support/testPaths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
/// Runs a program with its output thrown away; false when it cannot start or does not exit 0.
bool runQuietly(const std::vector<std::string>& argv)
{
   std::vector<char*> args;
   for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
   args.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
   posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
   pid_t child;
   const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   if (spawned != 0)
      return false;
   int status = 0;
   waitpid(child, &status, 0);
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Timing
{
   double minimum;
   double median;
};

/// Wall milliseconds of each run after one warm-up; false when a run failed.
bool measure(const std::vector<std::string>& argv, int runs, Timing& timing)
{
   if (!runQuietly(argv))
      return false;
   std::vector<double> times;
   for (int i = 0; i < runs; i++)
   {
      const auto start = std::chrono::steady_clock::now();
      if (!runQuietly(argv))
         return false;
      const auto end = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
   }
   std::sort(times.begin(), times.end());
   timing.minimum = times.front();
   timing.median = times[times.size() / 2];
   return true;
}

/// Measures and prints one command; false when it did not run cleanly.
bool report(const char* label, const std::vector<std::string>& argv, int runs, Timing& timing)
{
   if (!measure(argv, runs, timing))
   {
      std::printf("%-22s did not run cleanly\n", label);
      return false;
   }
   std::printf("%-22s min %7.1f ms   median %7.1f ms   (%d runs)\n", label, timing.minimum, timing.median,
               runs);
   return true;
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

   char folderTemplate[] = "/tmp/vl2StartupBench.XXXXXX";
   if (!mkdtemp(folderTemplate))
   {
      std::perror("startupBench: mkdtemp");
      return 1;
   }
   const std::string folder = folderTemplate;
   const std::string script = folder + "/main.cs";
   std::ofstream(script) << "quit();\n";

   Timing engine, lua;
   if (report("vl2 main.cs (quit)", {VL2Test::runPath("/vl2"), script}, runs, engine) &&
       report("lua5.4 -e ''", {"lua5.4", "-e", ""}, runs, lua) && lua.median > 0.0)
      std::printf("%-22s %.1f\n", "ratio of the medians", engine.median / lua.median);

   std::filesystem::remove_all(folder);
   return 0;
}
