// Fuzz target: any bytes read as an MNG or JNG file (libmng tells them by their signature).

#include "imageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return fuzzImageReader(data, size, "mng");
}
