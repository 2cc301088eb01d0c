// Fuzz target: updates of zones, portals, sound spaces and sound emitters as a client reads them
// (see worldUpdateCheck.h); an input that breaks an invariant aborts.

#include "netFuzzSupport.h"
#include "scene/sceneManager.h"
#include "worldUpdateCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   SceneManager::createGlobal();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!WorldUpdateCheck::run(data, size))
      std::abort();
   return 0;
}
