// Fuzz target: any bytes read as an MNG or JNG file (libmng tells them by their signature).

#include "imageReaderFuzz.h"

// libmng loses a row buffer it allocated itself (not through our allocator) on some malformed
// files; that leak lies in the library, outside what the reader can free.
extern "C" const char* __lsan_default_suppressions()
{
   return "leak:libmng.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return fuzzImageReader(data, size, "mng");
}
