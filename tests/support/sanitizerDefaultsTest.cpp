// The sanitizer tree's built-in options: the leak checker survives a dynamic-TLS block placed where
// the runtime's __tls_get_addr wrapper misreads it.

#if defined(VL2_ADDRESS_SANITIZER)

#include "support/testPaths.h"

#include <gtest/gtest.h>

#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

namespace
{
// Out of the heap's way while the blocks below are placed.
void* gPlaced[4096];
} // namespace

TEST(SanitizerDefaults, ALeakCheckSurvivesADynamicTlsBlockSixteenBytesIntoAPage)
{
   void* library = dlopen(VL2Test::dynamicTlsLibrary().c_str(), RTLD_NOW);
   ASSERT_NE(library, nullptr) << dlerror();
   auto block = reinterpret_cast<char* (*)()>(dlsym(library, "dynamicTlsBlock"));
   ASSERT_NE(block, nullptr);
   // The heap hands out 24-byte blocks one after the other, 48 bytes apart: take them until the
   // next one starts 16 bytes into a page; the loader then allocates this thread's TLS block there.
   size_t count = 0;
   while (count < 4096)
   {
      gPlaced[count] = std::malloc(24);
      if ((reinterpret_cast<uintptr_t>(gPlaced[count++]) + 48) % 4096 == 16)
         break;
   }
   char* tls = block();
   for (size_t i = 0; i < count; i++)
      std::free(gPlaced[i]);
   ASSERT_EQ(reinterpret_cast<uintptr_t>(tls) % 4096, 16u) << "the TLS block was not placed";
   // With the wrapper's records the tracer scans a garbled range here and the process dies.
   EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
   dlclose(library);
}

#endif
