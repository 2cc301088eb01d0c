// The console's documentation dump: classes and global functions printed as header-like text with
// documentation comments, one console line per printed line, for an external documentation tool
// that reads the console log. The parentheses of native argument lists appear doubled on purpose:
// the tool expects them so.

#include "console/consoleDoc.h"

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/engineAPI.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_set>

namespace
{
/// Whether a documentation group opened by a group boundary entry is still open; one flag for the
/// whole process, toggled by every boundary.
bool gDocGroupOpen = false;

bool isBlank(char c)
{
   // Line breaks are not counted as blank here, so the trimming loops built on this stop at the
   // end of a line.
   return c == ' ' || c == '\t';
}

bool isLineBreak(char c)
{
   return c == '\n' || c == '\r';
}

bool isIdentifierChar(char c)
{
   // std::isalnum is undefined for negative values, and plain char may be signed, so the cast
   // keeps bytes above 127 valid.
   return std::isalnum(U8(c)) || c == '_';
}

/// The word dumps print for the result of an entry kind (script function, then native kinds 1..5).
const char* kindWord(S32 kind)
{
   // The table order must follow the numeric order of the entry kinds, since the kind is the
   // index. Values outside 0 to 5 give an empty word, which is what printUnknownEntry gets for its
   // negative kinds.
   static const char* const sWords[] = {"Script", "string", "int", "float", "void", "bool"};
   return kind >= 0 && kind < 6 ? sWords[kind] : "";
}

/// The ')' matching the '(' at 'open': nesting counts, parentheses inside double quotes do not, and a
/// backslash before a quote escapes it. Null when there is none.
const char* matchingParenthesis(const char* open)
{
   // 'open' must point at the '(' itself, because that character raises the depth to 1. In (a,
   // ")", (b)) the quoted parenthesis is ignored, the one after b brings the depth from 2 to 1,
   // and the last one reaches 0 and is returned.
   S32 depth = 0;
   bool quoted = false;
   for (const char* p = open; *p; p++)
   {
      if (*p == '\\' && p[1] == '"')
         p++;
      else if (*p == '"')
         quoted = !quoted;
      else if (!quoted && *p == '(')
         depth++;
      else if (!quoted && *p == ')' && --depth == 0)
         return p;
   }
   return nullptr;
}

/// The argument list a usage text begins with: after leading characters that are neither letters,
/// digits, '(' nor line breaks, a parenthesised part. False when the usage has none.
bool usageArgumentList(const char* usage, const char** open, const char** close)
{
   if (!usage)
      return false;
   const char* p = usage;
   // A usage that starts with prose has no argument list, even if parentheses follow later:
   // "@brief Sets (x)" stops at the b and fails the next test.
   while (*p && !std::isalnum(U8(*p)) && *p != '(' && !isLineBreak(*p))
      p++;
   if (*p != '(')
      return false;
   *open = p;
   *close = matchingParenthesis(p);
   // For an unclosed list 'open' has already been set, so callers may use the two pointers only
   // when the result is true.
   return *close != nullptr;
}

void printLine(const char* text)
{
   // The text goes through "%s" so that percent signs in documentation are printed as they are and
   // not read as format directives.
   Con::normalPrintf("%s", text);
}

/// The opening of a documentation group.
void printGroupStart(const char* name, const char* docs)
{
   printLine("");
   Con::normalPrintf("   /*! @name %s", name);
   if (docs && *docs)
   {
      printLine("   ");
      Con::normalPrintf("   %s", docs);
   }
   printLine("   @{ */");
   printLine("   /*! */");
}

void printGroupEnd()
{
   printLine("   /// @}");
   printLine("");
}

/// A native entry or script function as a member declaration.
void printFunction(NamespaceEntry* entry)
{
   String doc = entry->getDocString();
   // Documentation that starts with ';' is left out, and the declaration is then printed without a
   // comment.
   if (doc.byteLength() > 0 && doc.chars()[0] != ';')
      Con::normalPrintf("   /*! %s */", doc.chars());
   // getArgumentsString brings its own parentheses, which is where the doubling comes from: "(  a,
   // b=5 )" prints as name((  a,  b=5 )). When it returns empty text, a single pair remains.
   Con::normalPrintf("   virtual %s %s(%s) {}", kindWord(entry->mType), entry->mFunctionName,
                     entry->getArgumentsString().chars());
}

void printScriptCallback(NamespaceEntry* entry)
{
   Con::normalPrintf("      /*! %s */", entry->getDocString().chars());
   Con::normalPrintf("      %s;", entry->getPrototypeString().chars());
   printLine("");
}

void printUnknownEntry(NamespaceEntry* entry)
{
   // Only an entry with both a code block and a function offset can have its parameter names read
   // back; otherwise just the kind number is printed.
   if (entry->mCode && entry->mFunctionOffset)
   {
      char arguments[1024];
      entry->mCode->argumentListText(arguments, sizeof(arguments), entry->mFunctionOffset);
      Con::normalPrintf("   %s %s(%s) {}", kindWord(entry->mType), entry->mFunctionName, arguments);
   }
   else
      Con::normalPrintf("   // got an unknown thing?? %d", entry->mType);
}

bool hasEntryOfKind(Namespace* ns, bool scriptFunction)
{
   // With scriptFunction false this matches every kind other than script functions, so group
   // markers and script callbacks count as native. An empty list gives false for both values.
   for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
      if ((entry->mType == NamespaceEntry::ConsoleFunctionType) == scriptFunction)
         return true;
   return false;
}

bool isOwnClassNamespace(Namespace* ns)
{
   // A namespace can refer to a class whose own namespace is a different one, so the link has to
   // hold in both directions.
   return ns->mClassRep && ns->mClassRep->mNamespace == ns;
}

/// "   /*!", the documentation lines and "    */".
void printMemberComment(const char* docs)
{
   printLine("   /*!");
   if (docs && *docs)
   {
      Con::normalPrintf("   %s", docs);
      printLine("   ");
   }
}

void printClassFields(Namespace* ns)
{
   AbstractClassRep* parentRep = ns->mParent ? ns->mParent->mClassRep : nullptr;
   for (const ConsoleField& field : ns->mClassRep->fieldList())
   {
      // Group boundaries are handled before the inherited-field test below, so a group's opening
      // and closing lines are printed even if all the fields between them are skipped.
      switch (field.type)
      {
      case AbstractClassRep::StartArrayFieldType:
      case AbstractClassRep::EndArrayFieldType:
         continue;
      case AbstractClassRep::StartGroupFieldType:
         printGroupStart(field.groupName, field.docs);
         continue;
      case AbstractClassRep::EndGroupFieldType:
         printGroupEnd();
         continue;
      default:
         break;
      }
      // A field that the parent's class can also find is left out here, so that a derived class
      // lists only what it adds.
      if (parentRep && parentRep->findField(field.name))
         continue;
      printMemberComment(field.docs);
      if (field.type == AbstractClassRep::DeprecatedFieldType)
      {
         printLine(
             "   @deprecated This member is deprecated, which means that its value is always undefined.");
         printLine("    */");
         Con::normalPrintf("   %s %s;", "deprecated", field.name);
         continue;
      }
      printLine("    */");
      ConsoleBaseType* type = ConsoleBaseType::lookupById(field.type);
      Con::normalPrintf("   %s %s;", type ? type->typeClassName() : "<unknown>", field.name);
   }
}

/// The first "@field" or "\field" directive of the text, or null.
const char* findFieldDirective(const char* text)
{
   const char* at = std::strstr(text, "@field");
   const char* backslash = std::strstr(text, "\\field");
   // The earlier of the two spellings wins, so directives come out in text order. Both are six
   // characters long, which lets printScriptFields skip either one with the length of "@field".
   if (!at || (backslash && backslash < at))
      return backslash;
   return at;
}

/// Members declared in a class's usage text by field directives: "@field type name description".
void printScriptFields(const char* usage)
{
   // Each search resumes where the previous description stopped, and the directive itself is
   // always skipped, so the loop moves forward every time.
   for (const char* p = usage ? findFieldDirective(usage) : nullptr; p; p = findFieldDirective(p))
   {
      p += std::strlen("@field");
      // Steps over the separator after the directive, but not past the end of the text.
      if (*p)
         p++;
      std::string declaration;
      U32 blanks = 0;
      while (*p && !isLineBreak(*p) && declaration.size() < 255)
      {
         // The second space ends the declaration. "@field int count Number of items" gives the
         // declaration "int count" and the description " Number of items", with its leading space
         // kept. Tabs do not count as separators.
         if (*p == ' ' && ++blanks == 2)
            break;
         declaration += *p++;
      }
      std::string description;
      // The description may span several lines; it ends at the next '@' or backslash, whether or
      // not that begins a field directive.
      while (*p && *p != '@' && *p != '\\' && description.size() < 1023)
         description += *p++;
      printLine("   /*!");
      Con::normalPrintf("   %s", description.c_str());
      printLine("    */");
      Con::normalPrintf("   %s;", declaration.c_str());
   }
}

void printStubClass(Namespace* ns)
{
   // The namespace must have a parent, since its name is printed unconditionally; dumpClass checks
   // this before the call.
   printLine("/// Stub class");
   printLine("/// ");
   printLine("/// @note This is a stub class to ensure a proper class hierarchy. No ");
   printLine("///       information was available for this class.");
   Con::normalPrintf("class  %s : public %s {", ns->mName, ns->mParent->mName);
   printLine("  public:");
   printLine("};");
   printLine("");
}

void dumpClass(Namespace* ns, bool dumpScript, bool dumpEngine)
{
   // Without script output, a namespace is kept only if it has a native entry or is its class's
   // own namespace, so a class that has only fields still appears.
   if (!dumpScript && !hasEntryOfKind(ns, false) && !isOwnClassNamespace(ns))
      return;
   if (!dumpEngine && !hasEntryOfKind(ns, true))
      return;
   // An empty namespace without a class gets here only when both flags are true, because each of
   // the tests above returns for it when its flag is false. Stubs are therefore part of the full
   // dump only.
   if (!ns->mEntryList && !ns->mClassRep)
   {
      if (ns->mParent)
         printStubClass(ns);
      return;
   }
   Con::printClassHeader(ns->mUsage, ns->mName, ns->mParent ? ns->mParent->mName : nullptr);
   ns->dumpEntries(dumpScript, dumpEngine);
   if (dumpEngine && ns->mClassRep)
      printClassFields(ns);
   // Fields declared in the usage text are treated as script output, while the registered fields
   // above belong to the engine output.
   if (dumpScript)
      printScriptFields(ns->mUsage);
   printLine("};");
   printLine("");
}
} // namespace

// --- per-entry texts ---------------------------------------------------------------------------------------

String NamespaceEntry::getDocString() const
{
   const char* open = nullptr;
   const char* close = nullptr;
   if (!usageArgumentList(mUsage, &open, &close))
      return String(mUsage);
   const char* rest = close + 1;
   // Removes the separator between argument list and description: "(int x) - Sets x." yields "Sets
   // x.". Only one dash is dropped, and the dash is optional.
   while (isBlank(*rest))
      rest++;
   if (*rest == '-')
   {
      rest++;
      while (isBlank(*rest))
         rest++;
   }
   return String(rest);
}

String NamespaceEntry::getBriefDescription(String* rest) const
{
   String doc = getDocString();
   // The brief part is the first line. "Short\n\nLong" gives "Short" and a rest of "\nLong";
   // without a line break the whole text is brief and the rest is set to empty.
   const S32 lineBreak = doc.findChar('\n');
   if (rest)
      *rest = lineBreak < 0 ? String() : doc.subString(U32(lineBreak) + 1);
   return lineBreak < 0 ? doc : doc.subString(0, lineBreak);
}

String NamespaceEntry::getArgumentsString() const
{
   // The sources are tried in order: the native header, then a list at the start of the usage
   // text, then, for script functions, the names stored with the compiled code.
   if (mHeader)
   {
      Vector<String> arguments;
      Vector<String> defaults;
      Con::parseArgumentList(mHeader->argString, arguments);
      Con::parseArgumentList(mHeader->defaultArgString, defaults);
      // Defaults belong to the last arguments: three arguments and one default give index 2. The
      // std::min keeps the unsigned subtraction from wrapping when there are more defaults than
      // arguments.
      const U32 firstDefault = arguments.size() - std::min(arguments.size(), defaults.size());
      String text("(");
      for (U32 i = 0; i < arguments.size(); i++)
      {
         String type;
         String name;
         // Only the name is printed; the type is split off and dropped. "(S32 a, S32 b)" with
         // defaults "(5)" becomes "(  a,  b=5 )".
         Con::splitArgumentTypeAndName(arguments[i].chars(), type, name);
         if (i)
            text += ",";
         text += "  ";
         text += name;
         if (i >= firstDefault)
         {
            text += "=";
            text += defaults[i - firstDefault];
         }
      }
      if (!arguments.empty())
         text += " ";
      text += ")";
      return text;
   }
   const char* open = nullptr;
   const char* close = nullptr;
   if (usageArgumentList(mUsage, &open, &close))
      return String(open, close + 1);
   if (mType != ConsoleFunctionType)
      return String();
   // Zero-filled so that the test of names[0] below is valid when there is no code to read from.
   char names[1024] = {};
   if (mCode && mFunctionOffset)
      mCode->argumentListText(names, sizeof(names), mFunctionOffset);
   return names[0] ? String::formatted("( %s )", names) : String("()");
}

String NamespaceEntry::getPrototypeString() const
{
   String text;
   // Script functions without a header get no result word, since their kind is excluded from the
   // range below.
   if (mHeader)
   {
      text += Con::scriptTypeOfNativeType(mHeader->returnString);
      text += " ";
   }
   else if (mType > ConsoleFunctionType && mType <= BoolCallbackType)
   {
      text += kindWord(mType);
      text += " ";
   }
   // Script callbacks keep their name in the union-like 'cb' member, so mFunctionName is not used
   // for them.
   text += mType == ScriptCallbackType ? cb.mCallbackName : mFunctionName;
   text += getArgumentsString();
   return text;
}

// --- dumps -------------------------------------------------------------------------------------------------

void Namespace::dumpEntries(bool dumpScript, bool dumpEngine)
{
   for (Entry* entry = mEntryList; entry; entry = entry->mNext)
   {
      const bool scriptFunction = entry->mType == Entry::ConsoleFunctionType;
      // Everything except script functions is governed by dumpEngine, including group markers, so
      // one call handles either all markers of a list or none.
      if (scriptFunction ? !dumpScript : !dumpEngine)
         continue;
      // Markers and callbacks are tested by name first, so the later test for negative kinds sees
      // only what is left over.
      if (entry->mType == Entry::GroupMarker)
      {
         if (gDocGroupOpen)
            printGroupEnd();
         else
            printGroupStart(entry->cb.mGroupName, entry->mUsage);
         // A marker does not say whether it opens or closes; the flag decides. Markers must come
         // in pairs, because the flag keeps its value after this call and applies to the next
         // namespace dumped.
         gDocGroupOpen = !gDocGroupOpen;
      }
      else if (entry->mType == Entry::ScriptCallbackType)
         printScriptCallback(entry);
      else if (entry->mType < 0)
         printUnknownEntry(entry);
      else
         printFunction(entry);
   }
}

namespace Con
{
const char* scriptTypeOfNativeType(const char* typeText)
{
   const char* type = typeText ? typeText : "";
   // Removing the qualifier first lets "const char*" match the string test below.
   if (std::strncmp(type, "const ", 6) == 0)
      type += 6;
   if (!std::strcmp(type, "char*") || !std::strcmp(type, "char *"))
      return "string";
   if (!std::strcmp(type, "S32") || !std::strcmp(type, "U32"))
      return "int";
   if (!std::strcmp(type, "F32"))
      return "float";
   const size_t length = std::strlen(type);
   // Drops the final '*' or '&', so "SimObject*" becomes "SimObject". The shortened text is a
   // temporary, so it is interned to give the caller a pointer that outlives this call.
   if (length > 0 && (type[length - 1] == '*' || type[length - 1] == '&'))
      return gInternTable->intern(std::string(type, length - 1).c_str(), true);
   // This points into the caller's own text, so the result is valid only as long as that text is.
   return type;
}

void parseArgumentList(const char* text, Vector<String>& items)
{
   const char* p = text ? text : "";
   while (isBlank(*p))
      p++;
   // The opening parenthesis is optional and is not counted in the depth, so the ')' that closes
   // the list is met at depth 0.
   if (*p == '(')
      p++;
   S32 depth = 0;
   bool quoted = false;
   std::string item;
   auto finishItem = [&]()
   {
      // Items are trimmed, and blank ones are dropped, so "()" adds nothing. Results are appended;
      // whatever the vector already holds stays.
      const size_t first = item.find_first_not_of(" \t");
      const size_t last = item.find_last_not_of(" \t");
      if (first != std::string::npos)
         items.push_back(String(item.substr(first, last - first + 1).c_str()));
      item.clear();
   };
   for (; *p; p++)
   {
      // Separators count only outside quotes and nested parentheses: (1, "a,b", f(2,3)) gives the
      // three items 1, "a,b" and f(2,3).
      if (!quoted && depth == 0 && (*p == ',' || *p == ')'))
      {
         finishItem();
         if (*p == ')')
            return;
         continue;
      }
      if (*p == '"' && (item.empty() || item.back() != '\\'))
         quoted = !quoted;
      else if (!quoted && *p == '(')
         depth++;
      else if (!quoted && *p == ')')
         depth--;
      item += *p;
   }
   // Reached only when the text ends without a closing parenthesis; the last item is still kept.
   finishItem();
}

void splitArgumentTypeAndName(const char* argument, String& type, String& name)
{
   const char* text = argument ? argument : "";
   const char* end = text + std::strlen(text);
   while (end > text && isBlank(end[-1]))
      end--;
   // The name is the run of identifier characters at the end: "const char* name" splits into
   // "const char*" and "name". A lone word becomes the name with an empty type, and "..." becomes
   // a type with an empty name.
   const char* nameStart = end;
   while (nameStart > text && isIdentifierChar(nameStart[-1]))
      nameStart--;
   name = String(nameStart, end);
   const char* typeEnd = nameStart;
   while (typeEnd > text && isBlank(typeEnd[-1]))
      typeEnd--;
   type = String(text, typeEnd);
}

void printClassHeader(const char* usage, const char* className, const char* parentClassName)
{
   if (usage)
   {
      printLine("/*!");
      std::string keyword;
      // Only lines that end with a line break are printed; the text after the last one is not.
      for (const char* line = usage; const char* lineEnd = std::strchr(line, '\n'); line = lineEnd + 1)
      {
         std::string text(line, std::min<size_t>(size_t(lineEnd - line), 2047));
         size_t marker = text.find('@');
         if (marker == std::string::npos)
            marker = text.find('\\');
         // The keyword outlives the line it was found on, so undirected lines after a field
         // directive are suppressed too, until another directive appears. For "@field int x
         // Count\nmore\n@see B\n" only "@see B" is printed. printScriptFields prints the field
         // texts as members instead.
         if (marker != std::string::npos)
            keyword = text.substr(marker + 1, 5);
         if (keyword != "field")
            printLine(text.c_str());
      }
      printLine(" */");
   }
   if (parentClassName)
      Con::normalPrintf("class  %s : public %s {", className, parentClassName);
   else
      Con::normalPrintf("class  %s {", className);
   // The class body is left open; the caller prints the closing "};" after the members.
   printLine("  public:");
}

Vector<Namespace*> baseNamespacesParentsFirst()
{
   Vector<Namespace*> ordered;
   std::unordered_set<Namespace*> seen;
   for (Namespace* ns : Namespace::namespaceList())
   {
      Vector<Namespace*> chain;
      // Climbing stops at the first namespace already seen, because its ancestors were collected
      // along with it. This keeps every namespace unique in the result.
      for (Namespace* walk = ns; walk && !seen.count(walk); walk = walk->mParent)
      {
         // Package namespaces are not listed, but the climb continues through them to their
         // parents.
         if (walk->mPackage)
            continue;
         seen.insert(walk);
         chain.push_back(walk);
      }
      // The chain runs from child to ancestor, so it is appended backwards. If C derives from B
      // and B from A, meeting C first adds A, B, C, and meeting B later adds nothing.
      for (U32 i = chain.size(); i > 0; i--)
         ordered.push_back(chain[i - 1]);
   }
   return ordered;
}

void dumpFunctions(bool dumpScript, bool dumpEngine)
{
   // The global functions are wrapped in a namespace block, which is printed even when the flags
   // filter out every entry.
   printLine("namespace Global {");
   Namespace::global()->dumpEntries(dumpScript, dumpEngine);
   printLine("};");
   printLine("");
}

void dumpClasses(bool dumpScript, bool dumpEngine)
{
   Namespace::trashCache();
   // Parents come first, so that a class is printed after the one it names as its base. Namespaces
   // without a name are passed over, since the class header needs one.
   for (Namespace* ns : baseNamespacesParentsFirst())
      if (ns->mName)
         dumpClass(ns, dumpScript, dumpEngine);
}
} // namespace Con

DefineConsoleFunction(dumpConsoleClasses, void, (bool dumpScript, bool dumpEngine), (true, true),
                      "@brief Dumps all declared console classes to the console.\n\n"
                      "@param dumpScript Optional parameter specifying whether or not classes defined in "
                      "script should be dumped.\n"
                      "@param dumpEngine Optional parameter specifying whether or not classes defined in "
                      "the engine should be dumped.\n"
                      "@ingroup Logging")
{
   Con::dumpClasses(dumpScript, dumpEngine);
}

DefineConsoleFunction(dumpConsoleFunctions, void, (bool dumpScript, bool dumpEngine), (true, true),
                      "@brief Dumps all declared console functions to the console.\n\n"
                      "@param dumpScript Optional parameter specifying whether or not functions defined in "
                      "script should be dumped.\n"
                      "@param dumpEngine Optional parameter specifying whether or not functions defined in "
                      "the engine should be dumped.\n"
                      "@ingroup Logging")
{
   Con::dumpFunctions(dumpScript, dumpEngine);
}
