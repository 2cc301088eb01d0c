/*
 * Nodes and texts share one chunker, built on first use, so a reset ends the life of both
 * together.
 */
#include "console/nodeMemory.h"

#include "core/util/dataChunker.h"

#include <cstring>

namespace
{
DataChunker& nodeChunker()
{
   static DataChunker chunker(DataChunker::DefaultChunkSize);
   return chunker;
}
} // namespace

namespace Compiler
{
void* nodeAlloc(U32 size)
{
   return nodeChunker().allocBytes(size);
}

char* nodeText(const char* text, U32 length)
{
   // The extra byte holds the terminator, so 'text' itself needs none: length 3 takes 4 bytes.
   char* copy = static_cast<char*>(nodeAlloc(length + 1));
   std::memcpy(copy, text, length);
   copy[length] = '\0';
   return copy;
}

void resetNodeMemory()
{
   nodeChunker().releaseBlocks(true);
}
} // namespace Compiler
