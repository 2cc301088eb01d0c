#pragma once

// Work that the lower layers hand to the main thread. The sim above runs each item as an event at
// its next event pass (the sim installs the poster); while no sim runs, items are refused.

#include "platform/types.h"

class MainThreadWork
{
public:
   virtual ~MainThreadWork() = default;
   /// Runs on the main thread; the item is deleted afterwards.
   virtual void run() = 0;
};

namespace Sim
{
typedef bool (*MainThreadPoster)(MainThreadWork* work);
void setMainThreadPoster(MainThreadPoster poster);

/// Takes ownership of 'work' and queues it for the main thread. Callable from any thread. False
/// when nothing takes it (no sim running, or the sim shutting down): the work is then deleted
/// without running.
bool postToMainThread(MainThreadWork* work);
} // namespace Sim
