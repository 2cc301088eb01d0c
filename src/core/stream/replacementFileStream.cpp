#include "core/stream/replacementFileStream.h"

#include <memory>

using Korvex::FS::File;

namespace
{
/// "<target>.tmp", or the same with a number after it while a file of that name exists: a file
/// left by someone else is never written over.
String freeTemporaryName(const String& target)
{
   String candidate = target + ".tmp";
   for (U32 number = 1; Korvex::FS::findFileNode(Korvex::Path(candidate)); number++)
      candidate = target + String::formatted(".tmp%u", number);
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
