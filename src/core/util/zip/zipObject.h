#pragma once

// ZipObject: the script face of Zip::ZipArchive. It opens one archive at a time; scripts add,
// extract and delete members, list them, and read or write a member through a StreamObject
// wrapper. Wrappers are kept while the archive is open and reused once their file is closed, so a
// wrapper's id may serve the next opened file.

#include "console/simObject.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "core/util/zip/zipArchive.h"

class StreamObject;

class ZipObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ZipObject);

   ZipObject();
   ~ZipObject() override;

   /// "read", "write" or "readwrite" in any case; any other word reads.
   static Zip::ZipArchive::AccessMode accessModeNamed(const char* word);

   /// Closes the open archive, then opens the file (a name relative to the running script is
   /// expanded first).
   bool openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode);
   /// Gives back every member stream (committing members written), destroys the wrappers and
   /// closes the archive, which is written anew when it was opened for writing.
   void closeArchive();

   bool addFile(const char* fileName, const char* pathInZip, bool replace);
   bool extractFile(const char* pathInZip, const char* fileName);
   bool deleteFile(const char* pathInZip);
   /// Members in the entry list, deleted ones included until the archive is closed.
   S32 getFileEntryCount() const;
   /// "name\tuncompressed size\tcompressed size\tmethod\tcrc" of the entry; "" outside the list.
   String getFileEntry(S32 index) const;

   /// A wrapper over the member's stream, or null.
   StreamObject* openFileForRead(const char* fileName);
   StreamObject* openFileForWrite(const char* fileName);
   /// Gives the wrapper's stream back to the archive; the wrapper stays for reuse. Only wrappers
   /// of this object are accepted.
   void closeFile(StreamObject* wrapper);

private:
   /// One wrapper handed out and the member stream it was given (null once closed).
   struct Slot
   {
      SimObjectPtr<StreamObject> wrapper;
      Stream* stream = nullptr;
   };

   StreamObject* openMember(const char* fileName, Zip::ZipArchive::AccessMode mode);
   StreamObject* wrapperFor(Stream* stream);

   StrongRefPtr<Zip::ZipArchive> mArchive;
   Vector<Slot> mSlots;
};

ENGINE_EXPORT_FULL_DOCS(ZipObject);
