#pragma once

// Zip::ZipTempStream: the temporary file that holds a member while it is written and until the
// archive is rewritten. It reports that it cannot seek; the archive rewinds it with rewind().

#include "core/stream/fileStream.h"
#include "core/util/str.h"

namespace Zip
{
class CentralDir;

class ZipTempStream : public FileStream
{
public:
   /// Start of the names of the temporary files; a counter and a unique suffix follow.
   static const char* const NamePrefix;

   explicit ZipTempStream(CentralDir* record = nullptr) : mRecord(record) {}
   ~ZipTempStream() override;

   CentralDir* record() const { return mRecord; }
   const String& path() const { return mPath; }

   /// Creates a new temporary file (readable and writable) and opens it.
   virtual bool open();
   /// Opens 'path' through the mount system; an empty path makes a new file in the private
   /// temporary folder that is removed again on close.
   virtual bool openTemp(const char* path, Korvex::FS::File::AccessMode mode);
   /// Closes and, for a file this stream made, removes it.
   void closeFile() override;

   bool supports(U32 mask) const override;
   /// Refused: the stream is written and read in one pass.
   bool seek(U32 position) override;
   /// Back to the first byte; the one seek the stream allows.
   bool rewind();

private:
   /// Creates an empty file no one else has, named after NamePrefix, in the private temporary
   /// folder; its path goes to mPath.
   bool createUniqueFile();

   CentralDir* mRecord;
   bool mDeleteOnClose = false;
   bool mPositionGranted = false;
   String mPath;
};
} // namespace Zip
