#pragma once

// Large seeds that a fuzz target makes itself rather than the corpus holding them: run with
// VL2_FUZZ_WRITE_SEEDS naming a folder, the target's LLVMFuzzerInitialize writes them there and
// the process ends; the "fuzz/<name>/large" test then runs a few inputs from them
// (cmake/VL2Fuzz.cmake, LARGE_SEEDS).

#include <cstdio>
#include <cstdlib>
#include <string>

namespace LargeSeeds
{
/// The folder to write the seeds to; null in a fuzzing run.
inline const char* folder()
{
   const char* named = std::getenv("VL2_FUZZ_WRITE_SEEDS");
   return named && *named ? named : nullptr;
}

/// Writes one seed; a seed that cannot be written ends the process with status 1.
inline void write(const char* folder, const char* name, const std::string& bytes)
{
   const std::string path = std::string(folder) + "/" + name;
   std::FILE* file = std::fopen(path.c_str(), "wb");
   const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
   if (!file || std::fclose(file) != 0 || !written)
   {
      std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
      std::_Exit(1);
   }
   std::printf("seed %s: %zu bytes\n", name, bytes.size());
}

/// The seeds are written: the process ends at once (the engine it started is not shut down).
[[noreturn]] inline void done()
{
   std::fflush(stdout);
   std::_Exit(0);
}
} // namespace LargeSeeds
