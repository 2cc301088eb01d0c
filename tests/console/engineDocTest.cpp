/*
 * Registers sample console functions, engine types and documentation fragments while statics are
 * initialised, then checks two exporters that list them: the header-like text of dumpEngineDocs
 * and the XML of exportEngineAPIToXML. Text tests call dump(), which runs the script command on a
 * temporary file and returns its contents for substring searches. XML tests look up the document
 * object by the id the script call returns, save it and search the saved file. Since the samples
 * are registered for the whole program, they appear beside the engine's own entries, so searches
 * look for distinctive text. A test that needs further namespaces or variables must register them
 * before it exports.
 */
#include "console/engineDoc.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/scriptTestSupport.h"
#include "console/simXMLDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The @internal tag in the usage text is what keeps this function out of the dump.
DefineConsoleFunction(engineDocTestHidden, void, (), , "Not for users.\n@internal") {}

// With an empty usage text the dump writes an "UNDOCUMENTED!" block and files the function under
// the group UNDOCUMENTED. The expected prototype shows the argument's name with no type word
// before it.
DefineConsoleFunction(engineDocTestUndocumented, void, (S32 count), , "") {}

// Without "@brief" the first line of the usage becomes the brief and the rest follows after a
// blank line. The text brings its own "@ingroup", so no UNDOCUMENTED group is added.
DefineConsoleFunction(engineDocTestGrouped, S32, (), ,
                      "Answers a number.\nMore words.\n@ingroup EngineDocTestGroup")
{
   return 1;
}

// An enumeration, a bit field and a class type with property groups, for the XML export.
enum EngineDocTestMood : S32
{
   EngineDocTestCalm = 0,
   // The value differs from the row's position in the table (1), so the XML check for value="5"
   // can tell the two apart.
   EngineDocTestAngry = 5,
};
enum EngineDocTestBits : S32
{
   EngineDocTestNone = 0,
   EngineDocTestRed = 1,
   // Red and Blue together make 1 | 4 = 5, the same number as EngineDocTestAngry. The exporter
   // must therefore go by the argument's type to write "Red|Blue" for one and "Angry" for the
   // other.
   EngineDocTestBlue = 4,
};
// A row holds value, name and description. Angry's empty description gives an empty comment block
// in the text dump and docs="" in the XML.
const EngineEnumTable::Value kEngineDocTestMoods[] = {{EngineDocTestCalm, "Calm", "Quiet."},
                                                      {EngineDocTestAngry, "Angry", ""}};
// The leading number is the count of rows and is written by hand, so it has to change together
// with the array.
const EngineEnumTable kEngineDocTestMoodTable = {2, kEngineDocTestMoods};
const EngineEnumTable::Value kEngineDocTestBitValues[] = {{EngineDocTestRed, "Red", ""},
                                                          {EngineDocTestBlue, "Blue", ""}};
const EngineEnumTable kEngineDocTestBitTable = {2, kEngineDocTestBitValues};

// The type object is a function-local static: it is built on the first call, and later calls
// return the same address.
const EngineTypeInfo* engineTypeEngineDocTestMood()
{
   static EngineZeroedTypeInfo type("EngineDocTestMood", engineApiGlobalScope(), EngineTypeKindEnum, 4,
                                    "How it feels.", EngineTypeInstantiable, nullptr,
                                    &kEngineDocTestMoodTable);
   return &type;
}
const EngineTypeInfo* engineTypeEngineDocTestBits()
{
   // "@internal" hides this type from the text dump, yet the XML export still lists it. The bit
   // field kind makes it an EngineBitfieldType element there.
   static EngineZeroedTypeInfo type("EngineDocTestBits", engineApiGlobalScope(), EngineTypeKindBitfield, 4,
                                    "@internal", EngineTypeInstantiable, nullptr, &kEngineDocTestBitTable);
   return &type;
}
// Both traits have to be declared before engineDocTestDefaults, whose argument list uses the two
// enumerations.
DECLARE_ENGINE_ENUM_TRAITS(EngineDocTestMood, engineTypeEngineDocTestMood);
DECLARE_ENGINE_ENUM_TRAITS(EngineDocTestBits, engineTypeEngineDocTestBits);

// Needed just as the template argument of the class type below; the properties described there
// have no members behind them.
struct EngineDocTestThing
{
};
const EngineTypeInfo* engineTypeEngineDocTestThing()
{
   // A row holds name, description, element count and flags. The Look rows with the begin and end
   // flags bracket colour and alpha, which the XML nests inside the group, while label comes after
   // the end row and stands directly in the class. The begin row's description is the one written
   // for the group.
   static const EnginePropertyTable::Property properties[] = {
       {"Look", "How it looks.", 1, EnginePropertyGroupBegin},
       {"colour", "Its colour.", 4, EnginePropertyConstant | EnginePropertyHideInInspectors},
       {"alpha", "", 1, EnginePropertyTransient},
       {"Look", "", 1, EnginePropertyGroupEnd},
       {"label", "Its label.", 1, 0},
   };
   // The count of 5 includes the two group rows, not just the three properties.
   static const EnginePropertyTable table = {5, properties};
   // The flags lack EngineTypeInstantiable, so the XML says isAbstract="1", isInstantiable="0" and
   // isSingleton="1". The final 24 is the instance size as reported, chosen freely and unrelated
   // to the size of the empty struct.
   static EngineClassTypeInfo<EngineDocTestThing> type(
       "EngineDocTestThing", engineApiGlobalScope(), EngineObject::staticGetType(),
       EngineTypeAbstract | EngineTypeSingleton, "A thing.", &table, 24);
   return &type;
}
// No function signature here mentions the class type, so this initialiser makes the call that
// constructs it before the tests run.
static const EngineTypeInfo* const sEngineDocTestThing = engineTypeEngineDocTestThing();

DefineEngineFunction(engineDocTestDefaults, void,
                     (bool flag, S32 count, U32 mask, F32 scale, F64 ratio, const char* label,
                      EngineDocTestMood mood, EngineDocTestBits bits, SimObject* target),
                     (true, -3, 7u, 0.5f, 0.25, "hi", EngineDocTestAngry,
                      EngineDocTestBits(EngineDocTestRed | EngineDocTestBlue), nullptr),
                     "Takes one argument of each kind.")
{
}

// Two of the three parts are a type alone, so their names are exported empty. The single default
// belongs to the last argument, as defaults are matched from the end of the list.
DefineEngineFunction(engineDocTestUnnamed, S32, (S32, const char* text, S32), (1),
                     "An argument list with types only.")
{
   return 0;
}

// The arguments are the text, the class it belongs to and a declaration. A null class makes the
// note global.
static DocFragment sEngineDocTestFragment("A global note.\n", nullptr, "void engineDocTestFragment();");
// This has no class argument and no declaration; the "@class" tag in the text is what ties it to
// EngineDocFragmentClass, which a test creates later.
static DocFragment sEngineDocTestClassDoc("@class EngineDocFragmentClass\nMade in a test.\n");
static DocFragment sEngineDocTestClassFragment("A note on sets.\n", "simset", "void engineDocTestSetNote();");

namespace
{
using ScriptRunTest::ScriptFixture;

class EngineDocDump : public ScriptFixture
{
protected:
   // Runs the export and returns the whole file. EXPECT is used because ASSERT can't be used in a
   // function that returns a value, so after a failed export the read is still tried.
   std::string dump()
   {
      const std::string path = mFolder.file("docs.h");
      EXPECT_EQ(eval(("return dumpEngineDocs(\"" + path + "\");").c_str()), "1");
      return ConsoleTest::readFile(path);
   }
   /// The text of the class that begins with 'header', up to its closing "};"; empty when absent.
   static std::string classBody(const std::string& text, const std::string& header)
   {
      const size_t begin = text.find(header);
      // The closing marker itself is not part of the result. If it is missing, the length works
      // out larger than the text and substr stops at the end of the text.
      return begin == std::string::npos ? std::string()
                                        : text.substr(begin, text.find("};\r\n\r\n", begin) - begin);
   }
   VL2Test::TempFolder mFolder;
};

TEST_F(EngineDocDump, WritesFunctionsWithTheirGroups)
{
   Namespace* hidden = Con::namespaceByName("EngineDocHiddenClass");
   // The tag sits on the namespace, and it must hide both a script function and a native command.
   // The class therefore gets one of each before the dump.
   hidden->setUsage("Secret.\n@hide");
   eval("function EngineDocHiddenClass::go(%this) {}");
   Con::addVoidCommand(
       "EngineDocHiddenClass", "nativeGo", [](SimObject*, S32, const char**) {}, "", 2, 2);

   const std::string text = dump();
   EXPECT_EQ(text.find("engineDocTestHidden"), std::string::npos);
   EXPECT_EQ(text.find("EngineDocHiddenClass"), std::string::npos);
   EXPECT_NE(text.find("/*! UNDOCUMENTED!\r\n@ingroup UNDOCUMENTED\r\n */\r\nvoid engineDocTestUndocumented( "
                       " count );\r\n"),
             std::string::npos);
   // Line ends that the exporter adds are "\r\n", while those inside a usage text stay "\n", which
   // is why the expected text mixes them. The closing sign follows the group name directly because
   // the tail of the usage is copied as it stands.
   EXPECT_NE(text.find("/*!\r\n@brief Answers a number.\r\n\r\nMore words.\n@ingroup EngineDocTestGroup*/\r\n"
                       "int engineDocTestGrouped();\r\n"),
             std::string::npos);
   EXPECT_NE(text.find("/*!\r\nA global note.\n*/\r\n\r\nvoid engineDocTestFragment();\r\n"),
             std::string::npos);
   // Besides the "@ingroup" tags in the entries, the dump declares the groups themselves,
   // including the one for undocumented entries.
   EXPECT_NE(text.find("/*! @addtogroup UNDOCUMENTED */\r\n\r\n"), std::string::npos);
   EXPECT_NE(text.find("/*! @addtogroup EngineDocTestGroup */\r\n\r\n"), std::string::npos);
}

TEST_F(EngineDocDump, ClassesComeAfterTheirParentsWithFieldGroupsPaired)
{
   const std::string text = dump();
   // The blank after the name keeps the search from stopping at a class whose name merely begins
   // with SimObject.
   const size_t simObject = text.find("class SimObject ");
   const size_t simSet = text.find("class SimSet : public SimObject {\r\npublic:\r\n");
   ASSERT_NE(simObject, std::string::npos);
   ASSERT_NE(simSet, std::string::npos);
   EXPECT_LT(simObject, simSet);
   const size_t group = text.find("\r\n/*! @name Object\r\n", simObject);
   ASSERT_NE(group, std::string::npos);
   EXPECT_LT(group, text.find("/// @}\r\n\r\n", group));
   // A field of SimObject is written with SimObject only.
   const size_t first = text.find(" internalName;\r\n");
   ASSERT_NE(first, std::string::npos);
   EXPECT_EQ(text.find(" internalName;\r\n", first + 1), std::string::npos);
}

TEST_F(EngineDocDump, VariablesGoToTheirClassOrIntoNamespaces)
{
   // The console is given the addresses of these variables, so they must outlive the bindings,
   // which are removed after the dump.
   static S32 count = 0;
   static S32 limit = 0;
   Con::bindTypedVariable("$EngineDocTest::Deep::count", TypeS32, &count, "Counts things.\nMore.");
   // The part before "::" names an existing class, which moves the constant into that class. Its
   // usage already has "@brief" and "@ingroup", so it is copied unchanged.
   Con::bindTypedConstant("$SimSet::engineDocTestLimit", TypeS32, &limit,
                          "@brief A limit.\n@ingroup EngineDocTestGroup");
   eval("function EngineDocScriptOnly::go(%this) {}");

   const std::string text = dump();
   // Removed straight after the dump, so that dumps made by other tests don't list them.
   Con::removeVariable("$EngineDocTest::Deep::count");
   Con::removeVariable("$SimSet::engineDocTestLimit");

   // The name is split at "::": the leading parts become nested namespaces, the first one keeping
   // its "$", and the last part becomes the variable. The "@var" line carries the full name.
   EXPECT_NE(
       text.find("/*!\r\n@var int $EngineDocTest::Deep::count;\r\n@brief Counts things.\r\n\r\nMore.\r\n"
                 "@ingroup UNDOCUMENTED\r\n*/\r\nnamespace $EngineDocTest { namespace Deep { int count; } "
                 " } \r\n"),
       std::string::npos);
   // A variable named after a class is written inside the class only.
   const std::string limitText =
       "/*!\r\n@brief A limit.\n@ingroup EngineDocTestGroup*/\r\nstatic const int engineDocTestLimit;\r\n";
   EXPECT_NE(classBody(text, "class SimSet : public SimObject {").find(limitText), std::string::npos);
   // The search starts just past the first match, so a second copy outside the class would be
   // found.
   EXPECT_EQ(text.find("engineDocTestLimit", text.find(limitText) + limitText.size()), std::string::npos);
   // A namespace of script functions only, with no class, is not a class of the document.
   EXPECT_EQ(text.find("EngineDocScriptOnly"), std::string::npos);
}

TEST_F(EngineDocDump, ClassFragmentsArrayAndDeprecatedFields)
{
   const std::string text = dump();
   // A fragment of a class (named in any case) goes inside the class.
   EXPECT_NE(classBody(text, "class SimSet : public SimObject {\r\npublic:\r\n")
                 .find("/*!\r\nA note on sets.\n*/\r\n\r\nvoid engineDocTestSetNote();\r\n"),
             std::string::npos);
   // A field of four elements, and one that is deprecated.
   EXPECT_NE(text.find("/*!\r\n@brief Diffuse colour texture.\r\n*/\r\nfilename diffuseMap[ 4 ];\r\n"),
             std::string::npos);
   EXPECT_NE(text.find("/*!\r\n@deprecated This member is deprecated and its value is always undefined.\r\n*/"
                       "\r\ndeprecated modal;\r\n"),
             std::string::npos);
}

TEST_F(EngineDocDump, EnumerationsAndClassesDocumentedByFragments)
{
   // The two classes are alike except that sEngineDocTestClassDoc names this one, so any
   // difference in their output comes from the fragment.
   Con::addVoidCommand(
       "EngineDocFragmentClass", "go", [](SimObject*, S32, const char**) {}, "", 2, 2);
   Con::addVoidCommand(
       "EngineDocBareClass", "go", [](SimObject*, S32, const char**) {}, "", 2, 2);
   const std::string text = dump();
   // A description without "@brief" or "@ingroup": brief from the first line, filed as undocumented;
   // each value's description carries no group.
   EXPECT_NE(text.find("/*!\r\n@brief How it feels.\r\n\r\n\r\n@ingroup UNDOCUMENTED\r\n*/\r\n"
                       "enum EngineDocTestMood {\r\n/*!\r\n@brief Quiet.\r\n\r\n*/\r\nCalm,\r\n"
                       "/*!\r\n*/\r\nAngry,\r\n};\r\n"),
             std::string::npos);
   // A hidden enumeration is left out; one that brings "@brief" and "@ingroup" is written as given.
   EXPECT_EQ(text.find("enum EngineDocTestBits"), std::string::npos);
   EXPECT_NE(text.find("/*!\r\n@brief Priority levels for logging entries\n\n@ingroup Logging*/\r\n"
                       "enum LogLevel {\r\n"),
             std::string::npos);
   // A class without usage text is undocumented unless a global fragment names it with "@class".
   const size_t documented = text.find("class EngineDocFragmentClass {\r\npublic:\r\n");
   ASSERT_NE(documented, std::string::npos);
   // The six characters before the class header are the end of the preceding block. This shows
   // that no "UNDOCUMENTED!" comment was put in front of the class.
   EXPECT_EQ(text.substr(documented - 6, 6), "};\r\n\r\n");
   EXPECT_NE(text.find("/*! UNDOCUMENTED!\r\n@ingroup UNDOCUMENTED\r\n */\r\nclass EngineDocBareClass {\r\n"),
             std::string::npos);
}

TEST_F(EngineDocDump, UnwritableFileFails)
{
   // A plain file stands where the path needs a folder, so opening "blocker/docs.h" fails. The
   // command must then return 0 and log an error.
   mFolder.write("blocker", "x");
   EXPECT_EQ(eval(("return dumpEngineDocs(\"" + mFolder.file("blocker/docs.h") + "\");").c_str()), "0");
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "dumpEngineDocs - Failed to open output file."),
             lines.end());
}

TEST_F(EngineDocDump, XMLExportDescribesFunctionsArgumentsAndDefaults)
{
   // The script call returns the id of the new document object as text, which the lookup turns
   // into a typed pointer.
   const std::string id = eval("return exportEngineAPIToXML();");
   SimXMLDocument* doc = Sim::lookupObjectOf<SimXMLDocument>(id.c_str());
   ASSERT_NE(doc, nullptr);
   EXPECT_EQ(doc->getGroup(), Sim::rootGroup());
   const std::string path = mFolder.file("api.xml");
   ASSERT_TRUE(doc->saveFile(path.c_str()));
   const std::string xml = ConsoleTest::readFile(path);

   EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>"), std::string::npos);
   const size_t exec =
       xml.find("<EngineFunction name=\"exec\" returnType=\"bool\" symbol=\"fnexec\" isCallback=\"0\" "
                "isVariadic=\"0\"");
   ASSERT_NE(exec, std::string::npos);
   const size_t end = xml.find("</EngineFunction>", exec);
   // Cut at the function's end tag, so the argument checks below can't be met by another
   // function's arguments.
   const std::string function = xml.substr(exec, end - exec);
   EXPECT_NE(function.find("<EngineFunctionArgument name=\"fileName\" type=\"string\" />"),
             std::string::npos);
   for (const char* name : {"noCalls", "journalScript", "watched"})
      EXPECT_NE(function.find(std::string("<EngineFunctionArgument name=\"") + name +
                              "\" type=\"bool\" defaultValue=\"false\" />"),
                std::string::npos)
          << name;

   // A method's symbol joins class and method name, and the object it is called on is exported as
   // a first argument named "this".
   const size_t getId =
       xml.find("<EngineFunction name=\"getId\" returnType=\"int\" symbol=\"fnSimObject_getId\"");
   ASSERT_NE(getId, std::string::npos);
   // Both searches start at the method. They give the same position only if the very first
   // argument after it is "this".
   EXPECT_EQ(xml.find("<EngineFunctionArgument ", getId),
             xml.find("<EngineFunctionArgument name=\"this\" type=\"SimObject\" />", getId));
   EXPECT_NE(xml.find("<EngineClassType name=\"SimSet\""), std::string::npos);

   // The legacy console's scope is in the tree but left out of the document.
   const EngineExport* console = engineApiGlobalScope()->firstExport();
   // A scope may have a null name, and a std::string must not be built from null, so null is read
   // as an empty name.
   while (console && std::string(console->exportName() ? console->exportName() : "") != "Console")
      console = console->nextInScope();
   ASSERT_NE(console, nullptr);
   EXPECT_EQ(console->exportKind(), EngineExportKindScope);
   // Shows that scopes are written at all; otherwise the missing Console scope below would prove
   // nothing.
   ASSERT_NE(xml.find("<EngineExportScope name=\"\""), std::string::npos) << "the global scope";
   EXPECT_EQ(xml.find("<EngineExportScope name=\"Console\""), std::string::npos);
}

TEST_F(EngineDocDump, XMLExportWritesEachDefaultTypeEnumsAndPropertyGroups)
{
   SimXMLDocument* doc = Sim::lookupObjectOf<SimXMLDocument>(eval("return exportEngineAPIToXML();").c_str());
   ASSERT_NE(doc, nullptr);
   const std::string path = mFolder.file("api.xml");
   ASSERT_TRUE(doc->saveFile(path.c_str()));
   const std::string xml = ConsoleTest::readFile(path);
   // Returns the text from 'start' up to but not including 'end', or an empty string when 'start'
   // is absent.
   auto element = [&](const std::string& start, const char* end)
   {
      const size_t begin = xml.find(start);
      return begin == std::string::npos ? std::string() : xml.substr(begin, xml.find(end, begin) - begin);
   };

   const std::string function =
       element("<EngineFunction name=\"engineDocTestDefaults\"", "</EngineFunction>");
   ASSERT_FALSE(function.empty());
   const struct
   {
      const char* name;
      const char* type;
      const char* value;
   } arguments[] = {
       {"flag", "bool", "true"},
       {"count", "int", "-3"},
       {"mask", "uint", "7"},
       {"scale", "float", "0.5"},
       {"ratio", "double", "0.25"},
       {"label", "string", "hi"},
       {"mood", "EngineDocTestMood", "Angry"},
       {"bits", "EngineDocTestBits", "Red|Blue"},
       {"target", "SimObject", "null"},
   };
   // The search position moves forward with each match, so the arguments must appear in
   // declaration order. After a miss it stays where it was, and the remaining arguments are still
   // checked.
   size_t at = 0;
   for (const auto& argument : arguments)
   {
      const std::string expected = std::string("<EngineFunctionArgument name=\"") + argument.name +
                                   "\" type=\"" + argument.type + "\" defaultValue=\"" + argument.value +
                                   "\" />";
      const size_t found = function.find(expected, at);
      EXPECT_NE(found, std::string::npos) << expected;
      at = found == std::string::npos ? at : found;
   }

   // Parts that are only a type have no name; only the last argument has a default.
   const std::string unnamed = element("<EngineFunction name=\"engineDocTestUnnamed\"", "</EngineFunction>");
   // Matched as one block, indentation included, because the two nameless int arguments can be
   // told apart just by their position.
   EXPECT_NE(
       unnamed.find("<arguments>\n"
                    "                <EngineFunctionArgument name=\"\" type=\"int\" />\n"
                    "                <EngineFunctionArgument name=\"text\" type=\"string\" />\n"
                    "                <EngineFunctionArgument name=\"\" type=\"int\" defaultValue=\"1\" />"),
       std::string::npos)
       << unnamed;

   const std::string mood = element("<EngineEnumType name=\"EngineDocTestMood\"", "</EngineEnumType>");
   EXPECT_NE(mood.find("size=\"4\" isAbstract=\"0\" isInstantiable=\"1\" isDisposable=\"0\" "
                       "isSingleton=\"0\" docs=\"How it feels.\">"),
             std::string::npos)
       << mood;
   EXPECT_NE(mood.find("<EngineEnum name=\"Calm\" value=\"0\" docs=\"Quiet.\" />"), std::string::npos);
   EXPECT_NE(mood.find("<EngineEnum name=\"Angry\" value=\"5\" docs=\"\" />"), std::string::npos);
   EXPECT_NE(xml.find("<EngineBitfieldType name=\"EngineDocTestBits\""), std::string::npos);

   const std::string thing = element("<EngineClassType name=\"EngineDocTestThing\"", "</EngineClassType>");
   EXPECT_NE(thing.find("size=\"24\" isAbstract=\"1\" isInstantiable=\"0\" isDisposable=\"0\" "
                        "isSingleton=\"1\" docs=\"A thing.\" superType=\"EngineObject\">"),
             std::string::npos)
       << thing;
   // "<properties>" occurs twice: first the list of the class, then the nested list of the group.
   // The closing tags likewise end the group's list before label and the class's list after it.
   const char* const inOrder[] = {
       "<properties>",
       "<EnginePropertyGroup name=\"Look\" indexedSize=\"1\" docs=\"How it looks.\">",
       "<properties>",
       "<EngineProperty name=\"colour\" indexedSize=\"4\" isConstant=\"1\" isTransient=\"0\" "
       "isVisible=\"0\" docs=\"Its colour.\" />",
       "<EngineProperty name=\"alpha\" indexedSize=\"1\" isConstant=\"0\" isTransient=\"1\" "
       "isVisible=\"1\" docs=\"\" />",
       "</properties>",
       "</EnginePropertyGroup>",
       "<EngineProperty name=\"label\" indexedSize=\"1\" isConstant=\"0\" isTransient=\"0\" "
       "isVisible=\"1\" docs=\"Its label.\" />",
       "</properties>",
       "<exports",
   };
   at = 0;
   for (const char* part : inOrder)
   {
      const size_t found = thing.find(part, at);
      ASSERT_NE(found, std::string::npos) << part << "\n" << thing;
      // Moving one character past the match makes a repeated entry find its next occurrence
      // instead of the same one.
      at = found + 1;
   }
}
} // namespace
