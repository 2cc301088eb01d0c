#pragma once

// The memory of one compilation. Syntax-tree nodes, string and doc-comment token texts and the
// compiler's table entries all come from one bump allocator and are released together once the
// compiled code has been collected; nothing in it is freed one by one.

#include "platform/types.h"

namespace Compiler
{
/// 'size' bytes, aligned for any node, alive until resetNodeMemory.
void* nodeAlloc(U32 size);
/// A NUL-terminated copy of 'length' bytes of 'text' in node memory.
char* nodeText(const char* text, U32 length);
/// Releases everything allocated since the last reset, keeping the first block for reuse.
void resetNodeMemory();
} // namespace Compiler
