/*
 * Moves bytes between callers and a mounted file through one window of buffered bytes. Bytes
 * mBufferHead to mBufferTail, both inclusive, are valid, and mBufferPos is the next one to
 * transfer. readBytes and writeBytes use the window first, write it out if dirty, then continue
 * from the file's own position with a new window or, for large requests, without one. While the
 * window is valid the file may stand elsewhere, so flush and fillBuffer go through seekFileTo.
 * takeFileStatus turns the node status into mStatus, which decides whether the next transfer may
 * start.
 */
#include "core/stream/fileStream.h"

#include "platform/moduleApi.h"

#include <algorithm>
#include <cstring>

using Korvex::FS::File;
using Korvex::FS::FileNode;

namespace
{
U32 capabilitiesFor(File::AccessMode mode)
{
   switch (mode)
   {
   case File::Read:
      return Stream::StreamRead | Stream::StreamPosition;
   case File::ReadWrite:
      return Stream::StreamRead | Stream::StreamWrite | Stream::StreamPosition;
   default:
      return Stream::StreamWrite | Stream::StreamPosition;
   }
}

bool isOpenOrAtEnd(FileNode::NodeStatus status)
{
   return status == FileNode::Open || status == FileNode::EndOfFile;
}
} // namespace

FileStream::FileStream()
{
   mStatus = Closed;
}

FileStream::~FileStream()
{
   closeFile();
   mFile = nullptr;
}

KORVEX_MODULE_API FileStream* FileStream::openNew(const char* path, File::AccessMode mode)
{
   FileStream* stream = new FileStream();
   if (stream->openPath(path, mode))
      return stream;
   delete stream;
   return nullptr;
}

void FileStream::clearBuffer()
{
   mBufferHead = InvalidPosition;
   mBufferPos = 0;
   mBufferTail = 0;
   mDirty = false;
   mAtFileEnd = false;
}

void FileStream::takeFileStatus()
{
   switch (U32(mFile->nodeStatus()))
   {
   case FileNode::Open:
      mStatus = Ok;
      break;
   case FileNode::Closed:
      mStatus = Closed;
      break;
   case FileNode::EndOfFile:
      mStatus = EOS;
      break;
   case FileNode::UnknownError:
      mStatus = UnknownError;
      break;
   case FileNode::IllegalCall:
      mStatus = IllegalCall;
      break;
   case FileNode::VolumeFull:
   case FileNode::NoSuchFile:
   case FileNode::AccessDenied:
   case FileNode::SharingViolation:
   case 9:
      mStatus = IOError;
      break;
   default:
      break;
   }
}

bool FileStream::openPath(const char* path, File::AccessMode mode)
{
   clearBuffer();
   // Making the folders and opening share what they read of them.
   Korvex::FS::FileOperationScope operation;
   Korvex::Path parsed(path);
   if (mode != File::Read)
      Korvex::FS::createPath(parsed);
   mFile = Korvex::FS::openFileForPath(parsed, mode);
   mOpenedPath = Korvex::FS::mountSystem().normalizePath(parsed);
   if (!mFile)
   {
      mStatus = IOError;
      return false;
   }
   takeFileStatus();
   mCapabilities = capabilitiesFor(mode);
   // Appending starts at the end: the volumes open every mode at the start of the file.
   if (mStatus == Ok && mode == File::WriteAppend)
   {
      mFile->seek(U32(mFile->byteSize()), File::Begin);
      takeFileStatus();
   }
   return mStatus == Ok;
}

void FileStream::closeFile()
{
   if (mStatus == Closed)
      return;
   if (mFile)
   {
      // The flush must come before closeHandle. Its result is not passed on: a caller that must
      // know whether everything was written calls flush first, as ReplacementFileStream::commit
      // does.
      flush();
      mFile->closeHandle();
      mFile = nullptr;
   }
   mCapabilities = 0;
   clearBuffer();
   mStatus = Closed;
}

U32 FileStream::tell() const
{
   if (bufferValid())
      return mBufferPos;
   return mFile ? mFile->tell() : 0;
}

U32 FileStream::totalSize()
{
   if (!mFile)
      return 0;
   // A file of 4 GiB or more is as large as a size can say, never its size wrapped to a small one.
   const U64 fileSize = mFile->byteSize();
   U32 size = fileSize > U64(U32_MAX) ? U32_MAX : U32(fileSize);
   if (mDirty)
      size = std::max(size, mBufferTail + 1);
   return size;
}

bool FileStream::seekFileTo(U32 position)
{
   if (mFile->tell() != position)
   {
      mFile->seek(position, File::Begin);
      if (!isOpenOrAtEnd(mFile->nodeStatus()))
         return false;
   }
   return true;
}

bool FileStream::fillBuffer(U32 start)
{
   if (!seekFileTo(start))
   {
      takeFileStatus();
      return false;
   }
   mBufferPos = start;
   if (mStatus == EOS)
   {
      mBufferHead = InvalidPosition;
      mAtFileEnd = true;
      return true;
   }

   // Bytes sit in mBuffer at their distance from the block start. For start 8200 the block starts
   // at 8192, so offset is 8 and at most 8184 bytes are read; if 100 arrive, mBufferTail becomes
   // 8299.
   U32 offset = start - blockStart(start);
   U32 count = mFile->readBytes(mBuffer + offset, BufferSize - offset);
   takeFileStatus();
   if (mStatus != Ok && mStatus != EOS)
   {
      mBufferHead = InvalidPosition;
      return false;
   }
   mBufferHead = mBufferPos = start;
   mBufferTail = start + count - 1;
   // An end of file met while bytes arrived is held back in mAtFileEnd, because an EOS status
   // would make the next readBytes refuse bytes still in the window. With a 10-byte file, reading
   // 10 leaves Ok; reading 1 more gives a zero, answers true and sets EOS; the read after that
   // answers false.
   if (count > 0 && mStatus == EOS)
   {
      mStatus = Ok;
      mAtFileEnd = true;
   }
   return true;
}

bool FileStream::flush()
{
   if (!mDirty)
      return true;
   if (!seekFileTo(mBufferHead))
   {
      takeFileStatus();
      return false;
   }
   // Only the valid range is written: head 100 and tail 149 give 50 bytes from offset 100. The
   // window stays valid afterwards and is merely no longer dirty; on failure mDirty stays set, so
   // the bytes can be tried again.
   U32 offset = mBufferHead - blockStart(mBufferHead);
   mFile->writeBytes(mBuffer + offset, mBufferTail - mBufferHead + 1);
   takeFileStatus();
   if (mStatus == EOS)
      mAtFileEnd = true;
   if (mStatus != Ok && mStatus != EOS)
      return false;
   mDirty = false;
   return true;
}

bool FileStream::readBytes(U32 count, void* buffer)
{
   if (!(mCapabilities & StreamRead))
   {
      mStatus = IllegalCall;
      return false;
   }
   if (mStatus != Ok)
      return false;
   if (count == 0)
      return true;

   U8* out = static_cast<U8*>(buffer);
   // Bytes the file cannot deliver read as zeros, never as what the caller had there.
   struct ZeroRest
   {
      // Held by reference, so the destructor clears just what out and count still describe on
      // whichever return is taken.
      U8*& out;
      U32& count;
      ~ZeroRest() { std::memset(out, 0, count); }
   } zeroRest{out, count};

   if (bufferValid())
   {
      U32 available = mBufferPos <= mBufferTail ? mBufferTail + 1 - mBufferPos : 0;
      U32 take = std::min(count, available);
      if (take > 0)
         std::memcpy(out, mBuffer + (mBufferPos - blockStart(mBufferHead)), take);
      mBufferPos += take;
      out += take;
      count -= take;
      if (mBufferPos > mBufferTail && count > 0)
      {
         // Unwritten bytes are never dropped: a failed flush keeps them and fails the read.
         if (!flush())
            return false;
         mBufferHead = InvalidPosition;
         if (mAtFileEnd)
            mStatus = EOS;
      }
   }
   // A read cut short by the end of the file still answers true; zeroRest fills the remainder.
   if (mAtFileEnd || count == 0)
      return true;

   if (mDirty && !flush())
      return false;
   mBufferPos = mFile->tell();

   // At position 8000 a request for 191 bytes is buffered, while one for 192 goes to the file
   // directly. The sum is made in 64 bits so that a large count cannot wrap and pass the test.
   if (U64(mBufferPos) + count <= U64(blockStart(mBufferPos)) + BufferSize - 1)
   {
      if (!fillBuffer(mBufferPos))
         return false;
      U32 take = bufferValid() ? std::min(count, mBufferTail - mBufferPos + 1) : 0;
      if (take > 0)
         std::memcpy(out, mBuffer + (mBufferPos - blockStart(mBufferPos)), take);
      mBufferPos += take;
      out += take;
      count -= take;
      return true;
   }

   // With no valid window, tell answers the file's own position, which the direct read moves on.
   // Dirty bytes must be flushed before this point, because clearBuffer drops them.
   clearBuffer();
   U32 read = mFile->readBytes(out, count);
   out += read;
   count -= read;
   takeFileStatus();
   if (mStatus != Ok && mStatus != EOS)
      return false;
   if (read > 0 && mStatus == EOS)
   {
      mStatus = Ok;
      mAtFileEnd = true;
   }
   return true;
}

bool FileStream::writeBytes(U32 count, const void* buffer)
{
   if (!(mCapabilities & StreamWrite))
   {
      mStatus = IllegalCall;
      return false;
   }
   if (mStatus != Ok && mStatus != EOS)
      return false;
   if (count == 0)
      return true;

   const U8* in = static_cast<const U8*>(buffer);
   if (bufferValid())
   {
      // mBufferPos is at most mBufferTail + 1 here, so the copy leaves no gap of unloaded bytes in
      // the range that flush writes. The range may grow to the end of its block.
      U32 blockEnd = blockStart(mBufferHead) + BufferSize - 1;
      U32 room = mBufferPos <= blockEnd ? blockEnd - mBufferPos + 1 : 0;
      U32 take = std::min(count, room);
      if (take > 0)
         std::memcpy(mBuffer + (mBufferPos - blockStart(mBufferHead)), in, take);
      mBufferPos += take;
      in += take;
      count -= take;
      if (take > 0)
      {
         mBufferTail = std::max(mBufferTail, mBufferPos - 1);
         mDirty = true;
      }
   }
   if (count == 0)
      return true;

   // A failed flush keeps the buffered bytes rather than overwriting them, and fails the write.
   if (mDirty && !flush())
      return false;
   mBufferPos = mFile->tell();

   if (U64(mBufferPos) + count <= U64(blockStart(mBufferPos)) + BufferSize - 1)
   {
      std::memcpy(mBuffer + (mBufferPos - blockStart(mBufferPos)), in, count);
      // The block's bytes before this position were not loaded, so the valid range starts here and
      // flush leaves them untouched in the file.
      mBufferHead = mBufferPos;
      mBufferPos += count;
      mBufferTail = mBufferPos - 1;
      mDirty = true;
      return true;
   }

   clearBuffer();
   mFile->writeBytes(in, count);
   takeFileStatus();
   return mStatus == Ok || mStatus == EOS;
}

bool FileStream::seek(U32 position)
{
   if (!mFile)
      return false;
   // Moving within the window needs no file call and no flush, and mAtFileEnd keeps its value
   // because it belongs to the window's end, not to the position. A target of mBufferTail + 1
   // already takes the slower way below.
   if (bufferValid() && mBufferHead <= position && position <= mBufferTail)
   {
      mBufferPos = position;
      if (position < mBufferTail)
         mStatus = Ok;
      return true;
   }
   // A failed flush keeps the buffered bytes and fails the seek instead of dropping them.
   if (mDirty && !flush())
      return false;
   clearBuffer();
   mFile->seek(position, File::Begin);
   takeFileStatus();
   mAtFileEnd = mFile->nodeStatus() == FileNode::EndOfFile;
   return mStatus == Ok || mStatus == EOS;
}

Stream* FileStream::duplicate()
{
   if (!mFile || !(mCapabilities & StreamRead))
      return nullptr;
   File::AccessMode mode = (mCapabilities & StreamWrite) ? File::ReadWrite : File::Read;
   // The node's own name is relative to its volume (a zip member's name lacks the mount), so the
   // file is found again by the path it was opened with.
   FileStream* copy = openNew(mOpenedPath.fullPathString().chars(), mode);
   if (copy && copy->seek(tell()))
      return copy;
   delete copy;
   return nullptr;
}
