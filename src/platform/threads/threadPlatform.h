#pragma once

// What the platform-neutral thread code asks of the OS layer.

#include "platform/threads/thread.h"

namespace PlatformThreads
{
typedef void (*Entry)(void* parameter);

/// Runs entry(parameter) on a new detached OS thread; false when the OS refuses.
bool createThread(Entry entry, void* parameter, ThreadHandle* handle);
/// Applies a priority of the Thread::Priority scale to a running thread.
void setThreadPriority(U32 osThreadId, S32 priority);

/// Names the calling thread for the OS's tools (cut to what the OS keeps).
void setCurrentThreadName(const char* name);

/// Test seam: the next 'count' thread creations fail as if the OS had refused them.
void failNextThreadCreations(U32 count);
} // namespace PlatformThreads
