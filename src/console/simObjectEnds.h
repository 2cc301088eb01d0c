#pragma once

// A count raised each time a SimObject begins its deletion, or is destroyed without one. A walk that keeps
// plain pointers to objects across calls that could delete some compares it before and after
// such a call: when it did not move, every object the walk met is still there, and no object
// needs a hold or a weak reference for the walk's sake.

#include "platform/types.h"

#include <atomic>

namespace Sim
{
// Atomic, relaxed: an object may end on any thread; the walks that read the count run on the main
// thread and compare it only with their own earlier reading.
extern std::atomic<U32> gObjectEndCount;
inline U32 objectEndCount()
{
   return gObjectEndCount.load(std::memory_order_relaxed);
}
} // namespace Sim
