#include "platform/platformDlibrary.h"

#include "platform/platformAssert.h"
#include "platform/platformFile.h"

#include <dlfcn.h>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
/// A loaded shared library; unloading calls its "dllclose" export first.
class Win32DLibrary : public DLibrary
{
public:
   explicit Win32DLibrary(void* handle) : mHandle(handle) {}
   ~Win32DLibrary() override { unload(); }

   void* bind(const char* name) override { return mHandle ? dlsym(mHandle, name) : nullptr; }

   void unload()
   {
      if (!mHandle)
         return;
      if (auto close = reinterpret_cast<void (*)()>(dlsym(mHandle, "dllclose")))
         close();
      dlclose(mHandle);
      mHandle = nullptr;
   }

private:
   void* mHandle;
};

/// "X.dll" becomes "libX.so"; other names stay as they are.
std::string sharedLibraryName(const std::string& name)
{
   if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
      return "lib" + name.substr(0, name.size() - 4) + ".so";
   return name;
}

/// The folder of the module holding the engine's code. The loader may name the program itself
/// as it was started, relative to the folder it was started from: that name is not used.
std::string engineFolder()
{
   Dl_info info;
   if (!dladdr(reinterpret_cast<void*>(&Platform::loadDynamicLibrary), &info) || !info.dli_fname ||
       info.dli_fname[0] != '/')
      return Platform::executablePath();
   std::string path = info.dli_fname;
   return path.substr(0, path.find_last_of('/'));
}

void* openLibrary(const char* fileName)
{
   std::string name = fileName ? fileName : "";
   if (name.empty())
      return nullptr;
   // Names with a folder are taken only as full paths: a relative one would be found from the
   // working folder.
   if (name.find('/') != std::string::npos)
      return name[0] == '/' ? dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;

   std::string mapped = sharedLibraryName(name);
   std::string folder = engineFolder();
   if (!folder.empty())
      if (void* handle = dlopen((folder + "/" + mapped).c_str(), RTLD_NOW | RTLD_LOCAL))
         return handle;
   return dlopen(mapped.c_str(), RTLD_NOW | RTLD_LOCAL);
}
} // namespace

namespace Platform
{
DLibraryRef loadDynamicLibrary(const char* fileName)
{
   void* handle = openLibrary(fileName);
   if (!handle)
      return nullptr;
   // A library whose "dllopen" refuses is unloaded without its "dllclose".
   auto open = reinterpret_cast<bool (*)()>(dlsym(handle, "dllopen"));
   if (open && !open())
   {
      dlclose(handle);
      return nullptr;
   }
   return new Win32DLibrary(handle);
}

void loadRequiredLibrary(const char* fileName, const char* (*bindAll)(DLibrary& library))
{
   DLibraryRef library = loadDynamicLibrary(fileName);
   AssertISV(library, formatToScratch("Platform - %s could not be loaded (%s)", fileName, dlerror()));
   const char* missing = bindAll(*library);
   AssertISV(!missing, formatToScratch("Platform - %s lacks %s", fileName, missing));
   // Never unloaded: the bound functions stay valid until the process ends.
   keepLoaded(library);
}

void keepLoaded(const DLibraryRef& library)
{
   if (!library)
      return;
   // Never freed, so never unloaded by a static destructor while other code may still call in.
   static std::mutex* lock = new std::mutex;
   static std::vector<DLibraryRef>* kept = new std::vector<DLibraryRef>;
   std::lock_guard<std::mutex> guard(*lock);
   kept->push_back(library);
}
} // namespace Platform
