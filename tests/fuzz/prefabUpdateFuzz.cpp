// Fuzz target: a prefab's update as an editing client reads it (see prefabUpdateCheck.h); an
// input that breaks an invariant aborts.

#include "netFuzzSupport.h"
#include "prefabUpdateCheck.h"
#include "scene/sceneManager.h"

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
   if (!PrefabUpdateCheck::run(data, size))
      std::abort();
   return 0;
}
