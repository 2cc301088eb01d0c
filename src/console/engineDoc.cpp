// dumpEngineDocs: the script interface of the whole library written as one header-like file with
// documentation comments for a documentation generator: global fragments, enumerations, console
// variables, global functions, then every class with its methods, callbacks, variables and fields.
// Entries are grouped into modules by their "@ingroup" tags; whatever carries none goes to the
// module "UNDOCUMENTED". Every line ends with CR LF.

#include "console/engineDoc.h"

#include "console/consoleDictionary.h"
#include "console/consoleDoc.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/engineAPI.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"

#include <cctype>
#include <cstring>
#include <string>

namespace
{
// Constant initialisation makes this null before the constructor of a static fragment in another
// file can run, whatever order the files are initialised in.
DocFragment* gFirstFragment = nullptr;

/// Modules named by "@ingroup" tags during the current dump, compared ignoring case, in the order
/// first seen. Emptied at the start of each dump.
Vector<String> gGroups;

// The "@ingroup" lines written below spell this name out again, so the two have to change
// together.
const char* const UndocumentedGroup = "UNDOCUMENTED";

// Null text contains nothing, so optional documentation can be passed unchecked. The match is
// case-sensitive and finds the needle inside longer words too.
bool contains(const char* text, const char* needle)
{
   return text && std::strstr(text, needle) != nullptr;
}

// A tag anywhere in the text leaves out the whole entry. Null text is not hidden; such entries are
// still written, as undocumented ones.
bool isHidden(const char* text)
{
   return contains(text, "@hide") || contains(text, "@internal");
}

bool isEmpty(const char* text)
{
   return !text || !*text;
}

// The first spelling is kept: once "Console" is listed, "console" adds nothing, so a module gets a
// single "@addtogroup" line at the end.
void addGroup(const String& name)
{
   for (const String& group : gGroups)
      if (group.equalsWithMode(name, 1))
         return;
   gGroups.push_back(name);
}

/// The output file's text, built whole and written at the end.
class DocWriter
{
public:
   void write(const char* text) { mText += text ? text : ""; }
   void write(const String& text) { mText += text.chars(); }
   // Documentation and names must come in as 'a' or 'b', not as the format, or a percent sign in
   // them would be read as a conversion. A format with one "%s" leaves 'b' unused.
   void writeFormatted(const char* format, const char* a, const char* b = "")
   {
      mText += String::formatted(format, a, b).chars();
   }
   const std::string& text() const { return mText; }

   /// Adds the word after "@ingroup " to the groups.
   void readGroup(const char* text)
   {
      // 'text' must not be null here; readGroupOrUndocumented, the caller, has already found the
      // tag through the null-tolerant contains. Only the first tag of a text is read.
      const char* tag = std::strstr(text, "@ingroup");
      if (!tag)
         return;
      const char* word = tag + std::strlen("@ingroup");
      while (*word == ' ')
         word++;
      U32 length = 0;
      // The cast matters because isspace is undefined for negative values, which bytes above 127
      // become where char is signed. "@ingroup Console\n" stops at the line break with length 7; a
      // longer word is cut at 255 characters.
      while (word[length] && !std::isspace(U8(word[length])) && length < 255)
         length++;
      if (length)
         addGroup(String(word, length));
   }

   // The group is listed either way, so that the module is declared at the end. Callers that put
   // the tag into a comment block of their own pass false.
   void recordUndocumented(bool writeLine)
   {
      addGroup(String(UndocumentedGroup));
      if (writeLine)
         write("\r\n@ingroup UNDOCUMENTED\r\n");
   }

   /// Reads the text's group, or files it as undocumented with the "@ingroup" line.
   void readGroupOrUndocumented(const char* text)
   {
      // Call this while the documentation block is still open: for untagged or null text it writes
      // an "@ingroup" line, which would otherwise land outside the comment.
      if (contains(text, "@ingroup"))
         readGroup(text);
      else
         recordUndocumented(true);
   }

   /// A description for enumerations, their values and variables: "@brief" with the first line
   /// unless the text brings its own.
   void writeDescription(const char* text, bool withGroup)
   {
      const char* body = text ? text : "";
      // "Top speed.\nIn metres." becomes "@brief Top speed.", an empty line and "In metres.". Null
      // or empty text writes nothing at this step.
      if (!contains(body, "@brief"))
      {
         const char* lineBreak = std::strchr(body, '\n');
         String brief = lineBreak ? String(body, lineBreak) : String(body);
         // The body now starts behind the first line, so the brief is not written twice; a text of
         // one line leaves it empty.
         body = lineBreak ? lineBreak + 1 : "";
         if (brief.byteLength())
         {
            write("@brief ");
            write(brief);
            write("\r\n\r\n");
         }
      }
      write(body);
      // The search uses the whole text rather than 'body', because the tag may have stood in the
      // first line. Enumeration values pass false, as they belong to the enumeration's module.
      if (withGroup)
         readGroupOrUndocumented(text);
   }

private:
   std::string mText;
};

// --- functions -------------------------------------------------------------------------------------------

void writeFunction(DocWriter& out, Namespace* ns, NamespaceEntry* entry)
{
   const String doc = entry->getDocString().trimmed();
   const String prototype = entry->getPrototypeString().trimmed();
   // Tested before the prototype, so a hidden function without one is skipped without an error
   // message.
   if (isHidden(doc.chars()))
      return;
   // Without a prototype there is nothing to declare, and a documentation block written alone
   // would attach itself to the next declaration in the file.
   if (prototype.hasNoChars())
   {
      Con::errorPrintf("Function '%s::%s' has no prototype!", ns->displayName(), entry->mFunctionName);
      return;
   }
   // Functions of a class get no group line of their own, since the class block carries the
   // module.
   const bool inClass = ns->mClassRep != nullptr;
   const bool isStatic = entry->mHeader && entry->mHeader->isStatic;
   if (doc.byteLength())
   {
      out.write("/*!\r\n");
      String text = doc;
      if (!contains(doc.chars(), "@brief"))
      {
         String rest;
         const String brief = entry->getBriefDescription(&rest);
         if (brief.byteLength())
         {
            out.write("@brief ");
            out.write(brief);
            out.write("\r\n\r\n");
         }
         // Only the remainder is still to be written, as the brief has just gone out.
         text = rest;
      }
      out.write(text);
      // The group is looked up in the full documentation, because the brief has been cut from
      // 'text'. This has to come before the closing of the block, into which the line may be
      // written.
      if (!inClass && !isStatic)
         out.readGroupOrUndocumented(doc.chars());
      out.write("*/\r\n");
   }
   else if (!inClass)
   {
      // The block below holds the tag already, so only the module is recorded. An undocumented
      // function of a class gets neither and appears as a bare declaration.
      out.recordUndocumented(false);
      out.write("/*! UNDOCUMENTED!\r\n@ingroup UNDOCUMENTED\r\n */\r\n");
   }
   if (isStatic)
      out.write("static ");
   out.write(prototype);
   out.write(";\r\n");
}

/// The entries of a namespace, then its script callbacks as the group "Callbacks".
void writeNamespaceFunctions(DocWriter& out, Namespace* ns)
{
   // This relies on the order of the entry types: only values above ConsoleFunctionType, the type
   // of script functions, are taken.
   for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
      if (entry->mType > NamespaceEntry::ConsoleFunctionType)
         writeFunction(out, ns, entry);
   // The group is opened and closed even when the namespace has no callbacks.
   out.write("\r\n/*! @name Callbacks\r\n@{ */\r\n");
   for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
      if (entry->mType == NamespaceEntry::ScriptCallbackType)
         writeFunction(out, ns, entry);
   out.write("/// @}\r\n\r\n");
}

// --- variables -------------------------------------------------------------------------------------------

/// The "::" separated parts of a variable name; the first keeps its '$'.
Vector<String> nameParts(const char* name)
{
   Vector<String> parts;
   String(name).splitInto("::", parts);
   return parts;
}

/// True when the first part of the name (without '$') names a namespace that has a class.
bool belongsToClass(const Vector<String>& parts)
{
   if (parts.size() < 2)
      return false;
   // Adding the comparison, 1 or 0, to the pointer steps over a leading '$'. A name absent from
   // the table gives null and ends the search there.
   StringTableEntry name = gInternTable->findExisting(parts[0].chars() + (parts[0].chars()[0] == '$'));
   Namespace* ns = name ? Namespace::findExisting(name) : nullptr;
   return ns && ns->mClassRep;
}

/// The documented, typed global variables (bucket by bucket), with their type's name.
template<class Visit> void forEachDocumentedVariable(Visit&& visit)
{
   gEvalState.globalVars.forEachEntry(
       [&](Dictionary::Entry* entry)
       {
          // A variable without a usage text passes this test and is later filed as undocumented.
          if (entry->type < 0 || isHidden(entry->usage))
             return;
          ConsoleBaseType* type = ConsoleBaseType::lookupById(entry->type);
          if (!type)
          {
             Con::errorPrintf("Can't find type for variable '%s'", entry->name);
             return;
          }
          visit(entry, type->typeClassName(), nameParts(entry->name));
       });
}

// Variables of a class are left out here, because writeClassVariables declares them inside the
// class.
void writeGlobalVariables(DocWriter& out)
{
   forEachDocumentedVariable(
       [&](Dictionary::Entry* entry, const char* typeName, const Vector<String>& parts)
       {
          if (belongsToClass(parts))
             return;
          out.write("/*!\r\n");
          out.writeFormatted("@var %s %s;\r\n", typeName, entry->name);
          out.writeDescription(entry->usage, true);
          out.write("*/\r\n");
          // Each part but the last opens a namespace: "$pref::Video::mode" gives "namespace $pref
          // { namespace Video { " and then declares "mode". The second loop closes as many as were
          // opened. Writing "i + 1 < size" avoids the unsigned wrap of "size - 1" on an empty
          // list.
          for (U32 i = 0; i + 1 < parts.size(); i++)
             out.writeFormatted("namespace %s { ", parts[i].chars());
          if (entry->isConstant)
             out.write("const ");
          out.writeFormatted("%s %s;", typeName, parts.last().chars());
          for (U32 i = 0; i + 1 < parts.size(); i++)
             out.write(" } ");
          out.write("\r\n");
       });
}

// Walks all global variables again for each class written and keeps those whose first name part
// equals the class name, ignoring case. They become static members under their last name part.
void writeClassVariables(DocWriter& out, const char* className)
{
   forEachDocumentedVariable(
       [&](Dictionary::Entry* entry, const char* typeName, const Vector<String>& parts)
       {
          const char* first = parts[0].chars();
          if (parts.size() < 2 || compareTextNoCase(first + (first[0] == '$'), className) != 0)
             return;
          out.write("/*!\r\n");
          out.writeDescription(entry->usage, true);
          out.write("*/\r\n");
          out.write("static ");
          if (entry->isConstant)
             out.write("const ");
          out.writeFormatted("%s %s;", typeName, parts.last().chars());
          out.write("\r\n");
       });
}

// --- enumerations, fragments, fields and classes ---------------------------------------------------------

void writeEnumerations(DocWriter& out)
{
   for (EngineTypeInfo* type = EngineTypeInfo::firstType(); type; type = type->nextType())
   {
      const EngineTypeKind kind = type->typeKind();
      const EngineEnumTable* table = type->enumTable();
      // Only enumerations and bit fields that have a value table can be listed; other types are
      // passed over.
      if ((kind != EngineTypeKindEnum && kind != EngineTypeKindBitfield) || !table ||
          isHidden(type->docString()))
         continue;
      out.write("/*!\r\n");
      out.writeDescription(type->docString(), true);
      out.write("*/\r\n");
      out.writeFormatted("enum %s {\r\n", type->exportName());
      for (U32 i = 0; i < table->count; i++)
      {
         out.write("/*!\r\n");
         out.writeDescription(table->values[i].docString, false);
         out.write("*/\r\n");
         out.writeFormatted("%s,\r\n", table->values[i].name);
      }
      out.write("};\r\n");
   }
}

// The text goes out unchanged, and its group tags are not added to the module list. The definition
// stands after the comment, so that the generator takes the comment as its documentation.
void writeFragment(DocWriter& out, const DocFragment* fragment)
{
   out.write("/*!\r\n");
   out.write(fragment->text());
   out.write("*/\r\n\r\n");
   if (fragment->definition())
   {
      out.write(fragment->definition());
      out.write("\r\n");
   }
}

// Lets a class without a usage text count as documented when a global fragment describes it by an
// "@class" tag.
bool globalFragmentDocumentsClass(const char* className)
{
   const String tag = String::formatted("@class %s", className);
   for (DocFragment* fragment = gFirstFragment; fragment; fragment = fragment->next())
      if (!fragment->className() && contains(fragment->text(), tag.chars()))
         return true;
   return false;
}

void writeClassHeader(DocWriter& out, const char* usage, const char* className, const char* parentName)
{
   if (!isEmpty(usage))
   {
      out.write("/*!\r\n");
      out.write(usage);
      // Runs before the block is closed, since a usage text without a tag gets its "@ingroup" line
      // here.
      out.readGroupOrUndocumented(usage);
      out.write("\r\n*/\r\n");
   }
   else if (!className || !globalFragmentDocumentsClass(className))
   {
      out.recordUndocumented(false);
      out.write("/*! UNDOCUMENTED!\r\n@ingroup UNDOCUMENTED\r\n */\r\n");
   }
   if (!className)
      out.write("namespace {\r\n");
   else if (parentName)
      out.writeFormatted("class %s : public %s {\r\npublic:\r\n", className, parentName);
   else
      out.writeFormatted("class %s {\r\npublic:\r\n", className);
}

void writeField(DocWriter& out, const ConsoleField& field)
{
   out.write("/*!\r\n");
   if (!isEmpty(field.docs))
   {
      // The first line becomes the brief and the rest follows after an empty line; a text without
      // a line break is all brief.
      const char* lineBreak = std::strchr(field.docs, '\n');
      out.write("@brief ");
      if (lineBreak)
      {
         out.write(String(field.docs, lineBreak));
         out.write("\r\n\r\n");
         out.write(lineBreak + 1);
      }
      else
         out.write(field.docs);
      out.write("\r\n");
   }
   const bool deprecated = field.type == AbstractClassRep::DeprecatedFieldType;
   if (deprecated)
      out.write("@deprecated This member is deprecated and its value is always undefined.\r\n");
   out.write("*/\r\n");
   // A deprecated field's type is a marker rather than a value type, so it is not looked up. An
   // unknown type leaves the type name empty.
   ConsoleBaseType* type = deprecated ? nullptr : ConsoleBaseType::lookupById(field.type);
   const char* typeName = deprecated ? "deprecated" : type ? type->typeClassName() : "";
   // Counts of 0 and 1 both declare a plain member; a count of 4 gives "name[ 4 ]".
   if (field.elementCount < 2)
      out.writeFormatted("%s %s;\r\n", typeName, field.name);
   else
      out.write(String::formatted("%s %s[ %i ];\r\n", typeName, field.name, field.elementCount));
}

// The field list mixes real fields with markers. Group markers become the generator's member
// groups, so their start and end must stay paired in the list.
void writeClassFields(DocWriter& out, AbstractClassRep* rep)
{
   for (const ConsoleField& field : rep->fieldList())
   {
      switch (field.type)
      {
      case AbstractClassRep::StartGroupFieldType:
         out.writeFormatted("\r\n/*! @name %s\r\n", field.groupName);
         if (!isEmpty(field.docs))
         {
            out.write(field.docs);
            out.write("\r\n");
         }
         out.write("@{ */\r\n");
         break;
      case AbstractClassRep::EndGroupFieldType:
         out.write("/// @}\r\n\r\n");
         break;
      // Array markers write nothing; the fields between them are entries of their own and reach
      // the default case.
      case AbstractClassRep::StartArrayFieldType:
      case AbstractClassRep::EndArrayFieldType:
         break;
      default:
         // A field the parent class already knows is skipped, as it appears with the parent.
         if (!rep->parentClass || !rep->parentClass->findField(field.name))
            writeField(out, field);
         break;
      }
   }
}

/// True when every entry (if any) is a script function.
bool onlyScriptFunctions(Namespace* ns)
{
   for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
      if (entry->mType != NamespaceEntry::ConsoleFunctionType)
         return false;
   return true;
}

void writeClass(DocWriter& out, Namespace* ns)
{
   // A namespace can refer to a class whose own namespace is a different one. It is then written
   // only if it holds something besides script functions, whereas a class's own namespace is
   // written even when empty.
   const bool ownClassNamespace = ns->mClassRep && ns->mClassRep->mNamespace == ns;
   if ((onlyScriptFunctions(ns) && !ownClassNamespace) || isHidden(ns->mUsage))
      return;
   writeClassHeader(out, ns->mUsage, ns->mName, ns->mParent ? ns->mParent->mName : nullptr);
   // Class fragments come right after the opening brace, so that their definitions are read as
   // members.
   for (DocFragment* fragment = gFirstFragment; fragment; fragment = fragment->next())
      if (fragment->className() && !isEmpty(fragment->text()) &&
          compareTextNoCase(fragment->className(), ns->mName) == 0)
         writeFragment(out, fragment);
   writeNamespaceFunctions(out, ns);
   writeClassVariables(out, ns->mName);
   if (ns->mClassRep)
      writeClassFields(out, ns->mClassRep);
   out.write("};\r\n\r\n");
}

// Builds the whole text in memory and hands it to the stream at the end. The order matters: the
// module list is complete only after every writer has run.
bool writeDocumentation(const char* outputFile)
{
   ReplacementFileStream stream;
   // Opened first, so that an unusable path fails before any text is built.
   if (!stream.openReplacing(outputFile))
   {
      Con::errorPrintf("dumpEngineDocs - Failed to open output file.");
      return false;
   }
   DocWriter out;
   for (DocFragment* fragment = gFirstFragment; fragment; fragment = fragment->next())
      if (!fragment->className() && !isEmpty(fragment->text()))
         writeFragment(out, fragment);
   // Drops the modules of an earlier dump, which would otherwise be declared again. It must
   // precede the writers below, which fill the list.
   gGroups.clear();
   writeEnumerations(out);
   writeGlobalVariables(out);
   for (Namespace* ns = Namespace::global(); ns; ns = ns->mParent)
      writeNamespaceFunctions(out, ns);
   // Unnamed namespaces are passed over, because writeClass compares the name with fragments and
   // variables.
   for (Namespace* ns : Con::baseNamespacesParentsFirst())
      if (ns->mName)
         writeClass(out, ns);
   for (const String& group : gGroups)
      out.writeFormatted("/*! @addtogroup %s */\r\n\r\n", group.chars());
   stream.writeRawText(out.text().c_str());
   // Until this succeeds the existing file stays in place, so a failed write must be reported as
   // false.
   if (!stream.commit())
   {
      Con::errorPrintf("dumpEngineDocs - Failed to write %s; the old file is left as it was.", outputFile);
      return false;
   }
   return true;
}
} // namespace

// Links the new fragment in front of the list. Nothing unlinks it and the strings are kept as bare
// pointers, so both have to live until the last dump, as static objects and literals do.
DocFragment::DocFragment(const char* text, const char* className, const char* definition)
    : mClassName(className), mDefinition(definition), mText(text), mNext(gFirstFragment)
{
   gFirstFragment = this;
}

DocFragment* DocFragment::first()
{
   return gFirstFragment;
}

DefineEngineFunction(dumpEngineDocs, bool, (const char* outputFile), ,
                     "Writes the script interface (functions, classes with their methods, callbacks "
                     "and fields, console variables and enumerations) as a header-like file of "
                     "documentation comments, grouped into modules by their group tags.\n"
                     "The file is replaced only when the whole text was written.\n"
                     "@param outputFile The file to write.\n"
                     "@return False when the file could not be written.\n"
                     "@ingroup Console")
{
   return writeDocumentation(outputFile);
}
