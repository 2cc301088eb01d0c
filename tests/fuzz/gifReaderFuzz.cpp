// Fuzz target: any bytes read as a GIF file.

#include "imageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return fuzzImageReader(data, size, "gif");
}
