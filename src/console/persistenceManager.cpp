// The persistence manager's dirty list, the reading and parsing of script files into declarations,
// and its script interface. The rewriting of declarations and the writing of the file are in
// persistenceRewrite.cpp.

#include "console/persistenceManager.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/scriptLexer.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "platform/moduleApi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps a list of changed objects, each with the script file it is to be saved in, and parses such
// a file so that single declarations in it can be rewritten in place. A save runs in a fixed
// order: scanFile buffers the lines and turns the tokens into declarations, findDeclaration pairs
// a live object with one of them, rewriteObject changes it, and flushFile writes the result. The
// lines, declarations, tokenizer and mCurrentFile describe one open file at a time, and
// releaseFile drops them together, while the dirty list and the field removals outlive it. The
// console methods at the end resolve object names before they call the manager.
IMPLEMENT_CONOBJECT(PersistenceManager);
SIM_REF_TYPE(PersistenceManager);
DefineSimCreateExport(PersistenceManager);

ConsoleDocClass(PersistenceManager,
                "@brief this class manages updating SimObjects in the file they were created in "
                "non-destructively (mostly aimed at datablocks and materials).\n\n"
                "Basic scripting interface:\n\n"
                "- Creation: new PersistenceManager(FooManager);\n"
                "- Flag objects as dirty: FooManager.setDirty(<object name or id>);\n"
                "- Remove objects from dirty list: FooManager.removeDirty(<object name or id>);\n"
                "- List all currently dirty objects: FooManager.listDirty();\n"
                "- Check to see if an object is dirty: FooManager.isDirty(<object name or id>);\n"
                "- Save dirty objects to their files: FooManager.saveDirty();\n\n"
                "@note Dirty objects don't update their files until saveDirty() is called so you can "
                "change their properties after you flag them as dirty\n\n"
                "@note Currently only used by editors, not intended for actual game development\n\n"
                "@ingroup Console\n"
                "@ingroup Editors\n"
                "@internal");

namespace
{
using GlobalIntern::intern;

/// Malformed quoting in a scanned file is reported, and fails the scan, instead of stopping the
/// process.
void reportTokenizerError(const char* message)
{
   // The message goes in as an argument, so a percent sign quoted from the scanned file is not
   // taken as a format.
   Con::errorPrintf("%s", message);
}

/// The array index of a field text "name[index]": the name before the last '[' and the index
/// (0 when missing, unreadable or negative). False when the text ends in ']' without any '['.
bool splitArrayIndex(const char* text, String& name, U32& index)
{
   // The whole text is the default name and stays so on every early return. "items[3]" gives
   // "items" and 3, "items[-1]" and "items[x]" give "items" and 0, and plain "items" passes
   // through with index 0.
   name = text;
   index = 0;
   const size_t length = std::strlen(text);
   // The shortest text with a name and an index is four characters, as in "a[1]", so anything
   // shorter is taken as a bare name.
   if (length <= 3 || text[length - 1] != ']')
      return true;
   // The last bracket counts: "a[1][2]" splits into "a[1]" and 2.
   const char* open = std::strrchr(text, '[');
   if (!open)
      return false;
   S32 value = 0;
   if (std::sscanf(open, "[%d]", &value) == 1 && value >= 0)
      index = U32(value);
   name = String(text, open);
   return true;
}

void describeObject(SimObject* object, String& text)
{
   // A named object reads like "Material Brick (1042)", an unnamed one like "Material (1042)".
   text =
       object->getName() && *object->getName()
           ? String::formatted("%s %s (%d)", object->getClassName(), object->getName(), S32(object->getId()))
           : String::formatted("%s (%d)", object->getClassName(), S32(object->getId()));
}

/// "Unable to open" errors of the save operations: the file, then the object's class, name and id.
void reportUnableToOpen(const char* operation, const char* fileName, SimObject* object)
{
   String description;
   describeObject(object, description);
   Con::errorPrintf("PersistenceManager::%s(): Unable to open %s to save %s", operation, fileName,
                    description.chars());
}
} // namespace

KORVEX_MODULE_API PersistenceManager::PersistenceManager()
{
   // Only capacity is set aside here. The buffer starts with no lines and grows past 2048 when a
   // file is longer.
   mLineBuffer.reserve(2048);
   setForceLinkName(true);
}

PersistenceManager::~PersistenceManager()
{
   // The declarations are held by raw pointers, so they have to be freed explicitly through
   // releaseFile, which clearAll calls.
   clearAll();
}

// --- the dirty list
// ------------------------------------------------------------------------------------------

KORVEX_MODULE_API bool PersistenceManager::setDirty(SimObject* object, const char* fileName)
{
   // An object has at most one entry: a second call finds the existing one and can only change its
   // file. removeDirty relies on this when it stops at the first match.
   DirtyEntry* entry = nullptr;
   for (DirtyEntry& candidate : mDirtyObjects)
      if (candidate.object.get() == object)
      {
         entry = &candidate;
         break;
      }

   // Zeroed so that a missing or empty file name leaves an empty text, which the tests below read
   // as "no file given".
   char expanded[4096] = {};
   if (fileName && *fileName)
      Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName);
   // An object already on the list keeps the file chosen earlier when no new one is given, rather
   // than falling back to its own file.
   if (!expanded[0] && entry)
      return true;
   // An explicit file wins over the one the object reports. With neither, the object is refused
   // and the list stays unchanged.
   const char* name = expanded[0] ? expanded : object->getFileName();
   if (!name || !*name)
   {
      if (object->getName() && *object->getName())
         Con::errorPrintf(
             "PersistenceManager::setDirty() - SimObject %s has no file name associated with it - "
             "can not save",
             object->getName());
      else
         Con::errorPrintf(
             "PersistenceManager::setDirty() - SimObject %d has no file name associated with it - "
             "can not save",
             S32(object->getId()));
      return false;
   }
   if (!entry)
   {
      // The pointer is taken after the push, since growing the vector may move its elements.
      mDirtyObjects.push_back(DirtyEntry());
      entry = &mDirtyObjects.last();
      entry->object = object;
   }
   // Interning keeps the text alive after the local buffer is gone, and lets saveDirty compare
   // names by pointer first.
   entry->fileName = intern(name);
   return true;
}

void PersistenceManager::removeDirty(SimObject* object)
{
   // Pending field removals go together with the dirty entry, so a later save of the same object
   // starts without them.
   for (U32 i = 0; i < mDirtyObjects.size(); i++)
      if (mDirtyObjects[i].object.get() == object)
      {
         mDirtyObjects.erase(i);
         break;
      }
   // An object can have several removals, so the loop does not stop at a match. It runs backward
   // so that erasing an element cannot make it skip one.
   for (U32 i = mRemoveFields.size(); i > 0; i--)
      if (mRemoveFields[i - 1].object.get() == object)
         mRemoveFields.erase(i - 1);
}

bool PersistenceManager::isDirty(SimObject* object) const
{
   for (const DirtyEntry& entry : mDirtyObjects)
      if (entry.object.get() == object)
         return true;
   return false;
}

void PersistenceManager::addRemoveField(SimObject* object, const char* fieldText)
{
   // Registering a removal does not mark the object dirty. If it has no dirty entry,
   // saveDirtyObject writes nothing and its closing removeDirty discards the removal.
   String name;
   U32 index = 0;
   if (!splitArrayIndex(fieldText, name, index))
      Con::errorPrintf("PersistenceManager::addRemoveField() - error parsing array position - "
                       "                      was expecting a '[' character");
   StringTableEntry fieldName = intern(name.chars());
   // A field and index pair is listed once per object. The check ignores case, so "Color" and
   // "color[0]" are the same removal.
   if (hasFieldRemoval(object, fieldName, index))
      return;
   mRemoveFields.push_back(FieldRemoval());
   mRemoveFields.last().object = object;
   mRemoveFields.last().fieldName = fieldName;
   mRemoveFields.last().arrayIndex = index;
}

bool PersistenceManager::hasFieldRemoval(SimObject* object, StringTableEntry name, U32 index) const
{
   for (const FieldRemoval& removal : mRemoveFields)
      if (removal.object.get() == object && removal.arrayIndex == index &&
          compareTextNoCase(removal.fieldName, name) == 0)
         return true;
   return false;
}

void PersistenceManager::clearAll()
{
   // Nothing is written: unsaved rewrites in the buffers are lost along with the dirty marks and
   // the field removals.
   releaseFile();
   mDirtyObjects.clear();
   mRemoveFields.clear();
}

void PersistenceManager::listDirty() const
{
   for (const DirtyEntry& entry : mDirtyObjects)
   {
      // The reference can be null while its entry is still listed. Such entries are skipped here
      // and erased at the start of saveDirty.
      SimObject* object = entry.object.get();
      if (!object)
         continue;
      const char* group = dynamic_cast<SimSet*>(object) ? "(g)" : "";
      if (object->getName() && *object->getName())
         Con::normalPrintf("   %d,\"%s\": %s %s %s", S32(object->getId()), object->getName(),
                           object->getClassName(), entry.fileName, group);
      else
         Con::normalPrintf("   %d: %s %s, %s", S32(object->getId()), object->getClassName(), entry.fileName,
                           group);
   }
}

// --- saving
// --------------------------------------------------------------------------------------------------

KORVEX_MODULE_API bool PersistenceManager::saveDirty()
{
   // Entries without an object must go first, because the sort and the rewriting below dereference
   // the object.
   for (U32 i = mDirtyObjects.size(); i > 0; i--)
      if (!mDirtyObjects[i - 1].object.get())
         mDirtyObjects.erase(i - 1);

   // One pass per file; within a file, members (whose declarations end first) before their groups.
   std::stable_sort(mDirtyObjects.begin(), mDirtyObjects.end(),
                    [](const DirtyEntry& a, const DirtyEntry& b)
                    {
                       // Names with the same pointer are the same text, so only differing pointers
                       // need the compare. Sorting by file puts the entries of one file side by
                       // side, which the grouping in the loop below depends on.
                       if (a.fileName != b.fileName)
                          return compareTextNoCase(a.fileName, b.fileName) < 0;
                       return a.object->getDeclarationLine() < b.object->getDeclarationLine();
                    });

   // Entries whose file could not be read or written stay dirty.
   Vector<bool> failed;
   // Runs parallel to mDirtyObjects by index, so the list must not gain, lose or reorder entries
   // until the results are evaluated below.
   failed.setSize(mDirtyObjects.size());
   std::fill(failed.begin(), failed.end(), false);
   U32 fileStart = 0;
   // Writes the open file and, on failure, marks the entries from fileStart up to but not
   // including 'end'. With entries 0 to 2 in one file and 3 to 4 in the next, the call at i = 3
   // covers 0 to 2 and the call after the loop covers 3 to 4.
   auto flushOpenFile = [&](U32 end)
   {
      if (mCurrentFile && !flushFile())
         std::fill(failed.begin() + fileStart, failed.begin() + end, true);
   };
   for (U32 i = 0; i < mDirtyObjects.size(); i++)
   {
      SimObject* object = mDirtyObjects[i].object.get();
      const char* fileName = mDirtyObjects[i].fileName;
      if (!mCurrentFile || compareTextNoCase(mCurrentFile, fileName) != 0)
      {
         // The previous file must be written before scanFile, which begins by releasing its lines
         // and declarations.
         flushOpenFile(i);
         fileStart = i;
         if (!scanFile(fileName))
         {
            reportUnableToOpen("saveDirty", fileName, object);
            failed[i] = true;
            continue;
         }
      }
      rewriteObject(object, nullptr);
   }
   // No further entry follows to trigger the flush of the last file, so it is done here.
   flushOpenFile(mDirtyObjects.size());

   bool allSaved = true;
   // Backward, so that removing an entry leaves the lower indexes matched with 'failed'. Failed
   // entries keep both their dirty mark and their field removals for another attempt.
   for (U32 i = mDirtyObjects.size(); i > 0; i--)
   {
      if (failed[i - 1])
      {
         allSaved = false;
         continue;
      }
      removeDirty(mDirtyObjects[i - 1].object.get());
   }
   releaseFile();
   return allSaved;
}

bool PersistenceManager::saveDirtyObject(SimObject* object)
{
   // An object that is not on the list counts as saved: no file is touched and the result is true.
   // When reading or writing fails, the entry stays on the list.
   const DirtyEntry* entry = nullptr;
   for (const DirtyEntry& candidate : mDirtyObjects)
      if (candidate.object.get() == object)
      {
         entry = &candidate;
         break;
      }
   if (entry)
   {
      if (!scanFile(entry->fileName))
      {
         reportUnableToOpen("saveDirtyObject", entry->fileName, object);
         return false;
      }
      rewriteObject(object, nullptr);
      if (!flushFile())
         return false;
   }
   removeDirty(object);
   return true;
}

void PersistenceManager::removeObjectFromFile(SimObject* object, const char* fileName)
{
   // Scanning would release the file already open, together with changes not yet written, so the
   // call is refused before anything is touched.
   if (mCurrentFile)
   {
      Con::errorPrintf("PersistenceManager::removeObjectFromFile(): Can't remove an object from a "
                       "                  file while another is currently opened");
      return;
   }
   // The object's own file is the default, and a given file name replaces it after expansion.
   StringTableEntry path = object->getFileName();
   if (fileName && *fileName)
   {
      char expanded[1024] = {};
      Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName);
      path = intern(expanded);
   }
   String description;
   describeObject(object, description);
   // The three outcomes are kept apart in the messages: a file that could not be scanned, a
   // scanned file without the declaration, and no file name at all.
   if (path && *path && scanFile(path))
   {
      if (DeclaredObject* declaration = findDeclaration(object, nullptr))
      {
         discardDeclaration(declaration, true);
         flushFile();
      }
      else
         Con::errorPrintf("PersistenceManager::removeObjectFromFile(): Unable to find %s in %s",
                          description.chars(), path);
   }
   else if (path && *path)
      Con::errorPrintf("PersistenceManager::removeObjectFromFile(): Unable to open %s to save %s", path,
                       description.chars());
   else
      Con::errorPrintf("PersistenceManager::removeObjectFromFile(): File was null trying to save %s",
                       description.chars());
   // Clears the whole dirty list and all field removals, not just those of this object. Marks on
   // other objects are gone after this call, whether or not the declaration was found.
   clearAll();
}

void PersistenceManager::deleteObjectsFromFile(const char* fileName)
{
   // Deletes the live objects that the file's declarations name. The file is only read, never
   // flushed, so its text stays as it is.
   if (mCurrentFile)
   {
      Con::errorPrintf("PersistenceManager::deleteObjectsFromFile(): Cannot process while file while another "
                       "is currently open.");
      return;
   }
   char expanded[1024] = {};
   Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName);
   // A file that does not exist scans as an empty one, so it deletes nothing and still reaches
   // clearAll.
   if (!scanFile(intern(expanded)))
      return;
   // Names are looked up one at a time: deleting a group deletes its members with it.
   Vector<StringTableEntry> names;
   for (DeclaredObject* declaration : mObjectBuffer)
      names.push_back(declaration->name);
   for (StringTableEntry name : names)
   {
      // Unnamed declarations carry an empty name and are passed over. A member already deleted
      // with its group is no longer found by the lookup.
      SimObject* object = name && *name ? Sim::lookupObject(name) : nullptr;
      // The manager never deletes itself while it runs.
      if (object && object != this)
         object->deleteObject();
   }
   clearAll();
}

// --- reading and parsing
// -------------------------------------------------------------------------------------

bool PersistenceManager::readFile(const char* path)
{
   // Whatever was open before is dropped first, so a failed read below leaves no current file.
   releaseFile();
   if (!Korvex::FS::fileExists(Korvex::Path(path)))
   {
      // A missing file counts as an empty one: it becomes the current file with no lines, and
      // objects can be saved to a file that is yet to be created.
      mCurrentFile = intern(path);
      return true;
   }
   void* data = nullptr;
   U32 size = 0;
   // On success the buffer belongs to this method and is released with delete[] once the lines are
   // copied out.
   if (!Korvex::FS::readWholeFile(Korvex::Path(path), data, size))
   {
      Con::errorPrintf("PersistenceManager::readFile() - Failed to open %s", path);
      return false;
   }
   mCurrentFile = intern(path);
   // Lines break where the tokenizer breaks them (CR LF, LF CR, CR or LF), so that its line
   // numbers designate buffered lines. Long lines stay whole.
   const char* text = static_cast<const char*>(data);
   U32 lineStart = 0;
   for (U32 i = 0; i < size; i++)
   {
      if (text[i] != '\r' && text[i] != '\n')
         continue;
      mLineBuffer.push_back(String(text + lineStart, i - lineStart));
      // Two different break characters in a row are one break, two equal ones are two.
      // "a\r\nb\n\nc" therefore gives the four lines "a", "b", "" and "c".
      if (i + 1 < size && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != text[i])
         i++;
      lineStart = i + 1;
   }
   // Picks up a last line without a break. A file that ends in a break gets no extra empty line.
   if (lineStart < size)
      mLineBuffer.push_back(String(text + lineStart, size - lineStart));
   delete[] static_cast<char*>(data);
   return true;
}

bool PersistenceManager::scanFile(const char* path)
{
   // The file is read twice: here into the lines that get edited, and below by the tokenizer,
   // which supplies the positions in those lines.
   if (!readFile(path))
      return false;
   // Failing to open is acceptable only when the file does not exist, which readFile has already
   // treated as empty. For an existing file it fails the scan.
   if (!mTokenizer.openFile(path))
      return !Korvex::FS::fileExists(Korvex::Path(path));
   mTokenizer.reportErrorsTo(reportTokenizerError);
   // These characters are tokens of their own, which the parser relies on to find them without
   // surrounding spaces. Square brackets are left out, so "items[3]" arrives as one token for
   // splitArrayIndex.
   mTokenizer.setSingleTokens("(){};=:");
   // Only top-level keywords are met here, since parseObject consumes the nested declarations
   // itself. Other script text is stepped over token by token.
   while (advance())
      if (atKeyword())
         parseObject();
   // Declarations still open at the end of the input are closed from the innermost outward. They
   // never reached their ';', so no end position was recorded for them.
   while (mCurrentObject)
      closeDeclaration();
   if (mTokenizer.hadError())
   {
      // A file that was only partly understood must not be rewritten. Releasing it also clears
      // mCurrentFile, so saveDirty will not flush it.
      releaseFile();
      return false;
   }
   return true;
}

bool PersistenceManager::advance()
{
   mTokenizer.advanceToken(true);
   if (mTokenizer.hadError())
      return false;
   // Empty text alone does not mean the end of the input, because a quoted "" is a real token with
   // no characters.
   return mTokenizer.token()[0] != 0 || mTokenizer.tokenIsQuoted();
}

bool PersistenceManager::regress()
{
   return mTokenizer.regressToken(true) && !mTokenizer.hadError();
}

bool PersistenceManager::atSyntax(const char* token) const
{
   // A quoted ";" or "}" is part of a value and must not end a field or a declaration, so quoted
   // tokens never match.
   return !mTokenizer.tokenIsQuoted() && std::strcmp(mTokenizer.token(), token) == 0;
}

bool PersistenceManager::atKeyword() const
{
   // Quoted text is never a keyword.
   return !mTokenizer.tokenIsQuoted() &&
          (mTokenizer.tokenEqualsNoCase("new") || mTokenizer.tokenEqualsNoCase("singleton") ||
           mTokenizer.tokenEqualsNoCase("datablock"));
}

void PersistenceManager::parseObject()
{
   // Entered with the tokenizer on the keyword. A complete declaration leaves it on the closing
   // ';' and a dropped one on the token that did not fit, and the caller's loop carries on from
   // there.
   if (!atKeyword())
   {
      Con::errorPrintf(
          "PersistenceManager::parseObject() - handed a position that doesn't point to an object "
          "         creation keyword (new, singleton, datablock)");
      return;
   }
   // The stack holds the declarations around the current one, not the current one itself, so its
   // last element is the parent of the new declaration.
   if (mCurrentObject)
      mObjectStack.push_back(mCurrentObject);
   DeclaredObject* declaration = new DeclaredObject();
   mCurrentObject = declaration;
   declaration->parent = mObjectStack.empty() ? nullptr : mObjectStack.last();

   // A declaration assigned to a variable starts at that variable.
   if (regress() && atSyntax("="))
   {
      // For "%m = new Material(Brick)" the second step back lands on %m, whose position is
      // recorded. The two advances then return to the keyword, where the code below expects to be.
      regress();
      declaration->startLine = tokenLine();
      declaration->startColumn = tokenColumn();
      advance();
      advance();
   }
   else
   {
      advance();
      declaration->startLine = tokenLine();
      declaration->startColumn = tokenColumn();
   }

   if (!advance())
      return;
   declaration->className = intern(mTokenizer.token());
   advance();
   if (!atSyntax("("))
   {
      Con::errorPrintf(
          "PersistenceManager::parseObject() - badly formed object          declaration on line %d "
          "- was expecting a '(' character",
          tokenLine() + 1);
      // Dropped instead of closed, so that a half-read declaration never gets into mObjectBuffer,
      // where findDeclaration could match it. The enclosing declaration becomes current again.
      dropDeclaration();
      return;
   }
   advance();
   // Recorded before the test for ')', so without a name this is the position of the ')' itself.
   declaration->nameLine = tokenLine();
   declaration->nameColumn = tokenColumn();
   if (atSyntax(")"))
      declaration->name = intern("");
   else
   {
      declaration->name = intern(mTokenizer.token());
      declaration->nameQuoted = mTokenizer.tokenIsQuoted();
      advance();
      if (atSyntax(":"))
      {
         // In "new Material(Brick : Stone)" the first advance reaches Stone and the second the
         // ')'. The name after the colon is not recorded.
         advance();
         advance();
      }
      if (!atSyntax(")"))
      {
         Con::errorPrintf(
             "PersistenceManager::parseObject() - badly formed object             declaration on "
             "line %d - was expecting a ')' character",
             tokenLine() + 1);
         dropDeclaration();
         return;
      }
   }

   advance();
   if (atSyntax(";"))
   {
      // A declaration such as "new Material(Brick);" ends here, and hasBody tells it apart from
      // one with an empty pair of braces.
      declaration->endLine = tokenLine();
      declaration->endColumn = tokenColumn();
      declaration->hasBody = false;
      closeDeclaration();
      return;
   }
   if (!atSyntax("{"))
   {
      Con::errorPrintf(
          "PersistenceManager::parseObject() - badly formed object          declaration on line %d "
          "- was expecting a '{' character",
          tokenLine() + 1);
      dropDeclaration();
      return;
   }

   // Nested declarations and fields normally return on their own ';', which the advance at the
   // bottom of the loop steps over. Tokens that are neither, such as a field's name before its
   // '=', are passed by the same way.
   bool haveToken = advance();
   while (haveToken)
   {
      if (atKeyword())
         parseObject();
      else if (atSyntax("="))
         parseField();
      if (mTokenizer.hadError())
         return;
      if (atSyntax("}"))
      {
         // The brace and the ';' after it are recorded separately, since they may stand on
         // different lines. If the input ends before the ';', the declaration stays current and
         // scanFile closes it.
         declaration->closeLine = tokenLine();
         declaration->closeColumn = tokenColumn();
         haveToken = advance();
         if (haveToken && atSyntax(";"))
         {
            declaration->endLine = tokenLine();
            declaration->endColumn = tokenColumn();
            closeDeclaration();
            return;
         }
         // A '}' followed by anything else does not end the declaration; that token comes next.
         continue;
      }
      haveToken = advance();
   }
}

void PersistenceManager::parseField()
{
   // The token before the '=' is the field's name.
   const bool named = regress();
   // The parser notices a field only at its '=', so it steps back for the name. The text is copied
   // because the tokenizer moves on while the name is still needed.
   const String name(mTokenizer.token());
   const S32 nameLine = tokenLine();
   const S32 nameColumn = tokenColumn();
   // Back on the '=' before the early return below. In a body, "%m = new Material(Brick);" is thus
   // not swallowed as a value: the caller's next advance reaches 'new' and parses the declaration.
   advance();
   // Variables and other objects' fields are not fields of the declaration.
   if (!named || name.hasNoChars() || name.chars()[0] == '$' || name.chars()[0] == '%' ||
       name.findChar('.') >= 0)
      return;

   DeclaredField field;
   String baseName;
   if (!splitArrayIndex(name.chars(), baseName, field.arrayIndex))
      Con::errorPrintf("PersistenceManager::parseObject() - error parsing array position - "
                       "                        was expecting a '[' character");
   field.name = intern(baseName.chars(), true);
   field.startLine = nameLine;
   field.startColumn = nameColumn;

   if (!atSyntax("="))
   {
      Con::errorPrintf("PersistenceManager::parseObject() - somehow we aren't                                "
                       "pointing at the expected '=' character");
      mCurrentObject->fields.push_back(field);
      return;
   }

   bool haveToken = advance();
   field.valueLine = tokenLine();
   field.valueColumn = tokenColumn();
   // Together with endQuoted this tells which outer quotes stood in the file, because the value is
   // stored without them.
   field.valueQuoted = haveToken && mTokenizer.tokenIsQuoted();
   String value;
   U32 tokens = 0;
   bool lastQuoted = false;
   S32 lastLine = -1;
   S32 lastEnd = -1;
   while (haveToken && !atSyntax(";"))
   {
      const bool quoted = mTokenizer.tokenIsQuoted();
      // Restores the quotes between tokens but not the outermost ones. For the source text "x" @
      // %b the value grows from x to x" @ and then to x" @ %b, with valueQuoted true and endQuoted
      // false.
      if (tokens)
         value += lastQuoted ? "\" " : quoted ? " \"" : " ";
      value += mTokenizer.token();
      lastQuoted = quoted;
      lastLine = tokenLine();
      lastEnd = tokenColumn() + S32(std::strlen(mTokenizer.token()));
      tokens++;
      haveToken = advance();
   }
   field.value = value;
   // True only for a value that is one quoted text. A value like "x" @ "y" starts and ends with a
   // quote, yet has three tokens and is not singleQuoted.
   field.singleQuoted = tokens == 1 && lastQuoted;
   field.endQuoted = lastQuoted;
   // The loop above can also stop because the input ended. The field is still recorded then,
   // without a semicolon position.
   if (haveToken && atSyntax(";"))
   {
      field.semicolonLine = tokenLine();
      field.semicolonColumn = tokenColumn();
   }
   else
      Con::errorPrintf(
          "PersistenceManager::parseObject() - badly formed variable assignment on line %d - was "
          "expecting a ';' character",
          tokenLine() + 1);
   // A quoted value ends at its closing quote.
   field.endLine = lastQuoted ? lastLine : tokenLine();
   field.endColumn = lastQuoted ? lastEnd : tokenColumn();
   mCurrentObject->fields.push_back(field);
}

void PersistenceManager::closeDeclaration()
{
   DeclaredObject* declaration = mCurrentObject;
   // The interpreter records the 1-based line on which a declaration ends.
   if (declaration->endLine >= 0)
      declaration->object = Sim::findObjectByDeclaration(mCurrentFile, declaration->endLine + 1);
   // Members close before the declaration around them, so they come first in the buffer. The
   // object reference may be null here, and findDeclaration then falls back to names.
   mObjectBuffer.push_back(declaration);
   mCurrentObject = mObjectStack.empty() ? nullptr : mObjectStack.last();
   if (!mObjectStack.empty())
      mObjectStack.pop_back();
}

void PersistenceManager::dropDeclaration()
{
   // The parser drops a declaration only before reading its body, so no member in mObjectBuffer
   // can be left with a parent pointer to the deleted one.
   delete mCurrentObject;
   mCurrentObject = mObjectStack.empty() ? nullptr : mObjectStack.last();
   if (!mObjectStack.empty())
      mObjectStack.pop_back();
}

PersistenceManager::DeclaredObject* PersistenceManager::findDeclaration(SimObject* object,
                                                                        DeclaredObject* parent)
{
   // Tries three ways in order of certainty: the live object found by line, then the name, then
   // the internal name. A null object ends the recursion through the groups.
   if (!object)
      return nullptr;
   // The parent is the declaration of the object's group, found the same way. When the group is
   // not declared in this file the parent stays null, and only top-level declarations can match.
   if (!parent)
      parent = findDeclaration(object->getGroup(), nullptr);
   for (DeclaredObject* declaration : mObjectBuffer)
      if (declaration->object.get() == object && declaration->parent == parent)
         return declaration;
   // Needed when the lookup by line did not tie the declaration to this object. The same parent is
   // still required, so an equal name elsewhere in the file does not match.
   StringTableEntry name = object->getName();
   if (name && *name)
      for (DeclaredObject* declaration : mObjectBuffer)
         if (declaration->parent == parent && compareTextNoCase(declaration->name, name) == 0)
            return declaration;
   // Only the first internalName field of each declaration is considered. Its text is unescaped
   // before the compare, because the file holds it in script notation.
   StringTableEntry internalName = object->getInternalName();
   if (internalName && *internalName)
      for (DeclaredObject* declaration : mObjectBuffer)
         for (const DeclaredField& field : declaration->fields)
            if (std::strcmp(field.name, "internalName") == 0)
            {
               if (unescapedValue(field.value) == String(internalName))
                  return declaration;
               break;
            }
   return nullptr;
}

void PersistenceManager::releaseFile()
{
   // A declaration is in exactly one place at a time, as the current one, on the stack or in the
   // buffer, so the three deletions below never free one twice. The dirty list is not touched.
   mCurrentFile = nullptr;
   delete mCurrentObject;
   mCurrentObject = nullptr;
   for (DeclaredObject* declaration : mObjectStack)
      delete declaration;
   mObjectStack.clear();
   for (DeclaredObject* declaration : mObjectBuffer)
      delete declaration;
   mObjectBuffer.clear();
   mLineBuffer.clear();
   mTokenizer.reset();
}

String PersistenceManager::unescapedValue(const String& value)
{
   // Works on a copy because unescaping happens in place. The result is read up to its NUL, since
   // the string object keeps its old length when the text gets shorter.
   std::string text(value.chars());
   unescapeScriptString(text.data());
   return String(text.c_str());
}

// --- script interface
// ----------------------------------------------------------------------------------------

namespace
{
/// The object an argument names; null for the empty text, and null after the line
/// "<method>(): Invalid SimObject: <text>" for a text that names nothing.
SimObject* objectArgument(const char* method, const char* text)
{
   if (!text || !*text)
      return nullptr;
   SimObject* object = Sim::lookupObject(text);
   if (!object)
      Con::normalPrintf("%s(): Invalid SimObject: %s", method, text);
   return object;
}
} // namespace

// clang-format off
DefineSimConsoleMethod(PersistenceManager, setDirty, void, ( const char* objName, const char* fileName ), ( "" ),
                       3, 4, "")
{
   SimObject* dirty = objectArgument("setDirty", objName);
   if (!dirty)
      return;
   // The root group is refused here only; the manager's own setDirty does not test for it.
   if (dirty == Sim::rootGroup())
   {
      Con::errorPrintf("%s(): Cannot save RootGroup", "setDirty");
      return;
   }
   object->setDirty(dirty, fileName);
}

DefineSimConsoleMethod(PersistenceManager, removeDirty, void, ( const char* objName ), , 3, 3, "")
{
   if (SimObject* dirty = objectArgument("removeDirty", objName))
      object->removeDirty(dirty);
}

DefineSimConsoleMethod(PersistenceManager, isDirty, bool, ( const char* objName ), , 3, 3, "")
{
   SimObject* dirty = objectArgument("isDirty", objName);
   // False for an empty or unknown name as well as for an object that is not on the list.
   return dirty && object->isDirty(dirty);
}

DefineSimConsoleMethod(PersistenceManager, hasDirty, bool, (), , 2, 2, "")
{
   return !object->dirtyObjects().empty();
}

DefineSimConsoleMethod(PersistenceManager, getDirtyObjectCount, S32, (), , 2, 2, "")
{
   // Counts entries, including those whose object is gone, until saveDirty or clearAll drops them.
   return S32(object->dirtyObjects().size());
}

DefineSimConsoleMethod(PersistenceManager, getDirtyObject, S32, ( const char* index ), , 3, 3, "")
{
   // Text that is not a number reads as 0 and so selects the first entry. An index is good only
   // until the list changes, and saveDirty also reorders it.
   const S32 at = std::atoi(index);
   if (at < 0 || at >= S32(object->dirtyObjects().size()))
   {
      Con::warnPrintf("PersistenceManager::getDirtyObject() - Index (%s) out of range.", index);
      return 0;
   }
   SimObject* dirty = object->dirtyObjects()[U32(at)].object.get();
   // An entry whose object is gone gives 0 without a warning, whereas an index out of range gives
   // 0 with one.
   return dirty ? S32(dirty->getId()) : 0;
}

DefineSimConsoleMethod(PersistenceManager, listDirty, void, (), , 2, 2, "")
{
   object->listDirty();
}

DefineSimConsoleMethod(PersistenceManager, saveDirty, bool, (), , 2, 2, "")
{
   // True when the list is empty, since nothing failed.
   return object->saveDirty();
}

DefineSimConsoleMethod(PersistenceManager, saveDirtyObject, bool, ( const char* objName ), , 3, 3, "")
{
   SimObject* dirty = objectArgument("saveDirtyObject", objName);
   // An unknown name gives false, but a known object that is not dirty gives true.
   return dirty && object->saveDirtyObject(dirty);
}

DefineSimConsoleMethod(PersistenceManager, clearAll, void, (), , 2, 2, "")
{
   object->clearAll();
}

DefineSimConsoleMethod(PersistenceManager, removeObjectFromFile, void, ( const char* objName, const char* fileName ),
                       ( "" ), 3, 4, "")
{
   if (SimObject* target = objectArgument("removeObjectFromFile", objName))
      object->removeObjectFromFile(target, fileName);
}

DefineSimConsoleMethod(PersistenceManager, removeField, void, ( const char* objName, const char* fieldName ), , 4, 4,
                       "")
{
   if (!fieldName || !*fieldName)
      return;
   if (SimObject* target = objectArgument("removeField", objName))
      object->addRemoveField(target, fieldName);
}

DefineSimConsoleMethod(PersistenceManager, deleteObjectsFromFile, void, ( const char* fileName ), , 3, 3, "")
{
   object->deleteObjectsFromFile(fileName);
}
// clang-format on
