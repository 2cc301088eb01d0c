/*
 * Gives scripts a file in one of two modes: a memory copy read line by line, or an output stream
 * that takes text, bytes and objects. Both opens call close first, so the modes do not overlap;
 * reading looks only at mBuffer, writing only at mStream. Write errors collect in mWriteFailed
 * through noteWrite, and close turns them into its result and decides whether a replacement file
 * is committed. compress and decompress swap the memory copy through adoptBuffer. The script
 * methods at the end forward to the class, a few checking their arguments first.
 */
#include "core/fileObject.h"

#include "console/console.h"
#include "console/engineDoc.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/util/zip/zipSubStream.h"
#include "platform/platformFile.h"

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_CONOBJECT(FileObject);
SIM_REF_TYPE(FileObject);
DefineSimCreateExport(FileObject);

ConsoleDocClass(FileObject,
                "@brief This class is responsible opening, reading, creating, and saving file contents.\n\n"
                "Opened for reading, the whole file is held in memory and handed out line by line; "
                "opened for writing or appending, it receives lines, bytes and objects.\n\n"
                "@tsexample\n"
                "%file = new FileObject();\n"
                "if ( %file.openForRead( \"./notes.txt\" ) )\n"
                "   while ( !%file.isEOF() )\n"
                "      echo( %file.readLine() );\n"
                "%file.close();\n"
                "%file.delete();\n"
                "@endtsexample\n\n"
                "@ingroup FileSystem");

// writeObject is a plain console method; these notes document its two forms.
static DocFragment sWriteObjectDoc("@brief Write an object to the file as script text.\n\n"
                                   "An empty line comes first.\n\n"
                                   "@param object The object to write\n",
                                   "FileObject", "void writeObject( SimObject* object);");
static DocFragment sWriteObjectPrependDoc("@brief Write an object to the file as script text.\n\n"
                                          "@param object The object to write\n"
                                          "@param prepend Text written unchanged before the object\n",
                                          "FileObject",
                                          "void writeObject( SimObject* object, string prepend);");

namespace
{
const U32 ExpandedNameSize = 1024;
const U32 PeekBufferSize = 512;

bool isLineEnd(U8 c)
{
   return c == '\r' || c == '\n';
}
} // namespace

FileObject::FileObject() = default;

FileObject::~FileObject()
{
   // Deleting the object finishes a file that is still being written, just as a call to close
   // does. The result is lost, so a console line is the only sign of a failure.
   close();
}

// Frees the old block, so a caller that still reads from mBuffer must finish first. mPosition is
// left alone for compress and decompress; openForRead and close reset it themselves.
void FileObject::adoptBuffer(U8* block, U32 size)
{
   delete[] mBuffer;
   mBuffer = block;
   mSize = size;
}

// With no stream open the result is true. Otherwise a replacement is committed, while an appended
// file is flushed and its status checked.
bool FileObject::close()
{
   bool written = true;
   if (mStream)
   {
      ReplacementFileStream* replacement = dynamic_cast<ReplacementFileStream*>(mStream);
      // A replacement with a failed write is deleted uncommitted, so half-written contents do not
      // take the old file's place.
      if (mWriteFailed)
         written = false;
      else if (replacement)
         written = replacement->commit();
      else
         written =
             mStream->flush() && (mStream->getStatus() == Stream::Ok || mStream->getStatus() == Stream::EOS);
      // noteWrite has already printed a line for a failed write, so only a failure found here is
      // reported.
      if (!written && !mWriteFailed)
         Con::errorPrintf("FileObject::close - could not write %s; %s", mWriteName.chars(),
                          replacement ? "the old file is left as it was" : "its end is missing");
   }
   delete mStream;
   mStream = nullptr;
   mWriteFailed = false;
   adoptBuffer(nullptr, 0);
   mPosition = 0;
   return written;
}

bool FileObject::openForRead(const char* fileName)
{
   char expanded[ExpandedNameSize];
   Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName);
   close();
   // Only a hint: the mount system may still find the file, for example in an archive.
   if (!Platform::pathIsFile(fileName))
      Con::errorPrintf("[DEV] FileObject does not exist at %s!", fileName);

   void* data = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(Korvex::Path(expanded), data, size, true) || !data)
      return false;
   // mBuffer takes ownership of the block. readLine relies on the 0 byte after its end to
   // terminate a last line that has no line break.
   adoptBuffer(static_cast<U8*>(data), size);
   mPosition = 0;
   return true;
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
   char expanded[ExpandedNameSize];
   Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName);
   close();
   // Matches a leading slash or a drive such as c:, and only decides whether the warning appears.
   // Testing fileName[0] first keeps an empty name from being read past its terminator.
   const bool fullPath = fileName[0] == '/' || (fileName[0] && fileName[1] == ':');
   if (!Con::readBoolVariable("Platform::isDevMode", false) && !fullPath)
      Con::warnPrintf("[DEV]FileObject being saved to %s!", fileName);
   if (!expanded[0])
      return false;

   if (append)
      mStream = FileStream::openNew(expanded, Korvex::FS::File::WriteAppend);
   else
   {
      // Held in its own pointer until it opens, so a failed open deletes it and leaves mStream
      // null for the common check below.
      ReplacementFileStream* replacement = new ReplacementFileStream();
      if (replacement->openReplacing(expanded))
         mStream = replacement;
      else
         delete replacement;
   }
   if (!mStream)
   {
      Con::errorPrintf("FileObject::%s - could not open %s", append ? "openForAppend" : "openForWrite",
                       fileName);
      return false;
   }
   if (append)
      mStream->seek(mStream->totalSize());
   mWriteName = fileName;
   mWriteFailed = false;
   return true;
}

bool FileObject::noteWrite()
{
   // EOS counts as success here, as it does in close. A failure sticks until the next open or
   // close: later writes answer false even if they succeed, because the file already lacks a part.
   const Stream::Status status = mStream->getStatus();
   if (!mWriteFailed && status != Stream::Ok && status != Stream::EOS)
   {
      mWriteFailed = true;
      Con::errorPrintf("FileObject - could not write to %s", mWriteName.chars());
   }
   return !mWriteFailed;
}

const char* FileObject::readLine()
{
   if (!mBuffer)
      return "";
   // Reading ab CR LF cd returns ab and moves mPosition to 4, then returns cd with mPosition at 6,
   // the size, where isEOF turns true. At that point the pointer rests on the closing 0, which
   // gives the empty text.
   char* line = reinterpret_cast<char*>(mBuffer + mPosition);
   while (mPosition < mSize)
   {
      const U8 c = mBuffer[mPosition];
      if (!isLineEnd(c))
      {
         mPosition++;
         continue;
      }
      // The line ends in place: its terminator replaces the line break.
      mBuffer[mPosition++] = 0;
      // Without this step the LF of a CR LF pair would be read as an extra empty line.
      if (c == '\r' && mPosition < mSize && mBuffer[mPosition] == '\n')
         mPosition++;
      break;
   }
   return line;
}

void FileObject::peekLine(char* buffer, U32 size)
{
   if (size == 0)
      return;
   U32 count = 0;
   if (mBuffer)
   {
      // The test count + 1 < size keeps one place for the terminator: a size of 4 takes hel from
      // hello.
      for (U32 at = mPosition; at < mSize && count + 1 < size && !isLineEnd(mBuffer[at]); at++)
         buffer[count++] = char(mBuffer[at]);
   }
   buffer[count] = 0;
}

bool FileObject::writeLine(const char* text)
{
   if (!mStream)
      return false;
   mStream->writeTextLine(text);
   return noteWrite();
}

bool FileObject::writeBytes(U32 count, const void* bytes)
{
   if (!mStream)
      return false;
   mStream->writeBytes(count, bytes);
   return noteWrite();
}

bool FileObject::writeObject(SimObject* object, const char* prepend)
{
   if (!mStream)
      return false;
   if (prepend)
      mStream->writeRawText(prepend);
   else
      mStream->writeRawText("\r\n");
   object->write(*mStream, 0, 0);
   return noteWrite();
}

void FileObject::compress()
{
   if (!mBuffer)
      return;
   // The output grows as it needs: deflate can make incompressible data larger.
   MemStream deflated(mSize / 2 + 4096, false, true);
   ZipSubWStream deflater;
   deflater.attachStream(&deflated);
   const bool written = deflater.writeBytes(mSize, mBuffer);
   // The deflater is detached before the statuses are read and the size is taken, so an error or
   // output from that last step counts too.
   deflater.detachStream();
   if (!written || deflater.getStatus() == Stream::IOError || deflated.getStatus() == Stream::IOError)
   {
      Con::errorPrintf("FileObject::compress - the data could not be deflated");
      return;
   }
   const U32 size = deflated.tell();
   // The deflated bytes move to a block of their own, since adoptBuffer needs one from new[] with
   // a 0 after its bytes. The old copy was the deflater's input and can go only now.
   U8* block = new U8[size + 1];
   std::memcpy(block, deflated.getBuffer(), size);
   block[size] = 0;
   adoptBuffer(block, size);
}

bool FileObject::decompress(U32 uncompressedSize)
{
   if (!mBuffer)
      return false;
   // The size comes from the caller, so a refused allocation gives null and is reported like bad
   // data. Widening to size_t before adding 1 keeps 4294967295 from wrapping to 0 where size_t has
   // 64 bits.
   U8* block = new (std::nothrow) U8[size_t(uncompressedSize) + 1];
   bool inflated = block != nullptr;
   // A size of 0 skips inflating and leaves an empty copy, whatever the data held.
   if (inflated && uncompressedSize > 0)
   {
      // Reads straight from mBuffer, which must therefore stay in place until the inflater is
      // detached.
      MemStream source(mSize, mBuffer, true, false);
      ZipSubRStream inflater;
      inflater.attachStream(&source);
      inflater.setCompressedSize(mSize);
      inflater.setUncompressedSize(uncompressedSize);
      // The byte count is compared as well, so data that ends early is refused rather than kept
      // with an unfilled tail.
      inflated = inflater.readBytes(uncompressedSize, block) && inflater.lastBytesRead() == uncompressedSize;
      inflater.detachStream();
   }
   if (!inflated)
   {
      delete[] block;
      Con::errorPrintf("FileObject::decompress - the data does not inflate to %u bytes", uncompressedSize);
      return false;
   }
   block[uncompressedSize] = 0;
   adoptBuffer(block, uncompressedSize);
   return true;
}

// --- script methods and exports -------------------------------------------------------------------------

// clang-format off
DefineSimMethod(FileObject, openForRead, bool, ( const char* filename ), , 3, 3,
                "@brief Open a specified file for reading\n\n"
                "The whole file is read into memory; any content can be read, not only text.\n\n"
                "@param filename Path and name of the file\n"
                "@return True when the file was read, false when it is missing or empty\n")
{
   return object->openForRead(filename);
}

DefineSimMethod(FileObject, openForWrite, bool, ( const char* filename ), , 3, 3,
                "@brief Open a specified file for writing\n\n"
                "A file of that name is emptied first; missing folders are made.\n\n"
                "@param filename Path and name of the file\n"
                "@return True when the file was opened, false otherwise\n")
{
   return object->openForWrite(filename);
}

DefineSimMethod(FileObject, openForAppend, bool, ( const char* filename ), , 3, 3,
                "@brief Open a specified file for writing, adding data to the end of the file\n\n"
                "What the file holds is kept; a missing file is made.\n\n"
                "@param filename Path and name of the file\n"
                "@return True when the file was opened, false otherwise\n")
{
   return object->openForWrite(filename, true);
}

DefineSimMethod(FileObject, isEOF, bool, (), , 0, 0,
                "@brief Determines if the parser for this FileObject has reached the end of the file\n\n"
                "@return True after the last line was read, and when nothing is open\n")
{
   return object->isEOF();
}

DefineSimMethod(FileObject, readLine, const char*, (), , 0, 0,
                "@brief Read a line from file.\n\n"
                "A line ends at CR LF, LF or a lone CR.\n\n"
                "@return The line, without its line break; \"\" at the end of the file\n")
{
   return object->readLine();
}

DefineSimMethod(FileObject, peekLine, const char*, (), , 0, 0,
                "@brief Read a line from the file without moving the stream position.\n\n"
                "@return The current line, at most 511 characters of it; the next readLine() returns the "
                "same line\n")
{
   char line[PeekBufferSize];
   object->peekLine(line, sizeof(line));
   // The text in line lives on this call's stack and has to be copied out. readLine can return its
   // pointer directly, because the object's copy outlives the call.
   return Con::cstringToReturnBuffer(line);
}

DefineSimMethod(FileObject, writeLine, bool, ( const char* text ), , 3, 3,
                "@brief Write a line to the file, if it was opened for writing.\n\n"
                "@param text The text; CR LF follows it\n"
                "@return False when the file is not open for writing or a write to it failed\n")
{
   return object->writeLine(text);
}

DefineSimMethod(FileObject, close, bool, (), , 0, 0,
                "@brief Close the file.\n\n"
                "What was written is flushed to the file, and the copy read into memory is released. A "
                "file opened with openForWrite takes the place of the old one only now, when it was "
                "written whole.\n"
                "@return False when something written did not reach the file\n")
{
   return object->close();
}

DefineSimConsoleMethod(FileObject, compress, void, (), , 2, 2, "")
{
   object->compress();
}

DefineSimConsoleMethod(FileObject, decompress, void, ( S32 uncompressedSize ), , 3, 3, "")
{
   // Checked before the cast: -1 would turn into a request for 4294967295 bytes.
   if (uncompressedSize < 0)
   {
      Con::errorPrintf("FileObject::decompress - invalid size %d", uncompressedSize);
      return;
   }
   object->decompress(U32(uncompressedSize));
}

DefineSimConsoleMethod(FileObject, getSize, S32, (), , 2, 2, "")
{
   return S32(object->bufferSize());
}

DefineSimConsoleMethod(FileObject, writeBinary, bool, ( S32 byteCount, const char* data ), , 4, 4, "")
{
   // Never beyond the text: at most its bytes and its terminator.
   const U32 available = U32(std::strlen(data)) + 1;
   // With abc and a count of 10, available is 4, so abc and its 0 are written. A negative count
   // becomes 0 before the cast, which would otherwise make it huge.
   return object->writeBytes(std::min(U32(std::max(byteCount, 0)), available), data);
}

DefineSimConsoleMethod(FileObject, writeObject, bool, ( const char* simObject, const char* prepend ),
                       ( nullptr ), 3, 4, "")
{
   SimObject* target = Sim::lookupObject(simObject);
   if (!target)
   {
      Con::normalPrintf("FileObject::writeObject - Invalid Object!");
      return false;
   }
   return object->writeObject(target, prepend);
}
// clang-format on
