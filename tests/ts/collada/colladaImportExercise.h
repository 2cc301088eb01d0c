#pragma once

// One COLLADA document's way through the importer for the fuzz target and the mutation test: the
// bytes parsed from memory with the fix-ups, the whole shape built, the shape checked and its
// first detail exported as COLLADA text again.

#include "collision/optimizedPolyList.h"
#include "core/util/path.h"
#include "ts/collada/colladaExport.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <memory>
#include <string>

namespace ColladaExercise
{
enum class Outcome
{
   Refused,
   Built,
   BuiltInvalid,
};

/// Imports the bytes; 'exported' receives the first detail written as COLLADA (empty when refused),
/// 'reason' what the structural check found.
inline Outcome importAndExport(const std::string& bytes, std::string* exported = nullptr, String* reason = nullptr)
{
   const char* name = "/colladaExercise/document.dae";
   ColladaUtils::importOptions().reset();
   daeElement* root = openColladaDocumentFromMemory(name, bytes.data(), U32(bytes.size()));
   if (!root)
      return Outcome::Refused;
   TSShapeDataOnlyGuard dataOnly;
   std::unique_ptr<TSShape> shape;
   {
      ColladaShapeLoader loader(root);
      shape.reset(loader.buildShape(Korvex::Path(name)));
   }
   clearColladaDatabase();
   if (!shape)
      return Outcome::Refused;
   if (!shape->validate(reason))
      return Outcome::BuiltInvalid;
   TSShapeInstance instance(shape.get(), false);
   OptimizedPolyList polys;
   if (!shape->detailLevels.empty())
      instance.buildPolyList(&polys, 0);
   const String text = ColladaUtils::exportColladaText(Korvex::Path("/colladaExercise/out.dae"), polys, "exercise");
   if (exported)
      *exported = text.chars();
   return Outcome::Built;
}
} // namespace ColladaExercise
