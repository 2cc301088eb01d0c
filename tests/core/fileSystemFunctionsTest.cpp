// The script file-system functions over a game volume of real files with a zip archive mounted
// under the same root.

#include "console/engineAPI.h"
#include "console/engineExports.h"
#include "core/gameVolume.h"
#include "core/scriptFaceFixture.h"
#include "core/strings/unicode.h"
#include "core/util/frameScratch.h"
#include "core/util/zip/zipTestSupport.h"
#include "core/util/zip/zipVolume.h"
#include "platform/platformFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <zlib.h>

// The exported C entry points take their arguments packed in one record. They are declared here so
// that a test can call them directly, without going through a script.
extern "C" bool fnisFile(EngineArgRecord<const UTF16*>);
extern "C" const UTF16* fnfileBase(EngineArgRecord<const UTF16*>);

namespace
{
typedef std::set<std::string> Names;

// Two volumes share the root "game": real files and a zip archive holding scripts/zipped.cs. Tests
// evaluate script text and compare the results as text, so a true result reads "1" and a number
// reads as its digits.
class FileSystemFunctionsTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // Without the stock fixture files, so the searches find just what is written here.
      // GameVolume also makes "game:/" the working path, which is why plain names such as
      // "scripts/main.cs" resolve.
      mGame.reset(new GameVolume(false));
      for (const char* name : {"scripts/main.cs", "scripts/ui/menu.cs", "scripts/ui/menu.dso",
                               "scripts/.hidden.cs", "art/x.png"})
         mGame->folder().write(name, std::string("contents of ") + name);

      mZipSource.write("scripts/zipped.cs", "zipped");
      // The shell changes into the source folder first, so the entry is stored as
      // scripts/zipped.cs without the temporary folder's path. The test needs a zip command on the
      // machine.
      ZipTest::run({"sh", "-c", "cd " + mZipSource.path() + " && zip -q -r pack.zip scripts"});
      mZip = new Korvex::ZipFileSystem(mZipSource.file("pack.zip").c_str());
      Korvex::FS::mount("game", mZip.get());
   }
   void TearDown() override
   {
      // Reverse order of SetUp: the archive is unmounted and released, then the folder volume
      // goes, and the script side is shut down last.
      Korvex::FS::mountSystem().unmount(mZip.get());
      mZip = nullptr;
      mGame.reset();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   std::string call(const std::string& text) { return eval(("return " + text + ";").c_str()); }
   // Adds the quotes but escapes nothing, so a backslash in the text has to arrive already doubled
   // for the script parser.
   std::string quoted(const std::string& text) { return "\"" + text + "\""; }
   std::string native(const std::string& name) { return mGame->native(name); }

   /// findFirst and findNext until the empty text.
   Names findAll(const std::string& first, const char* next = "findNextFile()")
   {
      // The loop ends at the first empty name. Collecting into a set hides the order of the
      // results and any duplicates.
      Names names;
      for (std::string name = call(first); !name.empty(); name = call(next))
         names.insert(name);
      return names;
   }
   std::vector<std::string> errors()
   {
      // Picks out the error lines and then clears the whole capture, so each call reports only
      // what was logged since the one before; lines of other levels are dropped with them.
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == ConsoleLogLevelError)
            texts.push_back(line.text);
      mCapture.clear();
      return texts;
   }

   std::unique_ptr<GameVolume> mGame;
   VL2Test::TempFolder mZipSource;
   Korvex::FS::FileSystemRef mZip;
};
} // namespace

TEST_F(FileSystemFunctionsTest, FindsFilesOfEveryVolumeUnderTheRoot)
{
   // The search goes into subfolders by default and covers both volumes. The hidden file stays out
   // although its name ends in .cs.
   EXPECT_EQ(findAll("findFirstFile(\"scripts/*.cs\")"),
             (Names{"scripts/main.cs", "scripts/ui/menu.cs", "scripts/zipped.cs"}));
   // With the root written in the pattern, the results carry it too.
   EXPECT_EQ(findAll("findFirstFile(\"game:/scripts/*.cs\")"),
             (Names{"game:/scripts/main.cs", "game:/scripts/ui/menu.cs", "game:/scripts/zipped.cs"}));
   // Four backslashes here are two in the script text and one in the pattern, which is taken as a
   // '/'. The false turns off the descent into subfolders, so ui/menu.cs drops out.
   EXPECT_EQ(findAll("findFirstFile(\"scripts\\\\*.cs\", false)"),
             (Names{"scripts/main.cs", "scripts/zipped.cs"}));
   EXPECT_EQ(call("getFileCount(\"scripts/*.cs\")"), "3");
   EXPECT_EQ(call("getFileCount(\"scripts/*.cs\", false)"), "2");
   EXPECT_TRUE(errors().empty());
}

// Below a root the working path's text ends in a folder name: results drop it and the '/' after
// it, so they name files relative to it that resolve again.
TEST_F(FileSystemFunctionsTest, RelativeSearchesBelowARootGiveNamesThatResolve)
{
   // The folder name "uiextra" begins with "ui", so comparing the paths as bare text would take it
   // for something inside scripts/ui. The "../uiextra" search below depends on telling the two
   // apart.
   mGame->folder().write("scripts/uiextra/more.cs", "more");
   const Korvex::Path saved = Korvex::FS::workingPath();
   ASSERT_TRUE(Korvex::FS::setWorkingPath(Korvex::Path("game:/scripts/")));
   EXPECT_EQ(findAll("findFirstFile(\"*.cs\", false)"), (Names{"main.cs", "zipped.cs"}));
   // Feeds the found name straight back into isFile, which proves that it resolves from the same
   // working path.
   EXPECT_EQ(call("isFile(findFirstFile(\"ui/*.cs\"))"), "1");
   EXPECT_EQ(findAll("findFirstFile(\"ui/*.cs\")"), (Names{"ui/menu.cs"}));

   ASSERT_TRUE(Korvex::FS::setWorkingPath(Korvex::Path("game:/scripts/ui/")));
   // The result keeps the "../" that leads out of scripts/ui instead of turning into a path from
   // the root.
   EXPECT_EQ(findAll("findFirstFile(\"../uiextra/*.cs\")"), (Names{"../uiextra/more.cs"}));
   EXPECT_EQ(call("isFile(findFirstFile(\"../uiextra/*.cs\"))"), "1");
   // Put back for the rest of the test run; the working path is shared state, not part of the
   // fixture.
   Korvex::FS::setWorkingPath(saved);
   EXPECT_TRUE(errors().empty());
}

TEST_F(FileSystemFunctionsTest, MultipleExpressionsAreSeparatedByTabs)
{
   // The tab splits the text into two patterns. The second names no folder, yet menu.dso is found
   // in scripts/ui next to the three .cs files, which makes four.
   EXPECT_EQ(findAll("findFirstFileMultiExpr(\"scripts/*.cs\t*.dso\")", "findNextFileMultiExpr()"),
             (Names{"scripts/main.cs", "scripts/ui/menu.cs", "scripts/ui/menu.dso", "scripts/zipped.cs"}));
   EXPECT_EQ(call("getFileCountMultiExpr(\"scripts/*.cs\t*.dso\")"), "4");
   // A single expression keeps the tab as part of the name.
   EXPECT_EQ(call("findFirstFile(\"scripts/*.cs\t*.dso\")"), "");
   EXPECT_EQ(call("getFileCount(\"scripts/*.cs\t*.dso\")"), "0");
}

TEST_F(FileSystemFunctionsTest, RecursiveSearchesReturnMatchingFolders)
{
   // "u*" matches the folder ui itself, marked as a folder by its trailing '/'. The files inside
   // it do not start with "u" and are left out.
   EXPECT_EQ(findAll("findFirstFile(\"scripts/u*\")"), (Names{"scripts/ui/"}));
   // A wildcard may also stand for the folder part.
   EXPECT_EQ(findAll("findFirstFile(\"*/*.png\")"), (Names{"art/x.png"}));
}

TEST_F(FileSystemFunctionsTest, CountingReplacesTheResultsButKeepsThePosition)
{
   // Three names are found and the first is handed out, which moves the position to 1.
   EXPECT_EQ(call("findFirstFile(\"scripts/*.cs\")").empty(), false);
   EXPECT_EQ(call("getFileCount(\"art/*.png\")"), "1");
   // The position stays at 1 while the list now holds one name.
   EXPECT_EQ(call("findNextFile()"), "");
}

TEST_F(FileSystemFunctionsTest, BadSearchesExplainThemselves)
{
   // Two errors come from one call: first the reason, then the general report that the search
   // failed.
   EXPECT_EQ(call("findFirstFile(\"\")"), "");
   EXPECT_EQ(errors(), (std::vector<std::string>{"findFirstFile() requires a search pattern",
                                                 "findFirstFile() search directory not found: ''"}));
   EXPECT_EQ(call("findNextFile()"), "");

   // A pattern ending in '/' names a folder but leaves no expression to match in it.
   EXPECT_EQ(call("findFirstFile(\"scripts/\")"), "");
   EXPECT_EQ(errors(), (std::vector<std::string>{"findFirstFile() requires a search expression: 'scripts/'",
                                                 "findFirstFile() search directory not found: 'scripts/'"}));

   EXPECT_EQ(call("findFirstFileMultiExpr(\"nowhere/*.cs\")"), "");
   std::vector<std::string> lines = errors();
   // Stops the test here unless there are two lines, since both are indexed below.
   ASSERT_EQ(lines.size(), 2u);
   // rfind with position 0 only matches at the very start, so this checks how the message begins
   // and leaves its ending open. The text names findFirstFile() although the MultiExpr function
   // was called.
   EXPECT_EQ(lines[0].rfind("findFirstFile() invalid initial search directory: 'game:/nowhere", 0), 0u)
       << lines[0];
   EXPECT_EQ(lines[1], "findFirstFileMultiExpr() search directory not found: 'nowhere/*.cs'");
   // For a count, a missing folder is simply zero files.
   EXPECT_EQ(call("getFileCount(\"nowhere/*.cs\")"), "0");
}

TEST_F(FileSystemFunctionsTest, MountSystemTests)
{
   EXPECT_EQ(call("isFile(\"scripts/main.cs\")"), "1");
   // Found through the archive, with a backslash as separator.
   EXPECT_EQ(call("isFile(\"scripts\\\\zipped.cs\")"), "1");
   EXPECT_EQ(call("isFile(\"scripts/none.cs\")"), "0");
   // A folder is no file, and below a file is no folder.
   EXPECT_EQ(call("isFile(\"scripts\")"), "0");
   EXPECT_EQ(call("IsDirectory(\"scripts/ui\")"), "1");
   // "." and ".." are folded away before the lookup: scripts/./ui/../ui is scripts/ui.
   EXPECT_EQ(call("IsDirectory(\"scripts/./ui/../ui\")"), "1");
   EXPECT_EQ(call("IsDirectory(\"scripts/main.cs\")"), "0");

   EXPECT_EQ(call("isWriteableFileName(\"scripts/main.cs\")"), "1");
   // The file need not exist; what counts is whether its place can be written. A name served by
   // the archive or one on an unknown volume gets "0".
   EXPECT_EQ(call("isWriteableFileName(\"scripts/new.cs\")"), "1");
   EXPECT_EQ(call("isWriteableFileName(\"scripts/zipped.cs\")"), "0");
   EXPECT_EQ(call("isWriteableFileName(\"novolume:/x.cs\")"), "0");
}

TEST_F(FileSystemFunctionsTest, ChecksumsAreTheEngineCrc)
{
   // Room for the 4 MiB blocks of file checksums.
   if (FrameScratch::getCapacity() < (8u << 20))
      FrameScratch::init(8u << 20);
   const std::string contents = "contents of scripts/main.cs";
   // zlib complements its result at the end and the engine does not, so the XOR with all ones
   // undoes that last step. For "123456789" zlib gives 0xCBF43926 and the engine value is
   // 0x340BC6D9. The script prints it as a signed number, hence S32.
   const U32 zlibCrc = U32(crc32(0, reinterpret_cast<const Bytef*>(contents.data()), uInt(contents.size())));
   EXPECT_EQ(call("getFileCRC(\"scripts/main.cs\")"), std::to_string(S32(zlibCrc ^ 0xFFFFFFFFu)));
   // A file in the archive gives 0 without an error, a missing one gives -1 with an error. The
   // single line expected below covers both calls.
   EXPECT_EQ(call("getFileCRC(\"scripts/zipped.cs\")"), "0");
   EXPECT_EQ(call("getFileCRC(\"scripts/none.cs\")"), "-1");
   EXPECT_EQ(errors(), (std::vector<std::string>{"getFileCRC() - could not access file: [scripts/none.cs]"}));
}

TEST_F(FileSystemFunctionsTest, NativeFileFunctions)
{
   // These functions work on native paths, past the mount system, so the tests pass full paths
   // inside the temporary folder.
   const std::string main = native("scripts/main.cs");
   EXPECT_EQ(call("fileSize(" + quoted(main) + ")"),
             std::to_string(std::string("contents of scripts/main.cs").size()));
   // The name exists only inside the archive, so there is no native file to measure; a folder has
   // no size either.
   EXPECT_EQ(call("fileSize(\"scripts/zipped.cs\")"), "-1");
   EXPECT_EQ(call("fileSize(" + quoted(native("scripts")) + ")"), "-1");

   const std::string modified = call("fileModifiedTime(" + quoted(main) + ")");
   // The time differs from run to run, so only the tab inside the text is checked. A missing file
   // gives the empty text, which has none.
   EXPECT_NE(modified.find('\t'), std::string::npos) << modified;
   EXPECT_EQ(call("fileCreatedTime(" + quoted(main) + ")").find('\t') != std::string::npos, true);
   EXPECT_EQ(call("fileModifiedTime(" + quoted(native("none.cs")) + ")"), "");

   // Makes the folders up to the last '/' and leaves file.txt itself unmade.
   EXPECT_EQ(call("createPath(" + quoted(native("made/deeper/file.txt")) + ")"), "1");
   EXPECT_TRUE(Platform::isDirectory(native("made/deeper").c_str()));
   EXPECT_FALSE(Platform::isDirectory(native("made/deeper/file.txt").c_str()));

   EXPECT_EQ(call("pathCopy(" + quoted(main) + ", " + quoted(native("made/copy.cs")) + ")"), "1");
   EXPECT_EQ(ZipTest::readFile(native("made/copy.cs")), "contents of scripts/main.cs");
   // An existing target is kept unless the third argument is false. The call after this one passes
   // it and replaces the contents.
   EXPECT_EQ(call("pathCopy(" + quoted(native("art/x.png")) + ", " + quoted(native("made/copy.cs")) + ")"),
             "0");
   EXPECT_EQ(
       call("pathCopy(" + quoted(native("art/x.png")) + ", " + quoted(native("made/copy.cs")) + ", false)"),
       "1");
   EXPECT_EQ(ZipTest::readFile(native("made/copy.cs")), "contents of art/x.png");

   EXPECT_EQ(call("fileDelete(" + quoted(native("made/copy.cs")) + ")"), "1");
   // The second delete finds nothing and reports "0". The call after it shows that an empty folder
   // can be deleted as well.
   EXPECT_EQ(call("fileDelete(" + quoted(native("made/copy.cs")) + ")"), "0");
   EXPECT_EQ(call("fileDelete(" + quoted(native("made/deeper")) + ")"), "1");
   EXPECT_FALSE(Platform::isDirectory(native("made/deeper").c_str()));
}

TEST_F(FileSystemFunctionsTest, DirectoryListsAndPaths)
{
   const std::string root = mGame->folder().path();
   // Lists folders only, by names relative to the given one. The extra argument 1 goes one level
   // deeper and adds scripts/ui; art holds just a file, so its list is empty.
   EXPECT_EQ(call("getDirectoryList(" + quoted(root) + ")"), "art\tscripts");
   EXPECT_EQ(call("getDirectoryList(" + quoted(root + "/") + ", 1)"), "art\tscripts\tscripts/ui");
   EXPECT_EQ(call("getDirectoryList(" + quoted(native("art")) + ")"), "");

   // "a/.." cancels out and "." drops away, leaving b/c.cs below /g.
   EXPECT_EQ(call("makeFullPath(\"a/../b/./c.cs\", \"/g\")"), "/g/b/c.cs");
   EXPECT_EQ(call("makeFullPath(\"x.cs\", " + quoted(root) + ")"), root + "/x.cs");
   EXPECT_EQ(call("pathConcat(\"/g/h\", \"../i.cs\")"), "/g/i.cs");
   // From /a/b/ one step up leads to /a, then down to y/x.cs. The next case shows that letter case
   // is ignored and that the base needs no closing slash.
   EXPECT_EQ(call("makeRelativePath(\"/a/y/x.cs\", \"/a/b/\")"), "../y/x.cs");
   EXPECT_EQ(call("makeRelativePath(\"/A/B/x.cs\", \"/a/b\")"), "x.cs");

   // A base of fewer than two characters is ignored: the current folder applies.
   const std::string current = call("getCurrentDirectory()");
   EXPECT_EQ(call("makeFullPath(\"x.cs\", \"/\")"), current + "/x.cs");
   EXPECT_EQ(call("getWorkingDirectory()"), current);
   // The current folder belongs to the whole process, so the one remembered above is set again
   // before the test ends.
   EXPECT_EQ(call("setCurrentDirectory(" + quoted(root) + ")"), "1");
   EXPECT_EQ(call("getCurrentDirectory()"), root);
   EXPECT_EQ(call("setCurrentDirectory(" + quoted(native("none")) + ")"), "0");
   EXPECT_EQ(call("setCurrentDirectory(" + quoted(current) + ")"), "1");
   EXPECT_EQ(call("getExecutableName()"), std::string(Platform::executableName()));
}

TEST_F(FileSystemFunctionsTest, FileNamesAsText)
{
   struct Case
   {
      const char* function;
      const char* argument;
      const char* result;
   };
   // The backslash rows are doubled once more for the script parser. fileBase cuts at the last dot
   // only, so "c.d.e" gives "c.d". fileExt takes everything from the last dot of the whole text,
   // folder names included: "dir.old/readme" gives ".old/readme".
   const Case cases[] = {
       {"fileBase", "a/b/c.d.e", "c.d"},
       {"fileBase", "a\\\\b\\\\c", "c"},
       {"fileBase", "noext", "noext"},
       {"fileName", "a/b/c.d.e", "c.d.e"},
       {"fileName", "a\\\\b.txt", "b.txt"},
       {"fileName", "plain", "plain"},
       {"filePath", "a/b/c.d.e", "a/b"},
       {"filePath", "a\\\\b.txt", "a"},
       {"filePath", "plain.txt", ""},
       {"fileExt", "a/b/c.d.e", ".e"},
       {"fileExt", "dir.old/readme", ".old/readme"},
       {"fileExt", "readme", ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(call(std::string(c.function) + "(\"" + c.argument + "\")"), c.result)
          << c.function << "(" << c.argument << ")";
}

TEST_F(FileSystemFunctionsTest, ExportsTakeWideText)
{
   // The literal is split because a hex escape takes in every hex digit that follows, and the "be"
   // of "ber" would count as such.
   const std::string name = native("scripts/\xC3\xBC"
                                   "ber.cs");
   mGame->folder().write("scripts/\xC3\xBC"
                         "ber.cs",
                         "umlaut");
   // The caller owns the copy and releases it with std::free.
   UTF16* wide = utf8ToUtf16Copy(name.c_str());
   // Until the engine is marked as initialized, an export returns its default, here false, and
   // logs an error instead of doing the work.
   EXPECT_FALSE(fnisFile({wide}));
   EXPECT_EQ(errors(), (std::vector<std::string>{"EngineAPI: Engine not initialized when calling isFile"}));
   EngineAPI::setInitialized(true);
   EXPECT_TRUE(fnisFile({wide}));
   EXPECT_EQ(ScriptFaceTest::narrow(fnfileBase({wide})), "\xC3\xBC"
                                                         "ber");
   // The flag outlives the fixture, so it is cleared again for the tests that follow.
   EngineAPI::setInitialized(false);
   std::free(wide);
}
