#include "platform/nativeDialogs/modalAnswers.h"

#include "core/util/consoleSeam.h"
#include "core/util/vector.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex gMutex;
Vector<S32> gQueued;
bool gHeadless = true;
} // namespace

namespace ModalAnswers
{
void push(S32 answer)
{
   std::lock_guard<std::mutex> lock(gMutex);
   gQueued.push_back(answer);
}

void clear()
{
   std::lock_guard<std::mutex> lock(gMutex);
   gQueued.clear();
}

bool pop(S32* answer)
{
   std::lock_guard<std::mutex> lock(gMutex);
   if (gQueued.empty())
      return false;
   *answer = gQueued.first();
   gQueued.erase(0);
   return true;
}

bool isHeadless()
{
   return gHeadless;
}

void setHeadless(bool headless)
{
   gHeadless = headless;
}

void report(const char* title, const char* message)
{
   Con::normalPrintf("%s: %s", title, message);
   std::fprintf(stderr, "%s: %s\n", title, message);
   std::fflush(stderr);
}

S32 ask(const char* title, const char* message, const S32* allowed, S32 fallback)
{
   report(title, message);
   S32 answer;
   if (!pop(&answer))
      return fallback;
   for (const S32* button = allowed; *button; button++)
      if (*button == answer)
         return answer;
   return fallback;
}
} // namespace ModalAnswers
