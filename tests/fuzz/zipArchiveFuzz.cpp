// Fuzz target: any bytes opened as a zip archive, with every member read to its end. The record
// readers, the end-record search, the member tree, the inflating and decrypting streams all see
// the input; none may crash, hang or allocate without bound.

#include "core/stream/memStream.h"
#include "core/util/zip/zipArchive.h"

#include <cstddef>
#include <cstdint>

namespace
{
/// Output read per input at most, so a small input that inflates hugely stays quick.
const U32 ReadLimit = 16u << 20;

void readToEnd(Zip::ZipArchive& archive, Zip::ZipEntry* entry, U32& budget)
{
   Stream* member = archive.openFile(entry->record.filename.chars(), entry, Zip::ZipArchive::Read);
   if (!member)
      return;
   static U8 buffer[64 * 1024];
   while (budget > 0 && member->getStatus() == Stream::Ok)
   {
      U32 chunk = budget < sizeof(buffer) ? budget : U32(sizeof(buffer));
      if (!member->readBytes(chunk, buffer))
         break;
      budget -= chunk;
   }
   archive.closeFile(member);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 0xFFFFFFFFu)
      return 0;
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   Zip::ZipArchive archive;
   if (!archive.openArchive(&stream, Zip::ZipArchive::Read))
      return 0;
   U32 budget = ReadLimit;
   for (Zip::ZipEntry* entry : archive.entries())
      readToEnd(archive, entry, budget);
   return 0;
}
