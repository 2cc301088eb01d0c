// The mount system over a native folder mounted as "game": the engine's whole road to files.

#include "core/volume.h"

#include "console/scriptTestSupport.h"
#include "core/gameVolume.h"
#include "core/memVolume.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/virtualMountSystem.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Korvex;
using FS::File;
using FS::FileNode;

namespace
{
// Goes past the mount system, so a test can compare what the engine wrote with what is on the
// disk. A missing file reads as an empty string here, the same as an empty one.
std::string readNative(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers "<missing>" for a file that can't be read, which keeps it apart from an empty file. The
// buffer belongs to the caller and is freed as the U8 array it was allocated as.
std::string readThroughFS(const char* path)
{
   void* buffer = nullptr;
   U32 size = 0;
   if (!FS::readWholeFile(Path(path), buffer, size))
      return "<missing>";
   std::string text(static_cast<const char*>(buffer), size);
   delete[] static_cast<U8*>(buffer);
   return text;
}

std::vector<std::string> listed(const Vector<String>& names)
{
   std::vector<std::string> out;
   for (const String& name : names)
      out.push_back(name.chars());
   return out;
}
} // namespace

TEST(VolumeTest, ReadsThroughTheWorkingPathAndIgnoresLetterCase)
{
   GameVolume game;
   // A path without a root is completed with the working path, which is "game:/" here, as the last
   // check of this test confirms.
   EXPECT_EQ(readThroughFS("A.txt"), "alpha");
   EXPECT_EQ(readThroughFS("game:/b.txt"), "bravo");
   // The folder on disk is spelled Art/UI/Logo.png, so on a case-sensitive disk each part of the
   // path has to be matched against the real names.
   EXPECT_EQ(readThroughFS("GAME:/art/ui/LOGO.PNG"), "png");
   EXPECT_EQ(readThroughFS("game:/missing.txt"), "<missing>");

   EXPECT_TRUE(FS::fileExists(Path("data/config.cs")));
   EXPECT_TRUE(FS::isDirectory(Path("game:/Art/")));
   EXPECT_FALSE(FS::fileExists(Path("game:/Art/")));
   EXPECT_EQ(FS::workingPath().fullPathString(), String("game:/"));
}

TEST(VolumeTest, WritesCreatesRenamesAndRemoves)
{
   GameVolume game;
   // Opening the stream for writing makes the folders new and deep. FS::openFileForPath does not:
   // StatusesOfMissingFilesAndFolders gets NoSuchFile for a file in a missing folder.
   FileStream* stream = FileStream::openNew("game:/new/deep/out.txt", File::Write);
   ASSERT_NE(stream, nullptr);
   stream->writeTextLine("written");
   // The stream has to be deleted before the file is read back, since that is what finishes and
   // closes it. writeTextLine ends the line with CR LF, on this platform too.
   delete stream;
   EXPECT_EQ(readNative(game.native("new/deep/out.txt")), "written\r\n");

   EXPECT_TRUE(FS::renamePath(Path("game:/new/deep/out.txt"), Path("game:/new/moved.txt")));
   EXPECT_EQ(readThroughFS("game:/new/moved.txt"), "written\r\n");
   EXPECT_FALSE(FS::fileExists(Path("game:/new/deep/out.txt")));
   // An existing target is not replaced.
   EXPECT_FALSE(FS::renamePath(Path("game:/A.txt"), Path("game:/b.txt")));

   EXPECT_TRUE(FS::createDirectory(Path("game:/made/")));
   EXPECT_TRUE(FS::isDirectory(Path("game:/made/")));
   EXPECT_TRUE(FS::removePath(Path("game:/made/")));
   EXPECT_TRUE(FS::removePath(Path("game:/new/moved.txt")));
   // Removing what is already gone counts as a failure, not as a success with nothing to do.
   EXPECT_FALSE(FS::removePath(Path("game:/new/moved.txt")));
   // A folder that still holds something stays.
   EXPECT_FALSE(FS::removePath(Path("game:/c/")));
}

TEST(VolumeTest, ReplacingAFileAlwaysLeavesOneOfTheTwoTexts)
{
   GameVolume game;
   // An ASSERT inside the lambda leaves only the lambda, so a file that can't be written is
   // reported and the test goes on to its next check.
   auto writeFile = [](const char* path, const char* text)
   {
      FileStream* stream = FileStream::openNew(path, File::Write);
      ASSERT_NE(stream, nullptr);
      stream->writeRawText(text);
      delete stream;
   };
   writeFile("game:/A.txt.new", "new alpha");
   EXPECT_TRUE(FS::replaceFile(Path("game:/A.txt.new"), Path("game:/A.txt")));
   EXPECT_EQ(readThroughFS("game:/A.txt"), "new alpha");
   EXPECT_FALSE(FS::fileExists(Path("game:/A.txt.new")));
   EXPECT_FALSE(FS::fileExists(Path("game:/A.txt.old")));

   writeFile("game:/fresh.new", "fresh");
   // A target that doesn't exist yet is no error: the new file simply takes the name.
   EXPECT_TRUE(FS::replaceFile(Path("game:/fresh.new"), Path("game:/fresh.txt")));
   EXPECT_EQ(readThroughFS("game:/fresh.txt"), "fresh");

   // The second rename fails: the old file is moved back.
   EXPECT_FALSE(FS::replaceFile(Path("game:/missing.new"), Path("game:/b.txt")));
   EXPECT_EQ(readThroughFS("game:/b.txt"), "bravo");
   EXPECT_FALSE(FS::fileExists(Path("game:/b.txt.old")));

   // The native volume replaces in one rename: a file named like an old copy set aside is
   // someone's own and stays.
   writeFile("game:/b.txt.old", "stale");
   writeFile("game:/b.txt.new", "new bravo");
   EXPECT_TRUE(FS::replaceFile(Path("game:/b.txt.new"), Path("game:/b.txt")));
   EXPECT_EQ(readThroughFS("game:/b.txt"), "new bravo");
   EXPECT_EQ(readThroughFS("game:/b.txt.old"), "stale");
}

TEST(VolumeTest, ReplacingOnAMemoryVolumeMovesTheContent)
{
   FS::FileSystemRef memory = new Mem::MemFileSystem("replace:/");
   FS::mount("replace", memory.get());
   for (const char* name : {"replace:/target.txt", "replace:/target.txt.tmp"})
   {
      FileStream* stream = FileStream::openNew(name, File::Write);
      ASSERT_NE(stream, nullptr);
      // Each file holds its own path as text, so the content found under the target afterwards
      // tells which of the two files it came from.
      stream->writeRawText(name);
      delete stream;
   }
   // The reference keeps the old target's node alive during the replacement, so the content has to
   // change places while somebody still holds the node.
   FS::FileNodeRef oldNode = FS::findFileNode(Path("replace:/target.txt"));
   EXPECT_TRUE(FS::replaceFile(Path("replace:/target.txt.tmp"), Path("replace:/target.txt")));
   EXPECT_EQ(readThroughFS("replace:/target.txt"), "replace:/target.txt.tmp");
   EXPECT_FALSE(FS::fileExists(Path("replace:/target.txt.tmp")));
   // A missing replacement changes nothing.
   EXPECT_FALSE(FS::replaceFile(Path("replace:/none.tmp"), Path("replace:/target.txt")));
   EXPECT_EQ(readThroughFS("replace:/target.txt"), "replace:/target.txt.tmp");
   // The mount table is shared by the whole process, so the root would otherwise still be there
   // for the tests that follow.
   FS::mountSystem().unmount(memory.get());
}

TEST(VolumeTest, TheBaseReplaceSetsTheOldFileAsideUnderAFreeName)
{
   // A file system that renames but cannot replace in one step: the old file goes aside under a
   // name nobody holds and is removed once the new one is in place.
   class RenamingOnly : public FS::FileSystem
   {
   public:
      // The class does not override replacePath, so the calls below run the one of FS::FileSystem,
      // built on the operations forwarded here.
      explicit RenamingOnly(FS::FileSystem* inner) : mInner(inner) {}
      String typeName() const override { return "RenamingOnly"; }
      FS::FileNodeRef resolvePath(const Path& path) override { return mInner->resolvePath(path); }
      FS::FileNodeRef createNode(const Path& path, U32 kind) override
      {
         return mInner->createNode(path, kind);
      }
      bool removePath(const Path& path) override { return mInner->removePath(path); }
      bool renamePath(const Path& from, const Path& to) override
      {
         // The name is noted before the rename is tried, so failed attempts are listed too. Only
         // the target's file name is kept, without its folder.
         renames.push_back(to.fileNameString().chars());
         return mInner->renamePath(from, to);
      }
      Path mapToNative(const Path& path) override { return mInner->mapToNative(path); }
      Path mapFromNative(const Path& path) override { return mInner->mapFromNative(path); }
      std::vector<std::string> renames;

   private:
      FS::FileSystemRef mInner;
   };
   VL2Test::TempFolder folder;
   folder.write("t.txt", "old");
   // Occupies the first name a file set aside would get, which forces the replacement to look for
   // another one.
   folder.write("t.txt.old", "someone's");
   folder.write("t.txt.new", "new");
   FS::FileSystemRef native = Win32::createNativeFileSystem(folder.path().c_str());
   FS::FileSystemRef holder = new RenamingOnly(native.get());
   // The reference is only for reaching the list of renames; holder owns the object and has to
   // outlive it.
   RenamingOnly& volume = static_cast<RenamingOnly&>(*holder);
   EXPECT_TRUE(volume.replacePath(Path("x:/t.txt.new"), Path("x:/t.txt")));
   // The old t.txt went to t.txt.old1 because t.txt.old was taken, then t.txt.new became t.txt.
   // The root "x" is mounted nowhere: the calls go to the file system directly and don't pass
   // through the mount table.
   EXPECT_EQ(volume.renames, (std::vector<std::string>{"t.txt.old1", "t.txt"}));
   EXPECT_EQ(readNative(folder.file("t.txt")), "new");
   EXPECT_EQ(readNative(folder.file("t.txt.old")), "someone's");
   EXPECT_FALSE(std::filesystem::exists(folder.file("t.txt.old1")));
   // The second rename fails: the old file is moved back.
   EXPECT_FALSE(volume.replacePath(Path("x:/missing.new"), Path("x:/t.txt")));
   EXPECT_EQ(readNative(folder.file("t.txt")), "new");
   EXPECT_FALSE(std::filesystem::exists(folder.file("t.txt.old1")));
}

TEST(VolumeTest, AppendingKeepsTheStartOfTheFile)
{
   GameVolume game;
   FileStream* stream = FileStream::openNew("game:/A.txt", File::WriteAppend);
   ASSERT_NE(stream, nullptr);
   stream->writeRawText("+more");
   delete stream;
   EXPECT_EQ(readNative(game.native("A.txt")), "alpha+more");
}

TEST(VolumeTest, ListingsAreSortedAndPatternsIgnoreCase)
{
   GameVolume game;
   // The directory comes back with its listing already open, so nextEntry can be called at once. A
   // directory found as a node needs openListing first.
   FS::DirectoryRef directory = FS::mountSystem().openDirectory(Path("game:/"));
   ASSERT_TRUE(directory);
   std::vector<std::string> names;
   FileNode::Attributes entry;
   while (directory->nextEntry(&entry))
      names.push_back(entry.name.chars());
   // nextEntry answers false both at the end and on failure; only the status shows that the walk
   // was complete.
   EXPECT_EQ(directory->nodeStatus(), FileNode::EndOfFile);
   EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "Art", "b.txt", "c", "data"}));

   Vector<String> found;
   // The search goes into subfolders, which brings in c/inner.txt as the third match. Results are
   // full paths with the root, in the spelling of the disk and not of the pattern.
   EXPECT_EQ(FS::findByPattern(Path("game:/"), "*.TXT", true, found), 3);
   EXPECT_EQ(listed(found), (std::vector<std::string>{"game:/A.txt", "game:/b.txt", "game:/c/inner.txt"}));

   Vector<String> all;
   // Folders match as well and end in "/", each ahead of its own contents. The folder the search
   // starts in is not among the results.
   FS::findByPattern(Path("game:/Art/"), "*", true, all);
   EXPECT_EQ(listed(all), (std::vector<std::string>{"game:/Art/UI/", "game:/Art/UI/Logo.png"}));

   Vector<String> several;
   // Patterns are separated by a tab. The results follow the walk through the folders and not the
   // order of the patterns, so the .png in Art comes before the .cs in data.
   FS::findByPattern(Path("game:/"), "*.cs\t*.png", true, several, true);
   EXPECT_EQ(listed(several), (std::vector<std::string>{"game:/Art/UI/Logo.png", "game:/data/Config.cs"}));

   Vector<String> none;
   EXPECT_EQ(FS::findByPattern(Path("game:/nowhere/"), "*", true, none), 0);
}

TEST(VolumeTest, StatusesOfMissingFilesAndFolders)
{
   GameVolume game;
   EXPECT_FALSE(FS::openFileForPath(Path("game:/missing.txt"), File::Read));

   // Reading a missing file gives no object at all, but writing into a missing folder gives one
   // that failed to open. Callers that write have to check the status as well as the reference.
   FS::FileRef inMissingFolder = FS::openFileForPath(Path("game:/nofolder/x.txt"), File::Write);
   ASSERT_TRUE(inMissingFolder);
   EXPECT_EQ(inMissingFolder->nodeStatus(), FileNode::NoSuchFile);

   FileStream stream;
   // The stream reports every such failure as IOError; the finer reason is known only to the file
   // node.
   EXPECT_FALSE(stream.openPath("game:/missing.txt", File::Read));
   EXPECT_EQ(stream.getStatus(), Stream::IOError);

   FS::FileNodeRef folder = FS::findFileNode(Path("game:/c/"));
   ASSERT_TRUE(folder);
   // The folder is deleted behind the engine's back, so the node found above now stands for
   // something that no longer exists. It has to notice this at the next use and not answer from
   // what it knew.
   std::filesystem::remove_all(game.native("c"));
   FileNode::Attributes attributes;
   EXPECT_FALSE(folder->queryAttributes(&attributes));
   FS::Directory* directory = dynamic_cast<FS::Directory*>(folder.get());
   ASSERT_NE(directory, nullptr);
   EXPECT_FALSE(directory->openListing());
   EXPECT_EQ(directory->nodeStatus(), FileNode::NoSuchFile);
}

TEST(VolumeTest, WholeFilesAndUniqueNames)
{
   // With false the volume starts as an empty folder, without the sample files the other tests
   // use.
   GameVolume game(false);
   game.folder().write("empty.bin", "");
   // Both start with values that can't be results, which proves that the call sets them even when
   // there is nothing to read.
   void* buffer = reinterpret_cast<void*>(1);
   U32 size = 7;
   EXPECT_TRUE(FS::readWholeFile(Path("game:/empty.bin"), buffer, size, true));
   // An empty file is a success with a null buffer, so callers have to judge by the returned bool
   // and not by the pointer.
   EXPECT_EQ(buffer, nullptr);
   EXPECT_EQ(size, 0u);

   game.folder().write("shots/shot.png", "1");
   game.folder().write("shots/shot2.png", "2");
   // With shot and shot2 taken, the doubling stops at 4, which is free, and the bisection between
   // 2 and 4 finds 3. The name promised is a free one, not always the lowest free one, as the next
   // case shows.
   EXPECT_EQ(std::string(FS::makeUniquePath("shots", "shot", "png").chars()), "shots/shot3.png");
   // Doubling finds 8 free, bisection between 4 and 8 settles on 5: the gap at 3 is not probed.
   game.folder().write("shots/shot4.png", "4");
   EXPECT_EQ(std::string(FS::makeUniquePath("shots", "shot", "png").chars()), "shots/shot5.png");
   EXPECT_EQ(std::string(FS::makeUniquePath("shots", "other", "png").chars()), "shots/other.png");
   // A folder given with its root is searched there.
   EXPECT_EQ(std::string(FS::makeUniquePath("game:/shots", "shot", "png").chars()), "game:/shots/shot5.png");
}

TEST(VolumeTest, WholeFilesBeyondTheirCapOrFourGigabytesAreRefusedUnread)
{
   GameVolume game(false);
   game.folder().write("small.txt", "0123456789");
   void* buffer = nullptr;
   U32 size = 0;
   // The cap is inclusive: ten bytes pass a cap of 10 and fail one of 9. The last argument asks
   // for a zero byte after the content, which is not counted in the size, so index 10 may be read
   // below.
   EXPECT_EQ(FS::readWholeFileUpTo(Path("game:/small.txt"), 10, buffer, size, true), FS::WholeFileRead::Read);
   ASSERT_NE(buffer, nullptr);
   EXPECT_EQ(size, 10u);
   EXPECT_EQ(static_cast<const char*>(buffer)[10], '\0');
   delete[] static_cast<U8*>(buffer);
   EXPECT_EQ(FS::readWholeFileUpTo(Path("game:/small.txt"), 9, buffer, size), FS::WholeFileRead::TooLarge);
   // The pointer still held the freed buffer before the refused call, so this also shows that a
   // refusal resets it and can't lead to a second delete.
   EXPECT_EQ(buffer, nullptr);
   EXPECT_EQ(FS::readWholeFileUpTo(Path("game:/missing.txt"), 9, buffer, size), FS::WholeFileRead::NotOpened);

   // Sparse files: the sizes a 32-bit size wraps to nothing or to a few bytes. Neither is read, and
   // a stream tells the size as the largest it can.
   for (U64 bytes : {(U64(1) << 32) - 1, U64(1) << 32, (U64(1) << 32) + 15})
   {
      std::filesystem::resize_file(game.native("small.txt"), bytes);
      // The cap is the largest 64-bit value and so allows anything; the refusal has to come from
      // the 32-bit limit alone.
      EXPECT_EQ(FS::readWholeFileUpTo(Path("game:/small.txt"), ~U64(0), buffer, size, true),
                FS::WholeFileRead::TooLarge)
          << bytes;
      EXPECT_FALSE(FS::readWholeFile(Path("game:/small.txt"), buffer, size)) << bytes;
      std::unique_ptr<FileStream> stream(FileStream::openNew("game:/small.txt", File::Read));
      ASSERT_TRUE(stream);
      // The size is clamped and not wrapped: a file of 4294967311 bytes answers 4294967295, not
      // 15. That answer therefore means "at least this much".
      EXPECT_EQ(stream->totalSize(), bytes > U32_MAX ? U32_MAX : U32(bytes)) << bytes;
   }
}

TEST(VolumeTest, ReadOnlyFileSystemsRefuseChangesWithAMessage)
{
   GameVolume game;
   VL2Test::ConsoleCapture console;
   // The flag is set on the file system, but the messages come from the mount system, which checks
   // it before passing a change on.
   game.fileSystem()->setReadOnly(true);
   EXPECT_FALSE(FS::removePath(Path("game:/A.txt")));
   EXPECT_TRUE(
       console.contains("VirtualMountSystem: Cannot remove path game:/A.txt, filesystem is read-only"));
   EXPECT_FALSE(FS::mountSystem().createFile(Path("game:/x.txt")));
   EXPECT_TRUE(
       console.contains("VirtualMountSystem: Cannot create file game:/x.txt, filesystem is read-only"));
   EXPECT_TRUE(FS::isReadOnly(Path("game:/A.txt")));
   game.fileSystem()->setReadOnly(false);
}

TEST(VolumeTest, TwoFileSystemsUnderOneRoot)
{
   GameVolume older(false, "multi");
   GameVolume newer(false, "multi");
   older.folder().write("only-old.txt", "old");
   older.folder().write("both.txt", "old");
   newer.folder().write("both.txt", "new");

   EXPECT_EQ(readThroughFS("multi:/only-old.txt"), "old");
   // For a file both folders hold, the file system mounted last wins. The older one is asked only
   // for what the newer lacks, as with only-old.txt above.
   EXPECT_EQ(readThroughFS("MULTI:/Both.txt"), "new");

   FileStream* stream = FileStream::openNew("multi:/fresh.txt", File::Write);
   ASSERT_NE(stream, nullptr);
   delete stream;
   // New files go the other way round from reads: they are created in the file system mounted
   // first.
   EXPECT_TRUE(std::filesystem::exists(older.native("fresh.txt")));

   Vector<String> found;
   FS::findByPattern(Path("multi:/"), "both.txt", false, found);
   // The search covers both file systems and does not merge them, so the same path is returned
   // twice.
   EXPECT_EQ(found.size(), 2u);
}

TEST(VolumeTest, AReplacementInAnotherFileSystemThanItsTargetIsRefused)
{
   // The new file goes to the older folder; put in place there it would stay hidden behind the
   // target the newer one holds.
   GameVolume older(false, "multi");
   GameVolume newer(false, "multi");
   newer.folder().write("saved.txt", "kept");
   VL2Test::ConsoleCapture console;
   {
      // The block ends the stream's life before the folder is checked, so whatever its destructor
      // tidies up is included in that check.
      ReplacementFileStream stream;
      ASSERT_TRUE(stream.openReplacing("multi:/saved.txt"));
      stream.writeRawText("lost");
      // saved.txt.tmp was created in the older folder while the target lives in the newer one. No
      // rename can join the two, so commit has to fail and leave the target as it was.
      EXPECT_FALSE(stream.commit());
   }
   EXPECT_TRUE(console.contains("Cannot put multi:/saved.txt.tmp"));
   EXPECT_TRUE(console.contains(" in place of multi:/saved.txt"));
   EXPECT_EQ(readThroughFS("multi:/saved.txt"), "kept");
   // Neither the temporary nor the file is left in the older folder.
   EXPECT_TRUE(std::filesystem::is_empty(older.folder().path()));
}

// Denied access is checked by a child process that runs as an unprivileged user, so the check
// also holds when the tests run as root.
TEST(VolumeTest, DeniedAccessStatuses)
{
   VL2Test::TempFolder folder;
   // The child may give up root before it looks at the folder, so other users need the right to
   // enter it. Only the file and the subfolder below are closed, with mode 0.
   chmod(folder.path().c_str(), 0755);
   folder.write("secret.txt", "x");
   chmod(folder.file("secret.txt").c_str(), 0);
   mkdir(folder.file("locked").c_str(), 0);

   std::string output;
   // /proc/self/exe is this very test program, started again with a filter that picks the child
   // test. The environment variable tells it that it is the child and where to look.
   int status = VL2Test::runProgram({"/proc/self/exe", "--gtest_filter=VolumeDeniedChildTest.*"}, &output,
                                    {"VL2_DENIED_FOLDER=" + folder.path()});
   // With mode 0 a user other than root could not list the folder when the temporary files are
   // cleared away.
   chmod(folder.file("locked").c_str(), 0755);
   EXPECT_EQ(status, 0) << output;
   // A run that skips its test or matches none also exits with 0, so only this line of the output
   // proves that the child really made its checks.
   EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(VolumeDeniedChildTest, ReportsAccessDenied)
{
   const char* root = std::getenv("VL2_DENIED_FOLDER");
   if (!root)
      GTEST_SKIP() << "runs as the child of VolumeTest.DeniedAccessStatuses";
   if (geteuid() == 0)
   {
      passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      // The group has to change first: after setuid the process is no longer root and may not
      // change it. Neither step can be undone, which is why the checks need a process of their
      // own.
      ASSERT_EQ(setgid(nobody->pw_gid), 0);
      ASSERT_EQ(setuid(nobody->pw_uid), 0);
   }
   FS::FileSystemRef volume = Win32::createNativeFileSystem(root);
   FS::mount("denied", volume.get());

   // Finding the node needs only the right to enter the folder, so it succeeds; the refusal comes
   // when the file is opened.
   FS::FileNodeRef secret = FS::findFileNode(Path("denied:/secret.txt"));
   ASSERT_TRUE(secret);
   FS::File* file = dynamic_cast<FS::File*>(secret.get());
   ASSERT_NE(file, nullptr);
   EXPECT_FALSE(file->openWith(File::Read));
   EXPECT_EQ(file->nodeStatus(), FileNode::AccessDenied);
   EXPECT_FALSE(FS::openFileForPath(Path("denied:/secret.txt"), File::Read));

   // As with a missing folder, a refused write still gives an object, and its status holds the
   // reason. A refused read, just above, gives none.
   FS::FileRef inLocked = FS::openFileForPath(Path("denied:/locked/new.txt"), File::Write);
   ASSERT_TRUE(inLocked);
   EXPECT_EQ(inLocked->nodeStatus(), FileNode::AccessDenied);

   FS::DirectoryRef locked = FS::mountSystem().openDirectory(Path("denied:/locked/"));
   ASSERT_TRUE(locked);
   FileNode::Attributes entry;
   EXPECT_FALSE(locked->nextEntry(&entry));
   // nextEntry gives false for an empty folder too, so the status is the only sign that access was
   // denied.
   EXPECT_EQ(locked->nodeStatus(), FileNode::AccessDenied);

   FileStream stream;
   EXPECT_FALSE(stream.openPath("denied:/locked/new.txt", File::Write));
   EXPECT_EQ(stream.getStatus(), Stream::IOError);
   FS::mountSystem().unmount(volume.get());
}

namespace
{
/// The machine's root mounted twice, as two helpers that each mount it and leave it mounted do.
class DoubleRootVolumeTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      mWorkingPath = FS::workingPath();
      for (FS::FileSystemRef& root : mRoots)
      {
         Win32::mountDrives();
         const Vector<FS::MountSystem::MountEntry>& mounts = FS::mountSystem().mounts();
         // mountDrives returns nothing used here, so the file system it added is taken from the
         // end of the mount table. This has to happen right after each call, before anything else
         // is mounted.
         root = mounts[mounts.size() - 1].fileSystem;
      }
   }
   void TearDown() override
   {
      // The redirect leads to a folder reached through the root mounts, so it goes first and the
      // mounts it depends on after it. The working path is put back last, once the table is as it
      // was before.
      FS::unmount("doubled");
      for (FS::FileSystemRef& root : mRoots)
         FS::mountSystem().unmount(root.get());
      FS::setWorkingPath(mWorkingPath);
   }

   Path mWorkingPath;
   FS::FileSystemRef mRoots[2];
   VL2Test::TempFolder mFolder;
};

/// The text of 'path' read through one file system alone.
std::string readThroughFileSystem(FS::FileSystem* fileSystem, const std::string& path)
{
   // Asks the given file system directly and not the mount table, so each of the two mounts is
   // checked by itself and neither can answer for the other.
   FS::FileNodeRef node = fileSystem->resolvePath(Path(path.c_str()));
   FS::FileRef file = dynamic_cast<File*>(node.get());
   if (!file || !file->openWith(File::Read))
      return "<missing>";
   std::string text(file->byteSize(), '\0');
   // The text is cut to what was really read, so a short read shows up as missing text and not as
   // trailing zeros.
   text.resize(file->readBytes(text.data(), U32(text.size())));
   return text;
}
} // namespace

TEST_F(DoubleRootVolumeTest, WrittenFilesHoldTheirTextThroughEitherMount)
{
   enum Way
   {
      Plain,
      Replacing,
      Appending,
   };
   struct Case
   {
      const char* name;
      Way way;
      /// Written natively first, when given.
      const char* existing;
      /// Written through a redirect mounted over the folder.
      bool redirected;
      const char* expected;
   };
   const Case cases[] = {
       {"plain new", Plain, nullptr, false, "text"},
       {"plain over a file", Plain, "old", false, "text"},
       {"replacing new", Replacing, nullptr, false, "text"},
       {"replacing a file", Replacing, "old", false, "text"},
       {"appending to a file", Appending, "old", false, "oldtext"},
       {"replacing new through a redirect", Replacing, nullptr, true, "text"},
       {"replacing a file through a redirect", Replacing, "old", true, "text"},
   };
   // Makes "doubled:/" another name for the temporary folder, so a redirected case reaches the
   // same file by a path that differs from the native one.
   ASSERT_TRUE(FS::mount("doubled", Path((mFolder.path() + "/").c_str())));
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Each case has a file named after it, so no case finds a file left by another.
      const std::string name = std::string(c.name) + ".txt";
      const std::string native = mFolder.file(name);
      const std::string target = c.redirected ? "doubled:/" + name : native;
      if (c.existing)
         mFolder.write(name, c.existing);
      if (c.way == Plain)
      {
         FileStream* stream = FileStream::openNew(target.c_str(), File::Write);
         ASSERT_NE(stream, nullptr);
         stream->writeRawText("text");
         delete stream;
      }
      else
      {
         ReplacementFileStream stream;
         // With the second argument true, the old content is carried over before the new text is
         // added, which turns "old" into "oldtext". Without it the replacement starts empty.
         ASSERT_TRUE(stream.openReplacing(target.c_str(), c.way == Appending));
         stream.writeRawText("text");
         // A replacement across two file systems is refused, as an earlier test shows. Both mounts
         // here reach the same files, so the commit must succeed although more than one of them
         // could answer for the path.
         EXPECT_TRUE(stream.commit());
      }
      EXPECT_EQ(readNative(native), c.expected);
      // The text is checked natively, through the path it was written by, and through each mount
      // alone. A mount that kept an outdated size or content of its own would fail only in the
      // last of these.
      EXPECT_EQ(readThroughFS(target.c_str()), c.expected);
      for (FS::FileSystemRef& root : mRoots)
         EXPECT_EQ(readThroughFileSystem(root.get(), native), c.expected);
      EXPECT_FALSE(std::filesystem::exists(native + ".tmp"));
   }
}

// --- the whole-file readers of JSON, messages, scenery and the file store ----------------------------

namespace
{
using WholeFileReadersTest = ScriptRunTest::ScriptFixture;

/// Each reader, its script reading "game:/big.file" (answering the reader's result) and the line
/// that refuses a file beyond its cap.
struct WholeFileReader
{
   const char* name;
   const char* script;
   const char* refusal;
};

// The scripts delete the objects they create, so one reader leaves nothing behind for the next.
// storeFileInDB is judged by the rows in its table and not by its result: "0" means that nothing
// was stored. Its cap is 256 MiB, that of the others 64 MiB.
const WholeFileReader kWholeFileReaders[] = {
    {"SimJSONDocument.loadFile",
     "%j = new SimJSONDocument(); %r = %j.loadFile(\"game:/big.file\"); %j.delete(); return %r;",
     "SimJSONDocument::loadFile - game:/big.file is larger than 67108864 bytes, refused"},
    {"CommMessageProcessor.loadFromStream",
     "%c = new CommMessageProcessor(); %r = %c.loadFromStream(\"game:/big.file\"); %c.delete(); return %r;",
     "CommMessageProcessor::loadFromStream - game:/big.file is larger than 67108864 bytes, refused"},
    {"storeFileInDB",
     "%d = new SQLiteObject(DB); %d.openDatabase(\":memory:\");"
     "%d.query(\"CREATE TABLE fileTable(name TEXT, contents BLOB, team TEXT)\", 0);"
     "storeFileInDB(\"game:/big.file\", \"big\", \"1\"); %q = %d.query(\"SELECT name FROM fileTable\", 0);"
     "%r = %d.numRows(%q); %d.clearResult(%q); %d.delete(); return %r;",
     "storeFileInDB - game:/big.file is larger than 268435456 bytes, not stored"},
    {"DedavudeZozoroz.loadScenery",
     "%m = new DedavudeZozoroz(ReaderMatch); %r = %m.loadScenery(\"game:/big.file\"); %m.delete(); return "
     "%r;",
     "SceneryDatabase::loadFromStream - game:/big.file is larger than 67108864 bytes, refused"},
    {"DedavudeZozoroz.loadSceneryCollision",
     "%m = new DedavudeZozoroz(ReaderMatch); %r = %m.loadSceneryCollision(\"game:/big.file\"); %m.delete(); "
     "return %r;",
     "SceneryDatabase::loadOutlinesFromStream - game:/big.file is larger than 67108864 bytes, refused"},
};
} // namespace

TEST_F(WholeFileReadersTest, FilesBeyondTheCapOrFourGigabytesAreRefusedUnread)
{
   GameVolume game(false);
   game.folder().write("big.file", "{}");
   // Just over each cap, and sparse files of the sizes a 32-bit size wraps to nothing or to a few
   // bytes (which hold a document that would parse).
   for (U64 bytes : {U64(256) * 1024 * 1024 + 1, (U64(1) << 32) - 1, (U64(1) << 32) + 15})
   {
      std::filesystem::resize_file(game.native("big.file"), bytes);
      for (const WholeFileReader& reader : kWholeFileReaders)
      {
         // Throws away what earlier steps printed, so the count below covers this reader alone.
         takeLines();
         EXPECT_EQ(eval(reader.script), "0") << reader.name << " " << bytes;
         const std::vector<std::string> lines = takeLines();
         // The whole line has to match, and exactly once: a reader that refused twice, or reported
         // another size limit, would fail.
         EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(reader.refusal)), 1)
             << reader.name << " " << bytes;
      }
   }
}

TEST(VolumeTest, MountTablesOfTheirOwn)
{
   // A table of the test's own, apart from the one behind the FS functions, so nothing mounted
   // here can reach other tests. Root names ignore case, which puts "Own" and "own" under one
   // root.
   FS::VirtualMountSystem mounts;
   FS::FileSystemRef older = new Mem::MemFileSystem("own:/");
   FS::FileSystemRef newer = new Mem::MemFileSystem("own:/");
   FS::FileSystemRef other = new Mem::MemFileSystem("other:/");
   mounts.mount("Own", older.get());
   mounts.mount("own", newer.get());
   mounts.mount("other", other.get());
   // The folder does not have to exist: nothing has been created in these memory volumes yet.
   ASSERT_TRUE(mounts.setWorkingPath(Path("own:/data/")));

   struct Completion
   {
      const char* path;
      const char* normalized;
   };
   // A path with no leading slash is completed only if it has no root or the root of the working
   // path. "OWN:art/../x.png" becomes "OWN:/data/x.png", keeping its own spelling of the root,
   // while "other:art/x.png" stays as it is.
   for (const Completion& c :
        {Completion{"art/x.png", "own:/data/art/x.png"}, Completion{"OWN:art/../x.png", "OWN:/data/x.png"},
         Completion{"other:art/x.png", "other:art/x.png"}, Completion{"own:/art/x.png", "own:/art/x.png"}})
      EXPECT_EQ(std::string(mounts.normalizePath(Path(c.path)).fullPathString().chars()), c.normalized)
          << c.path;

   VL2Test::ConsoleCapture console;
   ASSERT_TRUE(mounts.createFile(Path("own:/a.txt")));
   EXPECT_FALSE(mounts.renamePath(Path("own:/a.txt"), Path("other:/a.txt")));
   EXPECT_TRUE(
       console.contains("VirtualMountSystem: Cannot rename path own:/a.txt to a different filesystem"));
   // New entries go to the file system mounted first, so making this one read-only is enough to
   // refuse them although the newer one could still be written.
   older->setReadOnly(true);
   // A '%' in the path prints as it stands.
   EXPECT_FALSE(mounts.createDirectory(Path("own:/100%/")));
   EXPECT_TRUE(
       console.contains("VirtualMountSystem: Cannot create directory own:/100%, filesystem is read-only"));
   EXPECT_FALSE(mounts.renamePath(Path("own:/a.txt"), Path("own:/b.txt")));
   EXPECT_TRUE(console.contains(
       "VirtualMountSystem: Cannot rename path own:/a.txt; source or target filesystem is read-only"));
   older->setReadOnly(false);

   // A folder found nowhere: the virtual table answers the count, a plain one -1.
   Vector<String> found;
   found.push_back("before");
   // The answer is the length of the whole list, including the "before" that was already there. A
   // result of 1 therefore does not mean that something was found.
   EXPECT_EQ(mounts.findByPattern(Path("own:/nowhere/"), "*", true, found, false, false), 1);
   FS::MountSystem plain;
   plain.mount("own", older.get());
   EXPECT_EQ(plain.findByPattern(Path("own:/nowhere/"), "*", true, found, false, false), -1);
   // A file given where a folder is expected is answered like a folder that doesn't exist.
   EXPECT_EQ(plain.findByPattern(Path("own:/a.txt"), "*", true, found, false, false), -1);

   // Unmounting a root takes all of its mounts and answers the first.
   EXPECT_EQ(mounts.unmount("OWN"), older);
   EXPECT_FALSE(mounts.fileSystemForPath(Path("own:/a.txt")));
   EXPECT_EQ(mounts.fileSystemForPath(Path("other:/a.txt")), other);
   EXPECT_EQ(mounts.mounts().size(), 1u);
}

TEST(VolumeTest, CreatingAPathMakesItsDirectoriesUnderTheWorkingPath)
{
   FS::VirtualMountSystem mounts;
   FS::FileSystemRef memory = new Mem::MemFileSystem("deep:/");
   mounts.mount("deep", memory.get());
   ASSERT_TRUE(mounts.setWorkingPath(Path("deep:/data/")));

   // A relative path is completed first, so the folders made are the ones it names there.
   EXPECT_TRUE(mounts.createPath(Path("a/b/file.txt")));
   EXPECT_TRUE(mounts.isDirectory(Path("deep:/data/")));
   EXPECT_TRUE(mounts.isDirectory(Path("deep:/data/a/b/")));
   // The last part of the path is taken as a file name and not created; only the folders above it
   // are.
   EXPECT_FALSE(mounts.findFileNode(Path("deep:/data/a/b/file.txt")));
   EXPECT_FALSE(mounts.isDirectory(Path("deep:/a/")));
   EXPECT_TRUE(mounts.createPath(Path("deep:/data/a/b/c.txt")));
   // The folder data exists by now, so there is nothing to make, and that counts as success.
   EXPECT_TRUE(mounts.createPath(Path("plain.txt")));

   VL2Test::ConsoleCapture console;
   memory->setReadOnly(true);
   EXPECT_FALSE(mounts.createPath(Path("deep:/other/x.txt")));
   EXPECT_TRUE(console.contains("VirtualMountSystem: Cannot create directory"));
   // Folders that are there already need no writing.
   EXPECT_TRUE(mounts.createPath(Path("deep:/data/a/b/d.txt")));
}

namespace
{
// A node whose content checksum, modification time and success of examination the test sets,
// counting how often its checksum is computed.
class ChecksumTestNode : public FileNode
{
public:
   U32 content = 0;
   // A time in the distant past, so an unchanged node counts as older than any checksum taken
   // during the test.
   CalendarTime modified{1};
   bool examinable = true;
   U32 computed = 0;

   Path nodeName() const override { return Path("test:/node"); }
   NodeStatus nodeStatus() const override { return Open; }
   // Fills in the modification time and leaves the other attributes untouched.
   bool queryAttributes(Attributes* attributes) override
   {
      if (!examinable)
         return false;
      attributes->modifiedTime = modified;
      return true;
   }
   // The counter tells a kept checksum from a computed one even when both have the same value.
   U32 computeChecksum() override
   {
      computed++;
      return content;
   }
};
} // namespace

// The checksum is kept with the time it was taken and computed again only once the node was
// modified later; a zero checksum keeps no time, and a node that cannot be examined keeps the one
// it has.
TEST(FileNodeTest, ContentChecksumIsComputedAgainOnlyWhenTheNodeChanged)
{
   struct Case
   {
      const char* what;
      U32 content;
      S64 modifiedLaterBy; // seconds after now, for the second call; 0 leaves it in the past
      bool examinable;     // at the second call
      U32 computations;
      U32 second;
   };
   const Case cases[] = {
       {"unchanged", 7, 0, true, 1, 7},
       {"modified later", 7, 3600, true, 2, 8},
       {"zero every time", 0, 0, true, 2, 0},
       {"no longer examinable", 7, 0, false, 1, 7},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      FS::FileNodeRef holder = new ChecksumTestNode();
      ChecksumTestNode& node = static_cast<ChecksumTestNode&>(*holder);
      node.content = c.content;
      // The first call computes the checksum and keeps it together with the present time, against
      // which the second call compares the node's modification time.
      EXPECT_EQ(node.contentChecksum(), c.content);
      // The content changes behind the node's back, so the second answer shows where it came from:
      // 7 was kept, 8 was computed again. Zero stays zero, and there only the number of
      // computations can tell.
      if (c.content != 0)
         node.content++;
      // An hour ahead of now is certainly later than the first call, so the test need not wait for
      // the clock to move on.
      if (c.modifiedLaterBy)
         node.modified =
             CalendarTime(CalendarTime::now().value() + c.modifiedLaterBy * CalendarTime::UnitsPerSecond);
      // Set only after the first call, which has to examine the node normally to have a checksum
      // to keep.
      node.examinable = c.examinable;
      EXPECT_EQ(node.contentChecksum(), c.second);
      EXPECT_EQ(node.computed, c.computations);
   }
}
