/*
 * Makes a scratch file in the platform's temporary folder and wraps it as a file stream that
 * claims it cannot seek. open() goes through openTemp() with an empty path, which makes the file
 * and marks it for removal; closeFile(), also run by the destructor, then deletes it. seek() and
 * supports() both consult one flag that rewind() raises for a single seek.
 */
#include "core/util/zip/zipTempStream.h"

#include "platform/platformFilePaths.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Zip
{
namespace
{
std::atomic<U32> gTempFileCounter{0};
} // namespace

const char* const ZipTempStream::NamePrefix = "_ZipTempStream_tempfile";

ZipTempStream::~ZipTempStream()
{
   closeFile();
}

bool ZipTempStream::open()
{
   return openTemp("", Korvex::FS::File::ReadWrite);
}

bool ZipTempStream::createUniqueFile()
{
   char name[1024];
   std::snprintf(name, sizeof(name), "%s/%s%u.XXXXXX", Platform::temporaryDirectory(), NamePrefix,
                 gTempFileCounter++);
   // Made exclusively, mode 0600, inside the process's private folder.
   int handle = mkstemp(name);
   if (handle < 0)
      return false;
   ::close(handle);
   mPath = name;
   return true;
}

bool ZipTempStream::openTemp(const char* path, Korvex::FS::File::AccessMode mode)
{
   mDeleteOnClose = !path || !path[0];
   if (mDeleteOnClose)
   {
      if (!createUniqueFile())
         return false;
   }
   else
      mPath = path;
   mPositionGranted = false;
   if (openPath(mPath.chars(), mode))
      return true;
   // A file made above must not outlive a failed open; closeFile() removes it and clears the flag,
   // while a caller's own path is left alone.
   closeFile();
   return false;
}

void ZipTempStream::closeFile()
{
   FileStream::closeFile();
   if (mDeleteOnClose)
   {
      Korvex::FS::removePath(Korvex::Path(mPath));
      mDeleteOnClose = false;
   }
}

bool ZipTempStream::supports(U32 mask) const
{
   return FileStream::supports(mPositionGranted ? mask : mask & ~U32(StreamPosition));
}

bool ZipTempStream::seek(U32 position)
{
   return mPositionGranted && FileStream::seek(position);
}

bool ZipTempStream::rewind()
{
   mPositionGranted = true;
   bool rewound = seek(0);
   mPositionGranted = false;
   return rewound;
}
} // namespace Zip
