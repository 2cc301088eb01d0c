#include "social/curlLibrary.h"

#include "core/util/consoleSeam.h"

#include <dlfcn.h>

#include <mutex>

namespace
{
std::mutex gLock;
/// Whether dlopen was tried, and whether the library's global state is up.
bool gOpenTried = false;
bool gStarted = false;
const CurlLibrary* gOpened = nullptr;
CurlLibrary gLibrary;

template<typename Function> bool bind(void* handle, const char* name, Function& slot)
{
   slot = reinterpret_cast<Function>(dlsym(handle, name));
   return slot != nullptr;
}

bool bindAll(void* handle, CurlLibrary& library)
{
#define KORVEX_CURL_BIND(member, function)                                                                   \
   if (!bind(handle, #function, library.member))                                                             \
      return false;
   KORVEX_CURL_FUNCTIONS(KORVEX_CURL_BIND)
#undef KORVEX_CURL_BIND
   return true;
}

/// Opens the library; null after a console error when that fails. The library stays mapped for the
/// rest of the process.
const CurlLibrary* openLibrary()
{
   void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
   if (!handle)
   {
      Con::errorPrintf("RequestParty - libcurl could not be loaded (%s); web requests will fail", dlerror());
      return nullptr;
   }
   if (!bindAll(handle, gLibrary))
   {
      Con::errorPrintf("RequestParty - libcurl lacks a needed function; web requests will fail");
      return nullptr;
   }
   return &gLibrary;
}
} // namespace

const CurlLibrary* curlLibrary()
{
   std::lock_guard<std::mutex> guard(gLock);
   // One attempt to open per process: a missing library is reported once, not on every request.
   if (!gOpenTried)
   {
      gOpenTried = true;
      gOpened = openLibrary();
   }
   if (gOpened && !gStarted)
   {
      if (gOpened->globalInit(CURL_GLOBAL_ALL) != CURLE_OK)
      {
         Con::errorPrintf("RequestParty::initGlobal - libcurl could not start; web requests will fail");
         return nullptr;
      }
      gStarted = true;
   }
   return gOpened;
}

void closeCurlLibrary()
{
   std::lock_guard<std::mutex> guard(gLock);
   if (gStarted)
      gOpened->globalCleanup();
   gStarted = false;
}
