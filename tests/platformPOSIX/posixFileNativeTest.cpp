// Look-ups without regard to case through the per-folder name index: what the process creates,
// removes and renames shows at once, changes by others show once the folder's times move, and
// creating many files in one folder, saved safely or not, reads it only once.

#include "platformPOSIX/posixFileNative.h"

#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// The name the look-up finds for 'asked' in the folder, or "<none>".
std::string found(const VL2Test::TempFolder& folder, const std::string& asked)
{
   std::string resolved;
   if (!NativeFile::resolveExisting(folder.file(asked), resolved))
      return "<none>";
   return resolved.substr(folder.path().size() + 1);
}

void createWithEngine(const VL2Test::TempFolder& folder, const std::string& name)
{
   int descriptor = NativeFile::openFile(folder.file(name), O_WRONLY | O_CREAT | O_TRUNC);
   ASSERT_GE(descriptor, 0) << name;
   close(descriptor);
}

/// Moves the folder's modification time, as any change by another program does.
void touchFolder(const VL2Test::TempFolder& folder, time_t seconds)
{
   timespec times[2] = {{seconds, 0}, {seconds, 0}};
   utimensat(AT_FDCWD, folder.path().c_str(), times, 0);
}
} // namespace

TEST(NativeFileIndexTest, LookupsSeeEveryChangeInOrder)
{
   VL2Test::TempFolder folder;
   folder.write("Alpha.txt", "");
   EXPECT_EQ(found(folder, "ALPHA.TXT"), "Alpha.txt");

   // Made by this process: in the index at once.
   createWithEngine(folder, "Beta.txt");
   EXPECT_EQ(found(folder, "beta.TXT"), "Beta.txt");
   ASSERT_TRUE(NativeFile::makeFolder(folder.file("Sub")));
   EXPECT_EQ(found(folder, "sub"), "Sub");
   // Of two names that differ in case, the first in sorted order answers.
   createWithEngine(folder, "beta.txt");
   EXPECT_EQ(found(folder, "BETA.TXT"), "Beta.txt");

   // Removed and renamed by this process: the index follows without reading the folder again.
   const U32 builds = NativeFile::folderIndexBuilds();
   ASSERT_TRUE(NativeFile::removeEntry(folder.file("Beta.txt"), false));
   EXPECT_EQ(found(folder, "BETA.TXT"), "beta.txt");
   ASSERT_TRUE(NativeFile::renameEntry(folder.file("beta.txt"), folder.file("Gamma.txt"), false));
   EXPECT_EQ(found(folder, "BETA.TXT"), "<none>");
   EXPECT_EQ(found(folder, "gamma.txt"), "Gamma.txt");
   createWithEngine(folder, "Epsilon.txt");
   EXPECT_FALSE(NativeFile::renameEntry(folder.file("Gamma.txt"), folder.file("Epsilon.txt"), false));
   ASSERT_TRUE(NativeFile::renameEntry(folder.file("Gamma.txt"), folder.file("Epsilon.txt"), true));
   EXPECT_EQ(found(folder, "GAMMA.txt"), "<none>");
   EXPECT_EQ(found(folder, "EPSILON.txt"), "Epsilon.txt");
   ASSERT_TRUE(NativeFile::renameEntry(folder.file("Epsilon.txt"), folder.file("Sub/Zeta.txt"), false));
   EXPECT_EQ(found(folder, "epsilon.txt"), "<none>");
   EXPECT_EQ(found(folder, "SUB/ZETA.TXT"), "Sub/Zeta.txt");
   ASSERT_TRUE(NativeFile::removeEntry(folder.file("Sub/Zeta.txt"), false));
   EXPECT_EQ(found(folder, "SUB/ZETA.TXT"), "<none>");
   EXPECT_EQ(NativeFile::folderIndexBuilds() - builds, 1u) << "only the new folder Sub was read";
   // Removed and renamed by hand: the index is told to forget.
   createWithEngine(folder, "Eta.txt");
   unlink(folder.file("Eta.txt").c_str());
   NativeFile::forgetFolderOf(folder.file("Eta.txt"));
   EXPECT_EQ(found(folder, "ETA.TXT"), "<none>");

   // Made by another program: seen once the folder's time moves.
   folder.write("Delta.txt", "");
   touchFolder(folder, 1000000000);
   EXPECT_EQ(found(folder, "DELTA.txt"), "Delta.txt");
   unlink(folder.file("Delta.txt").c_str());
   touchFolder(folder, 1000000001);
   EXPECT_EQ(found(folder, "DELTA.txt"), "<none>");
   EXPECT_EQ(NativeFile::resolveForCreate(folder.file("ALPHA.TXT")), folder.file("Alpha.txt"));
   EXPECT_EQ(NativeFile::resolveForCreate(folder.file("New.txt")), folder.file("New.txt"));
}

TEST(NativeFileIndexTest, CreatingManyFilesReadsTheFolderOnce)
{
   GameVolume game(false);
   // Written straight, and saved safely: through a new file beside the target, renamed into place.
   for (const char* folder : {"plain", "safe"})
   {
      SCOPED_TRACE(folder);
      const bool safe = std::string(folder) == "safe";
      game.folder().write(std::string(folder) + "/First.txt", "");
      const U32 before = NativeFile::folderIndexBuilds();
      for (int i = 0; i < 2000; i++)
      {
         std::string name = "game:/" + std::string(folder) + "/file" + std::to_string(i) + ".txt";
         if (safe)
         {
            ReplacementFileStream stream;
            ASSERT_TRUE(stream.openReplacing(name.c_str())) << name;
            EXPECT_TRUE(stream.writeBytes(5, "hello"));
            ASSERT_TRUE(stream.commit()) << name;
            continue;
         }
         FileStream* stream = FileStream::openNew(name.c_str(), Korvex::FS::File::Write);
         ASSERT_NE(stream, nullptr) << name;
         EXPECT_TRUE(stream->writeBytes(5, "hello"));
         delete stream;
      }
      EXPECT_LE(NativeFile::folderIndexBuilds() - before, 2u);
      const std::string last = "game:/" + std::string(safe ? "SAFE" : "PLAIN") + "/FILE1999.TXT";
      FileStream* stream = FileStream::openNew(last.c_str(), Korvex::FS::File::Read);
      ASSERT_NE(stream, nullptr);
      delete stream;
   }
}

namespace
{
bool writePlain(const std::string& name)
{
   FileStream* stream = FileStream::openNew(name.c_str(), Korvex::FS::File::Write);
   const bool written = stream && stream->writeBytes(3, "new");
   delete stream;
   return written;
}

bool saveSafely(const std::string& name)
{
   ReplacementFileStream stream;
   return stream.openReplacing(name.c_str()) && stream.writeBytes(3, "new") && stream.commit();
}
} // namespace

TEST(NativeFileIndexTest, CreatingOrSavingAFileLooksUpItsFolderAFewTimes)
{
   // A folder where files were made before, as where a game writes its saves, with a file that
   // the last rows write again by another spelling. Its folder was asked by another spelling too,
   // so the folder above has a name index as well.
   GameVolume game(false);
   game.folder().write("saves/Kept.txt", "old");
   ASSERT_TRUE(writePlain("game:/SAVES/first.txt"));
   struct Row
   {
      const char* what;
      bool safely;
      const char* name;
      U64 bound;
   } rows[] = {
       {"a new file written", false, "game:/saves/plain.txt", 2},
       {"a new file saved safely", true, "game:/saves/safe.txt", 4},
       {"a file saved again safely", true, "game:/saves/safe.txt", 6},
       {"a file written again by another spelling", false, "game:/saves/KEPT.TXT", 3},
       {"a file saved again safely by another spelling", true, "game:/saves/kept.TXT", 6},
       {"the first file written in new folders", false, "game:/new/deeper/plain.txt", 10},
       {"the first file saved safely in new folders", true, "game:/other/deeper/safe.txt", 14},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      const U64 before = NativeFile::statCalls();
      ASSERT_TRUE(row.safely ? saveSafely(row.name) : writePlain(row.name));
      const U64 calls = NativeFile::statCalls() - before;
      EXPECT_LE(calls, row.bound);
   }
   // A file another program made between two saves is what the next save by another spelling
   // replaces: what one save read of the folder is not taken into the next.
   game.folder().write("saves/Theirs.txt", "theirs");
   timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
   utimensat(AT_FDCWD, game.native("saves").c_str(), times, 0);
   ASSERT_TRUE(saveSafely("game:/saves/THEIRS.txt"));
   // The letter case of the files the folder held is kept, and nothing is left beside them.
   std::vector<std::string> names;
   ASSERT_TRUE(NativeFile::listFolder(game.native("saves"), names));
   EXPECT_EQ(names,
             (std::vector<std::string>{"first.txt", "Kept.txt", "plain.txt", "safe.txt", "Theirs.txt"}));
   EXPECT_EQ(VL2Test::readFileText(game.native("saves/Kept.txt")), "new");
   EXPECT_EQ(VL2Test::readFileText(game.native("saves/Theirs.txt")), "new");
}
