// The bit stream reads and writes network class ids with the widths and counts of the console's
// class registry.

#include "console/consoleObject.h"
#include "core/stream/bitStream.h"

namespace
{
struct NetClassTableHook
{
   NetClassTableHook()
   {
      BitStream::NetClassTable table;
      table.classCount = &AbstractClassRep::netClassCount;
      table.bitSize = &AbstractClassRep::netClassBitSize;
      BitStream::setNetClassTable(table);
   }
} gNetClassTableHook;
} // namespace
