/*
 * Runs the file functions and the File class on real files in temporary folders: queries,
 * listings, copies, deletes, time stamps and open modes. Results on disk are checked through the
 * standard library or system calls, so that the code under test does not vouch for itself. Listing
 * and copying tests start from the small Tree, whose files differ in size and depth. The current
 * folder belongs to the whole process, so tests that change it return to the original one.
 */
#include "platform/platformFile.h"

#include "core/util/path.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads with a standard stream, independent of File. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string readNative(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns the entries into strings so that comparisons look at text and order, not at pointers.
std::vector<std::string> texts(const Vector<StringTableEntry>& entries)
{
   std::vector<std::string> out;
   for (StringTableEntry entry : entries)
      out.push_back(entry);
   return out;
}

/// A folder a/ with files and the subfolders x/ and y/ (y holding z/).
struct Tree
{
   // Must stay declared before root: members are initialised in declaration order and root's
   // initialiser calls folder.file.
   VL2Test::TempFolder folder;
   std::string root = folder.file("a");
   Tree()
   {
      // The contents are 1, 2, 3 and 4 bytes long, so a size alone tells which file was listed.
      // Mixing "one" and "Two" shows whether sorting ignores case.
      folder.write("a/one.txt", "1");
      folder.write("a/Two.txt", "22");
      folder.write("a/x/three.txt", "333");
      folder.write("a/y/z/four.txt", "4444");
   }
};
} // namespace

TEST(PlatformFileTest, TestsAndQueries)
{
   Tree tree;
   std::string one = tree.root + "/one.txt";
   EXPECT_TRUE(Platform::pathIsFile(one.c_str()));
   // The lookup ignores letter case, even where the file system itself tells ONE.TXT from one.txt.
   EXPECT_TRUE(Platform::pathIsFile((tree.root + "/ONE.TXT").c_str()));
   EXPECT_FALSE(Platform::pathIsFile(tree.root.c_str()));
   EXPECT_TRUE(Platform::isDirectory(tree.root.c_str()));
   EXPECT_TRUE(Platform::hasSubDirectory(tree.root.c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory((tree.root + "/x").c_str()));
   // A folder named with its closing '/' is looked into like the same name without it.
   EXPECT_TRUE(Platform::hasSubDirectory((tree.root + "/").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory((tree.root + "/x/").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory(""));
   EXPECT_EQ(Platform::fileSize((tree.root + "/Two.txt").c_str()), 2);
   // Folders and empty paths give -1, which keeps them apart from an empty file, whose size is 0.
   EXPECT_EQ(Platform::fileSize(tree.root.c_str()), -1);
   EXPECT_EQ(Platform::fileSize(""), -1);
   EXPECT_FALSE(Platform::pathIsFile(nullptr));

   Platform::FileTime created, modified;
   EXPECT_TRUE(Platform::fileTimes(one.c_str(), &created, &modified));
   // The created time is optional and may be null; the call fails here because the file does not
   // exist.
   EXPECT_FALSE(Platform::fileTimes((tree.root + "/none").c_str(), nullptr, &modified));
   Platform::FileTime later = modified;
   // Raising the high part makes this time the later one whatever the low parts hold.
   later.high++;
   EXPECT_EQ(Platform::compareFileTimes(later, modified), 1);
   EXPECT_EQ(Platform::compareFileTimes(modified, later), -1);
   EXPECT_EQ(Platform::compareModifiedTimes(one.c_str(), (tree.root + "/none").c_str()), -1);
}

TEST(PlatformFileTest, HugeFilesReportMissingRatherThanAWrongSize)
{
   VL2Test::TempFolder folder;
   std::string path = folder.file("huge.bin");
   folder.write("huge.bin", "");
   // Extends the empty file to 5 GiB, 5368709120 bytes, without writing data. That does not fit in
   // 32 bits, and cutting it down would give a believable 1073741824. The cast comes before the
   // shift so that the shift is done in off_t.
   ASSERT_EQ(truncate(path.c_str(), off_t(5) << 30), 0);
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(Platform::fileSize(path.c_str()), -1);
   EXPECT_TRUE(console.contains("too large"));
}

TEST(PlatformFileTest, CreatePathMakesFoldersUpToTheLastSlash)
{
   VL2Test::TempFolder folder;
   // Whatever follows the last slash counts as a file name and is not created, so only a and a/b
   // appear. With "d/e/" nothing follows the slash and e becomes a folder as well.
   EXPECT_TRUE(Platform::createPath(folder.file("a/b/c.txt").c_str()));
   EXPECT_TRUE(Platform::isDirectory(folder.file("a/b").c_str()));
   EXPECT_FALSE(std::filesystem::exists(folder.file("a/b/c.txt")));
   EXPECT_TRUE(Platform::createPath(folder.file("d/e/").c_str()));
   EXPECT_TRUE(Platform::isDirectory(folder.file("d/e").c_str()));

   // A regular file stands where a folder is needed, so the path cannot be made and the call must
   // report failure.
   folder.write("blocker", "file");
   EXPECT_FALSE(Platform::createPath(folder.file("blocker/sub/x.txt").c_str()));
}

TEST(PlatformFileTest, ListingsAreSortedWithTheirDepth)
{
   Tree tree;
   Vector<StringTableEntry> folders;
   // Depth 0 stops at the direct subfolders, so y/z is missing from the result; -1 goes all the
   // way down. The last argument switches to paths relative to the root and leaves the root itself
   // out.
   EXPECT_TRUE(Platform::collectDirectories(tree.root.c_str(), folders, 0, false));
   EXPECT_EQ(texts(folders), (std::vector<std::string>{tree.root, tree.root + "/x", tree.root + "/y"}));

   Vector<StringTableEntry> bare;
   Platform::collectDirectories(tree.root.c_str(), bare, -1, true);
   EXPECT_EQ(texts(bare), (std::vector<std::string>{"x", "y", "y/z"}));

   Vector<StringTableEntry> slashed;
   // The root is listed as it was given, closing slash included, but its children are still joined
   // with a single slash.
   Platform::collectDirectories((tree.root + "/").c_str(), slashed, 0, false);
   EXPECT_EQ(texts(slashed), (std::vector<std::string>{tree.root + "/", tree.root + "/x", tree.root + "/y"}));

   Vector<StringTableEntry> none;
   EXPECT_FALSE(Platform::collectDirectories((tree.root + "/missing").c_str(), none, -1, false));
   EXPECT_TRUE(none.empty());

   Vector<Platform::FileInfo> files;
   EXPECT_TRUE(Platform::collectFiles(tree.root.c_str(), files, -1));
   std::vector<std::string> listed;
   for (const Platform::FileInfo& file : files)
      listed.push_back(std::string(file.fullPath) + "|" + file.fileName + "|" +
                       std::to_string(file.fileSize));
   // "one" comes before "Two" because case is ignored; by byte value the capital T would come
   // first. A folder's own files precede those of its subfolders.
   EXPECT_EQ(listed, (std::vector<std::string>{tree.root + "|one.txt|1", tree.root + "|Two.txt|2",
                                               tree.root + "/x|three.txt|3", tree.root + "/y/z|four.txt|4"}));
}

TEST(PlatformFileTest, CopiesFilesAndFolders)
{
   Tree tree;
   std::string copy = tree.folder.file("copy");
   EXPECT_TRUE(Platform::pathCopy(tree.root.c_str(), copy.c_str(), false));
   EXPECT_EQ(readNative(copy + "/y/z/four.txt"), "4444");
   // With true as the last argument an existing target is refused, whether folder or file; with
   // false it is replaced.
   EXPECT_FALSE(Platform::pathCopy(tree.root.c_str(), copy.c_str(), true));
   EXPECT_FALSE(Platform::pathCopy((tree.root + "/one.txt").c_str(), (copy + "/one.txt").c_str(), true));
   EXPECT_TRUE(Platform::pathCopy((tree.root + "/Two.txt").c_str(), (copy + "/one.txt").c_str(), false));
   EXPECT_EQ(readNative(copy + "/one.txt"), "22");

   struct stat source, target;
   stat((tree.root + "/x/three.txt").c_str(), &source);
   stat((copy + "/x/three.txt").c_str(), &target);
   // A copy keeps the modified time of its source. Only whole seconds are compared.
   EXPECT_EQ(source.st_mtim.tv_sec, target.st_mtim.tv_sec);

   EXPECT_TRUE(Platform::deletePath((copy + "/one.txt").c_str()));
   // The copied x still holds three.txt, and a folder with contents is not deleted.
   EXPECT_FALSE(Platform::deletePath((copy + "/x").c_str()));
   EXPECT_FALSE(Platform::pathCopy((tree.root + "/none").c_str(), copy.c_str(), false));
}

TEST(PlatformFileTest, RelativeListingsAndCopiesIntoAnExistingFolder)
{
   Tree tree;
   std::string original = Platform::currentDirectory();
   // Fatal on failure, because the relative path "a" would otherwise be looked up in the wrong
   // folder.
   ASSERT_TRUE(Platform::setCurrentDirectory(tree.folder.path().c_str()));
   Vector<Platform::FileInfo> files;
   EXPECT_TRUE(Platform::collectFiles("a", files, -1));
   // Goes back before the results are checked, so a failed check cannot leave the process in the
   // temporary folder.
   Platform::setCurrentDirectory(original.c_str());
   std::vector<std::string> folders;
   for (const Platform::FileInfo& file : files)
      folders.push_back(file.fullPath);
   // A relative start gives relative folders. "a" appears twice because there is one entry per
   // file and it holds two.
   EXPECT_EQ(folders, (std::vector<std::string>{"a", "a", "a/x", "a/y/z"}));

   // Copying onto a folder that exists, overwrite allowed: files of the same name are replaced.
   tree.folder.write("b/one.txt", "old");
   // This file has no counterpart in the source; that it survives shows the copy merges into the
   // folder and does not replace it.
   tree.folder.write("b/keep.txt", "k");
   EXPECT_TRUE(Platform::pathCopy(tree.root.c_str(), tree.folder.file("b").c_str(), false));
   EXPECT_EQ(readNative(tree.folder.file("b/one.txt")), "1");
   EXPECT_EQ(readNative(tree.folder.file("b/keep.txt")), "k");
   EXPECT_EQ(readNative(tree.folder.file("b/y/z/four.txt")), "4444");
}

TEST(PlatformFileTest, FileRecordsWrites)
{
   VL2Test::TempFolder folder;
   File file;
   EXPECT_EQ(file.write(1, "x"), File::Closed);
   EXPECT_EQ(file.open(folder.file("log.txt").c_str(), File::Write), File::Ok);
   EXPECT_EQ(file.getCapabilities(), U32(File::FileWrite));
   U32 written = 0;
   EXPECT_EQ(file.write(5, "hello", &written), File::Ok);
   EXPECT_EQ(written, 5u);
   // A write of zero bytes succeeds and adds nothing, as the contents read back below confirm.
   EXPECT_EQ(file.write(0, "ignored"), File::Ok);
   // close returns the state the file is now in, so success reads as Closed, not Ok.
   EXPECT_EQ(file.close(), File::Closed);
   EXPECT_EQ(readNative(folder.file("log.txt")), "hello");

   // This mode keeps the contents and starts writing at the front: "J" over "hello" gives "Jello".
   EXPECT_EQ(file.open(folder.file("log.txt").c_str(), File::WriteAppend), File::Ok);
   file.write(1, "J");
   file.close();
   EXPECT_EQ(readNative(folder.file("log.txt")), "Jello");
   // A missing file in an existing folder is an IOError, while a missing folder on the way gives
   // UnknownError.
   EXPECT_EQ(file.open(folder.file("missing.txt").c_str(), File::Read), File::IOError);
   EXPECT_EQ(file.open(folder.file("missing/x.txt").c_str(), File::Read), File::UnknownError);
}

TEST(PlatformFileTest, OpenModesAndTheirCapabilities)
{
   VL2Test::TempFolder folder;
   folder.write("kept.txt", "abc");
   // The order of the rows matters: Read must find "abc" in kept.txt before Write empties it. The
   // last two rows name files that do not exist yet.
   const struct
   {
      File::AccessMode mode;
      const char* name;
      U32 capabilities;
      const char* after;
   } cases[] = {
       {File::Read, "kept.txt", File::FileRead, "abc"},
       {File::Write, "kept.txt", File::FileWrite, ""},
       {File::ReadWrite, "made.txt", File::FileRead | File::FileWrite, ""},
       {File::WriteAppend, "added.txt", File::FileWrite, ""},
   };
   for (const auto& c : cases)
   {
      File file;
      EXPECT_EQ(file.open(folder.file(c.name).c_str(), c.mode), File::Ok) << c.mode;
      EXPECT_EQ(file.getCapabilities(), c.capabilities) << c.mode;
      file.close();
      EXPECT_EQ(readNative(folder.file(c.name)), c.after) << c.mode;
   }

   // A mode beyond the four opens nothing and leaves the file closed.
   File file;
   EXPECT_EQ(file.open(folder.file("other.txt").c_str(), File::AccessMode(4)), File::Closed);
   EXPECT_EQ(file.getCapabilities(), 0u);
   EXPECT_FALSE(std::filesystem::exists(folder.file("other.txt")));
}

TEST(PlatformFileTest, FoldersTheProgramKnows)
{
   VL2Test::TempFolder folder;
   std::string original = Platform::currentDirectory();
   EXPECT_TRUE(Platform::setCurrentDirectory(folder.path().c_str()));
   // The system reports the current folder with symbolic links resolved, so the expected path is
   // resolved as well.
   EXPECT_EQ(std::string(Platform::currentDirectory()), std::filesystem::canonical(folder.path()).string());
   EXPECT_TRUE(Platform::setCurrentDirectory(original.c_str()));
   EXPECT_FALSE(Platform::setCurrentDirectory(folder.file("missing").c_str()));

   // On Linux this link points at the running program, which gives the expected path without
   // asking Platform.
   std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
   EXPECT_EQ(std::string(Platform::executablePath()) + "/" + Platform::executableName(), self);
   EXPECT_TRUE(Platform::isDirectory(Platform::executablePath()));

   EXPECT_TRUE(Platform::isWritableDirectory(Korvex::Path(folder.path().c_str())));
   // Testing whether the folder is writable must not leave a trial file behind.
   EXPECT_FALSE(std::filesystem::exists(folder.file("korvex_writetest.tmp")));
   folder.write("t.txt", "t");
   // Sets access and modified time back to 100 seconds after the epoch. Without this the file
   // would be too new for the touch to show in whole seconds.
   timespec old[2] = {{100, 0}, {100, 0}};
   utimensat(AT_FDCWD, folder.file("t.txt").c_str(), old, 0);
   EXPECT_TRUE(Platform::touchFile(Korvex::Path(folder.file("t.txt").c_str())));
   struct stat st;
   stat(folder.file("t.txt").c_str(), &st);
   EXPECT_GT(st.st_mtim.tv_sec, 100);
}
