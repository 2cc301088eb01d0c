#pragma once

// StreamObject shows a Stream to scripts: the typed string forms, text lines and positioning of
// the stream layer. It does not own its stream and is made by other code around one (the zip
// object hands out member streams this way), so scripts cannot create one with new.
// FileStreamObject owns a FileStream that scripts open and close by mode name.

#include "console/simObject.h"
#include "core/stream/fileStream.h"

class StreamObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(StreamObject);

   StreamObject() = default;
   explicit StreamObject(Stream* stream) : mStream(stream) {}

   /// Refused without a stream: the object is made by code that has one.
   bool onAdd() override;

   Stream* getStream() const { return mStream; }
   void setStream(Stream* stream) { mStream = stream; }

   /// "Ok", "IOError", "EOS", "IllegalCall", "Closed", "UnknownError" or "Invalid"; "" without a
   /// stream.
   const char* statusText() const;
   /// True at the end of the stream, and without a stream.
   bool atEnd() const;
   /// A line of at most 255 characters.
   String readLine();
   /// A short string (at most 255 characters).
   String readString();
   /// A long string of at most 'maxLength' characters; empty with status IOError when the stored
   /// length is larger or 'maxLength' is negative.
   String readLongString(S32 maxLength);
   /// Copies the rest of the other object's stream into this one.
   bool copyFrom(SimObject* other);
   /// Reads a byte block from the other object's stream and writes its bytes into this one.
   bool copyRawDataFrom(SimObject* other);

protected:
   Stream* mStream = nullptr;

private:
   /// The stream of another StreamObject, or null.
   static Stream* streamOf(SimObject* other);
};

class FileStreamObject : public StreamObject
{
   typedef StreamObject Parent;

public:
   DECLARE_CONOBJECT(FileStreamObject);

   FileStreamObject() = default;
   ~FileStreamObject() override;

   /// Scripts create it empty and open it later.
   bool onAdd() override { return SimObject::onAdd(); }

   /// Opens the file in the mode named "read", "write", "readwrite" or "writeappend" (any case);
   /// a file opened "writeappend" is written at its end.
   bool open(const char* fileName, const char* modeName);
   void close();

private:
   FileStream mFileStream;
};

ENGINE_EXPORT_FULL_DOCS(StreamObject);
ENGINE_EXPORT_FULL_DOCS(FileStreamObject);
