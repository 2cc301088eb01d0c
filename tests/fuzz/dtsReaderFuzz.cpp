// Fuzz target: bytes read as a DTS shape file, its material list included. A shape that reads must
// pass the structural check, answer every collision query and the unit timeline's shape queries
// without fault, and written again (as version 28 or 24) it must read again.

#include "core/stream/memStream.h"
#include "timelineQueryExercise.h"
#include "ts/tsCollisionExercise.h"
#include "ts/tsShape.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
bool writeAndRead(TSShape& shape, bool old)
{
   MemStream out(4096, true, true);
   if (!shape.writeDts(out, old))
      return old; // a version 24 write refuses meshes past 16-bit indices
   std::vector<char> bytes(out.totalSize());
   out.seek(0);
   out.readBytes(U32(bytes.size()), bytes.data());
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   TSShape again;
   return again.readDts(in) && again.validate();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream input(U32(size), bytes.data(), true, false);
   TSShape shape;
   if (!shape.readDts(input))
      return 0;
   if (!shape.validate())
      std::abort();
   TSShapeTest::exerciseCollision(shape);
   TimelineFuzz::exerciseTimelineQueries(shape);
   if (!writeAndRead(shape, size % 2 == 1))
      std::abort();
   return 0;
}
