#pragma once

// RequestPartyBuffer: where the responses of web requests land for scripts: the body, the header
// lines and a table of the headers by name. While a request writes into it the buffer is in use:
// its text reads empty and it cannot be changed.

#include "console/simObject.h"
#include "core/util/str.h"
#include "social/requestResponseStreams.h"

#include <functional>
#include <unordered_map>

class RequestPartyBuffer : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RequestPartyBuffer);

   /// Called with each header line's name (as it stands, before the first ':') and its value
   /// (trimmed).
   typedef std::function<void(const String& name, const String& value)> HeaderVisitor;

   RequestPartyBuffer();

   /// Marks the buffer in use and answers its streams for a request to write into; null (and a
   /// warning) when it is in use already.
   RequestResponseStreams* lock();
   bool isInUse() const { return mStreams->isLocked(); }
   RequestResponseStreams* streams() const { return mStreams.ptr(); }

   /// The body text; empty while in use. A body holding a zero byte is binary: the bytes before
   /// it are returned, and the first read of such a body warns that it is binary.
   const char* getString() const;
   /// Replaces the body (and drops the header lines) unless in use.
   void setString(const char* text);
   /// Empties body and header lines unless in use; the header table stays.
   void reset();
   /// Rebuilds the header table from the header lines; the first occurrence of a name wins.
   void parseHeaders();
   /// The value of the header of that name in any letter case; empty when absent.
   const char* getHeader(const char* name) const;
   void printHeaders() const;
   StringTableEntry getMimeType() const { return mMimeType; }
   void setMimeType(const char* type);

   /// Walks zero-terminated header lines (the first 'size' bytes of 'lines'); lines without ':'
   /// (status lines, the empty line ending a block) are skipped.
   static void forEachHeader(const char* lines, U32 size, const HeaderVisitor& visit);

private:
   ThreadSafeRef<RequestResponseStreams> mStreams;
   StringTableEntry mMimeType;
   std::unordered_map<StringTableEntry, String> mHeaderTable;
   /// The table's names in the order they were entered, for printing.
   Vector<StringTableEntry> mHeaderOrder;
   /// The binary body in the buffer has been warned about.
   mutable bool mBinaryWarned = false;
};

ENGINE_EXPORT_FULL_DOCS(RequestPartyBuffer);
