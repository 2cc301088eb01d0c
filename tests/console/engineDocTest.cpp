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

DefineConsoleFunction(engineDocTestHidden, void, (), , "Not for users.\n@internal") {}

DefineConsoleFunction(engineDocTestUndocumented, void, (S32 count), , "") {}

DefineConsoleFunction(engineDocTestGrouped, S32, (), ,
                      "Answers a number.\nMore words.\n@ingroup EngineDocTestGroup")
{
   return 1;
}

static DocFragment sEngineDocTestFragment("A global note.\n", nullptr, "void engineDocTestFragment();");
static DocFragment sEngineDocTestClassFragment("A note on sets.\n", "simset", "void engineDocTestSetNote();");

namespace
{
using ScriptRunTest::ScriptFixture;

class EngineDocDump : public ScriptFixture
{
protected:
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
      return begin == std::string::npos ? std::string()
                                        : text.substr(begin, text.find("};\r\n\r\n", begin) - begin);
   }
   VL2Test::TempFolder mFolder;
};

TEST_F(EngineDocDump, WritesFunctionsWithTheirGroups)
{
   Namespace* hidden = Con::namespaceByName("EngineDocHiddenClass");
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
   EXPECT_NE(text.find("/*!\r\n@brief Answers a number.\r\n\r\nMore words.\n@ingroup EngineDocTestGroup*/\r\n"
                       "int engineDocTestGrouped();\r\n"),
             std::string::npos);
   EXPECT_NE(text.find("/*!\r\nA global note.\n*/\r\n\r\nvoid engineDocTestFragment();\r\n"),
             std::string::npos);
   EXPECT_NE(text.find("/*! @addtogroup UNDOCUMENTED */\r\n\r\n"), std::string::npos);
   EXPECT_NE(text.find("/*! @addtogroup EngineDocTestGroup */\r\n\r\n"), std::string::npos);
}

TEST_F(EngineDocDump, ClassesComeAfterTheirParentsWithFieldGroupsPaired)
{
   const std::string text = dump();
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
   static S32 count = 0;
   static S32 limit = 0;
   Con::bindTypedVariable("$EngineDocTest::Deep::count", TypeS32, &count, "Counts things.\nMore.");
   Con::bindTypedConstant("$SimSet::engineDocTestLimit", TypeS32, &limit,
                          "@brief A limit.\n@ingroup EngineDocTestGroup");
   eval("function EngineDocScriptOnly::go(%this) {}");

   const std::string text = dump();
   Con::removeVariable("$EngineDocTest::Deep::count");
   Con::removeVariable("$SimSet::engineDocTestLimit");

   EXPECT_NE(
       text.find("/*!\r\n@var int $EngineDocTest::Deep::count;\r\n@brief Counts things.\r\n\r\nMore.\r\n"
                 "@ingroup UNDOCUMENTED\r\n*/\r\nnamespace $EngineDocTest { namespace Deep { int count; } "
                 " } \r\n"),
       std::string::npos);
   // A variable named after a class is written inside the class only.
   const std::string limitText =
       "/*!\r\n@brief A limit.\n@ingroup EngineDocTestGroup*/\r\nstatic const int engineDocTestLimit;\r\n";
   EXPECT_NE(classBody(text, "class SimSet : public SimObject {").find(limitText), std::string::npos);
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

TEST_F(EngineDocDump, UnwritableFileFails)
{
   mFolder.write("blocker", "x");
   EXPECT_EQ(eval(("return dumpEngineDocs(\"" + mFolder.file("blocker/docs.h") + "\");").c_str()), "0");
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "dumpEngineDocs - Failed to open output file."),
             lines.end());
}

TEST_F(EngineDocDump, XMLExportDescribesFunctionsArgumentsAndDefaults)
{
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
   const std::string function = xml.substr(exec, end - exec);
   EXPECT_NE(function.find("<EngineFunctionArgument name=\"fileName\" type=\"string\" />"),
             std::string::npos);
   for (const char* name : {"noCalls", "journalScript", "watched"})
      EXPECT_NE(function.find(std::string("<EngineFunctionArgument name=\"") + name +
                              "\" type=\"bool\" defaultValue=\"false\" />"),
                std::string::npos)
          << name;

   const size_t getId =
       xml.find("<EngineFunction name=\"getId\" returnType=\"int\" symbol=\"fnSimObject_getId\"");
   ASSERT_NE(getId, std::string::npos);
   EXPECT_EQ(xml.find("<EngineFunctionArgument ", getId),
             xml.find("<EngineFunctionArgument name=\"this\" type=\"SimObject\" />", getId));
   EXPECT_NE(xml.find("<EngineClassType name=\"SimSet\""), std::string::npos);

   // The legacy console's scope is in the tree but left out of the document.
   const EngineExport* console = engineApiGlobalScope()->firstExport();
   while (console && std::string(console->exportName() ? console->exportName() : "") != "Console")
      console = console->nextInScope();
   ASSERT_NE(console, nullptr);
   EXPECT_EQ(console->exportKind(), EngineExportKindScope);
   ASSERT_NE(xml.find("<EngineExportScope name=\"\""), std::string::npos) << "the global scope";
   EXPECT_EQ(xml.find("<EngineExportScope name=\"Console\""), std::string::npos);
}
} // namespace
