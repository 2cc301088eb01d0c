// The sanitizer tree's built-in options: the leak checker survives a dynamic-TLS block placed where
// the runtime's __tls_get_addr wrapper misreads it.

#if defined(VL2_ADDRESS_SANITIZER)

#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

namespace
{
// Out of the heap's way while the blocks below are placed.
void* gPlaced[4096];

// In a fresh thread (whose TLS block for the library is not made yet), take 24-byte blocks, which
// the heap hands out 48 bytes apart, until the one `ahead` blocks after the next starts 16 bytes
// into a page; the loader then allocates the thread's TLS block there, unless other small
// allocations of its own come first. With the block placed, run the leak check while it is live.
struct Attempt
{
   bool placed = false;
   int leaks = -1;
};

Attempt placeAndCheck(char* (*block)(), size_t ahead)
{
   Attempt attempt;
   std::thread worker([&] {
      size_t count = 0;
      while (count < 4096)
      {
         gPlaced[count] = std::malloc(24);
         if ((reinterpret_cast<uintptr_t>(gPlaced[count++]) + 48 * (ahead + 1)) % 4096 == 16)
            break;
      }
      char* tls = block();
      for (size_t i = 0; i < count; i++)
         std::free(gPlaced[i]);
      attempt.placed = reinterpret_cast<uintptr_t>(tls) % 4096 == 16;
      // With the wrapper's records the tracer scans a garbled range here and the process dies.
      if (attempt.placed)
         attempt.leaks = __lsan_do_recoverable_leak_check();
   });
   worker.join();
   return attempt;
}
} // namespace

TEST(SanitizerDefaults, ALeakCheckSurvivesADynamicTlsBlockSixteenBytesIntoAPage)
{
   void* library = dlopen(VL2Test::dynamicTlsLibrary().c_str(), RTLD_NOW);
   ASSERT_NE(library, nullptr) << dlerror();
   auto block = reinterpret_cast<char* (*)()>(dlsym(library, "dynamicTlsBlock"));
   ASSERT_NE(block, nullptr);
   // How many of the loader's own allocations come before the block depends on the libraries
   // loaded; each thread gets its own block, so try a few counts, each in a new thread.
   Attempt attempt;
   for (size_t tries = 0; tries < 12 && !attempt.placed; tries++)
      attempt = placeAndCheck(block, tries % 4);
   ASSERT_TRUE(attempt.placed) << "the TLS block was not placed";
   EXPECT_EQ(attempt.leaks, 0);
   dlclose(library);
}

#endif
