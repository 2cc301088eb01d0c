#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The single-instance guard is a lock file held with flock. The lock goes with the process, so a
// holder that dies releases the name at once. The name becomes one file-name component in a
// folder that only this user can reach.

namespace
{
int gGuardDescriptor = -1;

// A folder owned by this user, mode 0700, that is not a link: $XDG_RUNTIME_DIR when set, else
// "vl2-<uid>" in the system's temporary folder.
bool guardFolder(std::string& folder)
{
   const char* runtime = std::getenv("XDG_RUNTIME_DIR");
   if (runtime && *runtime == '/')
   {
      folder = runtime;
      return true;
   }
   const char* tmp = std::getenv("TMPDIR");
   folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/vl2-" + std::to_string(geteuid());
   if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
   struct stat info;
   if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
       (info.st_mode & 0077) != 0)
      return false;
   return true;
}

// Encodes the name into one safe file-name component: bytes outside [A-Za-z0-9_-] become %XX, so
// '/', "..", NUL and leading dots cannot escape the folder; long names keep a prefix and a hash.
std::string encodeName(const char* name)
{
   static const char hex[] = "0123456789ABCDEF";
   std::string out = "instance.";
   for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++)
   {
      bool plain = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
                   *p == '_' || *p == '-';
      if (plain)
         out += char(*p);
      else
      {
         out += '%';
         out += hex[*p >> 4];
         out += hex[*p & 15];
      }
   }
   if (out.size() > 200)
   {
      U64 hash = 1469598103934665603ull;
      for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++)
         hash = (hash ^ *p) * 1099511628211ull;
      char suffix[20];
      std::snprintf(suffix, sizeof(suffix), "~%016llx", static_cast<unsigned long long>(hash));
      out.resize(180);
      out += suffix;
   }
   return out + ".lock";
}
} // namespace

namespace Platform
{
bool excludeOtherInstances(const char* name)
{
   std::string folder;
   if (!guardFolder(folder))
      return false;
   std::string path = folder + "/" + encodeName(name);
   int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
   if (fd < 0)
      return false;
   if (flock(fd, LOCK_EX | LOCK_NB) != 0)
   {
      close(fd);
      return false;
   }
   // Only the newest guard is remembered; an earlier one stays held until the process ends.
   gGuardDescriptor = fd;
   return true;
}

void releaseInstanceGuard()
{
   if (gGuardDescriptor >= 0)
      close(gGuardDescriptor);
   gGuardDescriptor = -1;
}
} // namespace Platform
