// Fuzz target: bytes read as a COLLADA document from memory, repaired by the fix-ups, built into a
// whole shape and its first detail exported again. A document is refused or builds a shape that
// passes the structural check; the export of what was built must parse again.

#include "ts/collada/colladaImportExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 18)
      return 0;
   std::string exported;
   const ColladaExercise::Outcome outcome =
       ColladaExercise::importAndExport(std::string(reinterpret_cast<const char*>(data), size), &exported);
   if (outcome == ColladaExercise::Outcome::BuiltInvalid)
      std::abort();
   if (outcome == ColladaExercise::Outcome::Built)
   {
      daeElement* again = openColladaDocumentFromMemory("/colladaExercise/again.dae", exported.data(),
                                                        U32(exported.size()));
      clearColladaDatabase();
      if (!again)
         std::abort();
   }
   return 0;
}
