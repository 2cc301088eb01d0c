#pragma once

// FileObject: the script object for text files. Opened for reading, it holds the whole file in
// memory and hands it out line by line (lines end in CR LF, LF or a lone CR); opened for writing,
// it writes lines, bytes and objects as script text to the file. It can also deflate and inflate
// its in-memory copy. Other code uses it directly as well, for example to send a file's copy
// over a connection.

#include "console/simObject.h"
#include "core/util/str.h"

class FileStream;

class FileObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(FileObject);

   FileObject();
   ~FileObject() override;

   /// Reads the whole file (through the mount system, so archives count) into memory; false for
   /// a missing or empty file.
   bool openForRead(const char* fileName);
   /// Opens the file for writing. Without 'append' the new contents go into a file beside it
   /// that takes its place on close, so a write that fails leaves the old file whole; with
   /// 'append' they are written at its end.
   bool openForWrite(const char* fileName, bool append = false);
   /// Finishes the file being written and forgets the in-memory copy. False when something written
   /// did not reach the file (an error line says so once).
   bool close();

   /// The current line, read in place from the copy (valid until the next open or close); the
   /// empty text at the end or with nothing open.
   const char* readLine();
   /// Copies the current line, at most size - 1 characters, without moving on.
   void peekLine(char* buffer, U32 size);
   bool isEOF() const { return mPosition >= mSize; }

   /// Writes the text and CR LF; nothing unless open for writing. The writes answer false when not
   /// open for writing or once a write to the file has failed.
   bool writeLine(const char* text);
   bool writeBytes(U32 count, const void* bytes);
   /// Writes 'prepend' (CR LF when null), then the object as script text.
   bool writeObject(SimObject* object, const char* prepend);

   /// Replaces the copy with its raw deflate form; the position is kept.
   void compress();
   /// Replaces the copy with its inflated form of 'uncompressedSize' bytes; the position is kept.
   /// Data that does not inflate to that size leaves the copy as it was (false, console error).
   bool decompress(U32 uncompressedSize);

   /// The in-memory copy; a 0 byte always follows its bytes.
   const U8* buffer() const { return mBuffer; }
   U32 bufferSize() const { return mSize; }
   U32 position() const { return mPosition; }

private:
   /// Takes 'block' (from new[], with a 0 byte after its 'size' bytes) as the new copy; the
   /// position stays.
   void adoptBuffer(U8* block, U32 size);
   /// Takes note of the stream's state after a write: the first failure prints an error line.
   bool noteWrite();

   U8* mBuffer = nullptr;
   U32 mSize = 0;
   U32 mPosition = 0;
   FileStream* mStream = nullptr;
   /// The file being written, as the script named it, and whether a write to it failed.
   String mWriteName;
   bool mWriteFailed = false;
};

ENGINE_EXPORT_FULL_DOCS(FileObject);
