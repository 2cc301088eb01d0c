#include "console/consoleFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void makeParentFolders(const std::string& path)
{
   for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
      mkdir(path.substr(0, slash).c_str(), 0755);
}
} // namespace

bool ConsoleFile::openForWrite(const char* path, bool append)
{
   close();
   if (!path || !*path)
      return false;
   makeParentFolders(path);
   int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
   mDescriptor = ::open(path, flags, 0644);
   return mDescriptor >= 0;
}

bool ConsoleFile::write(const char* bytes, U32 count)
{
   if (mDescriptor < 0)
      return false;
   while (count > 0)
   {
      ssize_t written = ::write(mDescriptor, bytes, count);
      if (written < 0 && errno == EINTR)
         continue;
      if (written <= 0)
         return false;
      bytes += written;
      count -= U32(written);
   }
   return true;
}

void ConsoleFile::close()
{
   if (mDescriptor >= 0)
      ::close(mDescriptor);
   mDescriptor = -1;
}
