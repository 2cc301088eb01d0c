#include "social/curlLibrary.h"

#include "core/util/consoleSeam.h"
#include "platform/platformDlibrary.h"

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

bool bindAll(DLibrary& library, CurlLibrary& table)
{
#define KORVEX_CURL_BIND(member, function)                                                                   \
   if (!Platform::bindFunction(library, #function, table.member))                                            \
      return false;
   KORVEX_CURL_FUNCTIONS(KORVEX_CURL_BIND)
#undef KORVEX_CURL_BIND
   return true;
}

/// Opens the library; null after a console error when that fails. The library stays mapped for the
/// rest of the process.
const CurlLibrary* openLibrary()
{
   DLibraryRef library = Platform::loadDynamicLibrary("libcurl.so.4");
   if (!library)
   {
      Con::errorPrintf("RequestParty - libcurl could not be loaded (%s); web requests will fail", dlerror());
      return nullptr;
   }
   if (!bindAll(*library, gLibrary))
   {
      Con::errorPrintf("RequestParty - libcurl lacks a needed function; web requests will fail");
      return nullptr;
   }
   Platform::keepLoaded(library);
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
