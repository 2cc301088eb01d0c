#pragma once

// PersistenceManager: writes changed objects back into the script files that declared them without
// rewriting the rest of those files. Scripts flag objects as dirty (each with its file) and fields
// for removal, then save. Saving reads the file into a buffer of lines, finds every object
// declaration with the tokenizer and edits only the declarations concerned: changed field values
// are replaced in place, fields are removed or appended, objects the file lacks are appended as new
// declarations. Every other line is written back byte for byte (line ends become CR LF).
//
// Positions recorded while parsing are 0-based lines and byte columns into the line buffer; every
// edit moves the positions behind it so that they keep designating the same text for the rest of
// the pass. Field values are written as escaped script strings, so no stored text can become code
// or break the file. A file is replaced through a temporary file only once it was written whole.
// Main thread only; one file is open at a time.

#include "console/simObject.h"
#include "core/tokenizer.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class PersistenceManager : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(PersistenceManager);

   struct DirtyEntry
   {
      SimObjectPtr<SimObject> object;
      StringTableEntry fileName = nullptr;
   };

   struct FieldRemoval
   {
      SimObjectPtr<SimObject> object;
      /// Without its "[n]"; compared ignoring case.
      StringTableEntry fieldName = nullptr;
      U32 arrayIndex = 0;
   };

   /// One field assignment in a declaration's body.
   struct DeclaredField
   {
      StringTableEntry name = nullptr;
      /// The value as written (escapes left as they are); quoted tokens without their quotes.
      String value;
      U32 arrayIndex = 0;
      S32 startLine = -1;
      S32 startColumn = -1;
      /// The closing quote of a quoted value, else the ';'.
      S32 endLine = -1;
      S32 endColumn = -1;
      /// The first character of the value (inside the quotes when quoted).
      S32 valueLine = -1;
      S32 valueColumn = -1;
      /// The ';' that ends the assignment; -1 when it has none.
      S32 semicolonLine = -1;
      S32 semicolonColumn = -1;
      /// The value's first and last tokens are quoted; the value is one quoted string.
      bool valueQuoted = false;
      bool endQuoted = false;
      bool singleQuoted = false;
   };

   /// One object declaration of the file.
   struct DeclaredObject
   {
      /// "" for an unnamed declaration.
      StringTableEntry name = nullptr;
      StringTableEntry className = nullptr;
      /// The enclosing declaration, or null.
      DeclaredObject* parent = nullptr;
      SimObjectPtr<SimObject> object;
      /// Where the name starts; for "()" where the ')' stands.
      S32 nameLine = -1;
      S32 nameColumn = -1;
      /// The name is written as a quoted string (its column is inside the quotes).
      bool nameQuoted = false;
      S32 startLine = -1;
      S32 startColumn = -1;
      /// The final ';'.
      S32 endLine = -1;
      S32 endColumn = -1;
      /// The '}' that closes the body; -1 without a body.
      S32 closeLine = -1;
      S32 closeColumn = -1;
      bool hasBody = true;
      bool updated = false;
      Vector<DeclaredField> fields;
   };

   PersistenceManager();
   ~PersistenceManager() override;

   // --- the dirty list ------------------------------------------------------------------------------------
   /// Flags the object as belonging to 'fileName' (or to its recorded file); false when neither is
   /// known.
   bool setDirty(SimObject* object, const char* fileName = nullptr);
   void removeDirty(SimObject* object);
   bool isDirty(SimObject* object) const;
   /// Flags a field ("name" or "name[index]") of the object for removal from its declaration.
   void addRemoveField(SimObject* object, const char* fieldText);
   void clearAll();
   void listDirty() const;
   const Vector<DirtyEntry>& dirtyObjects() const { return mDirtyObjects; }

   // --- saving --------------------------------------------------------------------------------------------
   /// Saves every dirty object into its file. False when a file could not be read or written; the
   /// entries of those files stay dirty.
   bool saveDirty();
   /// Saves one dirty object; false (the entry kept) when its file could not be read or written.
   bool saveDirtyObject(SimObject* object);
   /// Removes the object's declaration from 'fileName' (or its recorded file).
   void removeObjectFromFile(SimObject* object, const char* fileName = nullptr);
   /// Deletes every object that the file declares by name; the file stays as it is.
   void deleteObjectsFromFile(const char* fileName);

private:
   // --- reading and parsing (persistenceManager.cpp) ---
   bool readFile(const char* path);
   bool scanFile(const char* path);
   void parseObject();
   void parseField();
   void closeDeclaration();
   void dropDeclaration();
   DeclaredObject* findDeclaration(SimObject* object, DeclaredObject* parent);
   void releaseFile();
   /// Advances crossing lines; false at the end of the text or after a tokenizer error.
   bool advance();
   bool regress();
   bool atSyntax(const char* token) const;
   bool atKeyword() const;
   S32 tokenLine() const { return S32(mTokenizer.currentLine()); }
   S32 tokenColumn() const { return S32(mTokenizer.currentColumn()); }
   bool hasFieldRemoval(SimObject* object, StringTableEntry name, U32 index) const;
   /// A value as scripts read it: the escape sequences of the file replaced.
   static String unescapedValue(const String& value);

   // --- rewriting (persistenceManager.cpp, the writing half) ---
   void rewriteObject(SimObject* object, DeclaredObject* parent);
   void updateStaticFields(SimObject* object, SimObject* defaultObject, DeclaredObject* declaration,
                           Vector<String>& newLines);
   void updateDynamicFields(SimObject* object, DeclaredObject* declaration, Vector<String>& newLines);
   void updateName(SimObject* object, DeclaredObject* declaration);
   void insertFieldsInto(DeclaredObject* declaration, const Vector<String>& newLines);
   void removeVanishedMembers(DeclaredObject* declaration);
   DeclaredObject* appendDeclaration(SimObject* object, const Vector<String>& newLines, S32 at,
                                     DeclaredObject* parent);
   /// Where new lines go inside a declaration's body: gives a body-less declaration a body and puts
   /// a closing "}" that shares its line with other text on a line of its own.
   S32 closingLine(DeclaredObject* declaration);
   void ensureBody(DeclaredObject* declaration);
   U32 insertFieldLines(const Vector<String>& lines, S32 at, const String& indent);
   String declarationIndent(const DeclaredObject* declaration) const;
   /// Puts the escaped text in place of the field's value; a value spread over lines is erased and
   /// written anew as 'line'.
   void writeFieldValue(DeclaredObject* declaration, U32 fieldIndex, const String& text, const String& line,
                        Vector<String>& newLines);

   // --- buffer edits ---
   void replaceText(S32 line, S32 column, S32 length, const String& text, bool quote);
   void eraseText(S32 firstLine, S32 lastLine, S32 firstColumn, S32 lastColumn, bool dropBlank);
   void eraseField(DeclaredObject* declaration, U32 fieldIndex);
   void eraseDeclaration(DeclaredObject* declaration);
   /// Erases the declaration when it is in the buffer and frees it with everything nested in it.
   void discardDeclaration(DeclaredObject* declaration, bool erase);
   void insertLine(S32 at, const String& text);
   void deleteLine(S32 line);
   /// Cuts the line at the column; 'prefix' and the rest become the next line, its positions going
   /// with it.
   void splitLine(S32 line, S32 column, const String& prefix);
   void shiftLines(S32 line, S32 delta);
   void shiftColumns(S32 line, S32 column, S32 delta);
   bool flushFile();
   bool writeBuffer(const char* path) const;

   Tokenizer mTokenizer;
   Vector<DirtyEntry> mDirtyObjects;
   Vector<FieldRemoval> mRemoveFields;
   DeclaredObject* mCurrentObject = nullptr;
   Vector<DeclaredObject*> mObjectStack;
   Vector<String> mLineBuffer;
   Vector<DeclaredObject*> mObjectBuffer;
   /// The open file; null while none is open.
   StringTableEntry mCurrentFile = nullptr;
   /// Set when the tokenizer reported malformed quoting during the current scan.
   bool mScanFailed = false;
};
