#pragma once

// SimJSONDocument: a script object holding one JSON value tree (Jansson values), built by parsing
// text, loading a file or adding members, and written back as compact JSON. Scripts walk the tree
// with an element stack whose first entry is the root and whose last entry is the current element.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

struct json_t;

class SimJSONDocument : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimJSONDocument);

   SimJSONDocument();
   ~SimJSONDocument() override;

   // --- the whole document -----------------------------------------------------------------------
   /// Replaces the document by the parsed text (a UTF-8 byte-order mark is skipped); the root must
   /// be an object.
   bool parse(const char* text);
   /// Replaces the document by the parsed contents of a file (through the mount system).
   bool loadFile(const char* fileName);
   bool saveFile(const char* fileName);
   /// The document as compact JSON; empty without a document.
   String getString() const;
   void reset();

   // --- building and walking ---------------------------------------------------------------------
   /// Adds an empty object (array) as member 'key' of the current object, or, with a null key, as
   /// the root of an empty document or the last element of the current array; then makes it current.
   bool addHash(const char* key);
   bool addArray(const char* key);
   bool pushHashValue(const char* key);
   bool pushArrayValue(U32 index);
   void popElement();

   // --- the current element ----------------------------------------------------------------------
   const char* getElementType() const;
   String getElementValue() const;
   bool getElementBool() const;
   F32 getElementNumber() const;
   /// The size of the current array; 0 for any other element and without a document.
   S32 getArraySize() const;

   // --- members of the current object ------------------------------------------------------------
   bool hashKeyExists(const char* key) const;
   String getHashKey(const char* key) const;
   bool getHashKeyBool(const char* key) const;
   F32 getHashKeyNumber(const char* key) const;
   void setHashKey(const char* key, const char* value);
   void setHashKeyBool(const char* key, bool value);
   void setHashKeyInteger(const char* key, S32 value);
   void setHashKeyNumber(const char* key, F32 value);
   void clearHashKey(const char* key);

private:
   json_t* current() const { return mStack.empty() ? nullptr : mStack.last(); }
   /// The current element when it is an object, else null.
   json_t* currentObject() const;
   json_t* member(const char* key) const;
   bool addContainer(const char* method, const char* key, json_t* container);
   /// Sets member 'key' of the current object, taking over the value's reference. A null value is
   /// one the library refused: 'refusal' says why in the error line of 'method'.
   void setMember(const char* method, const char* key, json_t* value, const char* refusal);

   json_t* mRoot = nullptr;
   Vector<json_t*> mStack;
};
