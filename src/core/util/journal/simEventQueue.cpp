#include "core/util/journal/simEventQueue.h"

#include <atomic>

namespace
{
std::atomic<Sim::MainThreadPoster> gPoster{nullptr};
} // namespace

namespace Sim
{
void setMainThreadPoster(MainThreadPoster poster)
{
   gPoster = poster;
}

bool postToMainThread(MainThreadWork* work)
{
   MainThreadPoster poster = gPoster;
   if (poster)
      return poster(work);
   delete work;
   return false;
}
} // namespace Sim
