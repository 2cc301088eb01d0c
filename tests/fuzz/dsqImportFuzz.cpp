// Fuzz target: bytes imported as a DSQ sequence file into a small shape with three nodes. An import
// that fails leaves the shape as it was; one that succeeds leaves a shape that passes the structural
// check.

#include "core/stream/memStream.h"
#include "ts/tsShape.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void addNode(TSShape& shape, const char* name, S32 parent)
{
   shape.names.push_back(TSShape::internName(name));
   TSShape::Node node;
   node.nameIndex = S32(shape.names.size()) - 1;
   node.parentIndex = parent;
   shape.nodes.push_back(node);
   shape.rootPoseRotations.push_back(PackedQuat());
   shape.rootPoseTranslations.push_back(Point3F());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   TSShape shape;
   addNode(shape, "root", -1);
   addNode(shape, "Bip01_Spine", 0);
   addNode(shape, "arm", 1);
   shape.objects.push_back(TSShape::Object());
   shape.objectStates.push_back(TSShape::ObjectState());
   shape.objectStates.push_back(TSShape::ObjectState());
   TSShapeDataOnlyGuard dataOnly;
   shape.rebuildDerivedData();
   const U32 names = shape.names.size();

   std::vector<uint8_t> bytes(data, data + size);
   MemStream input(U32(size), bytes.data(), true, false);
   if (!shape.importSequence(input))
   {
      if (!shape.sequences().empty() || !shape.keyRotations().empty() || shape.names.size() != names ||
          !shape.triggers().empty() || !shape.groundTranslations().empty())
         std::abort();
      return 0;
   }
   if (!shape.validate())
      std::abort();
   return 0;
}
