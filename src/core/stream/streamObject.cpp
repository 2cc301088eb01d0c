/*
 * Lets scripts work a Stream through a simulation object. StreamObject holds the pointer mStream,
 * where null means that there is no stream, and its methods answer with an empty or false value in
 * that case. FileStreamObject aims that pointer at its own mFileStream once open has succeeded and
 * clears it in close, so the inherited methods work on the file in between. The script methods at
 * the end forward either to these methods or, after the same null test, straight to the stream.
 */
#include "core/stream/streamObject.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/stringFunctions.h"

#include <memory>
#include <new>

IMPLEMENT_CONOBJECT(StreamObject);
SIM_REF_TYPE(StreamObject);
DefineSimCreateExport(StreamObject);

IMPLEMENT_CONOBJECT(FileStreamObject);
SIM_REF_TYPE(FileStreamObject);
DefineSimCreateExport(FileStreamObject);

ConsoleDocClass(StreamObject,
                "@brief Base class for working with streams.\n\n"
                "Scripts receive stream objects from other objects, such as the member streams of a "
                "ZipObject; they cannot create one with new.\n\n"
                "@see FileStreamObject\n@see ZipObject\n\n"
                "@ingroup FileSystem");

ConsoleDocClass(FileStreamObject,
                "@brief A wrapper around StreamObject for parsing text and data from files.\n\n"
                "@tsexample\n"
                "%stream = new FileStreamObject();\n"
                "%stream.open( \"./data.bin\", \"read\" );\n"
                "while ( !%stream.isEOF() )\n"
                "   echo( %stream.readLine() );\n"
                "%stream.close();\n"
                "%stream.delete();\n"
                "@endtsexample\n\n"
                "@see FileObject for whole text files.\n\n"
                "@ingroup FileSystem");

namespace
{
// Room for 255 characters of a line and the terminator.
const U32 LineBufferSize = 256;
// The length byte of a short string reaches 255, and the terminator makes 256;
// Stream::readShortString is given no size, so this must not shrink.
const U32 ShortStringBufferSize = 256;
const U32 ExpandedNameSize = 1024;
} // namespace

// --- StreamObject ---------------------------------------------------------------------------------------

bool StreamObject::onAdd()
{
   // The stream has to be set before the object is added. Returning here also keeps Parent::onAdd
   // from running for an object without one.
   if (!mStream)
   {
      Con::errorPrintf("StreamObject::onAdd - StreamObject can not be instantiated from script.");
      return false;
   }
   return Parent::onAdd();
}

const char* StreamObject::statusText() const
{
   // Indexed by the value of Stream::Status, so the order must follow that enum: Closed is 4 and
   // picks the fifth name.
   static const char* const names[] = {"Ok", "IOError", "EOS", "IllegalCall", "Closed", "UnknownError"};
   if (!mStream)
      return "";
   const U32 status = U32(mStream->getStatus());
   // The unsigned value needs only one bounds test, since a negative status would turn into a
   // large number and also give "Invalid".
   return status < sizeof(names) / sizeof(names[0]) ? names[status] : "Invalid";
}

String StreamObject::readLine()
{
   // The same empty text comes back for a blank line, so a reading loop has to ask atEnd rather
   // than test the text.
   if (!mStream)
      return String();
   char line[LineBufferSize];
   mStream->readTextLine(line, sizeof(line));
   return String(line);
}

String StreamObject::readString()
{
   if (!mStream)
      return String();
   char text[ShortStringBufferSize];
   // The buffer is terminated even when the read fails, in which case the result is "".
   mStream->readShortString(text);
   return String(text);
}

String StreamObject::readLongString(S32 maxLength)
{
   if (!mStream)
      return String();
   // A negative limit would allow any length into a buffer of no bytes.
   std::unique_ptr<char[]> text(maxLength >= 0 ? new (std::nothrow) char[size_t(maxLength) + 1] : nullptr);
   // Null stands for a negative limit as well as for memory that could not be had; both are
   // reported as IOError on the stream. The limit is widened to size_t before 1 is added, so
   // 2147483647 does not overflow.
   if (!text)
   {
      mStream->setStatus(Stream::IOError);
      return String();
   }
   // Stream::readLongString leaves the buffer alone when it refuses a length, so it must hold ""
   // beforehand. With a limit of 10 and a stored length of 20, the script gets "" and IOError; the
   // four length bytes are consumed, the text is not.
   text[0] = 0;
   mStream->readLongString(U32(maxLength), text.get());
   return String(text.get());
}

bool StreamObject::atEnd() const
{
   // Having no stream counts as the end, so a script loop on isEOF stops after a failed open.
   // Otherwise only the status EOS counts: the position is not compared with the size, and IOError
   // does not end such a loop.
   return !mStream || mStream->getStatus() == Stream::EOS;
}

Stream* StreamObject::streamOf(SimObject* other)
{
   // The cast gives null for a null object and for one of another class, so both copy methods
   // answer false for them just as for an object without a stream.
   StreamObject* source = dynamic_cast<StreamObject*>(other);
   return source ? source->getStream() : nullptr;
}

bool StreamObject::copyFrom(SimObject* other)
{
   Stream* source = streamOf(other);
   // Both streams must exist before either is touched. Reading advances the source, and the bytes
   // go to the current position of this stream.
   return mStream && source && mStream->copyFrom(source);
}

bool StreamObject::copyRawDataFrom(SimObject* other)
{
   Stream* source = streamOf(other);
   // Expects the source to stand at the U32 size that begins a byte block.
   return mStream && source && mStream->copyRawDataFrom(source);
}

// --- FileStreamObject -----------------------------------------------------------------------------------

FileStreamObject::~FileStreamObject()
{
   // mFileStream is destroyed before the base class part, so mStream is cleared here while the
   // member still exists.
   close();
}

bool FileStreamObject::open(const char* fileName, const char* modeName)
{
   // The index of a name is cast to File::AccessMode below, so the order must match that enum's
   // values.
   static const char* const modeNames[] = {"read", "write", "readwrite", "writeappend"};
   S32 mode = -1;
   // The loop ends at the first match; "WRITE" stops it with mode 1.
   for (U32 i = 0; i < sizeof(modeNames) / sizeof(modeNames[0]) && mode < 0; i++)
      if (compareTextNoCase(modeName, modeNames[i]) == 0)
         mode = S32(i);
   // An unknown mode is refused before close, so a file that is already open stays open and
   // usable.
   if (mode < 0)
   {
      Con::errorPrintf("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend.");
      return false;
   }

   char expanded[ExpandedNameSize];
   Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName);
   // From here on the previous file is closed, whether or not the new one opens.
   close();
   if (!mFileStream.openPath(expanded, Korvex::FS::File::AccessMode(mode)))
      return false;
   // Set only after success, so a failed open leaves mStream null and the other methods see no
   // stream.
   mStream = &mFileStream;
   return true;
}

void FileStreamObject::close()
{
   // Also reached with no file open, from the first open and from the destructor.
   mFileStream.closeFile();
   // mFileStream lives on as a member, so only this null tells the other methods that it is
   // closed.
   mStream = nullptr;
}

// --- script methods and exports -------------------------------------------------------------------------

// clang-format off
DefineSimMethod(StreamObject, getStatus, const char*, (), , 0, 0,
                "@brief Gets a printable string form of the stream's status\n\n"
                "@return One of Ok, IOError, EOS (the end was reached), IllegalCall, Closed, UnknownError "
                "or Invalid\n")
{
   return object->statusText();
}

DefineSimMethod(StreamObject, isEOS, bool, (), , 0, 0,
                "@brief Tests if the stream has reached the end of the file\n\n"
                "The same as isEOF().\n\n"
                "@return True at the end of the stream, and without a stream\n\n"
                "@see isEOF()")
{
   return object->atEnd();
}

DefineSimMethod(StreamObject, isEOF, bool, (), , 0, 0,
                "@brief Tests if the stream has reached the end of the file\n\n"
                "The same as isEOS().\n\n"
                "@return True at the end of the stream, and without a stream\n\n"
                "@see isEOS()")
{
   return object->atEnd();
}

DefineSimMethod(StreamObject, getPosition, S32, (), , 0, 0,
                "@brief Gets the position in the stream\n\n"
                "@return The byte offset of the next read or write\n")
{
   // 0 means the start as well as no stream; getStatus tells them apart, being "" only without a
   // stream.
   return object->getStream() ? S32(object->getStream()->tell()) : 0;
}

// The two counts at the end run two above the number of script parameters: one required parameter
// gives 3, 3, and one optional gives 2, 3. Methods without parameters pass 0, 0.
DefineSimMethod(StreamObject, setPosition, bool, (S32 newPosition), , 3, 3,
                "@brief Gets the position in the stream\n\n"
                "Moves the position of the next read or write.\n\n"
                "@param newPosition The byte offset to move to\n"
                "@return True when the stream could move there\n")
{
   // A negative position becomes a large unsigned one, -1 turning into 4294967295, and it is left
   // to the stream's seek to accept or refuse it.
   return object->getStream() && object->getStream()->seek(U32(newPosition));
}

DefineSimMethod(StreamObject, getStreamSize, S32, (), , 0, 0,
                "@brief Gets the size of the stream\n\n"
                "@return The number of bytes in the stream\n")
{
   return object->getStream() ? S32(object->getStream()->totalSize()) : 0;
}

DefineSimMethod(StreamObject, readLine, const char*, (), , 0, 0,
                "@brief Read a line from the stream.\n\n"
                "@return The line without its line break, at most 255 characters\n")
{
   // The String from readLine is a temporary that dies on return, so its characters are copied
   // into the console's return buffer first.
   return Con::cstringToReturnBuffer(object->readLine().chars());
}

DefineSimMethod(StreamObject, writeLine, void, ( const char* line ), , 3, 3,
                "@brief Write a line to the stream, if it was opened for writing.\n\n"
                "@param line The text; CR LF follows it\n")
{
   // Without a stream the call does nothing, and no result reports a failed write; a script can
   // ask getStatus afterwards.
   if (object->getStream())
      object->getStream()->writeTextLine(line);
}

DefineSimMethod(StreamObject, readSTString, String, ( bool caseSensitive ), ( false ), 2, 3,
                "@brief Read in a string and place it on the string table.\n\n"
                "@param caseSensitive Whether the string table keeps the letter case apart\n"
                "@return The string read\n")
{
   if (!object->getStream())
      return String();
   // Reads the same short string form as readString, but the text passes through the global string
   // table.
   StringTableEntry text = object->getStream()->readInternedString(caseSensitive);
   // Guards the String constructor against a null entry.
   return String(text ? text : "");
}

DefineSimMethod(StreamObject, readString, String, (), , 0, 0,
                "@brief Read a string up to a maximum of 256 characters\n\n"
                "@return The string read, as writeString() writes it\n")
{
   return object->readString();
}

DefineSimMethod(StreamObject, readLongString, String, ( S32 maxLength ), , 3, 3,
                "@brief Read in a string up to the given maximum number of characters.\n\n"
                "@param maxLength The longest string accepted; a longer one reads as \"\" and sets the "
                "status to IOError\n"
                "@return The string read, as writeLongString() writes it\n")
{
   // A negative limit is handled inside the method, which answers "" and sets IOError.
   return object->readLongString(maxLength);
}

DefineSimMethod(StreamObject, writeLongString, void, ( S32 maxLength, const char* string ), , 4, 4,
                "@brief Write out a string up to the maximum number of characters.\n\n"
                "@param maxLength The most characters written\n"
                "@param string The string\n")
{
   // A negative limit becomes a huge unsigned one here, so the whole text is written. The reader
   // must allow at least the length written, or readLongString refuses the text.
   if (object->getStream())
      object->getStream()->writeLongString(U32(maxLength), string);
}

DefineSimMethod(StreamObject, writeString, void, ( const char* string, S32 maxLength ), ( 256 ), 3, 4,
                "@brief Write out a string with a default maximum length of 256 characters.\n\n"
                "@param string The string\n"
                "@param maxLength The most characters written; its length travels in one byte, so at "
                "most 255 characters are written whatever the limit\n")
{
   // The default of 256 is lowered to 255 by the stream, so a text of 300 characters is stored as
   // its first 255. A negative limit acts the same way.
   if (object->getStream())
      object->getStream()->writeShortString(string, maxLength);
}

DefineSimMethod(StreamObject, copyFrom, bool, (SimObject* other), , 3, 3,
                "@brief Copy from another StreamObject into this StreamObject\n\n"
                "Everything from the other stream's position to its end is written here.\n\n"
                "@param other The StreamObject to copy from\n"
                "@return True when everything was copied\n")
{
   // False also covers a missing or unsuitable source object; bytes written before a failure stay
   // in this stream.
   return object->copyFrom(other);
}

DefineSimMethod(StreamObject, copyRawDataFrom, bool, (SimObject* other), , 3, 3,
                "@brief Read in a string of data from another StreamObject and write it into this "
                "StreamObject\n\n"
                "The data is a byte block as streams store one: its size, then its bytes; only the bytes "
                "are written here.\n\n"
                "@param other The StreamObject to read from\n"
                "@return True when the block was read and written\n")
{
   return object->copyRawDataFrom(other);
}

DefineSimMethod(FileStreamObject, open, bool, (const char* filename, const char* openMode), , 4, 4,
                "@brief Open a file for reading, writing, reading and writing, or appending\n\n"
                "Read opens an existing file; Write makes the file or empties it; ReadWrite keeps what "
                "the file holds and starts at its beginning; WriteAppend keeps it and writes at its "
                "end. The mode names may be written in any case.\n\n"
                "@param filename Path and name of the file\n"
                "@param openMode One of \"Read\", \"Write\", \"ReadWrite\" or \"WriteAppend\"\n"
                "@return True when the file was opened\n")
{
   return object->open(filename, openMode);
}

DefineSimMethod(FileStreamObject, close, void, (), , 0, 0,
                "@brief Close the file. You can no longer read or write to it unless you open it again.\n")
{
   // The object itself remains, and open may be called on it again.
   object->close();
}
// clang-format on
