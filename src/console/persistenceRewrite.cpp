// The writing half of the persistence manager: bringing one object's declaration in the scanned
// file up to date by editing single buffered lines, keeping the recorded positions of every other
// declaration in step with each edit, and writing the buffer back over the file.

#include "console/persistenceManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptFilename.h"
#include "console/scriptLexer.h"
#include "console/scriptTags.h"
#include "console/simDataBlock.h"
#include "console/simFieldDictionary.h"
#include "console/simSet.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>

namespace
{
// One nesting step. Field lines get it on top of their declaration's indent, and a nested
// declaration gets it on top of its parent's.
const char* const FieldIndent = "   ";

/// A value as the body of a script string literal. Double quotes become "\x22": the tokenizer that
/// reads the file back ends a quoted token at the next quote character, escaped or not.
String persistedText(const char* value)
{
   // The loop walks the escaped text pair by pair, so the second character of an escaped backslash
   // is never mistaken for the start of the next escape. A value a"b, escaped as a\"b, comes out
   // as a\x22b.
   const String escaped = escapedScriptText(value);
   std::string text;
   for (const char* p = escaped.chars(); *p; p++)
   {
      if (p[0] == '\\' && p[1] == '"')
      {
         text += "\\x22";
         p++;
      }
      else if (p[0] == '\\' && p[1])
      {
         text += p[0];
         text += *++p;
      }
      else
         text += *p;
   }
   return String(text.c_str());
}

// Expects 'text' to be escaped already, since it goes between the quotes unchanged. Index 2 of an
// array field gives name[2] = "x"; while a field that is not an array gives name = "x"; and its
// index is ignored.
String formatFieldLine(const char* name, const String& text, bool isArray, U32 index)
{
   if (isArray)
      return String::formatted("%s[%u] = \"%s\";", name, index, text.chars());
   return String::formatted("%s = \"%s\";", name, text.chars());
}

/// An object name as a declaration header holds it: as it is when it reads back as one identifier,
/// else as a quoted string, so that no name can become code.
String headerName(const char* name)
{
   // An empty name stays empty, so an unnamed object gets a header ending in "()" and not in a
   // pair of quotes.
   if (!*name || ScriptLexer::isPlainName(name))
      return String(name);
   return String("\"") + persistedText(name) + "\"";
}

// True for an empty line too. Unlike isBlankLine it does not count a comment as blank, so
// ensureBody can use it without losing a comment that followed the declaration. The cast to U8
// matters because isspace is undefined for negative char values.
bool isWhitespaceOnly(const String& text)
{
   for (const char* p = text.chars(); *p; p++)
      if (!std::isspace(U8(*p)))
         return false;
   return true;
}

/// Blank, or holding nothing but a "//" comment.
bool isBlankLine(const String& text)
{
   const char* p = text.chars();
   while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
      p++;
   // Counting a lone comment as blank means that a comment trailing an erased field or declaration
   // disappears together with it.
   return !*p || (p[0] == '/' && p[1] == '/');
}

// Decides by the exact, case-sensitive name of the console type. An id without a registered type
// counts as no filename, so its value is written as it stands.
bool isFilenameType(S32 typeId)
{
   static const char* const sFilenameTypes[] = {"TypeFilename", "TypeStringFilename", "TypeImageFilename",
                                                "TypePrefabFilename", "TypeShapeFilename"};
   ConsoleBaseType* type = ConsoleBaseType::lookupById(typeId);
   if (!type)
      return false;
   for (const char* name : sFilenameTypes)
      if (std::strcmp(type->typeName(), name) == 0)
         return true;
   return false;
}

// False when no class of that name is registered or the object has no class rep, so keywordFor can
// ask about classes that a build may not contain.
bool isOfClass(SimObject* object, const char* className)
{
   AbstractClassRep* rep = AbstractClassRep::findByName(className);
   return rep && object->getOwnClassRep() && object->getOwnClassRep()->isSubclassOf(rep);
}

// Picks the keyword for a newly appended declaration; existing headers keep theirs. The order of
// the tests matters: the listed classes become "singleton" whatever their id or name. Of the
// remaining objects, those that are not data blocks use "new". A data block with id 1026 gets
// "datablock", while one with id 1027 gets "singleton" if it is named and "new" if it is not.
const char* keywordFor(SimObject* object)
{
   for (const char* className : {"Material", "CustomMaterial", "GuiControlProfile", "TSShapeConstructor"})
      if (isOfClass(object, className))
         return "singleton";
   if (!dynamic_cast<SimDataBlock*>(object))
      return "new";
   if (object->getId() >= 3 && object->getId() <= 1026)
      return "datablock";
   return object->getName() && *object->getName() ? "singleton" : "new";
}

/// The text of a tagged string ("\x01" and its handle); the value itself when the table lacks it.
String taggedStringText(const char* value)
{
   // The handle is the decimal number that starts behind the one tag byte.
   const char* text = ScriptTags::textOf(U32(std::strtoul(value + 1, nullptr, 10)));
   return String(text ? text : value);
}

/// A field's value as text; false when the object has none.
bool fieldValue(SimObject* object, StringTableEntry name, const char* index, String& value)
{
   // Accepting null lets callers pass a copy source that does not exist. On each false return
   // 'value' keeps what it held, which is the empty string for the callers here.
   if (!object)
      return false;
   const char* text = object->lookupFieldValue(name, index);
   if (!text)
      return false;
   value = text;
   return true;
}

/// The position of a field of the declaration with that name (ignoring case) and index; -1 when none.
S32 fieldPosition(const PersistenceManager::DeclaredObject* declaration, const char* name, U32 index)
{
   // An object the file does not declare yet has no declaration; -1 then sends its fields down the
   // path that collects new lines.
   if (!declaration)
      return -1;
   for (U32 i = 0; i < declaration->fields.size(); i++)
      if (declaration->fields[i].arrayIndex == index &&
          compareTextNoCase(declaration->fields[i].name, name) == 0)
         return S32(i);
   return -1;
}

// The single place that knows which line and column pairs a declaration records. shiftLines,
// shiftColumns and splitLine all go through it, so a new position member must be added here or it
// will go stale on the first edit. Absent positions (-1) are visited too; they stay as they are
// because the visitors match only lines from 0 up.
template<class Visit> void forEachPosition(PersistenceManager::DeclaredObject* declaration, Visit&& visit)
{
   visit(declaration->nameLine, declaration->nameColumn);
   visit(declaration->startLine, declaration->startColumn);
   visit(declaration->endLine, declaration->endColumn);
   visit(declaration->closeLine, declaration->closeColumn);
   for (PersistenceManager::DeclaredField& field : declaration->fields)
   {
      visit(field.startLine, field.startColumn);
      visit(field.endLine, field.endColumn);
      visit(field.valueLine, field.valueColumn);
      visit(field.semicolonLine, field.semicolonColumn);
   }
}
} // namespace

// --- rewriting an object
// -------------------------------------------------------------------------------------

void PersistenceManager::rewriteObject(SimObject* object, DeclaredObject* parent)
{
   // A fresh instance of the same class supplies the default values to compare with. If the class
   // cannot be instantiated as a SimObject, the object is skipped and its text in the buffer is
   // not touched.
   ConsoleObject* made = AbstractClassRep::createInstanceByName(object->getClassName());
   SimObject* defaultObject = dynamic_cast<SimObject*>(made);
   if (!defaultObject)
   {
      delete made;
      return;
   }

   DeclaredObject* declaration = findDeclaration(object, parent);
   if (declaration && !declaration->object.get())
      declaration->object = object;
   // Flagged fields are erased here because the two update steps visit only fields the object
   // still has. A dynamic field already gone from the object would otherwise keep its assignment
   // in the file. The position is looked up anew for each removal, since every erased field
   // renumbers those after it.
   if (declaration)
      for (const FieldRemoval& removal : mRemoveFields)
      {
         const S32 at = removal.object.get() == object
                            ? fieldPosition(declaration, removal.fieldName, removal.arrayIndex)
                            : -1;
         if (at >= 0)
            eraseField(declaration, U32(at));
      }

   // Assignments the declaration lacks are collected first and inserted together, after the edits
   // to existing ones. For a new object they become the whole body.
   Vector<String> newLines;
   updateStaticFields(object, defaultObject, declaration, newLines);
   updateDynamicFields(object, declaration, newLines);
   defaultObject->deleteObject();

   if (declaration)
   {
      updateName(object, declaration);
      if (!newLines.empty())
         insertFieldsInto(declaration, newLines);
   }
   else
   {
      // Without a parent from the recursion, the declaration of the object's group serves as the
      // container. The new text goes just before the container's closing brace, or at the end of
      // the buffer when there is no container.
      DeclaredObject* container = parent ? parent : findDeclaration(object->getGroup(), nullptr);
      const S32 at = container && container->endLine >= 0 ? closingLine(container) : S32(mLineBuffer.size());
      declaration = appendDeclaration(object, newLines, at, container);
   }

   // Members are rewritten with this declaration as their parent, and each finished one is marked
   // 'updated'. The cleanup relies on those marks, so it has to run after the loop.
   if (SimSet* set = dynamic_cast<SimSet*>(object))
   {
      for (U32 i = 0; i < set->size(); i++)
         rewriteObject(set->at(i), declaration);
      removeVanishedMembers(declaration);
   }
   declaration->updated = true;
}

void PersistenceManager::updateStaticFields(SimObject* object, SimObject* defaultObject,
                                            DeclaredObject* declaration, Vector<String>& newLines)
{
   // The copy source is the object this one inherits its values from in the header (" : name"). It
   // may be null, in which case hasCopy below stays false.
   SimObject* copySource = object->getCopySource();
   for (const ConsoleField& field : object->getFieldList())
   {
      // Group and array delimiters and deprecated entries have negative kinds.
      if (field.type < 0)
         continue;
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char index[16];
         std::snprintf(index, sizeof(index), "%d", element);
         String value;
         if (!fieldValue(object, field.name, index, value))
            continue;
         String defaultValue;
         String copyValue;
         const bool hasDefault = fieldValue(defaultObject, field.name, index, defaultValue);
         const bool hasCopy = fieldValue(copySource, field.name, index, copyValue);
         // A refused field is neither added nor kept: an assignment already in the file is erased
         // further down.
         const bool refused = hasFieldRemoval(object, field.name, U32(element)) ||
                              !object->shouldWriteField(field.name, value.chars());
         const S32 at = fieldPosition(declaration, field.name, U32(element));

         // The collapsed path is used only for the text to be written. The comparisons below work
         // on the field's own value.
         String text = value;
         if (isFilenameType(field.type))
         {
            char collapsed[1024];
            Con::collapseScriptPath(collapsed, sizeof(collapsed), value.chars());
            text = collapsed;
         }
         const String line =
             formatFieldLine(field.name, persistedText(text.chars()), field.elementCount > 1, U32(element));
         if (at >= 0)
         {
            if (refused)
            {
               eraseField(declaration, U32(at));
               continue;
            }
            // The file's text is unescaped and run through the field's type before the comparison,
            // so an assignment that merely spells the same value differently is left as the script
            // has it.
            const String written(Con::formatThroughType(
                field.type, unescapedValue(declaration->fields[at].value).chars(), field.table, field.flags));
            if (value.equalsWithMode(written, 1))
               continue;
            // A changed assignment stays in the file even if the value is back at its default. It
            // is erased only when the value is empty, the default is empty as well and no copy
            // source says otherwise. An empty value with default "5" is therefore written as "",
            // since dropping the line would bring the 5 back.
            if (value.byteLength() || !defaultValue.equalsWithMode(value, 1) ||
                (hasCopy && !copyValue.equalsWithMode(value, 1)))
               writeFieldValue(declaration, U32(at), persistedText(text.chars()), line, newLines);
            else
               eraseField(declaration, U32(at));
            continue;
         }
         if (refused)
            continue;
         // A field the file lacks is written only if loading would otherwise give another value.
         // With default 1, copy source 2 and value 1 it is written, because the copy would supply
         // 2. With default 1, copy source 3 and value 3 it is not, because the copy already
         // supplies it. Without a copy source, being different from the default is enough.
         const bool write = hasDefault && defaultValue.equalsWithMode(value, 1)
                                ? hasCopy && !copyValue.equalsWithMode(value, 1)
                                : !(hasCopy && copyValue.equalsWithMode(value, 1));
         if (write)
            newLines.push_back(line);
      }
   }
}

void PersistenceManager::updateDynamicFields(SimObject* object, DeclaredObject* declaration,
                                             Vector<String>& newLines)
{
   SimObject* copySource = object->getCopySource();
   // Entries without a value or with a name that cannot be written are passed over, which also
   // leaves an assignment of that name in the file alone.
   for (SimFieldDictionaryCursor cursor(object->getFieldDictionary()); cursor.current(); cursor.next())
   {
      const SimFieldDictionary::Entry* entry = cursor.current();
      if (!entry->value() ||
          !isWritableFieldName("PersistenceManager::updateDynamicFields()", object, entry->slotName))
         continue;
      const String value(entry->value());
      String copyValue;
      // A dynamic field equal to the copy source's counts as refused: it is not added, and an
      // existing assignment is erased because the copy supplies the value. Dynamic fields have no
      // class default to compare with.
      const bool sameAsCopy =
          fieldValue(copySource, entry->slotName, nullptr, copyValue) && copyValue == value;
      const bool refused = hasFieldRemoval(object, entry->slotName, 0) ||
                           !object->shouldWriteField(entry->slotName, value.chars()) || sameAsCopy;
      const S32 at = fieldPosition(declaration, entry->slotName, 0);
      const String line = formatFieldLine(entry->slotName, persistedText(value.chars()), false, 0);
      if (at < 0)
      {
         if (!refused)
            newLines.push_back(line);
         continue;
      }
      if (refused)
      {
         eraseField(declaration, U32(at));
         continue;
      }
      // A tagged string is written as its text and compared with the file's text as it is.
      const bool tagged = value.chars()[0] == ScriptTags::TagByte;
      const String text = tagged ? taggedStringText(value.chars()) : value;
      const String written =
          tagged ? declaration->fields[at].value
                 : String(Con::formatThroughType(
                       TypeString, unescapedValue(declaration->fields[at].value).chars(), nullptr, 0));
      if (!text.equalsWithMode(written, 1))
         writeFieldValue(declaration, U32(at), persistedText(text.chars()), line, newLines);
   }
}

void PersistenceManager::writeFieldValue(DeclaredObject* declaration, U32 fieldIndex, const String& text,
                                         const String& line, Vector<String>& newLines)
{
   // This reference dies with eraseField, which removes the entry from the vector, so the branch
   // below returns without touching it again.
   DeclaredField& field = declaration->fields[fieldIndex];
   // A value spread over several lines is written anew as one line.
   if (field.valueLine != field.endLine || field.valueLine < 0)
   {
      eraseField(declaration, fieldIndex);
      newLines.push_back(line);
      return;
   }
   // Only the text between the quotes changes. The end column is set by hand because in an empty
   // "" the value and the closing quote share one column, and shiftColumns moves only what lies
   // behind that column. The ';' lies behind it and is moved by the shift.
   if (field.singleQuoted)
   {
      replaceText(field.valueLine, field.valueColumn, field.endColumn - field.valueColumn, text, false);
      field.endColumn = field.valueColumn + S32(text.byteLength());
   }
   else
   {
      // The whole expression, with the quotes of its first and last tokens, becomes one string.
      const S32 start = field.valueColumn - (field.valueQuoted ? 1 : 0);
      const S32 end = field.endColumn + (field.endQuoted ? 1 : 0);
      replaceText(field.valueLine, start, end - start, text, true);
      field.valueColumn = start + 1;
      field.endColumn = field.valueColumn + S32(text.byteLength());
   }
   field.value = text;
   // The entry now describes one quoted string holding escaped text, the same form the header
   // promises for parsed fields, so a later write takes the short path above.
   field.valueQuoted = field.endQuoted = field.singleQuoted = true;
}

void PersistenceManager::updateName(SimObject* object, DeclaredObject* declaration)
{
   const char* name = object->getName() ? object->getName() : "";
   // The comparison is case-sensitive, so a change of case alone also rewrites the header.
   if (std::strcmp(name, declaration->name) == 0)
      return;
   const String text = headerName(name);
   S32 column = declaration->nameColumn;
   // An unnamed declaration has length 0 and its column is that of the ')', so the replacement
   // becomes a plain insertion between the parentheses.
   S32 length = S32(std::strlen(declaration->name));
   if (declaration->nameQuoted)
   {
      // The recorded column lies inside the quotes; stepping back one and adding two covers both
      // of them. Renaming foo in new X(foo) to a b replaces three bytes at column 6 with "a b" and
      // records the name at column 7.
      column--;
      length += 2;
   }
   replaceText(declaration->nameLine, column, length, text, false);
   declaration->nameColumn = column + (text.chars()[0] == '"' ? 1 : 0);
   declaration->nameQuoted = text.chars()[0] == '"';
   declaration->name = gInternTable->intern(name);
   object->setOriginalName(name);
}

void PersistenceManager::insertFieldsInto(DeclaredObject* declaration, const Vector<String>& newLines)
{
   // This must come first: it may split lines or add a body, which moves the field positions read
   // below.
   const S32 close = closingLine(declaration);
   // New fields follow the last field, ahead of any nested declarations.
   S32 at = close;
   if (!declaration->fields.empty() && declaration->fields.last().endLine >= 0 &&
       declaration->fields.last().endLine < close)
      at = declaration->fields.last().endLine + 1;
   // The inserted lines get no DeclaredField entries; they exist only as text in the line buffer.
   insertFieldLines(newLines, at, declarationIndent(declaration));
}

void PersistenceManager::removeVanishedMembers(DeclaredObject* declaration)
{
   // Collected first because discardDeclaration erases from mObjectBuffer, which would upset a
   // loop over it. Discarding one candidate cannot free another, as these are siblings and only
   // nested declarations go along.
   Vector<DeclaredObject*> vanished;
   for (DeclaredObject* candidate : mObjectBuffer)
      if (candidate->parent == declaration && !candidate->updated)
         vanished.push_back(candidate);
   for (DeclaredObject* candidate : vanished)
      discardDeclaration(candidate, true);
}

PersistenceManager::DeclaredObject* PersistenceManager::appendDeclaration(SimObject* object,
                                                                          const Vector<String>& newLines,
                                                                          S32 at, DeclaredObject* parent)
{
   DeclaredObject* declaration = new DeclaredObject();
   const char* name = object->getName() ? object->getName() : "";
   declaration->name = gInternTable->intern(name);
   declaration->className = gInternTable->intern(object->getClassName());
   declaration->object = object;
   declaration->parent = parent;

   const String indent = parent ? declarationIndent(parent) + FieldIndent : String();
   const char* keyword = keywordFor(object);
   const String nameText = headerName(name);
   SimObject* copySource = object->getCopySource();
   String header =
       String::formatted("%s%s %s(%s", indent.chars(), keyword, object->getClassName(), nameText.chars());
   // Only a named object with a named copy source gets the " : source" part.
   if (*name && copySource && copySource->getName() && *copySource->getName())
      header += String::formatted(" : %s", headerName(copySource->getName()).chars());
   header += ")";

   insertLine(at, String());
   insertLine(at + 1, header);
   insertLine(at + 2, indent + "{");
   const U32 fieldCount = insertFieldLines(newLines, at + 3, indent);
   const S32 end = at + 3 + S32(fieldCount);
   insertLine(end, indent + "};");

   // The positions are filled in and the declaration joins mObjectBuffer only after the
   // insertions. Had it been listed earlier, each insertLine would have shifted positions that are
   // already final.
   declaration->startLine = declaration->nameLine = at + 1;
   declaration->startColumn = S32(indent.byteLength());
   // Indent, keyword, a space, class name and "(" precede the name: for new X(foo) without indent
   // that is 3 + 1 + 1 + 1 = 6, and one more when the name is quoted.
   declaration->nameColumn =
       S32(indent.byteLength() + std::strlen(keyword) + 1 + std::strlen(object->getClassName()) + 1) +
       (nameText.chars()[0] == '"' ? 1 : 0);
   declaration->nameQuoted = nameText.chars()[0] == '"';
   declaration->endLine = declaration->closeLine = end;
   declaration->closeColumn = S32(indent.byteLength());
   declaration->endColumn = declaration->closeColumn + 1;
   declaration->updated = true;
   mObjectBuffer.push_back(declaration);

   object->setOriginalName(name);
   object->setDeclarationLine(end + 1);
   if (mCurrentFile)
      object->setFileName(mCurrentFile);
   return declaration;
}

S32 PersistenceManager::closingLine(DeclaredObject* declaration)
{
   ensureBody(declaration);
   const S32 line = declaration->closeLine;
   if (line < 0 || line >= S32(mLineBuffer.size()))
      return declaration->endLine;
   // A '}' that shares its line with other text moves to a line of its own.
   const String& text = mLineBuffer[U32(line)];
   for (S32 i = 0; i < declaration->closeColumn && i < S32(text.byteLength()); i++)
      if (!std::isspace(U8(text.chars()[i])))
      {
         // new X(a) { v = 1; }; becomes new X(a) { v = 1; with }; on the next line, so whole lines
         // can be inserted between them. The split changes the buffer and invalidates the
         // reference 'text', hence the break right after it. The return reads closeLine again
         // because the split has moved it.
         splitLine(line, declaration->closeColumn, declarationIndent(declaration));
         break;
      }
   return declaration->closeLine;
}

void PersistenceManager::ensureBody(DeclaredObject* declaration)
{
   const S32 line = declaration->endLine;
   if (declaration->hasBody || line < 0 || line >= S32(mLineBuffer.size()))
      return;
   // "new X(name);" becomes "new X(name)", a line "{" and a line "};"; what followed the ';' on
   // its line moves after them.
   splitLine(line, declaration->endColumn + 1, String());
   replaceText(line, declaration->endColumn, 1, String(), false);
   const String indent = declarationIndent(declaration);
   insertLine(line + 1, indent + "{");
   insertLine(line + 2, indent + "};");
   if (isWhitespaceOnly(mLineBuffer[U32(line + 3)]))
      deleteLine(line + 3);
   declaration->hasBody = true;
   declaration->closeLine = declaration->endLine = line + 2;
   declaration->closeColumn = S32(indent.byteLength());
   declaration->endColumn = declaration->closeColumn + 1;
   // The object's recorded line is set here because the insertions below the header do not move
   // it: shiftLines leaves a declaration ending above the insertion point alone.
   SimObject* object = declaration->object.get();
   if (object && object->getFileName() == mCurrentFile)
      object->setDeclarationLine(declaration->endLine + 1);
}

U32 PersistenceManager::insertFieldLines(const Vector<String>& lines, S32 at, const String& indent)
{
   // Empty strings are skipped, so the result can be smaller than lines.size(); appendDeclaration
   // places the closing brace by the returned count.
   U32 count = 0;
   for (const String& line : lines)
      if (line.byteLength())
         insertLine(at + S32(count++), indent + FieldIndent + line);
   return count;
}

String PersistenceManager::declarationIndent(const DeclaredObject* declaration) const
{
   if (!declaration || declaration->startLine < 0 || declaration->startLine >= S32(mLineBuffer.size()))
      return String();
   const String& line = mLineBuffer[U32(declaration->startLine)];
   // Only spaces count. A line indented with tabs yields an empty indent.
   U32 length = 0;
   while (line.chars()[length] == ' ')
      length++;
   return line.subString(0, S32(length));
}

// --- editing the buffer
// --------------------------------------------------------------------------------------

void PersistenceManager::replaceText(S32 line, S32 column, S32 length, const String& text, bool quote)
{
   // Positions outside the buffer or the line leave the text unchanged. A length of 0 is valid and
   // inserts at the column.
   if (line < 0 || line >= S32(mLineBuffer.size()) || column < 0 || length < 0)
      return;
   String& target = mLineBuffer[U32(line)];
   if (column > S32(target.byteLength()) || column + length > S32(target.byteLength()))
      return;
   // No quotes are added when a quote character already stands right before the column.
   const bool addQuotes = quote && (column == 0 || target.chars()[column - 1] != '"');
   String replacement = addQuotes ? String("\"") + text + "\"" : text;
   target = target.subString(0, column) + replacement + target.subString(U32(column + length));
   shiftColumns(line, column, S32(replacement.byteLength()) - length);
}

void PersistenceManager::eraseText(S32 firstLine, S32 lastLine, S32 firstColumn, S32 lastColumn,
                                   bool dropBlank)
{
   const S32 count = S32(mLineBuffer.size());
   // 'lastColumn' is exclusive: it is the first byte that stays on the last line, and may equal
   // that line's length. A range that does not fit the buffer erases nothing.
   if (firstLine < 0 || lastLine < firstLine || lastLine >= count || firstColumn < 0 ||
       firstColumn >= S32(mLineBuffer[U32(firstLine)].byteLength()) ||
       lastColumn > S32(mLineBuffer[U32(lastLine)].byteLength()))
      return;
   if (firstLine == lastLine)
   {
      String& line = mLineBuffer[U32(firstLine)];
      line = line.subString(0, firstColumn) + line.subString(U32(lastColumn));
      shiftColumns(firstLine, firstColumn, firstColumn - lastColumn);
   }
   else
   {
      mLineBuffer[U32(firstLine)] = mLineBuffer[U32(firstLine)].subString(0, firstColumn);
      mLineBuffer[U32(lastLine)] = mLineBuffer[U32(lastLine)].subString(U32(lastColumn));
      // What remains of the last line now starts at column 0. Passing lastColumn - 1 includes a
      // position exactly at lastColumn, since shiftColumns moves only columns greater than the one
      // given.
      shiftColumns(lastLine, lastColumn - 1, -lastColumn);
      if (dropBlank && isBlankLine(mLineBuffer[U32(lastLine)]))
         deleteLine(lastLine);
      // Lines are deleted from the bottom up and the first line goes last, so the indices still to
      // be used stay valid. A last line with text left on it remains a line of its own and is not
      // joined to the first.
      for (S32 line = lastLine - 1; line > firstLine; line--)
         deleteLine(line);
   }
   if (dropBlank && isBlankLine(mLineBuffer[U32(firstLine)]))
      deleteLine(firstLine);
}

void PersistenceManager::eraseField(DeclaredObject* declaration, U32 fieldIndex)
{
   // A copy, because the entry is erased before its text. The edit then shifts only the remaining
   // fields, while these positions still describe the text before the edit.
   const DeclaredField field = declaration->fields[fieldIndex];
   declaration->fields.erase(fieldIndex);
   const S32 count = S32(mLineBuffer.size());
   if (field.startLine < 0 || field.startLine >= count || field.endLine < 0 || field.endLine >= count)
      return;
   // The assignment goes with its ';'.
   S32 end = field.endColumn + 1;
   S32 endLine = field.endLine;
   if (field.semicolonLine >= 0)
   {
      endLine = field.semicolonLine;
      end = field.semicolonColumn + 1;
   }
   else if (end < S32(mLineBuffer[U32(endLine)].byteLength()) &&
            mLineBuffer[U32(endLine)].chars()[end] == ';')
      end++;
   eraseText(field.startLine, endLine, field.startColumn, end, true);
}

void PersistenceManager::eraseDeclaration(DeclaredObject* declaration)
{
   if (declaration->startLine >= 0 && declaration->startLine < S32(mLineBuffer.size()) &&
       declaration->endLine >= 0)
      eraseText(declaration->startLine, declaration->endLine, declaration->startColumn,
                declaration->endColumn + 1, true);
   declaration->parent = nullptr;
   declaration->object = nullptr;
}

void PersistenceManager::discardDeclaration(DeclaredObject* declaration, bool erase)
{
   // The declarations nested in it go with it: their text lies inside its own.
   std::unordered_set<DeclaredObject*> doomed = {declaration};
   // Repeats until a pass adds nothing, so nested declarations are found at whatever depth and in
   // whatever order the buffer lists them. The set is complete before the first delete, because
   // afterwards parent pointers could refer to freed memory.
   for (bool grew = true; grew;)
   {
      grew = false;
      for (DeclaredObject* candidate : mObjectBuffer)
         if (candidate->parent && doomed.count(candidate->parent) && doomed.insert(candidate).second)
            grew = true;
   }
   if (erase)
      eraseDeclaration(declaration);
   // Walking backwards keeps the indices not yet visited valid while entries are erased.
   for (U32 i = mObjectBuffer.size(); i > 0; i--)
      if (doomed.count(mObjectBuffer[i - 1]))
      {
         delete mObjectBuffer[i - 1];
         mObjectBuffer.erase(i - 1);
      }
}

void PersistenceManager::insertLine(S32 at, const String& text)
{
   mLineBuffer.insert(U32(at), text);
   // Text formerly on line 'at' is now one line down and its positions follow. With 'at' equal to
   // the buffer size the line is appended.
   shiftLines(at, 1);
}

void PersistenceManager::deleteLine(S32 line)
{
   if (line < 0 || line >= S32(mLineBuffer.size()))
      return;
   mLineBuffer.erase(U32(line));
   // Positions on the deleted line itself would move to the line above. Callers therefore delete
   // only blank lines or lines lying wholly inside erased text.
   shiftLines(line, -1);
}

void PersistenceManager::splitLine(S32 line, S32 column, const String& prefix)
{
   const String text = mLineBuffer[U32(line)];
   // The part that stays loses its trailing blanks; no recorded position lies on them.
   S32 keep = column;
   while (keep > 0 && (text.chars()[keep - 1] == ' ' || text.chars()[keep - 1] == '\t'))
      keep--;
   mLineBuffer[U32(line)] = text.subString(0, keep);
   // So does the moved part lose its leading blanks; 'prefix' takes their place.
   S32 from = column;
   while (text.chars()[from] == ' ' || text.chars()[from] == '\t')
      from++;
   insertLine(line + 1, prefix + text.subString(U32(from)));
   // The moved text loses 'from' bytes and gains the prefix. With a cut at column 18 and a prefix
   // of 3 spaces delta is -15, so a '}' from column 18 lands on column 3.
   const S32 delta = S32(prefix.byteLength()) - from;
   // Objects whose declarations end behind the cut now end one line further down.
   std::unordered_set<SimObject*> moved;
   // This loop tests the old positions and so must run before the next one changes them. The set
   // keeps an object that several declarations refer to from being counted twice.
   for (DeclaredObject* declaration : mObjectBuffer)
   {
      SimObject* object = declaration->object.get();
      if (declaration->endLine == line && declaration->endColumn >= column && object &&
          object->getFileName() == mCurrentFile && moved.insert(object).second)
         object->setDeclarationLine(object->getDeclarationLine() + 1);
   }
   // Runs after insertLine: positions moved to line + 1 any earlier would have been shifted down a
   // second time.
   for (DeclaredObject* declaration : mObjectBuffer)
      forEachPosition(declaration,
                      [&](S32& positionLine, S32& positionColumn)
                      {
                         if (positionLine == line && positionColumn >= column)
                         {
                            positionLine = line + 1;
                            positionColumn += delta;
                         }
                      });
}

void PersistenceManager::shiftLines(S32 line, S32 delta)
{
   if (delta == 0)
      return;
   // Objects declared in this file keep their recorded line (the 1-based line on which their
   // declaration ends) in step.
   std::unordered_set<SimObject*> moved;
   for (DeclaredObject* declaration : mObjectBuffer)
   {
      SimObject* object = declaration->object.get();
      if (!object || object->getFileName() != mCurrentFile || !moved.insert(object).second)
         continue;
      if (object->getDeclarationLine() > line)
         object->setDeclarationLine(std::max(0, object->getDeclarationLine() + delta));
   }
   for (DeclaredObject* declaration : mObjectBuffer)
      forEachPosition(declaration,
                      [&](S32& positionLine, S32&)
                      {
                         if (positionLine >= line)
                            positionLine += delta;
                      });
}

void PersistenceManager::shiftColumns(S32 line, S32 column, S32 delta)
{
   if (delta == 0)
      return;
   for (DeclaredObject* declaration : mObjectBuffer)
      forEachPosition(declaration,
                      [&](S32& positionLine, S32& positionColumn)
                      {
                         // Strictly greater: a position at the column itself marks the start of
                         // the edited text and stays put. Callers that need it moved pass the
                         // column before it.
                         if (positionLine == line && positionColumn > column)
                            positionColumn = std::max(0, positionColumn + delta);
                      });
}

// --- writing the file
// ----------------------------------------------------------------------------------------

bool PersistenceManager::flushFile()
{
   // The result is taken before releaseFile, which ends the open file whether or not writing
   // succeeded. After a failure the edits are gone and the file has to be read again. With no file
   // open the result is false.
   const bool written = mCurrentFile && writeBuffer(mCurrentFile);
   releaseFile();
   return written;
}

bool PersistenceManager::writeBuffer(const char* path) const
{
   // The new text goes into a file beside the target, which replaces the target only once it is
   // complete.
   ReplacementFileStream stream;
   bool written = stream.openReplacing(path);
   // The first failed write ends the loop and keeps commit from being called. The last line gets a
   // line end as well.
   for (U32 i = 0; written && i < mLineBuffer.size(); i++)
      written = stream.writeBytes(mLineBuffer[i].byteLength(), mLineBuffer[i].chars()) &&
                stream.writeBytes(2, "\r\n");
   written = written && stream.commit();
   if (!written)
      Con::errorPrintf("PersistenceManager::flushFile() - Unable to write %s; the file is left as it was",
                       path);
   return written;
}
