// Fuzz target: any bytes as a chain of prefab files. The input is split at each line "%%" into at
// most six files "pfz:/f0.prefab".."pfz:/f5.prefab", which may name each other; a prefab of the
// first is added and deleted again. A file may nest prefabs no deeper and make no more of them
// than the prefab loader allows, and deleting the outermost prefab takes every nested one along.

#include "gameObjects/world/prefab.h"

#include "console/scriptEval.h"
#include "console/sim.h"
#include "netFuzzSupport.h"
#include "scene/sceneManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
constexpr size_t kMaxFiles = 6;

// The prefab loader's bounds (Prefab::MaxNesting, Prefab::MaxNestedLoads): files loading inside one
// another, and files loaded within one outermost load.
constexpr U32 kMaxNesting = 16;
constexpr U32 kMaxNestedLoads = 4096;

/// The prefabs below the group whose file loaded (a refused load leaves an empty child group),
/// with the deepest nesting of such a prefab; 'depth' counts the group's own prefab.
U32 loadedPrefabs(SimGroup* group, U32 depth, U32& deepest)
{
   if (!group)
      return 0;
   U32 count = 0;
   for (SimObject* object : group->objectList())
   {
      if (Prefab* prefab = dynamic_cast<Prefab*>(object))
      {
         SimGroup* children = prefab->childGroup();
         if (children && children->size() > 0)
         {
            count++;
            deepest = depth + 1 > deepest ? depth + 1 : deepest;
         }
         count += loadedPrefabs(children, depth + 1, deepest);
      }
      else if (SimGroup* inner = dynamic_cast<SimGroup*>(object))
         count += loadedPrefabs(inner, depth, deepest);
   }
   return count;
}

U32 livePrefabs()
{
   U32 count = 0;
   for (SimObject* object : Sim::rootGroup()->objectList())
      if (dynamic_cast<Prefab*>(object))
         count++;
   return count;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startNetEngineForFuzzing();
   SceneManager::createGlobal();
   mountFuzzVolume("pfz");
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 16)
      return 0;
   const std::string text(reinterpret_cast<const char*>(data), size);
   size_t start = 0;
   for (size_t file = 0; file < kMaxFiles; file++)
   {
      size_t end = text.size();
      if (start <= text.size() && file + 1 < kMaxFiles)
      {
         const size_t mark = text.find("\n%%\n", start);
         end = mark == std::string::npos ? text.size() : mark;
      }
      const std::string part = start < text.size() ? text.substr(start, end - start) : std::string();
      const std::string path = "pfz:/f" + std::to_string(file) + ".prefab";
      if (!writeFuzzFile(path.c_str(), reinterpret_cast<const uint8_t*>(part.data()), part.size()))
         std::abort();
      start = end + 4;
   }

   const U32 before = livePrefabs();
   const std::string id = Con::evaluateScript("return new Prefab() { filename = \"pfz:/f0.prefab\"; };");
   Prefab* prefab = dynamic_cast<Prefab*>(Sim::lookupObject(id.c_str()));
   if (!prefab)
      return 0;
   U32 deepest = 1;
   const U32 nested = loadedPrefabs(prefab->childGroup(), 1, deepest);
   if (nested > kMaxNestedLoads || deepest > kMaxNesting)
      std::abort();
   prefab->deleteObject();
   if (livePrefabs() != before)
      std::abort();
   return 0;
}
