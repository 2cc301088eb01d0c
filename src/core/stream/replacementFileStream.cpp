#include "core/stream/replacementFileStream.h"

#include "platform/platformSystemInfo.h"

#include <atomic>
#include <memory>

using Korvex::FS::File;

namespace
{
/// "<target>.tmp<process>-<count>", or the same with a number after it while a file of that name
/// exists: a file left by someone else is never written over. The process and a count of this
/// process's streams keep two saves of one target at once (two processes ending together and
/// writing one cache file) from opening the same temporary, where the second open would cut the
/// first one's bytes short under a file already being put in place.
String freeTemporaryName(const String& target)
{
   static std::atomic<U32> streams{0};
   Platform::SystemInformation system;
   Platform::readSystemInformation(system);
   const String base =
       target + String::formatted(".tmp%llu-%u", static_cast<unsigned long long>(system.processId), ++streams);
   String candidate = base;
   for (U32 number = 1; Korvex::FS::findFileNode(Korvex::Path(candidate)); number++)
      candidate = base + String::formatted(".%u", number);
   return candidate;
}
} // namespace

ReplacementFileStream::~ReplacementFileStream()
{
   discard();
}

bool ReplacementFileStream::openReplacing(const char* target, bool keepContents)
{
   discard();
   mFailed = false;
   if (!target || !*target)
      return false;
   mTarget = target;
   // The checks of the target and the free name, and the open, share what they read of the folder.
   Korvex::FS::FileOperationScope operation;
   const Korvex::Path targetPath(mTarget);
   // A folder is never replaced by a file.
   if (Korvex::FS::isDirectory(targetPath))
      return false;
   // An existing target that cannot be read would be replaced by a file without its contents.
   std::unique_ptr<FileStream> existing;
   if (keepContents && Korvex::FS::findFileNode(targetPath))
   {
      existing.reset(FileStream::openNew(target, File::Read));
      if (!existing)
         return false;
   }
   mTemporary = freeTemporaryName(mTarget);
   if (!openPath(mTemporary.chars(), File::Write))
   {
      discard();
      return false;
   }
   if (existing && (!copyFrom(existing.get()) || !isSound()))
   {
      discard();
      return false;
   }
   return true;
}

bool ReplacementFileStream::writeBytes(U32 count, const void* buffer)
{
   const bool written = FileStream::writeBytes(count, buffer);
   if (!written || !isSound())
      mFailed = true;
   return written;
}

bool ReplacementFileStream::seek(U32 position)
{
   const bool moved = FileStream::seek(position);
   if (!moved)
      mFailed = true;
   return moved;
}

bool ReplacementFileStream::commit()
{
   if (mTemporary.hasNoChars())
      return false;
   const bool written = isSound() && flush() && isSound();
   closeFile();
   const Korvex::Path temporary(mTemporary);
   mTemporary = String();
   if (!written)
   {
      Korvex::FS::removePath(temporary);
      return false;
   }
   return Korvex::FS::replaceFile(temporary, Korvex::Path(mTarget));
}

void ReplacementFileStream::discard()
{
   if (mTemporary.hasNoChars())
      return;
   closeFile();
   Korvex::FS::removePath(Korvex::Path(mTemporary));
   mTemporary = String();
}
