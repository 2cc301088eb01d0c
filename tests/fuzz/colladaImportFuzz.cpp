// Fuzz target: bytes read as a COLLADA document from memory, repaired by the fix-ups, built into a
// whole shape and its first detail exported again. A document is refused or builds a shape that
// passes the structural check; the export of what was built must parse again. Its large seeds
// (largeSeeds.h) are the documents of the reported faults: a text node of 11 MB (what the export
// of 150,000 triangles holds), an animation of a million keys and 200,000 sibling nodes. The
// export of 200,000 triangles itself is read back by ColladaExportTest: its exercise here took
// six minutes under the sanitizers.

#include "largeSeeds.h"
#include "ts/collada/colladaImportExercise.h"
#include "ts/collada/colladaLargeDocuments.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   const char* folder = LargeSeeds::folder();
   if (!folder)
      return 0;
   LargeSeeds::write(folder, "text-node-11MB.dae", ColladaLarge::longText(11u << 20));
   LargeSeeds::write(folder, "animation-1000000-keys.dae", ColladaLarge::longAnimation(1000000));
   LargeSeeds::write(folder, "sibling-nodes-200000.dae", ColladaLarge::siblingNodes(200000));
   LargeSeeds::done();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Inputs up to 32 MB: the large seeds and their mutants.
   if (size > 1 << 25)
      return 0;
   std::string exported;
   const ColladaExercise::Outcome outcome =
       ColladaExercise::importAndExport(std::string(reinterpret_cast<const char*>(data), size), &exported);
   if (outcome == ColladaExercise::Outcome::BuiltInvalid)
      std::abort();
   if (outcome == ColladaExercise::Outcome::Built)
   {
      daeElement* again =
          openColladaDocumentFromMemory("/colladaExercise/again.dae", exported.data(), U32(exported.size()));
      clearColladaDatabase();
      if (!again)
         std::abort();
   }
   return 0;
}
