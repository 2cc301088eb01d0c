#pragma once

// FileStream: a buffered stream over a file opened through the mount system. One 8 KiB buffer
// mirrors one 8 KiB-aligned block of the file, so small typed transfers cost no file call; a
// transfer that would reach the last byte of its block goes to the file directly.

#include "core/stream/stream.h"
#include "core/volume.h"

class FileStream : public Stream
{
public:
   static const U32 BufferSize = 8 * 1024;

   FileStream();
   ~FileStream() override;
   FileStream(const FileStream&) = delete;
   FileStream& operator=(const FileStream&) = delete;

   /// A new stream open on 'path', or null when it cannot be opened.
   static FileStream* openNew(const char* path, Korvex::FS::File::AccessMode mode);

   bool readBytes(U32 count, void* buffer) override;
   bool writeBytes(U32 count, const void* buffer) override;
   bool supports(U32 mask) const override { return (mask & mCapabilities) != 0; }
   U32 tell() const override;
   bool seek(U32 position) override;
   U32 totalSize() override;
   /// A second stream on the same file (opened again by the path this one was opened with) at
   /// the same position; only readable streams duplicate.
   Stream* duplicate() override;

   /// Opens 'path' (creating its folders for the writing modes). A stream opened WriteAppend
   /// starts at the end of the file.
   virtual bool openPath(const char* path, Korvex::FS::File::AccessMode mode);
   /// Flushes, closes the file and drops it.
   virtual void closeFile();

   /// Writes out buffered bytes not yet in the file.
   bool flush();

private:
   static U32 blockStart(U32 position) { return position & ~(BufferSize - 1); }
   bool bufferValid() const { return mBufferHead != InvalidPosition; }
   void clearBuffer();
   bool fillBuffer(U32 start);
   /// Takes the stream status from the file's node status.
   void takeFileStatus();
   /// Seeks the file to 'position' unless it is there; false when the file is then unusable.
   bool seekFileTo(U32 position);

   static const U32 InvalidPosition = 0xFFFFFFFF;

   U32 mCapabilities = 0;
   Korvex::FS::FileRef mFile;
   /// The path the file was opened by, completed against the working path of that moment.
   Korvex::Path mOpenedPath;
   U8 mBuffer[BufferSize];
   U32 mBufferHead = InvalidPosition;
   U32 mBufferPos = 0;
   U32 mBufferTail = 0;
   bool mDirty = false;
   bool mAtFileEnd = false;
};
