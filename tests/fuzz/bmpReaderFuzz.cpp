// Fuzz target: any bytes read as a BMP file.

#include "imageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return fuzzImageReader(data, size, "bmp");
}
