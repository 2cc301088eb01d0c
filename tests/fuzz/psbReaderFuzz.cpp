// Fuzz target: any bytes as a particle kit effect file (tests/fuzz/psbEffectCheck.h): refused with
// a reason, or an effect inside the format's bounds that runs and builds its vertices.

#include "fuzz/psbEffectCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   PsbEffectCheck::check(data, size);
   return 0;
}
