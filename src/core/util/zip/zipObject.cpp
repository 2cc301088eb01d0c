/*
 * Lets scripts work on one zip archive at a time and hands out member streams wrapped in
 * StreamObjects. Calls go on to mArchive, which is set only after a successful open; without it
 * they return false, null, zero or an empty string. mSlots ties each wrapper to the archive stream
 * it was given: opening a member fills a slot, closeFile empties its stream, and closeArchive
 * gives back the streams still out, deletes the wrappers and closes the archive last. The script
 * methods at the end convert arguments and forward to the class.
 */
#include "core/util/zip/zipObject.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/streamObject.h"
#include "core/strings/stringFunctions.h"
#include "core/util/path.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(ZipObject);
SIM_REF_TYPE(ZipObject);
DefineSimCreateExport(ZipObject);

ConsoleDocClass(ZipObject, "@brief Provides access to a zip file.\n\n"
                           "One archive is open at a time. Members are added from files, extracted to files, "
                           "deleted, listed, and read or written through StreamObjects.\n\n"
                           "@tsexample\n"
                           "%zip = new ZipObject();\n"
                           "%zip.openArchive( \"packs/level.zip\", \"write\" );\n"
                           "%zip.addFile( \"./level.mis\", \"level.mis\" );\n"
                           "%stream = %zip.openFileForWrite( \"readme.txt\" );\n"
                           "%stream.writeLine( \"Made by a script.\" );\n"
                           "%zip.closeFile( %stream );\n"
                           "// Closing writes the archive.\n"
                           "%zip.closeArchive();\n"
                           "%zip.delete();\n"
                           "@endtsexample\n\n"
                           "@see StreamObject\n\n"
                           "@ingroup FileSystem");

namespace
{
const U32 ExpandedNameSize = 512;
const U32 EntryTextSize = 1024;
} // namespace

ZipObject::ZipObject() = default;

ZipObject::~ZipObject()
{
   closeArchive();
}

// Case is ignored, so "ReadWrite" gives ReadWrite. An empty or misspelled word falls through to
// Read.
Zip::ZipArchive::AccessMode ZipObject::accessModeNamed(const char* word)
{
   if (compareTextNoCase(word, "write") == 0)
      return Zip::ZipArchive::Write;
   if (compareTextNoCase(word, "readwrite") == 0)
      return Zip::ZipArchive::ReadWrite;
   return Zip::ZipArchive::Read;
}

// A failed open leaves no archive open, since the former one is closed before the new one is
// tried. The new archive is held in a local reference until it has opened, so mArchive never
// points to one that failed, and the local reference drops it on the early return.
bool ZipObject::openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode)
{
   char expanded[ExpandedNameSize];
   Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName);
   closeArchive();
   StrongRefPtr<Zip::ZipArchive> archive = new Zip::ZipArchive();
   if (!archive->openArchive(expanded, mode))
      return false;
   mArchive = archive;
   return true;
}

// Member streams must go back while the archive is still open. A second call returns at once
// because mArchive is null by then, so the destructor may follow an explicit close.
void ZipObject::closeArchive()
{
   if (!mArchive)
      return;
   // Goes by the stream and not by the wrapper, so a member whose wrapper a script has deleted is
   // still given back.
   for (Slot& slot : mSlots)
      if (slot.stream)
         mArchive->closeFile(slot.stream);
   for (Slot& slot : mSlots)
   {
      if (StreamObject* wrapper = slot.wrapper.get())
      {
         // The archive has already taken the stream back, so the wrapper must drop its pointer
         // before it is deleted.
         wrapper->setStream(nullptr);
         wrapper->deleteObject();
      }
   }
   mSlots.clear();
   mArchive->closeArchive();
   mArchive = nullptr;
}

bool ZipObject::addFile(const char* fileName, const char* pathInZip, bool replace)
{
   return mArchive && mArchive->addFile(fileName, pathInZip, replace);
}

bool ZipObject::extractFile(const char* pathInZip, const char* fileName)
{
   if (!mArchive)
      return false;
   // Scripts build targets from member names: a name that leads out of the folder it is
   // extracted into is never written.
   String confined;
   // Only the verdict counts here: confined is not used further, and the archive is asked for the
   // name as it was passed in.
   if (!Korvex::Path::confine(pathInZip, confined))
   {
      Con::errorPrintf(
          "ZipObject::extractFile - refusing the member name \"%s\": it leads outside the target "
          "folder",
          pathInZip);
      return false;
   }
   return mArchive->extractFile(pathInZip, fileName);
}

bool ZipObject::deleteFile(const char* pathInZip)
{
   return mArchive && mArchive->deleteFile(pathInZip);
}

S32 ZipObject::getFileEntryCount() const
{
   return mArchive ? S32(mArchive->numEntries()) : 0;
}

// Builds one tab-separated line of five fields, such as level.mis, 1200, 400, 8 and 0000beef for a
// deflated member. The checksum is padded to eight hex digits, so 0xBEEF comes out as 0000beef.
String ZipObject::getFileEntry(S32 index) const
{
   // The sign is tested before the cast to U32 below, where -1 would become 4294967295. With 3
   // entries, 0 to 2 pass; without an archive nothing does.
   if (!mArchive || index < 0 || index >= getFileEntryCount())
      return String();
   const Zip::CentralDir& record = mArchive->entries()[U32(index)]->record;
   // snprintf stays within this buffer and cuts longer text to 1023 characters plus the
   // terminator.
   char text[EntryTextSize];
   // Sizes of 2 GiB and more are listed as the unsigned numbers they are.
   std::snprintf(text, sizeof(text), "%s\t%u\t%u\t%d\t%08x", record.filename.chars(), record.uncompressedSize,
                 record.compressedSize, S32(record.compressionMethod), record.crc32);
   return String(text);
}

StreamObject* ZipObject::openFileForRead(const char* fileName)
{
   return openMember(fileName, Zip::ZipArchive::Read);
}

StreamObject* ZipObject::openFileForWrite(const char* fileName)
{
   return openMember(fileName, Zip::ZipArchive::Write);
}

// Common path of both open methods: the archive supplies the stream and wrapperFor finds a
// StreamObject to carry it. Null means that no archive is open, the archive gave no stream, or a
// new wrapper could not be registered.
StreamObject* ZipObject::openMember(const char* fileName, Zip::ZipArchive::AccessMode mode)
{
   if (!mArchive)
      return nullptr;
   Stream* stream = mArchive->openFile(fileName, mode);
   return stream ? wrapperFor(stream) : nullptr;
}

// A slot is in one of four states. Wrapper and stream set: in use. Wrapper only: closed and ready
// for reuse. Stream only: the wrapper was deleted and the stream waits for closeArchive. Neither:
// free. A free slot is taken first and gets a new wrapper; failing that, a closed wrapper is
// reused; failing that, a slot is added. With slots [in use, closed] the second wrapper is
// returned again; with [in use] alone a second slot is appended.
StreamObject* ZipObject::wrapperFor(Stream* stream)
{
   Slot* chosen = nullptr;
   // A slot whose wrapper is gone and whose stream went back is free for a new wrapper.
   for (Slot& slot : mSlots)
      if (!slot.wrapper && !slot.stream)
      {
         chosen = &slot;
         break;
      }
   if (!chosen)
   {
      for (Slot& slot : mSlots)
         if (slot.wrapper && !slot.stream)
         {
            // Both the slot and the wrapper must get the stream: closeFile and closeArchive take
            // it from the slot, while the script works through the wrapper.
            slot.stream = stream;
            slot.wrapper->setStream(stream);
            return slot.wrapper.get();
         }
   }

   StreamObject* wrapper = new StreamObject(stream);
   // No slot has been changed yet, so a failure only has to drop the wrapper and give the stream
   // back. Without that the member would stay open with no slot to close it through.
   if (!wrapper->registerWithSim())
   {
      wrapper->deleteObject();
      mArchive->closeFile(stream);
      return nullptr;
   }
   if (!chosen)
   {
      // The pointer is taken after the vector has grown, because growing may move the slots.
      mSlots.increment();
      chosen = &mSlots.last();
   }
   chosen->wrapper = wrapper;
   chosen->stream = stream;
   return wrapper;
}

// Finds the slot by its wrapper, returns the stream to the archive and keeps the wrapper for
// reuse. A wrapper from another ZipObject, or one already closed, matches no slot and is ignored
// without a message.
void ZipObject::closeFile(StreamObject* wrapper)
{
   if (!wrapper)
   {
      Con::errorPrintf("ZipObject::closeFile - Invalid stream specified");
      return;
   }
   if (!mArchive)
      return;
   for (Slot& slot : mSlots)
   {
      if (slot.wrapper.get() != wrapper || !slot.stream)
         continue;
      mArchive->closeFile(slot.stream);
      // The null stream marks the wrapper as reusable for wrapperFor and keeps closeArchive from
      // closing the same stream twice.
      slot.stream = nullptr;
      wrapper->setStream(nullptr);
      return;
   }
}

// --- script methods and exports -------------------------------------------------------------------------

// clang-format off
DefineSimMethod(ZipObject, openArchive, bool, ( const char* filename, const char* accessMode ), ( "read" ), 3, 4,
                "@brief Open a zip archive for manipulation.\n\n"
                "Once a zip archive is opened use the various ZipObject methods for working with the "
                "files within the archive.  Be sure to close the archive when you are done with it.\n\n"
                "@param filename The path and file name of the zip archive to open.\n"
                "@param accessMode One of read, write or readwrite\n"
                "@return True is the archive was successfully opened.\n"
                "@note If you wish to make any changes to the archive, be sure to open it with a write or "
                "readwrite access mode.\n"
                "@see closeArchive()")
{
   return object->openArchive(filename, ZipObject::accessModeNamed(accessMode));
}

DefineSimMethod(ZipObject, closeArchive, void, (), , 0, 0,
                "@brief Close an already opened zip archive.\n\n"
                "@see openArchive()")
{
   object->closeArchive();
}

// The two counts include the method name and the object, so 3, 3 means exactly one script
// argument.
DefineSimMethod(ZipObject, openFileForRead, SimObject*, ( const char* filename ), , 3, 3,
                "@brief Open a file within the zip archive for reading.\n\n"
                "Be sure to close the file when you are done with it.\n"
                "@param filename The path and name of the file to open within the zip archive.\n"
                "@return A standard StreamObject is returned for working with the file.\n"
                "@note You must first open the zip archive before working with files within it.\n"
                "@see closeFile()\n"
                "@see openArchive()")
{
   return object->openFileForRead(filename);
}

DefineSimMethod(ZipObject, openFileForWrite, SimObject*, ( const char* filename ), , 3, 3,
                "@brief Open a file within the zip archive for writing to.\n\n"
                "Be sure to close the file when you are done with it.\n"
                "@param filename The path and name of the file to open within the zip archive.\n"
                "@return A standard StreamObject is returned for working with the file.\n"
                "@note You must first open the zip archive before working with files within it.\n"
                "@see closeFile()\n"
                "@see openArchive()")
{
   return object->openFileForWrite(filename);
}

DefineSimMethod(ZipObject, closeFile, void, ( SimObject* stream ), , 3, 3,
                "@brief Close a previously opened file within the zip archive.\n\n"
                "@param stream The StreamObject of a previously opened file within the zip archive.\n"
                "@see openFileForRead()\n"
                "@see openFileForWrite()")
{
   // An object of another type becomes null in the cast and ends in the error message of
   // closeFile, as a missing object does.
   object->closeFile(dynamic_cast<StreamObject*>(stream));
}

// Two leading words plus two required arguments make 4; the optional replace makes 5 and is true
// when left out.
DefineSimMethod(ZipObject, addFile, bool, ( const char* filename, const char* pathInZip, bool replace ), ( true ), 4, 5,
                "@brief Add a file to the zip archive\n\n"
                "@param filename The path and name of the file to add to the zip archive.\n"
                "@param pathInZip The path and name to be given to the file within the zip archive.\n"
                "@param replace If a file already exists within the zip archive at the same location as "
                "this new file, this parameter indicates if it should be replaced.  By default, it will be "
                "replaced.\n"
                "@return True if the file was successfully added to the zip archive.")
{
   return object->addFile(filename, pathInZip, replace);
}

DefineSimMethod(ZipObject, extractFile, bool, ( const char* pathInZip, const char* filename ), , 4, 4,
                "@brief Extact a file from the zip archive and save it to the requested location.\n\n"
                "@param pathInZip The path and name of the file to be extracted within the zip archive.\n"
                "@param filename The path and name to give the extracted file.\n\n"
                "@return True if the file was successfully extracted.")
{
   // False has several causes: no open archive, a refused member name, or a failure inside the
   // archive.
   return object->extractFile(pathInZip, filename);
}

DefineSimMethod(ZipObject, deleteFile, bool, ( const char* pathInZip ), , 3, 3,
                "@brief Deleted the given file from the zip archive\n\n"
                "@param pathInZip The path and name of the file to be deleted from the zip archive.\n"
                "@return True of the file was successfully deleted.\n"
                "@note Files that have been deleted from the archive will still show up with a "
                "getFileEntryCount() until you close the archive.  If you need to have the file count up "
                "to date with only valid files within the archive, you could close and then open the "
                "archive again.\n"
                "@see getFileEntryCount()\n"
                "@see closeArchive()\n"
                "@see openArchive()")
{
   return object->deleteFile(pathInZip);
}

// Indexes for getFileEntry run from 0 to this count less one, so a count of 3 allows 0, 1 and 2.
DefineSimMethod(ZipObject, getFileEntryCount, S32, (), , 0, 0,
                "@brief Get the number of files within the zip archive.\n\n"
                "Use getFileEntry() to retrive information on each file within the archive.\n\n"
                "@return The number of files within the zip archive.\n"
                "@note The returned count will include any files that have been deleted from the archive "
                "using deleteFile().  To clear out all deleted files, you could close and then open the "
                "archive again.\n"
                "@see getFileEntry()\n"
                "@see closeArchive()\n"
                "@see openArchive()")
{
   return object->getFileEntryCount();
}

DefineSimMethod(ZipObject, getFileEntry, String, ( S32 index ), , 3, 3,
                "@brief Get information on the requested file within the zip archive.\n\n"
                "This methods provides five different pieces of information for the requested file:\n"
                "<ul><li>filename - The path and name of the file within the zip archive</li>"
                "<li>uncompressed size</li><li>compressed size</li><li>compression method</li>"
                "<li>CRC32</li></ul>\n"
                "Use getFileEntryCount() to obtain the total number of files within the archive.\n"
                "@param index The index of the file within the zip archive.  Use getFileEntryCount() to "
                "determine the number of files.\n"
                "@return A tab delimited list of information on the requested file, or an empty string if "
                "the file could not be found.\n"
                "@see getFileEntryCount()")
{
   return object->getFileEntry(index);
}
// clang-format on
