#include "console/persistenceManager.h"
#include "support/testPaths.h"

#include "console/scriptTestSupport.h"
#include "sim/netStringTable.h"
#include "support/faultVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using ScriptRunTest::ScriptFixture;

std::string fixture(const std::string& name)
{
   return ConsoleTest::readFile(VL2Test::fixturePath("/persistence/") + name);
}

/// The text with every line ended by CR LF, as the manager writes files.
std::string withCRLF(const std::string& text)
{
   std::string result;
   for (char c : text)
   {
      if (c == '\n')
         result += '\r';
      result += c;
   }
   return result;
}

class PersistenceTest : public ScriptFixture
{
protected:
   /// Copies a fixture into the temporary folder and runs it; answers its path there.
   std::string load(const std::string& fixtureName, const std::string& fileName)
   {
      mFolder.write(fileName, fixture(fixtureName));
      const std::string path = mFolder.file(fileName);
      EXPECT_EQ(eval(("return exec(\"" + path + "\");").c_str()), "1") << fixtureName;
      return path;
   }
   bool printed(const std::string& text)
   {
      const std::vector<std::string> lines = takeLines();
      return std::any_of(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
   }

   VL2Test::TempFolder mFolder;
};

TEST_F(PersistenceTest, SavingRewritesOnlyTheChangedDeclaration)
{
   const std::string path = load("roundTrip.cs", "roundTrip.cs");
   takeLines();
   eval("PObj.hp = 50; PObj.extra = \"x\";"
        "%pm = new PersistenceManager(PM); %pm.setDirty(PObj); echo(%pm.isDirty(PObj));"
        "echo(%pm.saveDirty()); echo(%pm.hasDirty());");
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "1"), lines.end());
   EXPECT_EQ(lines.back(), "0");
   EXPECT_EQ(ConsoleTest::readFile(path), "// header\r\nnew ScriptObject(PObj) {\r\n   hp = \"50\";\r\n"
                                          "   note = \"keep\";\r\n   extra = \"x\";\r\n};\r\n");

   eval("PM.getDirtyObject(0);");
   EXPECT_TRUE(printed("PersistenceManager::getDirtyObject() - Index (0) out of range."));

   // Saving again without changes leaves the file as it is.
   const std::string before = ConsoleTest::readFile(path);
   eval("PM.setDirty(PObj); PM.saveDirty();");
   EXPECT_EQ(ConsoleTest::readFile(path), before);
}

TEST_F(PersistenceTest, NewFileGetsTheDeclaration)
{
   const std::string path = mFolder.file("sub/new.cs");
   eval(("%o = new ScriptObject(Fresh) { a = \"1\"; }; %pm = new PersistenceManager(PM);"
         "%pm.setDirty(%o, \"" +
         path + "\"); %pm.saveDirty();")
            .c_str());
   EXPECT_EQ(ConsoleTest::readFile(path), "\r\nnew ScriptObject(Fresh)\r\n{\r\n   a = \"1\";\r\n};\r\n");

   // The object now belongs to the file and is found there again.
   eval("Fresh.a = 2; PM.setDirty(Fresh); PM.saveDirty();");
   EXPECT_EQ(ConsoleTest::readFile(path), "\r\nnew ScriptObject(Fresh)\r\n{\r\n   a = \"2\";\r\n};\r\n");
}

TEST_F(PersistenceTest, RemovingADeclarationTakesItsAssignmentAlong)
{
   const std::string path = load("remove.in.cs", "remove.cs");
   eval("%pm = new PersistenceManager(PM); %pm.removeObjectFromFile(Gone);");
   EXPECT_EQ(ConsoleTest::readFile(path),
             "// kept\r\nnew ScriptObject(Stays) {\r\n   b = \"2\";\r\n};\r\n// after\r\n");
   eval("PM.removeObjectFromFile(Gone);");
   EXPECT_TRUE(printed("PersistenceManager::removeObjectFromFile(): Unable to find ScriptObject " +
                       ConsoleTest::spelling("Gone") + " ("));
}

TEST_F(PersistenceTest, StoredValuesNeverBecomeCode)
{
   const std::string path = load("roundTrip.cs", "quotes.cs");
   const char* value = "say \\\"hi\\\"; echo(\\\"ran\\\"); // \\\\ end";
   eval((std::string("PObj.note = \"") + value +
         "\"; %pm = new PersistenceManager(PM);"
         "%pm.setDirty(PObj); %pm.saveDirty();")
            .c_str());
   const std::string text = ConsoleTest::readFile(path);
   EXPECT_NE(text.find("   note = \"say \\x22hi\\x22; echo(\\x22ran\\x22); // \\\\ end\";\r\n"),
             std::string::npos)
       << text;

   // Unchanged values compare unescaped: a second save changes nothing.
   eval("PM.setDirty(PObj); PM.saveDirty();");
   EXPECT_EQ(ConsoleTest::readFile(path), text);

   // Running the file gives the same text back and runs nothing of it.
   eval("PObj.delete();");
   takeLines();
   eval(("exec(\"" + path + "\");").c_str());
   EXPECT_FALSE(printed("ran"));
   EXPECT_EQ(eval("return PObj.note;"), "say \"hi\"; echo(\"ran\"); // \\ end");
}

TEST_F(PersistenceTest, FieldNamesThatCannotBeReadBackAreLeftOut)
{
   const std::string path = load("roundTrip.cs", "names.cs");
   eval("PObj.setFieldValue(\"a = 1; }; echo(\\\"INJECTED\\\"); new ScriptObject() { b\", \"v\");"
        "PObj.setFieldValue(\";\", \"v\"); PObj.kept = \"yes\";"
        "%pm = new PersistenceManager(PM); %pm.setDirty(PObj); %pm.saveDirty();");
   const std::vector<std::string> lines = takeLines();
   EXPECT_EQ(std::count_if(
                 lines.begin(), lines.end(),
                 [](const std::string& line) {
                    return line.find("PersistenceManager::updateDynamicFields() - skipped the field ") == 0;
                 }),
             2);

   // The file still parses and runs nothing but the declaration.
   eval("PObj.delete();");
   EXPECT_EQ(eval(("return exec(\"" + path + "\");").c_str()), "1");
   EXPECT_FALSE(printed("INJECTED"));
   EXPECT_EQ(eval("return PObj.kept;"), "yes");
}

TEST_F(PersistenceTest, KeywordNamesAreWrittenAsStrings)
{
   const std::string path = mFolder.file("keyword.cs");
   eval(("%o = new ScriptObject(\"new\") { a = \"1\"; }; %pm = new PersistenceManager(PM);"
         "%pm.setDirty(%o, \"" +
         path + "\"); %pm.saveDirty(); %o.a = 2; %pm.setDirty(%o); %pm.saveDirty(); %o.delete();")
            .c_str());
   EXPECT_EQ(ConsoleTest::readFile(path), "\r\nnew ScriptObject(\"new\")\r\n{\r\n   a = \"2\";\r\n};\r\n");
   EXPECT_EQ(eval(("return exec(\"" + path + "\");").c_str()), "1");
   EXPECT_EQ(eval("%o = nameToID(\"new\"); return %o.a;"), "2");
}

// An appended declaration's keyword follows its object's class, and a named object made from
// another names its copy source.
TEST_F(PersistenceTest, AppendedHeadersTakeTheKeywordOfTheirClass)
{
   struct Case
   {
      /// Makes the object as %o.
      const char* make;
      const char* header;
   } cases[] = {
       {"%o = new ScriptObject(KwPlain);", "new ScriptObject(KwPlain)"},
       {"%o = new ScriptObject(KwCopy : KwPlain);", "new ScriptObject(KwCopy : KwPlain)"},
       {"%o = new ScriptObject();", "new ScriptObject()"},
       {"%o = new Material(KwMaterial);", "singleton Material(KwMaterial)"},
       {"%o = new CustomMaterial(KwCustom);", "singleton CustomMaterial(KwCustom)"},
       {"%o = new GuiControlProfile(KwProfile);", "singleton GuiControlProfile(KwProfile)"},
       {"%o = new TSShapeConstructor(KwShape);", "singleton TSShapeConstructor(KwShape)"},
       // A datablock among the datablock ids; else as a singleton when named.
       {"datablock SimDataBlock(KwBlock) {}; %o = KwBlock;", "datablock SimDataBlock(KwBlock)"},
       {"%o = new SimDataBlock(KwLooseBlock);", "singleton SimDataBlock(KwLooseBlock)"},
       {"%o = new SimDataBlock();", "new SimDataBlock()"},
   };
   eval("new PersistenceManager(PM);");
   for (const Case& c : cases)
   {
      const std::string path = mFolder.file("keyword.cs");
      std::remove(path.c_str());
      // One evaluation: %o lives as long as it does. KwPlain stays as the copy source.
      eval((std::string(c.make) + " PM.setDirty(%o, \"" + path +
            "\"); PM.saveDirty(); if (%o.getName() !$= \"KwPlain\") %o.delete();")
               .c_str());
      const std::string text = ConsoleTest::readFile(path);
      EXPECT_EQ(text.substr(0, text.find("\r\n{")), std::string("\r\n") + c.header) << c.make;
   }
   eval("KwPlain.delete(); PM.delete();");
}

struct RewriteCase
{
   const char* fixture;
   /// Changes the objects and flags them dirty with PM.
   const char* script;
};

TEST_F(PersistenceTest, RewritesKeepPositionsInStep)
{
   const RewriteCase cases[] = {
       {"bodyless",
        "BodylessA.f = 1; BodylessB.g = \"two\"; PM.setDirty(BodylessA); PM.setDirty(BodylessB);"},
       {"oneLine", "OneA.x = 12345; OneB.y = 7; OneA.z = \"new\"; PM.setDirty(OneA); PM.setDirty(OneB);"},
       {"nested", "NestM1.delete(); NestM2.b = 22; NestG.add(new ScriptObject(NestM3) { nestC = 3; });"
                  "PM.setDirty(NestG);"},
       {"fields", "%o = $FieldCaseObj; PM.removeField(%o, \"b\"); %o.c = 9; %o.num = 6; %o.joined = \"z\";"
                  "%o.setName(\"FieldCaseNamed\"); PM.setDirty(%o);"},
       // A line left with nothing but blanks or a comment after its field went goes too.
       {"comments",
        "PM.removeField(NoteA, \"gone\"); PM.removeField(NoteA, \"alsoGone\"); PM.setDirty(NoteA);"},
   };
   for (const RewriteCase& c : cases)
   {
      const std::string name = c.fixture;
      const std::string path = load(name + ".in.cs", name + ".cs");
      eval("new PersistenceManager(PM);");
      eval(c.script);
      takeLines();
      EXPECT_EQ(eval("return PM.saveDirty();"), "1") << name;
      EXPECT_EQ(ConsoleTest::readFile(path), withCRLF(fixture(name + ".out.txt"))) << name;
      for (const std::string& line : takeLines())
         ADD_FAILURE() << name << ": " << line;
      eval("PM.delete();");
   }
}

TEST_F(PersistenceTest, MalformedQuotingFailsTheSaveAndKeepsTheEntry)
{
   mFolder.write("bad.cs", fixture("badQuote.in.cs"));
   const std::string path = mFolder.file("bad.cs");
   eval(("%o = new ScriptObject(BadQuote); %pm = new PersistenceManager(PM); %pm.setDirty(%o, \"" + path +
         "\"); echo(%pm.saveDirty()); echo(%pm.getDirtyObjectCount());")
            .c_str());
   const std::vector<std::string> lines = takeLines();
   EXPECT_TRUE(
       std::any_of(lines.begin(), lines.end(),
                   [](const std::string& line)
                   { return line.find("End of line reached before end of quote.") != std::string::npos; }));
   EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                           [](const std::string& line)
                           {
                              return line.find("PersistenceManager::saveDirty(): Unable to open ") == 0 &&
                                     line.find(" to save ScriptObject BadQuote (") != std::string::npos;
                           }));
   EXPECT_EQ(lines[lines.size() - 2], "0");
   EXPECT_EQ(lines.back(), "1");
   EXPECT_EQ(ConsoleTest::readFile(path), fixture("badQuote.in.cs"));
}

TEST_F(PersistenceTest, UnwritableFileIsLeftAloneAndStaysDirty)
{
   // The file lies on a volume that is full: the new text cannot be written whole.
   mFolder.write("locked.cs", fixture("roundTrip.cs"));
   const std::string path = mFolder.file("locked.cs");
   VL2Test::FaultVolumeMount full("pmfull", mFolder.path());
   EXPECT_EQ(eval("return exec(\"pmfull:/locked.cs\");"), "1");
   full.volume().room = 0;
   eval("PObj.hp = 1; %pm = new PersistenceManager(PM); %pm.setDirty(PObj);");
   takeLines();
   EXPECT_EQ(eval("return PM.saveDirty();"), "0");
   EXPECT_TRUE(printed("PersistenceManager::flushFile() - Unable to write "));
   EXPECT_EQ(eval("return PM.isDirty(PObj);"), "1");
   EXPECT_EQ(ConsoleTest::readFile(path), fixture("roundTrip.cs"));
}

TEST_F(PersistenceTest, DirtyListInterface)
{
   eval("%pm = new PersistenceManager(PM); %o = new ScriptObject(NoFile);");
   takeLines();
   EXPECT_EQ(eval("PM.setDirty(NoFile); return PM.hasDirty();"), "0");
   EXPECT_TRUE(
       printed("PersistenceManager::setDirty() - SimObject NoFile has no file name associated with it - "
               "can not save"));
   eval("PM.setDirty(RootGroup);");
   EXPECT_TRUE(printed("setDirty(): Cannot save RootGroup"));
   eval("PM.isDirty(NoSuchThing);");
   EXPECT_TRUE(printed("isDirty(): Invalid SimObject: NoSuchThing"));

   eval("PM.setDirty(NoFile, \"/nowhere/a.cs\"); PM.listDirty();");
   EXPECT_TRUE(printed(",\"NoFile\": ScriptObject /nowhere/a.cs "));
   EXPECT_EQ(eval("return PM.getDirtyObjectCount();"), "1");
   EXPECT_EQ(eval("return PM.getDirtyObject(0);"), eval("return NoFile.getId();"));
   eval("PM.removeField(NoFile, \"abc]\");");
   EXPECT_TRUE(printed("PersistenceManager::addRemoveField() - error parsing array position"));
   eval("PM.removeDirty(NoFile);");
   EXPECT_EQ(eval("return PM.hasDirty();"), "0");
}

TEST_F(PersistenceTest, ListedEntriesSavedObjectsAndDeletedDeclarations)
{
   eval("new PersistenceManager(PM); new SimSet(PListedSet); $pUnnamed = new ScriptObject();");
   const std::string setId = eval("return PListedSet.getId();");
   const std::string unnamedId = eval("return $pUnnamed;");
   const std::string unnamedFile = mFolder.file("unnamed.cs");
   eval(("PM.setDirty(PListedSet, \"/nowhere/set.cs\"); PM.setDirty($pUnnamed, \"" + unnamedFile + "\");" +
         "PM.listDirty();")
            .c_str());
   const std::vector<std::string> lines = takeLines();
   EXPECT_NE(
       std::find(lines.begin(), lines.end(), "   " + setId + ",\"PListedSet\": SimSet /nowhere/set.cs (g)"),
       lines.end());
   EXPECT_NE(
       std::find(lines.begin(), lines.end(), "   " + unnamedId + ": ScriptObject " + unnamedFile + ", "),
       lines.end());

   // Saving one object writes its file and drops only its own entry.
   EXPECT_EQ(eval("return PM.saveDirtyObject($pUnnamed);"), "1");
   EXPECT_NE(ConsoleTest::readFile(unnamedFile).find("new ScriptObject()"), std::string::npos);
   EXPECT_EQ(eval("return PM.getDirtyObjectCount() SPC PM.isDirty(PListedSet);"), "1 1");

   // Deleting a file's objects deletes the named ones it declares, leaves the file and clears the lists.
   const std::string declared = "new ScriptObject(PDeclaredA) {\r\n   a = \"1\";\r\n};\r\n"
                                "new ScriptObject() {\r\n};\r\n";
   mFolder.write("declared.cs", declared);
   const std::string declaredFile = mFolder.file("declared.cs");
   eval(("exec(\"" + declaredFile + "\"); new ScriptObject(PNotDeclared);").c_str());
   eval(("PM.deleteObjectsFromFile(\"" + declaredFile + "\");").c_str());
   EXPECT_EQ(eval("return isObject(PDeclaredA) SPC isObject(PNotDeclared) SPC PM.hasDirty();"), "0 1 0");
   EXPECT_EQ(ConsoleTest::readFile(declaredFile), declared);
   eval("PNotDeclared.delete(); PListedSet.delete(); $pUnnamed.delete(); PM.delete();");
}
} // namespace

namespace
{
TEST_F(PersistenceTest, BrokenHeaderIsReportedAndTheObjectAppended)
{
   mFolder.write("broken.cs", "new ScriptObject Broken) {\n};\n");
   const std::string path = mFolder.file("broken.cs");
   eval(("%o = new ScriptObject(Broken) { a = 1; }; %pm = new PersistenceManager(PM); %pm.setDirty(%o, \"" +
         path + "\"); %pm.saveDirty();")
            .c_str());
   EXPECT_TRUE(
       printed("PersistenceManager::parseObject() - badly formed object          declaration on line 1 - was "
               "expecting a '(' character"));
   EXPECT_EQ(
       ConsoleTest::readFile(path),
       "new ScriptObject Broken) {\r\n};\r\n\r\nnew ScriptObject(Broken)\r\n{\r\n   a = \"1\";\r\n};\r\n");
}

// A tagged field is compared with the file by the text the network string table holds for it, so
// an unchanged tagged value leaves the file alone and a changed one is written as its text.
TEST_F(PersistenceTest, TaggedFieldsAreWrittenAsTheirText)
{
   NetStringTable::createGlobal();
   const std::string path = load("roundTrip.cs", "tagged.cs");
   const std::string before = ConsoleTest::readFile(path);
   eval("PObj.note = 'keep'; %pm = new PersistenceManager(PM); %pm.setDirty(PObj); %pm.saveDirty();");
   EXPECT_EQ(ConsoleTest::readFile(path), withCRLF(before));
   eval("PObj.note = 'other'; PM.setDirty(PObj); PM.saveDirty();");
   EXPECT_EQ(ConsoleTest::readFile(path),
             "// header\r\nnew ScriptObject(PObj) {\r\n   hp = \"100\";\r\n   note = \"other\";\r\n};\r\n");
   NetStringTable::destroyGlobal();
}
} // namespace

namespace
{
struct BrokenHeaderCase
{
   const char* text;
   const char* message;
};

// Each header fault names its missing character and the 1-based line; the scan goes on, so the
// object is appended anew after the broken text.
TEST_F(PersistenceTest, HeaderFaultsNameTheMissingCharacter)
{
   const BrokenHeaderCase cases[] = {
       {"// one\nnew ScriptObject(Broken {\n};\n", "was expecting a ')' character"},
       {"// one\n\nnew ScriptObject(Broken)\n   a = 1;\n", "was expecting a '{' character"},
   };
   for (const BrokenHeaderCase& c : cases)
   {
      mFolder.write("header.cs", c.text);
      const std::string path = mFolder.file("header.cs");
      eval(("%o = new ScriptObject(Broken); %pm = new PersistenceManager(PM); %pm.setDirty(%o, \"" + path +
            "\"); %pm.saveDirty();")
               .c_str());
      const std::vector<std::string> lines = takeLines();
      const std::string line = std::string(c.text).find("\n\n") != std::string::npos ? "4" : "2";
      EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                             [&](const std::string& l)
                             {
                                return l.find("declaration on line " + line) != std::string::npos &&
                                       l.find(c.message) != std::string::npos;
                             }),
                lines.end())
          << c.text;
      EXPECT_EQ(ConsoleTest::readFile(path),
                withCRLF(std::string(c.text) + "\nnew ScriptObject(Broken)\n{\n};\n"))
          << c.text;
      eval("Broken.delete(); PM.delete();");
   }
}

// Flagging an object again without a file keeps the file its entry names; a given file replaces
// it. The object's own file is only the default of a new entry.
TEST_F(PersistenceTest, FlaggingAgainKeepsOrReplacesTheEntrysFile)
{
   const std::string home = mFolder.file("home.cs");
   mFolder.write("home.cs", "new ScriptObject(PHome) {\n   a = 1;\n};\n");
   eval(("exec(\"" + home + "\"); new PersistenceManager(PM);").c_str());
   const std::string other = mFolder.file("other.cs");
   const std::string later = mFolder.file("later.cs");
   struct Row
   {
      std::string call;
      std::string file;
   };
   const Row rows[] = {
       {"PM.setDirty(PHome);", home},
       {"PM.setDirty(PHome, \"" + other + "\");", other},
       {"PM.setDirty(PHome);", other},
       {"PM.setDirty(PHome, \"\");", other},
       {"PM.setDirty(PHome, \"" + later + "\");", later},
   };
   for (const Row& row : rows)
   {
      takeLines();
      eval((row.call + " PM.listDirty();").c_str());
      EXPECT_TRUE(printed(",\"PHome\": ScriptObject " + row.file + " ")) << row.call;
      EXPECT_EQ(eval("return PM.getDirtyObjectCount();"), "1") << row.call;
   }
   eval("PHome.delete(); PM.delete();");
}

TEST_F(PersistenceTest, IndexedRemovalAndListEdges)
{
   const std::string path = mFolder.file("indexed.cs");
   mFolder.write(
       "indexed.cs",
       "new Material(PArr) {\n   diffuseColor[1] = \"1 0 0 1\";\n   diffuseColor[2] = \"0 1 0 1\";\n};\n");
   eval(("exec(\"" + path + "\"); new PersistenceManager(PM);").c_str());
   takeLines();
   eval("PM.listDirty();");
   EXPECT_TRUE(takeLines().empty());
   eval("PM.setDirty(PArr); PM.removeField(PArr, \"diffuseColor[2]\");");
   EXPECT_EQ(eval("return PM.getDirtyObject(1);"), "0");
   EXPECT_TRUE(printed("PersistenceManager::getDirtyObject() - Index (1) out of range."));
   EXPECT_EQ(eval("return PM.getDirtyObject(0) == PArr.getId();"), "1");
   EXPECT_EQ(eval("return PM.saveDirty();"), "1");
   EXPECT_EQ(ConsoleTest::readFile(path),
             withCRLF("new Material(PArr) {\n   diffuseColor[1] = \"1 0 0 1\";\n};\n"));
   eval("PArr.delete(); PM.delete();");
}
} // namespace

namespace
{
// A file that declares the manager itself: the manager deletes the file's other objects and stays,
// since deleting itself would leave the running operation on a freed object.
TEST_F(PersistenceTest, DeletingAFilesObjectsSparesTheManager)
{
   mFolder.write("self.cs",
                 "new PersistenceManager(PSelf);\nnew ScriptObject(PSelfOther) {\n   a = 1;\n};\n");
   const std::string path = mFolder.file("self.cs");
   eval(("exec(\"" + path + "\"); PSelf.deleteObjectsFromFile(\"" + path + "\");").c_str());
   EXPECT_EQ(eval("return isObject(PSelf) SPC isObject(PSelfOther) SPC PSelf.hasDirty();"), "1 0 0");
   eval("PSelf.delete();");
}

TEST_F(PersistenceTest, VariablesAndOtherObjectsFieldsInABodyAreLeftAlone)
{
   // The script read holds only the field; the file then gains, inside the same declaration,
   // assignments to a global, a local and another object's field. None of them is a field of the
   // declaration: a save keeps each as written while it updates the field beside them, and
   // asking to remove them as fields of the object does not reach them either.
   const std::string path = mFolder.file("vars.cs");
   mFolder.write("vars.cs", "new ScriptObject(PVars) {\n   hp = \"1\";\n\n\n\n};\n");
   eval(("exec(\"" + path + "\"); new ScriptObject(PVarsOther) { hp = 7; };").c_str());
   mFolder.write("vars.cs", "new ScriptObject(PVars) {\n   hp = \"1\";\n   $pVarsGlobal = 4;\n"
                            "   %pVarsLocal = 5;\n   PVarsOther.hp = 6;\n};\n");
   eval("PVars.hp = 2; %pm = new PersistenceManager(PM); %pm.setDirty(PVars);"
        "%pm.removeField(PVars, \"$pVarsGlobal\"); %pm.removeField(PVars, \"%pVarsLocal\");"
        "%pm.removeField(PVars, \"PVarsOther.hp\"); %pm.saveDirty();");
   EXPECT_EQ(ConsoleTest::readFile(path), withCRLF("new ScriptObject(PVars) {\n   hp = \"2\";\n"
                                                   "   $pVarsGlobal = 4;\n   %pVarsLocal = 5;\n"
                                                   "   PVarsOther.hp = 6;\n};\n"));
}
} // namespace

// A declaration nested in one of an object that is no set stays in the file when the outer object
// is saved: its object is no member that could have left, and erasing it would lose it.
TEST_F(PersistenceTest, DeclarationsNestedInANonSetStay)
{
   const std::string text = "new ScriptObject(POuter) {\r\n   a = \"1\";\r\n"
                            "   new ScriptObject(PNested) {\r\n      b = \"2\";\r\n   };\r\n};\r\n";
   mFolder.write("nested.cs", text);
   const std::string path = mFolder.file("nested.cs");
   eval(("exec(\"" + path + "\");").c_str());
   eval("POuter.a = 5; %pm = new PersistenceManager(PM); %pm.setDirty(POuter); %pm.saveDirty();");
   EXPECT_EQ(ConsoleTest::readFile(path),
             "new ScriptObject(POuter) {\r\n   a = \"5\";\r\n"
             "   new ScriptObject(PNested) {\r\n      b = \"2\";\r\n   };\r\n};\r\n");
}
