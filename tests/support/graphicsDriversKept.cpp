// Linked into the sanitizer tree's test program and its vl2. Mesa unloads its driver when the last
// GL display of the process closes, and the GL dispatch libraries unload their vendor libraries
// (libEGL_mesa, libGLX_mesa) when they are finalised at exit, before the leak check. The globals of
// those libraries still point at the blocks of their lasting state (shader compiler types, format
// tables, displays), so once they are gone the leak checker reports those blocks as leaked, in a
// module it can no longer name. Both programs keep every graphics driver and vendor library loaded
// instead: their state stays reachable, and a real leak inside one is still reported under the
// library's name.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace
{
bool isGraphicsDriver(const char* path)
{
   return path && (std::strstr(path, "/dri/") || std::strstr(path, "libgallium") ||
                   std::strstr(path, "/libEGL_") || std::strstr(path, "/libGLX_"));
}
} // namespace

extern "C" int dlclose(void* handle)
{
   static auto realClose = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
   link_map* map = nullptr;
   if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && isGraphicsDriver(map->l_name))
      return 0;
   return realClose(handle);
}
