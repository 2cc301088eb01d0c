#pragma once

// Thin memory services: copies, fills and comparisons, aligned allocation, and the free-memory
// report.

#include "platform/types.h"

void* copyMemory(void* destination, const void* source, dsize_t count);
/// For ranges that may overlap.
void* moveMemory(void* destination, const void* source, dsize_t count);
void* fillMemory(void* destination, U8 value, dsize_t count);
/// Negative, zero or positive as the byte-wise comparison.
S32 compareMemory(const void* a, const void* b, dsize_t count);

/// Memory aligned to 'alignment' (a power of two), or null; free it with alignedFree.
void* alignedAlloc(dsize_t size, dsize_t alignment);
void alignedFree(void* memory);

/// Prints the statistics of the engine allocator's free blocks. All memory comes from the C
/// run-time's heap, which keeps no such records, so the report always shows none.
void freeMemoryDump();
