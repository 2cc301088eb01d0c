#pragma once

// RequestFormBuilder: the body of a web POST as scripts build it: either form fields (texts and
// files, sent as a multipart form), or exactly one raw-data or file-content body.

#include "console/simObject.h"
#include "social/requestParty.h"

class RequestFormBuilder : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RequestFormBuilder);

   /// Both are ignored while the builder holds a raw-data or file-content body.
   void addString(const char* name, const char* value);
   void addFile(const char* name, const char* path, const char* contentType);
   /// Empties the builder, then holds the data as the whole body.
   void setData(const char* data, const char* contentType);
   /// Empties the builder, then holds the file's contents as the whole body.
   void setFileData(const char* path, const char* contentType);
   void reset() { mEntries.clear(); }

   const Vector<RequestFormEntry>& entries() const { return mEntries; }

private:
   bool holdsWholeBody() const;
   void add(U32 kind, const char* name, const char* data, const char* contentType);

   Vector<RequestFormEntry> mEntries;
};

ENGINE_EXPORT_FULL_DOCS(RequestFormBuilder);
