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

#include <algorithm>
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

/// What a built shape holds: the work its import did is bounded by these.
struct Built
{
   U64 nodes = 0;
   U64 objects = 0;
   /// Keyframes times the nodes each sequence animates, over all sequences.
   U64 samples = 0;
};

/// Imports the bytes; 'exported' receives the first detail written as COLLADA (empty when refused),
/// 'reason' what the structural check found, 'built' the size of the shape.
inline Outcome importAndExport(const std::string& bytes, std::string* exported = nullptr,
                               String* reason = nullptr, Built* built = nullptr)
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
   if (built)
   {
      built->nodes = shape->nodes.size();
      built->objects = shape->objects.size();
      for (const TSShape::Sequence& sequence : shape->sequences())
         built->samples += U64(std::max(sequence.numKeyframes, 0)) * U64(shape->nodes.size());
   }
   TSShapeInstance instance(shape.get(), false);
   OptimizedPolyList polys;
   if (!shape->detailLevels.empty())
      instance.buildPolyList(&polys, 0);
   const String text =
       ColladaUtils::exportColladaText(Korvex::Path("/colladaExercise/out.dae"), polys, "exercise");
   if (exported)
      *exported = text.chars();
   return Outcome::Built;
}
} // namespace ColladaExercise
