// Mesa unloads its driver when the last GL display of the process closes. The driver's globals
// still point at the blocks of its lasting state (shader compiler types, format tables), so once
// it is gone the leak checker reports those blocks as leaked, in a module it can no longer name.
// The sanitizer build's test program keeps every graphics driver loaded instead: their state
// stays reachable, and a real leak inside one is still reported under the driver's name.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace
{
bool isGraphicsDriver(const char* path)
{
   return path && (std::strstr(path, "/dri/") || std::strstr(path, "libgallium"));
}
} // namespace

extern "C" int dlclose(void* handle)
{
   static auto realClose = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
   link_map* map = nullptr;
   if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && isGraphicsDriver(map->l_name))
      return 0;
   return realClose(handle);
}
