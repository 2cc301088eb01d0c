/*
 * Runs the file dialogs without a screen: ModalAnswers holds the paths and buttons a user would
 * pick, and Execute takes them from there. With nothing queued a dialog is cancelled. The tests
 * then read the result fields by script and look at $finish, which collects the outcome of each
 * run. Relative paths depend on the working folder, so the fixture moves into a temporary folder
 * with a few known files and goes back afterwards.
 */
#include "platform/nativeDialogs/fileDialog.h"

#include "console/scriptObjectTestSupport.h"
#include "platform/nativeDialogs/modalAnswers.h"
#include "platform/platformFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
Vector<String> paths(std::initializer_list<std::string> names)
{
   Vector<String> list;
   for (const std::string& name : names)
      list.push_back(String(name.c_str()));
   return list;
}

class FileDialogTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      ModalAnswers::clear();
      // Has to be read before the fixture changes the working folder, as TearDown returns to it.
      mSavedFolder = Platform::currentDirectory();
      mFolder.write("maps/one.mis", "1");
      mFolder.write("maps/two.mis", "2");
      mFolder.write("art/readme.txt", "r");
      ASSERT_TRUE(Platform::setCurrentDirectory(mFolder.path().c_str()));
      // Appends and never clears, so $finish shows how many runs reported and in which order:
      // "001" is two cancelled dialogs and then an accepted one.
      eval("function Dlg::onFileDialogFinish(%this, %accepted) { $finish = $finish @ %accepted; }");
      eval("$finish = \"\";");
   }
   void TearDown() override
   {
      // Not every test makes Dlg, so it is deleted only if it exists, and while the script system
      // is still running.
      eval("if (isObject(Dlg)) Dlg.delete();");
      // Leaves the temporary folder before mFolder is destroyed along with the fixture.
      Platform::setCurrentDirectory(mSavedFolder.c_str());
      ModalAnswers::clear();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   FileDialog* dialog() { return Sim::lookupObjectOf<FileDialog>("Dlg"); }

   VL2Test::TempFolder mFolder;
   std::string mSavedFolder;
};
} // namespace

TEST_F(FileDialogTest, EachClassStartsWithItsStyle)
{
   struct Case
   {
      const char* className;
      const char* field;
      const char* expected;
   };
   // Style fields read back as "true" or "false"; fileMustExist of the folder dialog holds a file
   // name instead and starts empty.
   const Case cases[] = {
       {"SaveFileDialog", "OverwritePrompt", "true"}, {"OpenFileDialog", "MustExist", "true"},
       {"OpenFileDialog", "MultipleFiles", "false"},  {"OpenFolderDialog", "MustExist", "false"},
       {"OpenFolderDialog", "fileMustExist", ""},     {"FileDialog", "changePath", "false"},
   };
   for (const Case& c : cases)
   {
      std::string script =
          std::string("%d = new ") + c.className + "(); %v = %d." + c.field + "; %d.delete(); return %v;";
      EXPECT_EQ(eval(script.c_str()), c.expected) << c.className << "." << c.field;
   }
   eval("new SaveFileDialog(Dlg);");
   // Save dialogs don't offer the field at all, as they may name a file that is yet to be written.
   EXPECT_EQ(dialog()->findField(gInternTable->intern("MustExist")), nullptr);
   EXPECT_EQ(dialog()->state().defaultPath, Platform::currentDirectory());
}

TEST_F(FileDialogTest, StyleFieldsSetAndClearTheirBits)
{
   eval("new OpenFileDialog(Dlg);");
   // Style fields take "true" in any case or a nonzero number as on. MustExist starts on for this
   // class, so the 0 really clears a bit.
   eval("Dlg.MultipleFiles = \"TRUE\"; Dlg.MustExist = 0; Dlg.changePath = 2;");
   EXPECT_TRUE(dialog()->hasStyle(FileDialog::StyleMultipleFiles | FileDialog::StyleChangePath));
   EXPECT_FALSE(dialog()->hasStyle(FileDialog::StyleMustExist));
   EXPECT_EQ(eval("return Dlg.MultipleFiles;"), "true");
   eval("Dlg.MultipleFiles = \"yes\";");
   EXPECT_EQ(eval("return Dlg.MultipleFiles;"), "false");
}

TEST_F(FileDialogTest, ScriptsCannotSetTheResult)
{
   // The assignment is ignored without an error and the field stays empty; only a run of the
   // dialog fills it.
   eval("new OpenFileDialog(Dlg); Dlg.fileName = \"/etc/passwd\";");
   EXPECT_EQ(eval("return Dlg.fileName;"), "");
}

TEST_F(FileDialogTest, DefaultPathKeepsOnlyExistingFolders)
{
   eval("new OpenFileDialog(Dlg);");
   // The path is made absolute and loses its trailing slash.
   eval("Dlg.defaultPath = \"maps/\";");
   EXPECT_EQ(eval("return Dlg.defaultPath;"), mFolder.file("maps"));
   // A folder that doesn't exist is ignored, so the previous value stays.
   eval("Dlg.defaultPath = \"missing\";");
   EXPECT_EQ(eval("return Dlg.defaultPath;"), mFolder.file("maps"));
   eval("Dlg.defaultPath = \"art\\\\\";");
   EXPECT_EQ(eval("return Dlg.defaultPath;"), mFolder.file("art"));
   // The root is the one path that must keep its slash, since nothing would be left without it.
   eval("Dlg.defaultPath = \"/\";");
   EXPECT_EQ(eval("return Dlg.defaultPath;"), "/");
   // Unlike the default folder, the default file doesn't have to exist.
   eval("Dlg.defaultFile = \"maps/new.mis\";");
   EXPECT_EQ(eval("return Dlg.defaultFile;"), mFolder.file("maps/new.mis"));
}

TEST_F(FileDialogTest, TheDefaultExtensionComesFromTheFirstPattern)
{
   struct Case
   {
      const char* filters;
      const char* expected;
   };
   // Filters are pairs of name and pattern separated by '|', and ';' separates patterns within a
   // pair. Only the first pattern counts: "*.png;*.jpg" gives png, and "Makefile" has no dot, so
   // the result is empty even though "*.txt" follows.
   const Case cases[] = {
       {"Jepg Files|*.jpg", "jpg"},
       {"All Files|*.*", "*"},
       {"COLLADA Files (*.dae)|*.dae|", "dae"},
       {"Image Files|*.png;*.jpg|Png Files|*.png", "png"},
       {"Makefiles|Makefile|Text|*.txt", ""},
       {"No pattern", ""},
       {"", ""},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(FileDialog::defaultExtensionOf(c.filters).chars(), c.expected) << c.filters;
}

TEST_F(FileDialogTest, CancellingReportsOnceAndLeavesTheResults)
{
   eval("new OpenFileDialog(Dlg);");
   EXPECT_EQ(eval("return Dlg.Execute();"), "0");
   EXPECT_EQ(eval("return $finish;"), "0");
   // The log line of a run holds the dialog's title and its starting folder, here the working
   // folder.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "Open: " + mFolder.path()));
   EXPECT_EQ(eval("return Dlg.fileName;"), "");
}

TEST_F(FileDialogTest, SeveralChosenFilesFillTheFilesArray)
{
   eval("new OpenFileDialog(Dlg) { MultipleFiles = true; defaultPath = \"maps\"; };");
   // One name is relative and resolved against defaultPath, the other is absolute and used as it
   // is.
   ModalAnswers::pushPaths(paths({"one.mis", mFolder.file("maps/two.mis")}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "1");
   EXPECT_EQ(eval("return Dlg.files[0];"), mFolder.file("maps/one.mis"));
   EXPECT_EQ(eval("return Dlg.files[1];"), mFolder.file("maps/two.mis"));
   EXPECT_EQ(eval("return Dlg.fileCount;"), "2");
   EXPECT_EQ(eval("return $finish;"), "1");

   // One file chosen where several may be: the array with one entry.
   ModalAnswers::pushPaths(paths({"maps\\two.mis"}));
   // With the default path emptied, the queued "maps\two.mis" is resolved against the working
   // folder, and its backslash becomes a slash.
   eval("Dlg.defaultPath = \"\";");
   EXPECT_EQ(eval("return Dlg.Execute();"), "1");
   EXPECT_EQ(eval("return Dlg.files[0];"), mFolder.file("maps/two.mis"));
   // The second run replaces the array of the first, so the count falls from 2 to 1.
   EXPECT_EQ(eval("return Dlg.fileCount;"), "1");
   EXPECT_EQ(eval("return $finish;"), "11");
}

TEST_F(FileDialogTest, AChoiceTheDialogWouldRefuseCancels)
{
   eval("new OpenFileDialog(Dlg);");
   // The class starts with MustExist on, so a missing file cancels. The next answer fails for
   // another reason: two files while MultipleFiles is off.
   ModalAnswers::pushPaths(paths({"maps/none.mis"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "0");
   ModalAnswers::pushPaths(paths({"maps/one.mis", "maps/two.mis"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "0");
   ModalAnswers::pushPaths(paths({"maps/one.mis"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "1");
   EXPECT_EQ(eval("return Dlg.fileName;"), mFolder.file("maps/one.mis"));
   EXPECT_EQ(eval("return $finish;"), "001");
}

TEST_F(FileDialogTest, SaveDialogsCompleteTheNameAndAskBeforeReplacing)
{
   eval("new SaveFileDialog(Dlg) { filters = \"COLLADA Files (*.dae)|*.dae|\"; };");
   // The name has no extension, so the one from the first filter is added: maps/scene becomes
   // maps/scene.dae. No such file exists yet, so no question is asked.
   ModalAnswers::pushPaths(paths({"maps/scene"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "1");
   EXPECT_EQ(eval("return Dlg.fileName;"), mFolder.file("maps/scene.dae"));

   mFolder.write("maps/scene.dae", "old");
   // The file exists now, but no answer to the question is queued, which counts as a refusal.
   ModalAnswers::pushPaths(paths({"maps/scene.dae"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "0");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "Confirm Save As: " + mFolder.file("maps/scene.dae") +
                                                       " already exists.\nDo you want to replace it?"));
   ModalAnswers::pushPaths(paths({"maps/scene.dae"}));
   // The run uses up the path first and then this answer to the question about replacing the file.
   ModalAnswers::push(ModalAnswers::Yes);
   EXPECT_EQ(eval("return Dlg.Execute();"), "1");
   // With the prompt off the same path is accepted without a queued answer.
   eval("Dlg.OverwritePrompt = false;");
   ModalAnswers::pushPaths(paths({"maps/scene.dae"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "1");
}

TEST_F(FileDialogTest, FolderDialogsNeedAFolderHoldingTheRequiredFile)
{
   eval("new OpenFolderDialog(Dlg) { fileMustExist = \"readme.txt\"; };");
   // The folder exists but holds no readme.txt. The next answer names the file itself, which is
   // refused because a folder is asked for.
   ModalAnswers::pushPaths(paths({"maps"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "0");
   ModalAnswers::pushPaths(paths({"art/readme.txt"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "0");
   ModalAnswers::pushPaths(paths({"art"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "1");
   EXPECT_EQ(eval("return Dlg.fileName;"), mFolder.file("art"));
}

TEST_F(FileDialogTest, TheWorkingFolderIsKeptAlsoWhenTheDialogMayChangeIt)
{
   eval("new OpenFileDialog(Dlg) { changePath = true; };");
   std::string before = Platform::currentDirectory();
   ModalAnswers::pushPaths(paths({"maps/one.mis"}));
   EXPECT_EQ(eval("return Dlg.Execute();"), "1");
   EXPECT_EQ(before, Platform::currentDirectory());
   // No answer is left, so this run is cancelled; the working folder has to survive that outcome
   // too.
   EXPECT_EQ(eval("return Dlg.Execute();"), "0");
   EXPECT_EQ(before, Platform::currentDirectory());
}

TEST_F(FileDialogTest, ADialogThatNeitherOpensNorSavesOnlyReports)
{
   eval("new FileDialog(Dlg);");
   // Clearing the open style leaves a dialog that does neither. The queued path is not accepted,
   // but the script still hears about the run once.
   dialog()->setStyle(FileDialog::StyleOpen, false);
   ModalAnswers::pushPaths(paths({"maps/one.mis"}));
   EXPECT_FALSE(dialog()->Execute());
   EXPECT_EQ(eval("return $finish;"), "0");
}

TEST_F(FileDialogTest, TheExecuteExportNeedsAnInitialisedEngine)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnFileDialog_Execute"), "virtual bool Execute()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnOpenFolderDialog_create"), "OpenFolderDialog* create()");
   eval("new OpenFileDialog(Dlg);");
   // The export takes its arguments packed in one record, so the pointer type has to match that
   // layout for the direct call to work.
   typedef bool (*ExecuteExport)(EngineArgRecord<FileDialog*>);
   ExecuteExport execute = ExecuteExport(ConsoleTest::findExport("fnFileDialog_Execute")->address());
   EXPECT_FALSE(execute({dialog()}));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling FileDialog::Execute"));
   // The call was turned away before the dialog ran, so not even a cancelled run was reported.
   EXPECT_EQ(eval("return $finish;"), "");
}
