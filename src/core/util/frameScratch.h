#pragma once

// FrameScratch: one global bump buffer for short-lived temporary space on the main thread.
// Users save the level before they allocate and store it back when done (FrameScratchMark does
// both). Nothing resets the level behind their backs: a texture or buffer lock may hold its scratch
// across a world render, so the level goes back to 0 only as each user gives its space back.

#include "platform/types.h"

namespace FrameScratch
{
/// Allocates the area with the given capacity and sets the level to 0. Start-up uses 256 MiB.
void init(U32 capacity);
/// Frees the area.
void shutdown();
bool isInitialized();

/// Rounds the level up to a multiple of 4 and hands out 'size' bytes. Running past the capacity
/// is a fatal error.
void* alloc(U32 size);
/// Like alloc where the area has room for 'size' bytes after that rounding; null where it has
/// none or there is no area (the caller takes memory elsewhere).
void* tryAlloc(U64 size);

U32 getLevel();
void setLevel(U32 level);
U32 getCapacity();
} // namespace FrameScratch

/// Saves the scratch level on construction and restores it on destruction.
class FrameScratchMark
{
public:
   FrameScratchMark() : mLevel(FrameScratch::getLevel()) {}
   ~FrameScratchMark() { FrameScratch::setLevel(mLevel); }
   FrameScratchMark(const FrameScratchMark&) = delete;
   FrameScratchMark& operator=(const FrameScratchMark&) = delete;

private:
   U32 mLevel;
};
