/*
 * Exercises the native file system behind a mounted volume: path lookup and mapping, file access,
 * checksums, change notification and the test whether a path stays inside a folder. Most tests
 * build a GameVolume over a temporary folder, alter files natively behind the volume's back and
 * then ask the volume what it sees. Modification times are set by hand, so the checksum and
 * notification tests need no waiting. Notification passes run when the process signal is raised,
 * and callbacks are removed before the local objects they point to go away.
 */
#include "platformPOSIX/posixVolume.h"

#include "core/gameVolume.h"
#include "core/util/crc.h"
#include "core/util/frameScratch.h"
#include "core/util/journal/process.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Korvex;
using FS::File;
using FS::FileNode;

namespace
{
FS::FileRef fileAt(FS::FileSystem* volume, const char* path)
{
   // A missing path gives a null node, and the cast turns both that and a folder into a null
   // result. The returned reference is made before the local one is released, so the file object
   // stays alive in between.
   FS::FileNodeRef node = volume->resolvePath(Path(path));
   return dynamic_cast<FS::File*>(node.get());
}

/// "f<i>/x.txt": the watched file of folder i.
std::string watchedFile(int i)
{
   std::string name = "f";
   name += std::to_string(i);
   name += "/x.txt";
   return name;
}

} // namespace

TEST(Win32FileSystemTest, ResolvesFilesAndFoldersIgnoringCase)
{
   GameVolume game;
   FS::FileSystem* volume = game.fileSystem();
   EXPECT_EQ(volume->typeName(), String("Win32"));
   EXPECT_TRUE(dynamic_cast<FS::Directory*>(volume->resolvePath(Path("game:/art")).get()));
   EXPECT_TRUE(fileAt(volume, "game:/ART/ui/logo.png"));
   EXPECT_FALSE(volume->resolvePath(Path("game:/nothing.txt")));
   // A pipe exists on disk but is neither a regular file nor a folder, so it resolves to nothing,
   // just like a missing name.
   mkfifo(game.native("pipe").c_str(), 0600);
   EXPECT_FALSE(volume->resolvePath(Path("game:/pipe")));
}

TEST(Win32FileSystemTest, MapsPathsToAndFromTheNativeFolder)
{
   FS::FileSystemRef volume = Win32::createNativeFileSystem("/Games/X");
   EXPECT_EQ(volume->mapToNative(Path("game:/art/ui/logo.png")).fullPathString(),
             String("/Games/X/art/ui/logo.png"));
   // The native prefix is compared without regard to case and then removed, leaving a path
   // relative to the volume's root.
   EXPECT_EQ(volume->mapFromNative(Path("/games/x/a.txt")).fullPathString(), String("/a.txt"));
   // "/Games/Xy" begins with the same characters as "/Games/X" but is another folder, so a match
   // has to end at a separator. Paths outside the volume map to an empty path.
   EXPECT_TRUE(volume->mapFromNative(Path("/Games/Xy/a.txt")).fullPathString().hasNoChars());
   EXPECT_TRUE(volume->mapFromNative(Path("/Other/a.txt")).fullPathString().hasNoChars());

   FS::FileSystemRef root = Win32::createNativeFileSystem("/");
   // With "/" as the folder, joining must not double the slash.
   EXPECT_EQ(root->mapToNative(Path("/home/x/a.txt")).fullPathString(), String("/home/x/a.txt"));
}

TEST(Win32FileSystemTest, OpenModesPositionsAndShortReads)
{
   GameVolume game(false);
   game.folder().write("sixty.bin", std::string(60, 's'));
   FS::FileRef file = fileAt(game.fileSystem(), "game:/sixty.bin");
   ASSERT_TRUE(file);
   EXPECT_EQ(file->tell(), 0u);
   char buffer[100];
   // Before the first open, a read delivers nothing and the position is 0.
   EXPECT_EQ(file->readBytes(buffer, 100), 0u);

   ASSERT_TRUE(file->openWith(File::Read));
   // 100 bytes are asked for and 60 exist: the call returns the short count and sets the
   // end-of-file status, which the next seek clears.
   EXPECT_EQ(file->readBytes(buffer, 100), 60u);
   EXPECT_EQ(file->nodeStatus(), FileNode::EndOfFile);
   EXPECT_EQ(file->tell(), 60u);
   EXPECT_EQ(file->seek(0, File::Begin), 0u);
   EXPECT_EQ(file->nodeStatus(), FileNode::Open);
   EXPECT_EQ(file->seek(0, File::End), 60u);
   // Seeking past the end is allowed: 60 + 10 = 70.
   EXPECT_EQ(file->seek(10, File::End), 70u);

   ASSERT_TRUE(file->openWith(File::WriteAppend));
   // This mode keeps the content but starts at position 0, so the two bytes written replace the
   // first two and the size stays 60 instead of growing to 62.
   EXPECT_EQ(file->tell(), 0u);
   EXPECT_EQ(file->writeBytes("ab", 2), 2u);
   EXPECT_EQ(file->byteSize(), 60u);
   // Opening with plain Write cuts the file to nothing at once, before any byte is written.
   ASSERT_TRUE(file->openWith(File::Write));
   EXPECT_EQ(file->byteSize(), 0u);
   file->closeHandle();
   EXPECT_EQ(file->nodeStatus(), FileNode::Closed);
}

TEST(Win32FileSystemTest, SeeksFromTheStartReachBeyondTwoGigabytes)
{
   GameVolume game(false);
   game.folder().write("large.bin", "");
   // Sparse: the file takes no room on disk.
   const U32 far = 0xC0000000u;
   // The offset is 3221225472, above the signed 32-bit limit of 2147483647. The 4 extra bytes
   // leave room for "tail" exactly at the end of the file.
   truncate(game.folder().file("large.bin").c_str(), off_t(far) + 4);
   FS::FileRef file = fileAt(game.fileSystem(), "game:/large.bin");
   ASSERT_TRUE(file && file->openWith(File::ReadWrite));
   EXPECT_EQ(file->seek(far, File::Begin), far);
   EXPECT_EQ(file->writeBytes("tail", 4), 4u);
   // From the current position and from the end, the unsigned argument is read as a signed step:
   // U32(-4) moves 4 back, from far + 4 to far. From the beginning the same type counts as
   // unsigned, or far itself would be negative.
   EXPECT_EQ(file->seek(U32(-4), File::Current), far);
   char tail[4] = {};
   EXPECT_EQ(file->readBytes(tail, 4), 4u);
   EXPECT_EQ(std::string(tail, 4), "tail");
   EXPECT_EQ(file->seek(U32(-4), File::End), far);
}

TEST(Win32FileSystemTest, AFileBeyondFourGigabytesReportsItsWholeSize)
{
   // The whole size, not its low 32 bits: a 5 GiB file must not read as 1 GiB.
   GameVolume game(false);
   game.folder().write("huge.bin", "");
   const U64 size = 5ull << 30;
   truncate(game.folder().file("huge.bin").c_str(), off_t(size)); // sparse
   FS::FileRef file = fileAt(game.fileSystem(), "game:/huge.bin");
   ASSERT_TRUE(file);
   FileNode::Attributes attributes;
   ASSERT_TRUE(file->queryAttributes(&attributes));
   EXPECT_EQ(attributes.size, size);
   // The size is asked for once with the file closed and once with it open, so both states have to
   // give all 64 bits.
   EXPECT_EQ(file->byteSize(), size);
   ASSERT_TRUE(file->openWith(File::Read));
   EXPECT_EQ(file->byteSize(), size);
}

TEST(Win32FileSystemTest, LookupsThatFailAnswerWithTheStatusOfTheirKind)
{
   GameVolume game(false);
   FS::FileSystem* volume = game.fileSystem();
   game.folder().write("locked.txt", "x");
   game.folder().write("open.txt", "x");
   chmod(game.native("locked.txt").c_str(), 0444);
   FileNode::Attributes attributes;
   ASSERT_TRUE(fileAt(volume, "game:/locked.txt")->queryAttributes(&attributes));
   // Taking away the write permission shows up as the read-only flag next to the file flag.
   EXPECT_EQ(attributes.flags, U32(FileNode::FileFlag | FileNode::ReadOnlyFlag));
   ASSERT_TRUE(fileAt(volume, "game:/open.txt")->queryAttributes(&attributes));
   EXPECT_EQ(attributes.flags, U32(FileNode::FileFlag));
   EXPECT_FALSE(volume->createNode(Path("game:/neither"), 0x40));

   // A file that went away: its lookups answer false and keep its status; opening it to read
   // finds no such file.
   FS::FileRef gone = fileAt(volume, "game:/open.txt");
   std::filesystem::remove(game.native("open.txt"));
   EXPECT_FALSE(gone->queryAttributes(&attributes));
   EXPECT_EQ(gone->nodeStatus(), FileNode::Closed);
   EXPECT_FALSE(gone->openWith(File::Read));
   EXPECT_EQ(gone->nodeStatus(), FileNode::NoSuchFile);

   // A folder that went away: a missing entry in an existing folder is an unknown error to a
   // folder, a missing parent no such file; a listing of it cannot open.
   struct Case
   {
      const char* made;
      // Either the folder itself or its parent. Removing "b" takes "b/c" along, so the second case
      // loses the parent as well.
      const char* removed;
      const char* node;
      FileNode::NodeStatus status;
   };
   for (const Case& c : {Case{"a", "a", "game:/a/", FileNode::UnknownError},
                         Case{"b/c", "b", "game:/b/c/", FileNode::NoSuchFile}})
   {
      std::filesystem::create_directories(game.native(c.made));
      // The node has to be obtained while the folder still exists, since a lookup after the
      // removal would find nothing to hold on to.
      FS::FileNodeRef node = volume->resolvePath(Path(c.node));
      FS::Directory* folder = dynamic_cast<FS::Directory*>(node.get());
      ASSERT_NE(folder, nullptr) << c.node;
      std::filesystem::remove_all(game.native(c.removed));
      EXPECT_FALSE(folder->queryAttributes(&attributes)) << c.node;
      EXPECT_EQ(folder->nodeStatus(), c.status) << c.node;
      EXPECT_FALSE(folder->openListing()) << c.node;
      EXPECT_EQ(folder->nodeStatus(), FileNode::NoSuchFile) << c.node;
   }

   // Removal takes a folder only when it is empty; a rename never replaces what it would land on.
   std::filesystem::create_directories(game.native("full"));
   game.folder().write("full/x.txt", "x");
   EXPECT_FALSE(volume->removePath(Path("game:/full")));
   std::filesystem::remove(game.native("full/x.txt"));
   EXPECT_TRUE(volume->removePath(Path("game:/full")));
   EXPECT_FALSE(std::filesystem::exists(game.native("full")));
   game.folder().write("from.txt", "from");
   // The refused rename must leave the source in place, because the next line renames the same
   // file again.
   EXPECT_FALSE(volume->renamePath(Path("game:/from.txt"), Path("game:/locked.txt")));
   EXPECT_TRUE(volume->renamePath(Path("game:/from.txt"), Path("game:/to.txt")));
   EXPECT_TRUE(std::filesystem::exists(game.native("to.txt")));
   EXPECT_FALSE(std::filesystem::exists(game.native("from.txt")));
}

TEST(Win32FileSystemTest, EmptyListingEndsAtOnce)
{
   GameVolume game(false);
   std::filesystem::create_directory(game.native("empty"));
   FS::FileNodeRef node = game.fileSystem()->resolvePath(Path("game:/empty/"));
   FS::Directory* directory = dynamic_cast<FS::Directory*>(node.get());
   ASSERT_NE(directory, nullptr);
   EXPECT_TRUE(directory->openListing());
   FileNode::Attributes entry;
   // The native "." and ".." entries are not reported, so an empty folder ends at the first
   // request.
   EXPECT_FALSE(directory->nextEntry(&entry));
   EXPECT_EQ(directory->nodeStatus(), FileNode::EndOfFile);
   EXPECT_TRUE(directory->closeListing());
   // The listing is already closed, so a second close reports failure.
   EXPECT_FALSE(directory->closeListing());
}

TEST(Win32FileSystemTest, ChecksumIsTheEngineCrcAndCachedUntilTheFileChanges)
{
   // Room for the 4 MiB blocks of file checksums.
   if (FrameScratch::getCapacity() < (8u << 20))
      FrameScratch::init(8u << 20);
   GameVolume game(false);
   game.folder().write("sum.txt", "123456789");
   // Pins the modification time so that the rewrite further down can be given the very same one.
   game.setModified("sum.txt", 1000000);
   FS::FileRef file = fileAt(game.fileSystem(), "game:/sum.txt");
   ASSERT_TRUE(file);
   // This is the bitwise complement of 0xCBF43926, the well-known CRC-32 check value for
   // "123456789": the engine's CRC leaves out the final inversion.
   EXPECT_EQ(file->contentChecksum(), 0x340BC6D9u);

   // Unchanged since: the stored value comes back without reading the new content.
   game.folder().write("sum.txt", "other");
   game.setModified("sum.txt", 1000000);
   EXPECT_EQ(file->contentChecksum(), 0x340BC6D9u);

   // As a signed 32-bit number this time would turn negative and look older than 1000000, so it
   // also checks that the time is kept in a wider type.
   game.setModified("sum.txt", 4000000000LL);
   EXPECT_EQ(file->contentChecksum(), computeCrc32("other", 5));
}

TEST(Win32FileSystemTest, WatchingOneFolderTwiceStartsOneWatch)
{
   GameVolume game;
   auto* notifier = static_cast<Win32::Win32FileSystemChangeNotifier*>(game.fileSystem()->changeNotifier());
   struct Counter
   {
      U32 calls = 0;
      void changed(const Path&) { calls++; }
   } first, second;
   EXPECT_TRUE(FS::addChangeNotification(Path("game:/A.txt"), {&first, &Counter::changed}));
   EXPECT_TRUE(FS::addChangeNotification(Path("game:/b.txt"), {&second, &Counter::changed}));
   // Watches are counted per folder, not per file: both files lie in the volume's root. The watch
   // ends only when the last callback in the folder is removed.
   EXPECT_EQ(notifier->watchedDirectoryCount(), 1u);
   EXPECT_TRUE(FS::removeChangeNotification(Path("game:/A.txt"), {&first, &Counter::changed}));
   EXPECT_EQ(notifier->watchedDirectoryCount(), 1u);
   EXPECT_TRUE(FS::removeChangeNotification(Path("game:/b.txt"), {&second, &Counter::changed}));
   EXPECT_EQ(notifier->watchedDirectoryCount(), 0u);
}

TEST(Win32FileSystemTest, OnePathHeardByTwoCallbacksReportsEachNewerTimeOnce)
{
   GameVolume game(false);
   auto* notifier = static_cast<Win32::Win32FileSystemChangeNotifier*>(game.fileSystem()->changeNotifier());
   struct Counter
   {
      U32 calls = 0;
      void changed(const Path&) { calls++; }
   } first, second;
   game.folder().write("watched.txt", "x");
   // The time is set before the path is registered, so it is the starting point against which
   // later times are compared.
   game.setModified("watched.txt", 1000000);
   const Path path("game:/watched.txt");
   ASSERT_TRUE(FS::addChangeNotification(path, {&first, &Counter::changed}));
   ASSERT_TRUE(FS::addChangeNotification(path, {&second, &Counter::changed}));
   EXPECT_EQ(notifier->watchedDirectoryCount(), 1u);
   FS::startFileChangeNotifications();
   VL2Test::ConsoleCapture console;

   // Two changes between two passes are one report, to both callbacks.
   game.setModified("watched.txt", 2000000);
   game.setModified("watched.txt", 3000000);
   // Each raise runs one pass. It compares the present time, 3000000, with the one it knew, so the
   // step over 2000000 is never seen.
   Process::processSignal().raise();
   EXPECT_EQ(first.calls, 1u);
   EXPECT_EQ(second.calls, 1u);
   // A time that moves backwards is no change.
   game.setModified("watched.txt", 2500000);
   Process::processSignal().raise();
   EXPECT_EQ(first.calls, 1u);

   // Without one of its callbacks the path stays watched for the other.
   EXPECT_TRUE(FS::removeChangeNotification(path, {&first, &Counter::changed}));
   EXPECT_EQ(notifier->watchedDirectoryCount(), 1u);
   // 4000000 is newer than both 3000000 and the backward step to 2500000, so this change counts
   // whichever of them was remembered.
   game.setModified("watched.txt", 4000000);
   Process::processSignal().raise();
   EXPECT_EQ(first.calls, 1u);
   EXPECT_EQ(second.calls, 2u);
   EXPECT_TRUE(FS::removeChangeNotification(path, {&second, &Counter::changed}));
   EXPECT_EQ(notifier->watchedDirectoryCount(), 0u);
   FS::stopFileChangeNotifications();
}

TEST(Win32FileSystemTest, OneChangedFolderPerBatchOfSixtyFourPerPass)
{
   GameVolume game(false);
   struct Recorder
   {
      std::vector<std::string> changed;
      void record(const Path& path) { changed.push_back(path.fullPathString().chars()); }
   } recorder;
   // 130 folders fill two batches of 64 and start a third with 2: folders 0 to 63, 64 to 127, and
   // 128 to 129.
   for (int i = 0; i < 130; i++)
   {
      std::string name = watchedFile(i);
      game.folder().write(name, "x");
      game.setModified(name, 1000000);
      ASSERT_TRUE(FS::addChangeNotification(Path(("game:/" + name).c_str()), {&recorder, &Recorder::record}));
   }
   FS::startFileChangeNotifications();
   VL2Test::ConsoleCapture console;

   // Folders 3 and 5 share the first batch, while 70 and 129 fall into the second and third. The
   // first pass therefore reports 3, 70 and 129, and 5 has to wait for the next one.
   for (int i : {3, 70, 129, 5})
      game.setModified(watchedFile(i), 2000000);
   Process::processSignal().raise();
   EXPECT_EQ(recorder.changed,
             (std::vector<std::string>{"game:/f3/x.txt", "game:/f70/x.txt", "game:/f129/x.txt"}));
   EXPECT_TRUE(console.contains("    : file changed [game:/f3/x.txt]"));
   Process::processSignal().raise();
   EXPECT_EQ(recorder.changed.back(), "game:/f5/x.txt");
   // Three reports from the first pass and one from the second: no change is lost and none is
   // repeated.
   EXPECT_EQ(recorder.changed.size(), 4u);

   for (int i = 0; i < 130; i++)
      FS::removeChangeNotification(Path(("game:/" + watchedFile(i)).c_str()), {&recorder, &Recorder::record});
}

TEST(Win32FileSystemTest, PathsAreJudgedInsideAFolderWithEveryLinkFollowed)
{
   VL2Test::TempFolder root;
   root.write("game/inside.txt", "in");
   root.write("game/sub/file.txt", "in");
   root.write("outside/secret.txt", "out");
   namespace fs = std::filesystem;
   // The target is relative and is resolved from the folder that holds the link, so linkIn leads
   // to game/sub.
   fs::create_directory_symlink("sub", root.file("game/linkIn"));
   fs::create_directory_symlink(root.file("outside"), root.file("game/linkOut"));
   fs::create_symlink(root.file("outside/secret.txt"), root.file("game/fileOut"));
   fs::create_symlink(root.file("nowhere"), root.file("game/dangling"));
   fs::create_directory_symlink(root.file("game"), root.file("gameLink"));

   // A path is judged by where it really ends. Parts that do not exist yet are allowed as long as
   // the existing part before them lies inside, and a dangling link counts by its target. In the
   // case with "..", game/missing/../.. climbs to the folder above game, so the result is outside.
   const struct
   {
      const char* volumeFolder;
      const char* path;
      const char* folder;
      bool within;
   } cases[] = {
       {"game", "x:/inside.txt", "x:/", true},
       {"game", "x:/SUB/FILE.TXT", "x:/", true},
       {"game", "x:/linkIn/file.txt", "x:/", true},
       {"game", "x:/linkIn/file.txt", "x:/sub/", true},
       {"game", "x:/inside.txt", "x:/sub/", false},
       {"game", "x:/missing/new.txt", "x:/", true},
       {"game", "x:/linkOut/secret.txt", "x:/", false},
       {"game", "x:/linkOut/missing/new.txt", "x:/", false},
       {"game", "x:/fileOut", "x:/", false},
       {"game", "x:/dangling", "x:/", false},
       {"game", "x:/missing/../../outside/secret.txt", "x:/", false},
       // A volume whose own folder is reached through a link.
       {"gameLink", "x:/inside.txt", "x:/", true},
       {"gameLink", "x:/linkOut/secret.txt", "x:/", false},
   };
   for (const auto& c : cases)
   {
      // The volume is asked directly and not through a mount, so the "x:" in the paths needs no
      // mount of that name.
      FS::FileSystemRef volume = Win32::createNativeFileSystem(root.file(c.volumeFolder).c_str());
      EXPECT_EQ(volume->resolvesWithin(Path(c.path), Path(c.folder)), c.within)
          << c.volumeFolder << " " << c.path << " in " << c.folder;
   }

   // Through the mount system and a redirect into the volume.
   FS::FileSystemRef volume = Win32::createNativeFileSystem(root.file("game").c_str());
   FS::mount("judged", volume.get());
   FS::mount("judgedSub", Path("judged:/linkIn/"));
   // The redirect turns this into judged:/linkIn/file.txt, which is game/sub/file.txt. The folder
   // goes through the same redirect, so both sides are compared after it.
   EXPECT_TRUE(FS::resolvesWithin(Path("judgedSub:/file.txt"), Path("judgedSub:/")));
   EXPECT_FALSE(FS::resolvesWithin(Path("judged:/linkOut/secret.txt"), Path("judged:/")));
   EXPECT_FALSE(FS::resolvesWithin(Path("judged:/inside.txt"), Path("judgedSub:/")));
   FS::unmount("judgedSub");
   FS::mountSystem().unmount(volume.get());
}
